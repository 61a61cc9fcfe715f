/*
 * Holds the conversions between frei0r's parameter values and the effect's settings to tables of
 * inputs and results, and those of colours, speeds and alphas to round trips as well.
 * Out-of-range, infinite and NaN inputs stand beside ordinary ones, since a parameter is a plain
 * floating-point number that can hold them. The last two tests cover the parameter list of each
 * plugin kind and refused reads and writes, which must leave both sides as they were.
 */
#include "tools/frei0r/params.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace vek::frei0r {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A component c becomes 255c, clamped and rounded, with NaN as 0. So 0.5 gives 127.5 and rounds up
// to 0x80, 0.499 gives 127.2 and 0x7F, and 1e30 stops at 0xFF.
TEST(Params, ColoursAreClampedAndRoundedPerComponent) {
  struct Case {
    f0r_param_color_t in;
    std::uint32_t out;
  };
  const Case cases[] = {
      {{1.0f, 128.0f / 255.0f, 0.0f}, 0x00FF8000}, {{0.0f, 0.0f, 1.0f}, 0x000000FF},
      {{0.5f, 0.499f, 0.501f}, 0x00807F80},        {{2.0f, -1.0f, kNaN}, 0x00FF0000},
      {{-kNaN, 1e30f, -1e30f}, 0x0000FF00},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColorFromParam(c.in).Rgb(), c.out) << std::hex << c.out;
  }
  for (const std::uint32_t color : {0x00000000u, 0x00FF8000u, 0x0012AB34u, 0x00FFFFFFu}) {
    EXPECT_EQ(ColorFromParam(ColorToParam(Color::FromRgb(color))).Rgb(), color) << std::hex << color;
  }
}

// The speed is 1 + 18p, rounded: 0.02 gives 1.36 and stays at 1, while 0.03 gives 1.54 and becomes
// 2. Infinities clamp to the ends, but NaN yields no speed.
TEST(Params, SpeedsSpreadOverZeroToOneInEighteenSteps) {
  struct Case {
    double in;
    std::optional<std::int32_t> out;
  };
  const Case cases[] = {{0.0, 1},
                        {1.0, 19},
                        {0.5, 10},
                        {5.0 / 18, 6},
                        {0.02, 1},
                        {0.03, 2},
                        {-3.0, 1},
                        {7.0, 19},
                        {-kInfinity, 1},
                        {kInfinity, 19},
                        {std::nan(""), std::nullopt}};
  for (const Case& c : cases) {
    EXPECT_EQ(SpeedFromParam(c.in), c.out) << c.in;
  }
  for (std::int32_t speed = 1; speed <= 19; ++speed) {
    EXPECT_EQ(SpeedFromParam(SpeedToParam(speed)), speed);
  }
}

TEST(Params, BackgroundAlphasSpreadOverZeroToOneRoundedToNearest) {
  struct Case {
    double in;
    std::optional<std::uint8_t> out;
  };
  // Both 0.5 (127.5) and 1/510 (0.5) are ties when scaled by 255, and both must round up.
  const Case cases[] = {{0.0, 0},   {1.0, 255},  {0.5, 128},        {0.25, 64},         {1.0 / 510, 1},
                        {-3.0, 0},  {7.0, 255},  {-kInfinity, 0},   {kInfinity, 255},   {std::nan(""), std::nullopt}};
  for (const Case& c : cases) {
    EXPECT_EQ(AlphaFromParam(c.in), c.out) << c.in;
  }
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would never
  // end.
  for (int alpha = 0; alpha <= 255; ++alpha) {
    EXPECT_EQ(AlphaFromParam(AlphaToParam(static_cast<std::uint8_t>(alpha))), alpha);
  }
}

TEST(Params, BooleansAreTrueFromOneHalf) {
  struct Case {
    double in;
    bool out;
  };
  // NaN reads as false here, where speeds and alphas refuse it.
  for (const Case c : {Case{0.0, false}, Case{0.49, false}, Case{0.5, true}, Case{1.0, true}, Case{-1.0, false},
                       Case{std::nan(""), false}}) {
    EXPECT_EQ(BoolFromParam(c.in), c.out) << c.in;
  }
}

TEST(Params, HostRatesAreFramesASecondFromOneToAThousandElseSixty) {
  struct Case {
    const char* text;
    double rate;
  };
  // The whole text must be a number, so the trailing space in "30 " is enough to fall back to 60.
  // The range applies to a fraction's quotient: 1/2 is 0.5 and falls back too.
  const Case cases[] = {
      {"60", 60.0},  {"25", 25.0},   {"29.97", 29.97}, {"1", 1.0},      {"1000", 1000.0},
      {"0.5", 60.0}, {"1001", 60.0}, {"", 60.0},       {"nan", 60.0},   {"inf", 60.0},
      {"-30", 60.0}, {"30 ", 60.0},  {"30fps", 60.0},  {"2.5e1", 25.0}, {"30000/1001", 30000.0 / 1001.0},
      {"1/2", 60.0}};
  for (const Case& c : cases) {
    EXPECT_EQ(HostRateFromText(c.text).PerSecond(), c.rate) << '"' << c.text << '"';
  }
}

TEST(Params, EachKindDescribesItsOwnParameters) {
  struct Case {
    PluginKind kind;
    int count;
  };
  for (const Case c : {Case{PluginKind::kFilter, 5}, Case{PluginKind::kSource, 8}}) {
    ASSERT_EQ(ParamCount(c.kind), c.count);
    for (int index = 0; index < c.count; ++index) {
      const f0r_param_info_t* info = FindParamInfo(c.kind, index);
      ASSERT_NE(info, nullptr);
      EXPECT_NE(info->name, nullptr);
      EXPECT_NE(info->explanation, nullptr);
    }
    EXPECT_EQ(FindParamInfo(c.kind, -1), nullptr);
    EXPECT_EQ(FindParamInfo(c.kind, c.count), nullptr);
  }
}

TEST(Params, UnknownIndexOrNullValueChangesNothing) {
  Settings settings;
  settings.color = Color::FromRgb(0x00123456);
  double value = 1.0;
  EXPECT_FALSE(ReadParam(PluginKind::kFilter, kFadeParam, &value, settings));
  EXPECT_FALSE(ReadParam(PluginKind::kSource, kColorParam, nullptr, settings));
  EXPECT_FALSE(WriteParam(PluginKind::kSource, 8, settings, &value));
  EXPECT_FALSE(WriteParam(PluginKind::kFilter, kBackgroundAlphaParam, settings, &value));
  EXPECT_EQ(settings.color.Rgb(), 0x00123456u);
  EXPECT_EQ(value, 1.0);
  // Here the value pointer is valid and the string it points to is null. That counts as a value:
  // the read succeeds and replaces the seed text, unlike the null pointer above.
  f0r_param_string nullText = nullptr;
  settings.seedText = std::string("5");  // a literal assigned trips GCC -O3 -Wrestrict
  EXPECT_TRUE(ReadParam(PluginKind::kSource, kSeedParam, &nullText, settings));
  EXPECT_EQ(settings.seedText, "");
}

}  // namespace
}  // namespace vek::frei0r
