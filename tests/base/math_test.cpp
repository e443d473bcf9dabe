/*
 * Compares the engine's own maths functions with the standard library over ordinary ranges, then
 * fixes their answers outside them. Some of those answers differ from the standard ones, for
 * example 0 for the arcsine of -2 or the square root of -4, and callers may rely on them.
 */
#include "base/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kx {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Math, ApproximationsTrackTheTrueFunctions) {
    for (double x = -20; x <= 20; x += 0.37) {
        EXPECT_NEAR(MathSin(x), std::sin(x), 1e-8) << x;
        EXPECT_NEAR(MathCos(x), std::cos(x), 1e-8) << x;
        EXPECT_NEAR(MathAtan(x), std::atan(x), 1e-7) << x;
        // Over this range the exponential runs from about 2e-9 to 4.9e8, so the tolerance is
        // scaled with the result.
        EXPECT_NEAR(MathExp(x), std::exp(x), std::exp(x) * 1e-12) << x;
        EXPECT_NEAR(MathSqrt(x * x), std::fabs(x), 1e-12) << x;
    }
    for (double x = -1; x <= 1; x += 0.05) {
        EXPECT_NEAR(MathAsin(x), std::asin(x), 1e-12) << x;
        EXPECT_NEAR(MathAcos(x), std::acos(x), 1e-12) << x;
    }
    EXPECT_EQ(MathSin(0), 0);
    EXPECT_NEAR(MathSin(7.0), MathSin(7.0 - 2 * kPi), 1e-12);
}

TEST(Math, Quadrants) {
    EXPECT_DOUBLE_EQ(MathAtan2(0, -1), kPi);
    // Just below the negative x axis the angle is near -pi, while exactly on it the answer is +pi.
    // The sign of y decides.
    EXPECT_NEAR(MathAtan2(-0.0001, -1), -kPi, 1e-3);
    EXPECT_DOUBLE_EQ(MathAtan2(1, 0), kPi / 2);
    EXPECT_EQ(MathAtan2(0, 0), 0);
    EXPECT_EQ(MathAcos(1.5), 0);
    EXPECT_EQ(MathAsin(-2), 0);
    EXPECT_EQ(MathAsin(kNaN), 0);
}

TEST(Math, IntegerParts) {
    // Rounds down and not towards zero, which would give -2.
    EXPECT_EQ(MathFloor(-2.5), -3);
    EXPECT_EQ(MathCeil(2.5), 3);
    EXPECT_EQ(MathFloor(3.0), 3);
    EXPECT_EQ(MathFloor(-3.0), -3);
    EXPECT_EQ(MathFloor(1e12 + 0.5), 1e12);  // past int32: split by scaling
    EXPECT_EQ(MathFloor(kInf), 0);
    EXPECT_EQ(MathPowInt(2, 0), 1);
    EXPECT_EQ(MathPowInt(2, 10), 1024);
    // A negative exponent gives 1, the same as 0, and not the fraction 1/8.
    EXPECT_EQ(MathPowInt(2, -3), 1);
    EXPECT_TRUE(IsNaN(kNaN));
    EXPECT_FALSE(IsNaN(kInf));
}

// Without their guards these iterations would never end.
TEST(Math, EndsOnHugeInfiniteAndNaNInput) {
    EXPECT_TRUE(std::isnan(MathSin(kInf)));
    EXPECT_TRUE(std::isnan(MathSin(kNaN)));
    // Neighbouring doubles at this size lie much further apart than a full turn, so only a finite
    // result within -1 to 1 is asked for.
    EXPECT_TRUE(std::isfinite(MathSin(1e300)));
    EXPECT_LE(std::fabs(MathSin(1e300)), 1.0);
    EXPECT_NEAR(MathSin(1e7), std::sin(1e7), 1e-6);
    EXPECT_TRUE(std::isnan(MathCos(-kInf)));
    EXPECT_EQ(MathSqrt(kInf), kInf);
    EXPECT_TRUE(std::isnan(MathSqrt(kNaN)));
    EXPECT_EQ(MathSqrt(-4), 0);
    // The tolerance is 1e-12 of the result, here and for the tiny input below, where the root is
    // 1e-150.
    EXPECT_NEAR(MathSqrt(1e300), 1e150, 1e138);
    EXPECT_NEAR(MathSqrt(1e-300), 1e-150, 1e-162);
    EXPECT_TRUE(std::isnan(MathExp(kNaN)));
    EXPECT_EQ(MathExp(kInf), kInf);
    EXPECT_EQ(MathExp(-kInf), 0);
    // The true value is beyond the largest double, about 1.8e308, so the result is infinity.
    EXPECT_EQ(MathExp(1000), kInf);
    EXPECT_NEAR(MathExp(-40), std::exp(-40), std::exp(-40) * 1e-12);
    EXPECT_NEAR(MathAtan(kInf), kPi / 2, 1e-7);
}

}  // namespace
}  // namespace kx
