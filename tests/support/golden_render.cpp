#include "tests/support/golden_render.h"

#include "plugin/entry.h"

namespace vek::testing {

std::vector<std::uint64_t> RenderGoldenRun(const GoldenRun& run, std::size_t frames) {
  EffectBase* effect = CreateSeededEffect(run.seed);
  effect->LoadSettings(run.settings.data(), static_cast<std::int32_t>(run.settings.size()));
  std::vector<std::uint64_t> hashes = HashFrames(run.width, run.height, frames, [&](std::uint32_t* pixels) {
    effect->RenderFrame(0, 0, pixels, 0, run.width, run.height);
  });
  effect->Destroy(kDestroyFreesMemory);
  return hashes;
}

}  // namespace vek::testing
