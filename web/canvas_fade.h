// The background rule's fade on the page's frame, whose pixels are the canvas's opaque words
// (host::PixelOrder::kRgba) rather than the effect's: FadeStep channel by channel, alpha opaque.
#pragma once

#include <cstdint>
#include <span>

#include "engine/store_sinks.h"
#include "plugin/color.h"

namespace vek::web {

// One fade step toward `background` of the pixels of `bounds` (inside the frame) of a frame
// `width` pixels wide.
void FadeCanvasRect(std::span<std::uint32_t> pixels, std::int32_t width, PixelBounds bounds, Color background);

}  // namespace vek::web
