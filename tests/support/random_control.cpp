#include "tests/support/random_control.h"

#include <array>

#include "engine/random.h"

namespace vek::testing {
namespace {

constexpr std::uint64_t kMultiplier = 214013;
constexpr std::uint64_t kIncrement = 2531011;
constexpr std::uint64_t kModulus = std::uint64_t{1} << 32;

// The inverse of the multiplier modulo 2^32, by Newton's iteration.
constexpr std::uint64_t InverseMultiplier() {
  std::uint64_t inverse = kMultiplier;
  for (int i = 0; i < 5; ++i) {
    inverse = (inverse * (2 - kMultiplier * inverse % kModulus)) % kModulus;
  }
  return inverse;
}
static_assert(kMultiplier * InverseMultiplier() % kModulus == 1);

}  // namespace

std::optional<std::uint32_t> SeedWhoseDrawsStartWith(
    std::int32_t first, const std::function<bool(const std::function<std::int32_t()>&)>& rest) {
  constexpr int kFreeBits = 17;  // bit 31 and bits 0..15 of the state after the first draw
  for (std::uint64_t free = 0; free < (std::uint64_t{1} << kFreeBits); ++free) {
    const std::uint64_t next = ((free >> 16) << 31) | (static_cast<std::uint64_t>(first) << 16) | (free & 0xFFFF);
    const auto seed = static_cast<std::uint32_t>(((next + kModulus - kIncrement) * InverseMultiplier()) % kModulus);
    SeedRandom(seed);
    if (RandomInt() != first) {
      continue;
    }
    if (rest([] { return RandomInt(); })) {
      return seed;
    }
  }
  return std::nullopt;
}

int DrawsTakenSince(std::uint32_t seed, int limit) {
  const std::array<std::int32_t, 3> next = {RandomInt(), RandomInt(), RandomInt()};
  SeedRandom(seed);
  std::array<std::int32_t, 3> window = {RandomInt(), RandomInt(), RandomInt()};
  for (int taken = 0; taken <= limit; ++taken) {
    if (window == next) {
      return taken;
    }
    window = {window[1], window[2], RandomInt()};
  }
  return -1;
}

}  // namespace vek::testing
