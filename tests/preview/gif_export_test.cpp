// The animated GIF, read back with giflib: the plug-in's own frames, an exact palette, and the
// background rule kept everywhere the effect did not draw.
#include "tools/preview/gif_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "support/image_files.h"
#include "support/reference_frames.h"
#include "support/tool_run.h"
#include "tools/preview/background.h"

namespace vek::preview::testing {
namespace {

// Packed as 0xRRGGBB. The tests below repeat these two values as #FF8000 and #102030 on the
// command line, so both forms must change together.
constexpr std::uint32_t kColor = 0xFF8000;
constexpr std::uint32_t kBackground = 0x102030;

TEST(GifDelay, KeepsFrameEndTimesOnTheRateInWholeHundredths) {
  struct Case {
    std::int32_t fps;
    std::vector<std::int32_t> delays;
  };
  // At 30 fps the frames end at 3.33, 6.67 and 10 hundredths, which round to 3, 7 and 10, so the
  // steps are 3, 4 and 3. At 60 fps rounding alone would give 2, 1, 2, but the table expects 2
  // throughout, as it does at 1000 fps: no delay here goes below 2.
  const Case cases[] = {
      {60, {2, 2, 2}}, {50, {2, 2, 2}}, {30, {3, 4, 3, 3, 4, 3}}, {25, {4, 4}}, {10, {10}}, {1, {100}}, {1000, {2}},
  };
  for (const Case& c : cases) {
    for (std::size_t i = 0; i < c.delays.size(); ++i) {
      EXPECT_EQ(GifDelayAfter(static_cast<std::int64_t>(i), c.fps), c.delays[i]) << c.fps << " fps, frame " << i;
    }
  }
}

TEST(GifExport, HoldsThePluginsOwnFramesOnTheBackground) {
  const ScratchFolder folder;
  const ToolResult result = RunTool({"--seed", "3", "--size", "160x120", "--frames", "12", "--color", "#FF8000",
                                     "--background", "#102030", "--fps", "30", "--host-fps", "30", "--out", "vek.gif"},
                                    folder.Path());
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const auto gif = ReadGif(folder / "vek.gif");
  ASSERT_TRUE(gif);
  EXPECT_EQ(gif->width, 160);
  EXPECT_EQ(gif->height, 120);
  ASSERT_EQ(gif->frames.size(), 12u);
  EXPECT_TRUE(gif->loopsForever);
  EXPECT_EQ(gif->paletteSize, 2) << "the background and the colour";
  EXPECT_EQ(gif->delays[0], 3);
  EXPECT_EQ(gif->delays[1], 4);

  // Seed, size, colour, background and frame count repeat the command line above; a change on one
  // side only makes the frames differ.
  const auto reference = ReferenceFrames({3, 160, 120, SettingsBlobFor(kColor, 6), kBackground}, 12);
  for (std::size_t i = 0; i < gif->frames.size(); ++i) {
    const auto& pixels = gif->frames[i].pixels;
    EXPECT_EQ(pixels, reference[i]) << "frame " << i << " is what the plug-in draws";
    EXPECT_GT(std::count(pixels.begin(), pixels.end(), kColor), 0) << "frame " << i;
    // Both counts together must reach 160 x 120 = 19200, so a single pixel of a third colour fails
    // the frame.
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kColor) + std::count(pixels.begin(), pixels.end(), kBackground),
              static_cast<std::ptrdiff_t>(pixels.size()))
        << "frame " << i << ": every other pixel is the background";
  }
}

TEST(GifExport, FadeShowsShadesBetweenTheColourAndTheBackgroundOnly) {
  const ScratchFolder folder;
  const ToolResult result = RunTool({"--seed", "3", "--size", "160x120", "--frames", "20", "--color", "#FF8000",
                                     "--background", "#102030", "--fade", "--out", "vek.gif"},
                                    folder.Path());
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const auto gif = ReadGif(folder / "vek.gif");
  ASSERT_TRUE(gif);
  ASSERT_EQ(gif->frames.size(), 20u);
  const auto reachable = ReachableColors(BackgroundRule::kFade, kColor, kBackground);
  const std::set<std::uint32_t> allowed(reachable.begin(), reachable.end());
  std::set<std::uint32_t> seen;
  for (const auto& frame : gif->frames) {
    for (const std::uint32_t pixel : frame.pixels) {
      // An assertion stops at the first stray colour; otherwise one wrong shade could report up to
      // 20 x 19200 pixels.
      ASSERT_TRUE(allowed.contains(pixel)) << std::hex << pixel;
      seen.insert(pixel);
    }
  }
  EXPECT_TRUE(seen.contains(kColor));
  EXPECT_TRUE(seen.contains(kBackground));
  // The membership check above would also pass for a GIF with no fading at all. More than three
  // colours, two of them the plain ones, means at least two shades in between.
  EXPECT_GT(seen.size(), 3u) << "old frames leave shades";
  // Fading may dim what was drawn earlier, but the last frame must still hold the colour at full
  // strength.
  const auto& last = gif->frames.back().pixels;
  EXPECT_GT(std::count(last.begin(), last.end(), kColor), 0);
}

}  // namespace
}  // namespace vek::preview::testing
