// The plug-in's memory over many effect lifetimes: 10,000 times an effect is created, loaded with
// settings, built and rendered, its settings are saved and loaded back, and it is destroyed. The
// C runtime heap that vek.ape allocates from must hold as much afterwards as before; the figures
// are printed.
#include <windows.h>
#include <malloc.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <vector>

#include "tests/windows/plugin_module.h"

namespace vek::wine {
namespace {

constexpr int kCycles = 10000;
constexpr std::int32_t kWidth = 64;
constexpr std::int32_t kHeight = 48;
// Far less than one fractal state: a block lost per cycle would show as megabytes.
constexpr long long kLeakLimit = 1024;

// Bytes in use in the C runtime's heap.
long long HeapBytesInUse() {
  _HEAPINFO entry{};
  long long used = 0;
  while (_heapwalk(&entry) == _HEAPOK) {
    if (entry._useflag == _USEDENTRY) used += static_cast<long long>(entry._size);
  }
  return used;
}

long long CommittedBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return static_cast<long long>(counters.PagefileUsage);
}

void Cycle(const PluginModule& plugin, std::vector<std::uint32_t>& frame, int cycle) {
  LoadedEffect effect(plugin.Create());
  effect.Load({1, 0x00FF8000, static_cast<std::int32_t>(cycle % 19 + 1)});
  effect.RenderFrame(frame.data(), kWidth, kHeight);
  effect.RenderFrame(frame.data(), kWidth, kHeight);
  std::array<unsigned char, 12> blob{};
  effect.SaveSettings(blob.data());
  effect.LoadSettings(blob.data(), static_cast<std::int32_t>(blob.size()));
}

TEST(Memory, StaysFlatOverTenThousandEffectLifetimes) {
  PluginModule plugin;
  std::vector<std::uint32_t> frame(static_cast<std::size_t>(kWidth * kHeight));
  Cycle(plugin, frame, 0);  // the heap's first blocks of these sizes

  const long long heapBefore = HeapBytesInUse();
  const long long committedBefore = CommittedBytes();
  long long heapWithOneEffect = 0;
  {
    // The measure sees the plug-in's blocks: a built effect holds its object and its state.
    LoadedEffect effect(plugin.Create());
    effect.RenderFrame(frame.data(), kWidth, kHeight);
    heapWithOneEffect = HeapBytesInUse();
  }
  for (int cycle = 1; cycle <= kCycles; ++cycle) Cycle(plugin, frame, cycle);
  const long long heapAfter = HeapBytesInUse();
  const long long committedAfter = CommittedBytes();

  std::printf("%d create/build/render/save/load/destroy cycles\n", kCycles);
  std::printf("C runtime heap in use: %lld bytes before, %lld after (%+lld)\n", heapBefore, heapAfter,
              heapAfter - heapBefore);
  std::printf("C runtime heap in use while one effect is built: %lld bytes (%+lld)\n", heapWithOneEffect,
              heapWithOneEffect - heapBefore);
  std::printf("process committed memory: %lld bytes before, %lld after (%+lld)\n", committedBefore, committedAfter,
              committedAfter - committedBefore);
  EXPECT_GT(heapWithOneEffect - heapBefore, kLeakLimit);
  EXPECT_LT(heapAfter - heapBefore, kLeakLimit);
}

}  // namespace
}  // namespace vek::wine
