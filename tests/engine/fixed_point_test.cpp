/*
 * Pins the rounding and wrapping of the engine's fixed-point helpers, where 4096 stands for 1.0 in
 * a signed 16-bit value. The tables sit at the edges: sign changes, overflow past 16 and 32 bits,
 * and inputs that are infinite or not a number.
 */
#include "engine/fixed_point.h"

#include <bit>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace vek {
namespace {

TEST(FixedPoint, Wrap16KeepsTheLow16BitsAsSigned) {
  struct Case {
    std::int32_t in;
    std::int16_t out;
  };
  for (const Case c : {Case{0, 0}, Case{32767, 32767}, Case{32768, -32768}, Case{-32769, 32767}, Case{65536, 0},
                       Case{-65536, 0}, Case{16384 + 16384, -32768}, Case{98304, -32768}}) {
    EXPECT_EQ(Wrap16(c.in), c.out) << c.in;
  }
}

TEST(FixedPoint, TruncDiv4096RoundsTowardZero) {
  struct Case {
    std::int32_t in;
    std::int32_t out;
  };
  // An arithmetic shift would round down, giving -1 for -4095 and -2 for -4097; -388352 / 4096 is
  // -94.8125 and must become -94.
  for (const Case c :
       {Case{4095, 0}, Case{-4095, 0}, Case{4096, 1}, Case{-4097, -1}, Case{-388352, -94}, Case{11028480, 2692}}) {
    EXPECT_EQ(TruncDiv4096(c.in), c.out) << c.in;
  }
}

TEST(FixedPoint, ToQ12TruncatesTowardZeroThenWraps) {
  struct Case {
    const char* name;
    double in;
    std::int16_t out;
  };
  // Truncation comes first: -0.3f * 4096 is about -1228.8, so -1228. Then only the low 16 bits
  // stay: 9.0 gives 36864, and less 65536 that is -28672.
  const Case cases[] = {
      {"one", 1.0, 4096},
      {"float nearest -0.3", static_cast<double>(-0.3f), -1228},
      {"float nearest 0.3", static_cast<double>(0.3f), 1228},
      {"eight wraps", 8.0, -32768},
      {"nine wraps", 9.0, -28672},
      {"minus eight", -8.0, -32768},
      {"just under eight", 8.0 - 1.0 / 4096, 32767},
      {"beyond 32 bits keeps low bits", 524288.0 + 1.0, 4096},
      {"huge multiple of 65536", 1e30, 0},
      {"infinity", std::numeric_limits<double>::infinity(), 0},
      {"nan", std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToQ12(c.in), c.out) << c.name;
  }
}

TEST(FixedPoint, LargeStepsAreNegativeOrSixteenAndMore) {
  for (const std::int32_t step : {-1, -16, 16, -65535, 65535}) {
    EXPECT_TRUE(IsLargeStep(step)) << step;
  }
  for (const std::int32_t step : {0, 1, 15}) {
    EXPECT_FALSE(IsLargeStep(step)) << step;
  }
}

}  // namespace
}  // namespace vek
