/*
 * Builds an effect's starting state from one random source: FillState picks a style, copies its
 * ranges, sets the size and fills the records with skewed draws. The draws share one sequence, so
 * their order is part of the result: moving, adding or dropping one changes what a seed produces.
 */
#include "engine/fractal_state.h"

#include "engine/portable_math.h"

namespace vek {
namespace {

// The float nearest to 1/32767 (2^-15 + 2^-30): the largest draw scales to just below 1.
constexpr float kDrawScale = 3.0518509447574615e-05f;

constexpr float kOriginSpread = 0.8f;
constexpr float kAngleSpreadDegrees = 360.0f;
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr float kOriginSteepness = 4.0f;
constexpr float kScale1Steepness = 3.0f;
constexpr float kScale2Steepness = 2.0f;
constexpr float kAngleSteepness = 4.0f;

// spread x W(r x c, k), formed as spread x (1 - e^(-k u^2)), then divided by (1 - e^(-k)).
double SkewedMagnitude(float spread, float k, std::int32_t draw) {
  // Squaring u makes the curve start flat, and the final division brings a full draw up to about
  // the spread. With spread 0.8 and k 4, u = 0.5 gives 0.8 x 0.632 / 0.982, about 0.515. A k of
  // zero would divide zero by zero.
  const double u = draw * static_cast<double>(kDrawScale);
  const double steepness = k;
  const double rise = static_cast<double>(spread) * (1.0 - PortableExp(-steepness * u * u));
  return rise / (1.0 - PortableExp(-steepness));
}

float DrawAngle(RandomSource& random) {
  return static_cast<float>(DrawSigned(0.0f, kAngleSpreadDegrees, kAngleSteepness, random) * kRadiansPerDegree);
}

}  // namespace

double DrawSigned(float base, float spread, float k, RandomSource& random) {
  const float magnitude = static_cast<float>(SkewedMagnitude(spread, k, random.Next()));
  // The sign is drawn after the magnitude, and even when the magnitude is zero, so each call takes
  // the same two draws.
  const bool add = random.Below(2) == 1;
  return add ? static_cast<double>(base) + magnitude : static_cast<double>(base) - magnitude;
}

double DrawPositive(float base, float spread, float k, RandomSource& random) {
  return static_cast<double>(base) + SkewedMagnitude(spread, k, random.Next());
}

void RandomizeRecords(const FractalState& state, TransformRecord* first, std::int32_t n, RandomSource& random) {
  for (TransformRecord* record = first; record != first + n; ++record) {
    // A record takes six magnitudes and five signs in this order; scale2 has no sign draw and
    // cannot go below zero.
    record->originX = static_cast<float>(DrawSigned(0.0f, kOriginSpread, kOriginSteepness, random));
    record->originY = static_cast<float>(DrawSigned(0.0f, kOriginSpread, kOriginSteepness, random));
    record->scale1 = static_cast<float>(DrawSigned(state.scale1Base, state.scale1Spread, kScale1Steepness, random));
    record->scale2 = static_cast<float>(DrawPositive(0.0f, state.scale2Spread, kScale2Steepness, random));
    record->angle1 = DrawAngle(random);
    record->angle2 = DrawAngle(random);
  }
}

void FillState(FractalState& state, std::int32_t width, std::int32_t height, std::uint32_t color, Speed speed,
               RandomSource& random) {
  const Style& style = kStyles[static_cast<std::size_t>(random.Below(static_cast<std::int32_t>(kStyles.size())))];
  state.count = style.count;
  state.depth = style.depth;
  state.scale1Base = style.scale1Base;
  state.scale1Spread = style.scale1Spread;
  state.scale2Spread = style.scale2Spread;
  SetStateSize(state, width, height);
  state.frame = 0;
  state.speed = StateSpeed(speed);
  state.color = color;
  // Fills all kRecordCount records, not just the style's count, and reads the scale ranges from
  // state, so those must be set first.
  RandomizeRecords(state, state.records.data(), kRecordCount, random);
}

// A size of 640 x 480 gives halves of 319 and 239; sizes 0 and 1 both give 0.
void SetStateSize(FractalState& state, std::int32_t width, std::int32_t height) {
  state.width = width;
  state.height = height;
  // In 64 bits, so that the most negative size cannot overflow.
  state.halfWidth = static_cast<std::int32_t>((std::int64_t{width} - 1) / 2);
  state.halfHeight = static_cast<std::int32_t>((std::int64_t{height} - 1) / 2);
}

}  // namespace vek
