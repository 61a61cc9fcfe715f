/*
 * Checks the generator's exact sequence, its range and its draw count, since replaying a seed
 * depends on all of them. Seeding with a value returned by State continues the sequence from that
 * point.
 */
#include "engine/random.h"

#include <gtest/gtest.h>

namespace vek {
namespace {

// The classic sequence from seed 1, as the C runtime's rand on Windows gives it.
TEST(Random, SeedOneGivesTheClassicSequence) {
  RandomSource random(1);
  for (const std::int32_t expected : {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464}) {
    EXPECT_EQ(random.Next(), expected);
  }
}

TEST(Random, ValuesStayIn15BitsAndReseedingRestarts) {
  RandomSource random(0xFFFFFFFFu);
  const std::int32_t first = random.Next();
  for (int i = 0; i < 100000; ++i) {
    const std::int32_t value = random.Next();
    ASSERT_GE(value, 0);
    ASSERT_LE(value, kRandomMax);
  }
  random.Seed(0xFFFFFFFFu);
  EXPECT_EQ(random.Next(), first);
}

// 41 % 4 and 18467 % 2 are both 1, so the third value, 6334, is what proves that each call used up
// one draw.
TEST(Random, BelowTakesOneDrawModuloN) {
  RandomSource random(1);
  EXPECT_EQ(random.Below(4), 41 % 4);
  EXPECT_EQ(random.Below(2), 18467 % 2);
  EXPECT_EQ(random.Next(), 6334);
}

TEST(Random, SourcesAreIndependentAndTheStateResumesASequence) {
  RandomSource first(7);
  RandomSource second(7);
  first.Next();
  first.Next();
  EXPECT_EQ(second.Next(), RandomSource(7).Next());
  RandomSource resumed(first.State());
  EXPECT_EQ(resumed.Next(), first.Next());
}

}  // namespace
}  // namespace vek
