// Backgrounds with alpha: the shades of a fade over a translucent background, and the frames over
// a transparent one that the plug-in's own RenderFrame draws into.
#include "host/background_alpha.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/hosted_effect.h"
#include "plugin/settings.h"

namespace vek::host {
namespace {

Color Rgb(std::uint32_t rgb) { return Color::FromRgb(rgb); }

TEST(ShadesOfFade, OverAnOpaqueBackgroundAreTheOpaqueFadeExactly) {
  for (const auto& [color, background] : {std::pair{0xFF8000u, 0x102030u}, std::pair{0xAB123456u, 0xFFFFFFu},
                                         std::pair{0x000000u, 0x000000u}}) {
    const FadeShades shades = ShadesOfFade(Rgb(color), Rgb(background), kOpaqueAlpha);
    // Starts from the colour with whatever top byte it carries. RgbOf is applied before each
    // comparison, so only the three channels count.
    std::uint32_t shade = color;
    // The last age is left to the check after the loop, yet shade is still stepped into it, so the
    // final check sees where size() - 1 plain steps lead.
    for (std::size_t age = 0; age + 1 < shades.size(); ++age) {
      EXPECT_EQ(shades[age], (Shade{Rgb(RgbOf(shade)), kOpaqueAlpha})) << std::hex << color << " age " << age;
      shade = FadeStep(shade, Rgb(background));
    }
    EXPECT_EQ(shades.back(), (Shade{Rgb(RgbOf(background)), kOpaqueAlpha}));
    EXPECT_EQ(RgbOf(shade), RgbOf(background)) << "the steps reach the background by the last age anyway";
  }
}

TEST(ShadesOfFade, OverATranslucentBackgroundMixTheColourAndTheBackgroundByTheirAlphas) {
  struct Case {
    const char* name;
    std::uint32_t color, background;
    std::uint8_t backgroundAlpha;
  };
  const Case cases[] = {
      {"transparent", 0xFF8000, 0x102030, 0},
      {"half", 0xFF8000, 0x102030, 128},
      {"nearly opaque", 0x00FF00, 0xFF00FF, 254},
      {"a stored top byte", 0xAB123456, 0x000000, 64},
  };
  for (const Case& c : cases) {
    const FadeShades shades = ShadesOfFade(Rgb(c.color), Rgb(c.background), c.backgroundAlpha);
    EXPECT_EQ(shades.front(), (Shade{Rgb(RgbOf(c.color)), kOpaqueAlpha})) << c.name << ": drawn, opaque";
    EXPECT_EQ(shades.back(), (Shade{Rgb(c.background), c.backgroundAlpha})) << c.name << ": the background";
    std::uint8_t alpha = kOpaqueAlpha;
    for (std::size_t age = 0; age < shades.size(); ++age) {
      EXPECT_EQ(shades[age].alpha, alpha) << c.name << " age " << age << ": the fade's steps toward the background's";
      // Composited over any picture, a shade is the colour at (alpha - background's) over the
      // background at its alpha: the mix is that weighed sum, within rounding, per channel.
      const double drawnWeight = (alpha - c.backgroundAlpha) * 255.0;
      // Example for a background alpha of 128 and a shade at 192: the colour weighs 64 x 255 =
      // 16320 and the background 63 x 128 = 8064. Red 0xFF over 0x10 then mixes to about 175.96,
      // so 176 is expected.
      const double backgroundWeight = (255.0 - alpha) * c.backgroundAlpha;
      // Both weights are 0 only when shade and background are fully transparent. There is no
      // colour to compare then, and the mix would divide 0 by 0.
      if (drawnWeight + backgroundWeight > 0) {
        const auto channel = [](std::uint32_t rgb, int shift) { return static_cast<double>((rgb >> shift) & 0xFF); };
        for (const int shift : {0, 8, 16}) {
          const double mix = (drawnWeight * channel(c.color, shift) + backgroundWeight * channel(c.background, shift)) /
                             (drawnWeight + backgroundWeight);
          // Half a unit is the most that rounding to the nearest whole channel value can add.
          EXPECT_NEAR(channel(shades[age].color.Rgb(), shift), mix, 0.5) << c.name << " age " << age;
        }
      }
      // A transparent background weighs nothing, so the mix is the colour itself and has to match
      // exactly at every age that still shows.
      if (c.backgroundAlpha == 0 && alpha != 0) {
        EXPECT_EQ(shades[age].color.Rgb(), RgbOf(c.color)) << c.name << " age " << age << ": the colour itself";
      }
      alpha = FadeChannel(alpha, c.backgroundAlpha);
    }
  }
}

// The effect's frames over a transparent background as vek-preview draws them, against the same
// effect drawn over black, marked by where its colour landed.
TEST(TransparentFrame, DrawnPixelsAreTheColourOpaqueWhateverTopByteTheColourCarries) {
  constexpr std::int32_t kWidth = 64;
  constexpr std::int32_t kHeight = 40;
  constexpr std::size_t kPixels = static_cast<std::size_t>(kWidth) * kHeight;
  constexpr int kFrames = 12;
  // Top bytes 0, the key's own flip, values the fading alphas take, and all ones.
  for (const std::uint32_t color : {0x00FF8000u, 0xFF102030u, 0xDF000000u, 0x20FFFFFFu, 0xAB123456u}) {
    for (const BackgroundRule rule : {BackgroundRule::kClear, BackgroundRule::kFade}) {
      // Both effects get the same seed and speed and differ only in colour, so they draw the same
      // pixels. The marked one draws white on black and shows where the other's colour must be.
      HostedEffect marked, transparent;
      ASSERT_TRUE(marked.Restart(5, EncodeSettings(1, 0xFFFFFF, 12)));
      ASSERT_TRUE(transparent.Restart(5, EncodeSettings(1, color, 12)));
      std::vector<std::uint32_t> mask(kPixels), frame(kPixels);
      std::vector<std::uint8_t> alpha(kPixels, 0);
      // Begins with a cleared and finished frame, so the first pass of the loop prepares the same
      // kind of frame as the later ones. It also agrees with the alphas, which start at 0.
      PrepareTransparentFrame(BackgroundRule::kClear, frame, frame, transparent.GetColor());
      FinishTransparentFrame(frame, transparent.GetColor());
      for (int k = 0; k < kFrames; ++k) {
        // The mask is cleared even when the tested rule fades: it has to show this frame's drawing
        // alone, while the alpha array remembers the older ones.
        ApplyBackgroundRule(BackgroundRule::kClear, mask, Rgb(0));
        marked.RenderFrame(mask.data(), kWidth, kHeight);
        PrepareTransparentFrame(rule, frame, frame, transparent.GetColor());
        transparent.RenderFrame(frame.data(), kWidth, kHeight);
        FinishTransparentFrame(frame, transparent.GetColor());
        std::size_t mismatches = 0;
        for (std::size_t i = 0; i < kPixels; ++i) {
          const bool drawn = mask[i] == 0xFFFFFF;
          // A drawn pixel goes back to opaque whatever its age. Any other takes one fade step
          // toward 0 from its last alpha, or drops straight to 0 when the rule clears.
          alpha[i] = drawn ? kOpaqueAlpha : rule == BackgroundRule::kFade ? FadeChannel(alpha[i], 0) : 0;
          // Mismatches are counted so that a bad frame gives one failure message, not up to 2560.
          mismatches += frame[i] != ArgbWord(Rgb(color), alpha[i]) ? 1u : 0u;
        }
        EXPECT_EQ(mismatches, 0u) << std::hex << color << (rule == BackgroundRule::kFade ? " fading" : "") << " frame "
                                  << k;
      }
      EXPECT_EQ(ReachableTransparentWords(rule, Rgb(color)).front(), ArgbWord(Rgb(color), kOpaqueAlpha));
      EXPECT_EQ(ReachableTransparentWords(rule, Rgb(color)).back(), 0u);
    }
  }
  // Without fading a pixel is either just drawn or background, hence two words. Fading adds the
  // steps between: one word for the fresh colour and one for each of the kFadeSteps steps.
  EXPECT_EQ(ReachableTransparentWords(BackgroundRule::kClear, Rgb(0x123456)),
            (std::vector<std::uint32_t>{0xFF123456, 0}));
  EXPECT_EQ(ReachableTransparentWords(BackgroundRule::kFade, Rgb(0x123456)).size(),
            static_cast<std::size_t>(kFadeSteps) + 1);
}

}  // namespace
}  // namespace vek::host
