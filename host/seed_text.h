// Seeds as people type them, for hosts whose seed is text (frei0r's string parameter, OBS's text
// property): a whole number is that seed, "time" asks for the calendar time as the plug-in's
// host seeds, and anything else is the default seed, so that a project renders the same
// everywhere unless its seed says otherwise.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vek::host {

// The default seed (the one of docs/vek.gif), and the text that asks for the calendar time.
inline constexpr std::uint32_t kDefaultSeed = 10;
inline constexpr char kDefaultSeedText[] = "10";
inline constexpr char kTimeSeedText[] = "time";

// A whole decimal number from 0 to 4294967295, in digits alone, is that seed; "time" is none, for
// the calendar time in seconds; any other text is the default seed.
std::optional<std::uint32_t> SeedFromText(std::string_view text);

// The seed a drawing follows as its seed text changes: the text's seed, or for "time" the
// calendar time in seconds taken when the text became "time", kept while it stays so.
// [one thread per object]
class SeedFollower {
 public:
  std::uint32_t Follow(std::string_view text);

 private:
  std::optional<std::optional<std::uint32_t>> taken_;  // SeedFromText of the text last followed
  std::uint32_t seed_ = kDefaultSeed;                  // what that text means
};

}  // namespace vek::host
