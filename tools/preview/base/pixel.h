// The effect's pixels: 32-bit words 0x00RRGGBB. The top byte may carry whatever a stored colour
// held; every output ignores it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vek::preview {

// A pixel's channels are those of plugin/color.h's Color.
inline constexpr std::uint32_t kRgbMask = 0x00FFFFFF;

// Frames are mostly runs of one colour (the background): encoders look at them this many pixels
// at a time, a test the compiler turns into a few vector instructions.
inline constexpr std::size_t kRunLength = 8;

// Whether the kRunLength pixels from `pixels` all have `color` (0x00RRGGBB), top bytes ignored.
inline bool IsRunOf(const std::uint32_t* pixels, std::uint32_t color) {
  std::uint32_t difference = 0;
  for (std::size_t i = 0; i < kRunLength; ++i) {
    difference |= pixels[i] ^ color;
  }
  return (difference & kRgbMask) == 0;
}

// "#RRGGBB", as the command line takes it.
std::string HexColor(std::uint32_t color);

}  // namespace vek::preview
