/*
 * Checks what FillWithBrush paints by reading RGB565 pixels back from small bitmaps. A figure is
 * painted in two steps: its path goes into the context's rasterizer, then FillWithBrush takes a
 * layout box that the gradients are laid over. Solid colours, gradients, mono patterns and
 * pictures are tried, along with clip rectangles and clip regions. Colours given as one number
 * hold red in the low byte, so 0x0000FF is red. Brushes and regions are locals declared after the
 * canvas and are destroyed before it, so tests deselect them at the end.
 */
#include <agg_ellipse.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "graphics/brush.h"
#include "graphics/clip_region.h"
#include "graphics/device_context.h"
#include "graphics/mono_pattern.h"
#include "graphics/raster/raster_state.h"
#include "sheet_writer.h"

namespace kx {
namespace {

// Leaves a closed path in the rasterizer and paints nothing until FillWithBrush runs. It is
// separate from FillBox so that a test can pass a layout box that differs from the path.
void AddBox(DeviceContext& dc, double l, double t, double r, double b) {
    Rasterizer& ras = dc.raster().rasterizer;
    ras.MoveTo(l, t);
    ras.LineTo(r, t);
    ras.LineTo(r, b);
    ras.LineTo(l, b);
    ras.ClosePolygon();
}

void FillBox(DeviceContext& dc, double l, double t, double r, double b) {
    AddBox(dc, l, t, r, b);
    dc.FillWithBrush(l, t, r, b, false);
}

void FillDisc(DeviceContext& dc, double l, double t, double r, double b) {
    // AGG takes a centre and two radii: the box (10, 10, 90, 60) becomes centre (50, 35) with
    // radii 40 and 25.
    agg::ellipse e((l + r) / 2, (t + b) / 2, (r - l) / 2, (b - t) / 2);
    dc.raster().rasterizer.AddPath(e);
    dc.FillWithBrush(l, t, r, b, true);
}

// The bitmap is declared before the context, so it exists when the constructor body selects it and
// is released only after the context is gone.
struct Canvas {
    DibPtr dib;
    DeviceContext dc;
    explicit Canvas(int w, int h, uint32_t background = 0xFFFFFF) : dib(CreateDib(w, h)) {
        dc.SelectBitmap(dib);
        FillDib(dib.get(), background);
    }
    // Gives the raw RGB565 value: 0xF800 is full red, 0x07E0 full green and 0x001F full blue. x
    // indexes the row unchecked and must be inside the bitmap.
    uint16_t at(int x, int y) const { return DibRow16(*dib, y)[x]; }
};

TEST(GradientFill, ColoursCloseTogetherStillFill) {
    // Colours two apart both step onto (1, 1, 1): the fill paints that colour rather than nothing.
    Canvas c(20, 20);
    Brush brush;
    brush.SetGradient(2, 1, 0x000000, 0x020202, nullptr, nullptr);
    c.dc.SelectBrush(&brush);
    FillBox(c.dc, 0, 0, 20, 20);
    // The mask keeps the five red bits. A component of 1 drops to 0 there, while the untouched
    // white background would give 0xF800.
    EXPECT_EQ(c.at(10, 10) & 0xF800, 0) << "painted dark";
    EXPECT_NE(c.at(10, 10), 0xFFFF);
    c.dc.SelectBrush(nullptr);
}

// Fills a fresh canvas for each style and variant and samples one point near either end of the
// run. The first colour is red and the second blue, so swapped ends fail all four checks.
TEST(GradientFill, RunsFromFirstToSecondColour) {
    const struct {
        uint8_t style, variant;
        int fromX, fromY, toX, toY;  // where the first and the second colour show
    } cases[] = {
        {2, 1, 1, 10, 98, 10},
        {2, 2, 98, 10, 1, 10},
        {1, 1, 50, 1, 50, 48},
        {3, 1, 1, 1, 98, 48},
        {4, 1, 98, 1, 1, 48},
        {5, 2, 98, 1, 48, 48},
        // Radial from the centre: variant 1 starts there, variants 2 to 4 end there.
        {6, 1, 50, 25, 1, 25},
        {6, 2, 1, 25, 50, 25},
        {6, 3, 1, 25, 50, 25},
        {6, 4, 1, 25, 50, 25},
    };
    for (const auto& k : cases) {
        Canvas c(100, 50);
        Brush brush;
        brush.SetGradient(k.style, k.variant, 0x0000FF, 0xFF0000, nullptr, nullptr);
        c.dc.SelectBrush(&brush);
        FillBox(c.dc, 0, 0, 100, 50);
        // The points lie just inside the shape, where blending may have begun, and RGB565 drops
        // low bits. Limits are therefore compared instead of exact colours.
        const Bgr from = Rgb565ToRgb(c.at(k.fromX, k.fromY)), to = Rgb565ToRgb(c.at(k.toX, k.toY));
        EXPECT_GT(from.red, 200) << int(k.style) << "/" << int(k.variant);
        EXPECT_LT(from.blue, 60) << int(k.style) << "/" << int(k.variant);
        EXPECT_GT(to.blue, 190) << int(k.style) << "/" << int(k.variant);
        EXPECT_LT(to.red, 70) << int(k.style) << "/" << int(k.variant);
        c.dc.SelectBrush(nullptr);
    }
}

TEST(GradientFill, TinyExtentNeverDivides) {
    // An end distance that rounds to 0 in the gradient's 1/16-pixel units.
    Canvas c(10, 10);
    Brush brush;
    brush.SetGradient(1, 1, 0x000000, 0xFFFFFF, nullptr, nullptr);
    c.dc.SelectBrush(&brush);
    // The lower edge at 0.01 is 0.16 of a 1/16-pixel unit, which rounds to 0.
    AddBox(c.dc, 0, -5, 10, 0.01);
    c.dc.FillWithBrush(0, -5, 10, 0.01, false);
    for (uint8_t style = 1; style <= 7; ++style) {
        brush.SetGradient(style, 1, 0x000000, 0xFFFFFF, nullptr, nullptr);
        AddBox(c.dc, 0, 0, 10, 10);
        // The path is still the full 10 x 10 box, so there are pixels to colour, while the layout
        // box is only 0.02 x 0.01. The last argument alternates with the style, which runs both of
        // its values. Nothing is compared: the test passes by getting through the fills.
        c.dc.FillWithBrush(4, 4, 4.02, 4.01, style % 2 == 0);
    }
    c.dc.SelectBrush(nullptr);
}

TEST(BrushFill, QuickDrawPaintsGradientsInTheirMeanAndSkipsPictures) {
    Canvas c(10, 10);
    Brush brush;
    brush.SetGradient(2, 1, 0x000000, 0xFEFEFE, nullptr, nullptr);
    c.dc.SelectBrush(&brush);
    c.dc.quickDraw = 1;
    FillBox(c.dc, 0, 0, 10, 10);
    // The mean of 0x00 and 0xFE is 0x7F in each component.
    EXPECT_EQ(c.at(5, 5), PackRgbToRgb565(0x7F, 0x7F, 0x7F));
    DibPtr picture = CreateDib(4, 4);
    FillDib(picture.get(), 0x0000FF);
    brush.SetDibImage(picture.get(), 0, -1, 0, RasterOp::SrcCopy);
    // The grey from the gradient must go first; only on a white target does 0xFFFF afterwards show
    // that the picture was skipped.
    FillDib(c.dib.get(), 0xFFFFFF);
    FillBox(c.dc, 0, 0, 10, 10);
    EXPECT_EQ(c.at(5, 5), 0xFFFF);
    c.dc.SelectBrush(nullptr);
}

TEST(BrushFill, MonoPatternTilesFromTheFillCorner) {
    Canvas c(16, 16);
    Brush brush;
    const uint8_t checker[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    ASSERT_TRUE(brush.SetMonoPattern(checker, 0x000000, 0xFFFFFF, 8, 8));
    c.dc.SelectBrush(&brush);
    FillBox(c.dc, 3, 3, 16, 16);
    // On a checkerboard, side neighbours differ and diagonal ones match. These samples start at
    // (3, 3), the first pixel inside the box.
    EXPECT_NE(c.at(3, 3), c.at(4, 3));
    EXPECT_EQ(c.at(3, 3), c.at(4, 4));
    EXPECT_EQ(c.at(3, 3), c.at(11, 3)) << "repeats every 8 pixels";
    EXPECT_EQ(c.at(1, 1), 0xFFFF) << "outside the shape";
    c.dc.SelectBrush(nullptr);
}

TEST(BrushFill, PictureStretchesAndKeysOut) {
    Canvas c(40, 20);
    DibPtr picture = CreateDib(2, 1);
    DibRow16(*picture, 0)[0] = 0xF800;
    DibRow16(*picture, 0)[1] = 0x07E0;
    Brush brush;
    // The key is given as a pixel value marked with kRgb565Flag and equals the right-hand pixel of
    // the picture. Stretched from 2 to 40 columns, each source pixel covers 20, so x = 5 shows red
    // and x = 35 falls on the key.
    brush.SetDibImage(picture.get(), 0, int32_t(kRgb565Flag | 0x07E0), 0, RasterOp::SrcCopy);
    c.dc.SelectBrush(&brush);
    FillBox(c.dc, 0, 0, 40, 20);
    EXPECT_EQ(c.at(5, 10), 0xF800);
    EXPECT_EQ(c.at(35, 10), 0xFFFF) << "the key colour is transparent";
    c.dc.SelectBrush(nullptr);
}

// The squares hold 100 pixels each and share 5 x 5 = 25. Mode 0 gives the union, 200 - 25 = 175;
// mode 1 the overlap, 25; mode 2 what is in just one square, 200 - 50 = 150. Modes 3 and 4 each
// leave one square less the overlap, 100 - 25 = 75.
TEST(ClipRegion, CombinesShapes) {
    const struct {
        int mode;
        int visible;  // pixels of two overlapping 10 x 10 squares, offset by 5
    } cases[] = {{0, 175}, {1, 25}, {2, 150}, {3, 75}, {4, 75}};
    for (const auto& k : cases) {
        ClipRegion region;
        region.Reset(20, 20);
        region.AddRect(0, 0, 10, 10, 3);  // a first entry is always a union
        region.AddRect(5, 5, 15, 15, k.mode);
        int visible = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                visible += region.PtIn(x, y);
        EXPECT_EQ(visible, k.visible) << k.mode;
    }
}

TEST(ClipRegion, MaskStaysInBoundsAndFollowsChanges) {
    Canvas c(20, 20);
    ClipRegion region;
    region.Reset(20, 20);
    region.AddRect(0, 0, 10, 20, 0);
    // Both points are one step outside the 20 x 20 region, to the left and below, and must answer
    // false instead of reading past the mask.
    EXPECT_FALSE(region.PtIn(-1, 5));
    EXPECT_FALSE(region.PtIn(5, 20));
    ClipRegion* previous = c.dc.SelectClipRegion(&region);
    Brush red(255, 0, 0);
    c.dc.SelectBrush(&red);
    FillBox(c.dc, 0, 0, 20, 20);
    EXPECT_EQ(c.at(5, 5), 0xF800);
    EXPECT_EQ(c.at(15, 5), 0xFFFF);
    // Adding to a selected region rebuilds its mask for the next drawing.
    region.AddRect(0, 0, 20, 10, 1);
    // Wipes the red of the first fill. The region is now columns 0 to 9 cut down to rows 0 to 9,
    // so (5, 15), red a moment ago, must stay white.
    FillDib(c.dib.get(), 0xFFFFFF);
    FillBox(c.dc, 0, 0, 20, 20);
    EXPECT_EQ(c.at(5, 5), 0xF800);
    EXPECT_EQ(c.at(5, 15), 0xFFFF);
    // A region sized for another target is not laid over this one.
    region.Reset(5, 5);
    region.AddRect(0, 0, 5, 5, 0);
    FillBox(c.dc, 0, 0, 20, 20);
    // This pixel is outside the 5 x 5 region and was outside the earlier mask too, so red here
    // shows that the fill ran unclipped.
    EXPECT_EQ(c.at(15, 15), 0xF800);
    c.dc.SelectClipRegion(previous);
    c.dc.SelectBrush(nullptr);
}

TEST(BrushFill, Sheet) {
    Canvas c(640, 560);
    Brush brush;
    c.dc.SelectBrush(&brush);
    // Row 1: gradients, seven styles by four variants, boxes and discs.
    const uint32_t pairs[][2] = {{0x0000FF, 0xFF8000}, {0x00FF00, 0x400080}};
    for (uint8_t style = 1; style <= 7; ++style)
        for (uint8_t variant = 1; variant <= 4; ++variant) {
            // Cells are 90 x 60 with boxes of 80 x 50, so the last one ends at (630, 240), clear
            // of the patterns that begin at y = 260.
            const double x = 10 + (style - 1) * 90, y = 10 + (variant - 1) * 60;
            brush.SetGradient(style, variant, pairs[variant % 2][0], pairs[variant % 2][1], nullptr, nullptr);
            if (style >= 6 && variant == 2)
                FillDisc(c.dc, x, y, x + 80, y + 50);
            else
                FillBox(c.dc, x, y, x + 80, y + 50);
        }
    // The 59 preset patterns.
    for (int code = 1; code <= kPresetPatternCount; ++code) {
        // Codes count from 1, and the integer division picks the row before the result becomes a
        // double. Code 59 has index 58, which is column 13 of row 3, at (530, 380).
        const double x = 10 + ((code - 1) % 15) * 40, y = 260 + ((code - 1) / 15) * 40;
        brush.SetMonoPattern(PresetPattern(code), 0x802000, 0xF0F0F0, 8, 8);
        FillBox(c.dc, x, y, x + 32, y + 32);
    }
    // Turned gradients: upright over the bounds, and turning with the shape.
    for (int i = 0; i < 2; ++i) {
        brush.SetGradient(2, 1, 0x0000FF, 0xFF0000, nullptr, nullptr);
        brush.SetRotateWithShape(i == 1);
        c.dc.rotation = 30;
        FillBox(c.dc, 10 + i * 100, 430, 90 + i * 100, 480);
        // The rotation stays in the context, so it is put back before the next fill.
        c.dc.rotation = 0;
    }
    // A tiled picture and a stretched one, and a disc through an elliptic clip region.
    DibPtr tile = CreateDib(6, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            DibRow16(*tile, y)[x] = (x + y) % 3 ? 0x001F : 0xFFE0;
    brush.SetDibPattern(tile.get(), -1, 200);
    FillBox(c.dc, 220, 430, 320, 530);
    brush.SetDibImage(tile.get(), 0, -1, 0, RasterOp::SrcCopy);
    FillBox(c.dc, 330, 430, 430, 530);
    ClipRegion region;
    region.Reset(640, 560);
    // A five-pointed star whose edges cross. Its bounds, 440 to 540 by 430 to 530, are exactly the
    // box of the disc painted through it.
    Point star[] = {{490, 430}, {520, 530}, {440, 470}, {540, 470}, {460, 530}};
    const uint16_t counts[] = {5};
    region.AddPolygons(star, counts, 1, 0);
    ClipRegion* previous = c.dc.SelectClipRegion(&region);
    brush.SetGradient(6, 1, 0xFFFFFF, 0x800000, nullptr, nullptr);
    FillDisc(c.dc, 440, 430, 540, 530);
    c.dc.SelectClipRegion(previous);
    c.dc.SelectBrush(nullptr);
    EXPECT_TRUE(test::WriteSheet(*c.dib, "brush_fills"));
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

// Style 2 variant 1 runs from left to right, so without turning (100, 10) and (100, 90) have the
// same colour. With a rotation of 45 the run slants, and these points, 40 rows above and below the
// centre, must differ.
TEST(BrushFill, TurningGradientFollowsTheShape) {
    for (bool turning : {false, true}) {
        Canvas c(200, 100);
        Brush brush;
        brush.SetGradient(2, 1, 0x0000FF, 0xFF0000, nullptr, nullptr);
        brush.SetRotateWithShape(turning);
        c.dc.SelectBrush(&brush);
        c.dc.rotation = 45;
        FillBox(c.dc, 0, 0, 200, 100);
        // Along one column the upright gradient holds one colour; the turned one changes.
        EXPECT_EQ(c.at(100, 10) == c.at(100, 90), !turning) << turning;
        c.dc.SelectBrush(nullptr);
    }
}

TEST(ClipSheet, RectanglesAndRegions) {
    Canvas c(400, 200);
    Brush brush;
    c.dc.SelectBrush(&brush);
    // Left: a clip rectangle narrowed twice, then a disjoint one that hides everything.
    brush.SetColorRef(0xC0C0C0);
    FillBox(c.dc, 0, 0, 200, 200);
    c.dc.IntersectClipRect(20, 20, 180, 180);
    // The two rectangles leave 60 to 180 across and 20 to 140 down.
    c.dc.IntersectClipRect(60, 0, 400, 140);
    brush.SetGradient(1, 3, 0x00A000, 0xFFFFFF, nullptr, nullptr);
    FillBox(c.dc, 0, 0, 200, 200);
    // Shares nothing with the current clip. The empty result has to hide everything and must not
    // be taken for having no clip, or the red fill below would cover the grey.
    c.dc.IntersectClipRect(300, 300, 350, 350);
    brush.SetColorRef(0x0000FF);
    FillBox(c.dc, 0, 0, 400, 200);
    // Lifts the clip that hides everything; otherwise none of the shapes on the right would
    // appear.
    c.dc.SelectClipRect(nullptr);
    // Right: each combine mode of a square and a disc-like octagon.
    for (int mode = 0; mode <= 4; ++mode) {
        ClipRegion region;
        region.Reset(400, 200);
        // Three modes to a row in cells of 62 x 90: mode 4 lands at (272, 100).
        const int x = 210 + (mode % 3) * 62, y = 10 + (mode / 3) * 90;
        region.AddRect(x, y, x + 40, y + 40, 0);
        Point octagon[] = {{x + 30, y + 15}, {x + 45, y + 15}, {x + 58, y + 28}, {x + 58, y + 45},
                           {x + 45, y + 58}, {x + 30, y + 58}, {x + 17, y + 45}, {x + 17, y + 28}};
        const uint16_t counts[] = {8};
        region.AddPolygons(octagon, counts, 1, mode);
        ClipRegion* previous = c.dc.SelectClipRegion(&region);
        brush.SetColorRef(0x804000);
        // The fill reaches past both shapes on every side, so the visible outline comes from the
        // region alone.
        FillBox(c.dc, x - 5, y - 5, x + 65, y + 65);
        c.dc.SelectClipRegion(previous);
    }
    c.dc.SelectBrush(nullptr);
    EXPECT_EQ(c.at(5, 5), PackRgbToRgb565(0xC0, 0xC0, 0xC0)) << "the disjoint clip drew nothing";
    EXPECT_TRUE(test::WriteSheet(*c.dib, "clips"));
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

TEST(BrushFill, LineWithAnEmptyBoxIsPainted) {
    // A figure that collapsed to a vertical line arrives with a zero-width layout box.
    Canvas c(10, 10);
    Brush blue(0, 0, 255);
    c.dc.SelectBrush(&blue);
    AddBox(c.dc, 5, 1, 6, 9);
    // The path covers column 5, but the box runs from 5 to 5. The fill has to go by the path and
    // not give up on a box without width.
    c.dc.FillWithBrush(5, 1, 5, 9, false);
    EXPECT_EQ(c.at(5, 5), 0x001F);
    c.dc.SelectBrush(nullptr);
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

// Paints one rectangle by three routes, through the rasterizer, FillAlignedRect and FillRect, and
// requires equal pixels. It overhangs the 30-pixel target on both sides, from -4 to 40, so each
// route also has to cut it to the clip.
TEST(BrushFill, AlignedRectanglesPaintWhatTheRasteriserPaints) {
    Canvas swept(30, 30), direct(30, 30), drawn(30, 30);
    ClipRegion region;
    region.Reset(30, 30);
    // The slanted edge ends the visible run at a different column on each row.
    Point triangle[] = {{0, 0}, {30, 0}, {0, 30}};
    const uint16_t counts[] = {3};
    region.AddPolygons(triangle, counts, 1, 0);
    const Rect clip{3, 2, 25, 27};
    Brush brush(200, 100, 50);
    for (Canvas* c : {&swept, &direct, &drawn}) {
        c->dc.SelectClipRect(&clip);
        c->dc.SelectClipRegion(&region);
        c->dc.SelectBrush(&brush);
        // Under XOR a pixel painted twice returns to its background, so a route that overlaps its
        // own runs would show up as a difference.
        c->dc.SetRop2(kRop2Xor);
    }
    FillBox(swept.dc, -4, 5, 40, 20);
    direct.dc.raster().FillAlignedRect(-4, 5, 40, 20, {200, 100, 50}, 255);
    // The rectangle operations take the row fills for such a rectangle.
    drawn.dc.FillRect(-4, 5, 40, 20);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            ASSERT_EQ(swept.at(x, y), direct.at(x, y)) << x << "," << y;
            ASSERT_EQ(swept.at(x, y), drawn.at(x, y)) << x << "," << y;
        }
    for (Canvas* c : {&swept, &direct, &drawn}) {
        c->dc.SelectClipRegion(nullptr);
        c->dc.SelectBrush(nullptr);
    }
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

// Scales of 0 and below must paint nothing. The 20-pixel tile becomes 50 pixels at 250 percent,
// larger than the canvas, and 6 at 30 percent. At 100 percent (25, 25) is already in the second
// tile, so repetition is tested as well.
TEST(BrushFill, TilesAtEveryScale) {
    const struct {
        int percent;
        bool painted;
    } cases[] = {{100, true}, {250, true}, {30, true}, {0, false}, {-50, false}};
    DibPtr tile = CreateDib(20, 20);
    FillDib(tile.get(), 0x0000FF);
    for (const auto& k : cases) {
        Canvas c(40, 40);
        Brush brush;
        brush.SetDibPattern(tile.get(), -1, k.percent);
        c.dc.SelectBrush(&brush);
        FillBox(c.dc, 0, 0, 40, 40);
        EXPECT_EQ(c.at(25, 25) == 0xF800, k.painted) << k.percent;
        c.dc.SelectBrush(nullptr);
    }
}

}  // namespace
}  // namespace kx
