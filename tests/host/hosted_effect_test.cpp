// The hosted effect against the plug-in's own operations called by hand, and against the golden
// files: the one check that the host layer's play-forward is the plug-in's frame cycle and
// nothing else.
#include "host/hosted_effect.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "plugin/effect.h"
#include "plugin/settings.h"
#include "tests/support/golden.h"

namespace vek::host {
namespace {

// Every golden run, played forward by the hosted effect and, beside it, by an effect made and
// driven through MakeEffect, LoadSettings and RenderFrame directly; each frame cleared to 0.
TEST(HostedEffect, FramesAreTheRawEffectsAndTheGoldenFilesOnes) {
  const auto files = testing::GoldenFiles(VEK_GOLDEN_DIR);
  ASSERT_GE(files.size(), 4u);
  for (const auto& file : files) {
    std::ifstream in(file);
    const auto run = testing::ReadGoldenRun(in);
    ASSERT_TRUE(run.has_value()) << file;
    HostedEffect hosted;
    ASSERT_TRUE(hosted.Restart(run->seed, run->settings));
    RandomSource rawRandom(run->seed);
    const EffectPtr raw = MakeEffect(rawRandom);
    ASSERT_NE(raw, nullptr);
    raw->LoadSettings(run->settings.data(), kSettingsSize);
    const std::size_t pixelCount = static_cast<std::size_t>(run->width) * static_cast<std::size_t>(run->height);
    std::vector<std::uint32_t> hostedFrame(pixelCount);
    std::vector<std::uint32_t> rawFrame(pixelCount);
    for (std::size_t frame = 0; frame < run->frameHashes.size(); ++frame) {
      std::fill(hostedFrame.begin(), hostedFrame.end(), 0u);
      std::fill(rawFrame.begin(), rawFrame.end(), 0u);
      hosted.RenderFrame(hostedFrame.data(), run->width, run->height);
      raw->RenderFrame(0, 0, rawFrame.data(), 0, run->width, run->height);
      ASSERT_EQ(hostedFrame, rawFrame) << file.filename() << " frame " << frame;
      ASSERT_EQ(testing::HashFrame(hostedFrame.data(), pixelCount), run->frameHashes[frame])
          << file.filename() << " frame " << frame;
    }
  }
}

// A stored blob's settings, whatever its length; none without an effect.
TEST(HostedEffect, LoadsTheWholeFieldsOfABlobOfAnyLengthAsTheEffectDoes) {
  const SettingsBlob full = EncodeSettings(0, 0xAB20C0FF, -5);
  struct Case {
    std::size_t length;
    std::uint32_t enabled;
    std::uint32_t color;
    std::int32_t speed;
  };
  const Case cases[] = {
      {0, 1, 0xFFFFFF, 6}, {3, 1, 0xFFFFFF, 6}, {4, 0, 0xFFFFFF, 6}, {11, 0, 0xAB20C0FF, 6}, {12, 0, 0xAB20C0FF, -5}};
  for (const Case& c : cases) {
    HostedEffect effect;
    ASSERT_TRUE(effect.Restart(9, std::span<const unsigned char>(full).first(c.length)));
    EXPECT_EQ(effect.SaveSettings(), EncodeSettings(c.enabled, c.color, c.speed)) << c.length;
  }
  const HostedEffect none;
  EXPECT_FALSE(none.HasEffect());
  EXPECT_EQ(none.SaveSettings(), EncodeSettings(kDefaultEnabled, kDefaultColor.Rgb(), kDefaultSpeed));
}

// Reseeding is a new effect on the same settings: its frames are those of a fresh effect with
// that seed and those settings; the control surface acts as the panel's controls.
TEST(HostedEffect, ReseedKeepsTheSettingsAndStartsTheSeedsOwnDrawing) {
  constexpr std::int32_t kWidth = 64;
  constexpr std::int32_t kHeight = 48;
  HostedEffect effect;
  ASSERT_TRUE(effect.Restart(3));
  effect.SetColor(Color::FromRgb(0xFF8000));
  EXPECT_TRUE(effect.EnterSpeed(19));
  EXPECT_FALSE(effect.EnterSpeed(20));
  EXPECT_FALSE(effect.EnterSpeed(0));
  EXPECT_EQ(effect.GetSpeed(), 19);
  std::vector<std::uint32_t> frame(kWidth * kHeight);
  effect.RenderFrame(frame.data(), kWidth, kHeight);
  ASSERT_TRUE(effect.Reseed(8));
  EXPECT_EQ(effect.Seed(), 8u);
  EXPECT_EQ(effect.GetColor().Rgb(), 0xFF8000u);
  EXPECT_EQ(effect.GetSpeed(), 19);

  HostedEffect fresh;
  ASSERT_TRUE(fresh.Restart(8, EncodeSettings(1, 0xFF8000, 19)));
  for (int i = 0; i < 60; ++i) {
    std::vector<std::uint32_t> a(kWidth * kHeight);
    std::vector<std::uint32_t> b(kWidth * kHeight);
    effect.RenderFrame(a.data(), kWidth, kHeight);
    fresh.RenderFrame(b.data(), kWidth, kHeight);
    ASSERT_EQ(a, b) << "frame " << i;
  }
  effect.SetEnabled(false);
  EXPECT_FALSE(effect.IsEnabled());
  std::vector<std::uint32_t> untouched(kWidth * kHeight, 0x12345678);
  effect.RenderFrame(untouched.data(), kWidth, kHeight);
  EXPECT_EQ(untouched, std::vector<std::uint32_t>(kWidth * kHeight, 0x12345678));
}

}  // namespace
}  // namespace vek::host
