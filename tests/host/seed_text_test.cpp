/*
 * Pins how the text of a seed becomes a number. SeedFromText gives the seed, the default for text
 * it refuses, or no value for the calendar time; SeedFollower, which keeps state between calls,
 * turns that last case into a clock reading and holds on to it while the text stays the same.
 */
#include "host/seed_text.h"

#include <ctime>

#include <gtest/gtest.h>

namespace vek::host {
namespace {

TEST(SeedText, PlainWholeNumbersOf32BitsAreSeedsTimeIsTheClockAndAnythingElseTheDefault) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> seed;  // none: the calendar time
  };
  // 4294967295 is the largest 32-bit value; one more gives the default instead of wrapping to 0.
  // Text is accepted or refused as a whole, so "12a" is not read as 12.
  const Case cases[] = {{"0", 0u},
                        {"3", 3u},
                        {"007", 7u},
                        {"4294967295", 4294967295u},
                        {"time", {}},
                        {"4294967296", kDefaultSeed},
                        {"", kDefaultSeed},
                        {"-1", kDefaultSeed},
                        {"+1", kDefaultSeed},
                        {" 1", kDefaultSeed},
                        {"1 ", kDefaultSeed},
                        {"12a", kDefaultSeed},
                        {"1.5", kDefaultSeed},
                        {"0x10", kDefaultSeed},
                        {"1\xC3\xA9", kDefaultSeed},  // bytes past ASCII, where a digit could be
                        {"\xD0", kDefaultSeed},
                        {"Time", kDefaultSeed},
                        {"99999999999999999999", kDefaultSeed}};
  for (const Case& c : cases) {
    EXPECT_EQ(SeedFromText(c.text), c.seed) << '"' << c.text << '"';
  }
  EXPECT_EQ(SeedFromText(kDefaultSeedText), kDefaultSeed);
}

TEST(SeedText, TheClockIsTakenWhenTheTextBecomesTimeAndKeptWhileItStaysSo) {
  SeedFollower follower;
  EXPECT_EQ(follower.Follow("42"), 42u);
  // Readings on both sides bracket the follower's own, so the test still passes when the second
  // changes between the calls.
  const auto before = static_cast<std::uint32_t>(std::time(nullptr));
  const std::uint32_t clock = follower.Follow(kTimeSeedText);
  const auto after = static_cast<std::uint32_t>(std::time(nullptr));
  EXPECT_GE(clock, before);
  EXPECT_LE(clock, after);
  // The same text later keeps the seed it gave, whatever the clock says by then.
  EXPECT_EQ(follower.Follow(kTimeSeedText), clock);
  EXPECT_EQ(follower.Follow("not a seed"), kDefaultSeed);
  EXPECT_EQ(follower.Follow("7"), 7u);
}

}  // namespace
}  // namespace vek::host
