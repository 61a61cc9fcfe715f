#include "bench/workload.h"

#include "engine/morph.h"
#include "engine/random.h"
#include "engine/rasteriser.h"
#include "plugin/effect.h"

namespace vek::bench {
namespace {

struct CountingSink {
  std::uint64_t stores = 0;
  void Store(std::size_t /*index*/) { ++stores; }
};

}  // namespace

std::uint32_t StyleSeed(int style) {
  for (std::uint32_t seed = 0;; ++seed) {
    SeedRandom(seed);
    if (RandomBelow(kStyleCount) == style) return seed;
  }
}

std::uint64_t CountStores(std::uint32_t seed, std::int32_t width, std::int32_t height, std::int64_t frames) {
  SeedRandom(seed);
  FractalState state{};
  FillState(state, width, height, kDefaultColor, kDefaultSpeed);
  DrawPass pass;
  CountingSink sink;
  for (std::int64_t frame = 0; frame < frames; ++frame) {
    InterpolateDrawnSet(state);
    pass.DrawAttractor(state, sink);
    AdvanceTimeline(state);
  }
  return sink.stores;
}

}  // namespace vek::bench
