/*
 * Holds the portable exp, sine and cosine against the C library at random arguments from fixed
 * seeds, measuring the gap in representable doubles rather than by a relative error. Even
 * iterations draw from a narrow range and odd ones from a wide one, so both get 100,000 samples.
 */
#include "engine/portable_math.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include <gtest/gtest.h>

namespace vek {
namespace {

// Distance between two doubles in units in the last place.
std::int64_t UlpDistance(double a, double b) {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  // Negative doubles have bit patterns that grow with their magnitude. Subtracting from the
  // minimum turns them into negative counts, so integer order matches numeric order: -0.0 becomes
  // 0, equal to +0.0, and the smallest negative subnormal becomes -1.
  if (x < 0) x = std::numeric_limits<std::int64_t>::min() - x;
  if (y < 0) y = std::numeric_limits<std::int64_t>::min() - y;
  return x > y ? x - y : y - x;
}

// The C library's results are within half an ulp or so; ours within one ulp of the true value.
constexpr std::int64_t kMaxUlpsFromLibm = 1;

TEST(PortableMath, ExpAgreesWithTheCLibraryOverTheDrawRangeAndBeyond) {
  std::mt19937_64 generator(1);
  std::uniform_real_distribution<double> drawRange(-4.0, 0.0);
  std::uniform_real_distribution<double> fullRange(-745.0, 709.0);
  for (int i = 0; i < 200000; ++i) {
    const double x = i % 2 == 0 ? drawRange(generator) : fullRange(generator);
    ASSERT_LE(UlpDistance(PortableExp(x), std::exp(x)), kMaxUlpsFromLibm) << x;
  }
  EXPECT_EQ(PortableExp(0.0), 1.0);
  EXPECT_EQ(PortableExp(800.0), INFINITY);
  EXPECT_EQ(PortableExp(-800.0), 0.0);
}

TEST(PortableMath, SineAndCosineAgreeWithTheCLibraryForFloatAngles) {
  std::mt19937_64 generator(2);
  std::uniform_real_distribution<float> turns(-20.0f, 20.0f);
  std::uniform_real_distribution<float> overshoot(-600000.0f, 600000.0f);
  for (int i = 0; i < 200000; ++i) {
    const double x = i % 2 == 0 ? turns(generator) : overshoot(generator);
    ASSERT_LE(UlpDistance(PortableSin(x), std::sin(x)), kMaxUlpsFromLibm) << x;
    ASSERT_LE(UlpDistance(PortableCos(x), std::cos(x)), kMaxUlpsFromLibm) << x;
  }
}

// The limit itself is already outside the range, and NaN and infinity take the same path, giving
// the cosine and sine of 0.
TEST(PortableMath, AnglesBeyondTheSupportedRangeAreTakenAsZero) {
  for (const double x : {kLargestReducedAngle, -1e30, static_cast<double>(INFINITY), static_cast<double>(NAN)}) {
    EXPECT_EQ(PortableCos(x), 1.0) << x;
    EXPECT_EQ(PortableSin(x), 0.0) << x;
  }
}

}  // namespace
}  // namespace vek
