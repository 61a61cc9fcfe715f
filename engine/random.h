// A random source: the classic 15-bit linear congruential sequence
// (state = state x 214013 + 2531011 modulo 2^32, value = bits 16..30 of the state).
//
// Every build draws the same sequence for a seed, so a seed gives the same fractal on every
// platform (on Windows it is also the C runtime's own rand sequence). The engine draws from the
// source its caller passes in: the plug-in passes one process-wide source, other hosts may give
// each effect its own. A source is not locked.
#pragma once

#include <cstdint>

namespace vek {

inline constexpr std::int32_t kRandomMax = 32767;

class RandomSource {
 public:
  // One step: state = state x kMultiplier + kIncrement modulo 2^32; the value is bits 16..30.
  static constexpr std::uint32_t kMultiplier = 214013;
  static constexpr std::uint32_t kIncrement = 2531011;
  static constexpr int kValueShift = 16;

  constexpr explicit RandomSource(std::uint32_t seed = 1) : state_(seed) {}

  // Restarts the sequence; the next Next() is the first value of that seed.
  void Seed(std::uint32_t seed) { state_ = seed; }

  // The next value, 0..32767.
  std::int32_t Next();

  // Next() modulo n, for n > 0: exactly one draw.
  std::int32_t Below(std::int32_t n) { return Next() % n; }

  // The whole generator: a source seeded with it continues exactly where this one stands.
  std::uint32_t State() const { return state_; }

 private:
  std::uint32_t state_;
};

}  // namespace vek
