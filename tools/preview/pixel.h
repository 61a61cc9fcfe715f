// The effect's pixels: 32-bit words 0x00RRGGBB. The top byte may carry whatever a stored colour
// held; every output ignores it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vek::preview {

inline constexpr std::uint32_t kRgbMask = 0x00FFFFFF;

constexpr std::uint8_t RedOf(std::uint32_t pixel) { return static_cast<std::uint8_t>(pixel >> 16); }
constexpr std::uint8_t GreenOf(std::uint32_t pixel) { return static_cast<std::uint8_t>(pixel >> 8); }
constexpr std::uint8_t BlueOf(std::uint32_t pixel) { return static_cast<std::uint8_t>(pixel); }
constexpr std::uint32_t RgbPixel(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return (red << 16) | (green << 8) | blue;
}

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
