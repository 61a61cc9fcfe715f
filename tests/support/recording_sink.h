// A drawing-pass sink that keeps every store's pixel index, in order.
#pragma once

#include <cstddef>
#include <vector>

namespace vek::testing {

struct RecordingSink {
  std::vector<std::size_t> stores;
  void Store(std::size_t index) { stores.push_back(index); }
};

}  // namespace vek::testing
