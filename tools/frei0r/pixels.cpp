#include "tools/frei0r/pixels.h"

namespace vek::frei0r {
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
