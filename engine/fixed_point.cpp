#include "engine/fixed_point.h"

#include <cmath>

namespace vek {

std::int16_t ToQ12(double value) {
  constexpr double kInt32Limit = 2147483648.0;  // 2^31
  constexpr double kWrapPeriod = 65536.0;
  const double scaled = value * kQ12One;
  if (scaled > -kInt32Limit && scaled < kInt32Limit) {
    return Wrap16(static_cast<std::int32_t>(scaled));
  }
  if (!std::isfinite(scaled)) {
    return 0;
  }
  // Both operations are exact, so the low 16 bits of the truncated value survive.
  return Wrap16(static_cast<std::int32_t>(std::fmod(std::trunc(scaled), kWrapPeriod)));
}

}  // namespace vek
