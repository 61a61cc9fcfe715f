// The store-only baseline: the pixel indices that an effect's frames store, recorded once, then
// written again from the list with nothing computed. What is left is the cost of the memory
// traffic itself, the floor for any plotter of this attractor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vek::bench {

class StoreList {
 public:
  // Records the stores of the first `frames` frames of a new effect with this seed.
  StoreList(std::uint32_t seed, std::int32_t width, std::int32_t height, std::size_t frames);

  // Stores frame `frame` (taken modulo the recorded frames) of the list into `pixels`; returns the
  // number of stores.
  std::size_t StoreFrame(std::size_t frame, std::uint32_t* pixels, std::uint32_t color) const;

  std::size_t Stores() const { return indices_.size(); }

 private:
  std::vector<std::uint32_t> indices_;
  std::vector<std::size_t> frameStarts_;  // frame k is indices_[frameStarts_[k] .. frameStarts_[k + 1])
};

}  // namespace vek::bench
