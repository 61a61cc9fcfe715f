/*
 * Checks the effect's settings blob: enabled, colour and speed as three little-endian fields of
 * four bytes each. The tests set values through the stored-settings helpers and move bytes with
 * SaveSettings and LoadSettings, so a value and its bytes are checked against each other in both
 * directions. The last test renders before it loads, to show that a load reaches the effect's
 * settings but not the state already built.
 */
#include "plugin/settings.h"

#include <array>
#include <cstring>

#include <gtest/gtest.h>

#include "plugin/effect.h"
#include "tests/support/settings_cases.h"
#include "tests/support/stored_settings.h"

namespace vek {
namespace {

using Blob = std::array<unsigned char, kSettingsSize>;

using Settings = testing::StoredSettings;

class SettingsTest : public ::testing::Test {
 protected:
  void Set(Settings s) { testing::LoadStoredSettings(effect, s); }
  Settings Get() { return testing::SavedSettings(effect); }
  // Members are initialised in this order: the effect is made from random, and effect and base
  // refer to what owned holds, so none may move above its source.
  RandomSource random{1};
  EffectPtr owned = MakeEffect(random);
  FractalEffect& effect = *owned;
  EffectBase* base = owned.get();
};

TEST_F(SettingsTest, SavesTwelveLittleEndianBytes) {
  struct Case {
    const char* name;
    Settings in;
    Blob out;
  };
  // Speed has 16 bits but fills four bytes by sign extension: -2 becomes FE FF FF FF, while 32767
  // becomes FF 7F 00 00.
  const Case cases[] = {
      {"default-like", {1, 0x00FF8000, 6}, {1, 0, 0, 0, 0x00, 0x80, 0xFF, 0, 6, 0, 0, 0}},
      {"negative speed", {0, 0xFF000001, -2}, {0, 0, 0, 0, 1, 0, 0, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF}},
      {"odd enabled", {0x01020304, 0, 32767}, {4, 3, 2, 1, 0, 0, 0, 0, 0xFF, 0x7F, 0, 0}},
  };
  for (const Case& c : cases) {
    Set(c.in);
    Blob blob{};
    EXPECT_EQ(base->SaveSettings(blob.data()), 12) << c.name;
    EXPECT_EQ(blob, c.out) << c.name;
  }
}

TEST_F(SettingsTest, LoadsOnlyTheFieldsThatAreWhollyPresent) {
  const auto stored = [](const testing::SettingsValues& values) {
    return Settings{values.enabled, values.color, static_cast<std::int16_t>(values.speed)};
  };
  for (const testing::LengthCase& c : testing::kLengthCases) {
    Set(stored(testing::kBeforeLengthCase));
    base->LoadSettings(testing::kLengthCaseBlob.data(), c.length);
    EXPECT_EQ(Get(), stored(c.after)) << c.length;
  }
}

TEST_F(SettingsTest, BytesAfterTheTwelfthHaveNoInfluence) {
  // The speed bytes FB FF 00 00 would be 65531 as a 32-bit number; the expected -5 shows that only
  // the low two count.
  unsigned char longBlob[20] = {1, 0, 0, 0, 0x11, 0x22, 0x33, 0, 0xFB, 0xFF, 0, 0};
  std::memset(longBlob + 12, 0xEE, 8);
  base->LoadSettings(longBlob, 20);
  EXPECT_EQ(Get(), (Settings{1, 0x00332211, -5}));
  // A null blob changes nothing, even with a full length: the values of the load above remain.
  base->LoadSettings(nullptr, 12);
  EXPECT_EQ(Get(), (Settings{1, 0x00332211, -5}));
}

TEST_F(SettingsTest, RoundTripsIntoAnotherEffect) {
  for (const Settings s : {Settings{0, 0x00000000, -1}, Settings{1, 0xFFFFFFFF, -32768}, Settings{7, 0x00ABCDEF, 19}}) {
    Set(s);
    Blob blob{};
    base->SaveSettings(blob.data());
    RandomSource otherRandom{2};
    const EffectPtr other = MakeEffect(otherRandom);
    other->LoadSettings(blob.data(), kSettingsSize);
    EXPECT_EQ(testing::SavedSettings(*other), s);
  }
}

TEST_F(SettingsTest, LoadingAfterTheBuildChangesTheEffectButNotTheState) {
  std::uint32_t pixels[64 * 64] = {};
  // BuiltState is dereferenced below, so a frame has to be rendered first.
  base->RenderFrame(0, 0, pixels, 0, 64, 64);
  const std::uint32_t drawnColor = effect.BuiltState()->color;
  const Blob blob = {1, 0, 0, 0, 0x01, 0x02, 0x03, 0x00, 0x0C, 0, 0, 0};
  base->LoadSettings(blob.data(), kSettingsSize);
  EXPECT_EQ(effect.GetColor().Rgb(), 0x00030201u);
  EXPECT_EQ(effect.GetSpeed(), 12);
  EXPECT_EQ(effect.BuiltState()->color, drawnColor);
  EXPECT_EQ(effect.BuiltState()->speed, kDefaultSpeed);
  Blob saved{};
  base->SaveSettings(saved.data());
  EXPECT_EQ(saved, blob);
}

}  // namespace
}  // namespace vek
