// The Y4M stream: its header, its frames, its colours, and a real ffmpeg reading it.
#include "tools/preview/y4m_writer.h"

#include <gtest/gtest.h>

#include "support/tool_run.h"

namespace vek::preview::testing {
namespace {

// Luma runs from 16 to 235 and chroma is centred on 128, so greys have both chroma values at 128.
// For 0x808080, luma is 16 + 219 * 128 / 255, about 125.9, which rounds to 126.
TEST(RgbToYuv, UsesTheStudioRangeBt601Matrix) {
  struct Case {
    const char* name;
    std::uint32_t rgb;
    YuvSample yuv;
  };
  const Case cases[] = {
      {"black", 0x000000, {16, 128, 128}},
      {"white", 0xFFFFFF, {235, 128, 128}},
      {"red", 0xFF0000, {81, 90, 240}},
      {"green", 0x00FF00, {145, 54, 34}},
      {"blue", 0x0000FF, {41, 240, 110}},
      {"grey", 0x808080, {126, 128, 128}},
      {"top byte ignored", 0xAB000000, {16, 128, 128}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RgbToYuv(c.rgb), c.yuv) << c.name;
  }
}

TEST(ConvertToYuv420, AveragesChromaOverEachBlockAndKeepsOddEdges) {
  // 3 x 1: a white and a black pixel share the first chroma sample, the red one has its own.
  std::vector<std::uint8_t> planes(Yuv420Bytes({3, 1}));
  ConvertToYuv420(std::vector<std::uint32_t>{0xFFFFFF, 0x000000, 0xFF0000}, {3, 1}, planes);
  // Three luma bytes come first, then two Cb and two Cr: the odd width rounds up to two chroma
  // columns. White and black average to the neutral 128, and red alone gives 90 and 240.
  EXPECT_EQ(planes, (std::vector<std::uint8_t>{235, 16, 81, 128, 90, 128, 240}));
}

TEST(Y4mExport, WritesTheHeaderThenEveryFrame) {
  struct Case {
    std::vector<std::string> size;
    const char* header;
    std::size_t frameBytes;
  };
  // The odd size rounds its chroma planes up to 81 x 61, so a frame takes 19481 + 9882 = 29363
  // bytes. That case also passes no --fps and so pins the default of 60.
  const Case cases[] = {
      {{"--size", "160x120", "--fps", "30"}, "YUV4MPEG2 W160 H120 F30:1 Ip A1:1 C420jpeg\n", 160 * 120 * 3 / 2},
      {{"--size", "161x121"}, "YUV4MPEG2 W161 H121 F60:1 Ip A1:1 C420jpeg\n", 161 * 121 + 2 * 81 * 61},
  };
  for (const Case& c : cases) {
    const ScratchFolder folder;
    std::vector<std::string> arguments = {"--seed", "6", "--frames", "7", "--out", "clip.y4m"};
    arguments.insert(arguments.end(), c.size.begin(), c.size.end());
    ASSERT_EQ(RunTool(arguments, folder.Path()).exitStatus, 0);
    const std::string stream = ReadFileBytes(folder / "clip.y4m");
    const std::string header = c.header;
    ASSERT_EQ(stream.substr(0, header.size()), header);
    const std::string frameMarker = "FRAME\n";
    // For the first case this is 43 + 7 * (6 + 28800) = 201685 bytes. It has to hold before the
    // loop, whose substr calls would throw if an offset lay past the end.
    ASSERT_EQ(stream.size(), header.size() + 7 * (frameMarker.size() + c.frameBytes));
    for (std::size_t frame = 0; frame < 7; ++frame) {
      EXPECT_EQ(stream.substr(header.size() + frame * (frameMarker.size() + c.frameBytes), frameMarker.size()),
                frameMarker);
    }
  }
}

TEST(Y4mExport, FfmpegReadsTheStreamFromAPipe) {
  const ScratchFolder folder;
  // Counting frames makes ffprobe decode the whole stream, not just its header. The status checked
  // is ffprobe's, as the last command in the pipeline.
  const ToolResult probe = RunShell(
      "\"$PREVIEW\" --seed 6 --size 320x240 --frames 25 --fps 25 --out - | "
      "ffprobe -v error -count_frames -show_entries stream=width,height,pix_fmt,nb_read_frames,r_frame_rate "
      "-of default=noprint_wrappers=1 -",
      folder.Path());
  ASSERT_EQ(probe.exitStatus, 0) << probe.err;
  for (const char* fact : {"width=320", "height=240", "pix_fmt=yuv420p", "r_frame_rate=25/1", "nb_read_frames=25"}) {
    EXPECT_NE(probe.out.find(fact), std::string::npos) << fact << " in\n" << probe.out;
  }
  const ToolResult encode =
      RunShell("\"$PREVIEW\" --seed 6 --size 320x240 --frames 10 --out - | ffmpeg -v error -i - -c:v ffv1 vek.mkv",
               folder.Path());
  EXPECT_EQ(encode.exitStatus, 0) << encode.err;
  EXPECT_GT(std::filesystem::file_size(folder / "vek.mkv"), 0u);
}

TEST(Y4mExport, AReaderThatLeavesEarlyEndsTheRunWithAMessage) {
  const ScratchFolder folder;
  // At 115200 bytes a frame, the run far exceeds what a pipe can hold, so the tool is still
  // writing when head leaves after 100 bytes. The pipeline's own status would be head's, so the
  // subshell echoes the tool's status to standard error.
  const ToolResult result = RunShell(
      "(\"$PREVIEW\" --seed 6 --size 320x240 --frames 1000 --out -; echo \"status $?\" >&2) | head -c 100 >/dev/null",
      folder.Path());
  EXPECT_NE(result.err.find("cannot write to standard output: Broken pipe"), std::string::npos) << result.err;
  // Status 2 shows the tool handled the failed write itself; death by SIGPIPE would show as 141.
  EXPECT_NE(result.err.find("status 2"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace vek::preview::testing
