/*
 * These tests draw polygons and Bezier curves on a small bitmap and judge the result by its pixels
 * and by the returned flags. A test makes its own Canvas, changes the pen or brush fields, draws
 * through the canvas's device context and reads back single pixels with at, or whole-canvas counts
 * with Ink and Blended. Pen, brush and raster mode have to be set before the drawing call that
 * they should affect.
 */
#include <gtest/gtest.h>

#include "drawing_canvas.h"
#include "graphics/brush.h"
#include "graphics/device_context.h"
#include "graphics/pen.h"

namespace kx {
namespace {

constexpr uint16_t kWhite = 0xFFFF, kFill = 0xF800;

struct Canvas : test::DrawingCanvas {
    explicit Canvas(int w = 80, int h = 60) : DrawingCanvas(w, h) {}
};

TEST(Polygon, CountsAndRecording) {
    Canvas c;
    const Point one[] = {{5, 5}};
    EXPECT_FALSE(c.dc.Polygon(one, 1));
    EXPECT_FALSE(c.dc.FillPolygon(one, 1));
    EXPECT_FALSE(c.dc.Polygon(one, 0));
    // The same one-point Polygon that was refused above is accepted between BeginPath and EndPath.
    // FillPolygon is refused in both states and adds nothing, so the recorded path ends with one
    // point, and no ink appears.
    c.dc.BeginPath(true);
    EXPECT_TRUE(c.dc.Polygon(one, 1)) << "a bracket records a one-point polygon";
    EXPECT_FALSE(c.dc.FillPolygon(one, 1));
    c.dc.EndPath();
    EXPECT_EQ(c.dc.recordedPath().count(), 1);
    EXPECT_EQ(c.Ink(), 0);
}

TEST(Polygon, CollapsedFillIsAOnePixelLine) {
    Canvas c;
    // All three points have y = 10, so the figure has no area. The last point turns back to x =
    // 30, inside the span from 10 to 50.
    const Point flat[] = {{10, 10}, {50, 10}, {30, 10}};
    EXPECT_TRUE(c.dc.FillPolygon(flat, 3));
    int lit = 0;
    // Rows 7 to 12 are scanned because a thicker line would also light the neighbours of row 10; a
    // sum of 1 proves a single row.
    for (int y = 7; y < 13; ++y)
        lit += c.at(30, y) == kFill;
    EXPECT_EQ(lit, 1);
    EXPECT_EQ(c.at(60, 10), kWhite);
}

TEST(Polygon, XorFillsPaintEachPixelOnce) {
    const Point tri[] = {{5, 5}, {70, 12}, {20, 55}};
    Canvas copy, xored;
    // With no pen, the pixels counted come from the fill alone and not from an outline's edges.
    copy.pen.style = xored.pen.style = kPenNone;
    copy.dc.Polygon(tri, 3);
    EXPECT_GT(copy.Blended({kFill}), 0) << "copied fills have anti-aliased edges";
    xored.dc.SetRop2(kRop2Xor);
    xored.dc.Polygon(tri, 3);
    // One XOR pass over white leaves 0xFFFF ^ 0xF800 = 0x07FF; a second pass over the same pixel
    // would turn it white again.
    EXPECT_EQ(xored.Blended({uint16_t(kWhite ^ kFill)}), 0);

    Canvas sets;
    sets.pen.style = kPenNone;
    const uint16_t counts[] = {3};
    EXPECT_TRUE(sets.dc.FillPolyPolygon(tri, counts, 1));
    EXPECT_EQ(sets.Blended({kFill}), 0) << "sets of polygons always fill without anti-aliasing";
    EXPECT_FALSE(sets.dc.PolyPolygon(tri, counts, 0));
}

TEST(PolyBezier, SegmentCountsAndTheCurrentPoint) {
    const Point pts[] = {{5, 50}, {20, 5}, {50, 5}, {70, 50}, {60, 55}, {50, 55}, {40, 50}};
    Canvas c;
    c.brush.kind = BrushKind::None;
    EXPECT_TRUE(c.dc.PolyBezier(pts, 4));
    // A curve needs one start point and three more for each segment: 4 and 7 points pass, 5 and 6
    // do not.
    EXPECT_FALSE(c.dc.PolyBezier(pts, 5));
    EXPECT_FALSE(c.dc.PolyBezier(pts, 6));
    EXPECT_TRUE(c.dc.PolyBezier(pts, 7));
    EXPECT_GT(c.Ink(), 0);

    c.dc.MoveTo(10, 10);
    EXPECT_FALSE(c.dc.PolyBezierTo(pts, 0)) << "no segment: refused before reading any point";
    EXPECT_EQ(c.dc.curX, 10);
    // The start is the current point, so three points make a whole segment here. Its end, pts[2] =
    // (50, 5), becomes the new current point.
    EXPECT_TRUE(c.dc.PolyBezierTo(pts, 3));
    EXPECT_EQ(c.dc.curX, 50);
    EXPECT_EQ(c.dc.curY, 5);
    EXPECT_FALSE(c.dc.PolyBezierTo(nullptr, 3));
}

TEST(PolyBezier, FillClosesBackToTheStart) {
    const Point arch[] = {{10, 50}, {10, 0}, {70, 0}, {70, 50}};
    Canvas c;
    c.pen.style = kPenNone;
    EXPECT_TRUE(c.dc.PolyBezier(arch, 4));
    // At its middle the arch reaches x = (10 + 30 + 210 + 70) / 8 = 40 and y = (50 + 0 + 0 + 50) /
    // 8 = 12.5. So (40, 30) lies between the curve and the closing chord at y = 50, and (40, 55)
    // lies below that chord.
    EXPECT_EQ(c.at(40, 30), kFill);
    EXPECT_EQ(c.at(40, 55), kWhite);
    const Point single[] = {{10, 10}};
    EXPECT_TRUE(c.dc.FillPolyBezier(single, 1)) << "one point passes and fills nothing";
}

TEST(PolyBezier, ArrowheadsShortenTheCurve) {
    // Four control points on one row make a straight curve, so ink far from y = 30 can only come
    // from the arrowhead.
    const Point line[] = {{10, 30}, {30, 30}, {50, 30}, {70, 30}};
    Canvas plain, arrowed;
    plain.brush.kind = arrowed.brush.kind = BrushKind::None;
    arrowed.pen.endArrowType = 4;  // a diamond: centred on the end, no trim
    arrowed.pen.endArrowSize = 9;
    plain.dc.PolyBezier(line, 4);
    arrowed.dc.PolyBezier(line, 4);
    EXPECT_EQ(plain.at(70, 25), kWhite);
    EXPECT_NE(arrowed.at(70, 25), kWhite) << "the diamond spreads across the end point";
}

}  // namespace
}  // namespace kx
