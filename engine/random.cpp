#include "engine/random.h"

namespace vek {

std::int32_t RandomSource::Next() {
  // Formed in 64 bits and truncated, so the modulo-2^32 step is explicit.
  state_ = static_cast<std::uint32_t>((std::uint64_t{state_} * kMultiplier + kIncrement) & 0xFFFFFFFFu);
  return static_cast<std::int32_t>((state_ >> kValueShift) & static_cast<std::uint32_t>(kRandomMax));
}

}  // namespace vek
