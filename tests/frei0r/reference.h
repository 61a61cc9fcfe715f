// What the tests hold the plugins' frames against: the effect played forward through the host
// layer's hosted effect (the plug-in's own operations), and the golden files, hashed alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/pixel.h"
#include "tests/support/golden.h"
#include "tools/frei0r/params.h"

namespace vek::frei0r::testing {

// Colours the tests draw in, 0x00RRGGBB.
inline constexpr std::uint32_t kRed = 0x00FF0000;
inline constexpr std::uint32_t kGreen = 0x0000FF00;
inline constexpr std::uint32_t kOrange = 0x00FF8000;
inline constexpr std::uint32_t kNavy = 0x00000080;

// At speed 19 a morph segment lasts 1000 / 19 + 1 frames; it ends by drawing new control sets.
inline constexpr std::int32_t kFastSpeed = 19;
inline constexpr std::size_t kFirstSegmentAtFastSpeed = 53;

// The plugins' opaque pixel of a colour (0x00RRGGBB).
constexpr std::uint32_t Bgra(std::uint32_t rgb) { return host::OpaqueWord(kPixelOrder, Color::FromRgb(rgb)); }

// A BGRA8888 frame hashed as the golden files hash the effect's 0x00RRGGBB words: per pixel its
// blue, green and red bytes and a zero top byte, so the alpha the plugins add does not count.
std::uint64_t HashBgraFrame(const void* pixels, std::size_t pixelCount);

struct DirectRun {
  std::uint32_t seed;
  std::int32_t width;
  std::int32_t height;
  std::uint32_t color;  // 0x00RRGGBB
  std::int32_t speed;
  std::size_t frames;
  bool fade = false;  // old frames fade toward black, as vek-preview --fade does, instead of clearing
};

// The hash of every frame an effect with its own random source seeded with the run's seed, with
// the run's settings loaded, draws on black.
std::vector<std::uint64_t> RenderDirect(const DirectRun& run);

// Settings that hold from one frame on, as a host's keyframes or commands set them.
struct SettingsFrom {
  std::size_t frame;
  std::uint32_t color;  // 0x00RRGGBB
  std::int32_t speed;
  bool enabled;
};

// What the plugins show when settings change during a run, each frame being a pure function of
// its time and the settings it is drawn with: from each step on (the first at frame 0), the
// frames of a direct run that had the step's settings from the start, or black while disabled.
std::vector<std::uint64_t> RenderTimeDriven(const DirectRun& run, const std::vector<SettingsFrom>& steps);

// A file of tests/golden, read; the test fails if it is missing or malformed.
vek::testing::GoldenRun LoadGolden(std::string_view fileName);
// The golden run's seed, size, colour, speed and length as a direct run.
DirectRun AsDirectRun(const vek::testing::GoldenRun& golden);

// Parameter values as text for ffmpeg's parameter lists: "0xRRGGBB", and the speed as frei0r's
// [0, 1] double, printed so that it parses back to the very same double.
std::string ColorText(std::uint32_t color);
std::string SpeedText(std::int32_t speed);

}  // namespace vek::frei0r::testing
