/*
 * Checks cropping by fractions and by pixel rectangle, fitting a size to a box, and converting
 * 1-bit pictures. Fixture lambdas give every source pixel a value computed from its position, so a
 * wrong offset in a result shows up as a wrong number. The crop functions return a new bitmap, or
 * null when there is nothing to do or the request makes no sense, and a null result tells the
 * caller to go on with its source.
 */
#include "graphics/bitmap/crop.h"

#include <gtest/gtest.h>

#include <cmath>

#include "bitmap_fixtures.h"

namespace kx {
namespace {

using test::At;

TEST(CropDibByFractions, CutsOrWidensWithTheBackground) {
    auto src = test::Make565(100, 50, [](int x, int) { return x; });
    uint32_t key = kTransparentKeyColor;
    // A negative fraction widens: -0.1 of 100 columns adds 10 on the left, so column 9 is
    // background, column 10 is source column 0 and column 109 is source column 99.
    auto wide = CropDibByFractions(*src, {.left = -0.1}, &key);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->width(), 110);
    EXPECT_EQ(wide->height(), 50);
    EXPECT_EQ(At(*wide, 9, 20), kTransparentKey565);
    EXPECT_EQ(At(*wide, 10, 20), 0);
    EXPECT_EQ(At(*wide, 109, 49), 99);

    // A quarter off each side of 100 columns leaves 50, starting at source column 25, whose pixels
    // hold 25.
    auto cut = CropDibByFractions(*src, {.left = 0.25, .top = 0.5, .right = 0.25}, nullptr);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->width(), 50);
    EXPECT_EQ(cut->height(), 25);
    EXPECT_EQ(At(*cut, 0, 0), 25);

    // Nothing cut, nothing left, or nonsense: the caller keeps its source.
    const CropFractions keep[] = {{}, {.left = 0.6, .right = 0.4}, {.top = 2}, {.left = std::nan("")}};
    for (const auto& crop : keep)
        EXPECT_FALSE(CropDibByFractions(*src, crop, nullptr)) << crop.left << " " << crop.top;
    // A sliver is still one pixel wide.
    auto sliver = CropDibByFractions(*src, {.left = 0.5, .right = 0.4999}, nullptr);
    ASSERT_TRUE(sliver);
    EXPECT_EQ(sliver->width(), 1);
}

TEST(CropDibByFractions, PalettedCropsStayInsideTheSource) {
    auto src = test::MakePaletted(4, 10, 4, {{0, 0, 0, 0}, {255, 255, 255, 0}},
                                  [](int x, int y) { return (x + y) & 1; });
    // 0.3 of 10 columns drops 3 and 0.2 drops 2, leaving 5. The first kept pixel sits in the
    // second nibble of its byte, so whole bytes cannot simply be copied.
    auto cut = CropDibByFractions(*src, {.left = 0.3, .right = 0.2}, nullptr);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->bitCount(), 4);
    EXPECT_EQ(cut->width(), 5);
    EXPECT_EQ(DibIndexAt(DibRow(*cut, 0), 4, 0), 1u);
    EXPECT_EQ(DibIndexAt(DibRow(*cut, 1), 4, 0), 0u);
    EXPECT_EQ(DibColorTable(*cut)[1].red, 255);
    // Widened past the source: the new edge holds index 0.
    auto wide = CropDibByFractions(*src, {.left = -0.5, .top = -1}, nullptr);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->width(), 15);
    EXPECT_EQ(wide->height(), 8);
    EXPECT_EQ(DibIndexAt(DibRow(*wide, 0), 4, 7), 0u);
    // Five columns and four rows were added, so (6, 4) is source pixel (1, 0), whose index is 1.
    EXPECT_EQ(DibIndexAt(DibRow(*wide, 4), 4, 6), 1u);

    // The 8-bit variant refuses a 4-bit source, and an empty crop gives null here too.
    EXPECT_FALSE(CropDib8ByFractions(*src, {.left = 0.1}));
    auto mask = test::MakePaletted(8, 10, 10, {}, [](int x, int) { return x; });
    EXPECT_FALSE(CropDib8ByFractions(*mask, {}));
    auto maskCut = CropDib8ByFractions(*mask, {.left = 0.5});
    ASSERT_TRUE(maskCut);
    EXPECT_EQ(DibRow(*maskCut, 9)[0], 5);
}

TEST(CropDibRect, RefusesEmptyOrWrappingRectangles) {
    auto src = test::Make565(4, 4, [](int x, int y) { return x + y; });
    EXPECT_FALSE(CropDibRect(*src, 2, 0, 2, 4));
    // The width would be 2^32 - 1, which reads as -1 in 32 signed bits.
    EXPECT_FALSE(CropDibRect(*src, INT32_MIN, 0, INT32_MAX, 4));
    auto part = CropDibRect(*src, 1, 1, 3, 3);
    ASSERT_TRUE(part);
    EXPECT_EQ(test::Pixels(*part), (std::vector<uint16_t>{2, 3, 3, 4}));
}

TEST(FitSizeKeepingAspect, BringsLargeSizesToTheBoxWidth) {
    // 3000 * 1620 / 4000 = 1215. A width already below 1620 stays, and a width of 0 must not end
    // in a division.
    EXPECT_EQ(FitSizeKeepingAspect({4000, 3000}, {1620, 2880}).height, 1215);
    EXPECT_EQ(FitSizeKeepingAspect({4000, 3000}, {1620, 2880}).width, 1620);
    EXPECT_EQ(FitSizeKeepingAspect({1000, 800}, {1620, 2880}).width, 1000);
    EXPECT_EQ(FitSizeKeepingAspect({0, 800}, {0, 0}).height, 800);
}

TEST(ConvertMonoDib, ExpandsBitsAndKeysAnEntry) {
    auto mono =
        test::MakePaletted(1, 9, 1, {{0, 0, 0, 0}, {255, 255, 255, 0}}, [](int x, int) { return x & 1; });
    uint32_t key = uint32_t(-2);  // index 0 transparent
    auto rgb = ConvertMonoDib(*mono, &key, 0);
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->bitCount(), 16);
    EXPECT_EQ(key, kTransparentKeyColor);
    EXPECT_EQ(At(*rgb, 0, 0), kTransparentKey565);
    EXPECT_EQ(At(*rgb, 8, 0), kTransparentKey565);
    EXPECT_EQ(At(*rgb, 1, 0), 0xFFFF);
    // Indices 0 and 1 are packed with the left pixel in the high nibble, giving 0x01.
    auto nibbles = ConvertMonoDib(*mono, nullptr, 4);
    ASSERT_TRUE(nibbles);
    EXPECT_EQ(DibRow(*nibbles, 0)[0], 0x01);
    EXPECT_FALSE(ConvertMonoDib(*mono, nullptr, 2));
    EXPECT_FALSE(ConvertMonoDib(*rgb, nullptr, 16));
}

}  // namespace
}  // namespace kx
