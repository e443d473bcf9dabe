/*
 * These tests cover the geometry behind strokes and then the strokes as painted. The first two
 * compare transforms with matrices built by hand and check the rules that snap widths and
 * positions to pixels. The others draw through a Canvas, which ties a bitmap, a device context and
 * a pen together, and compare pixels with one another rather than with fixed colours, so that they
 * do not depend on exact blending values.
 */
#include "graphics/stroke_render.h"

#include <gtest/gtest.h>

#include "base/math.h"
#include "graphics/brush.h"
#include "graphics/snapped_stroke.h"

namespace kx {
namespace {

constexpr uint16_t kWhite = 0xFFFF;

TEST(ShapeTransform, HalfExtentsAndFlips) {
    DeviceContext dc;
    // Finds the pivot by moving two candidates through the matrix and returning the one that stays
    // in place. The candidates fit a size of 5 only: 2.5 is its true half and 2.0 its half in
    // whole pixels. If neither stays, the result is w / 2.
    auto pivotOf = [&](double w, int16_t rotation, bool snap) {
        dc.rotation = rotation;
        agg::trans_affine m;
        MakeShapeTransform(dc, m, 0, 0, w, w, snap);
        // The pivot is the one point that the rotation leaves in place.
        double x = w / 2, y = w / 2;
        for (double probe : {2.0, 2.5}) {
            double px = probe, py = probe;
            m.transform(&px, &py);
            if (std::abs(px - probe) < 1e-9 && std::abs(py - probe) < 1e-9) x = y = probe;
        }
        return x;
    };
    EXPECT_DOUBLE_EQ(pivotOf(5, 90, true), 2.0) << "whole-pixel halves under a quarter turn";
    EXPECT_DOUBLE_EQ(pivotOf(5, 45, true), 2.5);
    EXPECT_DOUBLE_EQ(pivotOf(5, 90, false), 2.5);

    // A horizontal flip with 30 degrees is the mirror turned by 330.
    dc.rotation = 30;
    dc.flipMode = kFlipHorizontal;
    agg::trans_affine flipped;
    MakeCentredTransform(dc, flipped, 0, 0, 10, 10);
    // The centre is (10, 10), so the last two arguments of MakeCentredTransform act as half
    // extents, while MakeShapeTransform above turns about half of the size it is given. The
    // factors apply in the order written: centre to origin, mirror, turn, then back. One mirror
    // reverses the turn, 360 - 30 = 330; two mirrors cancel that, so the case below keeps 30.
    agg::trans_affine expected = agg::trans_affine_translation(-10, -10);
    expected.flip_x();
    expected *= agg::trans_affine_rotation(DegreesToRadians(330));
    expected *= agg::trans_affine_translation(10, 10);
    EXPECT_TRUE(flipped.is_equal(expected, 1e-9));
    dc.flipMode = kFlipBoth;
    agg::trans_affine both;
    MakeCentredTransform(dc, both, 0, 0, 10, 10);
    agg::trans_affine turned = agg::trans_affine_translation(-10, -10);
    turned.flip_x();
    turned.flip_y();
    turned *= agg::trans_affine_rotation(DegreesToRadians(30));
    turned *= agg::trans_affine_translation(10, 10);
    EXPECT_TRUE(both.is_equal(turned, 1e-9));
}

TEST(SnappedStroke, SnapsOddWidthsOnly) {
    // The fraction is dropped before the odd test: 3.9 counts as 3 and snaps. Widths below 1, also
    // negative ones, snap as a width of 1 does.
    const struct {
        double width;
        bool snaps;
    } cases[] = {{0.5, true}, {1, true}, {2, false}, {3, true}, {3.9, true}, {4, false}, {-1, true}};
    for (const auto& c : cases)
        EXPECT_EQ(SnapsWidth(c.width), c.snaps) << c.width;
    // This rounds down, also below zero, after a small allowance of 1/256: 10.99 + 0.0039 stays
    // under 11, but 10.999 + 0.0039 passes it.
    EXPECT_EQ(SnapToPixel(9.5), 9);
    EXPECT_EQ(SnapToPixel(-0.5), -1);
    EXPECT_EQ(SnapToPixel(10.99), 10);
    EXPECT_EQ(SnapToPixel(10.999), 11) << "within 1/256 of the next pixel";
}

// The context is given the address of the pen, which is a member of the same object, so the pen
// has to stay in place while it is selected.
struct Canvas {
    DibPtr dib = CreateDib(60, 40);
    DeviceContext dc;
    PatternPen pen{kPenSolid, 6, 0, 0, 255};
    Canvas() {
        dc.SelectBitmap(dib);
        // Corners are inclusive: 59 and 39 are the last column and row of the 60 by 40 bitmap.
        dc.FillRectRgb(nullptr, 0, 0, 59, 39, 255, 255, 255);
        dc.SelectPen(&pen);
    }
    // Members are destroyed in reverse order, the pen before the context, so the pen is deselected
    // first and the context does not end up holding a dead one.
    ~Canvas() { dc.SelectPen(nullptr); }
    uint16_t at(int x, int y) const { return DibRow16(*dib, y)[x]; }
};

TEST(RenderStroke, OverlapsOfOneFigurePaintOnce) {
    Canvas c;
    c.pen.colorAlpha = 128;
    // The first and last segments cross at (30, 20). Were they painted one after the other, the
    // half-transparent pen would blend there twice, while (15, 20) lies on the first segment
    // alone.
    const Point cross[] = {{5, 20}, {55, 20}, {30, 5}, {30, 35}};
    c.dc.Polyline(cross, 4);
    EXPECT_EQ(c.at(30, 20), c.at(15, 20)) << "the crossing is no darker than the rest";
    EXPECT_NE(c.at(15, 20), kWhite);
}

TEST(RenderStroke, PatternPensPaintTheirPattern) {
    Canvas c;
    // Columns alternately set and clear; row 0 of the bits is the pattern's last row.
    const uint8_t bits[] = {0xAA, 0xAA};
    ASSERT_TRUE(c.pen.BuildPattern(6, bits, 0x000000, 0x00FF00, 8, 2));
    c.dc.DrawLine(5, 20, 55, 20);
    EXPECT_NE(c.at(20, 20), c.at(21, 20)) << "the pattern, not one colour";

    Canvas quick;
    quick.pen.style = 4;
    quick.dc.quickDraw = 1;
    quick.dc.DrawLine(5, 20, 55, 20);
    // The range stays three pixels inside the ends at 5 and 55, so the shape of the caps has no
    // influence.
    for (int x = 8; x < 52; ++x)
        EXPECT_NE(quick.at(x, 20), kWhite) << "quick drawing strokes solid: " << x;
}

// The caps of thin horizontal and vertical strokes sit on the pixel grid: a round cap of a
// one-pixel line covers what a butt cap covers, and one of an odd width stays inside the rows or
// columns of the line.
TEST(SnappedStroke, RoundCapsOfThinAxisLinesStayOnTheGrid) {
    const struct {
        int32_t width;
        int x1, y1, x2, y2;
    } cases[] = {{1, 10, 20, 50, 20}, {1, 30, 5, 30, 35}, {3, 10, 20, 50, 20}, {3, 30, 5, 30, 35}};
    for (const auto& t : cases) {
        Canvas butt, round;
        for (Canvas* c : {&butt, &round}) {
            c->pen.width = t.width;
            c->pen.lineCap = c == &round ? 2 : 0;
            c->dc.DrawLine(t.x1, t.y1, t.x2, t.y2);
        }
        const bool horizontal = t.y1 == t.y2;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                // The butt line is sampled five pixels in from its start, where only its body
                // lies, to learn which rows or columns the line occupies. A round-capped pixel
                // outside them has spread across the line.
                const bool across = horizontal ? (round.at(x, y) != kWhite && butt.at(t.x1 + 5, y) == kWhite)
                                               : (round.at(x, y) != kWhite && butt.at(x, t.y1 + 5) == kWhite);
                EXPECT_FALSE(across) << "width " << t.width << " at " << x << "," << y;
                // Width 3 may still grow along its axis at the caps; only width 1 has to match
                // pixel for pixel.
                if (t.width == 1) {
                    EXPECT_EQ(round.at(x, y), butt.at(x, y)) << x << "," << y;
                }
            }
    }
}

}  // namespace
}  // namespace kx
