// The fixed-point rules of the plotter written out a second time, from the rules alone and in
// 64-bit arithmetic, sharing no code with the engine: the conversion of a record's floats to its
// words, the image of a point under one transform, the pixel of an image and the step test. The
// reference plotter is built on these, so that a fault in the engine's MapPoint or its conversion
// shows as frames that differ, instead of being copied into the frames it is held against.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/fractal_state.h"

namespace vek::testing::reference {

// a brought into -32768..32767 by adding or subtracting a multiple of 65536.
std::int16_t Wrap16(std::int64_t a);

// a / n, truncated toward zero, for n > 0.
std::int64_t TruncDiv(std::int64_t a, std::int64_t n);

// value x 4096, truncated toward zero, then wrapped into 16 bits; nothing is clamped. Values
// that are not finite give 0.
std::int16_t Word(double value);

// The record's eight words from its floats: origins and scales converted as they are, cosines
// and sines of the angles (the float widened to a double, through the engine's own portable
// cosine and sine, whose values are tested apart) converted likewise.
void ComputeWords(TransformRecord& record);

struct Point {
  std::int16_t x;
  std::int16_t y;
  bool operator==(const Point&) const = default;
};

// The image of (x, y) under the transform whose words the record holds.
Point MapPoint(const TransformRecord& record, std::int16_t x, std::int16_t y);

// The pixel index of an image in a frame `width` wide whose half sizes are halfX and halfY.
std::size_t PixelIndex(Point image, std::int16_t halfX, std::int16_t halfY, std::int32_t width);

// Whether a step (the whole difference of two coordinates) has a bit set above its lowest four.
bool IsLargeStep(std::int64_t step);

}  // namespace vek::testing::reference
