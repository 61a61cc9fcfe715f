// Seeds that make a random source produce chosen draws, so tests can reach the edges of the skewed
// draws (a magnitude of 0 or 32767, an odd or even sign) without a test hook in the engine; and how
// many draws a source has given.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/random.h"

namespace vek::testing {

// The seed whose first draw is `first` and whose following draws satisfy `rest` (given a function
// that yields them one by one), or nothing if none of the 2^17 such seeds does.
std::optional<std::uint32_t> SeedWhoseDrawsStartWith(
    std::int32_t first, const std::function<bool(const std::function<std::int32_t()>&)>& rest);

// How many draws `source` has given since it was seeded with `seed`; -1 beyond `limit`.
int DrawsTakenSince(std::uint32_t seed, const RandomSource& source, int limit = 100000);

// The first seed whose first draw, Below(4), picks style `style` (two to five transforms: 0 to 3).
std::uint32_t SeedForStyle(std::int32_t style);

}  // namespace vek::testing
