#include "reference_frames.h"

#include <algorithm>

#include "plugin/entry.h"

namespace vek::preview::testing {

std::vector<std::vector<std::uint32_t>> ReferenceFrames(const ReferenceRun& run, int frames) {
  EffectBase* effect = CreateSeededEffect(run.seed);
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
  effect->Destroy(kDestroyFreesMemory);
  return result;
}

std::array<unsigned char, 12> SettingsBlobFor(std::uint32_t color, std::int16_t speed) {
  const auto speedBits = static_cast<std::uint32_t>(std::int32_t{speed});
  return {1,
          0,
          0,
          0,
          static_cast<unsigned char>(color),
          static_cast<unsigned char>(color >> 8),
          static_cast<unsigned char>(color >> 16),
          static_cast<unsigned char>(color >> 24),
          static_cast<unsigned char>(speedBits),
          static_cast<unsigned char>(speedBits >> 8),
          static_cast<unsigned char>(speedBits >> 16),
          static_cast<unsigned char>(speedBits >> 24)};
}

}  // namespace vek::preview::testing
