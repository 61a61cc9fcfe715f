#include "host/seed_text.h"

#include <charconv>
#include <ctime>
#include <system_error>

namespace vek::host {

std::optional<std::uint32_t> SeedFromText(std::string_view text) {
  if (text == kTimeSeedText) return std::nullopt;
  // from_chars takes neither signs nor spaces, and refuses values beyond 32 bits.
  std::uint32_t seed = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, seed);
  if (text.empty() || error != std::errc() || stop != end) return kDefaultSeed;
  return seed;
}

std::uint32_t SeedFollower::Follow(std::string_view text) {
  const std::optional<std::uint32_t> seed = SeedFromText(text);
  if (!taken_.has_value() || *taken_ != seed) {
    // The calendar time in seconds, as the plug-in's host seeds, taken once for this drawing.
    seed_ = seed.value_or(static_cast<std::uint32_t>(std::time(nullptr)));
    taken_ = seed;
  }
  return seed_;
}

}  // namespace vek::host
