#include "tests/support/reference_fixed_point.h"

#include <cmath>

#include "engine/portable_math.h"

namespace vek::testing::reference {
namespace {

constexpr std::int64_t kWordPeriod = 65536;  // 2^16
constexpr std::int64_t kWordHalf = 32768;    // 2^15
constexpr std::int64_t kOne = 4096;          // 1.0 in words
constexpr std::int64_t kPlaneHalf = 32768;   // the plane's half extent in words
constexpr std::int64_t kSmallStepBits = 0xF;
// Doubles at or beyond 2^62 in magnitude are taken apart exactly before the truncation.
constexpr double kSafeMagnitude = 4611686018427387904.0;  // 2^62

}  // namespace

std::int16_t Wrap16(std::int64_t a) {
  std::int64_t low = a % kWordPeriod;  // -65535..65535, with the sign of a
  if (low < -kWordHalf) low += kWordPeriod;
  if (low >= kWordHalf) low -= kWordPeriod;
  return static_cast<std::int16_t>(low);
}

std::int64_t TruncDiv(std::int64_t a, std::int64_t n) { return a < 0 ? -((-a) / n) : a / n; }

std::int16_t Word(double value) {
  const double scaled = value * static_cast<double>(kOne);  // a power of two: exact
  if (!std::isfinite(scaled)) return 0;
  if (std::fabs(scaled) < kSafeMagnitude) return Wrap16(static_cast<std::int64_t>(scaled));
  // So large a double is a whole number, and its remainder by 65536 is exact.
  return Wrap16(static_cast<std::int64_t>(std::fmod(scaled, static_cast<double>(kWordPeriod))));
}

void ComputeWords(TransformRecord& record) {
  const double angle1 = record.angle1;
  const double angle2 = record.angle2;
  record.cos1 = Word(PortableCos(angle1));
  record.sin1 = Word(PortableSin(angle1));
  record.cos2 = Word(PortableCos(angle2));
  record.sin2 = Word(PortableSin(angle2));
  record.originXq = Word(record.originX);
  record.originYq = Word(record.originY);
  record.scale1q = Word(record.scale1);
  record.scale2q = Word(record.scale2);
}

Point MapPoint(const TransformRecord& record, std::int16_t x, std::int16_t y) {
  const std::int64_t originX = record.originXq;
  const std::int64_t originY = record.originYq;
  const std::int64_t scale1 = record.scale1q;
  const std::int64_t scale2 = record.scale2q;
  const std::int64_t cos1 = record.cos1, sin1 = record.sin1, cos2 = record.cos2, sin2 = record.sin2;
  // u, v: the point's offset from the origin, scaled; p, w: (u, -v) taken again from the origin,
  // scaled, w as the negated quotient.
  const std::int64_t u = Wrap16(TruncDiv(Wrap16(x - originX) * scale1, kOne));
  const std::int64_t v = Wrap16(TruncDiv(Wrap16(y - originY) * scale1, kOne));
  const std::int64_t p = Wrap16(TruncDiv(Wrap16(u - originX) * scale2, kOne));
  const std::int64_t w = Wrap16(-TruncDiv(Wrap16(v + originY) * scale2, kOne));
  // Both rotations summed whole before the one division.
  const std::int64_t sumX = cos1 * u - sin1 * v + cos2 * p - sin2 * w;
  const std::int64_t sumY = sin1 * u + cos1 * v + sin2 * p + cos2 * w;
  return {Wrap16(originX + TruncDiv(sumX, kOne)), Wrap16(originY + TruncDiv(sumY, kOne))};
}

std::size_t PixelIndex(Point image, std::int16_t halfX, std::int16_t halfY, std::int32_t width) {
  const std::int64_t column = halfX + TruncDiv(std::int64_t{image.x} * halfX, kPlaneHalf);
  const std::int64_t row = halfY - TruncDiv(std::int64_t{image.y} * halfY, kPlaneHalf);
  return static_cast<std::size_t>(column + row * width);
}

bool IsLargeStep(std::int64_t step) { return (step & ~kSmallStepBits) != 0; }

}  // namespace vek::testing::reference
