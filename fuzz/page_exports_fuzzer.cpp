// The page's WebAssembly exports, compiled natively and called as the page's JavaScript calls
// them, with any 32-bit arguments: sizes outside 1..8192 give no frame, blobs of any length give
// the whole fields they hold, the speed box takes 1..19 alone, colours keep their 24 bits, the
// canvas always holds opaque pixels of the background and the effect's colour after a cleared
// frame, and the text buffer names a colour only within its room.
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "engine/speed.h"
#include "fuzz/fuzz_checks.h"
#include "host/color_text.h"
#include "plugin/color.h"
#include "plugin/effect.h"
#include "plugin/host_abi.h"
#include "plugin/settings.h"

// The exports (web/exports.cpp), as the module declares them to JavaScript.
extern "C" {
unsigned char* SettingsBytes();
std::int32_t SettingsSize();
std::int32_t Restart(std::uint32_t seed, std::int32_t length);
std::int32_t SaveSettings();
std::int32_t EncodeSettings(std::int32_t enabled, std::uint32_t color, std::int32_t speed);
std::int32_t Resize(std::int32_t width, std::int32_t height);
void SetBackground(std::uint32_t rgb);
void SetFade(std::int32_t fade);
void PrepareFrame();
void RenderFrame();
const unsigned char* CanvasPixels();
void SetEnabled(std::int32_t on);
void SetColor(std::uint32_t rgb);
std::int32_t EnterSpeed(std::int32_t speed);
std::int32_t IsEnabled();
std::uint32_t GetColor();
std::int32_t GetSpeed();
std::int32_t SpeedRunFrom(std::int32_t stored);
std::int32_t MaxFrameSide();
std::uint32_t NextColor(std::uint32_t rgb);
char* TextBytes();
std::int32_t TextRoom();
std::int32_t ParseColor(std::int32_t length);
}

namespace {

using vek::fuzzing::ConsumeSigned;
using vek::fuzzing::Require;

constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::array<std::int32_t, 10> kEdgeSides = {kInt32Min, -1, 0, 1, 2, 63, 8191, 8192, 8193, kInt32Max};
constexpr std::array<std::int32_t, 12> kEdgeNumbers = {kInt32Min, -32769, -32768, -1, 0, 1, 6, 19, 20, 32767, 65536,
                                                       kInt32Max};
constexpr std::int32_t kLargestSmallSide = 64;
// The most pixels a frame gets: a side of 8192 with a short other side, never the 512 MiB of both.
constexpr std::int64_t kMostPixels = std::int64_t{1} << 16;
constexpr std::size_t kMaxOperations = 32;
constexpr std::size_t kMaxFrames = 3;
constexpr std::uint32_t kRgbMask = 0x00FFFFFF;
constexpr unsigned char kOpaque = 0xFF;

// What the page keeps of the host: the frame it asked for and the background and rule it set.
struct PageState {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint32_t background = 0;
  bool fade = false;
};

std::int32_t ConsumeSide(FuzzedDataProvider& input) {
  return input.ConsumeBool() ? input.PickValueInArray(kEdgeSides)
                             : input.ConsumeIntegralInRange<std::int32_t>(1, kLargestSmallSide);
}

std::int32_t ConsumeNumber(FuzzedDataProvider& input) {
  return input.ConsumeBool() ? input.PickValueInArray(kEdgeNumbers) : ConsumeSigned<std::int32_t>(input);
}

bool IsPageSide(std::int32_t side) { return side >= 1 && side <= MaxFrameSide(); }

void DoResize(FuzzedDataProvider& input, PageState& page) {
  std::int32_t width = ConsumeSide(input);
  std::int32_t height = ConsumeSide(input);
  if (IsPageSide(width) && IsPageSide(height) && std::int64_t{width} * height > kMostPixels) height = 1;
  const bool taken = Resize(width, height) == 1;
  Require(taken == (IsPageSide(width) && IsPageSide(height)), "a frame size was taken outside 1..8192 or refused inside");
  Require((CanvasPixels() != nullptr) == taken, "the canvas does not follow the frame");
  page.width = taken ? width : 0;
  page.height = taken ? height : 0;
}

// The canvas as RGBA bytes after a frame: every pixel opaque, and when the frame was cleared first,
// the background or the effect's colour alone.
void CheckCanvas(const PageState& page, bool cleared) {
  const unsigned char* canvas = CanvasPixels();
  Require((canvas != nullptr) == (page.width > 0), "the canvas does not follow the frame");
  if (canvas == nullptr) return;
  const std::uint32_t color = GetColor();
  const auto pixels = static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height);
  for (std::size_t i = 0; i < pixels; ++i) {
    const unsigned char* pixel = canvas + 4 * i;
    Require(pixel[3] == kOpaque, "a canvas pixel is not opaque");
    const std::uint32_t rgb = (std::uint32_t{pixel[0]} << 16) | (std::uint32_t{pixel[1]} << 8) | pixel[2];
    Require(!cleared || rgb == page.background || (IsEnabled() == 1 && rgb == color),
            "a cleared frame holds a colour other than the background and the effect's");
  }
}

// A blob of any bytes and any length: the whole fields it holds are taken, the rest are defaults.
void DoRestart(FuzzedDataProvider& input) {
  std::array<unsigned char, vek::kSettingsSize> bytes{};
  input.ConsumeData(bytes.data(), bytes.size());
  std::memcpy(SettingsBytes(), bytes.data(), bytes.size());
  const std::int32_t length = input.ConsumeBool() ? input.ConsumeIntegralInRange<std::int32_t>(0, 13) : ConsumeNumber(input);
  Require(Restart(input.ConsumeIntegral<std::uint32_t>(), length) == 1, "a restart failed");
  const auto holds = [length](std::int32_t fields) { return length >= fields * vek::kSettingsFieldSize; };
  const std::uint32_t enabled = vek::ReadLittleEndian32(&bytes[vek::kSettingsEnabledOffset]);
  const std::uint32_t color = vek::ReadLittleEndian32(&bytes[vek::kSettingsColorOffset]);
  const auto speed = static_cast<vek::Speed>(vek::ReadLittleEndian32(&bytes[vek::kSettingsSpeedOffset]));
  Require(IsEnabled() == (holds(1) ? (enabled != 0 ? 1 : 0) : 1), "the enable field was not taken as the blob holds it");
  Require(GetColor() == (holds(2) ? color & kRgbMask : vek::kDefaultColor.Rgb()), "the colour field was not taken");
  Require(GetSpeed() == (holds(3) ? speed : vek::kDefaultSpeed), "the speed field was not taken");
}

// Saved and encoded blobs restore what they hold.
void DoSaveAndEncode(FuzzedDataProvider& input) {
  const std::int32_t enabled = IsEnabled();
  const std::uint32_t color = GetColor();
  const std::int32_t speed = GetSpeed();
  Require(SaveSettings() == SettingsSize(), "a save did not fill the blob");
  Require(Restart(input.ConsumeIntegral<std::uint32_t>(), SettingsSize()) == 1, "a restart failed");
  Require(IsEnabled() == enabled && GetColor() == color && GetSpeed() == speed, "a saved blob restored other settings");
  const std::int32_t newEnabled = ConsumeNumber(input);
  const std::uint32_t newColor = input.ConsumeIntegral<std::uint32_t>();
  const std::int32_t newSpeed = ConsumeNumber(input);
  Require(EncodeSettings(newEnabled, newColor, newSpeed) == SettingsSize(), "an encoded blob is not whole");
  Require(Restart(0, SettingsSize()) == 1, "a restart failed");
  Require(IsEnabled() == (newEnabled != 0 ? 1 : 0) && GetColor() == (newColor & kRgbMask) &&
              GetSpeed() == static_cast<vek::Speed>(newSpeed),
          "an encoded blob restored other settings");
  const std::int32_t runs = SpeedRunFrom(newSpeed);
  Require(runs == (static_cast<vek::Speed>(newSpeed) == 0 ? vek::kDefaultSpeed : static_cast<vek::Speed>(newSpeed)),
          "the speed a blob runs at is not its own (or the default for 0)");
}

void DoEnterSpeed(FuzzedDataProvider& input) {
  const std::int32_t entry = ConsumeNumber(input);
  const std::int32_t before = GetSpeed();
  const bool taken = EnterSpeed(entry) == 1;
  Require(taken == (entry >= vek::kMinSpeed && entry <= vek::kMaxSpeed), "the speed box took a speed outside 1..19");
  Require(GetSpeed() == (taken ? entry : before), "the speed box wrote another speed");
}

// The text buffer with a colour's text, or any bytes, read at any length.
void DoParseColor(FuzzedDataProvider& input) {
  const auto room = static_cast<std::size_t>(TextRoom());
  if (input.ConsumeBool()) {
    const std::uint32_t rgb = input.ConsumeIntegral<std::uint32_t>() & kRgbMask;
    const std::string text = vek::host::ColorText(vek::Color::FromRgb(rgb));
    std::memcpy(TextBytes(), text.data(), text.size());
    Require(ParseColor(static_cast<std::int32_t>(text.size())) == static_cast<std::int32_t>(rgb),
            "a colour's own text names another colour");
    return;
  }
  const std::string text = input.ConsumeRandomLengthString(room);
  std::memcpy(TextBytes(), text.data(), text.size());
  const std::int32_t length = input.ConsumeBool() ? static_cast<std::int32_t>(text.size()) : ConsumeNumber(input);
  const std::int32_t parsed = ParseColor(length);
  if (length < 0 || static_cast<std::size_t>(length) > room) {
    Require(parsed == -1, "text beyond the buffer named a colour");
  } else {
    Require(parsed == -1 || (parsed >= 0 && static_cast<std::uint32_t>(parsed) <= kRgbMask),
            "a colour text gave more than 24 bits");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  // The one host lives on between inputs: each input starts it afresh.
  PageState page;
  SetBackground(page.background);
  SetFade(0);
  Require(Restart(0, 0) == 1, "a restart failed");
  DoResize(input, page);
  std::size_t frames = 0;
  for (std::size_t step = 0; step < kMaxOperations && input.remaining_bytes() > 0; ++step) {
    switch (input.ConsumeIntegralInRange<int>(0, 9)) {
      case 0:
        DoResize(input, page);
        break;
      case 1:
        DoRestart(input);
        break;
      case 2:
        DoSaveAndEncode(input);
        break;
      case 3:
        DoEnterSpeed(input);
        break;
      case 4:
        SetColor(input.ConsumeIntegral<std::uint32_t>());
        break;
      case 5:
        page.background = input.ConsumeIntegral<std::uint32_t>() & kRgbMask;
        SetBackground(page.background | (input.ConsumeIntegral<std::uint32_t>() & ~kRgbMask));
        break;
      case 6:
        page.fade = input.ConsumeBool();
        SetFade(page.fade ? ConsumeNumber(input) | 1 : 0);
        break;
      case 7:
        SetEnabled(ConsumeNumber(input));
        break;
      case 8:
        if (frames++ < kMaxFrames) {
          PrepareFrame();
          RenderFrame();
          CheckCanvas(page, !page.fade);
        }
        break;
      default: {
        DoParseColor(input);
        const std::uint32_t rgb = input.ConsumeIntegral<std::uint32_t>();
        Require((NextColor(rgb) & ~kRgbMask) == 0, "the next colour has a top byte");
        break;
      }
    }
  }
  return 0;
}
