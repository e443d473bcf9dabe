// The engine's own double-precision elementary functions.
//
// Drawing code depends on these exact approximations (short polynomials and simple iterations), not on
// the C library's results, so they are kept as they are. Every one of them ends on any input: infinite
// and NaN arguments give NaN (or the natural limit), and the iterations have a bound.
#pragma once

namespace kx {

inline constexpr double kPi = 3.141592653589793;

double MathSin(double x);
double MathCos(double x);
double MathTan(double x);
double MathAtan(double x);
double MathAtan2(double y, double x);
// 0 for NaN or |x| > 1.
double MathAsin(double x);
double MathAcos(double x);
// Newton's iteration from 2.0; 0 for 0 and for negative input.
double MathSqrt(double x);
// x multiplied n times; 1.0 for n <= 0.
double MathPowInt(double x, int n);
// The Taylor series, summed until it no longer changes.
double MathExp(double x);
// Splits x into its integer part (stored in integerPart) and returns the fraction; both are 0 for
// values too large to split and for NaN.
double SplitIntFrac(double x, double& integerPart);
double MathFloor(double x);
double MathCeil(double x);
// The test the engine has always made: x in single precision has an all-ones exponent and a non-zero
// mantissa.
bool IsNaN(double x);

// Radians per degree, at the three precisions that drawing code was written with. A product with one
// of them can differ in its last bit from DegreesToRadians, and pixels depend on which one a caller
// takes.
inline constexpr double kRadiansPerDegree = kPi / 180;
inline constexpr double kRadiansPerDegreeShort = 0.017453292;
inline constexpr float kRadiansPerDegreeFloat = 0.017453292f;

inline double DegreesToRadians(double degrees) {
    return degrees * kPi / 180;
}
inline double RadiansToDegrees(double radians) {
    return radians * 180 / kPi;
}

}  // namespace kx
