// One run per style goes 100,000 frames (a cross build whose tests run under an emulator sets
// fewer with VEK_LONG_RUN_FRAMES), its speed changed at random frames as the panel changes a built
// state's (now and then to a value the panel refuses, which leaves it as it was). Every pass stays
// within the style's store limit and inside the frame, the depth budget is back at the style's
// depth after every pass, and the morph never runs past the end of its segment.
#include <cstdint>
#include <random>

#include <gtest/gtest.h>

#include "engine/frame_cycle.h"
#include "engine/morph.h"
#include "engine/speed.h"
#include "tests/support/pass_limits.h"
#include "tests/support/random_control.h"

namespace vek {
namespace {

constexpr std::int32_t kWidth = 640;
constexpr std::int32_t kHeight = 480;
constexpr std::uint32_t kWhite = 0x00FFFFFF;
#if defined(VEK_LONG_RUN_FRAMES)
constexpr int kFrames = VEK_LONG_RUN_FRAMES;
#else
constexpr int kFrames = 100000;
#endif
constexpr int kFramesPerSpeedChange = 400;  // on average

class LongRun : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(LongRun, ManyFramesWithSpeedChangesStayWithinBounds) {
  const std::int32_t style = GetParam();
  FractalRun run(testing::SeedForStyle(style), kWidth, kHeight, kWhite, kDefaultSpeed);
  ASSERT_EQ(run.state.count, style + 2);
  const std::size_t maxStores = testing::kMaxStoresPerPass[static_cast<std::size_t>(style)];

  std::mt19937 random(static_cast<std::uint32_t>(style));
  std::uniform_int_distribution<int> changeNow(1, kFramesPerSpeedChange);
  std::uniform_int_distribution<std::int32_t> entry(kMinSpeed - 1, kMaxSpeed + 1);  // 0 and 20 are refused
  std::size_t mostStores = 0;
  int speedChanges = 0;
  for (int frame = 0; frame < kFrames; ++frame) {
    const std::int32_t entered = entry(random);
    if (changeNow(random) == 1 && IsAcceptedSpeed(entered)) {
      run.state.speed = entered;
      ++speedChanges;
    }
    testing::BoundsCheckingSink sink{kWidth, kHeight};
    run.Frame(sink);
    ASSERT_LE(sink.stores, maxStores) << "frame " << frame;
    ASSERT_EQ(sink.strays, 0u) << "frame " << frame;
    ASSERT_EQ(run.depthBudget, run.state.depth) << "frame " << frame;
    ASSERT_GE(run.state.frame, 0);
    ASSERT_LE(run.state.frame, kSegmentScale / run.state.speed) << "frame " << frame;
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
