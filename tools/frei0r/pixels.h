// The edge between the effect's pixels and the host's. The plugins declare frei0r's BGRA8888
// model, whose bytes in memory are blue, green, red and alpha. The rasteriser stores its colour
// word as it is, so the plugins give it the host's opaque pixel for the colour and it draws
// straight into the host's frame, in either byte order; these loops do the rest of a frame.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "tools/frei0r/frei0r_api.h"

namespace vek::frei0r {

inline constexpr int kColorModel = F0R_COLOR_MODEL_BGRA8888;

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
              "pixels are words of one byte order");

// The host's BGRA8888 pixel for a 0x00RRGGBB colour, opaque, whatever the machine's byte order.
constexpr std::uint32_t OpaqueBgraPixel(std::uint32_t color) {
  constexpr std::uint32_t kByteMask = 0xFF;
  constexpr std::uint32_t kOpaque = 0xFF;
  constexpr int kByteBits = 8;
  const std::uint32_t blue = color & kByteMask;
  const std::uint32_t green = (color >> kByteBits) & kByteMask;
  const std::uint32_t red = (color >> (2 * kByteBits)) & kByteMask;
  if constexpr (std::endian::native == std::endian::little) {
    // Blue, green, red, alpha in memory: the word 0xAARRGGBB.
    return (kOpaque << (3 * kByteBits)) | (red << (2 * kByteBits)) | (green << kByteBits) | blue;
  } else {
    // The word 0xBBGGRRAA.
    return (blue << (3 * kByteBits)) | (green << (2 * kByteBits)) | (red << kByteBits) | kOpaque;
  }
}

// Every pixel of `out` the host's opaque pixel for `color` (0x00RRGGBB).
void FillOpaque(std::uint32_t color, std::size_t count, std::uint32_t* out);

// The incoming frame into `out`; nothing to do when `in` is `out` itself.
void CopyFrame(const std::uint32_t* in, std::size_t count, std::uint32_t* out);

// Each pixel's shade by the age its tag gives: shades[min(now - tag, lastShade)], ages counted
// modulo 2^32 as the tags are.
void WriteShades(const std::uint32_t* tags, std::uint32_t now, const std::uint32_t* shades, std::uint32_t lastShade,
                 std::size_t count, std::uint32_t* out);

}  // namespace vek::frei0r
