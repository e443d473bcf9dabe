/*
 * These tests check the raster layer from the bottom up: the pixel formulas, the renderer that
 * clips and masks horizontal runs, and the rasterizer that turns outlines into coverage. The
 * renderer tests attach a PixelBuffer to a bitmap's bits, attach a BaseRenderer to that buffer,
 * draw, and read the bitmap's rows. The rasterizer tests add a clip box, a closed outline and a
 * scanline, which RenderSolid joins with the renderer. The bitmap has to outlive the drawing,
 * because the buffer works on its bits.
 */
#include "graphics/raster/span_renderer.h"

#include <gtest/gtest.h>

#include "graphics/bitmap/dib.h"
#include "graphics/raster/pixel_ops.h"
#include "graphics/raster/rasterizer.h"

namespace kx {
namespace {

TEST(PixelOps, RasterOperations) {
    // Each row gives the operation, the old pixel, the source and the result. SrcErase is source
    // AND NOT old: 0xFFFF & ~0xF800 = 0x07FF. NotSrcErase is NOT (old OR source): ~(0x001F |
    // 0xF800) = 0x07E0. The last row has a code outside the named ones, and it acts as a plain
    // copy.
    const struct {
        uint32_t op;
        uint16_t old, source, result;
    } cases[] = {
        {RasterOp::SrcCopy, 0x1234, 0xF800, 0xF800},     {RasterOp::SrcPaint, 0x001F, 0xF800, 0xF81F},
        {RasterOp::SrcAnd, 0xF81F, 0xF800, 0xF800},      {RasterOp::SrcInvert, 0xFFFF, 0xF800, 0x07FF},
        {RasterOp::SrcErase, 0xF800, 0xFFFF, 0x07FF},    {RasterOp::NotSrcCopy, 0x1234, 0xFFFF, 0x0000},
        {RasterOp::NotSrcErase, 0x001F, 0xF800, 0x07E0}, {RasterOp::DstInvert, 0xF800, 0x0000, 0x07FF},
        {RasterOp::MergePaint, 0x0000, 0xF800, 0x07FF},  {0x123456, 0x1234, 0x07E0, 0x07E0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ApplyRasterOp(c.op, c.old, c.source), c.result) << std::hex << c.op;
}

TEST(PixelOps, CoverageAndConstantColours) {
    // A value of 255 counts as exactly one, so full coverage does not darken or lighten a colour
    // by a rounding step.
    EXPECT_EQ(EffectiveAlpha(255, 255), 255u);
    EXPECT_EQ(EffectiveAlpha(254, 255), 254u);
    EXPECT_EQ(EffectiveAlpha(0, 255), 0u);
    // XOR folds the blended colour into the old pixel.
    uint16_t p = 0xFFFF;
    // Opaque red is 0xF800, and 0xFFFF ^ 0xF800 = 0x07FF.
    BlendPixelRop2(&p, 255, 0, 0, 255, kRop2Xor);
    EXPECT_EQ(p, 0x07FF);
    p = 0x0000;
    // XOR with an old pixel of zero leaves the other operand, so the result shows the blended
    // colour itself.
    BlendPixelRop2(&p, 255, 255, 255, 128, kRop2Xor);
    EXPECT_EQ(p, BlendOver(0x0000, 255, 255, 255, 128));
    p = 0x1234;
    BlendPixelRop2(&p, 255, 255, 255, 255, kRop2Nop);
    EXPECT_EQ(p, 0x1234);
    RasterOpState op;
    // The colour sits in the low 24 bits of the operation. The source passed below is black, so
    // the red result can only come from there.
    op.Set(RasterOp::ConstantColor | 0xFF0000);
    p = 0x001F;
    BlendPixelRop3(&p, 0, 0, 0, 255, op);
    EXPECT_EQ(p, 0xF800) << "0x10RRGGBB paints its colour";
    op.Set(RasterOp::Whiteness);
    p = 0x0000;
    BlendPixelRop3(&p, 0, 0, 0, 128, op);
    EXPECT_EQ(p, BlendOver(0x0000, 255, 255, 255, 128)) << "halfway to white";
}

TEST(BaseRenderer, ClipsMasksAndHonoursTheRasterMode) {
    DibPtr dib = CreateDib(8, 2);
    PixelBuffer target;
    target.Attach(GetDibBits(*dib), 8, 2, int32_t(GetDibRowStride(*dib)), 16, nullptr);
    BaseRenderer out;
    out.Attach(target);
    // The right and bottom edges are inclusive: columns 2 to 5 and rows 0 to 1 stay drawable.
    out.SetClipBox(2, 0, 5, 1);
    // The run goes from -10 to 89, past both ends of the 8-pixel row, so it has to be cut on both
    // sides.
    out.BlendHline(-10, 0, 100, {255, 255, 255}, 255, 255);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(DibRow16(*dib, 0)[x], x >= 2 && x <= 5 ? 0xFFFF : 0) << x;
    out.BlendHline(0, 5, 8, {255, 255, 255}, 255, 255);  // a row outside the target
    uint8_t mask[16] = {};
    // The mask has 8 bytes for each row, so index 8 + 3 is row 1, column 3. A zero byte blocks its
    // pixel and 255 lets the colour through in full.
    mask[8 + 3] = 255;
    out.SetMask(mask);
    out.BlendHline(0, 1, 8, {255, 0, 0}, 255, 255);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(DibRow16(*dib, 1)[x], x == 3 ? 0xF800 : 0) << x;
    // Null takes the mask away. Pixel 3 then stays red because of the raster mode alone, although
    // blue is drawn over it.
    out.SetMask(nullptr);
    out.pixels().SetRop2(kRop2Nop);
    out.BlendHline(0, 1, 8, {0, 0, 255}, 255, 255);
    EXPECT_EQ(DibRow16(*dib, 1)[3], 0xF800);
}

TEST(BaseRenderer, OpaqueRunsCoverExactlyTheirPixels) {
    // Runs of a colour whose two bytes differ, starting on either half of a pixel pair and ending on
    // either: nothing before or after the run may change.
    const struct {
        int x, length;
    } runs[] = {{0, 16}, {1, 1}, {1, 14}, {2, 7}, {3, 4}, {0, 1}, {15, 1}, {5, 0}};
    // The bitmap is new for each run, so a changed pixel belongs to the run under test. The last
    // two runs cover the final pixel of the row and a length of zero, which has to paint nothing.
    for (const auto& run : runs) {
        DibPtr dib = CreateDib(16, 1);
        PixelBuffer target;
        target.Attach(GetDibBits(*dib), 16, 1, int32_t(GetDibRowStride(*dib)), 16, nullptr);
        BaseRenderer out;
        out.Attach(target);
        out.BlendHline(run.x, 0, run.length, {255, 0, 0}, 255, 255);
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(DibRow16(*dib, 0)[x], x >= run.x && x < run.x + run.length ? 0xF800 : 0)
                << run.x << "+" << run.length << " at " << x;
    }
}

TEST(Rasterizer, SubpixelsClipBoxAndMasks) {
    // A pixel has 256 subpixels: -0.5 * 256 = -128, and 0.001 * 256 = 0.256 becomes 0. Values
    // beyond the coordinate limit are clamped to it before conversion.
    EXPECT_EQ(ToSubpixel(-0.5), -128);
    EXPECT_EQ(ToSubpixel(0.001), 0);
    EXPECT_EQ(ToSubpixel(1e300), ToSubpixel(kMaxRasterCoordinate));
    uint8_t mask[3] = {255, 255, 0};
    const uint8_t other[3] = {0, 9, 255};
    // Mode 3 keeps the mask where the other one is zero; even a weak 9 clears its entry fully.
    // Mode 4 works the other way round and keeps the other mask where this one is zero. The third
    // argument is the number of bytes.
    CombineMask(mask, other, 3, 3);
    EXPECT_EQ((std::array<uint8_t, 3>{mask[0], mask[1], mask[2]}), (std::array<uint8_t, 3>{255, 0, 0}));
    uint8_t mask4[3] = {255, 255, 0};
    CombineMask(mask4, other, 3, 4);
    EXPECT_EQ((std::array<uint8_t, 3>{mask4[0], mask4[1], mask4[2]}), (std::array<uint8_t, 3>{0, 0, 255}));
}

TEST(Rasterizer, HugeAndNonFiniteCoordinatesStayInRange) {
    DibPtr dib = CreateDib(16, 16);
    PixelBuffer target;
    target.Attach(GetDibBits(*dib), 16, 16, int32_t(GetDibRowStride(*dib)), 16, nullptr);
    BaseRenderer out;
    out.Attach(target);
    Rasterizer ras;
    ras.SetClipBox(0, 0, 16, 16);
    CoverageScanline sl;
    // The corners lie far beyond the coordinate limit and surround the whole target, with one NaN
    // vertex among them. Pixel (8, 8) must still come out fully covered.
    const double far = 1e12;
    ras.MoveTo(-far, -far);
    ras.LineTo(far, -far);
    ras.LineTo(far, far);
    ras.LineTo(std::nan(""), far);
    ras.LineTo(-far, far);
    ras.ClosePolygon();
    RenderSolid(ras, sl, out, {255, 255, 255}, 255);
    EXPECT_EQ(DibRow16(*dib, 8)[8], 0xFFFF);
}

TEST(Rasterizer, CoverageModes) {
    // A half-covered pixel under each mode: plain, squared, and above the threshold.
    const struct { uint8_t mode; } cases[] = {{0}, {1}, {2}};
    for (const auto& c : cases) {
        DibPtr dib = CreateDib(4, 1);
        PixelBuffer target;
        target.Attach(GetDibBits(*dib), 4, 1, int32_t(GetDibRowStride(*dib)), 16, nullptr);
        BaseRenderer out;
        out.Attach(target);
        Rasterizer ras;
        ras.SetClipBox(0, 0, 4, 1);
        ras.SetCoverageMode(c.mode);
        ras.MoveTo(0, 0);
        ras.LineTo(1.5, 0);
        ras.LineTo(1.5, 1);
        ras.LineTo(0, 1);
        ras.ClosePolygon();
        CoverageScanline sl;
        RenderSolid(ras, sl, out, {255, 255, 255}, 255);
        const uint16_t half = DibRow16(*dib, 0)[1];
        // The outline ends at x = 1.5, so pixel 1 has coverage 128. Mode 0 uses it as it is, mode
        // 1 squares it to 128 * 128 / 256 = 64, and mode 2 raises it to full. Pixel 0 is wholly
        // inside and is white in all three modes.
        const uint16_t expected[] = {BlendOver(0, 255, 255, 255, EffectiveAlpha(128, 255)),
                                     BlendOver(0, 255, 255, 255, EffectiveAlpha(64, 255)), 0xFFFF};
        EXPECT_EQ(half, expected[c.mode]) << int(c.mode);
        EXPECT_EQ(DibRow16(*dib, 0)[0], 0xFFFF);
    }
}

}  // namespace
}  // namespace kx
