// The module's exports: the page's one host, driven from JavaScript. Numbers cross as 32-bit
// integers, booleans as 0 or 1; the settings blob crosses through one buffer in the module's
// memory, which JavaScript fills before a restart and reads after a save.
#include <cstdint>

#include "plugin/settings.h"
#include "web/page_host.h"

#define VEK_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

vek::web::PageHost& Host() {
  static vek::web::PageHost host;
  return host;
}

vek::SettingsBlob settingsBytes{};

}  // namespace

VEK_EXPORT(settings_bytes) unsigned char* SettingsBytes() { return settingsBytes.data(); }

// `length` is the length of the blob the page was given; its first bytes (at most 12, all that
// the effect reads) are in the settings buffer.
VEK_EXPORT(restart) std::int32_t Restart(std::uint32_t seed, std::int32_t length) {
  return Host().Restart(seed, settingsBytes.data(), length) ? 1 : 0;
}

VEK_EXPORT(save_settings) std::int32_t SaveSettings() {
  settingsBytes = Host().SaveSettings();
  return vek::kSettingsSize;
}

VEK_EXPORT(resize) std::int32_t Resize(std::int32_t width, std::int32_t height) {
  return Host().Resize(width, height) ? 1 : 0;
}

VEK_EXPORT(set_background) void SetBackground(std::uint32_t rgb) { Host().SetBackground(rgb); }

VEK_EXPORT(set_fade) void SetFade(std::int32_t fade) {
  Host().SetBackgroundRule(fade != 0 ? vek::preview::BackgroundRule::kFade : vek::preview::BackgroundRule::kClear);
}

VEK_EXPORT(prepare_frame) void PrepareFrame() { Host().PrepareFrame(); }

VEK_EXPORT(render_frame) void RenderFrame() { Host().RenderFrame(); }

VEK_EXPORT(canvas_pixels) const unsigned char* CanvasPixels() { return Host().CanvasPixels(); }

VEK_EXPORT(check_enable_box) void CheckEnableBox(std::int32_t checked) { Host().CheckEnableBox(checked != 0); }

VEK_EXPORT(choose_color) void ChooseColor(std::uint32_t rgb) { Host().ChooseColor(rgb); }

VEK_EXPORT(enter_speed) std::int32_t EnterSpeed(std::int32_t speed) { return Host().EnterSpeed(speed) ? 1 : 0; }

VEK_EXPORT(enabled) std::int32_t Enabled() { return Host().Enabled() ? 1 : 0; }

VEK_EXPORT(color) std::uint32_t Color() { return Host().Color(); }

VEK_EXPORT(speed) std::int32_t Speed() { return Host().Speed(); }
