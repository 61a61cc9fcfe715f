/*
 * Restarts a fresh hosted effect with the run's seed and settings, then lets HashFrames call it
 * once per frame.
 */
#include "tests/support/golden_render.h"

#include "host/hosted_effect.h"

namespace vek::testing {

std::vector<std::uint64_t> RenderGoldenRun(const GoldenRun& run, std::size_t frames) {
  host::HostedEffect effect;
  effect.Restart(run.seed, run.settings);
  return HashFrames(run.width, run.height, frames,
                    [&](std::uint32_t* pixels) { effect.RenderFrame(pixels, run.width, run.height); });
}

}  // namespace vek::testing
