#include "engine/random.h"

#include <gtest/gtest.h>

namespace vek {
namespace {

// The classic sequence from seed 1, as the C runtime's rand on Windows gives it.
TEST(Random, SeedOneGivesTheClassicSequence) {
  SeedRandom(1);
  for (const std::int32_t expected : {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464}) {
    EXPECT_EQ(RandomInt(), expected);
  }
}

TEST(Random, ValuesStayIn15BitsAndReseedingRestarts) {
  SeedRandom(0xFFFFFFFFu);
  const std::int32_t first = RandomInt();
  for (int i = 0; i < 100000; ++i) {
    const std::int32_t value = RandomInt();
    ASSERT_GE(value, 0);
    ASSERT_LE(value, kRandomMax);
  }
  SeedRandom(0xFFFFFFFFu);
  EXPECT_EQ(RandomInt(), first);
}

TEST(Random, RandomBelowTakesOneDrawModuloN) {
  SeedRandom(1);
  EXPECT_EQ(RandomBelow(4), 41 % 4);
  EXPECT_EQ(RandomBelow(2), 18467 % 2);
  EXPECT_EQ(RandomInt(), 6334);
}

}  // namespace
}  // namespace vek
