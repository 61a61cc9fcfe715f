/*
 * Checks that colour text is parsed strictly and written in one form, and that the written form
 * parses back to the same colour without its top byte.
 */
#include "host/color_text.h"

#include <gtest/gtest.h>

#include <optional>

namespace vek::host {
namespace {

TEST(ParseColorText, TakesSixHexDigitsAloneOrAfterHashOrZeroX) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> rgb;
  };
  // One prefix at most may precede exactly six hex digits. The signed entries have six characters
  // after the prefix, so a length check alone would let them through to a number parser that
  // accepts signs.
  const Case cases[] = {
      // What vek-preview has taken: "#" or "0x" and six digits of either case.
      {"#FF8000", 0xFF8000},
      {"#ff8000", 0xFF8000},
      {"0xFF8000", 0xFF8000},
      {"0X00ff00", 0x00FF00},
      {"#000000", 0x000000},
      // What the page's URL has taken: six digits alone.
      {"FF8000", 0xFF8000},
      {"ffa500", 0xFFA500},
      {"FFa500", 0xFFA500},
      // Neither.
      {"#FF800", std::nullopt},
      {"#FF80000", std::nullopt},
      {"FF800", std::nullopt},
      {"0xFF80GG", std::nullopt},
      {"red", std::nullopt},
      {"fff", std::nullopt},
      {"#", std::nullopt},
      {"", std::nullopt},
      {"#-12345", std::nullopt},
      {"0x+12345", std::nullopt},
      {" FF8000", std::nullopt},
      {"FF8000 ", std::nullopt},
      {"##FF8000", std::nullopt},
      {"0x#FF8000", std::nullopt},
      {"x0FF8000", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<Color> color = ParseColorText(c.text);
    EXPECT_EQ(color.has_value(), c.rgb.has_value()) << '"' << c.text << '"';
    // Presence is compared above, so the value is read only when both sides have one;
    // dereferencing an empty optional is undefined.
    if (color && c.rgb) {
      EXPECT_EQ(color->Rgb(), *c.rgb) << '"' << c.text << '"';
    }
  }
}

TEST(ColorText, IsHashAndUpperCaseDigitsThatParseBackTopByteIgnored) {
  struct Case {
    std::uint32_t rgb;
    const char* text;
  };
  // 0x0A0B0C shows that leading zeros are kept: without padding the text would have five digits
  // and would not parse back.
  const Case cases[] = {{0x000000, "#000000"}, {0xFF8000, "#FF8000"}, {0x0A0B0C, "#0A0B0C"}, {0xAB123456, "#123456"}};
  for (const Case& c : cases) {
    EXPECT_EQ(ColorText(Color::FromRgb(c.rgb)), c.text);
    const std::optional<Color> back = ParseColorText(c.text);
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(back->Rgb(), c.rgb & 0x00FFFFFF) << c.text;
  }
}

}  // namespace
}  // namespace vek::host
