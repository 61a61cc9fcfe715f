/*
 * Replays a fresh run from the seed into a counting sink instead of a pixel buffer, so repeated
 * stores to one pixel count each time.
 */
#include "bench/workload.h"

#include "engine/frame_cycle.h"
#include "plugin/effect.h"
#include "tests/support/counting_sink.h"

namespace vek::bench {

std::uint64_t CountStores(std::uint32_t seed, std::int32_t width, std::int32_t height, std::int64_t frames) {
  FractalRun run(seed, width, height, kDefaultColor.Rgb(), kDefaultSpeed);
  testing::CountingSink sink;
  for (std::int64_t frame = 0; frame < frames; ++frame) {
    run.Frame(sink);
  }
  return sink.stores;
}

}  // namespace vek::bench
