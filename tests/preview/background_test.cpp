/*
 * Checks the background arithmetic from one pixel up to a whole palette. FadeStep is tested on
 * fixed values first; the later tests then use it, directly or through ApplyBackgroundRule, to
 * follow colours as they approach the background.
 */
#include "tools/preview/background.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace vek::preview {
namespace {

TEST(FadeStep, KeepsSevenEighthsOfEachChannelsDistanceTruncatedTowardTheBackground) {
  struct Case {
    const char* name;
    std::uint32_t pixel, background, faded;
  };
  // In "channels apart" red is 239 above its background, and 239 * 7 / 8 is cut to 209, giving 225
  // or 0xE1. Blue is 48 below, which becomes 42 below and gives 6.
  const Case cases[] = {
      {"white on black", 0xFFFFFF, 0x000000, 0xDFDFDF},      {"black on white", 0x000000, 0xFFFFFF, 0x202020},
      {"one step from black", 0x010101, 0x000000, 0x000000}, {"one step below white", 0xFEFEFE, 0xFFFFFF, 0xFFFFFF},
      {"channels apart", 0xFF8000, 0x102030, 0xE17406},      {"background stays", 0x102030, 0x102030, 0x102030},
      {"top byte dropped", 0xAB000000, 0x000000, 0x000000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FadeStep(c.pixel, c.background), c.faded) << c.name;
  }
}

TEST(ApplyBackgroundRule, ClearFillsFadeStepsEveryPixel) {
  std::vector<std::uint32_t> pixels = {0xFFFFFF, 0x000000, 0xAB123456};
  ApplyBackgroundRule(BackgroundRule::kFade, pixels, 0x000000);
  EXPECT_EQ(pixels, (std::vector<std::uint32_t>{0xDFDFDF, 0x000000, 0x0F2D4B}));
  // Clearing overwrites whatever the fade left, and the background's own top byte 0xFF is dropped
  // as a pixel's is.
  ApplyBackgroundRule(BackgroundRule::kClear, pixels, 0xFF102030);
  EXPECT_EQ(pixels, (std::vector<std::uint32_t>(3, 0x102030)));
}

TEST(ReachableColors, ClearingHoldsTheColourAndTheBackgroundOnly) {
  EXPECT_EQ(ReachableColors(BackgroundRule::kClear, 0xFF8000, 0x000000),
            (std::vector<std::uint32_t>{0xFF8000, 0x000000}));
  EXPECT_EQ(ReachableColors(BackgroundRule::kClear, 0xAB123456, 0x000000),
            (std::vector<std::uint32_t>{0x123456, 0x000000}));
  EXPECT_EQ(ReachableColors(BackgroundRule::kClear, 0x102030, 0x102030), (std::vector<std::uint32_t>{0x102030}));
}

TEST(ReachableColors, FadingFollowsEveryShadeToTheBackgroundAndFitsAGifPalette) {
  struct Case {
    std::uint32_t color, background;
  };
  for (const Case c :
       {Case{0xFFFFFF, 0x000000}, Case{0x000000, 0xFFFFFF}, Case{0xFF0000, 0x00FF00}, Case{0x010203, 0x000000}}) {
    const auto colors = ReachableColors(BackgroundRule::kFade, c.color, c.background);
    EXPECT_EQ(colors.front(), c.color);
    EXPECT_EQ(colors.back(), c.background);
    EXPECT_LE(colors.size(), 256u);
    // A set as large as the list proves that no shade occurs twice, so no palette entry is wasted.
    EXPECT_EQ(std::set<std::uint32_t>(colors.begin(), colors.end()).size(), colors.size()) << "no repeats";
    // The bound is written as i + 1 so that an empty list cannot wrap size() - 1 round to a huge
    // number.
    for (std::size_t i = 0; i + 1 < colors.size(); ++i) {
      EXPECT_EQ(FadeStep(colors[i], c.background), colors[i + 1]);
    }
  }
}

}  // namespace
}  // namespace vek::preview
