/*
 * Holds the background code to simple references: fading, clearing, filling, restoring and listing
 * the colours a fade passes through. FadeStep is pinned to worked values first, then the frame
 * fade and the chain of shades are compared with it; the SSE2 fade is compared with the scalar one
 * where SSE2 is compiled in. Fades and clears leave a zero top byte, while FillFrame and
 * RestoreFrame write the given word with its top byte intact.
 */
#include "host/background.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace vek::host {
namespace {

Color Rgb(std::uint32_t rgb) { return Color::FromRgb(rgb); }

TEST(FadeStep, KeepsSevenEighthsOfEachChannelsDistanceTruncatedTowardTheBackground) {
  struct Case {
    const char* name;
    std::uint32_t pixel, background, faded;
  };
  // White on black keeps 255 * 7 / 8 = 223.125, cut to 223 (0xDF); black on white stays 223 below
  // 255, which is 32 (0x20). Cutting toward the background turns a distance of 1 into 0, so a fade
  // ends instead of stalling one step short. With the channels apart, red goes from 239 above 0x10
  // to 209 above it (0xE1), and blue from 48 below 0x30 to 42 below it (0x06).
  const Case cases[] = {
      {"white on black", 0xFFFFFF, 0x000000, 0xDFDFDF},      {"black on white", 0x000000, 0xFFFFFF, 0x202020},
      {"one step from black", 0x010101, 0x000000, 0x000000}, {"one step below white", 0xFEFEFE, 0xFFFFFF, 0xFFFFFF},
      {"channels apart", 0xFF8000, 0x102030, 0xE17406},      {"background stays", 0x102030, 0x102030, 0x102030},
      {"top byte dropped", 0xAB000000, 0x000000, 0x000000},  {"background's top byte ignored", 0x00, 0xFF000000, 0x00},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FadeStep(c.pixel, Rgb(c.background)), c.faded) << c.name;
  }
}

TEST(ApplyBackgroundRule, ClearFillsFadeStepsEveryPixel) {
  std::vector<std::uint32_t> pixels = {0xFFFFFF, 0x000000, 0xAB123456};
  ApplyBackgroundRule(BackgroundRule::kFade, pixels, Rgb(0x000000));
  // The third pixel loses its top byte, and its channels 18, 52 and 86 become 15, 45 and 75, which
  // is 0x0F2D4B.
  EXPECT_EQ(pixels, (std::vector<std::uint32_t>{0xDFDFDF, 0x000000, 0x0F2D4B}));
  ApplyBackgroundRule(BackgroundRule::kClear, pixels, Rgb(0xFF102030));
  EXPECT_EQ(pixels, (std::vector<std::uint32_t>(3, 0x102030)));
}

TEST(ApplyBackgroundRule, FadingAWholeFrameStepsEachPixelAsFadeStepDoes) {
  // Frames of every length around the four pixels handled at once, every channel value against
  // several backgrounds, top bytes set on some pixels.
  for (const std::uint32_t background : {0x000000u, 0xFFFFFFu, 0x102030u, 0x7F80FFu, 0xAB7F80FFu}) {
    // Lengths 1 and 3 fall short of a group of four, 4 is exactly one group, and 7 leaves a tail
    // of three.
    for (const std::size_t length :
         {std::size_t{1}, std::size_t{3}, std::size_t{4}, std::size_t{7}, std::size_t{256}}) {
      std::vector<std::uint32_t> previous(length);
      for (std::size_t i = 0; i < length; ++i) {
        const auto value = static_cast<std::uint32_t>(i % 256);
        // Over 256 pixels each channel takes all 256 values: red counts up, green counts down, and
        // blue steps by 7, which is odd and so repeats nothing modulo 256.
        previous[i] = (value << 16) | ((255 - value) << 8) | (value * 7 % 256) | (i % 3 == 0 ? 0xAB000000u : 0u);
      }
      std::vector<std::uint32_t> next(length);
      ApplyBackgroundRule(BackgroundRule::kFade, previous, next, Rgb(background));
      for (std::size_t i = 0; i < length; ++i) {
        ASSERT_EQ(next[i], FadeStep(previous[i], Rgb(background))) << std::hex << previous[i] << " on " << background;
      }
    }
  }
}

#if defined(__SSE2__)
// The SSE2 fade against the scalar one: every value of every channel (the lanes' sign and
// rounding), each against backgrounds below, above and equal, with every top byte pattern.
TEST(FadeFrameSse2, StepsEveryPixelExactlyAsTheScalarFade) {
  struct Case {
    const char* name;
    std::uint32_t background;
  };
  const Case backgrounds[] = {{"black", 0x000000},          {"white", 0xFFFFFF},
                              {"mid grey", 0x808080},       {"channels apart", 0x01FE7F},
                              {"top byte set", 0xFF102030}, {"one below the top", 0x7FFEFEFE}};
  std::vector<std::uint32_t> pixels;
  for (std::uint32_t value = 0; value < 256; ++value) {
    for (const std::uint32_t top : {0x00u, 0x01u, 0x80u, 0xFFu}) {
      // XOR with 0x5A and subtraction from 255 are one-to-one on a byte, so green and blue also
      // meet all 256 values. With four top bytes this makes 1024 pixels, a multiple of four, and
      // the one pushed afterwards is a tail of one.
      pixels.push_back((top << 24) | (value << 16) | ((value ^ 0x5A) << 8) | (255 - value));
    }
  }
  pixels.push_back(0xFFFFFFFF);  // and a tail past the last whole group of four
  for (const Case& c : backgrounds) {
    std::vector<std::uint32_t> scalar(pixels.size());
    std::vector<std::uint32_t> lanes(pixels.size());
    FadeFrameScalar(pixels, scalar, Rgb(c.background));
    FadeFrameSse2(pixels, lanes, Rgb(c.background));
    EXPECT_EQ(lanes, scalar) << c.name;
    // In place too, as the frame loop fades its one buffer.
    std::vector<std::uint32_t> inPlace = pixels;
    // Source and destination are the same memory, so a group must be loaded before its result is
    // stored.
    FadeFrameSse2(inPlace, inPlace, Rgb(c.background));
    EXPECT_EQ(inPlace, scalar) << c.name << ", in place";
  }
}
#endif

TEST(FillFrame, WritesTheWordAsItIsToEveryPixelOfEveryLength) {
  for (std::size_t length = 0; length <= 9; ++length) {
    // The extra pixel is a guard behind the frame, and it keeps back() valid when the length is 0.
    std::vector<std::uint32_t> pixels(length + 1, 0x12345678);
    FillFrame(std::span<std::uint32_t>(pixels).first(length), 0xFF8000FF);
    EXPECT_EQ(std::vector<std::uint32_t>(pixels.begin(), pixels.end() - 1),
              std::vector<std::uint32_t>(length, 0xFF8000FF));
    EXPECT_EQ(pixels.back(), 0x12345678u) << "nothing past the frame";
  }
}

// Fills small and past the size that goes around the caches, from every alignment of a pixel,
// against a plain fill: every pixel of the span the word, none beside it touched. RestoreFrame
// gives the same over anything a buffer holds, differing words of any kind included.
TEST(FillFrame, LargeUnalignedFillsAndRestoresGiveThePlainFillsPixels) {
  constexpr std::uint32_t kWord = 0xFF8000FF;
  constexpr std::uint32_t kOutside = 0x12345678;
  // One mebibyte of pixels: 1048576 / 4 = 262144.
  constexpr std::size_t kStreamedPixels = (std::size_t{1} << 20) / sizeof(std::uint32_t);
  std::mt19937 random(5);
  for (const std::size_t length : {std::size_t{3}, std::size_t{17}, std::size_t{70}, kStreamedPixels + 67}) {
    // Shifting the start by 0 to 3 pixels of 4 bytes reaches the four possible positions within 16
    // bytes, wherever the vector itself begins. The 8 spare words leave at least 5 guards behind
    // the span.
    for (std::size_t offset = 0; offset < 4; ++offset) {
      std::vector<std::uint32_t> filled(length + 8, kOutside);
      FillFrame(std::span<std::uint32_t>(filled).subspan(offset, length), kWord);
      std::vector<std::uint32_t> expected(length + 8, kOutside);
      std::fill_n(expected.begin() + static_cast<std::ptrdiff_t>(offset), length, kWord);
      ASSERT_TRUE(filled == expected) << length << " pixels from " << offset;
      // Mostly the word already, with words that differ in any byte here and there.
      std::vector<std::uint32_t> restored(length + 8, kOutside);
      for (std::size_t i = offset; i < offset + length; ++i) {
        // About one word in seven differs from kWord by a single flipped bit, anywhere in the 32,
        // so a restore that compared only the colour bytes would leave some top bytes wrong. The
        // fixed seed repeats the same pattern on each run.
        restored[i] = random() % 7 == 0 ? kWord ^ (1u << (random() % 32)) : kWord;
      }
      RestoreFrame(std::span<std::uint32_t>(restored).subspan(offset, length), kWord);
      ASSERT_TRUE(restored == expected) << length << " pixels from " << offset << ", restored";
    }
  }
}

TEST(FillRect, FillsTheRectangleOnlyWhetherItSpansWholeRowsOrNot) {
  constexpr std::int32_t kWidth = 640;
  constexpr std::int32_t kHeight = 480;  // large enough for the fills that go around the caches
  // Right and bottom are exclusive. In order: the whole frame, full-width rows 10 to 19, a
  // rectangle with margins at its sides, the single pixel 5,5, and one of zero width that must
  // change nothing.
  const PixelBounds rects[] = {{0, 0, 640, 480}, {0, 10, 640, 20}, {3, 1, 600, 479}, {5, 5, 6, 6}, {7, 7, 7, 9}};
  for (const PixelBounds& rect : rects) {
    std::vector<std::uint32_t> pixels(kWidth * kHeight, 0x00ABCDEF);
    FillRect(pixels, kWidth, rect, 0x00102030);
    for (std::int32_t row = 0; row < kHeight; ++row) {
      for (std::int32_t column = 0; column < kWidth; ++column) {
        const bool inside = column >= rect.left && column < rect.right && row >= rect.top && row < rect.bottom;
        ASSERT_EQ(pixels[static_cast<std::size_t>(row * kWidth + column)], inside ? 0x00102030u : 0x00ABCDEFu)
            << column << "," << row << " of " << rect.left << "," << rect.top << " to " << rect.right << ","
            << rect.bottom;
      }
    }
  }
}

TEST(ReachableColors, ClearingHoldsTheColourAndTheBackgroundOnly) {
  EXPECT_EQ(ReachableColors(BackgroundRule::kClear, Rgb(0xFF8000), Rgb(0x000000)),
            (std::vector<std::uint32_t>{0xFF8000, 0x000000}));
  EXPECT_EQ(ReachableColors(BackgroundRule::kClear, Rgb(0xAB123456), Rgb(0x000000)),
            (std::vector<std::uint32_t>{0x123456, 0x000000}));
  // Equal colour and background give one entry, not two; a palette built from the list depends on
  // its entries being distinct.
  EXPECT_EQ(ReachableColors(BackgroundRule::kClear, Rgb(0x102030), Rgb(0x102030)),
            (std::vector<std::uint32_t>{0x102030}));
}

TEST(ReachableColors, FadingFollowsEveryShadeToTheBackgroundAndFitsAGifPalette) {
  struct Case {
    std::uint32_t color, background;
  };
  // The last case is short enough to follow by hand: 0x010203, 0x000102, 0x000001, 0x000000. A
  // distance above zero shrinks at each step, which is why no shade can come back.
  for (const Case c :
       {Case{0xFFFFFF, 0x000000}, Case{0x000000, 0xFFFFFF}, Case{0xFF0000, 0x00FF00}, Case{0x010203, 0x000000}}) {
    const auto colors = ReachableColors(BackgroundRule::kFade, Rgb(c.color), Rgb(c.background));
    EXPECT_EQ(colors.front(), c.color);
    EXPECT_EQ(colors.back(), c.background);
    EXPECT_LE(colors.size(), 256u);
    EXPECT_EQ(std::set<std::uint32_t>(colors.begin(), colors.end()).size(), colors.size()) << "no repeats";
    for (std::size_t i = 0; i + 1 < colors.size(); ++i) {
      EXPECT_EQ(FadeStep(colors[i], Rgb(c.background)), colors[i + 1]);
    }
  }
}

TEST(FadeSteps, EveryShadeReachesTheBackgroundWithinThem) {
  for (const std::uint32_t background : {0x000000u, 0xFFFFFFu, 0x7F007Fu}) {
    for (const std::uint32_t color : {0xFFFFFFu, 0x000000u, 0xFF00FFu, 0x010101u}) {
      std::uint32_t shade = color;
      // The longest distance, 255, runs 223, 195, 170 and so on down to 2, 1, 0 and takes 31
      // steps, so kFadeSteps cannot be lower than that. A shade that arrives sooner stays on the
      // background for the remaining steps.
      for (std::int32_t step = 0; step < kFadeSteps; ++step) shade = FadeStep(shade, Rgb(background));
      EXPECT_EQ(shade, background) << std::hex << color << " on " << background;
    }
  }
}

}  // namespace
}  // namespace vek::host
