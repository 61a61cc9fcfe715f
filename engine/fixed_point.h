// The 16-bit fixed-point rules of the plotter, each one small named step.
//
// Q12: signed 16 bits with 12 fraction bits, 4096 standing for 1.0. Coordinates wrap around modulo
// 65536 instead of saturating; products of two 16-bit values are exact in 32 bits.
#pragma once

#include <cstdint>

namespace vek {

inline constexpr std::int32_t kQ12One = 4096;

// The low 16 bits of a, read as a signed 16-bit value.
constexpr std::int16_t Wrap16(std::int32_t a) { return static_cast<std::int16_t>(a); }

// a / 4096, truncating toward zero (trunc(-7 / 4096) is 0, trunc(-4097 / 4096) is -1).
constexpr std::int32_t TruncDiv4096(std::int32_t a) { return a / kQ12One; }

// value x 4096 truncated toward zero, then wrapped into 16 bits; nothing is clamped, so 8.0 gives
// -32768 and 9.0 gives -28672. Exact for every finite value; infinities and NaN give 0.
std::int16_t ToQ12(double value);

// A step between two coordinates (32-bit difference, -65535..65535) is large when a bit above its
// lowest four is set: every negative step, and kLargeStep or more.
inline constexpr std::int32_t kLargeStep = 16;
constexpr bool IsLargeStep(std::int32_t step) { return step < 0 || step >= kLargeStep; }

}  // namespace vek
