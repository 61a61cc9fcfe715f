/*
 * Checks how a fractal's state is drawn from the random source and sized. Several tests search for
 * a seed whose first draws are known, run the code on it, then compare the values or count the
 * draws taken. The counts matter as much as the values, since one draw more or less would shift
 * all that follows in the same sequence.
 */
#include "engine/fractal_state.h"

#include <bit>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/random.h"
#include "tests/support/random_control.h"

namespace vek {
namespace {

using testing::DrawsTakenSince;
using testing::SeedWhoseDrawsStartWith;

std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// A seed whose first draw is `magnitude` and whose second has the given parity.
std::uint32_t SeedForSignedDraw(std::int32_t magnitude, bool odd) {
  // The search fixes the first draw; the predicate then takes the second and tests its parity,
  // which decides the sign: odd adds to the base, even subtracts.
  const auto seed = SeedWhoseDrawsStartWith(magnitude, [odd](const auto& next) { return (next() % 2 == 1) == odd; });
  EXPECT_TRUE(seed.has_value());
  return seed.value_or(0);
}

TEST(Styles, TableHoldsTheExactConstants) {
  struct Row {
    std::int32_t count, depth;
    std::uint32_t base, spread1, spread2;
  };
  // Bit patterns leave no rounding in doubt: 0x3F333333 is 0.7f, 0x3ECCCCCD is 0.4f and 0x3E99999A
  // is 0.3f. The first row has the smaller spread on scale1, the others on scale2.
  const Row rows[] = {{2, 10, 0x3F333333, 0x3E99999A, 0x3ECCCCCD},
                      {3, 6, 0x3F19999A, 0x3ECCCCCD, 0x3E99999A},
                      {4, 4, 0x3F000000, 0x3ECCCCCD, 0x3E99999A},
                      {5, 3, 0x3F000000, 0x3ECCCCCD, 0x3E99999A}};
  for (std::size_t r = 0; r < kStyles.size(); ++r) {
    EXPECT_EQ(kStyles[r].count, rows[r].count) << r;
    EXPECT_EQ(kStyles[r].depth, rows[r].depth) << r;
    EXPECT_EQ(Bits(kStyles[r].scale1Base), rows[r].base) << r;
    EXPECT_EQ(Bits(kStyles[r].scale1Spread), rows[r].spread1) << r;
    EXPECT_EQ(Bits(kStyles[r].scale2Spread), rows[r].spread2) << r;
  }
}

TEST(Draws, ZeroMagnitudeGivesTheBaseAndStillTakesTheSignDraw) {
  RandomSource random;
  for (const bool odd : {false, true}) {
    const std::uint32_t seed = SeedForSignedDraw(0, odd);
    random.Seed(seed);
    // The base comes back as the float 0.7f widened to double, not as the double 0.7; the sign
    // draw changes nothing here but keeps the sequence in step.
    EXPECT_EQ(DrawSigned(0.7f, 0.3f, 3.0f, random), static_cast<double>(0.7f));
    EXPECT_EQ(DrawsTakenSince(seed, random), 2);
  }
}

TEST(Draws, FullMagnitudeReachesTheSpreadExactly) {
  RandomSource random;
  struct Case {
    const char* name;
    float base, spread, k;
  };
  const Case cases[] = {{"origin", 0.0f, 0.8f, 4.0f},
                        {"scale1 of style 0", 0.7f, 0.3f, 3.0f},
                        {"scale1 of style 1", 0.6f, 0.4f, 3.0f},
                        {"angle degrees", 0.0f, 360.0f, 4.0f}};
  for (const Case& c : cases) {
    random.Seed(SeedForSignedDraw(kRandomMax, true));
    // The expected sum is formed in double and narrowed once, so the largest draw must carry the
    // full spread at float precision.
    EXPECT_EQ(static_cast<float>(DrawSigned(c.base, c.spread, c.k, random)),
              static_cast<float>(static_cast<double>(c.base) + c.spread))
        << c.name;
    random.Seed(SeedForSignedDraw(kRandomMax, false));
    EXPECT_EQ(static_cast<float>(DrawSigned(c.base, c.spread, c.k, random)),
              static_cast<float>(static_cast<double>(c.base) - c.spread))
        << c.name;
  }
  random.Seed(SeedForSignedDraw(kRandomMax, true));
  EXPECT_EQ(Bits(static_cast<float>(DrawSigned(0.0f, 0.8f, 4.0f, random))), 0x3F4CCCCDu);
}

TEST(Draws, PositiveTakesOneDrawAndNeverFallsBelowItsBase) {
  RandomSource random;
  const std::uint32_t seed = 12345;
  random.Seed(seed);
  for (int i = 0; i < 1000; ++i) {
    const double value = DrawPositive(0.0f, 0.4f, 2.0f, random);
    ASSERT_GE(value, 0.0);
    ASSERT_LE(static_cast<float>(value), 0.4f);
  }
  EXPECT_EQ(DrawsTakenSince(seed, random), 1000);
  random.Seed(*SeedWhoseDrawsStartWith(kRandomMax, [](const auto&) { return true; }));
  EXPECT_EQ(static_cast<float>(DrawPositive(0.0f, 0.3f, 2.0f, random)), 0.3f);
}

// At u = 0.5 the weight is about 0.64 for k = 4, 0.56 for k = 3 and 0.46 for k = 2.
TEST(Draws, SkewWeightAtTheMiddleDraw) {
  RandomSource random;
  struct Case {
    float k;
    double weight;
  };
  for (const Case c : {Case{4.0f, 0.6439}, Case{3.0f, 0.5553}, Case{2.0f, 0.4551}}) {
    random.Seed(*SeedWhoseDrawsStartWith(16384, [](const auto&) { return true; }));
    EXPECT_NEAR(DrawPositive(0.0f, 1.0f, c.k, random), c.weight, 1e-3) << c.k;
  }
}

TEST(Records, ElevenDrawsEachWithinTheirRanges) {
  RandomSource random;
  FractalState state{};
  state.scale1Base = 0.5f;
  state.scale1Spread = 0.4f;
  state.scale2Spread = 0.3f;
  const std::uint32_t seed = 99;
  random.Seed(seed);
  RandomizeRecords(state, state.records.data(), kRecordCount, random);
  // Five signed values take two draws each and scale2, which has no sign, takes one: 5 * 2 + 1 =
  // 11.
  EXPECT_EQ(DrawsTakenSince(seed, random), 11 * kRecordCount);
  const float twoPi = static_cast<float>(2 * M_PI);
  for (const TransformRecord& r : state.records) {
    EXPECT_LE(std::fabs(r.originX), 0.8f);
    EXPECT_LE(std::fabs(r.originY), 0.8f);
    EXPECT_GE(r.scale1, 0.1f);
    EXPECT_LE(r.scale1, 0.9f);
    EXPECT_GE(r.scale2, 0.0f);
    EXPECT_LE(r.scale2, 0.3f);
    EXPECT_LE(std::fabs(r.angle1), twoPi);
    EXPECT_LE(std::fabs(r.angle2), twoPi);
  }
  random.Seed(seed);
  RandomizeRecords(state, state.records.data(), 0, random);
  EXPECT_EQ(DrawsTakenSince(seed, random), 0);
}

TEST(Build, StyleDrawPicksTheRowAndTakes331Draws) {
  RandomSource random;
  for (std::int32_t r = 0; r < 4; ++r) {
    const auto seed = SeedWhoseDrawsStartWith(r, [](const auto&) { return true; });
    ASSERT_TRUE(seed.has_value());
    random.Seed(*seed);
    FractalState state{};
    FillState(state, 640, 480, 0x00123456, -1, random);
    // One draw for the style, then 330 for the records at eleven each. A first draw of r picks row
    // r, whose count is r + 2.
    EXPECT_EQ(DrawsTakenSince(*seed, random), 331);
    EXPECT_EQ(state.count, r + 2);
    EXPECT_EQ(state.depth, kStyles[static_cast<std::size_t>(r)].depth);
    EXPECT_EQ(state.frame, 0);
    EXPECT_EQ(state.speed, -1);  // sign-extended, not 65535
    EXPECT_EQ(state.color, 0x00123456u);
    if (r == 0) {
      // Row 0 gives scale1 the range 0.7 - 0.3 to 0.7 + 0.3, so the style must be in the state
      // before the records are drawn.
      for (const TransformRecord& record : state.records) {
        EXPECT_GE(record.scale1, 0.4f);
        EXPECT_LE(record.scale1, 1.0f);
        EXPECT_LE(record.scale2, 0.4f);
      }
    }
  }
}

TEST(Build, ZeroSpeedRunsAtTheDefaultOtherSpeedsAsTheyAre) {
  // Values outside the 1 to 19 that EnterSpeed accepts pass unchanged, since loaded settings can
  // hold any 16-bit speed.
  for (const std::int16_t speed : {std::int16_t{1}, std::int16_t{19}, std::int16_t{-32768}, std::int16_t{32767}}) {
    EXPECT_EQ(StateSpeed(speed), speed);
  }
  EXPECT_EQ(StateSpeed(0), kDefaultSpeed);
}

TEST(Size, HalfSizesTruncateTowardZero) {
  struct Case {
    std::int32_t side, half;
  };
  // Each half is (side - 1) / 2 truncated: 640 gives 319.5, so 319, and 0 gives -0.5, so 0. For
  // INT32_MIN the subtraction must not wrap, or the half would be positive.
  for (const Case c : {Case{640, 319}, Case{480, 239}, Case{641, 320}, Case{1, 0}, Case{0, 0}, Case{2, 0}, Case{-1, -1},
                       Case{65536, 32767}, Case{INT32_MIN, -1073741824}}) {
    FractalState state{};
    // Set beforehand to show that a resize leaves the running morph alone.
    state.frame = 7;
    state.count = 3;
    SetStateSize(state, c.side, c.side);
    EXPECT_EQ(state.halfWidth, c.half) << c.side;
    EXPECT_EQ(state.halfHeight, c.half) << c.side;
    EXPECT_EQ(state.width, c.side);
    EXPECT_EQ(state.frame, 7);
    EXPECT_EQ(state.count, 3);
  }
}

}  // namespace
}  // namespace vek
