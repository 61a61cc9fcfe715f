// The options of vek-preview: what to render, how, and where the frames go, with their defaults
// and limits, and the parsers of their values (option_table.cpp lists the options themselves).
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/frame_rate.h"
#include "plugin/color.h"
#include "tools/preview/base/frame_size.h"
#include "tools/preview/base/output_kind.h"

namespace vek::preview {

// The engine draws into any frame up to 65536 pixels a side; the tool keeps one frame buffer of
// at most 8192 x 8192 pixels (256 MiB) so that a typo in --size cannot exhaust memory.
inline constexpr std::int32_t kMaxPreviewSide = 8192;
inline constexpr std::int32_t kDefaultWidth = 640;
inline constexpr std::int32_t kDefaultHeight = 480;
inline constexpr std::int64_t kMaxFrames = 100'000'000;
inline constexpr double kDefaultExportSeconds = 5.0;
inline constexpr std::int32_t kMaxThreads = 256;
inline constexpr std::int32_t kDefaultPngLevel = 1;  // zlib's fastest: frames are flat colour
inline constexpr std::int32_t kMaxPngLevel = 9;
inline constexpr std::uint32_t kMaxSeed = 0xFFFFFFFF;  // any seed the host's 32 bits can hold

// What --background asks for: a colour, or transparent (for outputs with alpha: PNG frames and
// GIFs).
struct BackgroundChoice {
  Color color = kDefaultBackground;  // black when transparent
  bool transparent = false;
  friend constexpr bool operator==(const BackgroundChoice&, const BackgroundChoice&) = default;
};
inline constexpr std::string_view kTransparentText = "transparent";

struct PreviewOptions {
  std::optional<std::uint32_t> seed;  // none: the time in seconds, as the host seeds
  FrameSize size{kDefaultWidth, kDefaultHeight};
  std::optional<std::int64_t> frames;              // none only for a window that runs until closed
  host::FrameRate fps = host::kHostFrameRate;      // every output frame is a host frame by default
  host::FrameRate hostFps = host::kHostFrameRate;  // the host's timeline, one morph step a frame
  std::optional<std::int32_t> speed;               // none: the effect's own (6, or the settings file's)
  std::optional<Color> color;                      // none: the effect's own
  BackgroundChoice background;
  bool fade = false;
  std::optional<std::string> settingsPath;
  std::optional<std::string> saveSettingsPath;
  OutputKind output = OutputKind::kWindow;
  std::string outPath;  // the file, the frame-name pattern or "-"
  bool force = false;
  std::int32_t threads = 0;  // encoding threads; 0: one per core
  std::int32_t pngLevel = kDefaultPngLevel;
  bool quiet = false;  // no progress bar and no summary
  friend bool operator==(const PreviewOptions&, const PreviewOptions&) = default;
};

// "WxH" with both sides from 1 to kMaxPreviewSide.
std::optional<FrameSize> ParseSize(std::string_view text);
// A whole decimal number from `lowest` to `highest`, nothing else in the text (no sign, no space).
template <typename Number>
std::optional<Number> ParseWholeNumber(std::string_view text, Number lowest, Number highest) {
  Number value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || text.front() == '-' || error != std::errc{} || stop != end || value < lowest || value > highest) {
    return std::nullopt;
  }
  return value;
}
// "transparent" in any case, or a colour as the host layer's colour text gives it.
std::optional<BackgroundChoice> ParseBackground(std::string_view text);
// A length in seconds: a decimal number above 0, nothing else in the text.
std::optional<double> ParseSeconds(std::string_view text);
// A frame rate as the host layer reads rates (30, 29.97, 30000/1001), its terms within 32 bits as
// a Y4M header and video tools hold them.
std::optional<host::FrameRate> ParseRate(std::string_view text);
// What --out names: "-" is Y4M on standard output, otherwise the file extension decides.
std::optional<OutputKind> OutputKindOf(std::string_view out);

// The encoding threads for --threads: the given count, or one per core when it is 0.
std::int32_t EncodingThreads(std::int32_t requested);

// The frame count for --seconds at this rate: at least one frame; none past kMaxFrames.
std::optional<std::int64_t> FramesForSeconds(double seconds, host::FrameRate fps);

}  // namespace vek::preview
