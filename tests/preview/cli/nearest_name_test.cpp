// The option a mistyped one most likely meant.
#include "tools/preview/cli/nearest_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace vek::preview {
namespace {

TEST(EditDistance, CountsAddedLeftOutChangedAndSwappedCharacters) {
  struct Case {
    const char* a;
    const char* b;
    int edits;
  };
  const Case cases[] = {{"seed", "seed", 0}, {"sede", "seed", 1},   {"see", "seed", 1},      {"seeds", "seed", 1},
                        {"sead", "seed", 1}, {"", "seed", 4},       {"ab", "ba", 1},         {"colr", "color", 1},
                        {"fsp", "fps", 1},   {"bogus", "force", 4}, {"kitten", "sitting", 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(EditDistance(c.a, c.b), c.edits) << c.a << " / " << c.b;
    EXPECT_EQ(EditDistance(c.b, c.a), c.edits) << c.b << " / " << c.a;
  }
}

TEST(NearestName, TheFewestEditsAwayWithinLimitsOrTheOneNameItBegins) {
  constexpr std::string_view kNames[] = {"--seed",  "--seconds", "--size",       "--fps",    "--host-fps",
                                         "--color", "--colour",  "--background", "--frames", "--fade",
                                         "--force", "-h",        "--help"};
  struct Case {
    const char* typed;
    std::optional<std::string_view> nearest;
  };
  const Case cases[] = {
      {"--sede", "--seed"},    {"-seed", "--seed"},  // ffmpeg's single dash
      {"--seeds", "--seed"},   {"--fsp", "--fps"},
      {"--colr", "--color"},   {"--back", "--background"},  // the one name that begins so
      {"--frame", "--frames"}, {"--bogus", std::nullopt},
      {"--se", std::nullopt},  // too short to begin one name, and both --seed and --seconds begin so
      {"--s", std::nullopt},   {"--", std::nullopt},
      {"--fa", std::nullopt},  // two letters: only an exact spelling, whatever the dashes
      {"--h", "-h"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NearestName(c.typed, kNames), c.nearest) << c.typed;
  }
}

}  // namespace
}  // namespace vek::preview
