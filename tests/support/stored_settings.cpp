/*
 * Turns an effect's saved blob into three fields and back, going through SaveSettings and
 * LoadSettings both ways.
 */
#include "tests/support/stored_settings.h"

#include "plugin/settings.h"

namespace vek::testing {

StoredSettings SavedSettings(EffectBase& effect) {
  SettingsBlob blob{};
  effect.SaveSettings(blob.data());
  // Only the low 16 bits of the speed are kept: 0xFFFFFFFE comes back as -2.
  return {ReadLittleEndian32(blob.data() + kSettingsEnabledOffset), ReadLittleEndian32(blob.data() + kSettingsColorOffset),
          static_cast<std::int16_t>(ReadLittleEndian32(blob.data() + kSettingsSpeedOffset))};
}

void LoadStoredSettings(EffectBase& effect, const StoredSettings& settings) {
  const SettingsBlob blob = EncodeSettings(settings.enabled, settings.color, settings.speed);
  effect.LoadSettings(blob.data(), kSettingsSize);
}

}  // namespace vek::testing
