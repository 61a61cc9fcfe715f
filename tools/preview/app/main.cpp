// vek-preview: renders the plug-in's effect into a window, an animated GIF, a numbered PNG
// sequence or a Y4M stream, through the same interface the host uses.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <sstream>

#include "host/background_alpha.h"
#include "tools/preview/app/export_run.h"
#include "tools/preview/app/frame_loop.h"
#include "tools/preview/app/settings_file.h"
#include "tools/preview/app/window.h"
#include "tools/preview/base/errors.h"
#include "tools/preview/base/exit_status.h"
#include "tools/preview/base/program.h"
#include "tools/preview/cli/command_line.h"
#include "tools/preview/cli/options.h"
#include "tools/preview/export/gif_writer.h"
#include "tools/preview/export/png_sequence.h"
#include "tools/preview/export/progress.h"
#include "tools/preview/export/y4m_writer.h"
#include "tools/preview/output/leftovers.h"
#include "tools/preview/output/output_file.h"
#include "tools/preview/output/output_plan.h"
#include "tools/preview/output/signal_cleanup.h"
#include "tools/preview/output/staged_frames.h"
#include "tools/preview/output/standard_streams.h"

namespace vek::preview {
namespace {

std::uint32_t ChooseSeed(const PreviewOptions& options) {
  if (options.seed) {
    return *options.seed;
  }
  // As the host's factory seeds: the calendar time in seconds, truncated to 32 bits.
  const auto seed = static_cast<std::uint32_t>(std::time(nullptr));
  std::cerr << kProgramName << ": seed " << seed << " (give --seed " << seed << " to see this again)\n";
  return seed;
}

// The staged outputs of an export, made before the first frame: the video file or frame folder,
// and the settings file with its room claimed.
struct StagedOutputs {
  std::optional<OutputFile> file;
  std::optional<StagedFrameFolder> frames;
  std::optional<OutputFile> settings;
};

std::unique_ptr<ExportSink> OpenSink(const PreviewOptions& options, const FrameLoop& loop, StagedOutputs& staged) {
  switch (options.output) {
    case OutputKind::kGif: {
      const auto colors = loop.Transparent() ? host::ReachableTransparentWords(loop.Rule(), loop.Color())
                                             : ReachableColors(loop.Rule(), loop.Color(), loop.Background());
      return std::make_unique<GifWriter>(*staged.file, options.size, options.fps, colors, loop.Transparent());
    }
    case OutputKind::kPngSequence:
      return std::make_unique<PngSequenceWriter>(*staged.frames, options.size, options.pngLevel,
                                                 loop.Transparent());
    case OutputKind::kY4mFile:
      return std::make_unique<Y4mWriter>(*staged.file, options.size, options.fps);
    case OutputKind::kY4mStdout:
      return std::make_unique<Y4mWriter>(options.size, options.fps);
    case OutputKind::kWindow:
      break;
  }
  return nullptr;
}

// Each folder the run stages outputs in, cleared of what killed runs left there.
void RemoveLeftoversOfKilledRunsIn(const OutputPlan& plan) {
  const auto folderOf = [](const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  };
  if (plan.file) {
    RemoveLeftoversOfKilledRuns(folderOf(*plan.file));
  }
  if (plan.frames) {
    RemoveLeftoversOfKilledRuns(plan.frames->folder.empty() ? std::filesystem::path(".") : plan.frames->folder);
  }
  if (plan.settings) {
    RemoveLeftoversOfKilledRuns(folderOf(*plan.settings));
  }
}

int Run(const PreviewOptions& options, const StandardStreams& streams) {
  // A reader of the Y4M stream that leaves is reported as a failed write; while files are
  // written, SIGPIPE (from a closed standard error, say) ends the run like any other signal.
  EndRunOnSignals(options.output != OutputKind::kY4mStdout);
  const OutputPlan plan = PlanOutputs({.kind = options.output,
                                       .out = options.outPath,
                                       .frames = options.frames.value_or(0),
                                       .saveSettings = options.saveSettingsPath,
                                       .force = options.force},
                                      streams);
  EffectSetup setup;
  setup.seed = ChooseSeed(options);
  if (options.settingsPath) {
    setup.settings = ReadSettingsFile(*options.settingsPath);
  }
  setup.color = options.color;
  setup.speed = options.speed;

  FrameLoop loop(options.size, options.background, options.fade ? BackgroundRule::kFade : BackgroundRule::kClear,
                 setup);
  loop.SetRates(options.fps, options.hostFps);
  if (!loop.Enabled()) {
    std::cerr << kProgramName << ": the settings switch the effect off, so the frames show only the background\n";
  }

  if (options.output == OutputKind::kWindow) {
    RunWindow(loop, options);
    return kExitSuccess;
  }
  RemoveLeftoversOfKilledRunsIn(plan);
  StagedOutputs staged;
  if (plan.settings) {
    staged.settings.emplace(*plan.settings, options.force);
    staged.settings->Reserve(kSettingsSize);
  }
  if (plan.file) {
    staged.file.emplace(*plan.file, options.force);
  }
  if (plan.frames) {
    staged.frames.emplace(plan.frames->folder, plan.frames->names, options.force);
  }
  const auto start = std::chrono::steady_clock::now();
  const std::unique_ptr<ExportSink> sink = OpenSink(options, loop, staged);
  const bool report = ReportsOn(stderr, options.quiet);
  RunExport(loop, *sink, *options.frames, EncodingThreads(options.threads), report);
  if (staged.settings) {
    WriteSettings(*staged.settings, loop.SaveSettings());
  }
  // Every output appears together, or none does.
  PublishTogether({staged.file ? &*staged.file : nullptr, staged.frames ? &*staged.frames : nullptr,
                   staged.settings ? &*staged.settings : nullptr});
  if (report) {
    const std::string destination =
        options.output == OutputKind::kY4mStdout ? "standard output" : "'" + options.outPath + "'";
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::fprintf(stderr, "%s\n",
                 SummaryLine(*options.frames, sink->BytesWritten(), destination, seconds.count()).c_str());
  }
  return kExitSuccess;
}

}  // namespace
}  // namespace vek::preview

int main(int argc, char** argv) {
  using namespace vek::preview;
  const StandardStreams streams = OpenClosedStandardStreams();
  std::ostringstream help;
  const ParseOutcome parsed = ParseCommandLine(argc, argv, help, std::cerr);
  if (!parsed.options) {
    if (!help.str().empty() && !WriteToStandardOutput(help.str(), streams)) {
      return kExitBadInput;
    }
    return parsed.exitStatus;
  }
  try {
    return Run(*parsed.options, streams);
  } catch (const ExitError& error) {
    std::cerr << kProgramName << ": " << error.what() << "\n";
    return error.Status();
  } catch (const std::bad_alloc&) {
    std::cerr << kProgramName << ": out of memory\n";
    return kExitFailure;
  } catch (const std::exception& error) {
    // What the system refused (a thread, a lock): the outputs are gone with the unwinding.
    std::cerr << kProgramName << ": " << error.what() << "\n";
    return kExitFailure;
  }
}
