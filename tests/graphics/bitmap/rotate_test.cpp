#include "graphics/bitmap/rotate.h"

#include <gtest/gtest.h>

#include "bitmap_fixtures.h"

namespace kx {
namespace {

using test::At;

TEST(RotateDib, TurnsEveryDepthClockwise) {
    // Pixel value 1 + x + 3y of a 3 x 2 picture; turned right, the top row holds the first column
    // read bottom-up.
    const struct {
        int angle;
        int width;
        std::vector<unsigned> pixels;
    } cases[] = {
        {90, 2, {4, 1, 5, 2, 6, 3}},
        {180, 3, {6, 5, 4, 3, 2, 1}},
        {270, 2, {3, 6, 2, 5, 1, 4}},
    };
    for (int bits : {4, 8, 16}) {
        auto src = bits == 16 ? test::Make565(3, 2, [](int x, int y) { return 1 + x + 3 * y; })
                              : test::MakePaletted(bits, 3, 2, {{1, 2, 3, 0}},
                                                   [](int x, int y) { return 1 + x + 3 * y; });
        for (const auto& [angle, width, pixels] : cases) {
            auto turned = RotateDib(*src, angle);
            ASSERT_TRUE(turned) << bits << "@" << angle;
            ASSERT_EQ(turned->width(), width);
            EXPECT_EQ(turned->bitCount(), bits);
            std::vector<unsigned> got;
            for (int y = 0; y < turned->height(); ++y)
                for (int x = 0; x < turned->width(); ++x)
                    got.push_back(bits == 16 ? At(*turned, x, y) : DibIndexAt(DibRow(*turned, y), bits, x));
            EXPECT_EQ(got, pixels) << bits << "@" << angle;
            if (bits != 16) {
                EXPECT_EQ(DibColorTable(*turned)[0].green, 2);
            }
        }
    }
    // 1 bit: a 3 x 2 picture with only (0, 1) set; turned right, it lands at (0, 0).
    auto mono = test::MakePaletted(1, 3, 2, {}, [](int x, int y) { return x == 0 && y == 1; });
    auto turned = RotateDib(*mono, 90);
    ASSERT_TRUE(turned);
    EXPECT_EQ(DibRow(*turned, 0)[0], 0x80);
    EXPECT_EQ(DibRow(*turned, 1)[0], 0x00);
    EXPECT_FALSE(RotateDib(*mono, 45));
}

TEST(RotateDibInPlace, NeedsAWorkBitmapLargeEnoughAndApart) {
    auto dib = test::Make565(3, 2, [](int x, int y) { return 1 + x + 3 * y; });
    auto small = CreateDib(2, 2, 16);
    EXPECT_FALSE(RotateDibInPlace(*dib, 90, *small));
    // Its own pixels cannot be the work memory: the turn would read what it has just written.
    EXPECT_FALSE(RotateDibInPlace(*dib, 90, *dib));
    EXPECT_EQ(dib->width(), 3);
    EXPECT_EQ(test::Pixels(*dib), (std::vector<uint16_t>{1, 2, 3, 4, 5, 6}));
    auto scratch = CreateDib(6, 1, 16);
    EXPECT_FALSE(RotateDibInPlace(*dib, 45, *scratch));
    ASSERT_TRUE(RotateDibInPlace(*dib, 90, *scratch));
    EXPECT_EQ(dib->width(), 2);
    EXPECT_EQ(test::Pixels(*dib), (std::vector<uint16_t>{4, 1, 5, 2, 6, 3}));
    EXPECT_EQ(scratch->width(), 6);
}

TEST(MirrorDib, FlipsRowsColumnsOrBoth) {
    // A 2 x 3 picture with rows {1, 2}, {3, 4}, {5, 6}: the middle row stays for a vertical flip
    // and is reversed when both flags turn the picture.
    const struct {
        bool vertical, horizontal;
        std::vector<uint16_t> pixels;
    } cases[] = {
        {true, false, {5, 6, 3, 4, 1, 2}},
        {false, true, {2, 1, 4, 3, 6, 5}},
        {true, true, {6, 5, 4, 3, 2, 1}},
    };
    for (const auto& [vertical, horizontal, pixels] : cases) {
        for (int bits : {8, 16}) {
            auto dib = bits == 16
                           ? test::Make565(2, 3, [](int x, int y) { return 1 + x + 2 * y; })
                           : test::MakePaletted(8, 2, 3, {}, [](int x, int y) { return 1 + x + 2 * y; });
            ASSERT_TRUE(MirrorDib(*dib, vertical, horizontal));
            std::vector<uint16_t> got;
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 2; ++x)
                    got.push_back(uint16_t(bits == 16 ? At(*dib, x, y) : DibRow(*dib, y)[x]));
            EXPECT_EQ(got, pixels) << vertical << horizontal << bits;
        }
    }
    auto mono = CreateDib(8, 2, 1);
    EXPECT_FALSE(MirrorDib(*mono, true, false));
    EXPECT_FALSE(MirrorDib(*mono, false, false));
}

}  // namespace
}  // namespace kx
