#include "host/color_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

#include "host/color_names.h"

namespace vek::host {
namespace {

TEST(ParseColorText, TakesHexDigitsTheShortFormAndFfmpegsColourNames) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> rgb;
  };
  const Case cases[] = {
      // Six digits of either case, after "#" or "0x", or alone.
      {"#FF8000", 0xFF8000},
      {"#ff8000", 0xFF8000},
      {"0xFF8000", 0xFF8000},
      {"0X00ff00", 0x00FF00},
      {"#000000", 0x000000},
      {"FF8000", 0xFF8000},
      {"ffa500", 0xFFA500},
      {"FFa500", 0xFFA500},
      // #RGB, each digit doubled.
      {"#F80", 0xFF8800},
      {"#fff", 0xFFFFFF},
      {"#09a", 0x0099AA},
      // Names as ffmpeg takes them, of any case.
      {"orange", 0xFFA500},
      {"Orange", 0xFFA500},
      {"ORANGE", 0xFFA500},
      {"navy", 0x000080},
      {"DarkSlateGray", 0x2F4F4F},
      {"darkslategrey", std::nullopt},  // ffmpeg has only the "gray" spellings of its greys
      {"AliceBlue", 0xF0F8FF},
      {"YellowGreen", 0x9ACD32},
      {"red", 0xFF0000},
      // Neither.
      {"#FF800", std::nullopt},
      {"#FF80000", std::nullopt},
      {"FF800", std::nullopt},
      {"0xFF80GG", std::nullopt},
      {"fff", std::nullopt},
      {"0xF80", std::nullopt},
      {"#F8", std::nullopt},
      {"#FF8000AA", std::nullopt},
      {"orange@0.5", std::nullopt},
      {"#orange", std::nullopt},
      {"0xorange", std::nullopt},
      {"orange ", std::nullopt},
      {"oran", std::nullopt},
      {"oranges", std::nullopt},
      {"random", std::nullopt},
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
    if (color && c.rgb) {
      EXPECT_EQ(color->Rgb(), *c.rgb) << '"' << c.text << '"';
    }
  }
}

TEST(ParseColorText, EveryNameOfTheTableInAnyCaseIsItsColour) {
  for (const ColorName& entry : ColorNames()) {
    std::string lower(entry.name), upper(entry.name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string& text : {std::string(entry.name), lower, upper}) {
      const std::optional<Color> color = ParseColorText(text);
      ASSERT_TRUE(color) << text;
      EXPECT_EQ(color->Rgb(), entry.rgb) << text;
    }
  }
  EXPECT_EQ(ColorNames().size(), 140u);
}

TEST(ColorText, IsHashAndUpperCaseDigitsThatParseBackTopByteIgnored) {
  struct Case {
    std::uint32_t rgb;
    const char* text;
  };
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
