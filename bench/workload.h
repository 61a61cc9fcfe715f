// What the benchmarks draw: one effect per style, from a seed whose build picks that style
// (testing::SeedForStyle), at a given frame size; and the stores its frames make, counted by
// replaying the same seed.
#pragma once

#include <cstdint>

namespace vek::bench {

// The stores that `frames` frames of a new effect with this seed make at width x height.
std::uint64_t CountStores(std::uint32_t seed, std::int32_t width, std::int32_t height, std::int64_t frames);

}  // namespace vek::bench
