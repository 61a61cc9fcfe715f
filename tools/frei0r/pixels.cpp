#include "tools/frei0r/pixels.h"

#include <algorithm>
#include <cstring>

namespace vek::frei0r {

// Plain loops over whole frames, which the compiler turns into vector code (this file is built
// with -O3, see CMakeLists.txt).
void FillOpaque(std::uint32_t color, std::size_t count, std::uint32_t* out) {
  const std::uint32_t pixel = OpaqueBgraPixel(color);
  for (std::size_t i = 0; i < count; ++i) {
    out[i] = pixel;
  }
}

void CopyFrame(const std::uint32_t* in, std::size_t count, std::uint32_t* out) {
  if (in != out) {
    std::memcpy(out, in, count * sizeof(std::uint32_t));
  }
}

void WriteShades(const std::uint32_t* tags, std::uint32_t now, const std::uint32_t* shades, std::uint32_t lastShade,
                 std::size_t count, std::uint32_t* out) {
  for (std::size_t i = 0; i < count; ++i) {
    out[i] = shades[std::min(now - tags[i], lastShade)];
  }
}

}  // namespace vek::frei0r
