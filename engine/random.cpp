#include "engine/random.h"

namespace vek {
namespace {

constexpr std::uint64_t kMultiplier = 214013;
constexpr std::uint64_t kIncrement = 2531011;
constexpr std::uint64_t kStateMask = 0xFFFFFFFF;
constexpr int kValueShift = 16;

std::uint32_t randomState = 1;

}  // namespace

void SeedRandom(std::uint32_t seed) { randomState = seed; }

std::int32_t RandomInt() {
  // Formed in 64 bits and masked, so the modulo-2^32 step is explicit.
  randomState = static_cast<std::uint32_t>((randomState * kMultiplier + kIncrement) & kStateMask);
  return static_cast<std::int32_t>((randomState >> kValueShift) & static_cast<std::uint32_t>(kRandomMax));
}

std::int32_t RandomBelow(std::int32_t n) { return RandomInt() % n; }

}  // namespace vek
