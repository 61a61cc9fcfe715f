// What a frame becomes between two effect frames. The effect only ever stores its colour over
// what the buffer holds, so the host decides what old frames become: cleared to the background
// before each frame, or faded a step toward it, as a preset with a fade looks. Frames here are
// the effect's pixels, 0x00RRGGBB; the top byte of a pixel is ignored and comes out clear.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/store_sinks.h"
#include "plugin/color.h"

namespace vek::host {

enum class BackgroundRule { kClear, kFade };

// The fade: each step keeps 7/8 of every channel's distance from the background, truncated toward
// the background, so every shade reaches the background exactly within kFadeSteps steps.
inline constexpr std::int32_t kFadeKeptEighths = 7;
inline constexpr std::int32_t kFadeDenominator = 8;

constexpr std::uint8_t FadeChannel(std::uint8_t value, std::uint8_t target) {
  // Integer division truncates toward zero, that is toward the background.
  return static_cast<std::uint8_t>(target + (value - target) * kFadeKeptEighths / kFadeDenominator);
}

// One step of a pixel toward the background.
constexpr std::uint32_t FadeStep(std::uint32_t pixel, Color background) {
  const Color from = Color::FromRgb(pixel);
  return Color::FromChannels(FadeChannel(from.Red(), background.Red()), FadeChannel(from.Green(), background.Green()),
                             FadeChannel(from.Blue(), background.Blue()))
      .Rgb();
}

// The steps the farthest channel (255 from its background) takes to reach it: after this many
// steps every colour is the background, so a faded frame depends on this many frames alone.
constexpr std::int32_t FadeStepsFrom(std::uint8_t farthest) {
  std::int32_t steps = 0;
  for (std::uint8_t value = farthest; value != 0; value = FadeChannel(value, 0)) {
    ++steps;
  }
  return steps;
}
inline constexpr std::int32_t kFadeSteps = FadeStepsFrom(0xFF);

// Every pixel `word`, as it is. Fills larger than the caches go around them (non-temporal stores
// where the build has SSE2): whoever reads the pixels next finds few of them there anyway, and the
// stores then need not read each line first.
void FillFrame(std::span<std::uint32_t> pixels, std::uint32_t word);
// The same for a buffer that may already hold `word` almost everywhere, such as a host's buffer
// that held the last frame: it is read whole, and only the pixels that differ are stored. Reading
// the frame costs less than storing all of it, and what it held is not trusted.
void RestoreFrame(std::span<std::uint32_t> pixels, std::uint32_t word);
// The pixels of `bounds` (inside the frame) of a frame `width` pixels wide, the same way.
void FillRect(std::span<std::uint32_t> pixels, std::int32_t width, PixelBounds bounds, std::uint32_t word);
// One fade step of the pixels of `bounds` (inside the frame) of `previous` into `next` (frames of
// the same size, or the same frame).
void FadeRect(std::span<const std::uint32_t> previous, std::span<std::uint32_t> next, std::int32_t width,
              PixelBounds bounds, Color background);

// Prepares the buffer for the next effect frame under `rule`.
void ApplyBackgroundRule(BackgroundRule rule, std::span<std::uint32_t> pixels, Color background);
// The same into another buffer of the same size: `next` becomes what `previous` turns into.
void ApplyBackgroundRule(BackgroundRule rule, std::span<const std::uint32_t> previous, std::span<std::uint32_t> next,
                         Color background);

// One fade step of every pixel of `previous` into `next` (the same size, or the same buffer):
// FadeStep pixel by pixel, the rule's plain form.
void FadeFrameScalar(std::span<const std::uint32_t> previous, std::span<std::uint32_t> next, Color background);
#if defined(__SSE2__)
// The same four pixels at a time, each channel in a 16-bit lane; ApplyBackgroundRule takes it
// where the build has SSE2, and the tests hold it against FadeFrameScalar.
void FadeFrameSse2(std::span<const std::uint32_t> previous, std::span<std::uint32_t> next, Color background);
#endif

// Every colour a frame can hold when the effect draws in `color`: the colour, then (when fading)
// each shade it passes on its way to the background, and last the background; no repeats, top
// bytes clear.
std::vector<std::uint32_t> ReachableColors(BackgroundRule rule, Color color, Color background);

}  // namespace vek::host
