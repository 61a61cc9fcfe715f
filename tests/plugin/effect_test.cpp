/*
 * Drives an effect the way a host does, through its base interface, and checks what it draws,
 * builds and stores. The fixture's effect draws on its own seeded random source, so a second
 * source with the same seed can foretell its choices. Settings go in as stored settings, a frame
 * is rendered into a buffer filled with a marker colour, and the built state is then read back
 * directly. That state exists only once an enabled frame has been rendered, so State() must not be
 * called before then.
 */
#include "plugin/effect.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "engine/random.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/random_control.h"
#include "tests/support/stored_settings.h"

namespace vek {
namespace {

constexpr std::uint32_t kBackground = 0x5A5A5A5A;

constexpr std::uint32_t kSeed = 42;

// An effect on its own random source, released through slot 0 at the end.
class EffectTest : public ::testing::Test {
 protected:
  // Negative sizes count as zero for the buffer only; RenderFrame still receives them as given.
  std::int32_t Render(std::int32_t width, std::int32_t height) {
    frame.assign(static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)),
                 kBackground);
    return base->RenderFrame(0, 0, frame.data(), 0, width, height);
  }
  // True for an empty frame as well, and blind to a store of the background colour itself, so
  // tests draw in other colours.
  bool FrameUntouched() const {
    return std::all_of(frame.begin(), frame.end(), [](std::uint32_t p) { return p == kBackground; });
  }
  // The settings as a stored blob would set them, any 32-bit enabled value included.
  void Store(std::uint32_t enabled, std::uint32_t color, std::int16_t speed) {
    testing::LoadStoredSettings(effect, {enabled, color, speed});
  }
  // Saves and reloads the settings so that colour and speed keep their values; unlike SetEnabled
  // it can store values other than 0 and 1.
  void StoreEnabled(std::uint32_t enabled) {
    testing::StoredSettings settings = testing::SavedSettings(effect);
    settings.enabled = enabled;
    testing::LoadStoredSettings(effect, settings);
  }
  const FractalState& State() const { return *effect.BuiltState(); }

  // Declared before the effect that draws on it: members are built in this order and destroyed in
  // reverse, so the source outlives the effect.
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
  // Sixteen characters and the terminating zero make 17 bytes; the byte after them must still be
  // the filler.
  EXPECT_EQ(std::memcmp(buffer, "Render APE / vek", 17), 0);
  EXPECT_EQ(buffer[17], '#');
}

TEST(Entry, CreateModeMakesAFreshUnbuiltEffect) {
  EffectBase* base = CreateOrDescribe(nullptr);
  ASSERT_NE(base, nullptr);
  const auto& effect = *static_cast<FractalEffect*>(base);  // the factory makes nothing else
  EXPECT_EQ(effect.GetSpeed(), 6);
  EXPECT_EQ(effect.BuiltState(), nullptr);
  EXPECT_STREQ(base->GetDescription(), "Render APE / vek");
  EXPECT_EQ(base->OpenConfig(nullptr, nullptr), nullptr);
  // The returned pointer is only compared: the object is gone by then, and so the reference to it
  // is dead too.
  EXPECT_EQ(base->Destroy(kDestroyFreesMemory), base);
}

TEST_F(EffectTest, DisabledFramesTouchNothingAndBuildNothing) {
  StoreEnabled(0);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(Render(64, 48), 0);
  }
  EXPECT_TRUE(FrameUntouched());
  EXPECT_EQ(effect.BuiltState(), nullptr);
}

TEST_F(EffectTest, FirstEnabledFrameBuildsForItsOwnSizeAndDraws) {
  // The number of transforms comes from the source's first draw, so a fresh source with the same
  // seed gives the same count.
  const std::int32_t expectedCount = RandomSource(kSeed).Below(4) + 2;
  Store(1, 0xFF102030, 9);
  EXPECT_EQ(Render(640, 480), 0);
  ASSERT_NE(effect.BuiltState(), nullptr);
  EXPECT_EQ(State().count, expectedCount);
  EXPECT_EQ(State().width, 640);
  EXPECT_EQ(State().height, 480);
  EXPECT_EQ(State().color, 0xFF102030u);
  EXPECT_EQ(State().speed, 9);
  EXPECT_EQ(State().frame, 1);
  // The colour's top byte, 0xFF here, reaches the pixels unchanged.
  EXPECT_TRUE(
      std::all_of(frame.begin(), frame.end(), [](std::uint32_t p) { return p == kBackground || p == 0xFF102030u; }));
  EXPECT_FALSE(FrameUntouched());
}

TEST_F(EffectTest, EachSizeChangeResizesOnceAndKeepsTheMorph) {
  Render(640, 480);
  const FractalState* state = effect.BuiltState();
  const std::int32_t count = state->count;
  struct Step {
    std::int32_t width, height;
  };
  // The repeated 320 x 480 is a frame without a size change; after it the height and then the
  // width change alone. Half widths round down: 320 gives 159, 641 gives 320.
  for (const Step s : {Step{320, 480}, Step{320, 480}, Step{320, 200}, Step{641, 200}}) {
    const std::int32_t frameBefore = State().frame;
    Render(s.width, s.height);
    // The same pointer means the state was resized in place, not built again.
    EXPECT_EQ(effect.BuiltState(), state);
    EXPECT_EQ(State().count, count);
    EXPECT_EQ(State().width, s.width);
    EXPECT_EQ(State().height, s.height);
    EXPECT_EQ(State().halfWidth, (s.width - 1) / 2);
    EXPECT_EQ(State().frame, frameBefore + 1);
  }
}

TEST_F(EffectTest, SizeChangeWhileDisabledIsCaughtByTheNextEnabledFrame) {
  Render(640, 480);
  const std::int32_t frameBefore = State().frame;
  StoreEnabled(0);
  Render(100, 100);
  EXPECT_EQ(State().width, 640);
  EXPECT_EQ(State().frame, frameBefore);
  // Any nonzero value switches the effect on, not just 1.
  StoreEnabled(2);
  Render(100, 100);
  EXPECT_EQ(State().width, 100);
  EXPECT_EQ(State().height, 100);
  EXPECT_EQ(State().frame, frameBefore + 1);
}

TEST_F(EffectTest, FailedStateAllocationSwitchesTheEffectOffWithoutDrawing) {
  std::int32_t result = 0;
  {
    const testing::FailingAllocations exhausted;
    result = Render(64, 64);
  }
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(FrameUntouched());
  EXPECT_EQ(testing::SavedSettings(effect).enabled, 0u);
  EXPECT_EQ(effect.BuiltState(), nullptr);
  // The allocation comes before the first draw, so a failed build leaves the random stream at its
  // start for the next attempt.
  EXPECT_EQ(testing::DrawsTakenSince(kSeed, random), 0);  // no draw was taken
  // Switched on again, the next frame builds anew.
  effect.SetEnabled(true);
  EXPECT_EQ(Render(64, 64), 0);
  EXPECT_NE(effect.BuiltState(), nullptr);
}

TEST_F(EffectTest, FramesThatCannotHoldTheDrawingStoreNothingButTheMorphGoesOn) {
  // The frame starts at the second word, so a store just before it or in the words after it shows.
  std::uint32_t guard[4] = {kBackground, kBackground, kBackground, kBackground};
  struct Size {
    std::int32_t width, height;
  };
  std::int32_t expectedFrame = 0;
  for (const Size s : {Size{0, 0}, Size{0, 10}, Size{10, 0}, Size{-1, 5}, Size{5, -1}, Size{INT32_MIN, INT32_MIN},
                       Size{65537, 1}, Size{1, 65537}, Size{INT32_MAX, INT32_MAX}}) {
    EXPECT_EQ(base->RenderFrame(0, 0, guard + 1, 0, s.width, s.height), 0);
    // The counter advances even when nothing can be drawn, so it stands at 9 after the nine sizes.
    ++expectedFrame;
    EXPECT_EQ(State().frame, expectedFrame) << s.width << "x" << s.height;
    EXPECT_EQ(State().width, s.width);
  }
  EXPECT_EQ(base->RenderFrame(0, 0, nullptr, 0, 640, 480), 0);
  for (const std::uint32_t word : guard) EXPECT_EQ(word, kBackground);
  // A 1 x 1 frame takes every store in its single pixel.
  std::uint32_t pixel[3] = {kBackground, kBackground, kBackground};
  effect.SetColor(Color::FromRgb(0x00ABCDEF));
  base->RenderFrame(0, 0, pixel + 1, 0, 1, 1);
  EXPECT_EQ(pixel[0], kBackground);
  EXPECT_EQ(pixel[1], 0x00ABCDEFu);
  EXPECT_EQ(pixel[2], kBackground);
}

TEST_F(EffectTest, StoredSpeedOfZeroRunsAtTheDefaultAndIsSavedAsLoaded) {
  // Enabled is 1, the colour 0x00FFFFFF and the speed 0, low bytes first.
  const unsigned char blob[12] = {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0};
  base->LoadSettings(blob, 12);
  EXPECT_EQ(effect.GetSpeed(), 0);
  for (int i = 0; i < 200; ++i) Render(32, 32);
  EXPECT_EQ(State().speed, kDefaultSpeed);
  // At the default speed a segment lasts 167 frames, so the counter has started over once and
  // stands at 33.
  EXPECT_EQ(State().frame, 200 - 167);
  unsigned char saved[12];
  EXPECT_EQ(base->SaveSettings(saved), 12);
  // The default replaces the zero only in the state; the effect keeps the loaded speed and saves
  // it back unchanged.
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
  // Made with new because Destroy with this flag frees the object.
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
