#include "tests/support/golden_render.h"

#include "plugin/effect.h"

namespace vek::testing {

std::vector<std::uint64_t> RenderGoldenRun(const GoldenRun& run, std::size_t frames) {
  RandomSource random(run.seed);
  const EffectPtr effect = MakeEffect(random);
  effect->LoadSettings(run.settings.data(), static_cast<std::int32_t>(run.settings.size()));
  return HashFrames(run.width, run.height, frames,
                    [&](std::uint32_t* pixels) { effect->RenderFrame(0, 0, pixels, 0, run.width, run.height); });
}

}  // namespace vek::testing
