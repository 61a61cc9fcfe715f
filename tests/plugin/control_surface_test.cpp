// The control surface that the panel and every other front end change an effect through, and the
// one colour type with its conversion to Windows order.
#include <cstring>

#include <gtest/gtest.h>

#include "engine/fractal_state.h"
#include "plugin/color.h"
#include "plugin/effect.h"
#include "tests/support/stored_settings.h"

namespace vek {
namespace {

class ControlSurfaceTest : public ::testing::Test {
 protected:
  void Build() {
    std::uint32_t pixels[16 * 16] = {};
    effect.RenderFrame(0, 0, pixels, 0, 16, 16);
    ASSERT_NE(effect.BuiltState(), nullptr);
  }
  const FractalState& State() const { return *effect.BuiltState(); }
  std::uint32_t StoredEnabled() { return testing::SavedSettings(effect).enabled; }
  RandomSource random{9};
  EffectPtr owned = MakeEffect(random);
  FractalEffect& effect = *owned;
};

TEST(ColorOrder, WindowsOrderSwapsRedAndBlueAndClearsTheTopByte) {
  struct Case {
    std::uint32_t rgb, windows;
  };
  for (const Case c : {Case{0x00FF8000, 0x000080FF}, Case{0x000000FF, 0x00FF0000}, Case{0xAB123456, 0x00563412},
                       Case{0x00808080, 0x00808080}}) {
    EXPECT_EQ(Color::FromRgb(c.rgb).WindowsOrder(), c.windows) << std::hex << c.rgb;
    EXPECT_EQ(Color::FromWindowsOrder(c.windows).Rgb(), c.rgb & 0x00FFFFFF) << std::hex << c.rgb;
  }
  const Color orange = Color::FromChannels(0xFF, 0x80, 0x00);
  EXPECT_EQ(orange.Rgb(), 0x00FF8000u);
  EXPECT_EQ(orange.Red(), 0xFF);
  EXPECT_EQ(orange.Green(), 0x80);
  EXPECT_EQ(orange.Blue(), 0x00);
}

TEST_F(ControlSurfaceTest, EnableWritesZeroOrOneAndReadsAnyNonzeroAsOn) {
  testing::LoadStoredSettings(effect, {2, 0x00FFFFFF, kDefaultSpeed});
  EXPECT_TRUE(effect.IsEnabled());
  effect.SetEnabled(false);
  EXPECT_EQ(StoredEnabled(), 0u);
  EXPECT_FALSE(effect.IsEnabled());
  effect.SetEnabled(true);
  EXPECT_EQ(StoredEnabled(), 1u);
}

TEST_F(ControlSurfaceTest, SpeedsFromOneToNineteenAreTakenOthersIgnored) {
  struct Case {
    std::int32_t entered;
    bool taken;
    Speed speedAfter;
  };
  const Case cases[] = {{1, true, 1},    {19, true, 19},         {0, false, 19},     {20, false, 19},
                        {-1, false, 19}, {INT32_MIN, false, 19}, {65537, false, 19}, {7, true, 7}};
  for (const Case& c : cases) {
    EXPECT_EQ(effect.EnterSpeed(c.entered), c.taken) << c.entered;
    EXPECT_EQ(effect.GetSpeed(), c.speedAfter) << c.entered;
  }
  EXPECT_EQ(effect.BuiltState(), nullptr);  // nothing written before the build
}

TEST_F(ControlSurfaceTest, BuiltStateFollowsAcceptedSpeedWithItsFrameCounterKept) {
  Build();
  const std::int32_t frame = State().frame;
  EXPECT_TRUE(effect.EnterSpeed(12));
  EXPECT_EQ(State().speed, 12);
  EXPECT_EQ(State().frame, frame);
  EXPECT_FALSE(effect.EnterSpeed(25));
  EXPECT_EQ(State().speed, 12);
  // A loaded speed reaches only the effect; entered again, as the panel does when it opens, it
  // reaches the state too, though the effect holds it already.
  testing::LoadStoredSettings(effect, {1, 0x00FFFFFF, 9});
  EXPECT_EQ(State().speed, 12);
  EXPECT_TRUE(effect.EnterSpeed(9));
  EXPECT_EQ(State().speed, 9);
}

TEST_F(ControlSurfaceTest, ColourGoesToTheEffectAndOnceBuiltToTheStateTopByteKept) {
  effect.SetColor(Color::FromWindowsOrder(0x00FF0000));
  EXPECT_EQ(effect.GetColor().Rgb(), 0x000000FFu);
  EXPECT_EQ(effect.BuiltState(), nullptr);
  Build();
  EXPECT_EQ(State().color, 0x000000FFu);
  testing::LoadStoredSettings(effect, {1, 0xAB123456, kDefaultSpeed});  // top byte from stored settings
  effect.SetColor(effect.GetColor());
  EXPECT_EQ(testing::SavedSettings(effect).color, 0xAB123456u);
  EXPECT_EQ(State().color, 0xAB123456u);
}

TEST(DialogEffect, IsSetByOpenConfigAndForgottenWhenThatEffectIsDestroyed) {
  RandomSource random;
  EffectPtr panelled = MakeEffect(random);
  EffectPtr other = MakeEffect(random);
  // Without a panel in the build, OpenConfig still names the effect and returns no window.
  EXPECT_EQ(panelled->OpenConfig(nullptr, nullptr), nullptr);
  EXPECT_EQ(dialogEffect, panelled.get());
  other.reset();
  EXPECT_EQ(dialogEffect, panelled.get());
  panelled.reset();
  EXPECT_EQ(dialogEffect, nullptr);
}

// Effects the host creates reseed and share the one process-wide source: a later construction
// moves an earlier effect's stream. An effect on its own source is untouched by any other.
TEST(RandomSources, HostEffectsShareTheProcessSourceOwnSourcesStayApart) {
  constexpr std::uint32_t kFirstSeed = 5;
  constexpr std::uint32_t kSecondSeed = 6;
  constexpr Speed kRollsOverEveryFrame = 1001;
  constexpr std::int32_t kSide = 8;
  std::uint32_t pixels[kSide * kSide] = {};
  // The first effect builds and rolls over, the second is made, the first rolls over once more:
  // what that last rollover drew for P2, against the records `expected` draws.
  const auto secondRollover = [&](EffectPtr first, auto makeSecond, RandomSource expected) {
    testing::LoadStoredSettings(*first, {1, 0x00FFFFFF, kRollsOverEveryFrame});
    first->RenderFrame(0, 0, pixels, 0, kSide, kSide);
    const EffectPtr second = makeSecond();
    first->RenderFrame(0, 0, pixels, 0, kSide, kSide);
    const FractalState& state = *first->BuiltState();
    FractalState replay = state;
    RandomizeRecords(replay, replay.Block(RecordBlock::kP2), state.count, expected);
    return std::memcmp(replay.Block(RecordBlock::kP2), state.Block(RecordBlock::kP2),
                       sizeof(TransformRecord) * static_cast<std::size_t>(state.count)) == 0;
  };
  EXPECT_TRUE(secondRollover(
      EffectPtr(new FractalEffect(kFirstSeed)), [] { return EffectPtr(new FractalEffect(kSecondSeed)); },
      RandomSource(kSecondSeed)));

  RandomSource first(kFirstSeed);
  RandomSource second(kSecondSeed);
  RandomSource firstReplay(kFirstSeed);
  const std::int32_t count = RandomSource(kFirstSeed).Below(static_cast<std::int32_t>(kStyles.size())) + 2;
  const int drawsBefore = 331 + 22 * count;  // the build, one rollover
  for (int i = 0; i < drawsBefore; ++i) firstReplay.Next();
  EXPECT_TRUE(secondRollover(
      MakeEffect(first), [&] { return MakeEffect(second); }, firstReplay));
}

}  // namespace
}  // namespace vek
