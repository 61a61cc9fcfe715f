#include "ui/panel_actions.h"

namespace vek {

FractalEffect* dialogEffect = nullptr;

void FractalEffect::DetachPanels() {
  if (dialogEffect == this) {
    dialogEffect = nullptr;
  }
}

void ApplyEnableCheckBox(FractalEffect& effect, bool checked) { effect.enabled = checked ? 1 : 0; }

void ApplyColorChoice(FractalEffect& effect, std::optional<std::uint32_t> chosenWindowsColor) {
  if (chosenWindowsColor.has_value()) {
    effect.color = SwapColorOrder(*chosenWindowsColor);
  }
  if (effect.built != 0) {
    effect.state->color = effect.color;
  }
}

bool ApplySpeedEntry(FractalEffect& effect, std::uint32_t enteredValue) {
  // The box's number taken as signed, so that a typed minus sign or a huge value is refused.
  const auto speed = static_cast<std::int32_t>(enteredValue);
  if (speed < kMinPanelSpeed || speed > kMaxPanelSpeed) {
    return false;
  }
  effect.speed = static_cast<std::int16_t>(speed);
  if (effect.built != 0) {
    effect.state->speed = effect.speed;
  }
  return true;
}

}  // namespace vek
