#include "tools/preview/background.h"

#include <algorithm>

namespace vek::preview {
namespace {

constexpr std::uint32_t kRgbMask = 0x00FFFFFF;
constexpr int kChannelShifts[] = {16, 8, 0};
constexpr std::uint32_t kChannelMask = 0xFF;

std::int32_t Channel(std::uint32_t pixel, int shift) {
  return static_cast<std::int32_t>((pixel >> shift) & kChannelMask);
}

}  // namespace

std::uint32_t FadeStep(std::uint32_t pixel, std::uint32_t background) {
  std::uint32_t faded = 0;
  for (const int shift : kChannelShifts) {
    const std::int32_t target = Channel(background, shift);
    // Integer division truncates toward zero, that is toward the background.
    const std::int32_t distance = (Channel(pixel, shift) - target) * kFadeKeptEighths / kFadeDenominator;
    faded |= static_cast<std::uint32_t>(target + distance) << shift;
  }
  return faded;
}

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
