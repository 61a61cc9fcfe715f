#include "host/background_alpha.h"

#include <vector>

namespace vek::host {
namespace {

constexpr std::int32_t kFull = kOpaqueAlpha;
constexpr int kTopShift = 24;

// One channel of the mix at `alpha` (above `backgroundAlpha`, which is below 255): the effect's
// channel weighed by (alpha - backgroundAlpha) * 255, the background's by (255 - alpha) *
// backgroundAlpha; the weights add up to (255 - backgroundAlpha) * alpha.
std::uint8_t MixedChannel(std::uint8_t drawn, std::uint8_t background, std::int32_t alpha,
                          std::int32_t backgroundAlpha) {
  const std::int32_t drawnWeight = (alpha - backgroundAlpha) * kFull;
  const std::int32_t backgroundWeight = (kFull - alpha) * backgroundAlpha;
  const std::int32_t total = drawnWeight + backgroundWeight;
  return static_cast<std::uint8_t>((drawnWeight * drawn + backgroundWeight * background + total / 2) / total);
}

// The key that turns ARGB words into what the effect draws over, and back: it flips the top byte
// so that an opaque pixel of the colour reads as the effect's own word, and any other alpha as
// another top byte.
std::uint32_t KeyFor(Color drawn) {
  const std::uint32_t drawnTop = drawn.Rgb() >> kTopShift;
  return (drawnTop ^ kOpaqueAlpha) << kTopShift;
}

std::uint32_t FadeArgb(std::uint32_t argb) {
  return ArgbWord(Color::FromRgb(argb), FadeChannel(AlphaOfArgb(argb), kTransparentAlpha));
}

}  // namespace

FadeShades ShadesOfFade(Color color, Color background, std::uint8_t backgroundAlpha) {
  FadeShades shades{};
  std::uint32_t opaqueShade = color.Rgb();
  std::uint8_t alpha = kOpaqueAlpha;
  for (Shade& shade : shades) {
    if (backgroundAlpha == kOpaqueAlpha) {
      shade = {Color::FromRgb(RgbOf(opaqueShade)), kOpaqueAlpha};
    } else if (alpha == backgroundAlpha) {
      shade = {Color::FromRgb(RgbOf(background)), backgroundAlpha};
    } else {
      shade = {Color::FromChannels(MixedChannel(color.Red(), background.Red(), alpha, backgroundAlpha),
                                   MixedChannel(color.Green(), background.Green(), alpha, backgroundAlpha),
                                   MixedChannel(color.Blue(), background.Blue(), alpha, backgroundAlpha)),
               alpha};
    }
    opaqueShade = FadeStep(opaqueShade, background);
    alpha = FadeChannel(alpha, backgroundAlpha);
  }
  shades.back() = {Color::FromRgb(RgbOf(background)), backgroundAlpha};
  return shades;
}

void PrepareTransparentFrame(BackgroundRule rule, std::span<const std::uint32_t> previous,
                             std::span<std::uint32_t> next, Color drawn) {
  const std::uint32_t key = KeyFor(drawn);
  if (rule == BackgroundRule::kClear) {
    FillFrame(next, ArgbWord(kDefaultBackground, kTransparentAlpha) ^ key);
    return;
  }
  for (std::size_t i = 0; i < previous.size(); ++i) {
    next[i] = FadeArgb(previous[i]) ^ key;
  }
}

void FinishTransparentFrame(std::span<std::uint32_t> frame, Color drawn) {
  const std::uint32_t key = KeyFor(drawn);
  for (std::uint32_t& word : frame) {
    word ^= key;
  }
}

std::vector<std::uint32_t> ReachableTransparentWords(BackgroundRule rule, Color color) {
  std::vector<std::uint32_t> words;
  for (std::uint8_t alpha = kOpaqueAlpha; alpha != kTransparentAlpha;
       alpha = FadeChannel(alpha, kTransparentAlpha)) {
    words.push_back(ArgbWord(color, alpha));
    if (rule == BackgroundRule::kClear) {
      break;
    }
  }
  words.push_back(ArgbWord(kDefaultBackground, kTransparentAlpha));
  return words;
}

}  // namespace vek::host
