// The module's exports: the page's one host, driven from JavaScript. Numbers cross as 32-bit
// integers, booleans as 0 or 1, colours as 0x00RRGGBB; the settings blob crosses through one
// buffer in the module's memory, which JavaScript fills before a restart and reads after a save,
// and text through another. The rules the page shows its users (the accepted speeds and the speed
// each stored one runs at, the largest frame, the default background, the host's frame rate, what
// a colour looks like, the next colour of the C key) come from here.
#include <array>
#include <cstdint>
#include <limits>

#include "engine/speed.h"
#include "host/background.h"
#include "host/color_cycle.h"
#include "host/color_text.h"
#include "host/frame_rate.h"
#include "host/pixel.h"
#include "plugin/color.h"
#include "plugin/host_abi.h"
#include "plugin/settings.h"
#include "web/page_host.h"

#define VEK_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

vek::web::PageHost& Host() {
  static vek::web::PageHost host;
  return host;
}

vek::host::HostedEffect& Effect() { return Host().Effect(); }

vek::SettingsBlob settingsBytes{};

// Room for any colour text worth reading; longer text is no colour.
constexpr std::size_t kTextRoom = 64;
std::array<char, kTextRoom> textBytes{};

constexpr std::int32_t kNoColor = -1;  // no colour has its top byte set

// x, y, width, height
constexpr std::size_t kRectNumbers = 4;
std::array<std::int32_t, kRectNumbers> changedRect{};

}  // namespace

VEK_EXPORT(settings_bytes) unsigned char* SettingsBytes() { return settingsBytes.data(); }

VEK_EXPORT(settings_size) std::int32_t SettingsSize() { return vek::kSettingsSize; }

// `length` is the length of the blob the page was given; its first bytes (at most kSettingsSize,
// all that the effect reads) are in the settings buffer.
VEK_EXPORT(restart) std::int32_t Restart(std::uint32_t seed, std::int32_t length) {
  return Host().Restart(seed, settingsBytes.data(), length) ? 1 : 0;
}

VEK_EXPORT(save_settings) std::int32_t SaveSettings() {
  settingsBytes = Effect().SaveSettings();
  return vek::kSettingsSize;
}

// The blob the host would store for these three settings, into the settings buffer: how the page
// turns its URL into a preset that a new effect loads.
VEK_EXPORT(encode_settings) std::int32_t EncodeSettings(std::int32_t enabled, std::uint32_t color, std::int32_t speed) {
  settingsBytes = vek::EncodeSettings(enabled != 0 ? 1 : 0, color, speed);
  return vek::kSettingsSize;
}

VEK_EXPORT(resize) std::int32_t Resize(std::int32_t width, std::int32_t height) {
  return Host().Resize(width, height) ? 1 : 0;
}

VEK_EXPORT(set_background) void SetBackground(std::uint32_t rgb) { Host().SetBackground(vek::Color::FromRgb(rgb)); }

VEK_EXPORT(set_fade) void SetFade(std::int32_t fade) {
  Host().SetBackgroundRule(fade != 0 ? vek::host::BackgroundRule::kFade : vek::host::BackgroundRule::kClear);
}

VEK_EXPORT(prepare_frame) void PrepareFrame() { Host().PrepareFrame(); }

VEK_EXPORT(render_frame) void RenderFrame() { Host().RenderFrame(); }

VEK_EXPORT(canvas_pixels) const unsigned char* CanvasPixels() { return Host().CanvasPixels(); }

// The rectangle of the frame that changed since the last call, as four numbers in module memory:
// x, y, width and height (0 x 0 when nothing changed).
VEK_EXPORT(take_changed_rect) const std::int32_t* TakeChangedRect() {
  const vek::PixelBounds changed = Host().TakeChanged();
  changedRect = {changed.left, changed.top, changed.Width(), changed.Height()};
  return changedRect.data();
}

VEK_EXPORT(set_enabled) void SetEnabled(std::int32_t on) { Effect().SetEnabled(on != 0); }

VEK_EXPORT(set_color) void SetColor(std::uint32_t rgb) { Effect().SetColor(vek::Color::FromRgb(rgb)); }

VEK_EXPORT(enter_speed) std::int32_t EnterSpeed(std::int32_t speed) { return Effect().EnterSpeed(speed) ? 1 : 0; }

VEK_EXPORT(is_enabled) std::int32_t IsEnabled() { return Effect().IsEnabled() ? 1 : 0; }

// The colour the effect draws, as it shows: a top byte that a loaded blob gave it is ignored.
VEK_EXPORT(get_color) std::uint32_t GetColor() { return vek::host::RgbOf(Effect().GetColor()); }

// The speed the effect holds, as SaveSettings stores it.
VEK_EXPORT(get_speed) std::int32_t GetSpeed() { return Effect().GetSpeed(); }

// The speed the morph runs at when a blob stores `stored` (its low 16 bits, as the effect keeps
// them): the same, except a stored 0, which runs at the default.
VEK_EXPORT(speed_run_from) std::int32_t SpeedRunFrom(std::int32_t stored) {
  return vek::StateSpeed(static_cast<vek::Speed>(stored));
}

VEK_EXPORT(min_speed) std::int32_t MinSpeed() { return vek::kMinSpeed; }

VEK_EXPORT(max_speed) std::int32_t MaxSpeed() { return vek::kMaxSpeed; }

// The speeds a stored blob can give the effect: every value of its 16 bits.
VEK_EXPORT(min_stored_speed) std::int32_t MinStoredSpeed() { return std::numeric_limits<vek::Speed>::min(); }
VEK_EXPORT(max_stored_speed) std::int32_t MaxStoredSpeed() { return std::numeric_limits<vek::Speed>::max(); }

VEK_EXPORT(default_background) std::uint32_t DefaultBackground() { return vek::kDefaultBackground.Rgb(); }

VEK_EXPORT(max_frame_side) std::int32_t MaxFrameSide() { return vek::web::kMaxPageSide; }

// The host's frames a second, numerator over denominator: the pace of the morph.
VEK_EXPORT(host_rate_numerator) std::int32_t HostRateNumerator() {
  return static_cast<std::int32_t>(vek::host::kHostFrameRate.Numerator());
}
VEK_EXPORT(host_rate_denominator) std::int32_t HostRateDenominator() {
  return static_cast<std::int32_t>(vek::host::kHostFrameRate.Denominator());
}

// The colour a "next colour" key gives after `rgb`, as vek-preview's window steps through them.
VEK_EXPORT(next_color) std::uint32_t NextColor(std::uint32_t rgb) {
  return vek::host::NextColor(vek::Color::FromRgb(rgb)).Rgb();
}

VEK_EXPORT(text_bytes) char* TextBytes() { return textBytes.data(); }

VEK_EXPORT(text_room) std::int32_t TextRoom() { return static_cast<std::int32_t>(kTextRoom); }

// The colour the first `length` bytes of the text buffer name (the host layer's colour text),
// 0x00RRGGBB, or -1 when they name none.
VEK_EXPORT(parse_color) std::int32_t ParseColor(std::int32_t length) {
  if (length < 0 || static_cast<std::size_t>(length) > kTextRoom) return kNoColor;
  const auto color = vek::host::ParseColorText({textBytes.data(), static_cast<std::size_t>(length)});
  return color ? static_cast<std::int32_t>(vek::host::RgbOf(*color)) : kNoColor;
}
