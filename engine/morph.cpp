/*
 * Moves the six floats of every transform along cubic Bezier curves joined end to end. Each frame
 * is first blended from the four control sets into the drawn set, then the timeline steps; after a
 * segment's last frame the control sets are rebuilt in place for the next curve.
 */
#include "engine/morph.h"

#include <array>

namespace vek {
namespace {

constexpr double kCurveStep = 0.001;  // 1 / kSegmentScale as the double the curve parameter uses

// The six floats of a record, in record order, for the per-field loops below.
using FieldPointer = float TransformRecord::*;
constexpr std::array<FieldPointer, 6> kFloatFields = {
    &TransformRecord::originX, &TransformRecord::originY, &TransformRecord::scale1,
    &TransformRecord::scale2,  &TransformRecord::angle1,  &TransformRecord::angle2,
};

struct BernsteinWeights {
  float p0;
  float p1;
  float p2;
  float p3;
};

BernsteinWeights WeightsAt(double t) {
  const double s = 1.0 - t;
  return {static_cast<float>(s * s * s), static_cast<float>(3.0 * t * s * s), static_cast<float>(3.0 * s * t * t),
          static_cast<float>(t * t * t)};
}

}  // namespace

void InterpolateDrawnSet(FractalState& state) {
  // Frame 250 at speed 2 gives t = 0.5 and the weights 1/8, 3/8, 3/8, 1/8.
  const double t = static_cast<double>(state.frame * state.speed) * kCurveStep;
  const BernsteinWeights weight = WeightsAt(t);
  TransformRecord* drawn = state.Block(RecordBlock::kDrawn);
  const TransformRecord* p0 = state.Block(RecordBlock::kP0);
  const TransformRecord* p1 = state.Block(RecordBlock::kP1);
  const TransformRecord* p2 = state.Block(RecordBlock::kP2);
  const TransformRecord* p3 = state.Block(RecordBlock::kP3);
  for (std::int32_t j = 0; j < state.count; ++j) {
    for (const FieldPointer field : kFloatFields) {
      // The weights are already floats, but the sum runs in double and is rounded once; another
      // order of terms could change the last bit.
      const double sum =
          static_cast<double>(weight.p3) * (p3[j].*field) + static_cast<double>(weight.p2) * (p2[j].*field) +
          static_cast<double>(weight.p1) * (p1[j].*field) + static_cast<double>(weight.p0) * (p0[j].*field);
      drawn[j].*field = static_cast<float>(sum);
    }
  }
}

void AdvanceTimeline(FractalState& state, RandomSource& random) {
  const std::int32_t lastFrame = LastSegmentFrame(state.speed);
  if (state.frame < lastFrame) {
    ++state.frame;
    return;
  }
  TransformRecord* p0 = state.Block(RecordBlock::kP0);
  TransformRecord* p1 = state.Block(RecordBlock::kP1);
  TransformRecord* p2 = state.Block(RecordBlock::kP2);
  TransformRecord* p3 = state.Block(RecordBlock::kP3);
  for (std::int32_t j = 0; j < state.count; ++j) {
    // The new P1 mirrors the old P2 in the old P3, so the curves meet with equal slopes.
    for (const FieldPointer field : kFloatFields) {
      // An old P2 of 0.4 and P3 of 0.7 give a new P1 of 1.0; nothing clamps it.
      const double end = p3[j].*field;
      p1[j].*field = static_cast<float>((end + end) - (p2[j].*field));
    }
    p0[j] = p3[j];
  }
  // Only now may P2 and P3 be overwritten, as the loop above read their old values. P2 draws
  // before P3, eleven draws per record, so swapping the calls changes the animation a seed gives.
  RandomizeRecords(state, p2, state.count, random);
  RandomizeRecords(state, p3, state.count, random);
  state.frame = 0;
}

}  // namespace vek
