#include "base/math.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kx {
namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kQuarterPi = 0.7853981633974483;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kThreeHalfPi = 4.71238898038469;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Beyond this many turns the stepwise reduction would take too long; such arguments are reduced with an
// exact remainder first (their sines carry no precision anyway).
constexpr double kStepwiseReductionLimit = 1024 * kTwoPi;
// exp overflows a double above this and underflows to 0 below its negation's reach.
constexpr double kExpOverflow = 709.782712893384;
constexpr double kExpUnderflow = -745.1332191019412;
// Below this the alternating series loses digits to cancellation (all of them by -20), so e^x is taken
// as 1 / e^-x.
constexpr double kExpSeriesFloor = -1;
constexpr int kExpMaxTerms = 4096;
constexpr int kSqrtMaxSteps = 4096;
constexpr int kSplitMaxScalings = 100;
constexpr double kInt32Span = 2147483648.0;

double SinPolynomial(double x) {
    const double t = x / 1.57079632679;
    const double u = t * t;
    return t * (1.57079631847 +
                u * (-0.64596371106 + u * (0.07968967928 + u * (-0.00467376557 + u * 0.00015148419))));
}

// The arc sine and arc cosine of Cody and Waite: one core, 0 for the arc sine and 1 for the arc cosine.
double ArcSineCore(double x, int flag) {
    if (IsNaN(x) || x > 1 || x < -1) return 0;
    double y = x < 0 ? -x : x;
    double g;
    int i;
    if (y <= 0.5) {
        g = y * y;
        i = flag;
    } else {
        g = y * -0.5 + 0.5;
        y = -2 * MathSqrt(g);
        i = 1 - flag;
    }
    const double p =
        (((-0.6967457344735065 * g + 10.152522233806463) * g - 39.68886299754088) * g + 57.20822787789173) *
            g -
        27.368494524164255;
    const double q = ((((g - 23.823859153670238) * g + 150.95270841030606) * g - 381.8630336175015) * g +
                      417.14430248260413) *
                         g -
                     164.2109671449856;
    double r = y + y * g * p / q;
    const double a = i == 0 ? 0.0 : kQuarterPi;
    const double b = i == 0 ? kHalfPi : kQuarterPi;
    if (flag == 0) {
        r = (a + r) + a;
        return x < 0 ? -r : r;
    }
    return x < 0 ? (b + r) + b : (a - r) + a;
}

}  // namespace

double MathSin(double x) {
    if (!std::isfinite(x)) return kNaN;
    if (x > kStepwiseReductionLimit || x < -kStepwiseReductionLimit) x = std::fmod(x, kTwoPi);
    while (x < -kHalfPi)
        x += kTwoPi;
    while (x > kThreeHalfPi)
        x -= kTwoPi;
    if (x > kHalfPi) return -SinPolynomial(x - kPi);
    return SinPolynomial(x);
}

double MathCos(double x) {
    return MathSin(x + kHalfPi);
}
double MathTan(double x) {
    return MathSin(x) / MathCos(x);
}

double MathAtan(double x) {
    if (x == 0) return 0;
    if (std::isnan(x)) return kNaN;
    const double a = x < 0 ? -x : x;
    // (a - 1) / (a + 1) tends to 1 as a grows; an infinite a is its limit.
    const double t = std::isinf(a) ? 1.0 : (a - 1) / (a + 1);
    const double u = t * t;
    const double r = 0.785398163397 +
                     t * (0.9999993329 +
                          u * (-0.3332985605 +
                               u * (0.1994653599 +
                                    u * (-0.1390853351 +
                                         u * (0.0964200441 + u * (-0.0559098861 +
                                                                  u * (0.0218612286 + u * -0.004054058)))))));
    return x < 0 ? -r : r;
}

double MathAtan2(double y, double x) {
    if (x == 0 && y == 0) return 0;
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    if (ay - ax == ay) return y < 0 ? -kHalfPi : kHalfPi;
    const double r = ax - ay == ax ? 0.0 : MathAtan(y / x);
    if (x > 0) return r;
    return y < 0 ? r - kPi : r + kPi;
}

double MathAsin(double x) {
    return ArcSineCore(x, 0);
}
double MathAcos(double x) {
    return ArcSineCore(x, 1);
}

double MathSqrt(double x) {
    if (x == 0 || std::isnan(x)) return x == 0 ? 0 : kNaN;
    if (x < 0) return 0;
    if (std::isinf(x)) return x;
    double g = 2.0;
    double previous = 0;
    for (int step = 0; step < kSqrtMaxSteps; ++step) {
        const double next = (x / g + g) * 0.5;
        // Near the root the iteration may alternate between two neighbouring doubles.
        if (next == g || next == previous) return next;
        previous = g;
        g = next;
    }
    return g;
}

double MathPowInt(double x, int n) {
    if (n == 1 || x == 1.0) return x;
    double result = 1.0;
    for (int i = 0; i < n; ++i)
        result *= x;
    return result;
}

double MathExp(double x) {
    if (std::isnan(x)) return kNaN;
    if (x > kExpOverflow) return std::numeric_limits<double>::infinity();
    if (x < kExpUnderflow) return 0;
    if (x < kExpSeriesFloor) return 1 / MathExp(-x);
    double sum = 1;
    double term = 1;
    for (int k = 1; k <= kExpMaxTerms; ++k) {
        term = term * x / k;
        const double next = sum + term;
        if (next == sum) break;
        sum = next;
    }
    return sum;
}

double SplitIntFrac(double x, double& integerPart) {
    if (std::isnan(x)) return integerPart = 0;
    if (x > -kInt32Span && x < kInt32Span) {
        integerPart = static_cast<double>(static_cast<int32_t>(x));
        return x - integerPart;
    }
    double scaled = x;
    double scale = 1;
    for (int i = 0; i < kSplitMaxScalings; ++i) {
        scaled *= 0.1;
        scale *= 10;
        if (scaled > -kInt32Span && scaled < kInt32Span) {
            const double head = static_cast<double>(static_cast<int32_t>(scaled)) * scale;
            double restInteger;
            const double fraction = SplitIntFrac(x - head, restInteger);
            integerPart = head + restInteger;
            return fraction;
        }
    }
    integerPart = 0;
    return 0;
}

double MathFloor(double x) {
    double integerPart;
    const double fraction = SplitIntFrac(x, integerPart);
    return fraction < 0 ? integerPart - 1 : integerPart;
}

double MathCeil(double x) {
    double integerPart;
    const double fraction = SplitIntFrac(x, integerPart);
    return fraction > 0 ? integerPart + 1 : integerPart;
}

bool IsNaN(double x) {
    const uint32_t bits = std::bit_cast<uint32_t>(static_cast<float>(x));
    return (bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0;
}

}  // namespace kx
