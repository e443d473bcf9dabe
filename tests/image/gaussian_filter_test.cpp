/*
 * Runs the blur and sharpen filters over small 565 pictures built from a formula for each pixel.
 * The first test looks at the kernel alone; the others filter a picture in place and read its
 * pixels back. A refusal shows as a false return.
 */
#include "image/gaussian_filter.h"

#include <gtest/gtest.h>

#include "graphics/bitmap/bitmap_fixtures.h"

namespace kx {
namespace {

// Both sigmas fit a length of 5 * sigma + 1 taps: 4.0 gives 21 and 11.0 gives 56.
TEST(FilterDib, KernelFollowsSigma) {
    FilterDib filter;
    ASSERT_TRUE(filter.BuildKernel(4.0f));
    EXPECT_EQ(filter.taps(), 21);
    EXPECT_EQ(filter.centreWeight(), 23);
    EXPECT_FALSE(filter.BuildKernel(11.0f));  // 56 taps
    // The refused build also drops the 21 taps of the one before it.
    EXPECT_EQ(filter.taps(), 0);
}

TEST(FilterDib, LowStrengthsLeaveThePictureAlone) {
    // Strengths up to 2 make one tap; 3 and 4 make kernels whose weights overflow the sums.
    for (int strength : {0, 1, 2, 3, 4}) {
        // On a black and white checkerboard, any mixing of neighbours would show.
        auto dib = test::Make565(5, 5, [](int x, int y) { return (x + y) & 1 ? 0xFFFF : 0; });
        const auto before = test::Pixels(*dib);
        EXPECT_FALSE(BlurDibByStrength(*dib, strength, kNoColor)) << strength;
        EXPECT_FALSE(SharpenDibByStrength(*dib, strength, kNoColor)) << strength;
        EXPECT_EQ(test::Pixels(*dib), before) << strength;
    }
    auto dib = test::Make565(5, 5, [](int x, int) { return x == 2 ? 0xFFFF : 0; });
    EXPECT_TRUE(BlurDibByStrength(*dib, 5, kNoColor));
}

TEST(FilterDib, BlurSpreadsAndKeepsTheKey) {
    auto dib = test::Make565(9, 9, [](int x, int y) {
        return x == 0 && y == 0 ? kTransparentKey565 : x == 4 ? 0xFFFF : 0x0000;
    });
    ASSERT_TRUE(BlurDibByStrength(*dib, 50, kTransparentKeyColor));
    EXPECT_EQ(test::At(*dib, 0, 0), kTransparentKey565);
    const Bgr centre = Rgb565ToRgb(test::At(*dib, 4, 4)), side = Rgb565ToRgb(test::At(*dib, 3, 4));
    EXPECT_LT(centre.green, 255);
    EXPECT_GT(side.green, 0);
    EXPECT_GT(centre.green, side.green);

    // A flat picture stays flat, up to its ends where fewer taps remain.
    auto flat = test::Make565(7, 3, [](int, int) { return 0x8410; });
    // Dividing by the full kernel weight where taps are missing would darken the grey at the ends.
    ASSERT_TRUE(BlurDibByStrength(*flat, 100, kNoColor));
    for (uint16_t p : test::Pixels(*flat))
        ASSERT_EQ(p, 0x8410);
}

TEST(FilterDib, SharpenSteepensEdges) {
    auto dib = test::Make565(40, 1, [](int x, int) {
        return x < 20 ? PackRgbToRgb565(64, 64, 64) : PackRgbToRgb565(192, 192, 192);
    });
    ASSERT_TRUE(SharpenDibByStrength(*dib, 80, kNoColor));
    // The pixels on each side of the step overshoot, below 64 and above 192; column 0 is out of
    // the kernel's reach.
    EXPECT_LT(Rgb565ToRgb(test::At(*dib, 19, 0)).green, 64);
    EXPECT_GT(Rgb565ToRgb(test::At(*dib, 20, 0)).green, 192);
    EXPECT_EQ(Rgb565ToRgb(test::At(*dib, 0, 0)).green, 64);
    auto mono = CreateDib(4, 4, 8);
    EXPECT_FALSE(SharpenDibByStrength(*mono, 80, kNoColor));
}

}  // namespace
}  // namespace kx
