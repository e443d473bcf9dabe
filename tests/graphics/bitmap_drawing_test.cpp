/*
 * Draws striped pictures through a device context and reads the pixels of the selected bitmap
 * back. Each Target starts white, so a white pixel tells that nothing was drawn there. The drawing
 * calls differ in what they do with the source box, the clip, a mask and a cancel, and the tests
 * pin down those differences, including the cases that return true without drawing. One test hands
 * its result to WriteSheet, and the last one runs extreme coordinates through the calls just to
 * see them return.
 */
#include <gtest/gtest.h>

#include <functional>

#include "base/fault_injection.h"
#include "base/yield.h"
#include "base/zem_try.h"
#include "graphics/bitmap/color.h"
#include "graphics/device_context.h"
#include "graphics/raster/raster_state.h"
#include "sheet_writer.h"
#include "support/engine_job.h"

namespace kx {
namespace {

constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F, kBlack = 0x0000;

// A 16-bit picture whose columns are red, green, blue, black, repeated.
DibPtr Stripes(int w, int h) {
    DibPtr dib = CreateDib(w, h);
    const uint16_t colors[] = {kRed, kGreen, kBlue, kBlack};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            DibRow16(*dib, y)[x] = colors[x % 4];
    return dib;
}

// A white bitmap with a context drawing on it. The bitmap is declared first, so it exists before
// the context selects it and is released after the context is gone.
struct Target {
    DibPtr dib;
    DeviceContext dc;
    Target(int w, int h) : dib(CreateDib(w, h)) {
        dc.SelectBitmap(dib);
        // The right and bottom edges of this fill are inclusive, hence w - 1 and h - 1. White is
        // needed because a new bitmap is black, which is also one of the stripe colours.
        dc.FillRectRgb(nullptr, 0, 0, w - 1, h - 1, 255, 255, 255);
    }
    uint16_t at(int x, int y) const { return DibRow16(*dib, y)[x]; }
    // Copies count pixels of a row for comparison. Nothing is checked here, so from + count must
    // not exceed the width.
    std::vector<uint16_t> Row(int y, int from, int count) const {
        return {DibRow16(*dib, y) + from, DibRow16(*dib, y) + from + count};
    }
};

TEST(DrawDibUnscaled, CopiesAndMirrors) {
    const DibPtr src = Stripes(4, 2);
    struct Case {
        const char* name;
        int width, height;
        std::vector<uint16_t> row0, row1;
    };
    // A negative width reverses the columns but keeps the place: both cases fill columns 3 to 6,
    // and columns 2 and 7 stay white.
    const Case cases[] = {
        {"as it is", 4, 2, {kRed, kGreen, kBlue, kBlack}, {kRed, kGreen, kBlue, kBlack}},
        {"mirrored", -4, 2, {kBlack, kBlue, kGreen, kRed}, {kBlack, kBlue, kGreen, kRed}},
    };
    for (const Case& c : cases) {
        Target t(10, 6);
        EXPECT_TRUE(
            t.dc.DrawDibUnscaled(3, 2, src.get(), 0, 0, c.width, c.height, kNoColor, RasterOp::SrcCopy, 0));
        EXPECT_EQ(t.Row(2, 3, 4), c.row0) << c.name;
        EXPECT_EQ(t.Row(3, 3, 4), c.row1) << c.name;
        EXPECT_EQ(t.at(2, 2), kWhite) << c.name;
        EXPECT_EQ(t.at(7, 2), kWhite) << c.name;
    }
    // A green key leaves the target showing through.
    Target keyed(10, 6);
    keyed.dc.DrawDibUnscaled(0, 0, src.get(), 0, 0, 4, 2, kRgb565Flag | kGreen, RasterOp::SrcCopy, 0);
    EXPECT_EQ(keyed.Row(0, 0, 4), (std::vector<uint16_t>{kRed, kWhite, kBlue, kBlack}));
    EXPECT_FALSE(keyed.dc.DrawDibUnscaled(0, 0, nullptr, 0, 0, 4, 2, kNoColor, RasterOp::SrcCopy, 0));
}

TEST(DrawDibUnscaled, PaletteIndexKeyOnlyOnPalettedSources) {
    DibPtr src = CreateDib(2, 1, 8);
    std::span<RgbQuad> table = DibColorTable(*src);
    // Table entries are stored blue, green, red, so the 255 in third place is red.
    table[254] = {0, 0, 255, 0};  // red
    table[3] = {255, 0, 0, 0};    // blue
    DibRow(*src, 0)[0] = 254;
    DibRow(*src, 0)[1] = 3;
    Target t(4, 2);
    // -2 is 0xFFFFFFFE, whose low byte 254 is the transparent index.
    t.dc.DrawDibUnscaled(0, 0, src.get(), 0, 0, 2, 1, uint32_t(-2), RasterOp::SrcCopy, 0);
    EXPECT_EQ(t.Row(0, 0, 2), (std::vector<uint16_t>{kWhite, kBlue})) << "index 254 is transparent";
}

TEST(StretchDibBits, ScalesTheWholePictureFromItsOrigin) {
    const DibPtr src = Stripes(4, 2);
    Target t(16, 8);
    // The source origin is ignored: columns come from 0 even though srcX is 2.
    EXPECT_TRUE(t.dc.StretchDibBits(0, 0, 8, 4, src.get(), 2, 0, 4, 2, kNoColor, RasterOp::SrcCopy, 0));
    EXPECT_EQ(t.Row(1, 0, 8),
              (std::vector<uint16_t>{kRed, kRed, kGreen, kGreen, kBlue, kBlue, kBlack, kBlack}));
    EXPECT_EQ(t.at(8, 1), kWhite);

    Target flat(16, 8);
    // The call still returns true: the result tells that the request was not refused, not that any
    // pixel changed.
    EXPECT_TRUE(flat.dc.StretchDibBits(0, 0, 8, 0, src.get(), 0, 0, 4, 2, kNoColor, RasterOp::SrcCopy, 0));
    EXPECT_EQ(flat.at(0, 0), kWhite) << "a height of 0 draws nothing";
}

TEST(StretchDibBits, AScaleOrPlaceTheDeviceCannotReachDrawsNothing) {
    const DibPtr src = Stripes(4, 4);
    // Only a scale beyond the sampler is refused. A destination off the device is a valid request
    // that happens to show nothing, so it returns true. Its right edge, 2,100,000,000, still fits
    // in 32 bits.
    const struct {
        const char* what;
        int32_t x, y, width, height, srcX, srcY, srcWidth, srcHeight;
        bool refused;
    } cases[] = {
        // A source origin far above the bitmap leaves a source extent a billion rows high: every row
        // of the destination maps that far into the source, beyond what the sampler can step to.
        {"rows a billion pixels away", 0, 0, 16, 16, 0, -1'000'000'000, 4, 5, true},
        {"columns a billion pixels away", 0, 0, 16, 16, -1'000'000'000, 0, 5, 4, true},
        {"a destination beyond the device", 2'000'000'000, 0, 100'000'000, 16, 0, 0, 4, 4, false},
    };
    for (const auto& c : cases) {
        Target t(16, 16);
        EXPECT_EQ(t.dc.StretchDibBits(c.x, c.y, c.width, c.height, src.get(), c.srcX, c.srcY, c.srcWidth,
                                      c.srcHeight, kNoColor, RasterOp::SrcCopy, 0),
                  !c.refused)
            << c.what;
        for (int y = 0; y < 16; ++y)
            EXPECT_EQ(t.Row(y, 0, 16), std::vector<uint16_t>(16, kWhite)) << c.what << ", row " << y;
    }
}

// A cancel reaches a stretch at one of its spans and unwinds it with the raster operation back at
// SRCCOPY; the operations that must run to their end draw every row and leave the cancel to the
// yield point after them.
TEST(StretchDibBits, ACancelStopsItAtASpanButNotTheOperationsThatRunToTheEnd) {
    // Enough rows for the third yield to come before the last one, so that a stopped stretch
    // leaves the bottom white.
    constexpr int kRows = 40;
    DibPtr picture = Stripes(8, kRows);
    // The lambdas capture this plain pointer, so picture has to stay alive until the loop below
    // has ended.
    const Dib* p = picture.get();
    const struct {
        const char* name;
        bool cancellable;
        std::function<void(DeviceContext&)> draw;
    } cases[] = {
        {"stretch", true,
         [p](DeviceContext& dc) {
             // An inverting operation, different from the SRCCOPY the context must be back at, so
             // that a missing restore would be noticed.
             dc.StretchDibBits(0, 0, 8, kRows, p, 0, 0, 8, kRows, kNoColor, RasterOp::NotSrcCopy, 0);
         }},
        {"stretch run to the end", false,
         [p](DeviceContext& dc) {
             dc.StretchDibBitsNoCancel(0, 0, 8, kRows, p, 0, 0, 8, kRows, kNoColor, RasterOp::NotSrcCopy, 0);
         }},
        {"unscaled", false,
         [p](DeviceContext& dc) {
             dc.DrawDibUnscaled(0, 0, p, 0, 0, 8, kRows, kNoColor, RasterOp::NotSrcCopy, 0);
         }},
        {"tiled", false, [p](DeviceContext& dc) { dc.DrawDib(p, nullptr, 100); }},
        {"fitted", false, [p](DeviceContext& dc) { dc.DrawDibTransformed(p, 0, 0, 8, kRows, nullptr); }},
    };
    for (const auto& c : cases) {
        // Created outside the job, so its pixels and raster state can still be examined after the
        // cancel has unwound the drawing.
        Target t(8, kRows);
        int code = 0;
        bool drawn = false;
        test::RunAsJob([&] {
            zem_try(
                [&] {
                    // The cancel is set to arrive at the third yield, counted from inside the job
                    // just before drawing begins.
                    CancelAtYield(3);
                    c.draw(t.dc);
                    drawn = true;
                    // Operations that run to their end get here with the cancel still pending. The
                    // loop has no exit of its own and is left by the unwinding from YieldPoint, so
                    // both kinds of case report the same code.
                    for (;;)
                        YieldPoint();
                },
                [&](int reason) { code = reason; });
        });
        EXPECT_EQ(code, 2) << c.name;
        EXPECT_EQ(drawn, !c.cancellable) << c.name;
        // Column 0 is used because its red inverts to 0x07FF. The black of column 3 would invert
        // to white and look as if it had not been drawn.
        EXPECT_EQ(t.at(0, kRows - 1) != kWhite, !c.cancellable) << c.name << ": the last row";
        EXPECT_EQ(t.dc.raster().renderer.pixels().rasterOp().code, RasterOp::SrcCopy) << c.name;
    }
}

TEST(DrawDib, TilesFromTheAreaCorner) {
    const DibPtr src = Stripes(4, 2);
    Target t(10, 4);
    const Rect area{1, 0, 10, 4};
    // Tiling counts from the area's corner, not from the target's: column 1 is the first red, and
    // column 9 is red again since (9 - 1) % 4 = 0. The two source rows repeat in the same way. At
    // 100 the tiles keep their own size, and 0 is refused.
    EXPECT_TRUE(t.dc.DrawDib(src.get(), &area, 100));
    EXPECT_EQ(t.Row(0, 0, 10), (std::vector<uint16_t>{kWhite, kRed, kGreen, kBlue, kBlack, kRed, kGreen,
                                                      kBlue, kBlack, kRed}));
    EXPECT_EQ(t.Row(3, 1, 2), (std::vector<uint16_t>{kRed, kGreen})) << "repeated below";
    EXPECT_FALSE(t.dc.DrawDib(src.get(), &area, 0));
}

TEST(DrawDibTransformed, MaskHidesAndRequiresTheSameSize) {
    const DibPtr src = Stripes(4, 2);
    DibPtr mask = CreateDib(4, 2);
    // 0 hides a pixel and 0xFFFF shows it, so the white of the target remains in column 1.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            DibRow16(*mask, y)[x] = x == 1 ? 0 : 0xFFFF;
    Target t(8, 4);
    EXPECT_TRUE(t.dc.DrawDibTransformed(src.get(), 0, 0, 4, 2, mask.get()));
    EXPECT_EQ(t.Row(0, 0, 4), (std::vector<uint16_t>{kRed, kWhite, kBlue, kBlack}));
    DibPtr small = CreateDib(2, 2);
    // A mask of another size is refused, not stretched to fit.
    EXPECT_FALSE(t.dc.DrawDibTransformed(src.get(), 0, 0, 4, 2, small.get()));
}

TEST(BlitDibDefault, ResamplesOnlyWhatIsVisible) {
    const DibPtr src = Stripes(4, 2);
    // Same size: a straight copy, whatever the clip.
    Target same(8, 4);
    const Rect clip{0, 0, 1, 1};
    same.dc.SelectClipRect(&clip);
    // The clip allows one pixel and the source box of nines lies outside the picture, yet the
    // whole picture appears: a copy at its own size looks at neither.
    EXPECT_TRUE(same.dc.BlitDibDefault(2, 1, 4, 2, src.get(), 9, 9, 9, 9, kNoColor));
    EXPECT_EQ(same.Row(1, 2, 4), (std::vector<uint16_t>{kRed, kGreen, kBlue, kBlack}));

    // Doubled and hanging off the left edge: the visible part starts with the source's second column.
    Target off(8, 4);
    // Target column 0 is column 2 of the doubled picture, which is source column 1. Column 5 is
    // column 7 of it, source column 3.
    EXPECT_TRUE(off.dc.BlitDibDefault(-2, 0, 8, 4, src.get(), 0, 0, 0, 0, kNoColor));
    EXPECT_EQ(off.at(0, 1), kGreen);
    EXPECT_LT(off.at(5, 1), 0x0100) << "the last column, black";
    EXPECT_FALSE(off.dc.BlitDibDefault(20, 0, 8, 4, src.get(), 0, 0, 0, 0, kNoColor)) << "nothing visible";

    // A huge picture of which less than one source pixel shows still paints that pixel.
    const DibPtr wide = Stripes(4, 1);
    Target sliver(8, 4);
    // The picture ends at column 10, and the eight visible columns are its columns 399990 to
    // 399997. At 100000 columns per source pixel they all lie at 3.9999, inside source column 3.
    EXPECT_TRUE(sliver.dc.BlitDibDefault(-399990, 0, 400000, 4, wide.get(), 0, 0, 0, 0, kNoColor));
    EXPECT_LT(sliver.at(3, 2), 0x0100) << "the last column, black";
}

TEST(BitmapSheet, PicturesTurnedMirroredAndScaled) {
    DibPtr src = CreateDib(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            DibRow16(*src, y)[x] = PackRgbToRgb565(x * 6, y * 8, (x + y) % 10 < 5 ? 255 : 60);
    Target t(480, 200);
    const int angles[] = {0, 30, 90, 180};
    for (int i = 0; i < 4; ++i) {
        // The rotation belongs to the context and applies to both draws of this pass, the upright
        // one and the mirrored one below it.
        t.dc.rotation = int16_t(angles[i]);
        t.dc.StretchDibBits(20 + i * 110, 20, 80, 60, src.get(), 0, 0, 40, 30, kNoColor, RasterOp::SrcCopy,
                            0);
        t.dc.StretchDibBits(20 + i * 110, 110, -80, 60, src.get(), 0, 0, 40, 30, kNoColor, RasterOp::SrcCopy,
                            0);
    }
    t.dc.rotation = 0;
    test::WriteSheet(*t.dib, "bitmaps");
    // The centre of the first, unrotated picture: 20 + 40 and 20 + 30. It is the one pixel
    // asserted; the others are there to be looked at on the sheet.
    EXPECT_NE(t.at(60, 50), kWhite);
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

TEST(HostileBitmaps, ExtremePlacementsStayInsideTheTarget) {
    const DibPtr src = Stripes(4, 2);
    Target t(16, 8);
    // The values take turns as position and as size, so sums such as 2,000,000,000 + 2,000,000,000
    // leave the 32-bit range, and negative sizes ask for mirroring.
    const int32_t extremes[] = {INT32_MIN, -2'000'000'000, -1, 0, 1, 3, 2'000'000'000, INT32_MAX};
    for (int32_t a : extremes)
        for (int32_t b : extremes) {
            t.dc.StretchDibBits(a, 0, b, 8, src.get(), a, b, b, a, kNoColor, RasterOp::SrcCopy, 0);
            t.dc.DrawDibUnscaled(a, b, src.get(), 0, 0, b, a, kNoColor, RasterOp::SrcCopy, 0);
            t.dc.BlitDibDefault(a, 0, b, 5, src.get(), 0, 0, 0, 0, kNoColor);
            // With a and b exchanged, one of the two axes is reversed whenever they differ, and
            // the area is empty when they are equal.
            const Rect area{a, b, b, a};
            t.dc.DrawDib(src.get(), &area, 7);
            // The picture serves as its own mask, which meets the rule that both have the same
            // size, so the call gets past that check.
            t.dc.DrawDibTransformed(src.get(), a, b, b, a, src.get());
        }
    // Nothing is compared: the test is passed when all 64 pairs have returned from the five calls.
    SUCCEED();
}

}  // namespace
}  // namespace kx
