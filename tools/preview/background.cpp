#include "tools/preview/background.h"

#include <algorithm>

#include "tools/preview/pixel.h"

namespace vek::preview {
namespace {

// Integer division truncates toward zero, that is toward the background.
std::uint32_t FadeChannel(std::uint8_t value, std::uint8_t target) {
  return static_cast<std::uint32_t>(target + (value - target) * kFadeKeptEighths / kFadeDenominator);
}

}  // namespace

std::uint32_t FadeStep(std::uint32_t pixel, std::uint32_t background) {
  return RgbPixel(FadeChannel(RedOf(pixel), RedOf(background)), FadeChannel(GreenOf(pixel), GreenOf(background)),
                  FadeChannel(BlueOf(pixel), BlueOf(background)));
}

void ApplyBackgroundRule(BackgroundRule rule, std::span<std::uint32_t> pixels, std::uint32_t background) {
  ApplyBackgroundRule(rule, pixels, pixels, background);
}

void ApplyBackgroundRule(BackgroundRule rule, std::span<const std::uint32_t> previous, std::span<std::uint32_t> next,
                         std::uint32_t background) {
  const std::uint32_t clean = background & kRgbMask;
  if (rule == BackgroundRule::kClear) {
    std::fill(next.begin(), next.end(), clean);
    return;
  }
  std::transform(previous.begin(), previous.end(), next.begin(),
                 [clean](std::uint32_t pixel) { return pixel == clean ? clean : FadeStep(pixel, clean); });
}

std::vector<std::uint32_t> ReachableColors(BackgroundRule rule, std::uint32_t color, std::uint32_t background) {
  const std::uint32_t clean = background & kRgbMask;
  std::vector<std::uint32_t> colors;
  std::uint32_t shade = color & kRgbMask;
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
