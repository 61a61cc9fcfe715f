// The process-wide random source: the classic 15-bit linear congruential sequence
// (state = state x 214013 + 2531011 modulo 2^32, value = bits 16..30 of the state).
//
// Every build draws from this one generator, so a seed gives the same fractal on every platform
// (on Windows it is also the C runtime's own rand sequence). It is not locked: effects are
// constructed and rendered on one thread.
#pragma once

#include <cstdint>

namespace vek {

inline constexpr std::int32_t kRandomMax = 32767;

// Restarts the sequence; the next RandomInt is the first value of that seed.
void SeedRandom(std::uint32_t seed);

// The next value, 0..32767.
std::int32_t RandomInt();

// RandomInt() modulo n, for n > 0: exactly one draw.
std::int32_t RandomBelow(std::int32_t n);

}  // namespace vek
