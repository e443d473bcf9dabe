/*
 * Supplies the steps shared by stroked figures: placing them with the context's flip and rotation,
 * reading dashes and cap from the pen, bounding what can be visible, adding arrow heads and
 * painting. Geometry is first collected in the context's rasterizer, and RenderStroke or
 * RenderPenColor then paints what has been collected. Arrow heads must therefore be added before
 * the render call. The transforms are appended to the matrix passed in, so whatever it already
 * holds is applied first.
 */
#include "graphics/stroke_render.h"

#include <agg_ellipse.h>
#include <agg_path_storage.h>

#include <cmath>

#include "base/checked.h"
#include "base/math.h"

namespace kx {

namespace {

constexpr int kQuarterTurn = 90;
constexpr int kFullTurn = 360;
// How far past its width a stroke may reach: a miter of limit 2, and a pixel of anti-aliasing.
constexpr double kMiterReach = 2.0;
constexpr double kReachMargin = 2.0;

}  // namespace

// Moves the centre to the origin, flips, rotates and moves back; the order matters, because flip
// and rotation both act about the origin.
void MakeCentredTransform(const DeviceContext& dc, agg::trans_affine& m, double left, double top,
                          double halfWidth, double halfHeight) {
    const double cx = left + halfWidth, cy = top + halfHeight;
    int angle = dc.rotation;
    m *= agg::trans_affine_translation(-cx, -cy);
    switch (dc.flipMode) {
        case kFlipHorizontal:
            m.flip_x();
            // Flipping first and then turning by the opposite angle equals turning first and then
            // mirroring the result, so 30 degrees becomes 330. Flipping both ways is a half turn,
            // which leaves the angle as it is.
            if (angle != 0) angle = kFullTurn - angle;
            break;
        case kFlipVertical:
            m.flip_y();
            if (angle != 0) angle = kFullTurn - angle;
            break;
        case kFlipBoth:
            m.flip_x();
            m.flip_y();
            break;
        default:
            break;
    }
    if (angle != 0) m *= agg::trans_affine_rotation(DegreesToRadians(angle));
    m *= agg::trans_affine_translation(cx, cy);
}

void MakeShapeTransform(const DeviceContext& dc, agg::trans_affine& m, double x1, double y1, double x2,
                        double y2, bool snapHalf) {
    const double dx = x2 - x1, dy = y2 - y1;
    double halfWidth = dx * 0.5, halfHeight = dy * 0.5;
    // Whole halves keep quarter turns on the pixel grid. A 5 by 4 box at the origin turned by 90
    // degrees about (2.5, 2) would put whole coordinates on half pixels; about (2, 2) they stay
    // whole.
    if (snapHalf && dc.rotation % kQuarterTurn == 0) {
        halfWidth = double(SaturateCast<int64_t>(dx) / 2);
        halfHeight = double(SaturateCast<int64_t>(dy) / 2);
    }
    MakeCentredTransform(dc, m, x1, y1, halfWidth, halfHeight);
}

void MakeReferenceTransform(const DeviceContext& dc, agg::trans_affine& m, double x1, double y1, double x2,
                            double y2, bool snapHalf) {
    // A fill reference rectangle replaces the shape's own box, so shapes drawn under it all turn
    // about one common centre.
    if (const Rect* ref = dc.fillRefRect())
        MakeShapeTransform(dc, m, ref->left, ref->top, ref->right, ref->bottom, snapHalf);
    else
        MakeShapeTransform(dc, m, x1, y1, x2, y2, snapHalf);
}

// False means that the line is drawn solid, which includes a pen whose dash array comes out
// without pairs; use the array only on true.
bool PenDashes(const DeviceContext& dc, DashArray& out) {
    const Pen* pen = dc.pen();
    if (!pen || dc.quickDraw || pen->style == kPenSolid) return false;
    return pen->MakeDashArray(out) && out.pairs > 0;
}

agg::line_cap_e PenCap(const Pen& pen) {
    if (!pen.draws()) return agg::butt_cap;
    switch (pen.lineCap) {
        case 1:
            return agg::square_cap;
        case 2:
            return agg::round_cap;
        default:
            return agg::butt_cap;
    }
}

// Maps the surface's corners back through the transform, giving a box in the coordinates the
// figure has before m, in the order left, top, right, bottom. The matrix must be invertible. Under
// rotation the box is larger than the visible area, so it may keep too much.
void VisibleStrokeBox(const DeviceContext& dc, const agg::trans_affine& m, double width, double box[4]) {
    // Lines just outside the surface can still reach into it: a width of 3 widens the box by 8 on
    // each side.
    const double reach = std::fabs(width) * kMiterReach + kReachMargin;
    double corners[4][2] = {
        {0, 0}, {double(dc.width()), 0}, {0, double(dc.height())}, {double(dc.width()), double(dc.height())}};
    agg::trans_affine inverse = m;
    inverse.invert();
    box[0] = box[1] = HUGE_VAL;
    box[2] = box[3] = -HUGE_VAL;
    for (auto& c : corners) {
        inverse.transform(&c[0], &c[1]);
        box[0] = std::fmin(box[0], c[0]);
        box[1] = std::fmin(box[1], c[1]);
        box[2] = std::fmax(box[2], c[0]);
        box[3] = std::fmax(box[3], c[1]);
    }
    box[0] -= reach;
    box[1] -= reach;
    box[2] += reach;
    box[3] += reach;
}

// Only adds the head to the rasterizer; colour comes with the later render call. The outline is
// turned to the direction (dx, dy), moved to the tip and then put through m, so it follows the
// figure's own flip and rotation.
void DrawArrowHead(DeviceContext& dc, ArrowHead head, const agg::trans_affine& m, double dx, double dy,
                   double tipX, double tipY) {
    const Pen* pen = dc.pen();
    if (!pen || !head.present()) return;
    agg::trans_affine frame = agg::trans_affine_rotation(MathAtan2(dy, dx));
    frame *= agg::trans_affine_translation(tipX, tipY);
    frame *= m;
    const ArrowOutline outline = ArrowOutlineOf(ArrowSizeOf(*pen), head);
    Rasterizer& ras = dc.raster().rasterizer;
    if (outline.oval) {
        // For an oval the first point holds the two radii, and the centre lies on the tip.
        agg::ellipse oval(0, 0, outline.points[0][0], outline.points[0][1]);
        agg::conv_transform<agg::ellipse> turned(oval, frame);
        ras.AddPath(turned);
        return;
    }
    if (outline.count == 0) return;
    agg::path_storage path;
    path.move_to(outline.points[0][0], outline.points[0][1]);
    for (int i = 1; i < outline.count; ++i)
        path.line_to(outline.points[i][0], outline.points[i][1]);
    if (outline.open) {
        // An open head is stroked in its own frame, before the transform, so any scaling in m also
        // changes its line thickness.
        SnappedStroke<agg::path_storage> stroke(path);
        stroke.width(outline.strokeWidth);
        stroke.line_cap(agg::round_cap);
        agg::conv_transform<decltype(stroke)> turned(stroke, frame);
        ras.AddPath(turned);
        return;
    }
    path.close_polygon();
    agg::conv_transform<agg::path_storage> turned(path, frame);
    ras.AddPath(turned);
}

void RenderPenColor(DeviceContext& dc) {
    RasterState& r = dc.raster();
    r.rasterizer.SetCoverageMode(dc.aaMode);
    const Pen* pen = dc.pen();
    if (!pen) {
        // Without a pen the collected outline is dropped, so that it does not turn up in the next
        // figure.
        r.rasterizer.Reset();
        return;
    }
    r.FillSolid({pen->red, pen->green, pen->blue}, pen->colorAlpha);
}

void RenderStroke(DeviceContext& dc) {
    const PatternPen* pen = dc.pen();
    const PixelBuffer* pattern = pen ? pen->PatternBuffer() : nullptr;
    // Only 16-bit patterns can be read by the span code below; any other pen is drawn in its plain
    // colour.
    if (!pattern || pattern->empty() || pattern->bpp != 16) {
        RenderPenColor(dc);
        return;
    }
    RasterState& r = dc.raster();
    r.rasterizer.SetCoverageMode(dc.aaMode);
    const uint8_t alpha = dc.alpha;
    // The pattern is anchored at the bitmap's origin, so it stays put when the figure moves.
    r.FillSpans([pattern, alpha](SpanColor* out, int x, int y, int length) {
        const int32_t w = pattern->width, h = pattern->height;
        // The second modulo brings negative coordinates into range: with a height of 8, y = -1
        // gives -1, then 7, the last row.
        const int32_t row = ((y % h) + h) % h;
        const auto* pixels = reinterpret_cast<const uint16_t*>(pattern->Row(row));
        int32_t column = ((x % w) + w) % w;
        for (int i = 0; i < length; ++i) {
            const Rgb8 c = Widen565(pixels[column]);
            out[i] = {c.r, c.g, c.b, alpha};
            if (++column == w) column = 0;
        }
        return true;
    });
}

}  // namespace kx
