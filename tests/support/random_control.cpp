/*
 * Finds seeds by running the generator's step backwards or by trying them in turn, and counts
 * draws by replaying a source from its seed until the states agree.
 */
#include "tests/support/random_control.h"

#include "engine/fractal_state.h"

namespace vek::testing {
namespace {

constexpr std::uint64_t kModulus = std::uint64_t{1} << 32;

// The inverse of the multiplier modulo 2^32, by Newton's iteration.
constexpr std::uint64_t InverseMultiplier() {
  constexpr std::uint64_t multiplier = RandomSource::kMultiplier;
  std::uint64_t inverse = multiplier;
  // An odd multiplier is its own inverse modulo 8, so 3 low bits are right at the start; each
  // round doubles them: 6, 12, 24, 48, 96, past the 32 needed.
  for (int i = 0; i < 5; ++i) {
    inverse = (inverse * (2 - multiplier * inverse % kModulus)) % kModulus;
  }
  return inverse;
}
static_assert(RandomSource::kMultiplier * InverseMultiplier() % kModulus == 1);

}  // namespace

std::optional<std::uint32_t> SeedWhoseDrawsStartWith(
    std::int32_t first, const std::function<bool(const std::function<std::int32_t()>&)>& rest) {
  constexpr int kFreeBits = 17;  // bit 31 and bits 0..15 of the state after the first draw
  for (std::uint64_t free = 0; free < (std::uint64_t{1} << kFreeBits); ++free) {
    const std::uint64_t next = ((free >> RandomSource::kValueShift) << 31) |
                               (static_cast<std::uint64_t>(first) << RandomSource::kValueShift) | (free & 0xFFFF);
    // Solves next = seed x multiplier + increment for the seed, modulo 2^32.
    const auto seed =
        static_cast<std::uint32_t>(((next + kModulus - RandomSource::kIncrement) * InverseMultiplier()) % kModulus);
    RandomSource random(seed);
    if (random.Next() != first) {
      continue;
    }
    // The first draw is already taken, so `rest` sees the second onwards.
    if (rest([&random] { return random.Next(); })) {
      return seed;
    }
  }
  return std::nullopt;
}

int DrawsTakenSince(std::uint32_t seed, const RandomSource& source, int limit) {
  RandomSource replay(seed);
  for (int taken = 0; taken <= limit; ++taken) {
    if (replay.State() == source.State()) {
      return taken;
    }
    replay.Next();
  }
  return -1;
}

std::uint32_t SeedForStyle(std::int32_t style) {
  // The search has no bound: `style` must be an index into kStyles.
  for (std::uint32_t seed = 0;; ++seed) {
    if (RandomSource(seed).Below(static_cast<std::int32_t>(kStyles.size())) == style) return seed;
  }
}

}  // namespace vek::testing
