#include "tools/frei0r/pixels.h"

#include <cstring>

namespace vek::frei0r {
namespace {

constexpr unsigned kByteMask = 0xFF;
constexpr unsigned char kOpaque = 0xFF;
constexpr int kRedShift = 16;
constexpr int kGreenShift = 8;

}  // namespace

std::uint32_t OpaqueBgraPixel(std::uint32_t color) {
  const unsigned char bytes[sizeof(std::uint32_t)] = {static_cast<unsigned char>(color & kByteMask),
                                                      static_cast<unsigned char>((color >> kGreenShift) & kByteMask),
                                                      static_cast<unsigned char>((color >> kRedShift) & kByteMask),
                                                      kOpaque};
  std::uint32_t pixel = 0;
  std::memcpy(&pixel, bytes, sizeof pixel);
  return pixel;
}

void WriteSourceFrame(const std::uint32_t* drawn, std::size_t count, std::uint32_t* out) {
  for (std::size_t i = 0; i < count; ++i) {
    out[i] = OpaqueBgraPixel(drawn[i]);
  }
}

void WriteFilterFrame(const std::uint32_t* drawn, const std::uint32_t* in, std::size_t count, std::uint32_t* out) {
  for (std::size_t i = 0; i < count; ++i) {
    out[i] = drawn[i] == kUntouchedPixel ? in[i] : OpaqueBgraPixel(drawn[i]);
  }
}

}  // namespace vek::frei0r
