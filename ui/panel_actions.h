// What the configuration panel's controls do to an effect: plain writes of its fields and, once
// its state is built, of the state's colour and speed, so the next frame follows. The Windows
// dialog procedure calls these; so does every other front end that changes a running effect
// the way the panel would.
#pragma once

#include <cstdint>
#include <optional>

#include "plugin/effect.h"

namespace vek {

// The effect that every open panel acts on: the one whose panel was opened last. Null at load and
// once that effect is destroyed; panels do nothing while it is null.
extern FractalEffect* dialogEffect;

inline constexpr std::int32_t kMinPanelSpeed = 1;
inline constexpr std::int32_t kMaxPanelSpeed = 19;

// The effect holds colours as 0x00RRGGBB, Windows as 0x00BBGGRR: swapping the lowest and the third
// byte converts either way; the middle byte is kept and the top byte cleared.
constexpr std::uint32_t SwapColorOrder(std::uint32_t color) {
  return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

// The enable check box: `enabled` becomes 1 when it is checked, else 0.
void ApplyEnableCheckBox(FractalEffect& effect, bool checked);

// The colour chooser closed: a confirmed colour (Windows order) becomes the effect's colour; in
// every case a built state takes the effect's colour, unconverted.
void ApplyColorChoice(FractalEffect& effect, std::optional<std::uint32_t> chosenWindowsColor);

// The speed box read as an unsigned number: 1 to 19 becomes the effect's speed and, once built,
// the state's; anything else is ignored. Returns whether the value was taken.
bool ApplySpeedEntry(FractalEffect& effect, std::uint32_t enteredValue);

}  // namespace vek
