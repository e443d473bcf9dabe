/*
 * Checks two ways of drawing a scaled picture: a resampling copy limited by a clip and an optional
 * mask, and a plain one that picks single source pixels. Boxes are x, y, width and height, and the
 * part drawn is where clip, box and target overlap. That part is mapped back into the source, so
 * the tests look at pixels on both sides of its edges. Targets mostly start cleared while drawn
 * pixels have other values, which makes 0 mean untouched.
 */
#include "graphics/bitmap/scaled_copy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bitmap_fixtures.h"

namespace kx {
namespace {

using test::At;

TEST(StretchBlitDibClipped, SameSizeCopiesThroughTheClip) {
    auto src = test::Make565(4, 4, [](int x, int y) { return 1 + x + 4 * y; });
    auto dst = CreateDib(10, 10, 16);
    // The box puts source (0, 0) at target (2, 2), so target (3, 3) shows source (1, 1), which is
    // 1 + 1 + 4 = 6, and (4, 4) shows 1 + 2 + 8 = 11.
    StretchBlitDibClipped({3, 3, 2, 2}, *dst, {2, 2, 4, 4}, *src);
    EXPECT_EQ(At(*dst, 3, 3), 6);
    EXPECT_EQ(At(*dst, 4, 4), 11);
    EXPECT_EQ(At(*dst, 2, 2), 0);
    EXPECT_EQ(At(*dst, 5, 5), 0);
    // Opaque in column 1 only, which lands on target column 3. Its neighbour in column 2 must stay
    // 0.
    auto mask = test::MakePaletted(8, 4, 4, {}, [](int x, int) { return x == 1 ? 255 : 0; });
    auto masked = CreateDib(10, 10, 16);
    StretchBlitDibClipped({0, 0, 10, 10}, *masked, {2, 2, 4, 4}, *src, mask.get());
    EXPECT_EQ(At(*masked, 3, 2), 2);
    EXPECT_EQ(At(*masked, 2, 2), 0);
}

TEST(StretchBlitDibClipped, ResamplesOnlyTheVisiblePart) {
    // An 8-bit 200 x 100 picture, left half red, in a 400 x 200 box; the clip shows 100 x 50 of it
    // where the halves meet.
    auto src = test::MakePaletted(8, 200, 100, {{0, 0, 255, 0}, {255, 0, 0, 0}},
                                  [](int x, int) { return x >= 100; });
    auto dst = test::Make565(400, 200, [](int, int) { return 0x1111; });
    // The picture is doubled, so target columns 150-249 show source columns 75-124, and the
    // colours change at source column 100, target column 200. Columns 149 and 250 and row 100 lie
    // just outside the clip and keep the background.
    StretchBlitDibClipped({150, 50, 100, 50}, *dst, {0, 0, 400, 200}, *src);
    EXPECT_EQ(At(*dst, 149, 60), 0x1111);
    EXPECT_EQ(At(*dst, 150, 60), 0xF800);
    EXPECT_EQ(At(*dst, 199, 99), 0xF800);
    EXPECT_EQ(At(*dst, 200, 99), 0x001F);
    EXPECT_EQ(At(*dst, 249, 50), 0x001F);
    EXPECT_EQ(At(*dst, 250, 50), 0x1111);
    EXPECT_EQ(At(*dst, 200, 100), 0x1111);
}

TEST(StretchBlitDibClipped, DrawsNothingOutsideTheTarget) {
    auto src = test::Make565(2, 2, [](int, int) { return 0xFFFF; });
    auto dst = CreateDib(10, 10, 16);
    // In order: a box beyond the target, a clip that misses the box, a box without width, and a
    // box that ends 50 pixels before the target begins.
    const struct {
        PixelBox clip, box;
    } cases[] = {
        {{0, 0, 10, 10}, {20, 20, 4, 4}},
        {{0, 0, 2, 2}, {5, 5, 4, 4}},
        {{0, 0, 10, 10}, {0, 0, 0, 4}},
        {{0, 0, 10, 10}, {-100, -100, 50, 50}},
    };
    for (const auto& [clip, box] : cases)
        StretchBlitDibClipped(clip, *dst, box, *src);
    // One check after all four cases is enough, because they share the target and white drawn by
    // one of them would remain.
    EXPECT_EQ(test::Pixels(*dst), std::vector<uint16_t>(100, 0));
    // A clip that maps to less than one source pixel still draws from one.
    StretchBlitDibClipped({0, 0, 1, 1}, *dst, {0, 0, 10, 10}, *src);
    EXPECT_NE(At(*dst, 0, 0), 0);
}

TEST(StretchBlitDibClipped, MaskFollowsThePartShownWhenItHasTheVisibleSize) {
    // A 4 x 4 picture, opaque on its left half only, enlarged twice; each clip shows 4 x 4 pixels,
    // the mask's own size, of one half.
    auto src = test::Make565(4, 4, [](int, int) { return 0x07E0; });
    auto mask = test::MakePaletted(8, 4, 4, {}, [](int x, int) { return x < 2 ? 255 : 0; });
    auto left = CreateDib(8, 8, 16);
    // The clip shows source columns 0-1, both opaque. Were the mask laid over the visible part
    // because the sizes match, its columns 2-3 would hide target columns 2-3, and (3, 0) would
    // stay 0.
    StretchBlitDibClipped({0, 0, 4, 4}, *left, {0, 0, 8, 8}, *src, mask.get());
    EXPECT_NE(At(*left, 3, 0), 0);
    EXPECT_NE(At(*left, 0, 3), 0);
    auto right = CreateDib(8, 8, 16);
    // Here source columns 2-3 are shown, all hidden by the mask. Taking the mask from its own left
    // edge would wrongly draw (4, 0).
    StretchBlitDibClipped({4, 0, 4, 4}, *right, {0, 0, 8, 8}, *src, mask.get());
    EXPECT_EQ(At(*right, 4, 0), 0);
    EXPECT_EQ(At(*right, 7, 3), 0);
}

TEST(ScaledCopies, ExtremeBoxesStayInBounds) {
    const int values[] = {INT32_MIN, -70000, -1, 0, 1, 3, 70000, INT32_MAX};
    auto src = test::Make565(3, 2, [](int x, int) { return x; });
    auto mask = test::MakePaletted(1, 3, 2, {}, [](int x, int) { return x & 1; });
    auto dst = CreateDib(6, 5, 16);
    for (int a : values)
        for (int size : values) {
            // Dividing by -2 gives a row of the opposite sign without overflow: INT32_MIN becomes
            // 2^30, whereas its plain negation does not fit in 32 bits.
            const PixelBox box{a, a / -2, size, size / 3};
            StretchBlitDibClipped({0, 0, 6, 5}, *dst, box, *src);
            StretchBlitDibClipped({a, a, size, size}, *dst, {0, 0, 5, 4}, *src, mask.get());
            StretchDibResampled(*dst, box, *src, {a, 0, size, 2});
            StretchDibResampled(*dst, {0, 0, 6, 5}, *src, {0, a, 3, size});
            BlitDibScaled(*dst, box, *src, {a, 0, size, 2});
            BlitDibScaled(*dst, {a, a, 6, 5}, *src, {0, a, 3, size});
            BlitDibScaled(*dst, {0, 0, size, size}, *mask, box);
        }
    // No pixel is compared: the test is passed when all 64 pairs have run through the seven calls
    // without a crash.
    SUCCEED();
}

TEST(BlitDibScaled, EachTargetPixelTakesTheSourcePixelUnderItsCentre) {
    // A 2 x 2 source {1, 2 / 3, 4} and a 4 x 4 one (1 + x + 4y) onto a cleared 4 x 4 target.
    auto small = test::Make565(2, 2, [](int x, int y) { return 1 + x + 2 * y; });
    auto large = test::Make565(4, 4, [](int x, int y) { return 1 + x + 4 * y; });
    // The source column is the one under the target pixel's centre. Halved, target 0 has its
    // centre at 0.5 * 2 = 1 and target 1 at 1.5 * 2 = 3, so row 1 gives 6 and 8, not the 1 and 3
    // of the top-left corners. Positions past the source's edge draw nothing: in the last case the
    // centres are 1.25, 1.75, 2.25 and 2.75, and the final two find no column, where clamping
    // would have repeated the 2.
    const struct {
        const char* what;
        const Dib& source;
        PixelBox to, from;
        std::vector<uint16_t> pixels;
    } cases[] = {
        {"same size", *small, {1, 1, 2, 2}, {0, 0, 2, 2}, {0, 0, 0, 0, 0, 1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 0}},
        {"off the target's left",
         *small,
         {-1, 0, 2, 2},
         {0, 0, 2, 2},
         {2, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"doubled", *small, {0, 0, 4, 4}, {0, 0, 2, 2}, {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}},
        {"halved", *large, {0, 0, 2, 2}, {0, 0, 4, 4}, {6, 8, 0, 0, 14, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"one column widened",
         *small,
         {0, 0, 2, 2},
         {1, 0, 1, 2},
         {2, 2, 0, 0, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"past the source's right",
         *small,
         {0, 0, 2, 2},
         {1, 0, 2, 2},
         {2, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"stretched past it",
         *small,
         {0, 0, 4, 1},
         {1, 0, 2, 1},
         {2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // A cleared target for every case, since the expected lists also cover the pixels that
        // must not be drawn.
        auto target = CreateDib(4, 4, 16);
        EXPECT_TRUE(BlitDibScaled(*target, c.to, c.source, c.from)) << c.what;
        EXPECT_EQ(test::Pixels(*target), c.pixels) << c.what;
    }
}

TEST(BlitDibScaled, ReadsPalettedSourcesAndRefusesWhatItCannotDraw) {
    // A 2 x 1 one-bit source, black and white, doubled: the colour table gives the pixels.
    auto mono = test::MakePaletted(1, 2, 1, {{0, 0, 0, 0}, {255, 255, 255, 0}}, [](int x, int) { return x; });
    auto target = CreateDib(4, 2, 16);
    ASSERT_TRUE(BlitDibScaled(*target, {0, 0, 4, 2}, *mono, {0, 0, 2, 1}));
    EXPECT_EQ(test::Pixels(*target), (std::vector<uint16_t>{0, 0, 0xFFFF, 0xFFFF, 0, 0, 0xFFFF, 0xFFFF}));
    auto paletted = CreateDib(4, 2, 8);
    // Refused in turn: a target that is not 16-bit, a box starting right at the target's edge, a
    // source box starting past the last column, and a box without width.
    EXPECT_FALSE(BlitDibScaled(*paletted, {0, 0, 4, 2}, *mono, {0, 0, 2, 1}));
    EXPECT_FALSE(BlitDibScaled(*target, {4, 0, 2, 2}, *mono, {0, 0, 2, 1}));
    EXPECT_FALSE(BlitDibScaled(*target, {0, 0, 2, 2}, *mono, {2, 0, 2, 1}));
    EXPECT_FALSE(BlitDibScaled(*target, {0, 0, 0, 2}, *mono, {0, 0, 2, 1}));
}

}  // namespace
}  // namespace kx
