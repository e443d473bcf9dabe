/*
 * Pins the rounding, clipping and screen-state rules of the unit conversions with exact numbers.
 * RoundHalfAway and MulDivRound send halves away from zero, while dvRound turns -1.4 into 0 rather
 * than -1. Results too large for 32 bits stop at the nearest limit, and a zero divisor gives 0.
 * The screen setters keep their values between calls, so the getters are read after them.
 */
#include "base/units.h"

#include <gtest/gtest.h>

#include <limits>

namespace kx {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(Units, RoundingKeepsTheEngineHalves) {
    EXPECT_EQ(dvRound(-14, 10), 0);  // +5 before truncation: not half away from zero
    EXPECT_EQ(dvRound(15, 10), 2);
    EXPECT_EQ(RoundHalfAway(2.5f), 3);
    EXPECT_EQ(RoundHalfAway(-2.5f), -3);
    EXPECT_EQ(MulDivRound(1000, 1440, 575), 2504);
    EXPECT_EQ(MulDivRound(1, 14400, 254), 57);
    EXPECT_EQ(MulDivDouble(914400, 1440, 914400), 1440);
    EXPECT_EQ(MulDivRound(-3, 1, 2), -2);
    EXPECT_EQ(MulDivDouble(5, 1, -2), -3);
    // The low 16 bits are the fraction: 0xFFFF8000 as a signed value is -32768, and -32768 / 65536
    // is -0.5.
    EXPECT_DOUBLE_EQ(FixedToDouble(static_cast<int32_t>(0xFFFF8000u)), -0.5);
    EXPECT_DOUBLE_EQ(FixedToDouble(0x00018000), 1.5);
}

TEST(Units, TwipsAndPixels) {
    EXPECT_EQ(TwipsToPixels(1440, 100, 200), 200);
    // 7 x 96 / 1440 is 0.47 and 8 x 96 / 1440 is 0.53, so these two lines stand on either side of
    // the half pixel.
    EXPECT_EQ(TwipsToPixels(7, 100, 96), 0);
    EXPECT_EQ(TwipsToPixels(8, 100, 96), 1);
    // 1439 x 100 / 1440 is 99.9, which this call cuts to 99 instead of rounding.
    EXPECT_EQ(TwipsToPixelsEx(1439, 100, true, 100), 99);
    EXPECT_EQ(PixelsToTwips(1, 100, 96), 15);
    EXPECT_EQ(device2Twips(96, 100, 96), 1440);
}

TEST(Units, HostileValuesSaturateInsteadOfOverflowing) {
    EXPECT_EQ(TwipsToPixels(kMax, 1000, 600), kMax);
    EXPECT_EQ(TwipsToPixels(kMin, 1000, 600), kMin);
    EXPECT_EQ(PixelsToTwips(100, 0, 96), 0);       // zero zoom divides by nothing
    EXPECT_EQ(PixelsToTwips(100, kMax, kMax), 0);  // zoom x dpi past int32
    EXPECT_EQ(device2Twips(kMax, 100, 96), kMax);  // pixels x 144000 formed in 64 bits
    EXPECT_EQ(MulDivRound(kMax, kMax, 1), kMax);
    EXPECT_EQ(MulDivRound(1, 1, 0), 0);
    EXPECT_EQ(MulDivDouble(1e300, 1e300, 1), kMax);
}

TEST(Units, ScreenMetrics) {
    SetScreenSize(480, 800);
    EXPECT_EQ(GetRotatedScreenWidth(90), 800);
    EXPECT_EQ(GetRotatedScreenWidth(360), 800);
    EXPECT_EQ(GetRotatedScreenHeight(180), 800);
    SetScreenDpi(160);
    SetScreenDpi(0);
    SetScreenDpi(-5);
    EXPECT_EQ(GetScreenDpi(), 160);
}

}  // namespace
}  // namespace kx
