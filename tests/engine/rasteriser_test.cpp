/*
 * Tests the plotting pass from the inside out: floats to fixed-point words with 4096 as 1.0, a
 * point through one transform, a point to a pixel index, then the recursion and whole frames.
 * Helpers build the records and states by hand, so expected values can be worked out on paper. A
 * pass reads its state through a pointer and counts its depth in a budget owned by the caller,
 * which it must hand back unchanged after a call to PlotRecursive.
 */
#include "engine/rasteriser.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/frame_cycle.h"
#include "tests/support/pass_limits.h"
#include "tests/support/pixel_mapping_table.h"
#include "tests/support/recording_sink.h"

namespace vek {
namespace {

using testing::BoundsCheckingSink;
using testing::RecordingSink;

TransformRecord RecordWithFloats(float ox, float oy, float s1, float s2, float a1, float a2) {
  TransformRecord record{};
  record.originX = ox;
  record.originY = oy;
  record.scale1 = s1;
  record.scale2 = s2;
  record.angle1 = a1;
  record.angle2 = a2;
  ComputeFixedPointWords(record);
  return record;
}

// Sets the words directly and leaves the floats at zero. Running ComputeFixedPointWords on such a
// record would overwrite the words from those floats.
TransformRecord RecordWithWords(std::int16_t cos1, std::int16_t scale1q, std::int16_t originXq) {
  TransformRecord record{};
  record.cos1 = cos1;
  record.scale1q = scale1q;
  record.originXq = originXq;
  return record;
}

// A state of `count` copies of one record, sized width x height, ready for a pass.
FractalState StateOf(const TransformRecord& record, std::int32_t count, std::int32_t width, std::int32_t height) {
  FractalState state{};
  state.count = count;
  std::fill_n(state.records.begin(), count, record);
  state.depth = 3;
  // The top byte is not zero, so a store that dropped it would be noticed.
  state.color = 0xAB00FF00;
  SetStateSize(state, width, height);
  return state;
}

// A pass over `state` whose budget is `budget`.
DrawPass PassFor(FractalState& state, std::int32_t& budget) {
  // The pass keeps using the caller's budget variable, so the budget and the state must both
  // outlive it.
  DrawPass pass(budget);
  pass.drawState = &state;
  pass.halfX = Wrap16(state.halfWidth);
  pass.halfY = Wrap16(state.halfHeight);
  return pass;
}

// Products are cut toward zero, not rounded: cos 0.5 * 4096 is about 3594.6 and gives 3594, and
// sin -1 * 4096 is about -3446.7 and gives -3446.
TEST(Conversion, WorkedExampleWords) {
  const TransformRecord r = RecordWithFloats(0.5f, -0.25f, 0.75f, 0.25f, 0.5f, -1.0f);
  EXPECT_EQ(r.originXq, 2048);
  EXPECT_EQ(r.originYq, -1024);
  EXPECT_EQ(r.scale1q, 3072);
  EXPECT_EQ(r.scale2q, 1024);
  EXPECT_EQ(r.cos1, 3594);
  EXPECT_EQ(r.sin1, 1963);
  EXPECT_EQ(r.cos2, 2213);
  EXPECT_EQ(r.sin2, -3446);
}

// Values of 8 and above do not fit a signed 16-bit word and wrap instead of saturating: 9 * 4096 =
// 36864, less 65536, is -28672.
TEST(Conversion, AnglesAndOutOfRangeValues) {
  const TransformRecord zero = RecordWithFloats(-0.3f, 8.0f, 9.0f, 0.0f, 0.0f, static_cast<float>(M_PI / 2));
  EXPECT_EQ(zero.originXq, -1228);
  EXPECT_EQ(zero.originYq, -32768);
  EXPECT_EQ(zero.scale1q, -28672);
  EXPECT_EQ(zero.cos1, 4096);
  EXPECT_EQ(zero.sin1, 0);
  EXPECT_EQ(zero.cos2, 0);
  EXPECT_EQ(zero.sin2, 4095);  // sin is just below 1 there, and truncation keeps it below 4096
}

TEST(MapPoint, WorkedExample) {
  const TransformRecord r = RecordWithFloats(0.5f, -0.25f, 0.75f, 0.25f, 0.5f, -1.0f);
  const Point16 image = MapPoint(r, 4096, 2048);
  EXPECT_EQ(image.x, 1954);
  EXPECT_EQ(image.y, 1668);
  // A point on the origin words does not map onto itself here, so the origin must not be taken for
  // a fixed point of the map.
  const Point16 origin = MapPoint(r, 2048, -1024);
  EXPECT_EQ(origin.x, 1987);
  EXPECT_EQ(origin.y, -455);
}

TEST(MapPoint, IdentityAndWrapAround) {
  const TransformRecord identity = RecordWithWords(4096, 4096, 0);
  for (const std::int16_t x : {std::int16_t{-32768}, std::int16_t{-1}, std::int16_t{0}, std::int16_t{12345}}) {
    const Point16 image = MapPoint(identity, x, static_cast<std::int16_t>(-x / 2));
    EXPECT_EQ(image.x, x);
    EXPECT_EQ(image.y, -x / 2);
  }
  // The point is taken relative to the origin before scaling: 24576 - 16384 = 8192, doubled to
  // 16384, and then the origin is added back.
  const TransformRecord doubling = RecordWithWords(4096, 8192, 16384);
  EXPECT_EQ(MapPoint(doubling, 24576, 0).x, -32768);  // 16384 + 16384 wraps
  EXPECT_EQ(MapPoint(doubling, -16384, 0).x, 16384);  // u = -65536 wraps to 0
}

TEST(PixelMapping, Table640x480) {
  using testing::kTableHalfX, testing::kTableHalfY, testing::kTableWidth;
  FractalState state = StateOf(TransformRecord{}, 2, 640, 480);
  std::int32_t budget = 0;
  const DrawPass pass = PassFor(state, budget);
  for (const testing::PixelMappingRow& c : testing::kPixelMapping640x480) {
    // One axis varies while the other stays at 0, the middle of the frame, so a wrong column
    // cannot be hidden by a wrong row.
    EXPECT_EQ(pass.PixelIndex({c.coordinate, 0}), c.column + kTableHalfY * kTableWidth) << c.coordinate;
    EXPECT_EQ(pass.PixelIndex({0, c.coordinate}), kTableHalfX + c.row * kTableWidth) << c.coordinate;
  }
  EXPECT_EQ(pass.PixelIndex({1954, 1668}), testing::kWorkedExamplePixel);
}

// Sides of 1 and 2 leave no room on either side of the middle, so even the extreme coordinates
// land on index 0 of that axis. The remainder by the width is the column and the quotient is the
// row.
TEST(PixelMapping, TinyFramesCollapseOntoColumnAndRowZero) {
  struct Case {
    std::int32_t width, height;
    bool columnZero, rowZero;
  };
  for (const Case c : {Case{1, 1, true, true}, Case{2, 480, true, false}, Case{640, 2, false, true}}) {
    FractalState state = StateOf(TransformRecord{}, 2, c.width, c.height);
    std::int32_t budget = 0;
    const DrawPass pass = PassFor(state, budget);
    for (const std::int16_t v : {std::int16_t{-32768}, std::int16_t{-5}, std::int16_t{0}, std::int16_t{32767}}) {
      const std::size_t index = pass.PixelIndex({v, v});
      if (c.columnZero) {
        EXPECT_EQ(index % static_cast<std::size_t>(c.width), 0u);
      }
      if (c.rowZero) {
        EXPECT_EQ(index / static_cast<std::size_t>(c.width), 0u);
      }
    }
  }
}

TEST(PlotRecursive, BudgetZeroStoresCountPixelsAndRecursesNowhere) {
  FractalState state = StateOf(RecordWithFloats(0.1f, 0.2f, 0.5f, 0.3f, 1.0f, 2.0f), 4, 64, 64);
  std::int32_t budget = 0;
  DrawPass pass = PassFor(state, budget);
  RecordingSink sink;
  pass.PlotRecursive(sink, 1000, -1000);
  EXPECT_EQ(sink.stores.size(), 4u);
  EXPECT_EQ(budget, 0);
}

// One record mapping every point to a fixed image: from that image the step is 0 and small.
TEST(PlotRecursive, StepsDecideRecursionOnBothAxes) {
  struct Case {
    const char* name;
    std::int16_t fromX, fromY;
    std::size_t stores;
  };
  // The constant map's image is (0, 0) (origin words 0, scales 0).
  const Case cases[] = {
      {"one unit left and below: recursed", 1, 1, 2}, {"one unit right: stored only", -1, 1, 1},
      {"one unit above: stored only", 1, -1, 1},      {"sixteen away on both: recursed", -16, -16, 2},
      {"fifteen away: stored only", -15, -15, 1},
  };
  FractalState state = StateOf(TransformRecord{}, 1, 64, 64);
  std::int32_t budget = 0;
  DrawPass pass = PassFor(state, budget);
  for (const Case& c : cases) {
    RecordingSink sink;
    // Five levels are more than any case uses, so the step rule alone ends the recursion.
    budget = 5;
    pass.PlotRecursive(sink, c.fromX, c.fromY);
    EXPECT_EQ(sink.stores.size(), c.stores) << c.name;
    EXPECT_EQ(budget, 5) << c.name;
  }
}

TEST(DrawAttractor, StoresStayWithinEachStylesMaximumAndTheBudgetIsRestored) {
  const auto& maxStores = testing::kMaxStoresPerPass;
  std::size_t mostSeen[4] = {};
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    FractalRun run(seed, 320, 200, 0x00FFFFFF, 19);
    const auto style = static_cast<std::size_t>(run.state.count - 2);
    // At speed 19 a segment lasts 53 frames, so 60 frames take each run across a rollover.
    for (int frame = 0; frame < 60; ++frame) {
      BoundsCheckingSink sink{320, 200};
      run.Frame(sink);
      ASSERT_LE(sink.stores, maxStores[style]) << "seed " << seed;
      ASSERT_EQ(sink.strays, 0u) << "seed " << seed;
      ASSERT_EQ(run.depthBudget, run.state.depth);
      mostSeen[style] = std::max(mostSeen[style], sink.stores);
    }
  }
  // The seed picks the style, so this makes sure that all four came up; a style that was not drawn
  // would meet its limit without testing it.
  for (std::size_t style = 0; style < 4; ++style) {
    EXPECT_GT(mostSeen[style], 0u) << "style " << style << " never drawn";
  }
}

TEST(DrawFrame, StoresTheStateColourWholeAndOnlyInFramesItFits) {
  FractalState state = StateOf(RecordWithFloats(0.5f, -0.25f, 0.75f, 0.25f, 0.5f, -1.0f), 2, 640, 480);
  state.records[1] = RecordWithFloats(-0.4f, 0.3f, 0.6f, 0.1f, -2.0f, 0.7f);
  std::vector<std::uint32_t> frame(640 * 480, 0x12345678);
  std::int32_t budget = 0;
  // The pass is built without PassFor because DrawFrame has to set the state pointer and half
  // sizes itself.
  DrawPass pass(budget);
  pass.DrawFrame(state, frame.data());
  const auto stored = std::count(frame.begin(), frame.end(), 0xAB00FF00u);
  EXPECT_GT(stored, 0);
  // Each pixel is either background or the full colour, so a partly written word would make the
  // sum fall short.
  EXPECT_EQ(stored + std::count(frame.begin(), frame.end(), 0x12345678u), static_cast<long>(frame.size()));
  EXPECT_EQ(pass.drawState, &state);
  EXPECT_EQ(pass.halfX, 319);
  EXPECT_EQ(pass.halfY, 239);
  for (std::size_t column = 0; column < 640; ++column) {
    EXPECT_EQ(frame[column], 0x12345678u) << "top row";
  }
  // A store one column left of column 0 would land in the last column of the row above, where this
  // loop would find it.
  for (std::size_t row = 0; row < 480; ++row) {
    EXPECT_EQ(frame[row * 640 + 639], 0x12345678u) << "last column";
  }

  // Zero, negative and above 65536 are the sides a frame cannot have. The buffer is a single word,
  // so the pass must give up before its first store.
  for (const auto& [width, height] :
       {std::pair{0, 480}, std::pair{640, 0}, std::pair{-5, 10}, std::pair{65537, 1}, std::pair{1, 65537}}) {
    SetStateSize(state, width, height);
    std::uint32_t guard = 0x12345678;
    pass.DrawFrame(state, &guard);
    EXPECT_EQ(guard, 0x12345678u) << width << "x" << height;
  }
  // The size is drawable again, so the null pointer alone has to stop the pass.
  SetStateSize(state, 640, 480);
  pass.DrawFrame(state, nullptr);
}

}  // namespace
}  // namespace vek
