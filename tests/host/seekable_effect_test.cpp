// The seekable effect against the hosted one played forward: any frame asked for in any order, in
// either byte order, on the background, fading, and over a host's frame.
#include "host/seekable_effect.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/background.h"
#include "host/background_alpha.h"
#include "host/hosted_effect.h"
#include "plugin/settings.h"

namespace vek::host {
namespace {

constexpr std::int32_t kWidth = 80;
constexpr std::int32_t kHeight = 60;
constexpr std::size_t kPixels = static_cast<std::size_t>(kWidth) * kHeight;
constexpr std::size_t kFrames = 200;  // several segments at speed 17

using Frame = std::vector<std::uint32_t>;

// The hosted effect's frames on the background, cleared or fading, as opaque words in `order`.
std::vector<Frame> PlayedForward(const DrawingParameters& p, PixelOrder order) {
  // Every reference frame comes from one effect and one pixel buffer, played from frame 0 without
  // gaps, because a fading frame depends on the frames before it.
  HostedEffect effect;
  // EXPECT, not ASSERT: the fatal form returns without a value, which a function returning frames
  // cannot do.
  EXPECT_TRUE(effect.Restart(p.seed, EncodeSettings(1, p.color.Rgb(), p.speed)));
  Frame pixels(kPixels);
  // The buffer starts as plain background, so the first fade works on the background and not on
  // the zeros of a new vector.
  ApplyBackgroundRule(BackgroundRule::kClear, pixels, p.background);
  std::vector<Frame> frames;
  for (std::size_t i = 0; i < kFrames; ++i) {
    // The rule goes before the drawing: what earlier frames left is cleared or faded first, and
    // the new drawing then lies on top untouched by it.
    ApplyBackgroundRule(p.fade ? BackgroundRule::kFade : BackgroundRule::kClear, pixels, p.background);
    effect.RenderFrame(pixels.data(), kWidth, kHeight);
    Frame words(kPixels);
    // The words go into a separate buffer because the next round's fade and drawing continue from
    // pixels, which must keep its own format.
    ToOpaqueWords(order, pixels, words);
    frames.push_back(std::move(words));
  }
  return frames;
}

TEST(SeekableEffect, AnyFrameInAnyOrderIsTheFramePlayedForward) {
  struct Case {
    const char* name;
    PixelOrder order;
    bool fade;
  };
  const Case cases[] = {{"BGRA, cleared", PixelOrder::kBgra, false},
                        {"RGBA, cleared", PixelOrder::kRgba, false},
                        {"BGRA, fading", PixelOrder::kBgra, true},
                        {"RGBA, fading", PixelOrder::kRgba, true}};
  // Mixes single steps forward (0, 1, 2), a long jump (2 to 199), a step back (199 to 198) and
  // returns to frames already drawn (0 and 199 come twice).
  const std::size_t order[] = {0, 1, 2, 199, 198, 60, 61, 5, 150, 120, 121, 122, 0, 199, 57, 58, 100};
  for (const Case& c : cases) {
    DrawingParameters parameters;
    parameters.seed = 21;
    parameters.color = Color::FromRgb(0xFF8000);
    parameters.speed = 17;
    parameters.background = Color::FromRgb(0x102030);
    parameters.fade = c.fade;
    const std::vector<Frame> expected = PlayedForward(parameters, c.order);
    // One effect serves the whole sequence, so each request starts from the state the previous one
    // left; a new effect per frame would not test seeking back.
    SeekableEffect effect(kWidth, kHeight, c.order);
    for (const std::size_t frame : order) {
      Frame out(kPixels);
      effect.DrawOnBackground(static_cast<std::int64_t>(frame), parameters, out.data());
      ASSERT_EQ(out, expected[frame]) << c.name << ", frame " << frame;
    }
  }
}

TEST(SeekableEffect, DrawsOverTheHostsFrameAndShowsItAloneWhenDisabled) {
  DrawingParameters parameters;
  parameters.seed = 4;
  parameters.color = Color::FromRgb(0x00FF00);
  parameters.speed = 19;
  const std::vector<Frame> onBlack = PlayedForward(parameters, PixelOrder::kBgra);
  const std::uint32_t black = OpaqueWord(PixelOrder::kBgra, kDefaultBackground);
  const std::uint32_t green = OpaqueWord(PixelOrder::kBgra, parameters.color);
  // This word is neither the black nor the green one and its top byte is not FF, so a pixel that
  // is let through can be told from a drawn one, and a changed alpha shows up too.
  const Frame in(kPixels, 0x11223344);
  SeekableEffect effect(kWidth, kHeight, PixelOrder::kBgra);
  for (const std::size_t frame : {std::size_t{3}, std::size_t{0}, std::size_t{150}}) {
    Frame out(kPixels);
    effect.DrawOver(static_cast<std::int64_t>(frame), parameters, in.data(), out.data());
    for (std::size_t i = 0; i < kPixels; ++i) {
      // Black in the reference means the fractal is absent there, so the host's word must come
      // through unchanged; anywhere else the result is the opaque colour.
      ASSERT_EQ(out[i], onBlack[frame][i] == black ? in[i] : green) << "frame " << frame << ", pixel " << i;
    }
  }
  parameters.enabled = false;
  // Input and output are the same buffer here, so this also covers a host that draws in place.
  Frame shared = in;
  effect.DrawOver(7, parameters, shared.data(), shared.data());
  EXPECT_EQ(shared, in);
  // The buffer starts as zeros, which differ from opaque black, so a disabled effect still has to
  // write the background.
  Frame background(kPixels);
  effect.DrawOnBackground(7, parameters, background.data());
  EXPECT_EQ(background, Frame(kPixels, black));
}

TEST(SeekableEffect, ATranslucentBackgroundShowsAtItsAlphaWithTheFractalOpaqueAndTheTrailsShades) {
  // Where and how long ago the fractal drew each pixel: the white-on-black fade played forward,
  // whose shade of each age is distinct.
  DrawingParameters marker;
  marker.seed = 13;
  marker.color = Color::FromRgb(0xFFFFFF);
  marker.speed = 11;
  marker.fade = true;
  const std::vector<Frame> marked = PlayedForward(marker, PixelOrder::kRgba);
  // An index into these shades is an age: 0 is the colour just drawn, and the last entry is the
  // background that a trail ends in.
  const FadeShades markerShades = ShadesOfFade(marker.color, kDefaultBackground, kOpaqueAlpha);
  const auto ageOf = [&](std::uint32_t word) {
    // The search stops at the last index without comparing it, so a word that matches no earlier
    // shade counts as background.
    std::size_t age = 0;
    while (age + 1 < markerShades.size() && word != OpaqueWord(PixelOrder::kRgba, markerShades[age].color)) ++age;
    return age;
  };
  for (const std::uint8_t backgroundAlpha : {std::uint8_t{0}, std::uint8_t{128}}) {
    for (const bool fade : {false, true}) {
      // Seed and speed stay those of the marker, so the fractal covers the same pixels and the
      // marker's ages apply; only the colours, the alpha and the fading change.
      DrawingParameters parameters = marker;
      parameters.color = Color::FromRgb(0xFF8000);
      parameters.background = Color::FromRgb(0x102030);
      parameters.backgroundAlpha = backgroundAlpha;
      parameters.fade = fade;
      const FadeShades shades = ShadesOfFade(parameters.color, parameters.background, backgroundAlpha);
      SeekableEffect effect(kWidth, kHeight, PixelOrder::kRgba);
      for (const std::size_t frame : {std::size_t{0}, std::size_t{30}, std::size_t{29}, std::size_t{120}}) {
        Frame out(kPixels);
        effect.DrawOnBackground(static_cast<std::int64_t>(frame), parameters, out.data());
        // Mismatches are counted so that a bad frame gives one failure with a total instead of up
        // to 4800 messages.
        std::size_t mismatches = 0;
        for (std::size_t i = 0; i < kPixels; ++i) {
          std::size_t age = ageOf(marked[frame][i]);
          // Without fading only the pixels of the current frame remain: one drawn three frames ago
          // has age 3 in the marker but must show the background, the last shade.
          if (!fade && age != 0) age = shades.size() - 1;
          mismatches += out[i] != Word(PixelOrder::kRgba, shades[age].color, shades[age].alpha) ? 1u : 0u;
        }
        EXPECT_EQ(mismatches, 0u) << "alpha " << int{backgroundAlpha} << (fade ? " fading" : "") << ", frame "
                                  << frame;
      }
    }
  }
}

TEST(SeekableEffect, ANewSeedIsThatSeedsOwnDrawing) {
  DrawingParameters parameters;
  parameters.seed = 2;
  SeekableEffect effect(kWidth, kHeight, PixelOrder::kBgra);
  Frame out(kPixels);
  // Leaves the effect at frame 40 with seed 2. Asking for the same frame with seed 9 then fails if
  // anything is reused on the frame number alone.
  effect.DrawOnBackground(40, parameters, out.data());
  parameters.seed = 9;
  effect.DrawOnBackground(40, parameters, out.data());
  EXPECT_EQ(out, PlayedForward(parameters, PixelOrder::kBgra)[40]);
}

}  // namespace
}  // namespace vek::host
