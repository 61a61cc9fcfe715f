// An effect's three settings as the host stores them, read and written only through the host's
// SaveSettings and LoadSettings, so that tests see exactly what a host would.
#pragma once

#include <cstdint>

#include "plugin/host_abi.h"

namespace vek::testing {

struct StoredSettings {
  std::uint32_t enabled;
  std::uint32_t color;  // 0x00RRGGBB, with whatever top byte was stored
  std::int16_t speed;
  bool operator==(const StoredSettings&) const = default;
};

// What SaveSettings writes, taken apart.
StoredSettings SavedSettings(EffectBase& effect);
// The blob of `settings`, loaded whole.
void LoadStoredSettings(EffectBase& effect, const StoredSettings& settings);

}  // namespace vek::testing
