// The morph timeline: every float of every transform travels along chained cubic Bezier segments
// through the control sets P0..P3. A segment at speed s lasts 1000 / s + 1 frames; the next one
// starts at the old end point, leaves it with the old slope, and heads for two new random sets.
#pragma once

#include <cstdint>

#include "engine/fractal_state.h"
#include "engine/random.h"

namespace vek {

inline constexpr std::int32_t kSegmentScale = 1000;  // t = frame x speed / 1000

// The last frame of a segment at `speed` (above 0); the segment lasts one frame more.
constexpr std::int32_t LastSegmentFrame(std::int32_t speed) { return kSegmentScale / speed; }

// Writes the drawn set: the segment's point at t = frame x speed x 0.001 (never clamped).
void InterpolateDrawnSet(FractalState& state);

// Moves to the next frame or, after the segment's last frame (1000 / speed), chains a new segment.
// The two new control sets are drawn from `random`.
void AdvanceTimeline(FractalState& state, RandomSource& random);

}  // namespace vek
