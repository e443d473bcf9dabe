/*
 * Checks the area-averaging scaler from its weight tables up to drawing on a target, for 16-bit,
 * paletted and grey pictures. Enlarging, shrinking and mixtures of both are compared with colours
 * that can be worked out by hand, within a tolerance where dithering or rounding moves them.
 * Transparent keys go in as a colour or a palette index and come back as a 16-bit colour. Two
 * tests change state outside their own bitmaps, the host scaler and the allocation faults, and
 * both put it back before they end.
 */
#include "graphics/bitmap/resample.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/fault_injection.h"
#include "base/zem_try.h"
#include "bitmap_fixtures.h"
#include "graphics/bitmap/host_scaler.h"

namespace kx {
namespace {

using test::At;

// The carry dither of 16-bit sources may raise each field by one step.
::testing::AssertionResult WithinADitherStep(uint16_t actual, uint16_t expected) {
    // Shift and mask of red, green and blue. Comparing field by field lets 0x0821 pass for 0x0000,
    // one step up in each field, while a darker field fails.
    const int fields[][2] = {{11, 31}, {5, 63}, {0, 31}};
    for (auto [shift, mask] : fields) {
        const int a = (actual >> shift) & mask, e = (expected >> shift) & mask;
        if (a < e || a > e + 1)
            return ::testing::AssertionFailure() << std::hex << actual << " vs " << expected;
    }
    return ::testing::AssertionSuccess();
}

TEST(AreaWeights, SplitPixelsAcrossTheOtherAxis) {
    AreaWeight table[5] = {};
    ASSERT_TRUE(BuildAreaWeights(table, 3, 2, true));
    // Three source pixels cover two target pixels, 4096 * 2 / 3 = 2730 each. The first lies inside
    // target 0 and the middle one is split into halves of 1365. The last ends exactly on a border,
    // which is marked by -1 and not by a share of 0. Target 0 receives 2730 + 1365 = 4095, so
    // rounding loses one part.
    const std::vector<std::pair<uint32_t, int32_t>> shrink{{2730, 0}, {1365, 1365}, {2730, -1}};
    for (size_t i = 0; i < shrink.size(); ++i) {
        EXPECT_EQ(table[i].w0, shrink[i].first) << i;
        EXPECT_EQ(table[i].w1, shrink[i].second) << i;
    }
    ASSERT_TRUE(BuildAreaWeights(table, 4, 2, false));
    // When enlarging 2 to 4, each target pixel lies inside one source pixel and takes its full
    // weight of 4096. The second one ends on the border, hence -1 again.
    EXPECT_EQ(table[0].w0, 4096u);
    EXPECT_EQ(table[0].w1, 0);
    EXPECT_EQ(table[1].w1, -1);
    EXPECT_FALSE(BuildAreaWeights(table, 0, 2, false));
}

TEST(ScaleDib, EnlargingRepeatsWholePixels) {
    const uint16_t colors[] = {0xF800, 0x07E0, 0x001F, 0x0000};
    auto src = test::Make565(2, 2, [&](int x, int y) { return colors[x + 2 * y]; });
    auto big = ScaleDib(*src, 4, 4);
    ASSERT_TRUE(big);
    // Every source pixel covers exactly 2 x 2 target pixels, so no colours mix and halving the
    // coordinates finds the source.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_TRUE(WithinADitherStep(At(*big, x, y), colors[x / 2 + 2 * (y / 2)])) << x << "," << y;
}

TEST(ScaleDib, ShrinkingAveragesAreas) {
    // Columns alternate black and white: each pair averages to mid-grey.
    auto src = test::Make565(8, 4, [](int x, int) { return x & 1 ? 0xFFFF : 0; });
    auto small = ScaleDib(*src, 4, 2);
    ASSERT_TRUE(small);
    for (uint16_t p : test::Pixels(*small)) {
        const Bgr c = Rgb565ToRgb(p);
        // The tolerances are one step of each field: 8 for the five bits of red, 4 for the six
        // bits of green.
        EXPECT_NEAR(c.red, 128, 8);
        EXPECT_NEAR(c.green, 128, 4);
    }
    // Flat colours stay flat through both mixed directions.
    auto flat = test::Make565(6, 6, [](int, int) { return 0x07E0; });
    // Narrower and taller, wider and shorter, smaller both ways, larger both ways: each axis is
    // enlarged or shrunk independently of the other.
    for (auto [w, h] : {std::pair{3, 9}, std::pair{9, 3}, std::pair{1, 1}, std::pair{13, 11}}) {
        auto out = ScaleDib(*flat, w, h);
        ASSERT_TRUE(out) << w << "x" << h;
        for (uint16_t p : test::Pixels(*out))
            ASSERT_TRUE(WithinADitherStep(p, 0x07E0)) << w << "x" << h;
    }
}

TEST(ScaleDib, KeyedAreasStayKeyed) {
    // The left three quarters are the key: shrunk to 2 x 1, the left pixel is all key, the right one
    // half key, which falls short of the coverage and blends.
    auto src = test::Make565(4, 1, [](int x, int) { return x < 3 ? 0x001F : 0xF800; });
    uint32_t key = 0xFF0000;  // blue as 0x00BBGGRR
    auto out = ScaleDib(*src, 2, 1, &key);
    ASSERT_TRUE(out);
    // The key is rewritten in the form of the result's pixels, and the caller has to draw the
    // result with this new value.
    EXPECT_EQ(key, kRgb565Flag | 0x001F);
    EXPECT_EQ(At(*out, 0, 0), 0x001F);
    EXPECT_NE(At(*out, 1, 0), 0x001F);

    auto paletted =
        test::MakePaletted(8, 4, 4, {{0, 0, 255, 0}, {255, 0, 0, 0}}, [](int, int y) { return y < 2; });
    // -255 is 0xFFFFFF01, whose low byte is the index. The result has 16 bits and no palette, so
    // the index comes back as the colour of entry 1, blue.
    uint32_t indexKey = uint32_t(-255);  // index 1
    auto fromPalette = ScaleDib(*paletted, 2, 2, &indexKey);
    ASSERT_TRUE(fromPalette);
    EXPECT_EQ(indexKey, kRgb565Flag | 0x001F);
    EXPECT_EQ(At(*fromPalette, 0, 0), 0x001F);
    EXPECT_EQ(At(*fromPalette, 1, 1), 0xF800);
}

TEST(ScaleDib, SameSizeIsACopy) {
    auto src = test::MakePaletted(4, 3, 2, {{0, 0, 255, 0}}, [](int, int) { return 0; });
    auto copy = ScaleDib(*src, 3, 2);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), src.get());
    // Even without scaling, a paletted source comes out as 16 bits, with its colours looked up.
    EXPECT_EQ(copy->bitCount(), 16);
    EXPECT_EQ(At(*copy, 2, 1), 0xF800);
    EXPECT_FALSE(ScaleDib(*src, 0, 2));
}

TEST(ScaleDibRegion, CountsRowsFromTheBottom) {
    auto src = test::Make565(4, 4, [](int x, int y) { return y < 2 ? 0xF800 : x < 2 ? 0x07E0 : 0x001F; });
    // The bottom-left quarter: columns 0-1, rows 0-1 from the bottom.
    auto quarter = ScaleDibRegion(*src, 4, 4, 0, 0, 2, 2);
    ASSERT_TRUE(quarter);
    EXPECT_EQ(At(*quarter, 3, 3), 0x07E0);
    auto crop = ScaleDibRegion(*src, 2, 2, 2, 2, 4, 4);
    ASSERT_TRUE(crop);
    EXPECT_EQ(At(*crop, 0, 0), 0xF800);
    // A region reaching outside the source is refused, not cut down to fit.
    EXPECT_FALSE(ScaleDibRegion(*src, 2, 2, 0, 0, 5, 2));
    EXPECT_FALSE(ScaleDibRegion(*src, 2, 2, -1, 0, 2, 2));
}

TEST(StretchDibResampled, DrawsOnlyTheVisiblePart) {
    auto src = test::Make565(2, 1, [](int x, int) { return x ? 0x001F : 0xF800; });
    auto dst = test::Make565(4, 2, [](int, int) { return 0x1111; });
    // Eight pixels wide from x = -4: only the right half, the blue source pixel, is visible.
    ASSERT_TRUE(StretchDibResampled(*dst, {-4, 0, 8, 2}, *src, {0, 0, 2, 1}));
    for (uint16_t p : test::Pixels(*dst))
        EXPECT_TRUE(WithinADitherStep(p, 0x001F));
    EXPECT_FALSE(StretchDibResampled(*dst, {10, 0, 8, 2}, *src, {0, 0, 2, 1}));
    EXPECT_FALSE(StretchDibResampled(*dst, {0, 0, 0, 2}, *src, {0, 0, 2, 1}));
    // Two source columns onto two target columns need no resampling, so the pixel is compared
    // exactly.
    ASSERT_TRUE(StretchDibResampled(*dst, {1, 1, 2, 1}, *src, {0, 0, 2, 1}));
    EXPECT_EQ(At(*dst, 1, 1), 0xF800);
}

TEST(ScaleDib, PrefersTheHostScalerWithoutAKey) {
    // Static, so that the lambda can count without a capture, and reset by hand because the value
    // outlives one run of the test.
    static int calls;
    calls = 0;
    SetHostScaler([](const HostScaleRequest& request) {
        ++calls;
        std::fill_n(request.dstPixels, request.dstWidth * request.dstHeight, uint16_t(0x1234));
        return true;
    });
    auto src = test::Make565(2, 2, [](int, int) { return 0; });
    auto out = ScaleDib(*src, 3, 3);
    // A pointer to 0 means a black key, not the absence of one, so this call has to bypass the
    // host scaler and the count stays at 1.
    uint32_t key = 0;
    auto keyed = ScaleDib(*src, 3, 3, &key);
    // The scaler is shared by the whole program, and left in place it would answer the scaling
    // calls of later tests.
    SetHostScaler(nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(At(*out, 2, 2), 0x1234);
    EXPECT_EQ(At(*keyed, 2, 2), kTransparentKey565 == 0 ? 1 : 0);
}

TEST(ScaleDib, EveryAllocationMayFail) {
    // Wider and shorter, so that every kind of allocation happens: results, intermediates,
    // weight tables and rows, large ones that return null and small ones that raise. Each one in
    // turn fails, until the fault lies past the last and both calls succeed.
    auto src = test::Make565(600, 40, [](int x, int) { return x; });
    auto mask = test::MakePaletted(8, 600, 40, {}, [](int x, int) { return x; });
    uint32_t n = 1;
    for (; n < 100; ++n) {
        FailAllocationAt(n);
        // Cleared in each round, since an allocation that raises leaves the lambda before the
        // assignment.
        bool done = false;
        CatchInitialisation([&] {
            // The grey call runs only once the first has succeeded, so low values of n fail
            // allocations of ScaleDib and higher ones reach ResampleGreyDib.
            done = ScaleDib(*src, 700, 30) != nullptr &&
                   ResampleGreyDib(*mask, 700, 30, 0, 0, 600, 40) != nullptr;
        });
        ClearFaults();
        if (done) break;
    }
    // The loop stops at the first n that hits nothing, so more than 15 means that at least 15
    // different allocations have failed in turn without harm.
    EXPECT_GT(n, 15u);
    EXPECT_LT(n, 100u);
}

TEST(ResampleGreyDib, FiltersMasks) {
    auto mask = test::MakePaletted(8, 4, 4, {}, [](int, int) { return 200; });
    // Scaling the whole mask to its own size gives null, unlike ScaleDib, which returns a copy.
    EXPECT_FALSE(ResampleGreyDib(*mask, 4, 4, 0, 0, 4, 4));
    for (auto [w, h] :
         {std::pair{8, 8}, std::pair{2, 2}, std::pair{8, 2}, std::pair{2, 8}, std::pair{4, 9}}) {
        auto out = ResampleGreyDib(*mask, w, h, 0, 0, 4, 4);
        ASSERT_TRUE(out) << w << "x" << h;
        EXPECT_EQ(out->bitCount(), 8);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_NEAR(DibRow(*out, y)[x], 200, 2) << w << "x" << h << " at " << x << "," << y;
    }
    auto bits = test::MakePaletted(1, 8, 2, {}, [](int x, int) { return x < 4; });
    // A region of all zeros stands for the whole picture. Each target pixel averages four columns:
    // all set on the left, none on the right, with a set bit counting as full white.
    auto grey = ResampleGreyDib(*bits, 2, 2, 0, 0, 0, 0);
    ASSERT_TRUE(grey);
    EXPECT_GE(DibRow(*grey, 0)[0], 253);
    EXPECT_LT(DibRow(*grey, 0)[1], 128);
    EXPECT_FALSE(ResampleGreyDib(*bits, 2, 2, 0, 0, 9, 2));
}

}  // namespace
}  // namespace kx
