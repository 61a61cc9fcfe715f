// Times frei0r frames (f0r_update's work) per plugin kind and frame size, playing forward at the
// default host rate: filling or copying the host's frame and drawing the fractal into it. Then
// the same for sources on 1, 2, 4 and 8 threads at once, each with its own instance, as a video
// editor's threaded render runs them: frames per second of all threads together. Then what seeks
// cost: a first jump one hour ahead, which replays every rollover from the start, a jump back to
// a kept checkpoint, and the fade's window drawn afresh after a jump.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "tools/frei0r/instance.h"

namespace {

using vek::frei0r::Instance;
using vek::frei0r::PluginKind;

constexpr double kHostRate = 60.0;
constexpr double kOneHour = 3600.0;
const char* const kSlowestSeed = "4";  // five transforms, the slowest style
constexpr double kFastestSpeed = 1.0;  // speed 19: the shortest segments, the most rollovers

std::unique_ptr<Instance> MakeInstance(PluginKind kind, unsigned width, unsigned height) {
  std::unique_ptr<Instance> instance(Instance::Create(kind, width, height));
  instance->SetParam(vek::frei0r::kSeedParam, &kSlowestSeed);
  return instance;
}

void BM_Update(benchmark::State& state) {
  const auto kind = state.range(0) == 0 ? PluginKind::kSource : PluginKind::kFilter;
  const auto width = static_cast<unsigned>(state.range(1));
  const auto height = static_cast<unsigned>(state.range(2));
  const std::unique_ptr<Instance> instance = MakeInstance(kind, width, height);
  const std::vector<std::uint32_t> in(std::size_t{width} * height, 0xFF204060);
  std::vector<std::uint32_t> out(in.size());
  std::int64_t frame = 0;
  for (auto _ : state) {
    instance->Update(static_cast<double>(frame++) / kHostRate, in.data(), out.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(kind == PluginKind::kSource ? "source" : "filter");
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["megapixels_per_second"] = benchmark::Counter(
      static_cast<double>(in.size()) * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Update)
    ->ArgNames({"kind", "width", "height"})
    ->Args({0, 640, 480})
    ->Args({1, 640, 480})
    ->Args({0, 1920, 1080})
    ->Args({1, 1920, 1080});

// One instance per thread, each playing forward; the rate counts every thread's frames. The
// source fills every pixel of its frame before it draws (a pass over memory that bounds it at
// large sizes); the filter drawing over its frame in place (in = out, as some hosts call filters)
// writes only what the fractal stores, the drawing alone.
void BM_UpdateOnThreads(benchmark::State& state) {
  const auto kind = state.range(0) == 0 ? PluginKind::kSource : PluginKind::kFilter;
  const auto width = static_cast<unsigned>(state.range(1));
  const auto height = static_cast<unsigned>(state.range(2));
  const std::unique_ptr<Instance> instance = MakeInstance(kind, width, height);
  std::vector<std::uint32_t> frame(std::size_t{width} * height);
  std::int64_t hostFrame = 0;
  for (auto _ : state) {
    instance->Update(static_cast<double>(hostFrame++) / kHostRate, frame.data(), frame.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(kind == PluginKind::kSource ? "source" : "filter in place");
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

constexpr int kMostThreads = 8;
BENCHMARK(BM_UpdateOnThreads)
    ->ArgNames({"kind", "width", "height"})
    ->Args({0, 640, 480})
    ->Args({0, 1920, 1080})
    ->Args({1, 1920, 1080})
    ->ThreadRange(1, kMostThreads)
    ->UseRealTime();

// A new instance's first frame one hour in, at speed 19: every rollover replayed.
void BM_FirstSeekOneHour(benchmark::State& state) {
  std::vector<std::uint32_t> out(std::size_t{1920} * 1080);
  for (auto _ : state) {
    state.PauseTiming();
    const std::unique_ptr<Instance> instance = MakeInstance(PluginKind::kSource, 1920, 1080);
    instance->SetParam(vek::frei0r::kSpeedParam, &kFastestSpeed);
    state.ResumeTiming();
    instance->Update(kOneHour, nullptr, out.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel("source 1920x1080, speed 19, from frame 0");
}
BENCHMARK(BM_FirstSeekOneHour)->Unit(benchmark::kMillisecond);

// Back and forth between one hour and one hour less a minute, after both were visited: each
// jump restarts from a kept checkpoint. With the fade, each jump also draws the fade's window.
void BM_SeekBetweenVisitedTimes(benchmark::State& state) {
  const bool fade = state.range(0) != 0;
  const std::unique_ptr<Instance> instance = MakeInstance(PluginKind::kSource, 1920, 1080);
  instance->SetParam(vek::frei0r::kSpeedParam, &kFastestSpeed);
  const double fadeOn = fade ? 1.0 : 0.0;
  instance->SetParam(vek::frei0r::kFadeParam, &fadeOn);
  std::vector<std::uint32_t> out(std::size_t{1920} * 1080);
  constexpr double kMinute = 60.0;
  instance->Update(kOneHour, nullptr, out.data());
  bool late = false;
  for (auto _ : state) {
    instance->Update(late ? kOneHour : kOneHour - kMinute, nullptr, out.data());
    late = !late;
    benchmark::ClobberMemory();
  }
  state.SetLabel(fade ? "source 1920x1080, speed 19, fade" : "source 1920x1080, speed 19");
}
BENCHMARK(BM_SeekBetweenVisitedTimes)->ArgName("fade")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
