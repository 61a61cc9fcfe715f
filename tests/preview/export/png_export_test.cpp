// The numbered PNG sequence, read back with libpng.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/preview/support/image_files.h"
#include "tests/preview/support/reference_frames.h"
#include "tests/preview/support/tool_run.h"

namespace vek::preview::testing {
namespace {

// The shots folder does not exist before the run, so the tool has to create it. Numbering starts
// at 0 and is padded to four digits by the pattern.
TEST(PngExport, WritesOneNumberedFramePerFrameIntoAFolderItMakes) {
  const ScratchFolder folder;
  const ToolResult result =
      RunTool({"--seed", "4", "--size", "121x67", "--frames", "5", "--color", "0x40FF40", "--out", "shots/%04d.png"},
              folder.Path());
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder / "shots")) {
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator returns entries in no set order; sorting lines names[i] up with
  // reference[i].
  std::sort(names.begin(), names.end());
  // Comparing the full list also catches a stray or temporary file left in the folder.
  EXPECT_EQ(names, (std::vector<std::string>{"0000.png", "0001.png", "0002.png", "0003.png", "0004.png"}));

  const auto reference = ReferenceFrames({4, 121, 67, SettingsBlobFor(0x40FF40, 6), 0x000000}, 5);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto png = ReadPng(folder / "shots" / names[i]);
    ASSERT_TRUE(png) << names[i];
    EXPECT_EQ(png->width, 121);
    EXPECT_EQ(png->height, 67);
    EXPECT_EQ(png->pixels, reference[i]) << names[i] << " is what the plug-in draws";
    const auto drawn = std::count(png->pixels.begin(), png->pixels.end(), 0x40FF40u);
    EXPECT_GT(drawn, 0) << names[i];
    // Drawn and black pixels must add up to all 121 x 67 = 8107, so a blended or misread colour
    // would show up as a shortfall.
    EXPECT_EQ(drawn + std::count(png->pixels.begin(), png->pixels.end(), 0u),
              static_cast<std::ptrdiff_t>(png->pixels.size()))
        << names[i] << ": every other pixel is the background";
  }
}

// The smallest possible frame has one pixel and no neighbours. Reading 1.png, the second of two
// frames, shows that the run went on past the first; the pixel's colour is not checked.
TEST(PngExport, ASinglePixelFrameIsStillAFrame) {
  const ScratchFolder folder;
  ASSERT_EQ(RunTool({"--seed", "1", "--size", "1x1", "--frames", "2", "--out", "%d.png"}, folder.Path()).exitStatus, 0);
  const auto png = ReadPng(folder / "1.png");
  ASSERT_TRUE(png);
  EXPECT_EQ(png->pixels.size(), 1u);
}

}  // namespace
}  // namespace vek::preview::testing
