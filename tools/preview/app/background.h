// What happens to the frame between two effect frames. The effect only ever stores its colour
// over what the buffer holds, so the host decides what old frames become: cleared to the
// background before each frame, or faded a step towards it (as a preset with a fade looks).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tools/common/fade.h"

namespace vek::preview {

enum class BackgroundRule { kClear, kFade };

// The fade is tools/common/fade.h's FadeStep; colours are 0x00RRGGBB, and the top byte of a pixel
// is ignored and comes out clear.

// Prepares the buffer for the next effect frame under `rule`.
void ApplyBackgroundRule(BackgroundRule rule, std::span<std::uint32_t> pixels, std::uint32_t background);
// The same into another buffer of the same size: `next` becomes what `previous` turns into.
void ApplyBackgroundRule(BackgroundRule rule, std::span<const std::uint32_t> previous, std::span<std::uint32_t> next,
                         std::uint32_t background);

// Every colour a frame can hold when the effect draws in `color`: the colour, then (when fading)
// each shade it passes on its way to the background, and last the background; no repeats.
std::vector<std::uint32_t> ReachableColors(BackgroundRule rule, std::uint32_t color, std::uint32_t background);

}  // namespace vek::preview
