// The drawing pass against the plainly written plotting rules: the same pixel indices in the same
// order, for morphing states of every style at every kind of frame size (overshooting curves
// included), and for single calls with arbitrary words, points and budgets.
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/morph.h"
#include "engine/random.h"
#include "engine/rasteriser.h"
#include "tests/support/recording_sink.h"
#include "tests/support/reference_plotter.h"

namespace vek {
namespace {

using testing::RecordingSink;
using testing::ReferencePlotter;

// Both sides draw the set that InterpolateDrawnSet has just computed. Size and speed follow from
// separate remainders of the seed: seed 9 returns to 1 x 1 but with speed -1, where seed 0 had
// speed 1.
TEST(StoreOrder, DrawAttractorMatchesTheReferenceStoreForStore) {
  struct Size { std::int32_t width, height; };
  const Size sizes[] = {{1, 1}, {2, 2}, {3, 3}, {7, 5}, {640, 480}, {1920, 1080}, {65536, 1}, {1, 65536}, {65536, 65536}};
  // Speeds as a state can hold them; 1001 and -1 roll over on every frame.
  const std::int16_t speeds[] = {1, 6, 19, 1001, -1};
  constexpr int kSeeds = 12;
  constexpr int kFrames = 25;
  constexpr std::int32_t kOvershootFrame = 1000;  // speed 1 raised to 19 there: t = 19
  ReferencePlotter reference;
  for (int seed = 0; seed < kSeeds; ++seed) {
    const Size size = sizes[static_cast<std::size_t>(seed) % std::size(sizes)];
    SeedRandom(static_cast<std::uint32_t>(seed));
    FractalState state{};
    FillState(state, size.width, size.height, 0x00FFFFFF, speeds[static_cast<std::size_t>(seed) % std::size(speeds)]);
    // One pass serves all frames of a seed, so anything it carries between frames is compared too.
    DrawPass pass;
    for (int frame = 0; frame < kFrames; ++frame) {
      if (frame == kFrames - 1) {
        state.speed = 19;
        state.frame = kOvershootFrame;
      }
      InterpolateDrawnSet(state);
      // The reference writes the words it computes into the records it is given; a copy keeps them
      // out of the state the pass draws from.
      FractalState copy = state;
      RecordingSink sink;
      pass.DrawAttractor(state, sink);
      ASSERT_EQ(sink.stores, reference.DrawAttractor(copy)) << "seed " << seed << " frame " << frame;
      ASSERT_EQ(depthBudget, state.depth);
      AdvanceTimeline(state);
    }
  }
}

TEST(StoreOrder, PlotRecursiveMatchesTheReferenceForArbitraryWords) {
  std::mt19937 random(2024);
  std::uniform_int_distribution<int> anyWord(-32768, 32767);
  // 4096 is 1.0 in Q12, so these words span a cosine's range. Cosine and sine are drawn separately
  // and need not form a rotation.
  std::uniform_int_distribution<int> rotationWord(-4096, 4096);
  std::uniform_int_distribution<std::int32_t> count(1, kMaxTransforms);
  // Budget 0 stores just one image per transform; with five transforms, budget 6 allows up to 5 +
  // 25 + ... + 5^7 = 97655 stores.
  std::uniform_int_distribution<std::int32_t> budget(0, 6);
  std::uniform_int_distribution<std::int32_t> side(1, 2000);
  const auto word = [&](std::uniform_int_distribution<int>& from) { return static_cast<std::int16_t>(from(random)); };
  ReferencePlotter reference;
  constexpr int kCases = 3000;
  for (int c = 0; c < kCases; ++c) {
    FractalState state{};
    state.count = count(random);
    SetStateSize(state, side(random), side(random));
    for (std::int32_t i = 0; i < state.count; ++i) {
      TransformRecord& r = state.records[static_cast<std::size_t>(i)];
      r.originXq = word(anyWord);
      r.originYq = word(anyWord);
      r.scale1q = word(anyWord);
      r.scale2q = word(anyWord);
      r.cos1 = word(rotationWord);
      r.sin1 = word(rotationWord);
      r.cos2 = word(rotationWord);
      r.sin2 = word(rotationWord);
    }
    DrawPass pass;
    // PlotRecursive is called on its own here, so the test itself supplies the state, the wrapped
    // half sizes and the budget.
    pass.drawState = &state;
    pass.halfX = Wrap16(state.halfWidth);
    pass.halfY = Wrap16(state.halfHeight);
    const std::int16_t x = word(anyWord);
    const std::int16_t y = word(anyWord);
    depthBudget = budget(random);
    // The reference must start from the budget as it stood before the call, and the call must
    // leave that same value behind.
    const std::int32_t budgetBefore = depthBudget;
    RecordingSink sink;
    pass.PlotRecursive(sink, x, y);
    ASSERT_EQ(sink.stores, reference.PlotRecursive(state, x, y, budgetBefore)) << "case " << c;
    ASSERT_EQ(depthBudget, budgetBefore);
  }
}

}  // namespace
}  // namespace vek
