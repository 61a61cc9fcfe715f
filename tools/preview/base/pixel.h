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

// What a frame's words hold: a colour whose top byte is ignored, or (over a transparent
// background) an ARGB word, the alpha on top (host/background_alpha.h).
enum class FrameAlpha { kNone, kTopByte };

// The part of a word that shows.
constexpr std::uint32_t ShownPart(std::uint32_t pixel, FrameAlpha alpha) {
  return alpha == FrameAlpha::kTopByte ? pixel : host::RgbOf(pixel);
}

// Whether the kRunLength pixels from `pixels` all show `color`.
inline bool IsRunOf(const std::uint32_t* pixels, std::uint32_t color, FrameAlpha alpha = FrameAlpha::kNone) {
  std::uint32_t difference = 0;
  for (std::size_t i = 0; i < kRunLength; ++i) {
    difference |= pixels[i] ^ color;
  }
  return ShownPart(difference, alpha) == 0;
}

}  // namespace vek::preview
