#include "host/frame_rate.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>

namespace vek::host {
namespace {

// Products of two 64-bit terms and a frame count, exact.
__extension__ typedef unsigned __int128 Wide;

constexpr double kNearest = 0.5;
constexpr int kMantissaBits = std::numeric_limits<double>::digits;  // 53
constexpr std::int64_t kLastFrame = std::numeric_limits<std::int64_t>::max();

// Terms up to 2^53 convert to doubles exactly, so that a rate's double is the division rounded
// once: for a decimal, the very double its text reads as.
constexpr std::int64_t kLargestExactTerm = std::int64_t{1} << kMantissaBits;
constexpr int kLargestPowerOfTen = 18;  // 10^18 fits 64 bits
constexpr std::int64_t kDecimalBase = 10;
constexpr char kFractionBars[] = "/:";
constexpr char kExponentMarks[] = "eE";
constexpr char kDigits[] = "0123456789";
constexpr std::size_t kSignificantDigits = 15;  // all that a double holds of a decimal
constexpr char kFirstDigitRoundingUp = '5';

template <typename Number>
std::optional<Number> WholeNumber(std::string_view digits) {
  Number value{};
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value);
  if (digits.empty() || digits.front() == '-' || error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

std::optional<std::int64_t> PowerOfTen(std::int64_t exponent) {
  if (exponent < 0 || exponent > kLargestPowerOfTen) return std::nullopt;
  std::int64_t power = 1;
  for (std::int64_t i = 0; i < exponent; ++i) power *= kDecimalBase;
  return power;
}

// numerator / denominator in lowest terms, when both fit a double exactly.
std::optional<FrameRate> ExactRate(Wide numerator, Wide denominator) {
  // The denominator fits 64 bits, so the remainder does too: gcd(n, d) = gcd(n mod d, d).
  const std::uint64_t divisor =
      std::gcd(static_cast<std::uint64_t>(numerator % denominator), static_cast<std::uint64_t>(denominator));
  numerator /= divisor;
  denominator /= divisor;
  if (numerator > static_cast<Wide>(kLargestExactTerm) || denominator > static_cast<Wide>(kLargestExactTerm)) {
    return std::nullopt;
  }
  return FrameRate(static_cast<std::int64_t>(numerator), static_cast<std::int64_t>(denominator));
}

// rate >= lowest and rate <= highest, compared exactly.
bool IsWithinRange(Wide numerator, Wide denominator) {
  return numerator * static_cast<std::uint64_t>(kLowestFrameRate.Denominator()) >=
             static_cast<Wide>(static_cast<std::uint64_t>(kLowestFrameRate.Numerator())) * denominator &&
         numerator * static_cast<std::uint64_t>(kHighestFrameRate.Denominator()) <=
             static_cast<Wide>(static_cast<std::uint64_t>(kHighestFrameRate.Numerator())) * denominator;
}

// "N/D" or "N:D", whole numbers of at most 64 bits.
std::optional<FrameRate> FractionRate(std::string_view text, std::size_t bar) {
  const auto numerator = WholeNumber<std::uint64_t>(text.substr(0, bar));
  const auto denominator = WholeNumber<std::uint64_t>(text.substr(bar + 1));
  if (!numerator || !denominator || *denominator == 0 || !IsWithinRange(*numerator, *denominator)) return std::nullopt;
  return ExactRate(*numerator, *denominator);
}

// A decimal: digits with an optional point and an optional exponent ("29.97", "25.", ".5",
// "2.5e1", "2997E-2"), read the same in every locale, and exactly. Digits past the fifteenth
// significant one are rounded off, as a double would: so the terms stay within 2^53, and the
// rate's double is the double the text reads as.
std::optional<FrameRate> DecimalRate(std::string_view text) {
  const std::size_t exponentAt = text.find_first_of(kExponentMarks);
  const std::string_view mantissa = text.substr(0, exponentAt);
  std::int64_t exponent = 0;
  if (exponentAt != std::string_view::npos) {
    std::string_view exponentText = text.substr(exponentAt + 1);
    const bool negative = exponentText.starts_with('-');
    if (negative || exponentText.starts_with('+')) exponentText.remove_prefix(1);
    const auto magnitude = WholeNumber<std::int32_t>(exponentText);
    if (!magnitude) return std::nullopt;  // none, or far beyond any rate in range
    exponent = negative ? -std::int64_t{*magnitude} : *magnitude;
  }
  const std::size_t point = mantissa.find('.');
  std::string digits(mantissa.substr(0, point));
  if (point != std::string_view::npos) {
    const std::string_view fraction = mantissa.substr(point + 1);
    digits += fraction;
    exponent -= static_cast<std::int64_t>(fraction.size());
  }
  if (digits.empty() || digits.find_first_not_of(kDigits) != std::string::npos) return std::nullopt;
  digits.erase(0, digits.find_first_not_of('0'));  // all zeros leave nothing: no rate
  bool roundUp = false;
  if (digits.size() > kSignificantDigits) {
    roundUp = digits[kSignificantDigits] >= kFirstDigitRoundingUp;
    exponent += static_cast<std::int64_t>(digits.size() - kSignificantDigits);
    digits.resize(kSignificantDigits);
  }
  const auto significand = WholeNumber<std::uint64_t>(digits);
  const auto scale = PowerOfTen(exponent < 0 ? -exponent : exponent);
  if (!significand || !scale) return std::nullopt;  // zero, or a power of ten past any rate in range
  const auto power = static_cast<std::uint64_t>(*scale);
  const Wide numerator = Wide(*significand + (roundUp ? 1u : 0u)) * (exponent > 0 ? power : 1u);
  const Wide denominator = exponent < 0 ? power : 1u;
  if (!IsWithinRange(numerator, denominator)) return std::nullopt;
  return ExactRate(numerator, denominator);
}

}  // namespace

std::optional<FrameRate> ParseFrameRate(std::string_view text) {
  const std::size_t bar = text.find_first_of(kFractionBars);
  return bar == std::string_view::npos ? DecimalRate(text) : FractionRate(text, bar);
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
