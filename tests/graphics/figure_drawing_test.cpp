/*
 * Draws rectangles, ellipses, arcs and pies through a device context onto a small 16-bit canvas,
 * then checks single pixels, pixel counts or whole canvases against each other. The tests set the
 * pen and brush that a Canvas holds before they draw, since the figures take their look from those
 * tools. Figures drawn inside a path bracket are checked in the recorded path instead, and
 * compound ellipse strokes by their computed radii. The last test checks elapsed time alone:
 * extreme geometry must not make drawing run on.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "drawing_canvas.h"
#include "graphics/brush.h"
#include "graphics/device_context.h"
#include "graphics/pen.h"
#include "graphics/shape_outline.h"

namespace kx {
namespace {

constexpr uint16_t kWhite = 0xFFFF, kBlack = 0x0000;
constexpr uint16_t kFill = 0xF800;  // the red brush

// The default size matters to the checks: RecordsInsideAPathBracket expects exactly 120 * 80 white
// pixels.
struct Canvas : test::DrawingCanvas {
    explicit Canvas(int w = 120, int h = 80) : DrawingCanvas(w, h) {}
};

TEST(Rectangle, SortsItsCornersAndKeepsItsOutlineOffTheEdge) {
    Canvas a, b;
    a.dc.Rectangle(10, 20, 5, 2);
    b.dc.Rectangle(5, 2, 10, 20);
    EXPECT_EQ(a.Pixels(), b.Pixels());

    Canvas edge;
    edge.dc.Rectangle(0, 0, 50, 30);
    // The outline is moved to x = 1 and y = 1, so that its one-pixel stroke lands whole on the first
    // column and row instead of half outside the target.
    EXPECT_EQ(edge.at(0, 10), kBlack);
    EXPECT_EQ(edge.at(10, 0), kBlack);
    EXPECT_EQ(edge.at(1, 10), kFill);
    // The stroke centred on y = 30 spans 29.5 to 30.5 and is snapped to row 29, so row 28 is
    // already pure fill.
    EXPECT_EQ(edge.at(10, 29), kBlack) << "the outline along y = 30 covers one whole row";
    EXPECT_EQ(edge.at(10, 28), kFill);
}

TEST(Rectangle, ZeroWidthIsOutlinedNotFilled) {
    Canvas c;
    c.pen.style = kPenNone;
    c.dc.FillRect(0, 5, 0, 40);
    // A line in the brush along x = 1 (not on the edge), one whole pixel wide.
    int lit = 0, touched = 0;
    // One pixel is the pure brush colour and one is not white. Both counts must be 1, because a
    // line left half on each of two columns would give two blended pixels: lit 0 and touched 2.
    for (int x = 0; x < 4; ++x) {
        lit += c.at(x, 20) == kFill;
        touched += c.at(x, 20) != kWhite;
    }
    EXPECT_EQ(lit, 1);
    EXPECT_EQ(touched, 1);
}

TEST(Rectangle, DoubleLineStrokesTwoRectangles) {
    Canvas c(130, 80);
    c.brush.kind = BrushKind::None;
    c.pen.width = 9;
    // Line style 2 splits the width of 9 into three bands of 3: stroke, gap, stroke. The stroke
    // centres lie 3 outside and 3 inside the rectangle, so the top edge is drawn at 10 - 3 = 7 and
    // 10 + 3 = 13.
    c.pen.SetLineStyle(2);
    c.dc.Rectangle(10, 10, 100, 60);
    // Outlines at 7..103 and 13..97, three pixels wide; the middle of the band stays clear.
    EXPECT_EQ(c.at(50, 7), kBlack);
    EXPECT_EQ(c.at(50, 10), kWhite);
    EXPECT_EQ(c.at(50, 13), kBlack);
    EXPECT_EQ(c.at(50, 30), kWhite);
}

TEST(Rectangle, RecordsInsideAPathBracket) {
    Canvas c;
    c.dc.BeginPath(true);
    c.dc.Rectangle(10, 20, 5, 2);
    c.dc.FillArc(0, 0, 10, 10, 0, 90);
    c.brush.kind = BrushKind::None;
    c.dc.FillPie(0, 0, 10, 10, 0, 90);
    c.dc.EndPath();
    // Inside the bracket the calls only add items, in call order, and the canvas stays white. The
    // box is stored with its corners already sorted.
    const RecordedPath& p = c.dc.recordedPath();
    ASSERT_EQ(p.count(), 3);
    EXPECT_EQ(p[0].box.left, 5);
    EXPECT_EQ(p[0].box.bottom, 20);
    EXPECT_EQ(p[1].arc.kind, ArcKind::Arc);
    EXPECT_EQ(p[2].arc.kind, ArcKind::Pie) << "recorded without a usable brush";
    EXPECT_EQ(c.Count(kWhite), 120 * 80);
}

TEST(FillRectColor, IgnoresTheBrushAndHonoursXor) {
    Canvas c;
    c.dc.FillRectColor(2, 2, 10, 10, 0, 0, 255);
    // Full blue keeps its top five bits in the 5-6-5 format: 255 >> 3 = 31 = 0x001F. The red brush
    // of the canvas plays no part.
    EXPECT_EQ(c.at(5, 5), 0x001F);
    c.dc.SetRop2(kRop2Xor);
    c.dc.FillRectColor(2, 2, 10, 10, 0, 0, 255);
    EXPECT_EQ(c.at(5, 5), 0x001F ^ 0x001F) << "XOR of the colour over itself";
}

TEST(RoundRect, CornerSizeIsHalvedWithoutItsSign) {
    Canvas a, b;
    a.dc.RoundRect(10, 10, 80, 60, 7, 7);
    b.dc.RoundRect(10, 10, 80, 60, -7, -7);
    EXPECT_EQ(a.Pixels(), b.Pixels());
    Canvas square;
    square.pen.style = kPenNone;
    // Half of 1 is 0 in whole numbers, so no radius is left and the corner pixel is fully covered.
    square.dc.RoundRect(10, 10, 80, 60, 1, 1);
    EXPECT_EQ(square.at(10, 10), kFill) << "a corner size of 1 leaves square corners";
}

TEST(Ellipse, PassesThroughTheRectangleEdges) {
    Canvas c;
    c.pen.style = kPenNone;
    c.dc.Ellipse(0, 0, 10, 10);
    EXPECT_EQ(c.at(5, 5), kFill);
    EXPECT_EQ(c.at(0, 0), kWhite);
    EXPECT_EQ(c.at(11, 5), kWhite);

    CompoundEllipseStroke outlines[3];
    c.pen.width = 6;
    c.pen.SetLineStyle(5);
    // Line style 5 gives three outlines. With a pen of 6 they sit 3 outside, on, and 3 inside the
    // radii 30 and 40. The dash scale compares an outline's radii with the nominal ones: sqrt(27²
    // + 37²) / sqrt(30² + 40²) is about 0.92, so the dashes shrink with the inner ellipse.
    ASSERT_EQ(CompoundEllipseStrokes(c.pen, 30, 40, outlines), 3);
    EXPECT_DOUBLE_EQ(outlines[0].rx, 33);
    EXPECT_DOUBLE_EQ(outlines[1].width, 2);
    EXPECT_DOUBLE_EQ(outlines[2].dashScale, std::sqrt(27.0 * 27 + 37 * 37) / 50);
}

TEST(Arc, DirectionAndForms) {
    // 0 to 90 counterclockwise is the upper right quarter; clockwise it is the other three.
    Canvas ccw, cw;
    // The circle has its centre at (40, 40) and radius 30. Its 45 degree point is about 21 right
    // and 21 up, near (61, 18), and (18, 61) is the point opposite.
    ccw.dc.FrameArc(10, 10, 70, 70, 0, 90);
    cw.dc.arcDirection = 2;
    cw.dc.FrameArc(10, 10, 70, 70, 0, 90);
    EXPECT_NE(ccw.at(61, 18), kWhite);
    EXPECT_EQ(ccw.at(18, 61), kWhite);
    EXPECT_EQ(cw.at(61, 18), kWhite);
    EXPECT_NE(cw.at(18, 61), kWhite);

    Canvas chord;
    chord.pen.style = kPenNone;
    // The chord closes the upper half along y = 40, so (40, 20) is inside it and (40, 50) is below
    // it.
    chord.dc.Arc(10, 10, 70, 70, 0, 180);
    EXPECT_EQ(chord.at(40, 20), kFill) << "an arc's fill is its chord region";
    EXPECT_EQ(chord.at(40, 50), kWhite);

    Canvas to;
    to.dc.MoveTo(0, 40);
    // The arc starts at 180 degrees, the point (10, 40), so the joining line runs along y = 40
    // from x = 0 and lands on row 39. It ends at 0 degrees, the point (70, 40).
    to.dc.ArcTo(10, 10, 70, 70, 180, 0);
    EXPECT_NEAR(to.dc.curX, 70, 1e-6) << "the current point ends on the arc's end";
    EXPECT_NE(to.at(5, 39), kWhite) << "joined by a line from the current point";
    EXPECT_EQ(to.Count(kFill), 0) << "never filled";
}

TEST(Arc, ArrowheadsOnArcsButNotOnPies) {
    Canvas arc, pie;
    for (Canvas* c : {&arc, &pie}) {
        c->brush.kind = BrushKind::None;
        c->pen.endArrowType = 1;
        c->pen.endArrowSize = 9;
    }
    arc.dc.FrameArc(10, 10, 70, 70, 90, 270);
    pie.dc.FramePie(10, 10, 70, 70, 90, 270);
    // The end sits at the bottom point (40, 70), reached from the left: only the arc has a triangle
    // spreading back along it.
    auto inkNearEnd = [](const Canvas& c) {
        int n = 0;
        for (int y = 60; y < 78; ++y)
            for (int x = 24; x < 41; ++x)
                n += c.at(x, y) != kWhite;
        return n;
    };
    // The pie's closing radius down to (40, 70) also inks the counted area, so the arc's triangle
    // has to outweigh it by a clear margin.
    EXPECT_GT(inkNearEnd(arc), inkNearEnd(pie) + 40);
}

TEST(Arc, NonFiniteAnglesDrawNothing) {
    Canvas c;
    c.dc.Arc(10, 10, 70, 70, std::numeric_limits<float>::infinity(), 90);
    c.dc.Pie(10, 10, 70, 70, 0, std::nanf(""));
    // The position set here must survive the refused ArcTo, or the next joined figure would start
    // from a point that is not a number.
    c.dc.MoveTo(3, 4);
    c.dc.ArcTo(10, 10, 70, 70, std::nanf(""), 90);
    EXPECT_EQ(c.Count(kFill), 0);
    EXPECT_EQ(c.dc.curX, 3) << "a refused arc leaves the current point";
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

// Extreme coordinates and sizes, as a damaged metafile may give them: every figure ends promptly
// and stays inside the target.
TEST(HostileFigures, ExtremeGeometryEndsPromptly) {
    const auto began = std::chrono::steady_clock::now();
    // Style 2 has dash and gap as long as the effective width. A side over four billion units long
    // would hold hundreds of millions of dashes if they were all cut, not just the visible ones.
    for (int style : {kPenSolid, 2, 7}) {
        Canvas c;
        c.pen.style = style;
        c.pen.width = style == 7 ? 1 << 20 : 3;
        c.pen.SetLineStyle(style == 2 ? 5 : 1);
        c.pen.endArrowType = c.pen.startArrowType = 3;
        c.pen.endArrowSize = c.pen.startArrowSize = 9;
        // The width of this box is 2^32 - 1, which does not fit in int32_t. Sizes and centres have
        // to be computed in a wider type.
        c.dc.Rectangle(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
        c.dc.RoundRect(INT32_MIN, -5, INT32_MAX, 5, INT32_MIN, INT32_MAX);
        c.dc.Ellipse(-2'000'000'000, -2'000'000'000, 2'000'000'000, 2'000'000'000);
        c.dc.Arc(-1'000'000, -1'000'000, 1'000'000, 1'000'000, 1e30f, -1e30f);
        c.dc.Pie(0, 0, 60, 60, 3e38f, 0);
        c.dc.MoveTo(1e300, -1e300);
        c.dc.ArcTo(INT32_MIN, 0, INT32_MAX, 10, 0, 720000);
        c.dc.LineTo(std::nan(""), 5);
        const Point wild[] = {{INT32_MIN, INT32_MIN}, {INT32_MAX, 0}, {0, INT32_MAX}, {INT32_MIN, 7}};
        c.dc.Polyline(wild, 4);
        c.dc.PolylineTo(wild, 4);
        c.dc.Polygon(wild, 4);
        c.dc.PolyBezier(wild, 4);
        // PolyPolygon gets no total, so the counts must add up to no more than the four points in
        // wild.
        const uint16_t counts[] = {2, 2};
        c.dc.PolyPolygon(wild, counts, 2);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(30));
}

}  // namespace
}  // namespace kx
