// Seeds that make the random source produce chosen draws, so tests can reach the edges of the
// skewed draws (a magnitude of 0 or 32767, an odd or even sign) without a test hook in the engine.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace vek::testing {

// The seed whose first draw is `first` and whose following draws satisfy `rest` (given a function
// that yields them one by one), or nothing if none of the 2^17 such seeds does.
std::optional<std::uint32_t> SeedWhoseDrawsStartWith(
    std::int32_t first, const std::function<bool(const std::function<std::int32_t()>&)>& rest);

// How many draws have been taken since the generator was seeded with `seed`, found by matching
// its next three values against the sequence; -1 beyond `limit`. Reseeds the generator.
int DrawsTakenSince(std::uint32_t seed, int limit = 100000);

}  // namespace vek::testing
