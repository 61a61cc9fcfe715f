// Exponential, sine and cosine built from IEEE-754 double operations only.
//
// The platform's libm differs between C libraries (glibc, msvcrt, Wine's msvcrt) in the last bit,
// and the engine truncates and rounds these results into stored values. Computing them here, with
// the same operations in the same order on every build, makes the drawn pixels a function of the
// seed alone. Accuracy is within one unit in the last place of the true value.
#pragma once

namespace vek {

// e^x. Overflows to +infinity above ~709.78, underflows to 0 below ~-745.13.
double PortableExp(double x);

// Sine and cosine of x in radians, for |x| below kLargestReducedAngle. The morph timeline keeps
// every angle far below it (under 10^6); larger or non-finite angles are taken as 0.
double PortableSin(double x);
double PortableCos(double x);

inline constexpr double kLargestReducedAngle = 1048576.0;  // 2^20

}  // namespace vek
