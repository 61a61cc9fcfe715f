// One frame as the bytes of a PNG file, through libpng, encoded in memory so that frames can
// encode on several threads at once.
//
// A frame holds a few colours (the background, the effect's colour and, when old frames fade,
// its shades), so it is stored with an exact palette of the colours it holds, in their order of
// first appearance, at 1 bit a pixel for two colours, 2 for four, 4 for sixteen and 8 for up to
// 256; a frame of more colours is stored as 8-bit RGB (RGBA with alpha). Either way it decodes to
// the same pixels.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host/drawn_region.h"
#include "tools/preview/base/frame_size.h"
#include "tools/preview/base/pixel.h"

namespace vek::preview {

// Replaces `bytes` with the PNG file of `pixels` (0x00RRGGBB row-major at `size`), compressed at
// zlib level `level` (0 stores, 1 is fastest, 9 smallest). With FrameAlpha::kTopByte the pixels
// are ARGB words and the file has their alpha: the palette's transparency chunk, or 8-bit RGBA.
// Only the pixels inside `region` are read, the others being its background. Throws
// std::bad_alloc when memory runs out and ExitError when libpng fails otherwise.
void EncodePng(FrameSize size, std::span<const std::uint32_t> pixels, std::int32_t level,
               std::vector<std::uint8_t>& bytes, FrameAlpha alpha = FrameAlpha::kNone,
               const host::FrameRegion& region = {});

}  // namespace vek::preview
