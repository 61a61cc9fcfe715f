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
};

// Any sink, for the plotters compiled apart for one instruction set each.
struct StoreCallback {
  void (*store)(void* context, std::size_t index);
  void* context;
  void Store(std::size_t index) const { store(context, index); }
};

}  // namespace vek
