// The fade a host may let old frames take instead of clearing them, as a preset with a fade
// looks: each step keeps 7/8 of every channel's distance from the background, truncated toward
// the background, so every shade reaches the background exactly within kFadeSteps steps.
// vek-preview's --fade and the frei0r source's fade parameter both follow it.
#pragma once

#include <cstdint>

#include "plugin/color.h"

namespace vek {

inline constexpr std::int32_t kFadeKeptEighths = 7;
inline constexpr std::int32_t kFadeDenominator = 8;

constexpr std::uint8_t FadeChannel(std::uint8_t value, std::uint8_t target) {
  // Integer division truncates toward zero, that is toward the background.
  return static_cast<std::uint8_t>(target + (value - target) * kFadeKeptEighths / kFadeDenominator);
}

// One step of a 0x00RRGGBB colour toward the background; the top byte comes out clear.
constexpr std::uint32_t FadeStep(std::uint32_t pixel, std::uint32_t background) {
  const Color from = Color::FromRgb(pixel);
  const Color to = Color::FromRgb(background);
  return Color::FromChannels(FadeChannel(from.Red(), to.Red()), FadeChannel(from.Green(), to.Green()),
                             FadeChannel(from.Blue(), to.Blue()))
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

}  // namespace vek
