// Backgrounds that are not opaque, for hosts whose frames carry alpha (straight, not
// premultiplied): an editor or a streaming program that lays the fractal over other pictures.
// The drawn pixels stay the effect's colour, opaque; the background shows at its alpha; and a
// fading pixel moves from the one to the other in colour and alpha alike, as compositing mixes
// them: over a transparent background it keeps the effect's colour and only thins.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "host/background.h"
#include "host/pixel.h"
#include "plugin/color.h"

namespace vek::host {

// A pixel of a frame with alpha: its colour and its alpha, 0 transparent to 255 opaque.
struct Shade {
  Color color = kDefaultBackground;
  std::uint8_t alpha = kOpaqueAlpha;
  friend constexpr bool operator==(const Shade&, const Shade&) = default;
};

// The shade of a pixel `age` host frames after the effect drew it in `color`, on `background` at
// `backgroundAlpha`, for ages 0 to kFadeSteps (kFadeSteps and beyond: the background):
// - the alpha takes the fade's steps from 255 toward the background's alpha (FadeChannel);
// - over an opaque background the colour takes FadeStep's steps, exactly the opaque fade;
// - otherwise the colour is the mix that compositing weighs: the effect's colour by the part of
//   the alpha above the background's, the background by the rest, rounded to nearest. Over a
//   transparent background this is the effect's colour itself, fading in alpha alone.
using FadeShades = std::array<Shade, kFadeSteps + 1>;
FadeShades ShadesOfFade(Color color, Color background, std::uint8_t backgroundAlpha);

// Frames over a transparent background for hosts that draw with the plug-in's own RenderFrame,
// whose stores replace whole words (vek-preview): between host frames the frame holds ARGB words,
// 0xAARRGGBB, the alpha on top, every fully transparent pixel 0; the effect draws in one colour.
//
// While the effect draws, every word is turned by a key made from the top byte of the effect's
// colour word (its top byte flipped), so that the effect's own word, whatever top byte stored
// settings gave it, reads back as that colour opaque, and every other word as it was.

// `previous` (ARGB) made ready for the effect's next frame in `next` (the same size, or the same
// buffer) by `rule`: cleared to transparent, or each alpha a fade step toward 0 with its colour
// kept; then keyed for an effect drawing in `drawn`.
void PrepareTransparentFrame(BackgroundRule rule, std::span<const std::uint32_t> previous,
                             std::span<std::uint32_t> next, Color drawn);
// After the effect drew: the frame back to ARGB words, in place.
void FinishTransparentFrame(std::span<std::uint32_t> frame, Color drawn);

// Every ARGB word such a frame can hold when the effect draws in `color`: the colour opaque,
// then (when fading) the colour at each alpha on the way to 0, and last 0, transparent.
std::vector<std::uint32_t> ReachableTransparentWords(BackgroundRule rule, Color color);

// The ARGB word of a colour (its top byte ignored) at `alpha`; 0 at alpha 0.
constexpr std::uint32_t ArgbWord(Color color, std::uint8_t alpha) {
  constexpr int kAlphaShift = 24;
  return alpha == kTransparentAlpha ? 0 : (std::uint32_t{alpha} << kAlphaShift) | RgbOf(color);
}
constexpr std::uint8_t AlphaOfArgb(std::uint32_t argb) {
  constexpr int kAlphaShift = 24;
  return static_cast<std::uint8_t>(argb >> kAlphaShift);
}

}  // namespace vek::host
