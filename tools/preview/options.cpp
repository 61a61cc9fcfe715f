/*
 * Turns the command line into a PreviewOptions, or into an exit status when there is nothing to
 * run. CLI11 collects most values as raw text and deals with help, version and options that
 * exclude each other; ParseCommandLine then converts each text that was given, using the small
 * parsers here and in the header. A Validator reports the first bad value and remembers the
 * failure, and options are returned only if no check failed. The order of the checks matters where
 * one value depends on another: the frame rate has to be settled before a length in seconds
 * becomes a frame count.
 */
#include "tools/preview/options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>
#include <thread>

#include "engine/speed.h"
#include "host/color_text.h"
#include "tools/preview/frame_name.h"
#include "tools/preview/window_keys.h"

namespace vek::preview {
namespace {

constexpr std::uint32_t kMaxSeed = 0xFFFFFFFF;

constexpr char kDescriptionText[] =
    "Shows the vek effect in a window or exports it as an animated GIF, a numbered PNG sequence or a\n"
    "Y4M video stream, driving the plug-in's own effect object as the host does.";

// Ends with the heading for the window keys, because the footer appends kWindowKeysHelp directly
// behind it.
constexpr char kOutputsText[] =
    "Outputs (--out):\n"
    "  NAME.gif              animated GIF\n"
    "  DIR/%04d.png          numbered PNG frames, counted from 0 (DIR is created when missing)\n"
    "  NAME.y4m              Y4M video file (4:2:0)\n"
    "  -                     Y4M on standard output, e.g. | ffmpeg -i - vek.mp4\n"
    "\n"
    "Window keys (--window):\n";

constexpr char kExitStatusText[] =
    "\nExit status: 0 done, 1 failure (no display for --window, among others), 2 bad input or an\n"
    "unwritable output (checked before the first frame), 128 + N stopped by signal N (130 for\n"
    "Ctrl-C, 143 for SIGTERM). A run that fails or is stopped leaves no file of its own behind.";

// `ending` must be lower case, since only the tail of `text` is lowered: "A.GIF" matches ".gif",
// but nothing would match ".GIF".
bool EndsWithIgnoringCase(std::string_view text, std::string_view ending) {
  if (text.size() < ending.size()) {
    return false;
  }
  const std::string_view tail = text.substr(text.size() - ending.size());
  for (std::size_t i = 0; i < ending.size(); ++i) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 have where char is signed.
    const auto lower = static_cast<char>(std::tolower(static_cast<unsigned char>(tail[i])));
    if (lower != ending[i]) {
      return false;
    }
  }
  return true;
}

// The checks that CLI11 cannot phrase for a newcomer: every value the options took as text.
class Validator {
 public:
  explicit Validator(std::ostream& err) : err_(err) {}

  bool ok() const { return ok_; }

  // Prints the first failure only, so one mistake gives one message; later calls just keep ok_
  // false.
  void Fail(std::string_view option, const std::string& message) {
    if (ok_) {
      err_ << kProgramName << ": " << option << ": " << message << "\n"
           << "Run '" << kProgramName << " --help' for the options.\n";
    }
    ok_ = false;
  }

  // Stores a parsed value, or reports the text that did not parse.
  template <typename Value, typename Target>
  void Take(const std::optional<Value>& parsed, Target& target, std::string_view option, const std::string& text,
            std::string_view complaint) {
    // On failure the target keeps its earlier value, so later checks still have something valid to
    // work with. After "--fps 0 --seconds 2" the length is computed at the default 60 fps, and the
    // one message is about --fps.
    if (parsed) {
      target = *parsed;
    } else {
      Fail(option, "'" + text + "' " + std::string(complaint));
    }
  }

 private:
  std::ostream& err_;
  bool ok_ = true;
};

}  // namespace

// Splits at the first x or X. "640x480" gives 640 and 480; "640x480x2" fails because the second
// part, "480x2", is not a whole number, and "x480" fails because the first part is empty.
std::optional<FrameSize> ParseSize(std::string_view text) {
  const std::size_t cross = text.find_first_of("xX");
  if (cross == std::string_view::npos) {
    return std::nullopt;
  }
  const auto width = ParseWholeNumber<std::int32_t>(text.substr(0, cross), 1, kMaxPreviewSide);
  const auto height = ParseWholeNumber<std::int32_t>(text.substr(cross + 1), 1, kMaxPreviewSide);
  if (!width || !height) {
    return std::nullopt;
  }
  return FrameSize{*width, *height};
}

// Looks at the ending alone; whether a .png name holds a usable frame number is checked by
// ParseCommandLine.
std::optional<OutputKind> OutputKindOf(std::string_view out) {
  if (out == "-") {
    return OutputKind::kY4mStdout;
  }
  if (EndsWithIgnoringCase(out, ".gif")) {
    return OutputKind::kGif;
  }
  if (EndsWithIgnoringCase(out, ".y4m")) {
    return OutputKind::kY4mFile;
  }
  if (EndsWithIgnoringCase(out, ".png")) {
    return OutputKind::kPngSequence;
  }
  return std::nullopt;
}

// 2.5 seconds at 30 fps give 75 frames. 0.001 seconds at 60 fps round to 0 and are raised to 1,
// while zero, negative, infinite and NaN lengths give none.
std::optional<std::int64_t> FramesForSeconds(double seconds, std::int32_t fps) {
  if (!std::isfinite(seconds) || seconds <= 0.0) {
    return std::nullopt;
  }
  const double frames = std::round(seconds * fps);
  // Compared as a double before the cast, because converting a double that does not fit the
  // integer type is undefined.
  if (frames > static_cast<double>(kMaxFrames)) {
    return std::nullopt;
  }
  return std::max<std::int64_t>(1, static_cast<std::int64_t>(frames));
}

// A positive request is returned as it is; ParseCommandLine has already limited it to kMaxThreads.
std::int32_t EncodingThreads(std::int32_t requested) {
  if (requested > 0) {
    return requested;
  }
  const auto cores = static_cast<std::int32_t>(std::thread::hardware_concurrency());
  // hardware_concurrency may return 0 when the count is unknown, which the clamp turns into one
  // thread.
  return std::clamp(cores, 1, kMaxThreads);
}

// Runs in three stages: declare the options, let CLI11 parse, then convert and cross-check the
// texts. Help and version text go to `out`, complaints to `err`, and each early return carries the
// status that main exits with.
ParseOutcome ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CLI::App app{kDescriptionText, kProgramName};
  app.footer(std::string(kOutputsText) + kWindowKeysHelp + kExitStatusText);
  app.set_version_flag("--version", std::string(kProgramName) + " " + kVersion);

  // Numbers, sizes and colours are taken as text so that the checks below can word their own
  // messages and refuse trailing characters.
  std::string seedText, sizeText, framesText, secondsText, fpsText, hostFpsText, speedText, colorText, backgroundText;
  std::string threadsText, pngLevelText;
  std::string settingsPath, saveSettingsPath, outPath;
  bool window = false;
  PreviewOptions options;

  auto* seedOption = app.add_option("--seed", seedText, "Random seed, 0..4294967295 [default: the time in seconds]");
  auto* sizeOption = app.add_option("--size", sizeText, "Frame size WIDTHxHEIGHT, each 1..8192 [default: 640x480]");
  auto* framesOption = app.add_option("--frames", framesText, "Number of frames [default: 5 seconds' worth]");
  auto* secondsOption = app.add_option("--seconds", secondsText, "Length in seconds at --fps");
  // Both options set options.frames, so giving the two together is refused during the parse.
  framesOption->excludes(secondsOption);
  auto* fpsOption = app.add_option("--fps", fpsText, "Frames per second, 1..1000 [default: 60]");
  auto* hostFpsOption = app.add_option(
      "--host-fps", hostFpsText, "The host's frames per second, whose timeline --fps samples, 1..1000 [default: 60]");
  auto* speedOption = app.add_option("--speed", speedText, "Morph speed, 1..19 [default: 6, or the settings file's]");
  auto* colorOption =
      app.add_option("--color", colorText, "Drawing colour #RRGGBB, RRGGBB or 0xRRGGBB [default: #FFFFFF]");
  auto* backgroundOption = app.add_option("--background", backgroundText,
                                          "Background colour #RRGGBB, RRGGBB or 0xRRGGBB [default: #000000]");
  // The plain flags are bound straight to their fields, since they have no text to convert.
  app.add_flag("--fade", options.fade, "Let old frames fade out instead of clearing each frame");
  auto* settingsOption =
      app.add_option("--settings", settingsPath, "Start from this 12-byte settings blob, as the host stores it");
  auto* saveSettingsOption =
      app.add_option("--save-settings", saveSettingsPath, "Write the effect's settings blob here at the end");
  auto* outOption = app.add_option("--out", outPath, "Export to FILE.gif, DIR/%04d.png, FILE.y4m or - (Y4M)");
  auto* windowOption = app.add_flag("--window", window, "Show the effect in a window (keys below)");
  outOption->excludes(windowOption);
  app.add_flag("--force", options.force, "Replace output files that exist already");
  auto* threadsOption =
      app.add_option("--threads", threadsText, "Threads that encode frames, 1..256 [default: one per core]");
  auto* pngLevelOption =
      app.add_option("--png-level", pngLevelText, "PNG zlib level, 0..9: higher is smaller and slower [default: 1]");

  // The help and version exceptions derive from ParseError, so they have to be caught before it;
  // otherwise --help would end as bad input.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return {std::nullopt, kExitSuccess};
  } catch (const CLI::CallForVersion& version) {
    out << version.what() << "\n";
    return {std::nullopt, kExitSuccess};
  } catch (const CLI::ParseError& error) {
    err << kProgramName << ": " << error.what() << "\n"
        << "Run '" << kProgramName << " --help' for the options.\n";
    return {std::nullopt, kExitBadInput};
  }

  Validator check(err);
  // count() tells an option that was given from one left out. Without --seed the optional stays
  // empty, and the run picks a seed from the clock.
  if (seedOption->count() > 0) {
    check.Take(ParseWholeNumber<std::uint32_t>(seedText, 0, kMaxSeed), options.seed, "--seed", seedText,
               "is not a seed; give a whole number from 0 to 4294967295");
  }
  if (sizeOption->count() > 0) {
    check.Take(ParseSize(sizeText), options.size, "--size", sizeText,
               "is not a frame size; give WIDTHxHEIGHT, each from 1 to 8192, like 640x480");
  }
  if (fpsOption->count() > 0) {
    check.Take(ParseWholeNumber<std::int32_t>(fpsText, 1, kMaxFps), options.fps, "--fps", fpsText,
               "is not a frame rate; give a whole number from 1 to 1000");
  }
  if (hostFpsOption->count() > 0) {
    check.Take(ParseWholeNumber<std::int32_t>(hostFpsText, 1, kMaxFps), options.hostFps, "--host-fps", hostFpsText,
               "is not a frame rate; give a whole number from 1 to 1000");
  }
  if (framesOption->count() > 0) {
    check.Take(ParseWholeNumber<std::int64_t>(framesText, 1, kMaxFrames), options.frames, "--frames", framesText,
               "is not a frame count; give a whole number from 1 to 100000000");
  }
  // Has to come after the --fps check, whatever the order on the command line, because it
  // multiplies by options.fps: "--seconds 2.5 --fps 30" gives 75 frames.
  if (secondsOption->count() > 0) {
    double seconds = 0.0;
    const char* end = secondsText.data() + secondsText.size();
    const auto [stop, error] = std::from_chars(secondsText.data(), end, seconds);
    // Requiring `stop == end` refuses trailing text such as "5s". from_chars also reads "inf" and
    // "nan", which FramesForSeconds then turns away.
    check.Take(error == std::errc{} && stop == end ? FramesForSeconds(seconds, options.fps) : std::nullopt,
               options.frames, "--seconds", secondsText,
               "is not a length; give seconds above 0 and at most 100000000 frames long");
  }
  if (speedOption->count() > 0) {
    check.Take(ParseWholeNumber<std::int32_t>(speedText, kMinSpeed, kMaxSpeed), options.speed, "--speed", speedText,
               "is not a speed; give a whole number from 1 to 19");
  }
  if (colorOption->count() > 0) {
    check.Take(host::ParseColorText(colorText), options.color, "--color", colorText,
               "is not a colour; give #RRGGBB or 0xRRGGBB, like #FF8000");
  }
  if (backgroundOption->count() > 0) {
    check.Take(host::ParseColorText(backgroundText), options.background, "--background", backgroundText,
               "is not a colour; give #RRGGBB or 0xRRGGBB, like #000000");
  }
  if (threadsOption->count() > 0) {
    check.Take(ParseWholeNumber<std::int32_t>(threadsText, 1, kMaxThreads), options.threads, "--threads", threadsText,
               "is not a thread count; give a whole number from 1 to 256");
  }
  if (pngLevelOption->count() > 0) {
    check.Take(ParseWholeNumber<std::int32_t>(pngLevelText, 0, kMaxPngLevel), options.pngLevel, "--png-level",
               pngLevelText, "is not a zlib level; give a whole number from 0 to 9");
  }
  // Only the path is stored here; the file is read when the run starts.
  if (settingsOption->count() > 0) {
    options.settingsPath = settingsPath;
  }
  if (saveSettingsOption->count() > 0) {
    options.saveSettingsPath = saveSettingsPath;
  }

  // --out and --window exclude each other, so outPath needs no look in this branch.
  if (window) {
    options.output = OutputKind::kWindow;
  } else if (outOption->count() == 0) {
    check.Fail("--out", "nothing to do; give --out FILE, --out - (Y4M on standard output) or --window");
  } else {
    // The kind and path are stored only after the name has passed each test for its kind. For PNG
    // that means exactly what OpenSink relies on when it dereferences the parsed pattern.
    const auto kind = OutputKindOf(outPath);
    if (!kind) {
      check.Fail("--out", "'" + outPath + "'" +
                              " names no output kind; give NAME.gif, DIR/%04d.png, NAME.y4m or - for Y4M on "
                              "standard output");
    } else if (*kind == OutputKind::kPngSequence && !FrameNamePattern::Parse(outPath)) {
      check.Fail("--out", "'" + outPath + "'" +
                              " needs one frame number in its name, like frames/%04d.png (write %% for a percent "
                              "sign)");
    } else if (*kind == OutputKind::kPngSequence && !FrameNamePattern::Parse(outPath)->SplitFolder()) {
      check.Fail("--out", "'" + outPath + "'" +
                              " puts the frame number in a folder's name; the frames go into one folder, like "
                              "frames/%04d.png");
    } else {
      options.output = *kind;
      options.outPath = outPath;
    }
  }
  // An export needs an end, so it gets 5 seconds: 300 frames at 60 fps, 120 at 24. A window
  // without a count stays open-ended.
  if (options.output != OutputKind::kWindow && !options.frames) {
    options.frames = FramesForSeconds(kDefaultExportSeconds, options.fps);
  }

  // Tested once at the end, so options touched by a failed check never reach the caller.
  if (!check.ok()) {
    return {std::nullopt, kExitBadInput};
  }
  return {options, kExitSuccess};
}

}  // namespace vek::preview
