/*
 * Checks a frame rate kept as a fraction of two integers, and the ways of finding a frame with it:
 * from a frame of another clock or from a time in seconds. Both round to the nearest frame with
 * halves going up, and give 0 for positions before the start. Rates made from doubles are checked
 * to lose nothing.
 */
#include "host/frame_rate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
  // The expected value is frame * rate / clock: frame 1 at 120 is 1 * 60 / 120 = 0.5, which goes
  // up to 1. The last case comes to 2^124 / 5, far beyond 64 bits, and must stop at the largest
  // value instead of wrapping.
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
    double rate;
    std::int64_t frame;
  };
  // Times in milliseconds still find their frame: 0.033 * 60 = 1.98 and 0.034 * 60 = 2.04 both
  // give 2. Converting NaN or an out-of-range double to an integer is undefined in C++, so those
  // inputs have to be caught before the conversion.
  const Case cases[] = {{0.0, 60.0, 0},
                        {1.0, 60.0, 60},
                        {1.0 / 30, 60.0, 2},
                        {0.033, 60.0, 2},  // 1/30 s rounded down to milliseconds
                        {0.034, 60.0, 2},
                        {2.4, 25.0, 60},
                        {1.0 / 120, 60.0, 1},  // half way: the later frame
                        {2.0, 29.97, 60},
                        {-0.001, 60.0, 0},
                        {-1e300, 60.0, 0},
                        {std::nan(""), 60.0, 0},
                        {-kInfinity, 60.0, 0},
                        {kInfinity, 60.0, kLastHostFrame},
                        {1e300, 1000.0, kLastHostFrame},
                        {3600.0, 60.0, 216000}};
  for (const Case& c : cases) {
    EXPECT_EQ(FrameRate::OfDouble(c.rate).FrameAtSeconds(c.seconds, kLastHostFrame), c.frame)
        << c.seconds << " s at " << c.rate;
  }
}

TEST(FrameRate, OfDoubleHoldsTheDoubleExactly) {
  for (const double rate : {1.0, 23.976, 24.0, 25.0, 29.97, 30.0, 59.94, 60.0, 1000.0, 1.0 + 1e-15, 999.9999999}) {
    const FrameRate exact = FrameRate::OfDouble(rate);
    EXPECT_EQ(exact.PerSecond(), rate) << rate;
    // A finite double is an integer over a power of two. Such a power has a single bit set, so d &
    // (d - 1) is 0: 8 & 7 is 0, but 6 & 5 is 4. The rate 1.0 + 1e-15 needs a denominator of 2^52.
    EXPECT_EQ(exact.Denominator() & (exact.Denominator() - 1), 0) << rate << ": a power of two";
  }
  EXPECT_EQ(FrameRate::OfDouble(60.0), FrameRate(60));
  EXPECT_EQ(FrameRate::OfDouble(29.5), FrameRate(59, 2));
  // NaN compares false with everything, so it passes a plain "below 1" test and needs to be
  // handled as well.
  for (const double below : {0.5, 0.0, -3.0, std::nan("")}) {
    EXPECT_EQ(FrameRate::OfDouble(below), FrameRate(1)) << below;
  }
}

TEST(FrameRate, TermsBelowOneCountAsOne) {
  EXPECT_EQ(FrameRate(0, -4), FrameRate(1, 1));
  EXPECT_EQ(kHostFrameRate, FrameRate(60));
  // Both terms are exact as doubles, so a single division gives the same bits and exact equality
  // is a fair check.
  EXPECT_EQ(FrameRate(30000, 1001).PerSecond(), 30000.0 / 1001.0);
}

}  // namespace
}  // namespace vek::host
