// The most stores a drawing pass can make, per style (count + count^2 + ... + count^(depth + 1)
// per start point, count x (count - 1) start points), and a sink that checks each store against
// the frame's drawable area (columns 0 .. width - 2, rows 1 .. height - 1, for sides of 3 or more).
#pragma once

#include <array>
#include <cstddef>

namespace vek::testing {

// Indexed by style: two, three, four and five transforms.
inline constexpr std::array<std::size_t, 4> kMaxStoresPerPass = {8188, 19674, 16368, 15600};

struct BoundsCheckingSink {
  std::size_t width;
  std::size_t height;
  std::size_t stores = 0;
  std::size_t strays = 0;
  void Store(std::size_t index) {
    ++stores;
    const std::size_t column = index % width;
    const std::size_t row = index / width;
    if (column > width - 2 || row < 1 || row > height - 1) ++strays;
  }
};

}  // namespace vek::testing
