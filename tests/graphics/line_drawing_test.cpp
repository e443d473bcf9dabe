/*
 * Draws lines and polylines onto a white 16-bit Dib and checks which rows and columns hold ink,
 * where the current point ends and what a path bracket records. The local Canvas ties a Dib, a
 * device context and a black one-pixel pen together; tests change the pen in place and draw
 * through the context. LineTo and PolylineTo start from the current point and move it, while
 * Polyline leaves it alone, so many checks depend on the MoveTo before them. Compound sub-lines
 * are also computed directly, without drawing.
 */
#include "graphics/line_drawing.h"

#include <gtest/gtest.h>

#include <chrono>

#include "graphics/device_context.h"
#include "graphics/pen.h"
#include "sheet_writer.h"

namespace kx {
namespace {

constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kBlack = 0x0000;

struct Canvas {
    DibPtr dib;
    DeviceContext dc;
    PatternPen pen{kPenSolid, 1, 0, 0, 0};

    Canvas(int w, int h) : dib(CreateDib(w, h)) {
        // The bitmap has to be selected before the fill, which paints the selected target. The
        // corners of FillRectRgb are inclusive, hence w - 1 and h - 1.
        dc.SelectBitmap(dib);
        dc.FillRectRgb(nullptr, 0, 0, w - 1, h - 1, 255, 255, 255);
        dc.SelectPen(&pen);
    }
    ~Canvas() { dc.SelectPen(nullptr); }
    uint16_t at(int x, int y) const { return DibRow16(*dib, y)[x]; }
    int Count(uint16_t value) const {
        int n = 0;
        for (int y = 0; y < dib->height(); ++y)
            for (int x = 0; x < dib->width(); ++x)
                n += at(x, y) == value;
        return n;
    }
    // Counts blended pixels too, which a count of black alone would miss.
    int NotWhite() const { return dib->width() * dib->height() - Count(kWhite); }
    // The rows that hold any ink in column x.
    std::vector<int> InkRows(int x) const {
        std::vector<int> rows;
        for (int y = 0; y < dib->height(); ++y)
            if (at(x, y) != kWhite) rows.push_back(y);
        return rows;
    }
};

TEST(LineTo, OnePixelLinesCoverWholePixels) {
    Canvas c(40, 20);
    c.dc.MoveTo(2, 10);
    c.dc.LineTo(30, 10);
    // The stroke's edges at 9.5 and 10.5 snap to one whole row at full strength.
    EXPECT_EQ(c.InkRows(15), std::vector<int>{9});
    EXPECT_EQ(c.at(15, 9), kBlack);
    EXPECT_EQ(c.dc.curX, 30);

    Canvas two(40, 20);
    two.pen.width = 2;
    two.dc.MoveTo(2, 10);
    two.dc.LineTo(30, 10);
    // Width 2 spans y = 9 to 11, which is two whole rows with no snapping needed.
    EXPECT_EQ(two.InkRows(15), (std::vector<int>{9, 10}));
}

TEST(LineTo, DrawsNothingForThePointItStartsFromOrWithoutAPen) {
    Canvas c(40, 20);
    c.dc.MoveTo(5, 5);
    // The end equals the start, so the line has no direction to stroke along and leaves no dot.
    c.dc.LineTo(5, 5);
    EXPECT_EQ(c.NotWhite(), 0);

    c.pen.style = kPenNone;
    c.dc.LineTo(30, 5);
    EXPECT_EQ(c.NotWhite(), 0);
    EXPECT_EQ(c.dc.curX, 5) << "a pen that draws nothing does not move the current point";
}

TEST(LineTo, CompoundPenDrawsParallelSubLines) {
    Canvas c(40, 24);
    c.pen.SetLineStyle(2);
    // A double line needs room for stroke, gap and stroke, so the pen of width 1 counts as 3 wide.
    // Row 9 between the two sub-lines stays white.
    ASSERT_EQ(c.pen.effectiveWidth, 3);
    c.dc.MoveTo(0, 10);
    c.dc.LineTo(30, 10);
    // Sub-lines one pixel wide along y = 11 and y = 9, each on one whole row.
    EXPECT_EQ(c.InkRows(15), (std::vector<int>{8, 10}));

    CompoundSubLine lines[3];
    c.pen.SetLineStyle(3);
    CompoundSubLine flipped[3];
    c.pen.SetLineStyle(4);
    // Styles 3 and 4 both pair a thick and a thin line, on opposite sides. Style 3 flipped
    // vertically must therefore give the same sub-lines as style 4 unflipped.
    ASSERT_EQ(CompoundLineStrokes(c.pen, kFlipNone, 0, 10, 30, 10, lines), 2);
    c.pen.SetLineStyle(3);
    ASSERT_EQ(CompoundLineStrokes(c.pen, kFlipVertical, 0, 10, 30, 10, flipped), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_DOUBLE_EQ(flipped[i].y0, lines[i].y0) << "a vertical flip swaps the thick and thin sides";
        EXPECT_DOUBLE_EQ(flipped[i].width, lines[i].width);
    }
    EXPECT_EQ(CompoundLineStrokes(c.pen, kFlipNone, 5, 5, 5, 5, lines), 0) << "no direction, no sub-lines";
}

TEST(LineTo, ArrowheadLongerThanTheLineIsDrawnAlone) {
    Canvas c(60, 40);
    c.pen.endArrowType = 1;
    c.pen.endArrowSize = 9;  // 14 pixels long, trims 13
    c.dc.MoveTo(40, 20);
    // The line is 5 long but the head would trim 13, so nothing is left to stroke. A stroke
    // trimmed regardless would run backwards, from x = 40 to x = 32.
    c.dc.LineTo(45, 20);
    // The triangle points at (45, 20) and spreads back towards x = 31; no stroke beyond it.
    EXPECT_GT(c.NotWhite(), 0);
    for (int x = 0; x < 30; ++x)
        EXPECT_TRUE(c.InkRows(x).empty()) << x;
    for (int x = 47; x < 60; ++x)
        EXPECT_TRUE(c.InkRows(x).empty()) << x;
}

TEST(Polyline, PointListRules) {
    Canvas c(40, 40);
    const Point bent[] = {{0, 5}, {20, 5}, {20, 30}};
    EXPECT_TRUE(c.dc.Polyline(bent, 3));
    EXPECT_FALSE(c.InkRows(1).empty()) << "x = 0 is taken as 1";
    EXPECT_EQ(c.dc.curX, 0) << "a polyline leaves the current point";

    // Polyline needs two points of its own. PolylineTo begins at the current point, so a single
    // point is enough for it, but zero and negative counts are refused.
    EXPECT_FALSE(c.dc.Polyline(bent, 1));
    EXPECT_FALSE(c.dc.Polyline(nullptr, 3));
    EXPECT_FALSE(c.dc.PolylineTo(bent, 0));
    EXPECT_FALSE(c.dc.PolylineTo(bent, -4));

    c.dc.MoveTo(10, 35);
    EXPECT_TRUE(c.dc.PolylineTo(bent, 3));
    EXPECT_EQ(c.dc.curX, 20);
    EXPECT_EQ(c.dc.curY, 30);
}

TEST(Polyline, RecordsInsideAPathBracket) {
    Canvas c(40, 40);
    const Point pts[] = {{1, 2}, {3, 4}, {5, 6}};
    c.dc.BeginPath(true);
    EXPECT_FALSE(c.dc.Polyline(pts, 1));
    EXPECT_TRUE(c.dc.Polyline(pts, 3));
    EXPECT_TRUE(c.dc.PolylineTo(pts, 1));
    EXPECT_TRUE(c.dc.FramePolygon(pts, 3));
    c.dc.EndPath();
    // Four calls leave three items: the one-point polyline was refused before anything was
    // recorded.
    ASSERT_EQ(c.dc.recordedPath().count(), 3);
    EXPECT_EQ(c.dc.recordedPath()[0].kind, PathItemKind::Polyline);
    EXPECT_EQ(c.dc.recordedPath()[1].kind, PathItemKind::LineTo);
    EXPECT_EQ(c.dc.recordedPath()[2].kind, PathItemKind::Polygon);
    EXPECT_EQ(c.NotWhite(), 0);
}

TEST(Polyline, FramePolygonIsClosedAndIgnoresArrowheads) {
    Canvas closed(40, 40), open(40, 40);
    const Point tri[] = {{5, 5}, {30, 5}, {30, 30}};
    // Both pens carry the same arrowhead, so the pictures differ only in the closing edge and in
    // how each figure treats its ends.
    closed.pen.endArrowType = open.pen.endArrowType = 1;
    closed.pen.endArrowSize = open.pen.endArrowSize = 5;
    EXPECT_TRUE(closed.dc.FramePolygon(tri, 3));
    EXPECT_TRUE(open.dc.Polyline(tri, 3));
    // The closing edge from (30, 30) back to (5, 5) crosses (17, 17).
    EXPECT_NE(closed.at(17, 17), kWhite);
    EXPECT_EQ(open.at(17, 17), kWhite);
}

TEST(LineTo, HugeDashedLineOnlyCutsWhatCanBeSeen) {
    Canvas c(200, 50);
    c.pen.style = 2;  // dash and gap one pixel each
    const auto start = std::chrono::steady_clock::now();
    // The line is 2e8 long and would hold 1e8 dash and gap pairs. Only 200 pixels are visible, of
    // which every other one is black, hence the count of 100.
    c.dc.MoveTo(-1e8, 20);
    c.dc.LineTo(1e8, 20);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::milliseconds(3000));
    // Alternate pixels of one row: the pattern keeps its phase across the unseen part.
    EXPECT_EQ(c.Count(kBlack), 100);
    EXPECT_NE(c.at(100, 19), c.at(101, 19));

    Canvas solid(200, 50);
    // These coordinates lie beyond the range of int32_t. The line has a slope of 1 through the
    // origin and so must still cross (25, 25).
    solid.dc.MoveTo(-3e9, -3e9);
    solid.dc.LineTo(3e9, 3e9);
    EXPECT_NE(solid.at(25, 25), kWhite) << "a far line keeps its slope";
}

}  // namespace
}  // namespace kx
