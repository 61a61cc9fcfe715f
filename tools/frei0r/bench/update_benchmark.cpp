// Times one frei0r frame (f0r_update's work) per plugin kind and frame size: filling the effect's
// frame, the effect's RenderFrame, and writing the host's BGRA pixels out.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "tools/frei0r/instance.h"

namespace {

using vek::frei0r::Instance;
using vek::frei0r::PluginKind;

void BM_Update(benchmark::State& state) {
  const auto kind = state.range(0) == 0 ? PluginKind::kSource : PluginKind::kFilter;
  const auto width = static_cast<unsigned>(state.range(1));
  const auto height = static_cast<unsigned>(state.range(2));
  const std::unique_ptr<Instance> instance(Instance::Create(kind, width, height));
  const char* seed = "4";  // five transforms, the slowest style
  instance->SetParam(vek::frei0r::kSeedParam, &seed);
  const std::vector<std::uint32_t> in(std::size_t{width} * height, 0xFF204060);
  std::vector<std::uint32_t> out(in.size());
  for (auto _ : state) {
    instance->Update(in.data(), out.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(kind == PluginKind::kSource ? "source" : "filter");
  state.counters["megapixels_per_second"] = benchmark::Counter(
      static_cast<double>(in.size()) * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Update)
    ->ArgNames({"kind", "width", "height"})
    ->Args({0, 640, 480})
    ->Args({1, 640, 480})
    ->Args({0, 1920, 1080})
    ->Args({1, 1920, 1080});

}  // namespace

BENCHMARK_MAIN();
