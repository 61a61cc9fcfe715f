/*
 * Steps the morph without plotting and compares the drawn records with the curve's control points
 * P0 to P3. A frame is InterpolateDrawnSet, which evaluates the curve at t = frame * speed / 1000,
 * then AdvanceTimeline, which counts the frame up or rolls over to a new segment. Both work on one
 * state, and a rollover replaces the control points, so the tests copy the state before a step
 * whose inputs they still need.
 */
#include "engine/morph.h"

#include <cstring>

#include <gtest/gtest.h>

#include "engine/random.h"
#include "tests/support/random_control.h"

namespace vek {
namespace {

using testing::DrawsTakenSince;

bool SameRecords(const TransformRecord* a, const TransformRecord* b, std::int32_t count) {
  return std::memcmp(a, b, sizeof(TransformRecord) * static_cast<std::size_t>(count)) == 0;
}

// Compares the first six floats of each record bit for bit and leaves the fixed-point words out.
// There is no tolerance: a curve that merely comes close to a control point counts as different.
bool SameFloats(const TransformRecord* a, const TransformRecord* b, std::int32_t count) {
  for (std::int32_t j = 0; j < count; ++j) {
    if (std::memcmp(&a[j], &b[j], 6 * sizeof(float)) != 0) return false;
  }
  return true;
}

class MorphTest : public ::testing::Test {
 protected:
  // Seeding comes first because FillState takes its draws from the source, so equal arguments give
  // equal states.
  void BuildWithSpeed(std::int16_t speed, std::uint32_t seed = 7) {
    random.Seed(seed);
    FillState(state, 640, 480, 0x00FFFFFF, speed, random);
  }
  // One frame of the cycle without the drawing pass.
  void Frame() {
    InterpolateDrawnSet(state);
    AdvanceTimeline(state, random);
  }
  const TransformRecord* Drawn() const { return state.Block(RecordBlock::kDrawn); }
  RandomSource random;
  FractalState state{};
};

TEST_F(MorphTest, FrameZeroDrawsP0Exactly) {
  BuildWithSpeed(6);
  InterpolateDrawnSet(state);
  EXPECT_TRUE(SameFloats(Drawn(), state.Block(RecordBlock::kP0), state.count));
}

// 1000 / 5 is exactly 200, so frame 200 has t = 1 and lands on P3. The rollover makes that P3 the
// new P0, which frame 0 draws again.
TEST_F(MorphTest, SpeedFiveEndsOnP3AndDrawsItTwice) {
  BuildWithSpeed(5);
  for (int i = 0; i < 200; ++i) Frame();
  ASSERT_EQ(state.frame, 200);
  FractalState before = state;
  InterpolateDrawnSet(state);
  EXPECT_TRUE(SameFloats(Drawn(), before.Block(RecordBlock::kP3), state.count));
  const FractalState atEnd = state;
  AdvanceTimeline(state, random);
  EXPECT_EQ(state.frame, 0);
  InterpolateDrawnSet(state);
  EXPECT_TRUE(SameFloats(Drawn(), atEnd.Block(RecordBlock::kDrawn), state.count));
}

// 1000 / 6 is cut to 166, and the rollover comes there although t has not reached 1.
TEST_F(MorphTest, SpeedSixEndsShortOfP3AndJumpsToIt) {
  BuildWithSpeed(6);
  for (int i = 0; i < 166; ++i) Frame();
  ASSERT_EQ(state.frame, 166);
  const FractalState before = state;
  // t = 0.996: the drawn set is close to P3 but not on it.
  InterpolateDrawnSet(state);
  EXPECT_FALSE(SameFloats(Drawn(), before.Block(RecordBlock::kP3), state.count));
  AdvanceTimeline(state, random);
  EXPECT_EQ(state.frame, 0);
  InterpolateDrawnSet(state);
  EXPECT_TRUE(SameFloats(Drawn(), before.Block(RecordBlock::kP3), state.count));
}

TEST_F(MorphTest, RolloverChainsTheSegmentAndDrawsP2ThenP3) {
  const std::uint32_t seed = 11;
  BuildWithSpeed(19, seed);
  for (int i = 0; i < 52; ++i) Frame();
  InterpolateDrawnSet(state);
  const FractalState old = state;
  // Replay the draws a rollover takes, after the build's: P2's records, then P3's.
  FractalState expected = old;
  RandomSource replay(seed);
  // Skips the 331 draws of the build. P2 must then be filled before P3, as both take from one
  // sequence.
  for (int i = 0; i < 331; ++i) replay.Next();
  RandomizeRecords(expected, expected.Block(RecordBlock::kP2), expected.count, replay);
  RandomizeRecords(expected, expected.Block(RecordBlock::kP3), expected.count, replay);

  AdvanceTimeline(state, random);
  EXPECT_EQ(DrawsTakenSince(seed, random), 331 + 22 * state.count);
  EXPECT_EQ(state.frame, 0);
  EXPECT_TRUE(SameRecords(state.Block(RecordBlock::kP0), old.Block(RecordBlock::kP3), state.count));
  EXPECT_TRUE(SameFloats(state.Block(RecordBlock::kP2), expected.Block(RecordBlock::kP2), state.count));
  EXPECT_TRUE(SameFloats(state.Block(RecordBlock::kP3), expected.Block(RecordBlock::kP3), state.count));
  for (std::int32_t j = 0; j < state.count; ++j) {
    const TransformRecord& p1 = state.Block(RecordBlock::kP1)[j];
    const TransformRecord& p2 = old.Block(RecordBlock::kP2)[j];
    const TransformRecord& p3 = old.Block(RecordBlock::kP3)[j];
    // The new P1 mirrors the old P2 about the old P3, so the motion keeps its direction across the
    // join: 0.25 and 0.5 give 0.75.
    EXPECT_EQ(p1.originX, static_cast<float>(2.0 * p3.originX - p2.originX));
    EXPECT_EQ(p1.angle2, static_cast<float>(2.0 * p3.angle2 - p2.angle2));
  }
}

// At speed 19 a segment ends at frame 52, but the frame already stands at 1000. Interpolation does
// not clamp t, so one frame is drawn far outside the segment before the rollover.
TEST_F(MorphTest, SpeedRaisedPastTheFrameOvershootsOnceThenRollsOver) {
  BuildWithSpeed(1);
  for (int i = 0; i < 1000; ++i) Frame();
  ASSERT_EQ(state.frame, 1000);
  state.speed = 19;
  const FractalState before = state;
  InterpolateDrawnSet(state);  // t = 19
  for (std::int32_t j = 0; j < state.count; ++j) {
    const double t = 19.0;
    const double s = 1.0 - t;
    const TransformRecord* b[4] = {&before.Block(RecordBlock::kP0)[j], &before.Block(RecordBlock::kP1)[j],
                                   &before.Block(RecordBlock::kP2)[j], &before.Block(RecordBlock::kP3)[j]};
    // With s = -18 the weights are 6859, -19494, 18468 and -5832, which still add up to 1. Each is
    // rounded to float before its double product; other rounding could change the last bit and
    // fail the exact comparison.
    const double expected = static_cast<float>(t * t * t) * double{b[3]->originX} +
                            static_cast<float>(3 * s * t * t) * double{b[2]->originX} +
                            static_cast<float>(3 * t * s * s) * double{b[1]->originX} +
                            static_cast<float>(s * s * s) * double{b[0]->originX};
    EXPECT_EQ(Drawn()[j].originX, static_cast<float>(expected));
  }
  AdvanceTimeline(state, random);
  EXPECT_EQ(state.frame, 0);
  EXPECT_TRUE(SameRecords(state.Block(RecordBlock::kP0), before.Block(RecordBlock::kP3), state.count));
}

TEST_F(MorphTest, SpeedLoweredMovesBackAlongTheSameSegmentAndLengthensIt) {
  BuildWithSpeed(10);
  for (int i = 0; i < 60; ++i) Frame();  // t = 0.6 next
  FractalState slower = state;
  slower.speed = 5;  // t = 0.3, as frame 60 at speed 5 would be
  FractalState reference = state;
  reference.frame = 30;  // t = 0.3 at speed 10
  InterpolateDrawnSet(slower);
  InterpolateDrawnSet(reference);
  EXPECT_TRUE(SameFloats(slower.Block(RecordBlock::kDrawn), reference.Block(RecordBlock::kDrawn), state.count));
  for (int i = 60; i < 200; ++i) AdvanceTimeline(slower, random);
  EXPECT_EQ(slower.frame, 200);
}

// 1000 / speed is 0 for 32767 and 1001 and negative for -1, so frame 0 is already the last of its
// segment and t stays 0.
TEST_F(MorphTest, SpeedsBeyondTheRangeRollOverEveryFrame) {
  for (const std::int16_t speed : {std::int16_t{32767}, std::int16_t{-1}, std::int16_t{1001}}) {
    BuildWithSpeed(speed);
    TransformRecord previous[kMaxTransforms];
    for (int i = 0; i < 5; ++i) {
      InterpolateDrawnSet(state);
      EXPECT_TRUE(SameFloats(Drawn(), state.Block(RecordBlock::kP0), state.count)) << speed;
      if (i > 0) {
        EXPECT_FALSE(SameFloats(Drawn(), previous, state.count)) << speed;
      }
      std::memcpy(previous, Drawn(), sizeof(TransformRecord) * static_cast<std::size_t>(state.count));
      AdvanceTimeline(state, random);
      EXPECT_EQ(state.frame, 0) << speed;
    }
  }
}

// A segment includes both ends, frames 0 to 1000 / speed: speed 501 gives two frames, at t = 0 and
// 0.501.
TEST_F(MorphTest, SegmentLengthsFollowTheSpeed) {
  struct Case {
    std::int16_t speed;
    int lastFrame;
  };
  for (const Case c : {Case{6, 166}, Case{19, 52}, Case{501, 1}, Case{1000, 1}}) {
    BuildWithSpeed(c.speed);
    int frames = 0;
    do {
      Frame();
      ++frames;
    } while (state.frame != 0);
    EXPECT_EQ(frames, c.lastFrame + 1) << c.speed;
  }
}

}  // namespace
}  // namespace vek
