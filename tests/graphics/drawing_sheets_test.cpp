// Sheets of every pen, dash, arrowhead, figure and rotation, written under sheets/ for looking at.
// Each also checks that the sheet holds ink, so that a drawing path that silently stops painting
// is caught.
#include <gtest/gtest.h>

#include "drawing_canvas.h"
#include "graphics/brush.h"
#include "graphics/device_context.h"
#include "graphics/pen.h"
#include "sheet_writer.h"

namespace kx {
namespace {

// The canvas with a pale orange brush, plus the pen setup and closing check shared by the sheets.
struct Sheet : test::DrawingCanvas {
    Sheet(int w, int h) : DrawingCanvas(w, h, 255, 220, 120) {}
    // Sets style, width and line style and clears both arrowheads, so arrowheads must be set after
    // this call. Cap, colour and alpha are left alone and carry over to later lines until changed.
    void Pen(int style, int width, int lineStyle = 1) {
        pen.style = style;
        pen.width = width;
        pen.SetLineStyle(lineStyle);
        pen.endArrowType = pen.endArrowSize = pen.startArrowType = pen.startArrowSize = 0;
    }
    void Finish(const std::string& name) {
        // EXPECT lets the test go on after a failure, so a blank sheet is still written and can be
        // looked at.
        EXPECT_GT(Ink(), 0) << name;
        test::WriteSheet(*dib, name);
    }
};

TEST(DrawingSheets, Pens) {
    Sheet s(640, 480);
    // Widths 1 to 6, solid, with each cap.
    for (int cap = 0; cap < 3; ++cap) {
        for (int w = 1; w <= 6; ++w) {
            s.Pen(kPenSolid, w);
            s.pen.lineCap = uint8_t(cap);
            // Gives each pair of cap and width its own row, 12 pixels apart: cap 2 at width 6 is
            // row 17, at y = 224, above the compound lines that start at 250.
            const int y = 20 + (cap * 6 + w - 1) * 12;
            s.dc.DrawLine(20, y, 200, y);
        }
    }
    // Dash styles 2 to 9 at widths 1 and 3, horizontal and slanted.
    for (int style = 2; style <= 9; ++style) {
        const int y = 20 + (style - 2) * 24;
        s.Pen(style, 1);
        s.dc.DrawLine(230, y, 420, y);
        s.Pen(style, 3);
        s.dc.DrawLine(230, y + 10, 420, y + 10);
        s.dc.DrawLine(440 + (style - 2) * 22, 20, 460 + (style - 2) * 22, 200);
    }
    // Compound line styles 2 to 5 at widths 6 and 12.
    for (int ls = 2; ls <= 5; ++ls) {
        const int y = 250 + (ls - 2) * 28;
        s.Pen(kPenSolid, 6, ls);
        s.dc.DrawLine(20, y, 200, y);
        s.Pen(kPenSolid, 12, ls);
        s.dc.DrawLine(230, y + 4, 420, y + 4);
        s.Pen(4, 6, ls);
        s.dc.DrawLine(440, y, 620, y + 20);
    }
    // Half-transparent and pattern-free polylines, self-crossing.
    s.Pen(kPenSolid, 8);
    // At half alpha, the places where the line crosses itself show whether overlapping parts are
    // blended once or twice.
    s.pen.colorAlpha = 128;
    s.pen.red = 200;
    const Point zig[] = {{20, 380}, {120, 460}, {140, 370}, {40, 450}, {200, 400}};
    s.dc.Polyline(zig, 5);
    // Pen does not reset alpha or colour, so both are put back by hand before the remaining
    // shapes.
    s.pen.colorAlpha = 255;
    s.pen.red = 0;
    s.Pen(kPenSolid, 1);
    const Point frame[] = {{240, 370}, {400, 370}, {400, 460}, {240, 460}};
    s.dc.FramePolygon(frame, 4);
    s.Pen(5, 2);
    const Point open[] = {{420, 460}, {470, 370}, {520, 460}, {570, 370}, {620, 460}};
    s.dc.Polyline(open, 5);
    s.Finish("pens");
}

TEST(DrawingSheets, Arrowheads) {
    Sheet s(640, 560);
    for (int type = 1; type <= 5; ++type) {
        for (int size = 1; size <= 9; ++size) {
            // The integer division raises the width every three sizes: sizes 1 to 3 get width 1, 4
            // to 6 width 2 and 7 to 9 width 3.
            s.Pen(kPenSolid, 1 + (size - 1) / 3);
            s.pen.endArrowType = uint8_t(type);
            s.pen.endArrowSize = uint8_t(size);
            s.pen.startArrowType = uint8_t(type);
            s.pen.startArrowSize = uint8_t(size);
            // Nine columns of 68 end at x = 614, and the last row ends at y = 200, above the
            // polyline that starts at 240.
            const int x = 20 + (size - 1) * 68, y = 20 + (type - 1) * 40;
            s.dc.DrawLine(x, y + 20, x + 50, y);
        }
    }
    // Arrowheads on a polyline, a polyline from the current point, a Bezier chain and arcs.
    s.Pen(kPenSolid, 2);
    s.pen.endArrowType = 1;
    s.pen.endArrowSize = 5;
    s.pen.startArrowType = 3;
    s.pen.startArrowSize = 5;
    const Point poly[] = {{20, 240}, {80, 300}, {140, 240}, {200, 320}};
    s.dc.Polyline(poly, 4);
    // PolylineTo starts from the current point, so the three points that follow make three
    // segments.
    s.dc.MoveTo(220, 320);
    const Point to[] = {{260, 240}, {300, 320}, {340, 250}};
    s.dc.PolylineTo(to, 3);
    // Two joined curves: a start point and then three points for each curve, which makes 1 + 2 x 3
    // = 7.
    const Point bez[] = {{360, 320}, {380, 220}, {480, 360}, {520, 240}, {540, 200}, {600, 300}, {620, 250}};
    s.dc.FramePolyBezier(bez, 7);
    s.pen.endArrowType = 2;
    s.pen.startArrowType = 4;
    s.dc.FrameArc(20, 360, 200, 540, 30, 300);
    s.pen.endArrowType = 5;
    s.pen.startArrowType = 1;
    s.dc.MoveTo(220, 540);
    s.dc.ArcTo(240, 360, 420, 540, 180, 0);
    s.pen.endArrowSize = 9;
    s.pen.startArrowSize = 9;
    s.pen.endArrowType = 1;
    // The radius is 20, so 60 degrees is only about 21 pixels of arc for two heads of the largest
    // size used here.
    s.dc.FrameArc(460, 420, 500, 460, 0, 60);  // shorter than its arrowheads
    // Pen has cleared both heads, so this dashed line gets one at its end only.
    s.Pen(2, 3);
    s.pen.endArrowType = 1;
    s.pen.endArrowSize = 6;
    s.dc.DrawLine(520, 520, 620, 380);
    s.Finish("arrowheads");
}

TEST(DrawingSheets, Figures) {
    Sheet s(640, 520);
    s.Pen(kPenSolid, 1);
    s.dc.Rectangle(10, 10, 110, 80);
    s.dc.RoundRect(130, 10, 230, 80, 30, 20);
    s.dc.Ellipse(250, 10, 350, 80);
    s.dc.Arc(370, 10, 470, 80, 30, 270);
    s.dc.Pie(490, 10, 590, 80, 45, 300);
    s.Pen(kPenSolid, 4, 2);
    s.dc.Rectangle(10, 110, 110, 180);
    s.Pen(kPenSolid, 8, 3);
    s.dc.RoundRect(130, 110, 230, 180, 40, 40);
    s.Pen(kPenSolid, 10, 5);
    s.dc.Ellipse(250, 110, 350, 180);
    s.Pen(kPenSolid, 8, 4);
    s.dc.Arc(370, 110, 470, 180, 0, 200);
    s.Pen(4, 3);
    // The end angle is smaller than the start, so the slice has to run through 0 instead of being
    // taken as empty or reversed.
    s.dc.Pie(490, 110, 590, 180, 300, 60);
    // Fill-only and outline-only forms.
    s.Pen(3, 1);
    s.dc.FrameRect(10, 210, 110, 280);
    s.dc.FillRect(10, 290, 110, 320);
    s.dc.FillRect(120, 210, 120, 320);  // a one-pixel line in the brush
    s.dc.FillRoundRect(130, 210, 230, 280, 24, 24);
    s.dc.FrameEllipse(250, 210, 350, 280);
    s.dc.FillEllipse(250, 290, 350, 320);
    s.dc.FillArc(370, 210, 470, 280, 0, 240);
    s.dc.FillPie(490, 210, 590, 280, 90, 0);
    s.dc.FillRectColor(370, 290, 470, 320, 40, 120, 200);
    s.Pen(kPenSolid, 2);
    // The direction belongs to the context and not to the call, so it is changed for this one pie
    // and then put back to 1.
    s.dc.arcDirection = 2;
    s.dc.FramePie(490, 290, 590, 360, 0, 90);
    s.dc.arcDirection = 1;
    // Polygons, sets of polygons and Bezier chains.
    const Point star[] = {{60, 350}, {80, 420}, {10, 375}, {110, 375}, {40, 420}};
    s.dc.Polygon(star, 5);
    s.dc.windingFill = 1;
    // The same star moved 120 pixels to the right, so only the fill rule differs. Its centre is
    // wound twice: the winding rule fills it, the alternate rule leaves it open.
    const Point star2[] = {{180, 350}, {200, 420}, {130, 375}, {230, 375}, {160, 420}};
    s.dc.Polygon(star2, 5);
    s.dc.windingFill = 0;
    // The inner ring runs the same way round as the outer one, so it is a hole only under the
    // alternate rule; that is why windingFill goes back to 0 first. The counts must add up to the
    // eight points.
    const Point rings[] = {{250, 350}, {350, 350}, {350, 440}, {250, 440},
                           {270, 370}, {330, 370}, {330, 420}, {270, 420}};
    const uint16_t counts[] = {4, 4};
    s.dc.PolyPolygon(rings, counts, 2);
    const Point bez[] = {{370, 440}, {390, 330}, {450, 500}, {470, 380}};
    s.dc.PolyBezier(bez, 4);
    s.Pen(kPenSolid, 3);
    s.pen.lineCap = 2;
    s.dc.MoveTo(500, 440);
    const Point bezTo[] = {{520, 360}, {580, 520}, {620, 400}};
    // The current point serves as the start of the curve, so three points are enough here where
    // PolyBezier above takes four.
    s.dc.PolyBezierTo(bezTo, 3);
    s.Finish("figures");
}

TEST(DrawingSheets, RotationsAndFlips) {
    Sheet s(640, 400);
    const int angles[] = {0, 30, 45, 90, 180, 270};
    for (int flip = 0; flip < 3; ++flip) {
        for (int i = 0; i < 6; ++i) {
            // Cells of 105 x 125 leave room for the turned figures: the last one starts at (545,
            // 270) on the 640 x 400 sheet.
            const int x = 20 + i * 105, y = 20 + flip * 125;
            s.dc.rotation = int16_t(angles[i]);
            s.dc.flipMode = uint8_t(flip);
            s.Pen(kPenSolid, 2);
            // Has to follow Pen, which clears the arrowheads on each pass.
            s.pen.endArrowType = 1;
            s.pen.endArrowSize = 5;
            s.dc.Rectangle(x + 10, y + 20, x + 80, y + 60);
            s.dc.Pie(x + 20, y + 10, x + 70, y + 50, 0, 120);
            s.dc.DrawLine(x + 10, y + 90, x + 80, y + 100);
            // A lopsided triangle, like the pie and the arrowed line, shows a flip that the plain
            // rectangle would hide.
            const Point tri[] = {{x + 20, y + 60}, {x + 50, y + 110}, {x + 80, y + 70}};
            s.dc.Polygon(tri, 3);
        }
    }
    s.dc.rotation = 0;
    s.dc.flipMode = 0;
    s.Finish("rotations");
}

}  // namespace
}  // namespace kx
