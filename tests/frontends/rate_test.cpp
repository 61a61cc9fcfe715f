// Rates as fractions, exactly: vek-preview at --fps 30000/1001 shows the frames ffmpeg's frei0r
// source shows at framerate=30000/1001 (the real ffmpeg, the built plugin), frame for frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/frame_rate.h"
#include "tests/frei0r/ffmpeg_run.h"
#include "tests/frontends/ffmpeg_frames.h"
#include "tests/preview/support/image_files.h"
#include "tests/preview/support/tool_run.h"

namespace vek::testing {
namespace {

using frei0r::testing::ProgramResult;
using host::FrameRate;
using preview::testing::ReadPng;
using preview::testing::RunTool;
using preview::testing::ScratchFolder;

constexpr std::int64_t kFrames = 300;  // ten seconds at 29.97
constexpr FrameRate kNtsc(30000, 1001);
constexpr FrameRate kMilliseconds(1000);

const Frame& At(const std::vector<Frame>& frames, std::int64_t index) {
  return frames.at(static_cast<std::size_t>(index));
}

// vek-preview's frames of seed 10 with these options.
std::vector<Frame> PreviewFrames(std::int64_t count, std::vector<std::string> options) {
  const ScratchFolder folder;
  std::vector<std::string> arguments = {"--seed", "10",    "--size", kFrameSize, "--frames", std::to_string(count),
                                        "--out",  "%d.png"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  const auto run = RunTool(arguments, folder.Path());
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  std::vector<Frame> frames;
  for (std::int64_t i = 0; i < count; ++i) {
    const auto png = ReadPng(folder / (std::to_string(i) + ".png"));
    frames.push_back(png ? png->pixels : Frame());
  }
  return frames;
}

// ffmpeg's frames of the frei0r source at 30000/1001, its seed the default 10.
std::vector<Frame> FfmpegFrames(const std::string& params) {
  ProgramResult result;
  std::vector<Frame> frames = FfmpegSourceFrames("30000/1001", params, kFrames, result);
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  return frames;
}

TEST(Rate, AtAnNtscHostRateEveryFrameIsFfmpegsFrameAtThatRate) {
  const std::vector<Frame> preview = PreviewFrames(kFrames, {"--fps", "30000/1001", "--host-fps", "30000/1001"});
  const std::vector<Frame> ffmpeg = FfmpegFrames("white|0.277777777777778|10|y|black|n|30000/1001");
  ASSERT_EQ(ffmpeg.size(), std::size_t{kFrames});
  for (std::int64_t k = 0; k < kFrames; ++k) {
    ASSERT_EQ(At(preview, k), At(ffmpeg, k)) << "frame " << k;
  }
}

// At the host's own 60 frames a second, output frame k shows host frame round(k x 60 x 1001 /
// 30000), exactly. ffmpeg's frei0r source tells the plugin each frame's time in whole
// milliseconds, so near a half host frame its rounded time can pick the neighbour: there, and
// only there, the two differ, each being the host frame of the time it knows.
TEST(Rate, AtTheHostsSixtyEachFrameIsTheHostFrameOfItsTimeAsFfmpegsClockAllows) {
  const std::vector<Frame> preview = PreviewFrames(kFrames, {"--fps", "30000/1001"});
  const std::int64_t hostFrames = host::kHostFrameRate.FrameAtFrameOf(kFrames, kNtsc) + 2;
  const std::vector<Frame> host = PreviewFrames(hostFrames, {});  // every host frame, at --fps 60
  const std::vector<Frame> ffmpeg = FfmpegFrames("white");
  ASSERT_EQ(ffmpeg.size(), std::size_t{kFrames});
  std::vector<std::int64_t> roundedApart;
  for (std::int64_t k = 0; k < kFrames; ++k) {
    const std::int64_t exact = host::kHostFrameRate.FrameAtFrameOf(k, kNtsc);
    const std::int64_t milliseconds = kMilliseconds.FrameAtFrameOf(k, kNtsc);
    const std::int64_t ofMilliseconds =
        host::kHostFrameRate.FrameAtSeconds(static_cast<double>(milliseconds) / kMilliseconds.PerSecond(), hostFrames);
    ASSERT_EQ(At(preview, k), At(host, exact)) << "frame " << k << " is host frame " << exact;
    ASSERT_EQ(At(ffmpeg, k), At(host, ofMilliseconds)) << "ffmpeg's frame " << k << " at " << milliseconds << " ms";
    if (exact == ofMilliseconds) {
      EXPECT_EQ(At(preview, k), At(ffmpeg, k)) << "frame " << k;
    } else {
      roundedApart.push_back(k);
    }
  }
  EXPECT_EQ(roundedApart, (std::vector<std::int64_t>{236, 239, 245, 247, 248, 252}));
}

}  // namespace
}  // namespace vek::testing
