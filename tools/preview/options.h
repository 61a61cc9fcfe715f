// The command line of vek-preview: what to render, how, and where the frames go.
#pragma once

#include <charconv>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "plugin/color.h"

namespace vek::preview {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;   // something outside the user's input failed
inline constexpr int kExitBadInput = 2;  // bad command line, settings file or output
// A signal ends the run with 128 + its number (signal_cleanup.h).

inline constexpr char kProgramName[] = "vek-preview";
inline constexpr char kVersion[] = VEK_VERSION;  // the project's version, from the build

// The engine draws into any frame up to 65536 pixels a side; the tool keeps one frame buffer of
// at most 8192 x 8192 pixels (256 MiB) so that a typo in --size cannot exhaust memory.
inline constexpr std::int32_t kMaxPreviewSide = 8192;
inline constexpr std::int32_t kDefaultWidth = 640;
inline constexpr std::int32_t kDefaultHeight = 480;
inline constexpr std::int32_t kDefaultFps = 60;
inline constexpr std::int32_t kDefaultHostFps = 60;  // the host's timeline, one morph step a frame
inline constexpr std::int32_t kMaxFps = 1000;
inline constexpr std::int64_t kMaxFrames = 100'000'000;
inline constexpr double kDefaultExportSeconds = 5.0;
inline constexpr std::int32_t kMaxThreads = 256;
inline constexpr std::int32_t kDefaultPngLevel = 1;  // zlib's fastest: frames are flat colour
inline constexpr std::int32_t kMaxPngLevel = 9;

struct FrameSize {
  std::int32_t width = kDefaultWidth;
  std::int32_t height = kDefaultHeight;
  friend bool operator==(const FrameSize&, const FrameSize&) = default;
};

enum class OutputKind { kGif, kPngSequence, kY4mFile, kY4mStdout, kWindow };

struct PreviewOptions {
  std::optional<std::uint32_t> seed;  // none: the time in seconds, as the host seeds
  FrameSize size;
  std::optional<std::int64_t> frames;  // none only for a window that runs until closed
  std::int32_t fps = kDefaultFps;
  std::int32_t hostFps = kDefaultHostFps;
  std::optional<std::int32_t> speed;  // none: the effect's own (6, or the settings file's)
  std::optional<Color> color;         // none: the effect's own
  Color background = kDefaultBackground;
  bool fade = false;
  std::optional<std::string> settingsPath;
  std::optional<std::string> saveSettingsPath;
  OutputKind output = OutputKind::kWindow;
  std::string outPath;  // the file, the frame-name pattern or "-"
  bool force = false;
  std::int32_t threads = 0;  // encoding threads; 0: one per core
  std::int32_t pngLevel = kDefaultPngLevel;
};

// Either options to run with, or the status to exit with at once (after --help, or a message
// about bad input already written to `err`).
struct ParseOutcome {
  std::optional<PreviewOptions> options;
  int exitStatus = kExitSuccess;
};

ParseOutcome ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// "WxH" with both sides from 1 to kMaxPreviewSide.
std::optional<FrameSize> ParseSize(std::string_view text);
// A whole decimal number from `lowest` to `highest`, nothing else in the text (no sign, no space).
template <typename Number>
std::optional<Number> ParseWholeNumber(std::string_view text, Number lowest, Number highest) {
  Number value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || stop != end || value < lowest || value > highest) {
    return std::nullopt;
  }
  return value;
}
// What --out names: "-" is Y4M on standard output, otherwise the file extension decides.
std::optional<OutputKind> OutputKindOf(std::string_view out);

// The encoding threads for --threads: the given count, or one per core when it is 0.
std::int32_t EncodingThreads(std::int32_t requested);

// The frame count for --seconds at this rate: at least one frame; none past kMaxFrames.
std::optional<std::int64_t> FramesForSeconds(double seconds, std::int32_t fps);

}  // namespace vek::preview
