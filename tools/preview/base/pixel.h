// How the encoders scan the effect's pixels, 0x00RRGGBB words whose top byte the host layer's
// pixel rule ignores (host/pixel.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/pixel.h"

namespace vek::preview {

// Frames are mostly runs of one colour (the background): encoders look at them this many pixels
// at a time, a test the compiler turns into a few vector instructions.
inline constexpr std::size_t kRunLength = 8;

// Whether the kRunLength pixels from `pixels` all show `color`.
inline bool IsRunOf(const std::uint32_t* pixels, std::uint32_t color) {
  std::uint32_t difference = 0;
  for (std::size_t i = 0; i < kRunLength; ++i) {
    difference |= pixels[i] ^ color;
  }
  return host::RgbOf(difference) == 0;
}

}  // namespace vek::preview
