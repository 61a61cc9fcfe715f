// The edge between the effect's pixels and the host's. The effect draws 0x00RRGGBB words into a
// frame of its own; the plugins declare frei0r's BGRA8888 model, whose bytes in memory are blue,
// green, red and alpha, and write that out with an opaque alpha.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "tools/frei0r/frei0r_api.h"

namespace vek::frei0r {

inline constexpr int kColorModel = F0R_COLOR_MODEL_BGRA8888;

// The effect's colours always have a zero top byte (the parameters make them), so it never draws
// this word: a pixel of the filter's frame that still holds it was left alone by the drawing.
inline constexpr std::uint32_t kUntouchedPixel = 0xFF000000;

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

// Every pixel of the effect's frame, opaque.
void WriteSourceFrame(const std::uint32_t* drawn, std::size_t count, std::uint32_t* out);

// The incoming pixel where the drawing left kUntouchedPixel, the drawn colour, opaque, elsewhere.
// `in` may be `out` itself.
void WriteFilterFrame(const std::uint32_t* drawn, const std::uint32_t* in, std::size_t count, std::uint32_t* out);

}  // namespace vek::frei0r
