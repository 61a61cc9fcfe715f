#include "host/frame_rate.h"

#include <cmath>
#include <limits>
#include <numeric>

namespace vek::host {
namespace {

// Products of two 64-bit terms and a frame count, exact.
__extension__ typedef unsigned __int128 Wide;

constexpr double kNearest = 0.5;
constexpr int kMantissaBits = std::numeric_limits<double>::digits;  // 53
constexpr std::int64_t kLastFrame = std::numeric_limits<std::int64_t>::max();
// Rates of OfDouble stay below 2^62 frames a second, so that their numerators fit.
constexpr int kLargestRateExponent = 62;

}  // namespace

FrameRate FrameRate::OfDouble(double perSecond) {
  if (!(perSecond >= 1.0)) return FrameRate(1);
  perSecond = std::fmin(perSecond, std::ldexp(1.0, kLargestRateExponent));
  int exponent = 0;
  const double fraction = std::frexp(perSecond, &exponent);  // perSecond = fraction x 2^exponent
  auto numerator = static_cast<std::int64_t>(std::ldexp(fraction, kMantissaBits));
  // perSecond = numerator x 2^(exponent - 53), with 1 <= exponent <= 63.
  int shift = kMantissaBits - exponent;
  while (shift > 0 && numerator % 2 == 0) {
    numerator /= 2;
    --shift;
  }
  if (shift < 0) return FrameRate(numerator << -shift);
  return FrameRate(numerator, std::int64_t{1} << shift);
}

std::int64_t FrameRate::FrameAtFrameOf(std::int64_t frame, FrameRate clock) const {
  if (frame <= 0) return 0;
  // frame x (numerator / denominator) / (clock.numerator / clock.denominator) = frame x a / b.
  const std::int64_t g1 = std::gcd(numerator_, clock.numerator_);
  const std::int64_t g2 = std::gcd(denominator_, clock.denominator_);
  const Wide a =
      Wide(static_cast<std::uint64_t>(numerator_ / g1)) * static_cast<std::uint64_t>(clock.denominator_ / g2);
  const Wide b =
      Wide(static_cast<std::uint64_t>(clock.numerator_ / g1)) * static_cast<std::uint64_t>(denominator_ / g2);
  // round-half-up(frame x a / b) = floor((2 x frame x a + b) / (2 x b)).
  Wide twiceProduct = 0;
  Wide sum = 0;
  if (__builtin_mul_overflow(Wide(static_cast<std::uint64_t>(frame)) * 2, a, &twiceProduct) ||
      __builtin_add_overflow(twiceProduct, b, &sum) || b > std::numeric_limits<Wide>::max() / 2) {
    // Terms beyond what 128 bits hold exactly: the nearest the floating-point clock gives.
    return FrameAtSeconds(static_cast<double>(frame) / clock.PerSecond(), kLastFrame);
  }
  const Wide shown = sum / (2 * b);
  return shown > static_cast<Wide>(kLastFrame) ? kLastFrame : static_cast<std::int64_t>(shown);
}

std::int64_t FrameRate::FrameAtSeconds(double seconds, std::int64_t last) const {
  const double frame = std::floor(seconds * PerSecond() + kNearest);
  if (!(frame > 0.0)) return 0;
  if (frame >= static_cast<double>(last)) return last;
  return static_cast<std::int64_t>(frame);
}

}  // namespace vek::host
