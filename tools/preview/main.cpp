// vek-preview: renders the plug-in's effect into a window, an animated GIF, a numbered PNG
// sequence or a Y4M stream, through the same interface the host uses.
#include <ctime>
#include <iostream>
#include <memory>
#include <new>
#include <optional>

#include "tools/preview/errors.h"
#include "tools/preview/export.h"
#include "tools/preview/frame_loop.h"
#include "tools/preview/gif_writer.h"
#include "tools/preview/interrupt.h"
#include "tools/preview/options.h"
#include "tools/preview/output_file.h"
#include "tools/preview/png_sequence.h"
#include "tools/preview/settings_file.h"
#include "tools/preview/window.h"
#include "tools/preview/y4m_writer.h"

namespace vek::preview {
namespace {

// A seed from the command line wins; otherwise the clock supplies one, which is printed so that
// the run can be repeated.
std::uint32_t ChooseSeed(const PreviewOptions& options) {
  if (options.seed) {
    return *options.seed;
  }
  // As the host's factory seeds: the calendar time in seconds, truncated to 32 bits.
  const auto seed = static_cast<std::uint32_t>(std::time(nullptr));
  // Goes to stderr because standard output may be carrying the Y4M stream.
  std::cerr << kProgramName << ": seed " << seed << " (give --seed " << seed << " to see this again)\n";
  return seed;
}

// Makes the sink for an export, or null for the window, which Run handles before it gets here. The
// dereferences rely on ParseCommandLine: it accepts a PNG name only when FrameNamePattern can
// parse it, and it fills in `frames` for every export.
std::unique_ptr<FrameSink> OpenSink(const PreviewOptions& options, const FrameLoop& loop) {
  switch (options.output) {
    case OutputKind::kGif: {
      const auto colors = ReachableColors(loop.Rule(), loop.Color(), loop.Background());
      return std::make_unique<GifWriter>(options.outPath, options.force, options.size, options.fps, colors);
    }
    case OutputKind::kPngSequence:
      return std::make_unique<PngSequenceWriter>(*FrameNamePattern::Parse(options.outPath), options.force, options.size,
                                                 *options.frames, options.pngLevel);
    case OutputKind::kY4mFile:
      return std::make_unique<Y4mWriter>(options.outPath, options.force, options.size, options.fps);
    case OutputKind::kY4mStdout:
      return std::make_unique<Y4mWriter>(options.size, options.fps);
    case OutputKind::kWindow:
      break;
  }
  return nullptr;
}

int Run(const PreviewOptions& options) {
  // Comes before any output is opened, so that SIGINT or SIGTERM during set-up sets the flag
  // instead of ending the process midway.
  CatchInterrupts();
  EffectSetup setup;
  setup.seed = ChooseSeed(options);
  if (options.settingsPath) {
    setup.settings = ReadSettingsFile(*options.settingsPath);
  }
  // Both are passed on as optionals, so an option that was not given stays distinct from one given
  // with the default value.
  setup.color = options.color;
  setup.speed = options.speed;

  FrameLoop loop(options.size, options.background, options.fade ? BackgroundRule::kFade : BackgroundRule::kClear,
                 setup);
  loop.SetRates(options.fps, options.hostFps);
  if (!loop.Enabled()) {
    std::cerr << kProgramName << ": the settings switch the effect off, so the frames show only the background\n";
  }

  // The window branch returns here and so needs neither a sink nor a frame count. The settings
  // path is checked first, so that a refusal comes before the window opens.
  if (options.output == OutputKind::kWindow) {
    if (options.saveSettingsPath) {
      RefuseToOverwrite(*options.saveSettingsPath, options.force);
    }
    RunWindow(loop, options);
    return kExitSuccess;
  }
  // Both outputs are opened before the first frame, so that an unwritable one stops the run
  // before any work and nothing is left behind.
  std::optional<OutputFile> settingsFile;
  if (options.saveSettingsPath) {
    settingsFile.emplace(*options.saveSettingsPath, options.force);
  }
  const std::unique_ptr<FrameSink> sink = OpenSink(options, loop);
  RunExport(loop, *sink, *options.frames, EncodingThreads(options.threads));
  // The blob is taken from the loop after the export has run; an exception from RunExport skips
  // this step.
  if (settingsFile) {
    WriteSettings(*settingsFile, loop.SaveSettings());
  }
  return kExitSuccess;
}

}  // namespace
}  // namespace vek::preview

int main(int argc, char** argv) {
  using namespace vek::preview;
  const ParseOutcome parsed = ParseCommandLine(argc, argv, std::cout, std::cerr);
  // No options means the run ends here: status 0 after --help or --version, 2 after bad input.
  if (!parsed.options) {
    return parsed.exitStatus;
  }
  try {
    return Run(*parsed.options);
  } catch (const ExitError& error) {
    std::cerr << kProgramName << ": " << error.what() << "\n";
    // The status travels with the error: a failed GIF write carries 2, a colour missing from the
    // GIF palette carries 1.
    return error.Status();
  } catch (const std::bad_alloc&) {
    std::cerr << kProgramName << ": out of memory\n";
    return kExitFailure;
  }
}
