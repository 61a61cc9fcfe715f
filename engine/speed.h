// The morph speed: how it is stored, which values a user may enter, and what a state runs at.
#pragma once

#include <cstdint>

namespace vek {

// An effect keeps its speed in 16 bits; stored settings may give it any such value.
using Speed = std::int16_t;

inline constexpr Speed kDefaultSpeed = 6;

// What the configuration panel and every other front end accept as an entered speed.
inline constexpr std::int32_t kMinSpeed = 1;
inline constexpr std::int32_t kMaxSpeed = 19;
constexpr bool IsAcceptedSpeed(std::int32_t speed) { return speed >= kMinSpeed && speed <= kMaxSpeed; }

// The speed a state takes from its effect. A speed of 0 (possible only from a stored blob) would
// leave the morph segment without a length, so the state runs at the default speed instead; every
// other value is taken as it is.
constexpr std::int32_t StateSpeed(Speed effectSpeed) { return effectSpeed == 0 ? kDefaultSpeed : effectSpeed; }

}  // namespace vek
