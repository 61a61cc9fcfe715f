// The drawing pass against the plainly written plotting rules, with every instruction set that
// this build has and this CPU runs: the same pixels stored the same number of times (in any order,
// since every store of a pass writes the same colour), so the same frames. For morphing states of
// every style at every kind of frame size (overshooting curves included), for single calls with
// arbitrary words, points and budgets, and for steps across the 16-bit wrap.
#include <algorithm>
#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/lane_isa.h"
#include "engine/morph.h"
#include "engine/random.h"
#include "engine/rasteriser.h"
#include "tests/support/recording_sink.h"
#include "tests/support/reference_plotter.h"

namespace vek {
namespace {

using testing::RecordingSink;
using testing::ReferencePlotter;

// The instruction sets this build and CPU run, each chosen in turn; the widest again at the end.
class EveryLaneIsa : public ::testing::Test {
 protected:
  void TearDown() override { LimitLaneIsa(LaneIsa::kAvx512); }

  static std::vector<LaneIsa> Runnable() {
    std::vector<LaneIsa> runnable;
    for (const LaneIsa isa :
         {LaneIsa::kScalar, LaneIsa::kSse2, LaneIsa::kWasmSimd128, LaneIsa::kAvx2, LaneIsa::kAvx512}) {
      LimitLaneIsa(isa);
      if (ChosenLaneIsa() == isa) runnable.push_back(isa);
    }
    LimitLaneIsa(LaneIsa::kAvx512);
    return runnable;
  }
};

// The tests below hold every runnable instruction set against the reference; a build with lanes
// must run them beside the scalar plotter, or the tests would hold the scalar plotter alone.
TEST_F(EveryLaneIsa, BuildsWithLanesRunThemBesideTheScalarPlotter) {
  const std::vector<LaneIsa> isas = Runnable();
  std::string names;
  for (const LaneIsa isa : isas) names += std::string(" ") + LaneIsaName(isa);
  std::cout << "instruction sets:" << names << "\n";
  ASSERT_FALSE(isas.empty());
  EXPECT_EQ(isas.front(), LaneIsa::kScalar) << names;
#if defined(VEK_HAS_LANE_ENTRIES)
  EXPECT_GE(isas.size(), 2u) << names;
#endif
}

std::vector<std::size_t> Sorted(std::vector<std::size_t> stores) {
  std::sort(stores.begin(), stores.end());
  return stores;
}

// A frame of `background` with every stored pixel in `color`.
std::vector<std::uint32_t> FrameOf(const std::vector<std::size_t>& stores, const FractalState& state,
                                   std::uint32_t background) {
  std::vector<std::uint32_t> frame(static_cast<std::size_t>(state.width) * static_cast<std::size_t>(state.height),
                                   background);
  for (const std::size_t index : stores) frame[index] = state.color;
  return frame;
}

// The rectangle a bounded pass gives: the smallest holding every stored pixel, or (where the half
// sizes do not fit 16 bits and the images map around the frame) one holding them all.
void ExpectBoundsOfStores(const PixelBounds& bounds, const std::vector<std::size_t>& stores, const FractalState& state) {
  const auto width = static_cast<std::size_t>(state.width);
  PixelBounds box;
  for (const std::size_t index : stores) {
    const auto column = static_cast<std::int32_t>(index % width);
    const auto row = static_cast<std::int32_t>(index / width);
    box = Union(box, {column, row, column + 1, row + 1});
  }
  constexpr std::int32_t kLargestHalf = 32767;
  if (state.halfWidth <= kLargestHalf && state.halfHeight <= kLargestHalf) {
    EXPECT_EQ(bounds, box) << state.width << "x" << state.height;
  } else {
    EXPECT_EQ(Union(bounds, box), bounds) << state.width << "x" << state.height;
  }
}

// The stores of the drawing pass's PlotRecursive(x, y) with the words already in the state and the
// budget as given, which the call leaves as it found it.
std::vector<std::size_t> StoresOfOneCall(FractalState& state, std::int16_t x, std::int16_t y, std::int32_t budget) {
  std::int32_t passBudget = budget;
  DrawPass pass(passBudget);
  pass.drawState = &state;
  pass.halfX = Wrap16(state.halfWidth);
  pass.halfY = Wrap16(state.halfHeight);
  RecordingSink sink;
  pass.PlotRecursive(sink, x, y);
  EXPECT_EQ(passBudget, budget);
  return sink.stores;
}

TEST_F(EveryLaneIsa, DrawAttractorStoresWhatTheReferenceStoresAndDrawFrameGivesItsFrames) {
  struct Size {
    std::int32_t width, height;
  };
  const Size sizes[] = {{1, 1},       {2, 2},     {3, 3},     {7, 5},        {640, 480},
                        {1920, 1080}, {65536, 1}, {1, 65536}, {65536, 65536}};
  // Frames up to this many pixels are also drawn for real and compared whole.
  constexpr std::size_t kMostComparedPixels = 1920 * 1080;
  constexpr std::uint32_t kBackground = 0x00123456;
  // Speeds as a state can hold them; 1001 and -1 roll over on every frame.
  const std::int16_t speeds[] = {1, 6, 19, 1001, -1};
  constexpr int kSeeds = 12;
  constexpr int kFrames = 25;
  constexpr std::int32_t kOvershootFrame = 1000;  // speed 1 raised to 19 there: t = 19
  const std::vector<LaneIsa> isas = Runnable();
  ReferencePlotter reference;
  RandomSource random;
  for (int seed = 0; seed < kSeeds; ++seed) {
    const Size size = sizes[static_cast<std::size_t>(seed) % std::size(sizes)];
    random.Seed(static_cast<std::uint32_t>(seed));
    FractalState state{};
    FillState(state, size.width, size.height, 0x00FFFFFF, speeds[static_cast<std::size_t>(seed) % std::size(speeds)],
              random);
    // In 64 bits: 65536 x 65536 wraps to 0 in a 32-bit size_t (the page's module).
    const bool compareFrames =
        static_cast<std::uint64_t>(size.width) * static_cast<std::uint64_t>(size.height) <= kMostComparedPixels;
    for (int frame = 0; frame < kFrames; ++frame) {
      if (frame == kFrames - 1) {
        state.speed = 19;
        state.frame = kOvershootFrame;
      }
      InterpolateDrawnSet(state);
      FractalState copy = state;
      const std::vector<std::size_t> expected = Sorted(reference.DrawAttractor(copy));
      const std::vector<std::uint32_t> expectedFrame =
          compareFrames ? FrameOf(expected, state, kBackground) : std::vector<std::uint32_t>{};
      for (const LaneIsa isa : isas) {
        LimitLaneIsa(isa);
        std::int32_t budget = 0;
        DrawPass pass(budget);
        RecordingSink sink;
        pass.DrawAttractor(state, sink);
        ASSERT_EQ(Sorted(sink.stores), expected) << LaneIsaName(isa) << " seed " << seed << " frame " << frame;
        ASSERT_EQ(budget, state.depth);
        if (compareFrames) {
          std::vector<std::uint32_t> drawn(expectedFrame.size(), kBackground);
          pass.DrawFrame(state, drawn.data());
          ASSERT_TRUE(drawn == expectedFrame) << LaneIsaName(isa) << " seed " << seed << " frame " << frame;
          ASSERT_EQ(budget, state.depth);
          std::vector<std::uint32_t> bounded(expectedFrame.size(), kBackground);
          const PixelBounds bounds = pass.DrawBoundedFrame(state, bounded.data());
          ASSERT_TRUE(bounded == expectedFrame) << LaneIsaName(isa) << " seed " << seed << " frame " << frame;
          ExpectBoundsOfStores(bounds, expected, state);
        }
      }
      AdvanceTimeline(state, random);
    }
  }
}

// Counts past the styles' five and words at the edges of the 16-bit range included, and sides
// beyond the drawable range (whose stores no frame takes, but whose indices are defined).
TEST_F(EveryLaneIsa, PlotRecursiveStoresWhatTheReferenceStoresForArbitraryWords) {
  std::mt19937 random(2024);
  // Unsigned draws shifted into range: the library's signed distributions trip the
  // implicit-conversion sanitizer.
  std::uniform_int_distribution<std::uint32_t> anyWordBits(0, 0xFFFF);
  std::uniform_int_distribution<std::int32_t> rotationOffset(0, 2 * kQ12One);
  std::uniform_int_distribution<std::int32_t> count(1, 2 * kMaxTransforms);
  std::uniform_int_distribution<std::int32_t> deepBudget(0, 6);
  std::uniform_int_distribution<std::int32_t> shallowBudget(0, 3);  // for more than five transforms
  std::uniform_int_distribution<std::int32_t> plainSide(1, 2000);
  const std::int32_t edgeSides[] = {1, 2, 3, 32767, 32768, 32769, 65535, 65536, 65537, 100000, 0, -7};
  std::uniform_int_distribution<std::size_t> edgeSide(0, std::size(edgeSides) - 1);
  std::bernoulli_distribution rare(0.1);
  const auto side = [&] { return rare(random) ? edgeSides[edgeSide(random)] : plainSide(random); };
  const auto anyWord = [&] { return static_cast<std::int16_t>(anyWordBits(random)); };
  const auto rotationWord = [&] { return static_cast<std::int16_t>(rotationOffset(random) - kQ12One); };
  const std::vector<LaneIsa> isas = Runnable();
  ReferencePlotter reference;
  constexpr int kCases = 3000;
  for (int c = 0; c < kCases; ++c) {
    FractalState state{};
    state.count = count(random);
    const std::int32_t width = side();
    SetStateSize(state, width, side());
    for (std::int32_t i = 0; i < state.count; ++i) {
      TransformRecord& r = state.records[static_cast<std::size_t>(i)];
      r.originXq = anyWord();
      r.originYq = anyWord();
      r.scale1q = anyWord();
      r.scale2q = rare(random) ? std::int16_t{-32768} : anyWord();
      r.cos1 = rotationWord();
      r.sin1 = rotationWord();
      r.cos2 = rotationWord();
      r.sin2 = rotationWord();
    }
    const std::int16_t x = anyWord();
    const std::int16_t y = anyWord();
    const std::int32_t budget = state.count > kMaxTransforms ? shallowBudget(random) : deepBudget(random);
    const std::vector<std::size_t> expected = Sorted(reference.PlotRecursive(state, x, y, budget));
    for (const LaneIsa isa : isas) {
      LimitLaneIsa(isa);
      ASSERT_EQ(Sorted(StoresOfOneCall(state, x, y, budget)), expected) << LaneIsaName(isa) << " case " << c;
    }
  }
}

// A step is the whole difference of image and point (-65535..65535), never its 16-bit wrap: from
// near the right edge to the left edge it is about -65535, whose low 16 bits read as a small step
// of 1..15. One transform maps every point onto its origin; from there the step is 0, so a call
// stores the image, and once more its image when it recursed into it.
TEST_F(EveryLaneIsa, StepsAcrossTheSixteenBitWrapAreWholeDifferences) {
  struct Case {
    std::int16_t from, to;
    bool large;
  };
  const Case cases[] = {
      {32767, -32768, true},   // -65535, wrapping to 1
      {32753, -32768, true},   // -65521, wrapping to 15
      {32760, -32767, true},   // -65527, wrapping to 9
      {32752, -32768, true},   // -65520, wrapping to 16
      {-32768, 32767, true},   // 65535, wrapping to -1
      {-32768, -32753, false}, // 15
      {-32768, -32752, true},  // 16
      {32767, 32767, false},   // 0
      {0, -1, true},           // -1
  };
  // The other axis steps by -1, which is large, so the case's axis decides.
  constexpr std::int16_t kOtherFrom = 1;
  constexpr std::int16_t kOtherTo = 0;
  constexpr std::int32_t kBudget = 3;
  const std::vector<LaneIsa> isas = Runnable();
  ReferencePlotter reference;
  for (const bool onX : {true, false}) {
    for (const Case& c : cases) {
      FractalState state{};
      state.count = 1;
      SetStateSize(state, 640, 480);
      TransformRecord& constant = state.records[0];
      constant.originXq = onX ? c.to : kOtherTo;
      constant.originYq = onX ? kOtherTo : c.to;
      const std::int16_t x = onX ? c.from : kOtherFrom;
      const std::int16_t y = onX ? kOtherFrom : c.from;
      const std::size_t stores = c.large ? 2 : 1;
      const std::string name = std::string(onX ? "x " : "y ") + std::to_string(c.from) + " to " + std::to_string(c.to);
      ASSERT_EQ(reference.PlotRecursive(state, x, y, kBudget).size(), stores) << "reference, " << name;
      for (const LaneIsa isa : isas) {
        LimitLaneIsa(isa);
        EXPECT_EQ(StoresOfOneCall(state, x, y, kBudget).size(), stores) << LaneIsaName(isa) << ", " << name;
      }
    }
  }
}

}  // namespace
}  // namespace vek
