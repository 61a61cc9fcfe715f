// A drawing-pass sink that only counts its stores.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vek::testing {

struct CountingSink {
  std::uint64_t stores = 0;
  void Store(std::size_t /*index*/) { ++stores; }
};

}  // namespace vek::testing
