// Prints what RenderFrame costs through the shipped vek.ape (32 bits, the widest lanes the CPU
// runs), or through vek_sse2.ape (SSE2 lanes alone), per style and frame size: nanoseconds per
// frame and per stored pixel, the stores counted by replaying the same seed with the engine. A
// figure printer: nothing fails on a slow or busy machine.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/frame_cycle.h"
#include "tests/support/counting_sink.h"
#include "tests/support/random_control.h"
#include "tests/windows/plugin_module.h"

namespace vek::wine {
namespace {

constexpr int kFrames = 1000;
constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr std::int32_t kSpeed = 6;

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

TEST(WineRenderFigures, PrintsNanosecondsPerStoredPixelPerStyle) {
  PluginModule plugin;
  struct Size {
    std::int32_t width, height;
  };
  std::printf("%-8s %-10s %12s %10s   (%d frames through %s)\n", "style", "size", "ns/frame", "ns/store", kFrames,
              PluginModule::FileName().c_str());
  for (const Size size : {Size{640, 480}, Size{1920, 1080}}) {
    for (std::int32_t style = 0; style < 4; ++style) {
      const std::uint32_t seed = testing::SeedForStyle(style);
      plugin.FixTime(static_cast<std::int32_t>(seed));
      LoadedEffect effect(plugin.Create());
      ASSERT_NE(effect.Object(), nullptr);
      effect.Load({1, kWhite, kSpeed});
      std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
      LARGE_INTEGER start, end;
      QueryPerformanceCounter(&start);
      for (int frame = 0; frame < kFrames; ++frame) effect.RenderFrame(pixels.data(), size.width, size.height);
      QueryPerformanceCounter(&end);

      FractalRun run(seed, size.width, size.height, kWhite, kSpeed);
      testing::CountingSink sink;
      for (int frame = 0; frame < kFrames; ++frame) run.Frame(sink);
      ASSERT_GT(sink.stores, 0u);
      const double seconds = Seconds(start, end);
      std::printf("%-8d %4dx%-5d %12.0f %10.2f\n", style, size.width, size.height, seconds * 1e9 / kFrames,
                  seconds * 1e9 / static_cast<double>(sink.stores));
    }
  }
}

}  // namespace
}  // namespace vek::wine
