// Times RenderFrame per style and frame size, reporting the time per frame and per stored pixel.
// The stores are counted by replaying the same seed through the engine with a counting sink.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/morph.h"
#include "engine/random.h"
#include "engine/rasteriser.h"
#include "plugin/effect.h"
#include "plugin/entry.h"

namespace {

// Seeds whose first draw picks style 0, 1, 2 and 3: two to five transforms.
constexpr std::uint32_t kStyleSeeds[] = {3, 1, 5, 4};

struct CountingSink {
  std::uint64_t stores = 0;
  void Store(std::size_t /*index*/) { ++stores; }
};

// The stores that `frames` frames of a new effect with this seed make.
std::uint64_t CountStores(std::uint32_t seed, std::int32_t width, std::int32_t height, std::int64_t frames) {
  vek::SeedRandom(seed);
  vek::FractalState state{};
  vek::FillState(state, width, height, vek::kDefaultColor, vek::kDefaultSpeed);
  vek::DrawPass pass;
  CountingSink sink;
  for (std::int64_t frame = 0; frame < frames; ++frame) {
    vek::InterpolateDrawnSet(state);
    pass.DrawAttractor(state, sink);
    vek::AdvanceTimeline(state);
  }
  return sink.stores;
}

void BM_RenderFrame(benchmark::State& state) {
  const std::uint32_t seed = kStyleSeeds[state.range(0)];
  const auto width = static_cast<std::int32_t>(state.range(1));
  const auto height = static_cast<std::int32_t>(state.range(2));
  std::vector<std::uint32_t> frame(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  vek::EffectBase* effect = vek::CreateSeededEffect(seed);
  for (auto _ : state) {
    effect->RenderFrame(0, 0, frame.data(), 0, width, height);
    benchmark::ClobberMemory();
  }
  effect->Destroy(vek::kDestroyFreesMemory);
  const auto stores = static_cast<double>(CountStores(seed, width, height, state.iterations()));
  // Rates inverted: seconds per frame and per stored pixel, printed with SI prefixes (us, ns).
  const auto perUnit = benchmark::Counter::kIsRate | benchmark::Counter::kInvert;
  state.counters["time_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()), perUnit);
  state.counters["time_per_store"] = benchmark::Counter(stores, perUnit);
  state.counters["stores_per_frame"] = stores / static_cast<double>(state.iterations());
  state.SetLabel(std::to_string(state.range(0) + 2) + " transforms");
}

BENCHMARK(BM_RenderFrame)
    ->ArgNames({"style", "width", "height"})
    ->ArgsProduct({{0, 1, 2, 3}, {640}, {480}})
    ->ArgsProduct({{0, 1, 2, 3}, {1920}, {1080}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
