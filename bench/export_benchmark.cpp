// Frames per second of vek-preview's exports per output kind and frame size, and where the time
// goes: rendering (the background rule and RenderFrame, on the export's own thread), encoding
// (on the worker threads) and writing (in frame order), each summed over the threads that ran it.
// The frames are the tool's own (seed 10, #FF8000), written into a temporary folder in the
// working directory, so on its disk; each case starts once the disk has caught up (sync).
//   export_benchmark [frames at 640x480] [frames at 1920x1080] [threads]
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "host/background.h"
#include "host/background_alpha.h"
#include "tools/preview/app/export_run.h"
#include "tools/preview/app/frame_loop.h"
#include "tools/preview/base/frame_name.h"
#include "tools/preview/cli/options.h"
#include "tools/preview/export/frame_pipeline.h"
#include "tools/preview/export/gif_writer.h"
#include "tools/preview/export/png_sequence.h"
#include "tools/preview/export/y4m_writer.h"
#include "tools/preview/output/output_file.h"
#include "tools/preview/output/staged_frames.h"
#include "tools/preview/output/staged_output.h"

namespace {

using Clock = std::chrono::steady_clock;
using vek::host::BackgroundRule;
using vek::preview::FrameSize;

constexpr std::uint32_t kSeed = 10;
constexpr vek::Color kColor = vek::Color::FromRgb(0xFF8000);
constexpr vek::Color kBackground = vek::kDefaultBackground;
constexpr vek::host::FrameRate kFps{60};
constexpr std::int64_t kDefaultSmallFrames = 600;
constexpr std::int64_t kDefaultLargeFrames = 240;

enum class Kind { kGif, kPng, kY4m };

struct Case {
  const char* name;
  Kind kind;
  BackgroundRule rule;
  bool transparent = false;  // --background transparent
};

const Case kCases[] = {
    {"gif", Kind::kGif, BackgroundRule::kClear},
    {"gif --fade", Kind::kGif, BackgroundRule::kFade},
    {"png", Kind::kPng, BackgroundRule::kClear},
    {"png --fade", Kind::kPng, BackgroundRule::kFade},
    {"y4m", Kind::kY4m, BackgroundRule::kClear},
    {"gif transparent", Kind::kGif, BackgroundRule::kClear, true},
    {"png transparent", Kind::kPng, BackgroundRule::kClear, true},
    {"png transparent --fade", Kind::kPng, BackgroundRule::kFade, true},
};

struct Figures {
  double seconds = 0;
  double render = 0;
  double encode = 0;
  double write = 0;
};

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// What the sinks write into, put in place at the end as a run does.
struct Outputs {
  std::optional<vek::preview::OutputFile> file;
  std::optional<vek::preview::StagedFrameFolder> frames;
};

std::unique_ptr<vek::preview::ExportSink> OpenSink(const Case& c, const std::filesystem::path& folder, FrameSize size,
                                                   Outputs& outputs) {
  switch (c.kind) {
    case Kind::kGif: {
      const auto colors = c.transparent ? vek::host::ReachableTransparentWords(c.rule, kColor)
                                        : vek::host::ReachableColors(c.rule, kColor, kBackground);
      outputs.file.emplace(folder / "out.gif", true);
      return std::make_unique<vek::preview::GifWriter>(*outputs.file, size, kFps, colors, c.transparent);
    }
    case Kind::kPng:
      outputs.frames.emplace(folder, *vek::preview::FrameNamePattern::Parse("%04d.png"), true);
      return std::make_unique<vek::preview::PngSequenceWriter>(*outputs.frames, size, vek::preview::kDefaultPngLevel,
                                                                 c.transparent);
    case Kind::kY4m:
      break;
  }
  outputs.file.emplace(folder / "out.y4m", true);
  return std::make_unique<vek::preview::Y4mWriter>(*outputs.file, size, kFps);
}

Figures Measure(const Case& c, FrameSize size, std::int64_t frames, std::int32_t threads,
                const std::filesystem::path& folder) {
  vek::preview::EffectSetup setup;
  setup.seed = kSeed;
  setup.color = kColor;
  const auto start = Clock::now();
  vek::preview::FrameLoop loop(size, vek::preview::BackgroundChoice{kBackground, c.transparent}, c.rule, setup);
  Outputs outputs;
  auto sink = OpenSink(c, folder, size, outputs);
  const vek::preview::StageSeconds stages =
      vek::preview::RunFramePipeline(size, vek::preview::RendererOf(loop), *sink, frames, threads, [](std::int64_t) {});
  const auto finishStart = Clock::now();
  sink->Finish();
  vek::preview::PublishTogether({outputs.file ? &*outputs.file : nullptr, outputs.frames ? &*outputs.frames : nullptr});
  sink.reset();
  return {Since(start), stages.render, stages.encode, stages.write + Since(finishStart)};
}

// A stage's share of all the stages' time, and its milliseconds per frame.
std::string Share(double stage, double total, std::int64_t frames) {
  char cell[32];
  std::snprintf(cell, sizeof cell, "%3.0f%% %6.3f", 100 * stage / total, 1000 * stage / static_cast<double>(frames));
  return cell;
}

void PrintRow(const char* name, FrameSize size, std::int64_t frames, const Figures& f) {
  const double total = f.render + f.encode + f.write;
  std::printf("| %-22s | %4dx%-4d | %6lld | %7.1f | %s | %s | %s |\n", name, size.width, size.height,
              static_cast<long long>(frames), static_cast<double>(frames) / f.seconds,
              Share(f.render, total, frames).c_str(), Share(f.encode, total, frames).c_str(),
              Share(f.write, total, frames).c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const std::int64_t smallFrames = argc > 1 ? std::stoll(argv[1]) : kDefaultSmallFrames;
  const std::int64_t largeFrames = argc > 2 ? std::stoll(argv[2]) : kDefaultLargeFrames;
  const std::int32_t threads = vek::preview::EncodingThreads(argc > 3 ? std::stoi(argv[3]) : 0);
  std::string pattern = (std::filesystem::current_path() / "export-benchmark-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::filesystem::path scratch = pattern;
  std::printf("%d encoding threads; each stage: its share of the time of all stages, and ms per frame\n\n", threads);
  std::printf("| kind                   | size      | frames |     fps | render      | encode      | write       |\n");
  std::printf("|------------------------|-----------|--------|---------|-------------|-------------|-------------|\n");
  // Every case writes into a folder of its own, all removed at the end: removing files makes the
  // disk work on, which would slow the next case.
  int run = 0;
  for (const FrameSize size : {FrameSize{640, 480}, FrameSize{1920, 1080}}) {
    const std::int64_t frames = size.width == 640 ? smallFrames : largeFrames;
    for (const Case& c : kCases) {
      const std::filesystem::path folder = scratch / std::to_string(run++);
      std::filesystem::create_directory(folder);
      sync();  // the write-back of the case before must not slow this one
      PrintRow(c.name, size, frames, Measure(c, size, frames, threads, folder));
    }
  }
  std::filesystem::remove_all(scratch);
  return 0;
}
