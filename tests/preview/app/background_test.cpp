/*
 * Pins down how the preview treats what the last frame left behind: FadeStep moves one colour
 * towards the background, ApplyBackgroundRule clears or fades a whole frame, and ReachableColors
 * lists the shades that can result. The whole-frame and fading-shades tests take FadeStep as their
 * reference, so the table of worked values for FadeStep is what they rest on.
 */
#include "tools/preview/app/background.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

namespace vek::preview {
namespace {

TEST(FadeStep, KeepsSevenEighthsOfEachChannelsDistanceTruncatedTowardTheBackground) {
  struct Case {
    const char* name;
    std::uint32_t pixel, background, faded;
  };
  // White on black: 255 * 7 / 8 is 223.1, cut to 223 or 0xDF. Black on white has the distance
  // -255, cut to -223, and 255 - 223 is 32 or 0x20. Cutting towards zero makes a distance of one
  // vanish, so a fade ends on the background exactly.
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
  ApplyBackgroundRule(BackgroundRule::kClear, pixels, 0xFF102030);
  EXPECT_EQ(pixels, (std::vector<std::uint32_t>(3, 0x102030)));
}

TEST(ApplyBackgroundRule, FadingAWholeFrameStepsEachPixelAsFadeStepDoes) {
  // Frames of every length around the four pixels handled at once, every channel value against
  // several backgrounds, top bytes set on some pixels.
  for (const std::uint32_t background : {0x000000u, 0xFFFFFFu, 0x102030u, 0x7F80FFu}) {
    // One and three stay below a group of four, four fills it exactly, and seven leaves three
    // pixels over.
    for (const std::size_t length :
         {std::size_t{1}, std::size_t{3}, std::size_t{4}, std::size_t{7}, std::size_t{256}}) {
      std::vector<std::uint32_t> previous(length);
      for (std::size_t i = 0; i < length; ++i) {
        const auto value = static_cast<std::uint32_t>(i % 256);
        // Over 256 pixels red rises, green falls and blue advances by 7 modulo 256; as 7 is odd,
        // each channel takes every value once.
        previous[i] = (value << 16) | ((255 - value) << 8) | (value * 7 % 256) | (i % 3 == 0 ? 0xAB000000u : 0u);
      }
      std::vector<std::uint32_t> next(length);
      ApplyBackgroundRule(BackgroundRule::kFade, previous, next, background);
      for (std::size_t i = 0; i < length; ++i) {
        ASSERT_EQ(next[i], FadeStep(previous[i], background)) << std::hex << previous[i] << " on " << background;
      }
    }
  }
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
    // A step turns a channel distance d above zero into d * 7 / 8 cut down, at least one less. So
    // 255 steps are enough from any colour, and with the start the list holds at most 256.
    EXPECT_LE(colors.size(), 256u);
    EXPECT_EQ(std::set<std::uint32_t>(colors.begin(), colors.end()).size(), colors.size()) << "no repeats";
    for (std::size_t i = 0; i + 1 < colors.size(); ++i) {
      EXPECT_EQ(FadeStep(colors[i], c.background), colors[i + 1]);
    }
  }
}

}  // namespace
}  // namespace vek::preview
