/*
 * Records figures in a path bracket and then fills, strokes or clips with the result, checking
 * pixels on a small white canvas. The order is fixed: BeginPath, record through the context or
 * straight into recordedPath, EndPath, and only then FillPath, StrokePath or SelectClipPath.
 * Filling keeps the path, so it can be stroked afterwards. The local Canvas selects a red brush
 * and a blue pen, which the tests alter in place.
 */
#include <gtest/gtest.h>

#include "graphics/brush.h"
#include "graphics/clip_region.h"
#include "graphics/device_context.h"
#include "graphics/pen.h"
#include "sheet_writer.h"

namespace kx {
namespace {

struct Canvas {
    DibPtr dib;
    DeviceContext dc;
    Brush brush{255, 0, 0};
    PatternPen pen{1, 1, 0, 0, 255};
    Brush* previousBrush;
    PatternPen* previousPen;
    Canvas(int w, int h) : dib(CreateDib(w, h)) {
        dc.SelectBitmap(dib);
        FillDib(dib.get(), 0xFFFFFF);
        // The earlier tools are kept for the destructor. Members are destroyed in reverse order,
        // pen and brush before dc, so without the restore the context would be left pointing at
        // destroyed tools.
        previousBrush = dc.SelectBrush(&brush);
        previousPen = dc.SelectPen(&pen);
    }
    ~Canvas() {
        dc.SelectBrush(previousBrush);
        dc.SelectPen(previousPen);
    }
    uint16_t at(int x, int y) const { return DibRow16(*dib, y)[x]; }
    int count(uint16_t value) const {
        int n = 0;
        for (int y = 0; y < dib->height(); ++y)
            for (int x = 0; x < dib->width(); ++x)
                n += at(x, y) == value;
        return n;
    }
};

// A right triangle with its right angle at (2, 2) and its slanted edge along x + y = 20. (5, 5) is
// inside it and (15, 15) is outside.
void RecordTriangle(RecordedPath& path) {
    path.AddMoveTo(2, 2);
    path.AddPoint(18, 2);
    path.AddPoint(2, 18);
    path.AddCloseFigure();
}

TEST(PathRendering, FillsThenStrokesTheSamePath) {
    Canvas c(20, 20);
    c.dc.BeginPath(true);
    RecordTriangle(c.dc.recordedPath());
    EXPECT_FALSE(c.dc.FillPath()) << "the bracket is still open";
    c.dc.EndPath();
    ASSERT_TRUE(c.dc.FillPath());
    EXPECT_EQ(c.at(5, 5), 0xF800);
    EXPECT_EQ(c.at(15, 15), 0xFFFF);
    ASSERT_TRUE(c.dc.StrokePath());
    // The red fill has no bits in the low five, so a nonzero result here comes from the stroke.
    EXPECT_NE(c.at(10, 2) & 0x001F, 0) << "the top edge is stroked in blue";
    c.dc.AbortPath();
    EXPECT_FALSE(c.dc.FillPath()) << "nothing recorded";
}

TEST(PathRendering, BezierRunsAreCurvesNotTheirControlPolygon) {
    // An arch from the bottom left to the bottom right; its control points are the square's top
    // corners, which the curve stays well below.
    const Point arch[] = {{2, 2}, {18, 2}, {18, 18}};
    for (const bool fill : {true, false}) {
        Canvas c(20, 20);
        c.dc.BeginPath(true);
        c.dc.MoveTo(2, 18);
        // The run takes its start from the MoveTo, so three points make one curve. Halfway along,
        // y = (18 + 3 * 2 + 3 * 2 + 18) / 8 = 6, the top of the arch. Joining the control points
        // with lines would instead fill the corners at (3, 3) and (17, 3).
        c.dc.PolyBezierTo(arch, 3);
        c.dc.CloseFigure();
        c.dc.EndPath();
        ASSERT_TRUE(fill ? c.dc.FillPath() : c.dc.StrokePath());
        EXPECT_EQ(c.at(3, 3), 0xFFFF) << fill;
        EXPECT_EQ(c.at(17, 3), 0xFFFF) << fill;
        if (fill) {
            EXPECT_EQ(c.at(10, 12), 0xF800);
        }
    }
}

TEST(PathRendering, DegenerateRectangleFill) {
    for (bool withPen : {false, true}) {
        Canvas c(20, 20);
        if (!withPen) c.pen.style = kPenNone;
        c.dc.BeginPath(true);
        // Top and bottom are both 10, so the box has no height.
        c.dc.recordedPath().AddBox(PathItemKind::Rectangle, 3, 10, 15, 10);
        c.dc.EndPath();
        c.dc.FillPath();
        // Without a pen the zero-height rectangle is a one-pixel line; with one it has no area.
        EXPECT_EQ(c.count(0xFFFF) < 400, !withPen) << withPen;
    }
}

TEST(PathRendering, FlipNeedsAReferenceRectangle) {
    for (bool reference : {false, true}) {
        Canvas c(20, 20);
        c.pen.style = kPenNone;
        c.dc.flipMode = kFlipHorizontal;
        if (reference) c.dc.SetFillReferenceRect(0, 0, 20, 20);
        c.dc.BeginPath(true);
        RecordTriangle(c.dc.recordedPath());
        c.dc.EndPath();
        c.dc.FillPath();
        // Mirrored within 0 to 20, the triangle has its right angle at (18, 2). Each of the two
        // probes lies on the slanted edge of the other triangle, which covers it only in part, so
        // full red appears at just one of them.
        EXPECT_EQ(c.at(4, 4) == 0xF800, !reference) << reference;
        EXPECT_EQ(c.at(15, 4) == 0xF800, reference) << reference;
    }
}

TEST(PathRendering, TranslucentStrokesCrossWithOneBlend) {
    Canvas c(20, 20);
    c.pen.Set(1, 3, 0x000000);
    c.pen.colorAlpha = 128;
    c.dc.BeginPath(true);
    c.dc.recordedPath().AddMoveTo(0, 10);
    c.dc.recordedPath().AddPoint(20, 10);
    c.dc.recordedPath().AddMoveTo(10, 0);
    c.dc.recordedPath().AddPoint(10, 20);
    c.dc.EndPath();
    c.dc.StrokePath();
    EXPECT_NE(c.at(10, 10), 0xFFFF);
    // Both lines belong to one path and are blended together. Blending them one after the other
    // would leave about a quarter of the white at the crossing instead of a half.
    EXPECT_EQ(c.at(10, 10), c.at(3, 10)) << "the crossing is not darker";
}

TEST(PathRendering, RunsOncePerSecondaryClip) {
    Canvas c(20, 20);
    c.pen.style = kPenNone;
    // The two clip rectangles do not touch, so one fill has to reach both and leave columns 5 to
    // 14 white.
    const Rect a{0, 0, 5, 20}, b{15, 0, 20, 20};
    c.dc.SetClipRectA(&a);
    c.dc.SetClipRectB(&b);
    c.dc.BeginPath(true);
    c.dc.recordedPath().AddBox(PathItemKind::Rectangle, 0, 0, 20, 20);
    c.dc.EndPath();
    c.dc.FillPath();
    EXPECT_EQ(c.at(2, 10), 0xF800);
    EXPECT_EQ(c.at(17, 10), 0xF800);
    EXPECT_EQ(c.at(10, 10), 0xFFFF);
}

TEST(PathRendering, ClipPathHidesOutside) {
    Canvas c(20, 20);
    c.pen.style = kPenNone;
    c.dc.BeginPath(true);
    c.dc.recordedPath().AddBox(PathItemKind::Ellipse, 0, 0, 20, 20);
    c.dc.recordedPath().AddArc(0, 0, 20, 20, 0, 90, ArcKind::Pie, 1);
    c.dc.EndPath();
    // The clip outlives the path it was made from: the next BeginPath starts a new recording, and
    // the fill of the whole square is still cut to the ellipse.
    ASSERT_TRUE(c.dc.SelectClipPath(0));
    c.dc.BeginPath(true);
    c.dc.recordedPath().AddBox(PathItemKind::Rectangle, 0, 0, 20, 20);
    c.dc.EndPath();
    c.dc.FillPath();
    EXPECT_EQ(c.at(10, 10), 0xF800);
    EXPECT_EQ(c.at(0, 0), 0xFFFF);
}

// Draws a mix of figures into a picture for viewing; the only thing asserted is that the sheet
// could be written.
TEST(PathRendering, Sheet) {
    Canvas c(320, 160);
    c.pen.Set(1, 3, 0x800000);
    c.pen.endArrowType = 1;
    c.pen.endArrowSize = 2;
    c.brush.SetGradient(6, 1, 0xFFFFFF, 0x00A0FF, nullptr, nullptr);
    // This reference serves both brackets below, so recordedPath has to keep returning the same
    // object after BeginPath.
    RecordedPath& p = c.dc.recordedPath();
    c.dc.BeginPath(true);
    p.AddMoveTo(20, 20);
    p.AddPoint(140, 30);
    p.AddPoint(80, 140);
    p.AddArc(100, 60, 150, 110, 90, 270, ArcKind::ArcFromCurrent, 1);
    p.AddCloseFigure();
    p.AddBox(PathItemKind::Ellipse, 170, 20, 300, 70);
    p.AddRoundRect(170, 90, 300, 140, 30, 30);
    c.dc.EndPath();
    c.dc.FillPath();
    c.dc.StrokePath();
    c.dc.BeginPath(true);
    const Point wave[] = {{10, 150}, {60, 100}, {110, 200}, {160, 150}};
    // A Bezier item holds its own start point, so four points make one curve, unlike the three
    // given to PolyBezierTo.
    p.AddPoints(PathItemKind::Bezier, wave, 4);
    c.dc.EndPath();
    c.pen.Set(4, 2, 0x008000);
    c.pen.endArrowType = 1;
    c.pen.endArrowSize = 2;
    c.dc.StrokePath();
    EXPECT_TRUE(test::WriteSheet(*c.dib, "paths"));
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

TEST(PathRendering, StrokesTakeThePensJoin) {
    // The outer corner of a thick closed polyline: a miter reaches it, a bevel does not.
    const struct {
        uint8_t join;
        bool corner;
    } cases[] = {{0, true}, {3, false}, {2, false}};
    for (const auto& k : cases) {
        Canvas c(40, 40);
        c.pen.Set(1, 10, 0x000000);
        c.pen.lineJoin = k.join;
        c.dc.BeginPath(true);
        const Point square[] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
        c.dc.recordedPath().AddPoints(PathItemKind::Polygon, square, 4);
        c.dc.EndPath();
        c.dc.StrokePath();
        // The pen is 10 wide, so the miter's tip is at (5, 5) and covers pixel (6, 6) fully. A
        // bevel's edge runs from (5, 10) to (10, 5) and leaves that pixel outside.
        EXPECT_EQ(c.at(6, 6) == 0x0000, k.corner) << int(k.join);
    }
}

}  // namespace
}  // namespace kx
