// Times RenderFrame per style, frame size and instruction set of the plotter's lanes, against two
// references drawing the same frames: the store-only baseline (the same pixel indices written from
// a list) and a double-precision plotter of the same attractor; and once more with the upper
// halves of the YMM registers left dirty before every call, as a host's AVX code that skips
// vzeroupper leaves them. Reports time per frame and per stored pixel, then tables of both (of the
// fastest repetition of each, with --benchmark_repetitions).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/double_plotter.h"
#include "bench/store_list.h"
#include "bench/workload.h"
#include "engine/lane_isa.h"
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
void ReportCosts(benchmark::State& state, double stores, const std::string& labelSuffix = "") {
  const auto perUnit = benchmark::Counter::kIsRate | benchmark::Counter::kInvert;
  state.counters["time_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()), perUnit);
  state.counters["time_per_store"] = benchmark::Counter(stores, perUnit);
  state.counters["stores_per_frame"] = stores / static_cast<double>(state.iterations());
  state.SetLabel(std::to_string(state.range(0) + 2) + " transforms" + labelSuffix);
}

// The instruction sets in the order of the argument "isa".
constexpr vek::LaneIsa kLaneIsas[] = {vek::LaneIsa::kScalar, vek::LaneIsa::kSse2, vek::LaneIsa::kAvx2,
                                      vek::LaneIsa::kAvx512};

#if defined(__x86_64__) || defined(__i386__)
bool CpuHasAvx() { return __builtin_cpu_supports("avx"); }
// Leaves the upper halves of the YMM registers dirty, as AVX code that skips vzeroupper does.
[[gnu::noinline]] void DirtyUpperVectorState() { __asm__ volatile("vpcmpeqd %%ymm7, %%ymm7, %%ymm7" ::: "xmm7"); }
#else
bool CpuHasAvx() { return false; }
void DirtyUpperVectorState() {}
#endif

// RenderFrame with the lanes of argument "isa", after `beforeCall` each time.
template <typename BeforeCall>
void TimeRenderFrame(benchmark::State& state, BeforeCall beforeCall) {
  const vek::LaneIsa isa = kLaneIsas[state.range(3)];
  vek::LimitLaneIsa(isa);
  if (vek::ChosenLaneIsa() != isa) {
    vek::LimitLaneIsa(vek::LaneIsa::kAvx512);
    state.SkipWithError("not in this build or on this CPU");
    return;
  }
  Frame frame(state);
  vek::RandomSource random(frame.seed);
  const vek::EffectPtr effect = vek::MakeEffect(random);
  for (auto _ : state) {
    beforeCall();
    effect->RenderFrame(0, 0, frame.pixels.data(), 0, frame.width, frame.height);
    benchmark::ClobberMemory();
  }
  ReportCosts(state,
              static_cast<double>(vek::bench::CountStores(frame.seed, frame.width, frame.height,
                                                          static_cast<std::int64_t>(state.iterations()))),
              std::string(", ") + vek::LaneIsaName(isa));
  vek::LimitLaneIsa(vek::LaneIsa::kAvx512);
}

void BM_RenderFrame(benchmark::State& state) {
  TimeRenderFrame(state, [] {});
}

void BM_RenderFrameAfterDirtyUpper(benchmark::State& state) {
  if (!CpuHasAvx()) {
    state.SkipWithError("no AVX on this CPU");
    return;
  }
  TimeRenderFrame(state, DirtyUpperVectorState);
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

void StylesSizesAndIsas(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"style", "width", "height", "isa"})
      ->ArgsProduct({{0, 1, 2, 3}, {640}, {480}, {0, 1, 2, 3}})
      ->ArgsProduct({{0, 1, 2, 3}, {1920}, {1080}, {0, 1, 2, 3}})
      ->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_RenderFrame)->Apply(StylesSizesAndIsas);
BENCHMARK(BM_RenderFrameAfterDirtyUpper)->Apply(StylesSizesAndIsas);
BENCHMARK(BM_StoreOnly)->Apply(StylesAndSizes);
BENCHMARK(BM_DoublePlotter)->Apply(StylesAndSizes);

// The console report, followed by two tables per frame: nanoseconds per stored pixel of
// RenderFrame for each instruction set beside both references, and the same after dirty upper
// YMM halves.
class CostTableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      // "style:S/width:W/height:H" names the frame; "/isa:I" follows for RenderFrame.
      const std::string& args = run.run_name.args;
      const std::size_t isaAt = args.find("/isa:");
      const std::string frame = args.substr(0, isaAt);
      std::string column = run.run_name.function_name;
      if (isaAt != std::string::npos) {
        column += vek::LaneIsaName(kLaneIsas[std::stoi(args.substr(isaAt + std::string("/isa:").size()))]);
      }
      if (costs_.find(frame) == costs_.end()) frames_.push_back(frame);
      const Cost cost{run.counters.at("time_per_frame").value, run.counters.at("time_per_store").value};
      // With --benchmark_repetitions, the fastest repetition: the one the machine's other work
      // disturbed least.
      const auto [known, added] = costs_[frame].emplace(column, cost);
      if (!added && cost.second < known->second.second) known->second = cost;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    PrintTable("RenderFrame, ns per stored pixel", "BM_RenderFrame", true);
    PrintTable("RenderFrame after dirty upper YMM halves, ns per stored pixel", "BM_RenderFrameAfterDirtyUpper", false);
    std::printf(
        "-: not in this build or on this CPU. store-only: the same pixels written from a list. double: a "
        "double-precision plotter of the same attractor. widest/store-only: the widest instruction set's cost "
        "per store over the store-only list's.\n");
  }

 private:
  using Cost = std::pair<double, double>;  // seconds per frame, per store

  void PrintTable(const char* title, const std::string& function, bool withReferences) {
    std::printf("\n%s\n%-32s", title, "frame");
    for (const vek::LaneIsa isa : kLaneIsas) std::printf(" %8s", vek::LaneIsaName(isa));
    if (withReferences) std::printf(" | %10s %10s | %s", "store-only", "double", "widest/store-only");
    std::printf("\n");
    for (const std::string& frame : frames_) {
      std::printf("%-32s", frame.c_str());
      for (const vek::LaneIsa isa : kLaneIsas) PrintStoreCost(frame, function + vek::LaneIsaName(isa), 8);
      if (withReferences) {
        std::printf(" |");
        PrintStoreCost(frame, "BM_StoreOnly", 10);
        PrintStoreCost(frame, "BM_DoublePlotter", 10);
        PrintWidestToStoreOnly(frame, function);
      }
      std::printf("\n");
    }
  }

  // The ratio of the widest instruction set's cost per store to the store-only baseline's.
  void PrintWidestToStoreOnly(const std::string& frame, const std::string& function) {
    const auto& byColumn = costs_[frame];
    const auto storeOnly = byColumn.find("BM_StoreOnly");
    for (auto isa = std::rbegin(kLaneIsas); isa != std::rend(kLaneIsas); ++isa) {
      const auto widest = byColumn.find(function + vek::LaneIsaName(*isa));
      if (widest == byColumn.end() || storeOnly == byColumn.end()) continue;
      std::printf(" | %8.2f (%s)", widest->second.second / storeOnly->second.second, vek::LaneIsaName(*isa));
      return;
    }
    std::printf(" | %8s", "-");
  }

  void PrintStoreCost(const std::string& frame, const std::string& column, int width) {
    constexpr double kNanosecondsPerSecond = 1e9;
    const auto& byColumn = costs_[frame];
    const auto found = byColumn.find(column);
    if (found == byColumn.end()) {
      std::printf(" %*s", width, "-");
    } else {
      std::printf(" %*.2f", width, found->second.second * kNanosecondsPerSecond);
    }
  }

  std::vector<std::string> frames_;  // the frames' arguments, in the order they first ran
  std::map<std::string, std::map<std::string, Cost>> costs_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  CostTableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
