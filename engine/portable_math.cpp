#include "engine/portable_math.h"

#include <cstdint>
#include <cstring>
#include <limits>

// The classic argument-reduction and minimax-polynomial scheme: exp reduces by multiples of ln 2,
// sine and cosine by multiples of pi/2 (with pi/2 split into pieces whose products with the
// quadrant number are exact), and short polynomials finish on the reduced argument. Every step is
// a single rounded double operation, so the result does not depend on the platform.

namespace vek {
namespace {

constexpr double kLn2High = 6.93147180369123816490e-01;  // ln 2, leading 32 bits
constexpr double kLn2Low = 1.90821492927058770002e-10;   // ln 2 - kLn2High
constexpr double kInverseLn2 = 1.44269504088896338700e+00;
constexpr double kHalfLn2 = 0.5 * 6.93147180559945309417e-01;
constexpr double kOneAndHalfLn2 = 1.5 * 6.93147180559945309417e-01;
constexpr double kExpOverflow = 7.09782712893383973096e+02;
constexpr double kExpUnderflow = -7.45133219101941108420e+02;
constexpr double kExpTiny = 3.7252902984619140625e-09;  // 2^-28: e^x rounds to 1 + x

// Remez coefficients of x (e^x + 1) / (e^x - 1) - 2 on [-ln2/2, ln2/2].
constexpr double kExpP1 = 1.66666666666666019037e-01;
constexpr double kExpP2 = -2.77777777770155933842e-03;
constexpr double kExpP3 = 6.61375632143793436117e-05;
constexpr double kExpP4 = -1.65339022054652515390e-06;
constexpr double kExpP5 = 4.13813679705723846039e-08;

constexpr double kQuarterPi = 7.85398163397448278999e-01;
constexpr double kInverseHalfPi = 6.36619772367581382433e-01;
// pi/2 as a sum of pieces: each of the first of a pair has few enough bits that its product with
// the quadrant number is exact; the second of the pair is the remainder.
constexpr double kHalfPi1 = 1.57079632673412561417e+00;
constexpr double kHalfPi1Tail = 6.07710050650619224932e-11;
constexpr double kHalfPi2 = 6.07710050630396597660e-11;
constexpr double kHalfPi2Tail = 2.02226624879595063154e-21;
constexpr double kHalfPi3 = 2.02226624871116645580e-21;
constexpr double kHalfPi3Tail = 8.47842766036889956997e-32;
// Lost leading bits after which the next piece of pi/2 is needed.
constexpr int kSecondPieceBits = 16;
constexpr int kThirdPieceBits = 49;

// Minimax coefficients of sin x / x - 1 and cos x - 1 + x^2/2 on [-pi/4, pi/4].
constexpr double kSinS1 = -1.66666666666666324348e-01;
constexpr double kSinS2 = 8.33333333332248946124e-03;
constexpr double kSinS3 = -1.98412698298579493134e-04;
constexpr double kSinS4 = 2.75573137070700676789e-06;
constexpr double kSinS5 = -2.50507602534068634195e-08;
constexpr double kSinS6 = 1.58969099521155010221e-10;
constexpr double kCosC1 = 4.16666666666666019037e-02;
constexpr double kCosC2 = -1.38888888888741095749e-03;
constexpr double kCosC3 = 2.48015872894767294178e-05;
constexpr double kCosC4 = -2.75573143513906633035e-07;
constexpr double kCosC5 = 2.08757232129817482790e-09;
constexpr double kCosC6 = -1.13596475577881948265e-11;

constexpr int kExponentBias = 1023;
constexpr int kMantissaBits = 52;
constexpr std::uint64_t kExponentMask = 0x7FF;

int BiasedExponent(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return static_cast<int>((bits >> kMantissaBits) & kExponentMask);
}

// 2^exponent for exponents of normal doubles.
double PowerOfTwo(int exponent) {
  const std::uint64_t bits = static_cast<std::uint64_t>(exponent + kExponentBias) << kMantissaBits;
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// value * 2^exponent for value in [0.5, 2) and the exponents that exp can produce.
double ScaleByPowerOfTwo(double value, int exponent) {
  constexpr int kMinNormalExponent = -1022;
  constexpr int kMaxNormalExponent = 1023;
  constexpr int kSubnormalShift = 54;
  if (exponent > kMaxNormalExponent) {
    return value * PowerOfTwo(kMaxNormalExponent) * 2.0;
  }
  if (exponent < kMinNormalExponent) {
    return value * PowerOfTwo(exponent + kSubnormalShift) * PowerOfTwo(-kSubnormalShift);
  }
  return value * PowerOfTwo(exponent);
}

double Magnitude(double value) { return value < 0 ? -value : value; }

double KernelSin(double x, double tail) {
  const double z = x * x;
  const double w = z * z;
  const double r = kSinS2 + z * (kSinS3 + z * kSinS4) + z * w * (kSinS5 + z * kSinS6);
  const double v = z * x;
  return x - ((z * (0.5 * tail - v * r) - tail) - v * kSinS1);
}

double KernelCos(double x, double tail) {
  const double z = x * x;
  const double w = z * z;
  const double r = z * (kCosC1 + z * (kCosC2 + z * kCosC3)) + w * w * (kCosC4 + z * (kCosC5 + z * kCosC6));
  const double halfZ = 0.5 * z;
  const double oneMinusHalfZ = 1.0 - halfZ;
  return oneMinusHalfZ + (((1.0 - oneMinusHalfZ) - halfZ) + (z * r - x * tail));
}

// x = quadrant * pi/2 + (head + tail), |head + tail| <= pi/4.
struct ReducedAngle {
  int quadrant;
  double head;
  double tail;
};

ReducedAngle ReduceByHalfPi(double x) {
  if (Magnitude(x) <= kQuarterPi) {
    return {0, x, 0.0};
  }
  const double scaled = x * kInverseHalfPi;
  const int quadrant = static_cast<int>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
  const double n = quadrant;
  double r = x - n * kHalfPi1;
  double w = n * kHalfPi1Tail;
  double head = r - w;
  const int exponent = BiasedExponent(x);
  if (exponent - BiasedExponent(head) > kSecondPieceBits) {
    double t = r;
    w = n * kHalfPi2;
    r = t - w;
    w = n * kHalfPi2Tail - ((t - r) - w);
    head = r - w;
    if (exponent - BiasedExponent(head) > kThirdPieceBits) {
      t = r;
      w = n * kHalfPi3;
      r = t - w;
      w = n * kHalfPi3Tail - ((t - r) - w);
      head = r - w;
    }
  }
  return {quadrant, head, (r - head) - w};
}

ReducedAngle ReduceSupportedAngle(double x) { return ReduceByHalfPi(Magnitude(x) < kLargestReducedAngle ? x : 0.0); }

}  // namespace

double PortableExp(double x) {
  if (x != x) {
    return x;
  }
  if (x > kExpOverflow) {
    return std::numeric_limits<double>::infinity();
  }
  if (x < kExpUnderflow) {
    return 0.0;
  }
  const double magnitude = Magnitude(x);
  if (magnitude < kExpTiny) {
    return 1.0 + x;
  }
  int k = 0;
  double high = 0.0;
  double low = 0.0;
  if (magnitude > kHalfLn2) {
    if (magnitude < kOneAndHalfLn2) {
      k = x < 0 ? -1 : 1;
    } else {
      const double scaled = kInverseLn2 * x;
      k = static_cast<int>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
    }
    high = x - k * kLn2High;
    low = k * kLn2Low;
    x = high - low;
  }
  const double t = x * x;
  const double c = x - t * (kExpP1 + t * (kExpP2 + t * (kExpP3 + t * (kExpP4 + t * kExpP5))));
  if (k == 0) {
    return 1.0 - ((x * c) / (c - 2.0) - x);
  }
  const double y = 1.0 - ((low - (x * c) / (2.0 - c)) - high);
  return ScaleByPowerOfTwo(y, k);
}

double PortableSin(double x) {
  const ReducedAngle a = ReduceSupportedAngle(x);
  switch (a.quadrant & 3) {
    case 0:
      return KernelSin(a.head, a.tail);
    case 1:
      return KernelCos(a.head, a.tail);
    case 2:
      return -KernelSin(a.head, a.tail);
    default:
      return -KernelCos(a.head, a.tail);
  }
}

double PortableCos(double x) {
  const ReducedAngle a = ReduceSupportedAngle(x);
  switch (a.quadrant & 3) {
    case 0:
      return KernelCos(a.head, a.tail);
    case 1:
      return -KernelSin(a.head, a.tail);
    case 2:
      return -KernelCos(a.head, a.tail);
    default:
      return KernelSin(a.head, a.tail);
  }
}

}  // namespace vek
