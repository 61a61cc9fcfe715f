// The fractal state of one effect: its style, its transform records (the drawn set and the four
// control sets of the morph), colour, speed, frame counter and frame size; and the random draws
// that give transform records their parameters.
#pragma once

#include <array>
#include <cstdint>

#include "engine/random.h"
#include "engine/speed.h"

namespace vek {

// One map of the iterated function system. The floats are its parameters; the words are their
// Q12 forms, computed by the rasteriser for the drawn set before every drawing pass.
struct TransformRecord {
  float originX;
  float originY;
  float scale1;
  float scale2;
  float angle1;  // radians
  float angle2;  // radians
  std::int16_t cos1;
  std::int16_t sin1;
  std::int16_t cos2;
  std::int16_t sin2;
  std::int16_t originXq;
  std::int16_t originYq;
  std::int16_t scale1q;
  std::int16_t scale2q;
};

inline constexpr int kRecordCount = 30;
inline constexpr int kMaxTransforms = 5;

// Record j of every block belongs to transform j.
enum class RecordBlock { kDrawn = 0, kP0 = 1, kP1 = 2, kP2 = 3, kP3 = 4 };

struct FractalState {
  std::int32_t count;                                 // transforms, 2..5, fixed by the style
  std::array<TransformRecord, kRecordCount> records;  // five blocks of `count` records, then unused
  std::int32_t depth;                                 // recursion depth budget of every drawing pass
  std::uint32_t color;                                // 0x00RRGGBB, written into the frame as it is
  std::int32_t frame;                                 // frame within the current morph segment
  std::int32_t speed;                                 // morph speed; never 0
  std::int32_t width;
  std::int32_t height;
  std::int32_t halfWidth;   // (width - 1) / 2, truncated toward zero
  std::int32_t halfHeight;  // (height - 1) / 2, truncated toward zero
  float scale1Base;
  float scale1Spread;
  float scale2Spread;

  TransformRecord* Block(RecordBlock block) { return records.data() + static_cast<int>(block) * count; }
  const TransformRecord* Block(RecordBlock block) const { return records.data() + static_cast<int>(block) * count; }
};

struct Style {
  std::int32_t count;
  std::int32_t depth;
  float scale1Base;
  float scale1Spread;
  float scale2Spread;
};

// Row r is picked by the build's first draw, Below(4).
inline constexpr std::array<Style, 4> kStyles = {{
    {2, 10, 0.7f, 0.3f, 0.4f},
    {3, 6, 0.6f, 0.4f, 0.3f},
    {4, 4, 0.5f, 0.4f, 0.3f},
    {5, 3, 0.5f, 0.4f, 0.3f},
}};

// Random draws, each skewed toward the full spread by the weight
// W(u, k) = (1 - e^(-k u^2)) / (1 - e^(-k)) of a magnitude draw u in [0, 1).
// base -/+ spread x W: a magnitude draw, then a sign draw (odd adds, even subtracts).
double DrawSigned(float base, float spread, float k, RandomSource& random);
// base + spread x W: one draw.
double DrawPositive(float base, float spread, float k, RandomSource& random);

// Draws the six floats of n consecutive records, eleven draws each, record by record.
void RandomizeRecords(const FractalState& state, TransformRecord* first, std::int32_t n, RandomSource& random);

// Fills a new state for a frame of width x height: the style draw, then all 30 records in index
// order (331 draws). The speed goes through StateSpeed.
void FillState(FractalState& state, std::int32_t width, std::int32_t height, std::uint32_t color, Speed speed,
               RandomSource& random);

// Sets the frame size and the half sizes derived from it; nothing else changes.
void SetStateSize(FractalState& state, std::int32_t width, std::int32_t height);

}  // namespace vek
