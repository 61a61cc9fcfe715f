// The pixel words hosts use. The effect stores its colour word, 0x00RRGGBB, into the frame as it
// is, all 32 bits; a colour from stored settings may carry a top byte there, and no output shows
// it: the top byte of a pixel is ignored, by the rule here and nowhere else (frames over a
// transparent background carry alpha there instead: background_alpha.h). Hosts that take other
// byte orders get the word of a colour in theirs, opaque or at an alpha: BGRA8888 (blue, green,
// red, alpha in memory: frei0r's, and a BGRA texture's) and RGBA (red, green, blue, alpha: a
// canvas's).
#pragma once

#include <bit>
#include <cstdint>
#include <span>

#include "plugin/color.h"

namespace vek::host {

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
              "pixels are words of one byte order");

// The colour a pixel of the effect's frame shows: its red, green and blue, the top byte clear.
constexpr std::uint32_t RgbOf(std::uint32_t pixel) {
  constexpr std::uint32_t kRgbMask = 0x00FFFFFF;
  return pixel & kRgbMask;
}
constexpr std::uint32_t RgbOf(Color color) { return RgbOf(color.Rgb()); }

// Whether two pixels show the same colour.
constexpr bool SameRgb(std::uint32_t a, std::uint32_t b) { return RgbOf(a ^ b) == 0; }

// The order of a host's four bytes in memory, from the lowest address.
enum class PixelOrder {
  kBgra,  // blue, green, red, alpha
  kRgba,  // red, green, blue, alpha
};

namespace detail {

inline constexpr int kByteBits = 8;
inline constexpr std::uint32_t kByteMask = 0xFF;

// The word whose bytes in memory are b0, b1, b2, b3 from the lowest address.
constexpr std::uint32_t WordOfBytes(std::uint32_t b0, std::uint32_t b1, std::uint32_t b2, std::uint32_t b3) {
  if constexpr (std::endian::native == std::endian::little) {
    return b0 | (b1 << kByteBits) | (b2 << (2 * kByteBits)) | (b3 << (3 * kByteBits));
  } else {
    return (b0 << (3 * kByteBits)) | (b1 << (2 * kByteBits)) | (b2 << kByteBits) | b3;
  }
}

// Byte `index` (0 at the lowest address) of a word in memory.
constexpr std::uint32_t ByteOfWord(std::uint32_t word, int index) {
  const int shift = std::endian::native == std::endian::little ? index * kByteBits : (3 - index) * kByteBits;
  return (word >> shift) & kByteMask;
}

}  // namespace detail

inline constexpr std::uint8_t kOpaqueAlpha = 0xFF;
inline constexpr std::uint8_t kTransparentAlpha = 0;

// The host's pixel of `color` at `alpha` (straight, not premultiplied) in `order`, whatever the
// machine's byte order.
constexpr std::uint32_t Word(PixelOrder order, Color color, std::uint8_t alpha) {
  const std::uint32_t red = color.Red();
  const std::uint32_t green = color.Green();
  const std::uint32_t blue = color.Blue();
  return order == PixelOrder::kBgra ? detail::WordOfBytes(blue, green, red, alpha)
                                    : detail::WordOfBytes(red, green, blue, alpha);
}

// The host's opaque pixel of `color` in `order`.
constexpr std::uint32_t OpaqueWord(PixelOrder order, Color color) { return Word(order, color, kOpaqueAlpha); }

// The alpha of a host's pixel: the fourth byte in memory in either order.
constexpr std::uint8_t AlphaOfWord(std::uint32_t word) {
  constexpr int kAlphaByte = 3;
  return static_cast<std::uint8_t>(detail::ByteOfWord(word, kAlphaByte));
}

// The colour of a host's pixel in `order`, its alpha ignored.
constexpr Color ColorOfWord(PixelOrder order, std::uint32_t word) {
  const auto byte = [word](int index) { return static_cast<std::uint8_t>(detail::ByteOfWord(word, index)); };
  return order == PixelOrder::kBgra ? Color::FromChannels(byte(2), byte(1), byte(0))
                                    : Color::FromChannels(byte(0), byte(1), byte(2));
}

// Each pixel of the effect's frame as the host's opaque word in `order`; `words` has the
// frame's size.
void ToOpaqueWords(PixelOrder order, std::span<const std::uint32_t> frame, std::span<std::uint32_t> words);

}  // namespace vek::host
