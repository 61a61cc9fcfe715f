// The pixel mapping of a 640 x 480 frame (half sizes 319 and 239) as the rules give it, column for
// an x and row for a y, for the engine's tests and the reference's alike.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vek::testing {

inline constexpr std::int32_t kTableWidth = 640;
inline constexpr std::int16_t kTableHalfX = 319;
inline constexpr std::int16_t kTableHalfY = 239;

struct PixelMappingRow {
  std::int16_t coordinate;
  std::size_t column;  // for x = coordinate
  std::size_t row;     // for y = coordinate
};
inline constexpr PixelMappingRow kPixelMapping640x480[] = {
    {-32768, 0, 478}, {-4096, 280, 268}, {-1000, 310, 246}, {0, 319, 239},
    {1, 319, 239},    {4096, 358, 210},  {32767, 637, 1},
};

// The worked example's image (1954, 1668) lands here.
inline constexpr std::size_t kWorkedExamplePixel = 145618;

}  // namespace vek::testing
