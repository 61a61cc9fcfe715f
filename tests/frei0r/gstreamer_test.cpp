// GStreamer's frei0r elements (gst-plugins-bad) load the same modules: for the same parameters
// they render the same frames as ffmpeg, the source and the filter over black frames alike. The
// runs see none of the machine's other plugins, and one that hangs is ended and reported.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/frei0r/ffmpeg_run.h"
#include "tests/frei0r/reference.h"

namespace vek::frei0r::testing {
namespace {

constexpr std::int32_t kWidth = 160;
constexpr std::int32_t kHeight = 96;
constexpr std::size_t kFrames = 24;
constexpr std::size_t kPixels = static_cast<std::size_t>(kWidth) * kHeight;
constexpr std::size_t kFrameBytes = kPixels * 4;
const std::string kCaps = "video/x-raw,format=BGRA,width=160,height=96,framerate=30/1";
const std::string kSize = "160x96";
constexpr int kRate = 30;

std::vector<std::uint64_t> Hashes(const ProgramResult& result, const std::vector<std::uint64_t>& hashes) {
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.leftoverBytes, 0u);
  return hashes;
}

std::vector<std::uint64_t> GstFrames(const std::vector<std::string>& elements) {
  std::vector<std::uint64_t> hashes;
  const ProgramResult result = RunGstLaunch(elements, kFrameBytes, [&](std::size_t, const unsigned char* frame) {
    hashes.push_back(HashBgraFrame(frame, kPixels));
  });
  return Hashes(result, hashes);
}

std::vector<std::uint64_t> FfmpegFrames(const std::vector<std::string>& input) {
  std::vector<std::uint64_t> hashes;
  std::vector<std::string> arguments = input;
  for (const char* argument : {"-frames:v", "24", "-f", "rawvideo", "-pix_fmt", "bgra", "pipe:1"}) {
    arguments.push_back(argument);
  }
  const ProgramResult result = RunFfmpeg(arguments, kFrameBytes, [&](std::size_t, const unsigned char* frame) {
    hashes.push_back(HashBgraFrame(frame, kPixels));
  });
  return Hashes(result, hashes);
}

TEST(Gstreamer, TheSourceElementRendersTheFramesFfmpegRenders) {
  // Seed 21, speed 19, green on navy, fading, at 30 frames a second on the default 60 a second.
  const std::vector<std::uint64_t> gst =
      GstFrames({"frei0r-src-vek-source", "seed=21", "speed=1.0", "color-r=0", "color-g=1", "color-b=0",
                 "background-r=0", "background-g=0", "background-b=0.5019608", "fade=true",
                 "num-buffers=" + std::to_string(kFrames), "!", kCaps, "!", "fdsink", "fd=1"});
  const std::vector<std::uint64_t> ffmpeg =
      FfmpegFrames({"-f", "lavfi", "-i",
                    "frei0r_src=size=" + kSize + ":framerate=" + std::to_string(kRate) +
                        ":filter_name=vek_source:filter_params=0x00ff00|1.0|21|y|0x000080|y"});
  ASSERT_EQ(gst.size(), kFrames);
  EXPECT_EQ(gst, ffmpeg);
}

TEST(Gstreamer, TheFilterElementDrawsWhatFfmpegsFilterDraws) {
  const std::vector<std::uint64_t> gst =
      GstFrames({"videotestsrc", "pattern=black", "num-buffers=" + std::to_string(kFrames), "!", kCaps, "!",
                 "frei0r-filter-vek-filter", "seed=33", "speed=0.5", "color-r=1", "color-g=0", "color-b=0", "!",
                 "fdsink", "fd=1"});
  const std::vector<std::uint64_t> ffmpeg =
      FfmpegFrames({"-f", "lavfi", "-i", "color=c=black:s=" + kSize + ":r=" + std::to_string(kRate) + ",format=bgra",
                    "-vf", "frei0r=filter_name=vek_filter:filter_params=0xff0000|0.5|33"});
  ASSERT_EQ(gst.size(), kFrames);
  EXPECT_EQ(gst, ffmpeg);
  // At 30 frames a second each frame is every other frame of the effect's own 60.
  const std::vector<std::uint64_t> direct = RenderDirect({33, kWidth, kHeight, 0x00FF0000, 10, 2 * kFrames});
  for (std::size_t k = 0; k < gst.size(); ++k) {
    EXPECT_EQ(gst[k], direct[2 * k]) << "frame " << k;
  }
}

// The runs load the three plugins the pipelines use and none of the machine's others: an element
// of another installed plugin is not found.
TEST(Gstreamer, RunsFindOnlyThePluginsTheTestsUse) {
  const ProgramResult result = RunGstLaunch({"audiotestsrc", "num-buffers=1", "!", "fakesink"}, 0, nullptr);
  EXPECT_NE(result.exitCode, 0);
  EXPECT_NE(result.errors.find("no element \"audiotestsrc\""), std::string::npos) << result.errors;
}

// A run that would never end is ended at its time limit and reported with its command.
TEST(Gstreamer, ARunThatHangsIsEndedAndReportedWithItsCommand) {
  constexpr int kSeconds = 1;
  const ProgramResult result = RunGstLaunch({"videotestsrc", "is-live=true", "!", "fakesink"}, 0, nullptr, kSeconds);
  EXPECT_TRUE(result.timedOut);
  EXPECT_FALSE(result.exited);
  const std::string report = "timed out after 1 s: " VEK_GST_LAUNCH " -q videotestsrc is-live=true ! fakesink\n";
  EXPECT_EQ(result.errors.substr(0, report.size()), report) << result.errors;
}

}  // namespace
}  // namespace vek::frei0r::testing
