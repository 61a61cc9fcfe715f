// Where a drawing pass stores: a frame, a frame that keeps the box of what was stored, or any sink
// behind a function pointer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace vek {

// A rectangle of a frame's pixels: columns left..right - 1 of rows top..bottom - 1, no pixel when
// either range is empty.
struct PixelBounds {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  static constexpr PixelBounds Whole(std::int32_t width, std::int32_t height) { return {0, 0, width, height}; }
  constexpr bool IsEmpty() const { return left >= right || top >= bottom; }
  constexpr std::int32_t Width() const { return IsEmpty() ? 0 : right - left; }
  constexpr std::int32_t Height() const { return IsEmpty() ? 0 : bottom - top; }
  friend constexpr bool operator==(const PixelBounds&, const PixelBounds&) = default;
};

// The smallest rectangle holding both.
constexpr PixelBounds Union(const PixelBounds& a, const PixelBounds& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// The pixels in both (empty, as {}, when none).
constexpr PixelBounds Intersection(const PixelBounds& a, const PixelBounds& b) {
  const PixelBounds both{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                         std::min(a.bottom, b.bottom)};
  return both.IsEmpty() ? PixelBounds{} : both;
}

// The box of the images a pass stored, in the plane's 16-bit coordinates; empty until one is added.
struct ImageBox {
  std::int16_t lowX = std::numeric_limits<std::int16_t>::max();
  std::int16_t lowY = std::numeric_limits<std::int16_t>::max();
  std::int16_t highX = std::numeric_limits<std::int16_t>::min();
  std::int16_t highY = std::numeric_limits<std::int16_t>::min();

  constexpr bool IsEmpty() const { return lowX > highX; }
  constexpr void Add(std::int16_t x, std::int16_t y) {
    lowX = std::min(lowX, x);
    lowY = std::min(lowY, y);
    highX = std::max(highX, x);
    highY = std::max(highY, y);
  }
};

// The pixel at an index gets the state's colour, all 32 bits.
struct FrameSink {
  std::uint32_t* pixels;
  std::uint32_t color;
  void Store(std::size_t index) const { pixels[index] = color; }
};

// The same, and the box of every image stored: the plotters add each image to it, so that a host
// knows which rectangle of the frame the pass may have changed.
struct BoundedFrameSink {
  std::uint32_t* pixels;
  std::uint32_t color;
  ImageBox images;
  void Store(std::size_t index) const { pixels[index] = color; }
};

// Any sink, for the plotters compiled apart for one instruction set each.
struct StoreCallback {
  void (*store)(void* context, std::size_t index);
  void* context;
  void Store(std::size_t index) const { store(context, index); }
};

}  // namespace vek
