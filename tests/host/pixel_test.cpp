/*
 * Checks the conversions between 0xRRGGBB pixels, colours and the words a host takes in BGRA or
 * RGBA order. A single word is compared by its bytes in memory and then turned back into its
 * colour, so both directions are held to the same layout. The conversion of a whole frame is
 * checked against the single-word one.
 */
#include "host/pixel.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace vek::host {
namespace {

// A word's four bytes as they lie in memory, from the lowest address.
std::array<std::uint8_t, 4> BytesOf(std::uint32_t word) {
  std::array<std::uint8_t, 4> bytes{};
  std::memcpy(bytes.data(), &word, sizeof word);
  return bytes;
}

TEST(RgbOf, IgnoresTheTopByteAndKeepsTheChannels) {
  struct Case {
    std::uint32_t pixel, rgb;
  };
  // 0x00FF8000 and 0xABFF8000 must both give 0xFF8000, so a stray top byte cannot make two equal
  // colours differ.
  for (const Case c : {Case{0x00FF8000, 0xFF8000}, Case{0xABFF8000, 0xFF8000}, Case{0xFF000000, 0x000000},
                       Case{0xFFFFFFFF, 0xFFFFFF}, Case{0x01020304, 0x020304}}) {
    EXPECT_EQ(RgbOf(c.pixel), c.rgb) << std::hex << c.pixel;
    EXPECT_EQ(RgbOf(Color::FromRgb(c.pixel)), c.rgb) << std::hex << c.pixel;
  }
  EXPECT_TRUE(SameRgb(0xAB102030, 0x00102030));
  EXPECT_FALSE(SameRgb(0x00102030, 0x00102031));
}

TEST(OpaqueWord, LaysTheChannelsOutInTheHostsByteOrderWithOpaqueAlpha) {
  struct Case {
    std::uint32_t rgb;
    PixelOrder order;
    std::array<std::uint8_t, 4> bytes;
  };
  // 0xFF8000 has red FF, green 80 and blue 00: kBgra puts 00 80 FF in memory, kRgba FF 80 00, each
  // followed by alpha FF. 0xAB000000 shows that the input's top byte does not become the alpha.
  const Case cases[] = {
      {0xFF8000, PixelOrder::kBgra, {0x00, 0x80, 0xFF, 0xFF}}, {0xFF8000, PixelOrder::kRgba, {0xFF, 0x80, 0x00, 0xFF}},
      {0x123456, PixelOrder::kBgra, {0x56, 0x34, 0x12, 0xFF}}, {0x123456, PixelOrder::kRgba, {0x12, 0x34, 0x56, 0xFF}},
      {0xAB000000, PixelOrder::kBgra, {0, 0, 0, 0xFF}},        {0xAB000000, PixelOrder::kRgba, {0, 0, 0, 0xFF}},
  };
  for (const Case& c : cases) {
    const std::uint32_t word = OpaqueWord(c.order, Color::FromRgb(c.rgb));
    EXPECT_EQ(BytesOf(word), c.bytes) << std::hex << c.rgb;
    EXPECT_EQ(ColorOfWord(c.order, word).Rgb(), RgbOf(c.rgb)) << std::hex << c.rgb;
  }
}

TEST(ToOpaqueWords, ConvertsEveryPixelOfAFrame) {
  const std::vector<std::uint32_t> frame = {0x000000, 0xAB102030, 0xFFFFFF};
  for (const PixelOrder order : {PixelOrder::kBgra, PixelOrder::kRgba}) {
    std::vector<std::uint32_t> words(frame.size());
    ToOpaqueWords(order, frame, words);
    for (std::size_t i = 0; i < frame.size(); ++i) {
      EXPECT_EQ(words[i], OpaqueWord(order, Color::FromRgb(frame[i]))) << i;
    }
  }
}

}  // namespace
}  // namespace vek::host
