// The independent reference of the fixed-point rules (tests/support/reference_fixed_point), which
// the reference plotter is built on, against the rules' worked examples; and the engine's
// conversion and MapPoint against the reference for arbitrary values, words and points.
#include "tests/support/reference_fixed_point.h"

#include <cmath>
#include <array>
#include <cstdint>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "engine/fixed_point.h"
#include "engine/rasteriser.h"
#include "tests/support/pixel_mapping_table.h"

namespace vek::testing {
namespace {

// cos1, sin1, cos2, sin2, originXq, originYq, scale1q, scale2q.
std::array<std::int16_t, 8> Words(const TransformRecord& r) {
  // The tests compare this array with bare initialiser lists position by position, so the order
  // here and the order in those lists have to change together.
  return {r.cos1, r.sin1, r.cos2, r.sin2, r.originXq, r.originYq, r.scale1q, r.scale2q};
}

TEST(ReferenceFixedPoint, WordsTruncateTowardZeroAndWrapWithoutClamping) {
  struct Case {
    double value;
    std::int16_t word;
  };
  // The pairs around 8.0 pin the wrap on both sides: 8.0 is 32768 and turns into -32768, while one
  // step below -8.0 is -32769 and turns into 32767. Infinity and NaN have no word of their own and
  // give 0.
  const Case cases[] = {
      {0.5, 2048},
      {-0.25, -1024},
      {1.0, 4096},
      {static_cast<double>(-0.3f), -1228},  // -1228.8 toward zero
      {-1.0 / 4096, -1},
      {-0.0001, 0},
      {32767.0 / 4096, 32767},
      {8.0, -32768},
      {9.0, -28672},
      {-8.0, -32768},
      {-8.0 - 1.0 / 4096, 32767},
      {16.0, 0},
      {-524288.0 - 3.0 / 4096, -3},          // -2^31 - 3 in words: beyond 32 bits, still exact
      {1099511627776.0 + 5.0 / 4096, 5},      // 2^40 + 5/4096
      {static_cast<double>(3.0e38f), 0},      // a multiple of 2^16 in words
      {std::numeric_limits<double>::infinity(), 0},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reference::Word(c.value), c.word) << c.value;
  }
}

TEST(ReferenceFixedPoint, WorkedExampleWordsAndImages) {
  TransformRecord record{};
  record.originX = 0.5f;
  record.originY = -0.25f;
  record.scale1 = 0.75f;
  record.scale2 = 0.25f;
  record.angle1 = 0.5f;
  record.angle2 = -1.0f;
  reference::ComputeWords(record);
  // Truncation shows in these words: cos 0.5 is about 3594.58 in 4096ths and gives 3594, and sin
  // -1 is about -3446.67 and gives -3446, not -3447.
  EXPECT_EQ(Words(record), (std::array<std::int16_t, 8>{3594, 1963, 2213, -3446, 2048, -1024, 3072, 1024}));
  EXPECT_EQ(reference::MapPoint(record, 4096, 2048), (reference::Point{1954, 1668}));
  // This point is the record's own origin, 2048 and -1024, and still moves.
  EXPECT_EQ(reference::MapPoint(record, 2048, -1024), (reference::Point{1987, -455}));
}

TEST(ReferenceFixedPoint, ImagesWrapInsideTheMap) {
  TransformRecord identity{};
  // With the sines, the origin and the second scale left at 0, a cosine and a scale of 4096, which
  // is 1.0, map each point to itself.
  identity.cos1 = 4096;
  identity.scale1q = 4096;
  TransformRecord doubling = identity;
  // Doubles the distance from an origin at x = 16384. From 24576 the distance is 8192, doubled
  // 16384, and adding the origin gives 32768, which wraps to -32768.
  doubling.scale1q = 8192;
  doubling.originXq = 16384;
  struct Case {
    const char* name;
    const TransformRecord* record;
    reference::Point from, to;
  };
  const Case cases[] = {
      {"identity at the corner", &identity, {-32768, 32767}, {-32768, 32767}},
      {"identity inside", &identity, {12345, -6172}, {12345, -6172}},
      {"16384 + 16384 wraps", &doubling, {24576, 0}, {-32768, 0}},
      {"u = -65536 wraps to 0", &doubling, {-16384, 0}, {16384, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reference::MapPoint(*c.record, c.from.x, c.from.y), c.to) << c.name;
  }
}

TEST(ReferenceFixedPoint, PixelsOf640x480AndSteps) {
  const auto pixel = [](reference::Point image) {
    return reference::PixelIndex(image, kTableHalfX, kTableHalfY, kTableWidth);
  };
  for (const PixelMappingRow& c : kPixelMapping640x480) {
    // The other coordinate stays 0 and so lands on the middle row or column; each table entry
    // therefore tests one axis alone. The index is row by row: column + row * width.
    EXPECT_EQ(pixel({c.coordinate, 0}), c.column + kTableHalfY * kTableWidth) << c.coordinate;
    EXPECT_EQ(pixel({0, c.coordinate}), kTableHalfX + c.row * kTableWidth) << c.coordinate;
  }
  EXPECT_EQ(pixel({1954, 1668}), kWorkedExamplePixel);
  for (const std::int64_t step : {-1, -16, 16, -65535, 65535}) EXPECT_TRUE(reference::IsLargeStep(step)) << step;
  // Together with the line above this fixes the limit: 15 is still small, 16 is large, and a
  // negative step is large even at -1.
  for (const std::int64_t step : {0, 1, 15}) EXPECT_FALSE(reference::IsLargeStep(step)) << step;
}

// Values, words and points of every kind: floats across the plane and its wrap, and of any size;
// angles across the morph's overshoot; the 16-bit words unrestricted but for the rotation words,
// which lie within +/-4096 as the conversion makes them.
TEST(ReferenceFixedPoint, EngineConversionAndMapPointAgreeWithTheReference) {
  // A constant seed makes the sequence repeat from run to run, so a reported case number can be
  // reached again.
  std::mt19937_64 random(20);
  std::uniform_real_distribution<double> plane(-9.0, 9.0);
  // From 2^-20, far below one step of 2^-12, where the word is 0, up to 2^70, which in words
  // exceeds 64 bits.
  std::uniform_real_distribution<double> exponent(-20.0, 70.0);
  std::uniform_real_distribution<float> floatPlane(-9.0f, 9.0f);
  std::uniform_real_distribution<float> angle(-60.0f, 60.0f);
  std::uniform_int_distribution<std::uint32_t> wordBits(0, 0xFFFF);
  std::uniform_int_distribution<std::int32_t> rotationOffset(0, 2 * kQ12One);
  const auto anyWord = [&] { return static_cast<std::int16_t>(wordBits(random)); };
  // The offset runs from 0 to 2 * kQ12One inclusive, so both ends of the rotation range can occur.
  const auto rotationWord = [&] { return static_cast<std::int16_t>(rotationOffset(random) - kQ12One); };
  constexpr int kCases = 200000;
  for (int i = 0; i < kCases; ++i) {
    const double value = i % 2 == 0 ? plane(random) : std::copysign(std::exp2(exponent(random)), plane(random));
    ASSERT_EQ(ToQ12(value), reference::Word(value)) << value;

    TransformRecord floats{};
    floats.originX = floatPlane(random);
    floats.originY = floatPlane(random);
    floats.scale1 = floatPlane(random);
    floats.scale2 = floatPlane(random);
    floats.angle1 = angle(random);
    floats.angle2 = angle(random);
    // Copied before either conversion runs, so both start from the same floats and neither sees
    // the other's words.
    TransformRecord expected = floats;
    reference::ComputeWords(expected);
    ComputeFixedPointWords(floats);
    ASSERT_EQ(Words(floats), Words(expected)) << "case " << i << ", angles " << floats.angle1 << " " << floats.angle2;

    // The float fields stay 0 here: both mappings have to work from the words alone.
    TransformRecord record{};
    record.originXq = anyWord();
    record.originYq = anyWord();
    record.scale1q = anyWord();
    record.scale2q = anyWord();
    record.cos1 = rotationWord();
    record.sin1 = rotationWord();
    record.cos2 = rotationWord();
    record.sin2 = rotationWord();
    const std::int16_t x = anyWord();
    const std::int16_t y = anyWord();
    const Point16 engine = MapPoint(record, x, y);
    ASSERT_EQ((reference::Point{engine.x, engine.y}), reference::MapPoint(record, x, y)) << "case " << i;
  }
}

}  // namespace
}  // namespace vek::testing
