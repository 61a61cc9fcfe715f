#include "plugin/effect.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "engine/random.h"
#include "tests/support/random_control.h"

namespace vek {
namespace {

constexpr std::uint32_t kBackground = 0x5A5A5A5A;

constexpr std::uint32_t kSeed = 42;

// An effect on its own random source, released through slot 0 at the end.
class EffectTest : public ::testing::Test {
 protected:
  std::int32_t Render(std::int32_t width, std::int32_t height) {
    frame.assign(static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)),
                 kBackground);
    return base->RenderFrame(0, 0, frame.data(), 0, width, height);
  }
  bool FrameUntouched() const {
    return std::all_of(frame.begin(), frame.end(), [](std::uint32_t p) { return p == kBackground; });
  }

  RandomSource random{kSeed};
  EffectPtr owned = MakeEffect(random);
  FractalEffect& effect = *owned;
  EffectBase* base = owned.get();
  std::vector<std::uint32_t> frame;
};

TEST(Entry, DescribeModeCopiesExactly17BytesAndCreatesNothing) {
  char buffer[32];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(CreateOrDescribe(buffer), nullptr);
  EXPECT_EQ(std::memcmp(buffer, "Render APE / vek", 17), 0);
  EXPECT_EQ(buffer[17], '#');
}

TEST(Entry, CreateModeMakesAFreshUnbuiltEffect) {
  EffectBase* base = CreateOrDescribe(nullptr);
  ASSERT_NE(base, nullptr);
  const auto& effect = *static_cast<FractalEffect*>(base);  // the factory makes nothing else
  EXPECT_EQ(effect.built, 0u);
  EXPECT_EQ(effect.speed, 6);
  EXPECT_EQ(effect.state, nullptr);
  EXPECT_STREQ(base->GetDescription(), "Render APE / vek");
  EXPECT_EQ(base->OpenConfig(nullptr, nullptr), nullptr);
  EXPECT_EQ(base->Destroy(kDestroyFreesMemory), base);
}

TEST_F(EffectTest, DisabledFramesTouchNothingAndBuildNothing) {
  effect.enabled = 0;
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(Render(64, 48), 0);
  }
  EXPECT_TRUE(FrameUntouched());
  EXPECT_EQ(effect.state, nullptr);
  EXPECT_EQ(effect.built, 0u);
}

TEST_F(EffectTest, FirstEnabledFrameBuildsForItsOwnSizeAndDraws) {
  const std::int32_t expectedCount = RandomSource(kSeed).Below(4) + 2;
  effect.color = 0xFF102030;
  effect.speed = 9;
  EXPECT_EQ(Render(640, 480), 0);
  ASSERT_NE(effect.state, nullptr);
  EXPECT_EQ(effect.built, 1u);
  EXPECT_EQ(effect.state->count, expectedCount);
  EXPECT_EQ(effect.state->width, 640);
  EXPECT_EQ(effect.state->height, 480);
  EXPECT_EQ(effect.state->color, 0xFF102030u);
  EXPECT_EQ(effect.state->speed, 9);
  EXPECT_EQ(effect.state->frame, 1);
  EXPECT_EQ(effect.lastWidth, 640);
  EXPECT_EQ(effect.lastHeight, 480);
  EXPECT_EQ(effect.pass.drawState, effect.state);
  EXPECT_TRUE(
      std::all_of(frame.begin(), frame.end(), [](std::uint32_t p) { return p == kBackground || p == 0xFF102030u; }));
  EXPECT_FALSE(FrameUntouched());
}

TEST_F(EffectTest, EachSizeChangeResizesOnceAndKeepsTheMorph) {
  Render(640, 480);
  const FractalState* state = effect.state;
  const std::int32_t count = state->count;
  struct Step {
    std::int32_t width, height;
  };
  for (const Step s : {Step{320, 480}, Step{320, 480}, Step{320, 200}, Step{641, 200}}) {
    const std::int32_t frameBefore = effect.state->frame;
    Render(s.width, s.height);
    EXPECT_EQ(effect.state, state);
    EXPECT_EQ(effect.state->count, count);
    EXPECT_EQ(effect.state->width, s.width);
    EXPECT_EQ(effect.state->height, s.height);
    EXPECT_EQ(effect.state->halfWidth, (s.width - 1) / 2);
    EXPECT_EQ(effect.lastWidth, s.width);
    EXPECT_EQ(effect.lastHeight, s.height);
    EXPECT_EQ(effect.state->frame, frameBefore + 1);
  }
}

TEST_F(EffectTest, SizeChangeWhileDisabledIsCaughtByTheNextEnabledFrame) {
  Render(640, 480);
  const std::int32_t frameBefore = effect.state->frame;
  effect.enabled = 0;
  Render(100, 100);
  EXPECT_EQ(effect.state->width, 640);
  EXPECT_EQ(effect.lastWidth, 640);
  EXPECT_EQ(effect.state->frame, frameBefore);
  effect.enabled = 2;
  Render(100, 100);
  EXPECT_EQ(effect.state->width, 100);
  EXPECT_EQ(effect.state->height, 100);
  EXPECT_EQ(effect.state->frame, frameBefore + 1);
}

FractalState* FailingAllocator() { return nullptr; }

TEST_F(EffectTest, FailedStateAllocationSwitchesTheEffectOffWithoutDrawing) {
  stateAllocator = &FailingAllocator;
  const std::int32_t result = Render(64, 64);
  stateAllocator = &AllocateState;
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(FrameUntouched());
  EXPECT_EQ(effect.enabled, 0u);
  EXPECT_EQ(effect.built, 0u);
  EXPECT_EQ(effect.state, nullptr);
  EXPECT_EQ(testing::DrawsTakenSince(kSeed, random), 0);  // no draw was taken
  // Switched on again, the next frame builds anew.
  effect.enabled = 1;
  EXPECT_EQ(Render(64, 64), 0);
  EXPECT_EQ(effect.built, 1u);
}

TEST_F(EffectTest, FramesThatCannotHoldTheDrawingStoreNothingButTheMorphGoesOn) {
  std::uint32_t guard[4] = {kBackground, kBackground, kBackground, kBackground};
  struct Size {
    std::int32_t width, height;
  };
  std::int32_t expectedFrame = 0;
  for (const Size s : {Size{0, 0}, Size{0, 10}, Size{10, 0}, Size{-1, 5}, Size{5, -1}, Size{INT32_MIN, INT32_MIN},
                       Size{65537, 1}, Size{1, 65537}, Size{INT32_MAX, INT32_MAX}}) {
    EXPECT_EQ(base->RenderFrame(0, 0, guard + 1, 0, s.width, s.height), 0);
    ++expectedFrame;
    EXPECT_EQ(effect.state->frame, expectedFrame) << s.width << "x" << s.height;
    EXPECT_EQ(effect.state->width, s.width);
  }
  EXPECT_EQ(base->RenderFrame(0, 0, nullptr, 0, 640, 480), 0);
  for (const std::uint32_t word : guard) EXPECT_EQ(word, kBackground);
  // A 1 x 1 frame takes every store in its single pixel.
  std::uint32_t pixel[3] = {kBackground, kBackground, kBackground};
  effect.state->color = 0x00ABCDEF;
  base->RenderFrame(0, 0, pixel + 1, 0, 1, 1);
  EXPECT_EQ(pixel[0], kBackground);
  EXPECT_EQ(pixel[1], 0x00ABCDEFu);
  EXPECT_EQ(pixel[2], kBackground);
}

TEST_F(EffectTest, StoredSpeedOfZeroRunsAtTheDefaultAndIsSavedAsLoaded) {
  const unsigned char blob[12] = {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0};
  base->LoadSettings(blob, 12);
  EXPECT_EQ(effect.speed, 0);
  for (int i = 0; i < 200; ++i) Render(32, 32);
  EXPECT_EQ(effect.state->speed, kDefaultSpeed);
  EXPECT_EQ(effect.state->frame, 200 - 167);
  unsigned char saved[12];
  EXPECT_EQ(base->SaveSettings(saved), 12);
  EXPECT_EQ(std::memcmp(saved, blob, 12), 0);
}

// An effect that supplies only the two abstract operations inherits the base's defaults.
class MinimalEffect final : public EffectBase {
 public:
  std::int32_t VEK_THISCALL RenderFrame(std::uint32_t, std::uint32_t, std::uint32_t*, std::uint32_t, std::int32_t,
                                        std::int32_t) override {
    return 0;
  }
  const char* VEK_THISCALL GetDescription() override { return "minimal"; }
};

TEST(EffectBaseDefaults, ConfigIsNullLoadChangesNothingSaveWritesNothing) {
  auto* effect = new MinimalEffect;
  EXPECT_EQ(effect->OpenConfig(nullptr, nullptr), nullptr);
  const unsigned char blob[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  effect->LoadSettings(blob, 12);
  unsigned char buffer[12] = {};
  EXPECT_EQ(effect->SaveSettings(buffer), 0);
  EXPECT_TRUE(std::all_of(std::begin(buffer), std::end(buffer), [](unsigned char b) { return b == 0; }));
  EXPECT_EQ(effect->Destroy(kDestroyFreesMemory), effect);
}

}  // namespace
}  // namespace vek
