// One effect per style runs 100,000 frames, with the panel changing the speed at random frames
// (now and then to a value it refuses). Every pass stays within the style's store limit and
// inside the frame, the depth budget is back at the style's depth after every pass, and the morph
// never runs past the end of its segment.
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/frame_cycle.h"
#include "engine/morph.h"
#include "plugin/effect.h"
#include "tests/support/pass_limits.h"
#include "tests/support/random_control.h"

namespace vek {
namespace {

constexpr std::int32_t kWidth = 640;
constexpr std::int32_t kHeight = 480;
constexpr int kFrames = 100000;
constexpr int kFramesPerSpeedChange = 400;  // on average

// Counts the stores and those that miss rows 1 .. height - 1 of the buffer: a cheap check that
// can run on every store of a long run.
struct CountingSink {
  std::size_t firstAllowed;
  std::size_t end;
  std::size_t stores = 0;
  std::size_t strays = 0;
  void Store(std::size_t index) {
    ++stores;
    strays += index < firstAllowed || index >= end ? 1 : 0;
  }
};

class LongRun : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(LongRun, HundredThousandFramesWithSpeedChangesStayWithinBounds) {
  const std::int32_t style = GetParam();
  RandomSource effectRandom(testing::SeedForStyle(style));
  const EffectPtr owned = MakeEffect(effectRandom);
  FractalEffect& effect = *owned;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
  effect.RenderFrame(0, 0, pixels.data(), 0, kWidth, kHeight);  // builds the state
  FractalState& state = *effect.state;
  ASSERT_EQ(state.count, style + 2);
  const std::size_t maxStores = testing::kMaxStoresPerPass[static_cast<std::size_t>(style)];

  std::mt19937 random(static_cast<std::uint32_t>(style));
  std::uniform_int_distribution<int> changeNow(1, kFramesPerSpeedChange);
  std::uniform_int_distribution<std::int32_t> entry(kMinSpeed - 1, kMaxSpeed + 1);  // 0 and 20 are refused
  std::size_t mostStores = 0;
  int speedChanges = 0;
  for (int frame = 0; frame < kFrames; ++frame) {
    if (changeNow(random) == 1) {
      speedChanges += effect.EnterSpeed(entry(random)) ? 1 : 0;
    }
    // The frame cycle of RenderFrame, drawn into a sink that counts.
    CountingSink sink{kWidth, pixels.size()};
    RunFrameInto(state, effect.pass, sink, effectRandom);
    ASSERT_LE(sink.stores, maxStores) << "frame " << frame;
    ASSERT_EQ(sink.strays, 0u) << "frame " << frame;
    ASSERT_EQ(depthBudget, state.depth) << "frame " << frame;
    ASSERT_GE(state.frame, 0);
    ASSERT_LE(state.frame, kSegmentScale / state.speed) << "frame " << frame;
    mostStores = std::max(mostStores, sink.stores);
  }
  EXPECT_GT(speedChanges, kFrames / kFramesPerSpeedChange / 2);
  EXPECT_GT(mostStores, 0u);
}

INSTANTIATE_TEST_SUITE_P(EveryStyle, LongRun, ::testing::Values(0, 1, 2, 3),
                         [](const ::testing::TestParamInfo<std::int32_t>& style) {
                           return std::to_string(style.param + 2) + "Transforms";
                         });

}  // namespace
}  // namespace vek
