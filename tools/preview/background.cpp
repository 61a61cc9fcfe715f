/*
 * Clears pixels to the background or moves them one fade step toward it, and lists the colours one
 * effect colour passes through under the same rule.
 */
#include "tools/preview/background.h"

#include <algorithm>

#include "tools/preview/pixel.h"

namespace vek::preview {

void ApplyBackgroundRule(BackgroundRule rule, std::span<std::uint32_t> pixels, std::uint32_t background) {
  const std::uint32_t clean = background & kRgbMask;
  if (rule == BackgroundRule::kClear) {
    std::fill(pixels.begin(), pixels.end(), clean);
    return;
  }
  for (std::uint32_t& pixel : pixels) {
    if (pixel != clean) {
      pixel = FadeStep(pixel, clean);
    }
  }
}

std::vector<std::uint32_t> ReachableColors(BackgroundRule rule, std::uint32_t color, std::uint32_t background) {
  const std::uint32_t clean = background & kRgbMask;
  std::vector<std::uint32_t> colors;
  std::uint32_t shade = color & kRgbMask;
  // Under kFade this ends only once FadeStep lands exactly on the background; a colour equal to
  // the background leaves just one entry.
  while (shade != clean) {
    colors.push_back(shade);
    if (rule == BackgroundRule::kClear) {
      break;
    }
    shade = FadeStep(shade, clean);
  }
  colors.push_back(clean);
  return colors;
}

}  // namespace vek::preview
