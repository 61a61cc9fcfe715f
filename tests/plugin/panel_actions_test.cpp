/*
 * Checks the actions behind the panel's controls without opening a window: each is called directly
 * on a seeded effect, and the effect's fields are read afterwards. A change goes to the effect at
 * once, and to its state as well once a first frame has built one.
 */
#include "ui/panel_actions.h"

#include <gtest/gtest.h>

#include "plugin/entry.h"

namespace vek {
namespace {

class PanelActionsTest : public ::testing::Test {
 protected:
  ~PanelActionsTest() override { base->Destroy(kDestroyFreesMemory); }
  void Build() {
    std::uint32_t pixels[16 * 16] = {};
    base->RenderFrame(0, 0, pixels, 0, 16, 16);
    ASSERT_EQ(effect.built, 1u);
  }
  // Must stay ahead of the reference below, which is initialised from it.
  EffectBase* base = CreateSeededEffect(9);
  FractalEffect& effect = *static_cast<FractalEffect*>(base);
};

TEST(ColorOrder, SwapsRedAndBlueAndClearsTheTopByte) {
  struct Case {
    std::uint32_t in, out;
  };
  // In the third case the top byte AB is dropped and 12 and 56 change places, giving 0x00563412.
  for (const Case c : {Case{0x00FF8000, 0x000080FF}, Case{0x000000FF, 0x00FF0000}, Case{0xAB123456, 0x00563412},
                       Case{0x00808080, 0x00808080}}) {
    EXPECT_EQ(SwapColorOrder(c.in), c.out) << std::hex << c.in;
  }
}

TEST_F(PanelActionsTest, CheckBoxWritesZeroOrOne) {
  effect.enabled = 2;
  ApplyEnableCheckBox(effect, false);
  EXPECT_EQ(effect.enabled, 0u);
  ApplyEnableCheckBox(effect, true);
  EXPECT_EQ(effect.enabled, 1u);
}

TEST_F(PanelActionsTest, SpeedsFromOneToNineteenAreTakenOthersIgnored) {
  struct Case {
    std::uint32_t entered;
    bool taken;
    std::int16_t speedAfter;
  };
  // Entries are unsigned, so -1 arrives as 0xFFFFFFFF. The low 16 bits of 0x80000001 are 1, so a
  // check made after narrowing would wrongly take it. A refused entry leaves the last accepted
  // speed, 19.
  const Case cases[] = {{1, true, 1},    {19, true, 19},          {0, false, 19},
                        {20, false, 19}, {0xFFFFFFFF, false, 19}, {0x80000001, false, 19},
                        {7, true, 7}};
  for (const Case& c : cases) {
    EXPECT_EQ(ApplySpeedEntry(effect, c.entered), c.taken) << c.entered;
    EXPECT_EQ(effect.speed, c.speedAfter) << c.entered;
  }
  EXPECT_EQ(effect.state, nullptr);  // nothing written before the build
}

TEST_F(PanelActionsTest, BuiltStateFollowsAcceptedSpeedWithItsFrameCounterKept) {
  Build();
  const std::int32_t frame = effect.state->frame;
  EXPECT_TRUE(ApplySpeedEntry(effect, 12));
  EXPECT_EQ(effect.state->speed, 12);
  EXPECT_EQ(effect.state->frame, frame);
  EXPECT_FALSE(ApplySpeedEntry(effect, 25));
  EXPECT_EQ(effect.state->speed, 12);
}

TEST_F(PanelActionsTest, ConfirmedColourIsConvertedAndMirroredCancelledOneStillMirrors) {
  effect.color = 0x00FF8000;
  // The chosen colour comes in Windows order, where 0x00FF0000 is blue, and is stored as
  // 0x000000FF.
  ApplyColorChoice(effect, 0x00FF0000);
  EXPECT_EQ(effect.color, 0x000000FFu);
  EXPECT_EQ(effect.state, nullptr);
  Build();
  effect.color = 0xAB123456;  // top byte from stored settings
  // No choice means no conversion, so the top byte survives, yet the effect's colour is still
  // copied to the state.
  ApplyColorChoice(effect, std::nullopt);
  EXPECT_EQ(effect.color, 0xAB123456u);
  EXPECT_EQ(effect.state->color, 0xAB123456u);
}

TEST(DialogEffect, IsForgottenWhenTheEffectItPointsAtIsDestroyed) {
  EffectBase* panelled = CreateSeededEffect(1);
  EffectBase* other = CreateSeededEffect(2);
  dialogEffect = static_cast<FractalEffect*>(panelled);
  // Destroying an effect that the pointer does not name must leave the pointer alone.
  other->Destroy(kDestroyFreesMemory);
  EXPECT_EQ(dialogEffect, static_cast<FractalEffect*>(panelled));
  panelled->Destroy(kDestroyFreesMemory);
  EXPECT_EQ(dialogEffect, nullptr);
}

}  // namespace
}  // namespace vek
