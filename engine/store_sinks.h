// Where a drawing pass stores: a frame, or any sink behind a function pointer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vek {

// The pixel at an index gets the state's colour, all 32 bits.
struct FrameSink {
  std::uint32_t* pixels;
  std::uint32_t color;
  void Store(std::size_t index) const { pixels[index] = color; }
  // The same for a run of indices, with the fields held apart from the pixels they might alias.
  void StoreEach(const std::uint32_t* indices, std::size_t n) const {
    std::uint32_t* const frame = pixels;
    const std::uint32_t value = color;
    for (std::size_t k = 0; k < n; ++k) frame[indices[k]] = value;
  }
};

// Any sink, for the plotters compiled apart for one instruction set each.
struct StoreCallback {
  void (*store)(void* context, std::size_t index);
  void* context;
  void Store(std::size_t index) const { store(context, index); }
};

}  // namespace vek
