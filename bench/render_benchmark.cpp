// Times RenderFrame per style and frame size against two references drawing the same frames: the
// store-only baseline (the same pixel indices written from a list) and a double-precision plotter
// of the same attractor. Reports time per frame and per stored pixel, then a table of the ratios.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/double_plotter.h"
#include "bench/store_list.h"
#include "bench/workload.h"
#include "plugin/effect.h"
#include "tests/support/random_control.h"

namespace {

using vek::testing::SeedForStyle;

constexpr std::size_t kListedFrames = 200;  // frames the store-only baseline cycles through

struct Frame {
  std::uint32_t seed;
  std::int32_t width;
  std::int32_t height;
  std::vector<std::uint32_t> pixels;

  explicit Frame(const benchmark::State& state)
      : seed(SeedForStyle(static_cast<std::int32_t>(state.range(0)))),
        width(static_cast<std::int32_t>(state.range(1))),
        height(static_cast<std::int32_t>(state.range(2))),
        pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}
};

// Seconds per frame and per stored pixel (rates inverted, printed with SI prefixes).
void ReportCosts(benchmark::State& state, double stores) {
  const auto perUnit = benchmark::Counter::kIsRate | benchmark::Counter::kInvert;
  state.counters["time_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()), perUnit);
  state.counters["time_per_store"] = benchmark::Counter(stores, perUnit);
  state.counters["stores_per_frame"] = stores / static_cast<double>(state.iterations());
  state.SetLabel(std::to_string(state.range(0) + 2) + " transforms");
}

void BM_RenderFrame(benchmark::State& state) {
  Frame frame(state);
  vek::RandomSource random(frame.seed);
  const vek::EffectPtr effect = vek::MakeEffect(random);
  for (auto _ : state) {
    effect->RenderFrame(0, 0, frame.pixels.data(), 0, frame.width, frame.height);
    benchmark::ClobberMemory();
  }
  ReportCosts(state, static_cast<double>(vek::bench::CountStores(frame.seed, frame.width, frame.height,
                                                                 static_cast<std::int64_t>(state.iterations()))));
}

void BM_StoreOnly(benchmark::State& state) {
  Frame frame(state);
  const vek::bench::StoreList list(frame.seed, frame.width, frame.height, kListedFrames);
  std::size_t stores = 0;
  std::size_t k = 0;
  for (auto _ : state) {
    stores += list.StoreFrame(k++, frame.pixels.data(), vek::kDefaultColor.Rgb());
    benchmark::ClobberMemory();
  }
  ReportCosts(state, static_cast<double>(stores));
}

void BM_DoublePlotter(benchmark::State& state) {
  Frame frame(state);
  vek::bench::DoublePlotter plotter(frame.seed, frame.width, frame.height);
  std::size_t stores = 0;
  for (auto _ : state) {
    stores += plotter.RenderFrame(frame.pixels.data());
    benchmark::ClobberMemory();
  }
  ReportCosts(state, static_cast<double>(stores));
}

void StylesAndSizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"style", "width", "height"})
      ->ArgsProduct({{0, 1, 2, 3}, {640}, {480}})
      ->ArgsProduct({{0, 1, 2, 3}, {1920}, {1080}})
      ->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_RenderFrame)->Apply(StylesAndSizes);
BENCHMARK(BM_StoreOnly)->Apply(StylesAndSizes);
BENCHMARK(BM_DoublePlotter)->Apply(StylesAndSizes);

// The console report, followed by a table that sets RenderFrame against both references.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) {
        if (costs_.find(run.run_name.args) == costs_.end()) frames_.push_back(run.run_name.args);
        costs_[run.run_name.args][run.run_name.function_name] = {run.counters.at("time_per_frame").value,
                                                                 run.counters.at("time_per_store").value};
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    constexpr double kNanosecondsPerSecond = 1e9;
    std::printf("\n%-32s %12s %10s | %10s %7s | %12s %10s %7s\n", "frame", "render ns/fr", "ns/store", "store-only",
                "ratio", "double ns/fr", "ns/store", "ratio");
    for (const std::string& args : frames_) {
      const auto& byName = costs_[args];
      const auto cost = [&](const char* name) {
        const auto found = byName.find(name);
        return found == byName.end() ? std::pair{0.0, 0.0} : found->second;
      };
      const auto [renderFrame, renderStore] = cost("BM_RenderFrame");
      const auto [listFrame, listStore] = cost("BM_StoreOnly");
      const auto [doubleFrame, doubleStore] = cost("BM_DoublePlotter");
      std::printf("%-32s %12.0f %10.2f | %10.2f %7.2f | %12.0f %10.2f %7.2f\n", args.c_str(),
                  renderFrame * kNanosecondsPerSecond, renderStore * kNanosecondsPerSecond,
                  listStore * kNanosecondsPerSecond, listStore > 0 ? renderStore / listStore : 0.0,
                  doubleFrame * kNanosecondsPerSecond, doubleStore * kNanosecondsPerSecond,
                  doubleFrame > 0 ? renderFrame / doubleFrame : 0.0);
    }
    std::printf(
        "ratio: RenderFrame's time per store over the store-only baseline's; RenderFrame's time per frame "
        "over the double-precision plotter's.\n");
  }

 private:
  std::vector<std::string> frames_;  // the frames' arguments, in the order they first ran
  std::map<std::string, std::map<std::string, std::pair<double, double>>> costs_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
