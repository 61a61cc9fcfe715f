// The tracked background rule against the whole-frame one: runs of the hosted effect through rings
// of buffers that start out holding anything, each frame prepared both ways, must give the same
// frames, and every pixel outside a buffer's region must be its background.
#include "host/drawn_region.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "host/hosted_effect.h"
#include "host/pixel.h"

namespace vek::host {
namespace {

Color Rgb(std::uint32_t rgb) { return Color::FromRgb(rgb); }

// What happens on one frame: the rule that prepares the buffer, the background it works toward,
// and whether the effect is enabled. Initializers that leave out draws get a drawing frame.
struct Step {
  BackgroundRule rule;
  std::uint32_t background;
  bool draws = true;
};

// Buffers of one size, each with its region, holding arbitrary words (top bytes included).
struct Ring {
  // The words depend only on the seed and the sizes, so two rings built with equal arguments start
  // out identical. The regions are told nothing of these words and must treat their buffers as
  // unknown.
  Ring(std::int32_t width, std::int32_t height, std::size_t count, std::uint32_t seed) {
    std::mt19937 random(seed);
    for (std::size_t i = 0; i < count; ++i) {
      std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
      for (std::uint32_t& pixel : pixels) pixel = static_cast<std::uint32_t>(random());
      buffers.push_back(std::move(pixels));
      regions.emplace_back(width, height);
    }
  }
  std::vector<std::vector<std::uint32_t>> buffers;
  std::vector<DrawnRegion> regions;
};

// Every pixel outside the region's rectangle is the region's background, all 32 bits.
::testing::AssertionResult BackgroundOutside(const std::vector<std::uint32_t>& pixels, const DrawnRegion& region) {
  const FrameRegion known = region.Region();
  const PixelBounds drawn = Intersection(known.drawn, PixelBounds::Whole(region.Width(), region.Height()));
  for (std::int32_t row = 0; row < region.Height(); ++row) {
    for (std::int32_t column = 0; column < region.Width(); ++column) {
      // Right and bottom are exclusive, so an empty rectangle puts the whole buffer outside and
      // requires background everywhere.
      const bool inside = column >= drawn.left && column < drawn.right && row >= drawn.top && row < drawn.bottom;
      const std::uint32_t pixel = pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(region.Width()) +
                                         static_cast<std::size_t>(column)];
      if (!inside && pixel != known.background) {
        return ::testing::AssertionFailure() << "pixel " << column << "," << row << " is " << std::hex << pixel
                                             << " outside the region, whose background is " << known.background;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Two effects of one seed, one played into tracked buffers and one into buffers prepared whole.
class TwoRuns {
 public:
  explicit TwoRuns(std::uint32_t color) {
    // The same seed and colour make both effects draw the same things, so a differing frame points
    // at the background rule. EXPECT is used because ASSERT returns from the function and cannot
    // be used in a constructor.
    EXPECT_TRUE(tracked_.Restart(7));
    EXPECT_TRUE(whole_.Restart(7));
    tracked_.SetColor(Rgb(color));
    whole_.SetColor(Rgb(color));
  }

  // `frames` frames into a new ring of `buffers` buffers of this size, compared frame by frame.
  void Play(const std::string& name, std::int32_t width, std::int32_t height, std::size_t buffers,
            std::int32_t frames, const std::function<Step(std::int32_t)>& stepOf) {
    // Equal seeds give both rings the same arbitrary words. Fading from a buffer that has not been
    // drawn yet therefore still has a defined answer to compare with.
    Ring ring(width, height, buffers, 3);
    Ring reference(width, height, buffers, 3);
    for (std::int32_t frame = 0; frame < frames; ++frame) {
      const Step step = stepOf(frame);
      // Both effects are switched and rendered on each frame, drawing or not; skipping one of them
      // would let the two runs drift apart.
      tracked_.SetEnabled(step.draws);
      whole_.SetEnabled(step.draws);
      const std::size_t target = static_cast<std::size_t>(frame) % buffers;
      // The buffer before the target, wrapping round: in a ring of three, target 0 gives (0 + 2) %
      // 3 = 2. Adding buffers - 1 first keeps the unsigned value from going below zero.
      const std::size_t before = (target + buffers - 1) % buffers;
      // A ring of one has no separate previous frame, so the rule works in place.
      if (buffers == 1) {
        ApplyBackgroundRule(step.rule, TrackedFrame{ring.buffers[0], &ring.regions[0]}, Rgb(step.background));
        ApplyBackgroundRule(step.rule, reference.buffers[0], Rgb(step.background));
      } else {
        ApplyBackgroundRule(step.rule, TrackedView{ring.buffers[before], &ring.regions[before]},
                            TrackedFrame{ring.buffers[target], &ring.regions[target]}, Rgb(step.background));
        ApplyBackgroundRule(step.rule, reference.buffers[before], reference.buffers[target], Rgb(step.background));
      }
      // The rule comes first, then the drawing, and Drew then records the rectangle RenderFrame
      // returned. Without that record the region would go on claiming background where the effect
      // has just drawn, and BackgroundOutside would fail.
      ring.regions[target].Drew(tracked_.RenderFrame(ring.buffers[target].data(), width, height));
      whole_.RenderFrame(reference.buffers[target].data(), width, height);
      ASSERT_EQ(ring.buffers[target], reference.buffers[target]) << name << ", frame " << frame;
      ASSERT_TRUE(BackgroundOutside(ring.buffers[target], ring.regions[target])) << name << ", frame " << frame;
    }
  }

 private:
  // These outlive a call to Play, so a second call carries on with the same effects in new
  // buffers, possibly of another size.
  HostedEffect tracked_;
  HostedEffect whole_;
};

TEST(TrackedBackgroundRule, GivesTheWholeFrameRulesFramesTouchingOnlyTheRegions) {
  constexpr std::uint32_t kDark = 0x102030;
  constexpr std::uint32_t kLight = 0xF0E0D0;
  const auto clear = [](std::int32_t) { return Step{BackgroundRule::kClear, kDark}; };
  const auto fade = [](std::int32_t) { return Step{BackgroundRule::kFade, kDark}; };
  struct Case {
    const char* name;
    std::int32_t width, height;
    std::size_t buffers;
    std::int32_t frames;
    std::uint32_t color;
    std::function<Step(std::int32_t)> step;
  };
  // The periods are chosen against the rings. With three buffers and a switch every 3 frames,
  // buffer 0 is cleared dark on frame 0, light on frame 3 and dark on frame 6, so it meets the
  // other background on each visit. The last case draws on frames 10 to 29 and then fades for 70
  // frames without drawing.
  const Case cases[] = {
      {"clear, one buffer", 64, 48, 1, 40, 0xFF8000, clear},
      {"clear, a ring of four", 64, 48, 4, 40, 0xFF8000, clear},
      {"fade, one buffer", 64, 48, 1, 80, 0xFF8000, fade},
      {"fade, a ring of two", 64, 48, 2, 80, 0xFF8000, fade},
      {"fade, a ring of three, odd sides", 33, 17, 3, 80, 0xFFFFFF, fade},
      {"draws at every edge of tiny frames", 3, 2, 2, 30, 0xFFFFFF, fade},
      {"one pixel", 1, 1, 2, 30, 0xFFFFFF, clear},
      {"colour with a top byte", 40, 30, 2, 40, 0xAB00FF80, fade},
      {"fade on and off", 64, 48, 3, 90, 0xFF8000,
       [](std::int32_t f) { return Step{(f / 5) % 2 == 0 ? BackgroundRule::kFade : BackgroundRule::kClear, kDark}; }},
      {"background switches while fading", 64, 48, 2, 90, 0xFF8000,
       [](std::int32_t f) { return Step{BackgroundRule::kFade, (f / 7) % 2 == 0 ? kDark : kLight}; }},
      {"background switches while clearing", 64, 48, 3, 40, 0xFF8000,
       [](std::int32_t f) { return Step{BackgroundRule::kClear, (f / 3) % 2 == 0 ? kDark : kLight}; }},
      {"nothing drawn, then drawing, then fading out", 64, 48, 2, 100, 0xFF8000,
       [](std::int32_t f) { return Step{BackgroundRule::kFade, kDark, f >= 10 && f < 30}; }},
  };
  for (const Case& c : cases) {
    // A new pair for each case, so no effect state carries over from the one before.
    TwoRuns(c.color).Play(c.name, c.width, c.height, c.buffers, c.frames, c.step);
  }
}

TEST(TrackedBackgroundRule, BuffersOfANewSizeStartUnknown) {
  // The effect moves between sizes; each size has buffers of its own, made afresh.
  TwoRuns runs(0xFF8000);
  for (const auto& [width, height] : {std::pair{64, 48}, std::pair{40, 30}, std::pair{64, 48}, std::pair{7, 5}}) {
    runs.Play(std::to_string(width) + "x" + std::to_string(height), width, height, 2, 20,
              [](std::int32_t) { return Step{BackgroundRule::kFade, 0x000000}; });
  }
  // A buffer whose length is not its region's is prepared whole, and known no more.
  std::vector<std::uint32_t> pixels(10, 0xFFFFFFFF);
  DrawnRegion region(4, 4);
  // The region claims 16 pixels of known background while the buffer has 10. The fill must ignore
  // that claim, and the clear must not be recorded either, or Holding would come back empty for
  // 0x010203.
  region.Cleared(Rgb(0));
  ApplyBackgroundRule(BackgroundRule::kClear, TrackedFrame{pixels, &region}, Rgb(0x010203));
  EXPECT_EQ(pixels, std::vector<std::uint32_t>(10, 0x010203));
  EXPECT_EQ(region.Holding(Rgb(0x010203)), PixelBounds::Whole(4, 4));
}

TEST(DrawnRegion, HoldsWhatWasDrawnUntilAClearOrEnoughFadeSteps) {
  const Color background = Rgb(0x102030);
  const PixelBounds whole = PixelBounds::Whole(20, 10);
  const PixelBounds a{2, 3, 5, 4};
  const PixelBounds b{10, 1, 12, 9};
  DrawnRegion region(20, 10);
  EXPECT_EQ(region.Holding(background), whole) << "a new buffer may hold anything";
  EXPECT_EQ(region.Region().drawn, FrameRegion{}.drawn);
  region.Cleared(background);
  EXPECT_EQ(region.Holding(background), PixelBounds{});
  EXPECT_EQ(region.Region().background, 0x102030u);
  region.Drew(a);
  EXPECT_EQ(region.Holding(background), a);
  EXPECT_EQ(region.Holding(Rgb(0x102031)), whole) << "against another background";
  // This step counts for a alone, since b is drawn after it. The kFadeSteps - 1 steps of the loop
  // below then bring a to kFadeSteps and leave b one short, which the next Faded makes up.
  region.Faded(background);
  region.Drew(b);
  EXPECT_EQ(region.Holding(background), Union(a, b));
  for (std::int32_t step = 1; step < kFadeSteps; ++step) region.Faded(background);
  EXPECT_EQ(region.Holding(background), b) << "a has faded kFadeSteps steps";
  region.Faded(background);
  EXPECT_EQ(region.Holding(background), PixelBounds{});
  // Pixels that had settled on 0x102030 are now shades on the way to white, so the whole frame is
  // in play again. This call is the first of the kFadeSteps steps and the loop supplies the rest.
  region.Faded(Rgb(0xFFFFFF));
  EXPECT_EQ(region.Holding(Rgb(0xFFFFFF)), whole) << "the old background fades toward the new one";
  for (std::int32_t step = 1; step < kFadeSteps; ++step) region.Faded(Rgb(0xFFFFFF));
  EXPECT_EQ(region.Holding(Rgb(0xFFFFFF)), PixelBounds{});
  region.Forget();
  EXPECT_EQ(region.Holding(Rgb(0xFFFFFF)), whole);
}

TEST(WhereFramesMayDiffer, IsBothRegionsOnOneBackgroundAndTheWholeFrameOtherwise) {
  const PixelBounds whole = PixelBounds::Whole(20, 10);
  const FrameRegion a{{2, 3, 5, 4}, 0x000000};
  const FrameRegion b{{10, 1, 12, 9}, 0x000000};
  // On a shared background the answer is the smallest rectangle around both: left and top are the
  // lower of 2, 10 and 3, 1, right and bottom the higher of 5, 12 and 4, 9.
  EXPECT_EQ(WhereFramesMayDiffer(a, b, 20, 10), (PixelBounds{2, 1, 12, 9}));
  EXPECT_EQ(WhereFramesMayDiffer(a, FrameRegion{{}, 0x000000}, 20, 10), a.drawn);
  // Nothing was drawn in the second frame, yet backgrounds one bit apart make pixels outside both
  // rectangles differ.
  EXPECT_EQ(WhereFramesMayDiffer(a, FrameRegion{{}, 0x000001}, 20, 10), whole);
  // A default FrameRegion is not an empty one: it has the rectangle a new DrawnRegion reports,
  // when the buffer may hold anything.
  EXPECT_EQ(WhereFramesMayDiffer(a, FrameRegion{}, 20, 10), whole);
}

}  // namespace
}  // namespace vek::host
