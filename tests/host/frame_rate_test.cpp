#include "host/frame_rate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "host/timeline.h"

namespace vek::host {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(FrameRate, TheFrameAtAFrameOfAnotherClockIsTheNearestHalvesUpExactly) {
  struct Case {
    const char* name;
    FrameRate rate;
    FrameRate clock;
    std::int64_t frame;
    std::int64_t shown;
  };
  const Case cases[] = {
      {"equal rates", FrameRate(60), FrameRate(60), 12345, 12345},
      {"half the rate: every other frame", FrameRate(60), FrameRate(30), 7, 14},
      {"twice the rate: halves go up", FrameRate(60), FrameRate(120), 1, 1},
      {"twice the rate", FrameRate(60), FrameRate(120), 2, 1},
      {"25 shown at 60", FrameRate(25), FrameRate(60), 6, 3},  // 2.5 up to 3
      {"25 shown at 60, below a half", FrameRate(25), FrameRate(60), 5, 2},
      {"60 sampled at 25", FrameRate(60), FrameRate(25), 1, 2},  // 2.4
      {"frame 0", FrameRate(1000), FrameRate(1), 0, 0},
      {"before 0", FrameRate(60), FrameRate(60), -5, 0},
      {"a host at 30000/1001 sampled at 30 for a day, no drift", FrameRate(30000, 1001), FrameRate(30), 30 * 86400,
       2589411},  // 2592000 x 1000/1001 = 2589410.589...
      {"30000/1001 against itself", FrameRate(30000, 1001), FrameRate(60000, 2002), 99999999, 99999999},
      {"the largest export at the widest ratio", FrameRate(1000), FrameRate(1), 100'000'000, 100'000'000'000},
      {"terms past 128 bits fall back to the floating-point clock", FrameRate(std::int64_t{1} << 62, 3),
       FrameRate(5, std::int64_t{1} << 62), 3, std::numeric_limits<std::int64_t>::max()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.rate.FrameAtFrameOf(c.frame, c.clock), c.shown) << c.name;
  }
}

TEST(FrameRate, TheFrameAtATimeIsTheNearestOneWithinTheTimeline) {
  struct Case {
    double seconds;
    FrameRate rate;
    std::int64_t frame;
  };
  const Case cases[] = {{0.0, FrameRate(60), 0},
                        {1.0, FrameRate(60), 60},
                        {1.0 / 30, FrameRate(60), 2},
                        {0.033, FrameRate(60), 2},  // 1/30 s rounded down to milliseconds
                        {0.034, FrameRate(60), 2},
                        {2.4, FrameRate(25), 60},
                        {1.0 / 120, FrameRate(60), 1},  // half way: the later frame
                        {2.0, FrameRate(2997, 100), 60},
                        {-0.001, FrameRate(60), 0},
                        {-1e300, FrameRate(60), 0},
                        {std::nan(""), FrameRate(60), 0},
                        {-kInfinity, FrameRate(60), 0},
                        {kInfinity, FrameRate(60), kLastHostFrame},
                        {1e300, FrameRate(1000), kLastHostFrame},
                        {3600.0, FrameRate(60), 216000}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.rate.FrameAtSeconds(c.seconds, kLastHostFrame), c.frame) << c.seconds << " s at " << c.rate.PerSecond();
  }
}

TEST(ParseFrameRate, TakesWholeNumbersDecimalsAndFractionsExactlyFromOneToAThousand) {
  struct Case {
    const char* text;
    std::optional<FrameRate> rate;
  };
  const Case cases[] = {
      {"60", FrameRate(60)},
      {"1", FrameRate(1)},
      {"1000", FrameRate(1000)},
      {"29.97", FrameRate(2997, 100)},
      {"23.976", FrameRate(2997, 125)},
      {"59.940", FrameRate(2997, 50)},
      {"25.", FrameRate(25)},
      {"060", FrameRate(60)},
      {"2.5e1", FrameRate(25)},
      {"2997E-2", FrameRate(2997, 100)},
      {"0.0005e5", FrameRate(50)},
      {"30000/1001", FrameRate(30000, 1001)},
      {"24000/1001", FrameRate(24000, 1001)},
      {"60000:1001", FrameRate(60000, 1001)},
      {"120/2", FrameRate(60)},
      {"1000/1", FrameRate(1000)},
      {"1/1", FrameRate(1)},
      // Digits past the fifteenth significant one, rounded off as a double would.
      {"29.970000000000000000001", FrameRate(2997, 100)},
      {"29.97000000000005", FrameRate(299700000000001, 10000000000000)},
      {"0.9999999999999999", FrameRate(1)},
      {"1000.0000000000001", FrameRate(1000)},
      // Outside 1..1000, or no rate.
      {"0.999", std::nullopt},
      {"1000.001", std::nullopt},
      {"1001", std::nullopt},
      {"999/1000", std::nullopt},
      {"1001/1", std::nullopt},
      {"30000/0", std::nullopt},
      {"0/0", std::nullopt},
      {"", std::nullopt},
      {"/1001", std::nullopt},
      {"30000/", std::nullopt},
      {"30000/1001/2", std::nullopt},
      {"29.97/1", std::nullopt},
      {"-30", std::nullopt},
      {"+30", std::nullopt},
      {"30/-1", std::nullopt},
      {" 30", std::nullopt},
      {"30 ", std::nullopt},
      {"30fps", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"0x1e", std::nullopt},
      {"ntsc", std::nullopt},
      {"18446744073709551616/1", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseFrameRate(c.text), c.rate) << '"' << c.text << '"';
  }
}

TEST(ParseFrameRate, ADecimalIsTheDoubleItReadsAsSoFrameTimesAreAsBefore) {
  for (const char* text : {"29.97", "23.976", "59.94", "12.5", "999.999", "1.000000001", "47.952", "2997e-2"}) {
    const std::optional<FrameRate> rate = ParseFrameRate(text);
    ASSERT_TRUE(rate) << text;
    EXPECT_EQ(rate->PerSecond(), std::stod(text)) << text;
  }
}

TEST(FrameRate, TermsBelowOneCountAsOne) {
  EXPECT_EQ(FrameRate(0, -4), FrameRate(1, 1));
  EXPECT_EQ(kHostFrameRate, FrameRate(60));
  EXPECT_EQ(FrameRate(30000, 1001).PerSecond(), 30000.0 / 1001.0);
}

}  // namespace
}  // namespace vek::host
