#include "reference_frames.h"

#include <algorithm>

#include "plugin/effect.h"
#include "plugin/settings.h"

namespace vek::preview::testing {

std::vector<std::vector<std::uint32_t>> ReferenceFrames(const ReferenceRun& run, int frames) {
  RandomSource random(run.seed);
  const EffectPtr effect = MakeEffect(random);
  effect->LoadSettings(run.settings.data(), static_cast<std::int32_t>(run.settings.size()));
  std::vector<std::vector<std::uint32_t>> result;
  std::vector<std::uint32_t> buffer(static_cast<std::size_t>(run.width) * static_cast<std::size_t>(run.height));
  for (int frame = 0; frame < frames; ++frame) {
    std::fill(buffer.begin(), buffer.end(), run.background);
    effect->RenderFrame(0, 0, buffer.data(), 0, run.width, run.height);
    for (std::uint32_t& pixel : buffer) {
      pixel &= 0x00FFFFFF;
    }
    result.push_back(buffer);
  }
  return result;
}

SettingsBlob SettingsBlobFor(std::uint32_t color, std::int16_t speed) { return EncodeSettings(1, color, speed); }

}  // namespace vek::preview::testing
