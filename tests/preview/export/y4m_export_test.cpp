// The Y4M stream: its header, its frames, its colours, and a real ffmpeg reading it.
#include "tools/preview/export/y4m_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/preview/support/tool_run.h"

namespace vek::preview::testing {
namespace {

// In this range luma runs from 16 to 235 and chroma from 16 to 240, with 128 as neutral. Red, for
// example, has luma 16 + 65.5, stored as 81, and the highest V, 240. The greys, black and white
// all keep both chroma values at 128.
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
  // White and black average to a grey, whose chroma is 128 in both planes. Red stands alone in the
  // odd last column and keeps its own 90 and 240.
  EXPECT_EQ(planes, (std::vector<std::uint8_t>{235, 16, 81, 128, 90, 128, 240}));
}

// The conversion as it was first written, one block at a time with no shortcuts: the faster one
// must give the same bytes for any frame.
std::vector<std::uint8_t> PlainYuv420(const std::vector<std::uint32_t>& pixels, FrameSize size) {
  const auto width = static_cast<std::size_t>(size.width);
  const auto height = static_cast<std::size_t>(size.height);
  // Rounding up gives an odd last column or row its own chroma sample: a width of 161 needs 81.
  const std::size_t chromaWidth = (width + 1) / 2;
  const std::size_t chromaHeight = (height + 1) / 2;
  std::vector<std::uint8_t> planes;
  for (const std::uint32_t pixel : pixels) {
    planes.push_back(RgbToYuv(pixel).y);
  }
  // V values are found in the same pass as U but must follow the complete U plane, so they wait
  // here until the end.
  std::vector<std::uint8_t> red;
  for (std::size_t blockRow = 0; blockRow < chromaHeight; ++blockRow) {
    for (std::size_t blockColumn = 0; blockColumn < chromaWidth; ++blockColumn) {
      std::uint32_t sums[3] = {0, 0, 0};
      std::uint32_t count = 0;
      // The min cuts the block off at the frame's edge. A block therefore holds 4, 2 or 1 pixels,
      // and count, never 0, is the right divisor for each.
      for (std::size_t row = 2 * blockRow; row < std::min(height, 2 * blockRow + 2); ++row) {
        for (std::size_t column = 2 * blockColumn; column < std::min(width, 2 * blockColumn + 2); ++column) {
          const std::uint32_t pixel = pixels[row * width + column];
          sums[0] += (pixel >> 16) & 0xFF;
          sums[1] += (pixel >> 8) & 0xFF;
          sums[2] += pixel & 0xFF;
          ++count;
        }
      }
      // Adding half the count rounds the mean to nearest: 255 and 0 give (255 + 1) / 2 = 128. The
      // averaging is done on RGB before the conversion, not on converted chroma, and the order
      // affects rounding.
      const std::uint32_t mean = (((sums[0] + count / 2) / count) << 16) | (((sums[1] + count / 2) / count) << 8) |
                                 ((sums[2] + count / 2) / count);
      planes.push_back(RgbToYuv(mean).u);
      red.push_back(RgbToYuv(mean).v);
    }
  }
  planes.insert(planes.end(), red.begin(), red.end());
  return planes;
}

TEST(ConvertToYuv420, GivesThePlainConversionsBytesForAnyFrame) {
  struct Case {
    FrameSize size;
    std::uint32_t colors;  // distinct colours, drawn at random over a background
  };
  // The sizes cover a single pixel, even frames and odd widths and heights. The colour counts run
  // from one to far more than the frame has pixels, so both heavy repetition and little of it are
  // tried.
  const Case cases[] = {{{1, 1}, 1}, {{2, 2}, 3}, {{3, 5}, 7}, {{64, 48}, 2}, {{161, 121}, 40}, {{97, 33}, 100000}};
  // A fixed start makes the frames the same in each run, so a failure can be repeated.
  std::uint32_t state = 12345;
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after very few steps, and the tests below use % 4
    // and & 1, so the lowest eight are dropped.
    return state >> 8;
  };
  for (const Case& c : cases) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(c.size.width) * static_cast<std::size_t>(c.size.height));
    for (std::uint32_t& pixel : pixels) {
      // Mostly the background, with the top byte set at random, as stored colours may carry it.
      pixel = (next() % 4 == 0 ? next() % c.colors * 0x9E3779u : 0x102030u) & 0xFFFFFFu;
      pixel |= (next() & 1) != 0 ? 0xFF000000u : 0u;
    }
    std::vector<std::uint8_t> planes(Yuv420Bytes(c.size));
    // The converter gets the pixels with their top bytes still set, while the expected planes come
    // from masked copies, so a top byte that leaks into the result shows as a difference.
    ConvertToYuv420(pixels, c.size, planes);
    std::vector<std::uint32_t> masked = pixels;
    for (std::uint32_t& pixel : masked) {
      pixel &= 0xFFFFFF;
    }
    EXPECT_EQ(planes, PlainYuv420(masked, c.size)) << c.size.width << "x" << c.size.height << ", " << c.colors;
  }
}

// 64-bit FNV-1a: a short fingerprint of a whole stream.
std::uint64_t Fingerprint(const std::string& bytes) {
  std::uint64_t hash = 0xCBF29CE484222325;
  for (const char byte : bytes) {
    // The cast matters for bytes from 0x80 up: a signed char would extend its sign and flip the
    // upper bits of the hash. The multiplication is meant to wrap at 64 bits.
    hash = (hash ^ static_cast<unsigned char>(byte)) * 0x100000001B3;
  }
  return hash;
}

TEST(Y4mExport, StreamsKeepTheirBytes) {
  // Fingerprints of the streams that the first, plain conversion wrote for these runs.
  struct Case {
    std::vector<std::string> arguments;
    std::uint64_t fingerprint;
  };
  // A fingerprint covers the header and all the frames, so a change to the drawing, the fade or
  // the colour conversion alters it, not just a change to the stream format.
  const Case cases[] = {
      {{"--seed", "7", "--size", "161x121", "--frames", "40", "--fade", "--color", "#40C0FF", "--background",
        "#102030"},
       0x05B0F1F0E1C10428},
      {{"--seed", "9", "--size", "640x480", "--frames", "12", "--color", "#FF8000"}, 0x125F369C81F75B84},
  };
  for (const Case& c : cases) {
    const ScratchFolder folder;
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--out", "clip.y4m"});
    ASSERT_EQ(RunTool(arguments, folder.Path()).exitStatus, 0);
    // arguments[3] is the size, which names the failing case.
    EXPECT_EQ(Fingerprint(ReadFileBytes(folder / "clip.y4m")), c.fingerprint) << arguments[3];
  }
}

TEST(Y4mExport, WritesTheHeaderThenEveryFrame) {
  struct Case {
    std::vector<std::string> size;
    const char* header;
    std::size_t frameBytes;
  };
  // At 160x120 a frame is 19200 luma bytes plus two chroma planes of 80 x 60, 28800 in all. At
  // 161x121 the planes round up to 81 x 61, so 3 / 2 of the area would be too small. The second
  // case gives no rate and expects 60, the default.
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
    // An exact total leaves no room for padding or trailing bytes, and it makes the offsets in the
    // loop below valid.
    ASSERT_EQ(stream.size(), header.size() + 7 * (frameMarker.size() + c.frameBytes));
    for (std::size_t frame = 0; frame < 7; ++frame) {
      EXPECT_EQ(stream.substr(header.size() + frame * (frameMarker.size() + c.frameBytes), frameMarker.size()),
                frameMarker);
    }
  }
}

TEST(Y4mExport, FfmpegReadsTheStreamFromAPipe) {
  const ScratchFolder folder;
  // The stream does not state its length, so -count_frames has ffprobe read it through and count;
  // nb_read_frames is that count.
  const ToolResult probe = RunShell(
      "\"$PREVIEW\" --seed 6 --size 320x240 --frames 25 --fps 25 --out - | "
      "ffprobe -v error -count_frames -show_entries stream=width,height,pix_fmt,nb_read_frames,r_frame_rate "
      "-of default=noprint_wrappers=1 -",
      folder.Path());
  ASSERT_EQ(probe.exitStatus, 0) << probe.err;
  for (const char* fact : {"width=320", "height=240", "pix_fmt=yuv420p", "r_frame_rate=25/1", "nb_read_frames=25"}) {
    EXPECT_NE(probe.out.find(fact), std::string::npos) << fact << " in\n" << probe.out;
  }
  // Encoding to a lossless codec makes ffmpeg decode the piped frames in full, which goes further
  // than probing them.
  const ToolResult encode =
      RunShell("\"$PREVIEW\" --seed 6 --size 320x240 --frames 10 --out - | ffmpeg -v error -i - -c:v ffv1 vek.mkv",
               folder.Path());
  EXPECT_EQ(encode.exitStatus, 0) << encode.err;
  EXPECT_GT(std::filesystem::file_size(folder / "vek.mkv"), 0u);
}

TEST(Y4mExport, AReaderThatLeavesEarlyEndsTheRunWithAMessage) {
  const ScratchFolder folder;
  // The run would produce about 115 MB, far more than a pipe buffers, so the tool is still writing
  // when head leaves after 100 bytes. The subshell reports the tool's own status, and does so on
  // standard error because standard output is the broken pipe.
  const ToolResult result = RunShell(
      "(\"$PREVIEW\" --seed 6 --size 320x240 --frames 1000 --out -; echo \"status $?\" >&2) | head -c 100 >/dev/null",
      folder.Path());
  // Getting this message and status 2 means the failed write was handled as an error; a process
  // killed by the pipe signal could not print it.
  EXPECT_NE(result.err.find("cannot write to standard output: Broken pipe"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("status 2"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace vek::preview::testing
