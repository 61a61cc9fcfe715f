// The effect's pixels: 32-bit words 0x00RRGGBB. The top byte may carry whatever a stored colour
// held; every output ignores it.
#pragma once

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

// "#RRGGBB", as the command line takes it.
std::string HexColor(std::uint32_t color);

}  // namespace vek::preview
