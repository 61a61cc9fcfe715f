// Many lives of an effect, each created, configured, built, drawn, saved and destroyed, with the
// settings of one carried into the next; and the lives that end early (never enabled, or switched
// off by a failed allocation). LeakSanitizer (sanitize build) and valgrind (native build) check
// that nothing of them is left behind.
#include <array>
#include <cstdint>
#include <new>
#include <vector>

#include <gtest/gtest.h>

#include "plugin/effect.h"
#include "tests/support/failing_allocation.h"

namespace vek {
namespace {

constexpr int kCycles = 1000;

TEST(LeakCycles, CreateBuildRenderSaveDestroyManyTimes) {
  std::array<unsigned char, kSettingsSize> blob{};
  std::vector<std::uint32_t> pixels;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    // As the host's factory makes them, on the process-wide random source.
    auto* made = new (std::nothrow) FractalEffect(static_cast<std::uint32_t>(cycle));
    ASSERT_NE(made, nullptr);
    FractalEffect& effect = *made;
    EffectBase* base = made;
    if (cycle > 0) {
      base->LoadSettings(blob.data(), kSettingsSize);
    }
    const std::int32_t width = 8 + cycle % 40;
    const std::int32_t height = 6 + cycle % 30;
    pixels.assign(static_cast<std::size_t>(width + 1) * static_cast<std::size_t>(height + 1), 0);
    switch (cycle % 4) {
      case 0:  // never enabled: nothing is built
        effect.SetEnabled(false);
        base->RenderFrame(0, 0, pixels.data(), 0, width, height);
        effect.SetEnabled(true);
        break;
      case 1:  // the state cannot be allocated: the effect switches itself off
        {
          const testing::FailingAllocations exhausted;
          base->RenderFrame(0, 0, pixels.data(), 0, width, height);
        }
        EXPECT_FALSE(effect.IsEnabled());
        EXPECT_EQ(effect.BuiltState(), nullptr);
        effect.SetEnabled(true);
        break;
      default:  // built, drawn, resized and reconfigured by the panel
        base->RenderFrame(0, 0, pixels.data(), 0, width, height);
        effect.EnterSpeed(kMinSpeed + cycle % kMaxSpeed);
        effect.SetColor(Color::FromWindowsOrder(static_cast<std::uint32_t>(cycle)));
        base->RenderFrame(0, 0, pixels.data(), 0, width + 1, height + 1);
        EXPECT_NE(effect.BuiltState(), nullptr);
        break;
    }
    ASSERT_EQ(base->SaveSettings(blob.data()), kSettingsSize);
    base->Destroy(kDestroyFreesMemory);
  }
}

}  // namespace
}  // namespace vek
