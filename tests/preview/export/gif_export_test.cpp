// The animated GIF, read back with giflib and drawn as a viewer draws it: the plug-in's own
// frames, an exact palette, the background rule kept everywhere the effect did not draw, and
// every frame after the first only the rectangle that changed.
#include "tools/preview/export/gif_writer.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/preview/support/image_files.h"
#include "tests/preview/support/reference_frames.h"
#include "tests/preview/support/tool_run.h"
#include "host/background.h"

namespace vek::preview::testing {
namespace {

// Pixels are packed as 0xRRGGBB. These two values must match the "#FF8000" and "#102030" given to
// the tool on the command lines below, since the expected frames are built from them.
constexpr std::uint32_t kColor = 0xFF8000;
constexpr std::uint32_t kBackground = 0x102030;

// Delays come from differences between rounded end times, so rounding errors do not add up. At 30
// fps the first frames end at 3.33, 6.67 and 10 hundredths, which round to 3, 7 and 10 and give
// delays of 3, 4 and 3. The 60 and 1000 fps rows show a floor of 2 hundredths, however short the
// frame is.
TEST(GifDelay, KeepsFrameEndTimesOnTheRateInWholeHundredths) {
  struct Case {
    std::int32_t fps;
    // Expected delay after frame 0, 1, 2 and so on; the list's length sets how many frames are
    // checked.
    std::vector<std::int32_t> delays;
  };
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
  // This stops the test on a wrong count, because the delays and the reference frames below are
  // indexed on the strength of it.
  ASSERT_EQ(gif->frames.size(), 12u);
  EXPECT_TRUE(gif->loopsForever);
  // A GIF colour table holds a power of two entries, so the three in use are padded to four.
  EXPECT_EQ(gif->paletteSize, 4) << "the background, the colour, the transparent entry and a spare";
  EXPECT_EQ(gif->delays[0], 3);
  EXPECT_EQ(gif->delays[1], 4);

  // The seed, size, colour and background repeat the command line above; if one changes without
  // the other, the frames no longer match.
  const auto reference = ReferenceFrames({3, 160, 120, SettingsBlobFor(kColor, 6), kBackground}, 12);
  for (std::size_t i = 0; i < gif->frames.size(); ++i) {
    const auto& pixels = gif->frames[i].pixels;
    EXPECT_EQ(pixels, reference[i]) << "frame " << i << " is what the plug-in draws";
    // A blank frame would pass a comparison with an equally blank reference, so each frame must
    // also show the colour somewhere.
    EXPECT_GT(std::count(pixels.begin(), pixels.end(), kColor), 0) << "frame " << i;
    // The two counts adding up to the whole frame proves that no third colour got in.
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kColor) + std::count(pixels.begin(), pixels.end(), kBackground),
              static_cast<std::ptrdiff_t>(pixels.size()))
        << "frame " << i << ": every other pixel is the background";
  }
}

// The rectangle is left, top, width, height. In a frame 5 wide, index 6 is column 1 of row 1 and
// index 13 is column 3 of row 2, so the box around both is {1, 1, 3, 2}. With no visible change
// all four values are 0.
TEST(ChangedRect, BoundsEveryPixelThatChangedIgnoringTopBytes) {
  const FrameSize size{5, 4};
  std::vector<std::uint32_t> before(20, 0x102030);
  struct Case {
    const char* name;
    std::vector<std::pair<std::size_t, std::uint32_t>> changes;  // pixel index, new colour
    PixelRect rect;
  };
  const Case cases[] = {
      {"nothing", {}, {0, 0, 0, 0}},
      {"only a top byte", {{7, 0xFF102030}}, {0, 0, 0, 0}},
      {"one pixel", {{7, 0xFF8000}}, {2, 1, 1, 1}},
      {"corners", {{0, 0xFF8000}, {19, 0x000001}}, {0, 0, 5, 4}},
      {"two rows apart", {{6, 0xFF8000}, {13, 0xFF8000}}, {1, 1, 3, 2}},
  };
  for (const Case& c : cases) {
    // Each case changes a fresh copy, so one case's pixels do not leak into the next.
    std::vector<std::uint32_t> after = before;
    for (const auto& [index, color] : c.changes) {
      after[index] = color;
    }
    EXPECT_EQ(ChangedRect(after, before, size), c.rect) << c.name;
  }
}

TEST(GifExport, LaterFramesCarryOnlyTheChangedRectangleDrawnOverTheFrameBefore) {
  // The effect switched off by its settings draws nothing: every frame after the first is the
  // same, and carries one transparent pixel.
  const ScratchFolder folder;
  // The count constructor is needed here: a plain literal of zero bytes would end at the first one
  // and leave the file empty.
  WriteFileBytes(folder / "off.bin", std::string(12, '\0'));
  // The two runs differ only in the settings file and the output name, so the off run shows what
  // the writer does when nothing changes between frames.
  for (const auto& arguments : {std::vector<std::string>{"--out", "on.gif"},
                                std::vector<std::string>{"--settings", "off.bin", "--out", "off.gif"}}) {
    std::vector<std::string> all = {"--seed", "5", "--size", "320x240", "--frames", "30", "--color", "#FF8000"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    ASSERT_EQ(RunTool(all, folder.Path()).exitStatus, 0) << arguments.back();
  }
  const auto on = ReadGif(folder / "on.gif");
  const auto off = ReadGif(folder / "off.gif");
  ASSERT_TRUE(on && off);
  // No background was given to the tool, so the expected one is black, its default.
  const auto reference = ReferenceFrames({5, 320, 240, SettingsBlobFor(kColor, 6), 0x000000}, 30);
  ASSERT_EQ(on->frames.size(), 30u);
  for (std::size_t i = 0; i < on->frames.size(); ++i) {
    EXPECT_EQ(on->frames[i].pixels, reference[i]) << "frame " << i;
    const GifImage& image = on->images[i];
    EXPECT_EQ(image.disposal, DISPOSE_DO_NOT) << "frame " << i << " stays for the next to draw over";
    if (i == 0) {
      // The first frame has nothing beneath it to show through, so it covers the full canvas and
      // needs no transparent index; -1 stands for none.
      EXPECT_EQ(image.width * image.height, 320 * 240) << "the first frame is whole";
      EXPECT_EQ(image.transparent, -1);
      continue;
    }
    // The expected rectangle comes from the reference frames and not from the GIF. Two equal
    // frames would give 0 x 0 here while the file stores one pixel, so this check relies on a seed
    // whose frames all differ from the one before.
    EXPECT_EQ((PixelRect{image.left, image.top, image.width, image.height}),
              ChangedRect(reference[i], reference[i - 1], {320, 240}))
        << "frame " << i;
    // The transparent entry follows the background at index 0 and the colour at index 1.
    EXPECT_EQ(image.transparent, 2) << "frame " << i;
  }
  ASSERT_EQ(off->frames.size(), 30u);
  // Frame 0 is stored whole, so the one-pixel rule is checked from frame 1 on.
  for (std::size_t i = 1; i < off->frames.size(); ++i) {
    EXPECT_EQ(off->images[i].width * off->images[i].height, 1) << "frame " << i;
    EXPECT_EQ(off->frames[i].pixels, off->frames[0].pixels) << "frame " << i;
  }
}

TEST(GifExport, FfmpegDrawsThePluginsOwnFramesFromTheRectangles) {
  // A second, independent decoder with its own handling of disposal and transparency.
  const ScratchFolder folder;
  // Passthrough keeps ffmpeg from repeating or dropping frames to even out the GIF's uneven
  // delays, which would break the match by frame number. The && lets a failure of either program
  // reach the exit status.
  const ToolResult result = RunShell(
      "\"$PREVIEW\" --seed 5 --size 320x240 --frames 30 --color '#FF8000' --background '#102030' --out vek.gif && "
      "ffmpeg -v error -i vek.gif -fps_mode passthrough -f rawvideo -pix_fmt rgb24 frames.rgb",
      folder.Path());
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const std::string rgb = ReadFileBytes(folder / "frames.rgb");
  const auto reference = ReferenceFrames({5, 320, 240, SettingsBlobFor(kColor, 6), kBackground}, 30);
  constexpr std::size_t kFrameBytes = 320 * 240 * 3;
  // The exact size is settled first, because the loop below indexes the bytes without further
  // checks.
  ASSERT_EQ(rgb.size(), reference.size() * kFrameBytes);
  for (std::size_t i = 0; i < reference.size(); ++i) {
    std::vector<std::uint32_t> pixels;
    for (std::size_t at = i * kFrameBytes; at < (i + 1) * kFrameBytes; at += 3) {
      const auto channel = [&](std::size_t offset) {
        // Where char is signed, the byte 0xFF would widen to 0xFFFFFFFF and spill into the other
        // channels; going through unsigned char keeps it at 255.
        return static_cast<std::uint32_t>(static_cast<unsigned char>(rgb[at + offset]));
      };
      pixels.push_back((channel(0) << 16) | (channel(1) << 8) | channel(2));
    }
    EXPECT_EQ(pixels, reference[i]) << "frame " << i;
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
  // The allowed set comes from the host's own fade rule, so a shade that rule cannot produce fails
  // the test even if it looks plausible.
  const auto reachable =
      host::ReachableColors(host::BackgroundRule::kFade, Color::FromRgb(kColor), Color::FromRgb(kBackground));
  const std::set<std::uint32_t> allowed(reachable.begin(), reachable.end());
  std::set<std::uint32_t> seen;
  for (const auto& frame : gif->frames) {
    for (const std::uint32_t pixel : frame.pixels) {
      // A fatal check ends the test at the first wrong pixel instead of reporting thousands.
      ASSERT_TRUE(allowed.contains(pixel)) << std::hex << pixel;
      seen.insert(pixel);
    }
  }
  EXPECT_TRUE(seen.contains(kColor));
  EXPECT_TRUE(seen.contains(kBackground));
  // Four or more colours means at least two shades besides the effect's colour and the background.
  EXPECT_GT(seen.size(), 3u) << "old frames leave shades";
  const auto& last = gif->frames.back().pixels;
  EXPECT_GT(std::count(last.begin(), last.end(), kColor), 0);
}

}  // namespace
}  // namespace vek::preview::testing
