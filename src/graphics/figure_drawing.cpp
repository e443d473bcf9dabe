// Rectangles, rounded rectangles and ellipses: filled with the brush, then outlined with the pen.
#include <agg_conv_transform.h>
#include <agg_ellipse.h>

#include <algorithm>
#include <cstdlib>

#include "base/math.h"
#include "base/units.h"
#include "graphics/brush.h"
#include "graphics/path_builders.h"
#include "graphics/raster/raster_state.h"
#include "graphics/rounded_rect_path.h"
#include "graphics/shape_outline.h"

namespace kx {

namespace {

// One line of a compound outline, as fractions of the pen's effective width. The offset runs from
// the ellipse to the middle of the line, positive outwards.
struct CompoundShape {
    double offset, width;
};

// The outlines of compound ellipses, in effective widths.
bool EllipseLayout(int32_t lineStyle, std::span<const CompoundShape>& out) {
    static constexpr CompoundShape kDouble[] = {{1.0 / 3, 1.0 / 3}, {-1.0 / 3, 1.0 / 3}};
    static constexpr CompoundShape kThickOutside[] = {{1.0 / 5, 2.0 / 5}, {-2.0 / 5, 1.0 / 5}};
    static constexpr CompoundShape kThinOutside[] = {{2.0 / 5, 1.0 / 5}, {-1.0 / 5, 2.0 / 5}};
    static constexpr CompoundShape kTriple[] = {{1.0 / 2, 1.0 / 6}, {0, 1.0 / 3}, {-1.0 / 2, 1.0 / 6}};
    switch (lineStyle) {
        case 2:
            out = kDouble;
            return true;
        case 3:
            out = kThickOutside;
            return true;
        case 4:
            out = kThinOutside;
            return true;
        case 5:
            out = kTriple;
            return true;
        default:
            // For other styles `out` is left untouched; the caller sees zero compound strokes and
            // draws a single outline.
            return false;
    }
}

// Only an exact 0 moves; negative coordinates stay where they are.
int32_t NudgeZeroCoordinate(int32_t v) {
    return v == 0 ? 1 : v;
}

// The corner ellipse's size without its sign (saturating, so INT32_MIN stays in range).
int32_t CornerSize(int32_t size) {
    return size == INT32_MIN ? INT32_MAX : std::abs(size);
}

// Half the corner ellipse's size, truncated: 7 and -7 both give 3.
int32_t CornerRadius(int32_t size) {
    // Widening to 64 bits first keeps INT32_MIN in range: its radius is 1073741824.
    return int32_t(std::llabs(int64_t(size)) / 2);
}

// Only adds coverage; nothing shows until the caller paints it. The converter refers to the source
// and the matrix rather than copying them, so both have to live until AddPath returns.
template <class VertexSource>
void AddFill(DeviceContext& dc, VertexSource& source, const agg::trans_affine& m) {
    agg::trans_affine matrix = m;
    agg::conv_transform<VertexSource> turned(source, matrix);
    dc.raster().rasterizer.AddPath(turned);
}

// A solid rectangle that neither turns nor lays its fill out on a reference rectangle covers whole
// pixels: it is painted row by row, without sweeping the rasteriser. False when it needs the sweep.
bool FillRectDirect(DeviceContext& dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const Brush* brush = dc.fillingBrush();
    // A turned rectangle no longer lines up with whole pixels, and a reference rectangle asks for
    // a layout other than the shape's own.
    if (!brush || ShapeTransformActive(dc) || dc.fillRefRect()) return false;
    // Pattern and picture brushes without pixels paint their colour, as the brush fill does.
    if (brush->kind == BrushKind::Gradient || brush->patternPixels) return false;
    const int32_t w = dc.width(), h = dc.height();
    // Right and bottom are exclusive, so they may equal the target's size: on a target 800 wide,
    // -20..900 becomes 0..800. A rectangle wholly to the right collapses to 800..800, which has no
    // width.
    dc.raster().FillAlignedRect(std::clamp(left, 0, w), std::clamp(top, 0, h), std::clamp(right, 0, w),
                                std::clamp(bottom, 0, h), {brush->red, brush->green, brush->blue}, dc.alpha);
    return true;
}

// Follows AddFill and paints what it accumulated. FillWithBrush also resets the rasteriser, so the
// outline drawn afterwards starts from no coverage.
void FillShape(DeviceContext& dc, const ShapeBounds& b, bool roundShape) {
    dc.FillWithBrush(b.left, b.top, b.right, b.bottom, roundShape);
}

// Paints the fill first and lays the outline over it. Callers have checked strokingPen(), which is
// why the pen is dereferenced without a test.
void DrawRectShape(DeviceContext& dc, int32_t left, int32_t top, int32_t right, int32_t bottom, bool fill) {
    NormalizeRectCoords(left, top, right, bottom);
    const OutlineStyle style = OutlineStyleOf(dc);
    const Pen& pen = *dc.pen();
    CompoundRectStroke outlines[3];
    // The count is 0 for a single-line pen and also when the pen yields no compound strokes; both
    // cases end in one plain outline.
    const int outlineCount =
        style.lineStyle == kSingleLine ? 0 : pen.CompoundRectStrokes(left, top, right, bottom, outlines);
    // Taken before any edge is nudged, so fill and outline turn about the same centre.
    const agg::trans_affine m = ShapeTransformOf(dc, left, top, right, bottom);

    if (fill) {
        agg::path_storage path;
        // The path and the direct fill work on copies; the brush bounds and the outline below use
        // the original edges.
        int32_t l = left, t = top, r = right, b = bottom;
        // A rectangle with a zero side has nothing inside to fill.
        if (RectToPath(path, l, t, r, b) == RectPathShape::Rectangle && !FillRectDirect(dc, l, t, r, b)) {
            // Reached only when FillRectDirect declined. That call sits in the condition because
            // it paints the rectangle itself when it returns true, and sweeping as well would
            // blend a translucent fill twice.
            AddFill(dc, path, m);
            FillShape(dc, ShapeBoundsOf(dc, left, top, right, bottom), /*roundShape=*/false);
        }
    }
    // The outline keeps off the target's first row and column.
    left = NudgeZeroCoordinate(left);
    top = NudgeZeroCoordinate(top);
    right = NudgeZeroCoordinate(right);
    bottom = NudgeZeroCoordinate(bottom);

    // Puts the chosen rectangles into one path and strokes them with one width, dashes and
    // transform. It captures by reference, so it must be called while `outlines` and `m` are in
    // scope.
    auto strokeRects = [&](std::initializer_list<int> which, double width) {
        agg::path_storage path;
        for (int i : which)
            DoubleRectToPath(path, outlines[i].left, outlines[i].top, outlines[i].right, outlines[i].bottom);
        AddStroke(dc, path, {.width = width, .dashes = style.dashing()}, m);
    };
    if (outlineCount == 0) {
        agg::path_storage path;
        DoubleRectToPath(path, left, top, right, bottom);
        AddStroke(dc, path, {.width = double(pen.width), .dashes = style.dashing()}, m);
    } else if (style.lineStyle == 2) {
        // The two lines of style 2 go into a single path, with the first one's width used for
        // both.
        strokeRects({0, 1}, outlines[0].width);
    } else {
        // In the other compound styles the lines differ in width, so each gets a stroke of its
        // own.
        for (int i = 0; i < outlineCount; ++i)
            strokeRects({i}, outlines[i].width);
    }
    // One render after all the strokes, not one per line.
    RenderStroke(dc);
}

void DrawRoundRectShape(DeviceContext& dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        int32_t cornerWidth, int32_t cornerHeight, bool fill) {
    const OutlineStyle style = OutlineStyleOf(dc);
    NormalizeRectCoords(left, top, right, bottom);
    // cornerWidth and cornerHeight are full sizes of the corner ellipse, so a size of 15 gives a
    // radius of 7.
    const double rx = CornerRadius(cornerWidth), ry = CornerRadius(cornerHeight);
    const Pen& pen = *dc.pen();
    CompoundRoundRectStroke outlines[3];
    const int outlineCount = style.lineStyle == kSingleLine
                                 ? 0
                                 : pen.CompoundRoundRectStrokes(left, top, right, bottom, rx, ry, outlines);
    const agg::trans_affine m = ShapeTransformOf(dc, left, top, right, bottom);

    if (fill) {
        // Curved corners need the sweep, so there is no direct path here as there is for plain
        // rectangles.
        RoundedRectPath shape(left, top, right, bottom, rx, ry);
        AddFill(dc, shape, m);
        FillShape(dc, ShapeBoundsOf(dc, left, top, right, bottom), /*roundShape=*/false);
    }
    // These shifted edges feed only the single outline; the compound outlines were worked out
    // above from the edges as given.
    left = NudgeZeroCoordinate(left);
    top = NudgeZeroCoordinate(top);

    if (outlineCount == 0) {
        RoundedRectPath shape(left, top, right, bottom, rx, ry);
        AddStroke(dc, shape, {.width = double(pen.width), .dashes = style.dashing()}, m);
    }
    // Does nothing when the count is 0, so either the plain outline or the compound ones are
    // added, not both. Each line carries its own edges and radii.
    for (int i = 0; i < outlineCount; ++i) {
        const CompoundRoundRectStroke& o = outlines[i];
        RoundedRectPath shape(o.left, o.top, o.right, o.bottom, o.radiusX, o.radiusY);
        AddStroke(dc, shape, {.width = o.width, .dashes = style.dashing()}, m);
    }
    RenderPenColor(dc);
}

struct EllipseFrame {
    double cx, cy, rx, ry;
};

// The edges become doubles before the subtraction, so far-apart int32 values cannot overflow. Odd
// sizes keep their half pixel: left 10 and right 21 give rx = 5.5 and cx = 15.5.
EllipseFrame FrameOf(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const double rx = (double(right) - left) * 0.5, ry = (double(bottom) - top) * 0.5;
    return {left + rx, top + ry, rx, ry};
}

// Stays the identity when nothing is turned or flipped. With a reference rectangle the ellipse
// turns about that; otherwise the transform is built from its own corner and fractional radii.
agg::trans_affine EllipseTransform(const DeviceContext& dc, int32_t left, int32_t top,
                                   const EllipseFrame& e) {
    agg::trans_affine m;
    if (!ShapeTransformActive(dc)) return m;
    if (const Rect* ref = dc.fillRefRect())
        MakeShapeTransform(dc, m, ref->left, ref->top, ref->right, ref->bottom, /*snapHalf=*/false);
    else
        MakeCentredTransform(dc, m, left, top, e.rx, e.ry);
    return m;
}

void DrawEllipseShape(DeviceContext& dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                      bool fill) {
    const OutlineStyle style = OutlineStyleOf(dc);
    NormalizeRectCoords(left, top, right, bottom);
    const EllipseFrame e = FrameOf(left, top, right, bottom);
    const Pen& pen = *dc.pen();
    CompoundEllipseStroke outlines[3];
    // Takes the radii alone, as all lines of a compound ellipse share the centre in `e`.
    const int outlineCount =
        style.lineStyle == kSingleLine ? 0 : CompoundEllipseStrokes(pen, e.rx, e.ry, outlines);
    const agg::trans_affine m = EllipseTransform(dc, left, top, e);

    if (fill) {
        agg::ellipse shape(e.cx, e.cy, e.rx, e.ry);
        AddFill(dc, shape, m);
        FillShape(dc, ShapeBoundsOf(dc, left, top, right, bottom), /*roundShape=*/true);
    }
    if (outlineCount == 0) {
        agg::ellipse shape(e.cx, e.cy, e.rx, e.ry);
        AddStroke(dc, shape, {.width = double(pen.width), .dashes = style.dashing()}, m);
    }
    for (int i = 0; i < outlineCount; ++i) {
        const CompoundEllipseStroke& o = outlines[i];
        agg::ellipse shape(e.cx, e.cy, o.rx, o.ry);
        // The dash scale fits the pattern to this line's size, so that dashes on the inner and
        // outer lines stay in step.
        AddStroke(dc, shape, {.width = o.width, .dashes = style.dashing(), .dashScale = o.dashScale}, m);
    }
    RenderStroke(dc);
}

}  // namespace

// Read once at the start of each outlined shape. Without a pen, or in quick drawing, the struct's
// defaults are returned, so neither the pen's line style nor its dashes are looked at.
OutlineStyle OutlineStyleOf(const DeviceContext& dc) {
    OutlineStyle style;
    const Pen* pen = dc.pen();
    if (!pen || dc.quickDraw) return style;
    style.lineStyle = pen->lineStyle;
    style.dashed = PenDashes(dc, style.dashes);
    return style;
}

// Turns the fractions of EllipseLayout into radii and widths and returns how many entries of `out`
// were written. `out` needs room for three, the longest layout. A circle of radius 30 with style 2
// and an effective width of 9 gives radii 33 and 27, both 3 wide, with dash scales 1.1 and 0.9.
int CompoundEllipseStrokes(const Pen& pen, double rx, double ry, CompoundEllipseStroke out[3]) {
    std::span<const CompoundShape> layout;
    if (!EllipseLayout(pen.lineStyle, layout)) return 0;
    const double w = pen.effectiveWidth;
    const double radius = MathSqrt(rx * rx + ry * ry);
    for (size_t i = 0; i < layout.size(); ++i) {
        const double o = layout[i].offset * w;
        const double orx = rx + o, ory = ry + o;
        // The scale compares the line's size with the ellipse's own. An ellipse with both radii 0
        // has no size to divide by and keeps the dashes as they are.
        const double scale = radius > 0 ? MathSqrt(orx * orx + ory * ory) / radius : 1.0;
        out[i] = {orx, ory, layout[i].width * w, scale};
    }
    return int(layout.size());
}

// Yields the identity unless a rotation or flip is active, so callers can apply the result without
// testing.
agg::trans_affine ShapeTransformOf(const DeviceContext& dc, double left, double top, double right,
                                   double bottom) {
    agg::trans_affine m;
    if (ShapeTransformActive(dc)) MakeReferenceTransform(dc, m, left, top, right, bottom, /*snapHalf=*/false);
    return m;
}

// The area the brush is laid out over. Shapes drawn under one reference rectangle get the same
// bounds, so a gradient runs on from one to the next.
ShapeBounds ShapeBoundsOf(const DeviceContext& dc, double left, double top, double right, double bottom) {
    if (const Rect* ref = dc.fillRefRect())
        return {double(ref->left), double(ref->top), double(ref->right), double(ref->bottom)};
    return {left, top, right, bottom};
}

// A rectangle reduced to a line encloses no area, so its path is stroked one pixel wide and that
// stroke is filled with the brush. The four edges serve both the transform and the brush layout,
// and may be the reference rectangle instead of the shape.
void FillThinRect(DeviceContext& dc, agg::path_storage& path, int32_t left, int32_t top, int32_t right,
                  int32_t bottom) {
    agg::trans_affine m;
    if (ShapeTransformActive(dc)) MakeShapeTransform(dc, m, left, top, right, bottom, /*snapHalf=*/false);
    SnappedStroke<agg::path_storage> stroke(path);
    stroke.width(1.0);
    agg::conv_transform<decltype(stroke)> turned(stroke, m);
    dc.raster().rasterizer.AddPath(turned);
    // A stroke that doubles back over itself covers its pixels twice: only the non-zero rule keeps them.
    struct RuleScope {
        // Refers to the context's own fill rule and holds its earlier value, so the destructor
        // puts it back on every way out, including when a cancelled drawing is unwound.
        uint8_t& rule;
        uint8_t saved;
        ~RuleScope() { rule = saved; }
    } scope{dc.windingFill, dc.windingFill};
    // Set after `scope` has saved the old rule; the other way round, the caller's rule would be
    // lost.
    dc.windingFill = 1;
    dc.FillWithBrush(left, top, right, bottom, /*roundShape=*/false);
}

// Inside a path bracket the box is recorded before any tool is looked at, so it needs neither pen
// nor brush. Otherwise a stroking pen draws the outline and, with a filling brush, the inside; a
// brush alone goes to FillRect, which also shows a rectangle with a zero side as a thin line.
void DeviceContext::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!hasTarget()) return;
    NormalizeRectCoords(left, top, right, bottom);
    if (inPath_) {
        path_.AddBox(PathItemKind::Rectangle, left, top, right, bottom);
        return;
    }
    if (strokingPen())
        DrawRectShape(*this, left, top, right, bottom, fillingBrush() != nullptr);
    else if (fillingBrush())
        FillRect(left, top, right, bottom);
}

void DeviceContext::FrameRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!hasTarget()) return;
    NormalizeRectCoords(left, top, right, bottom);
    // Records the same item as Rectangle: whether a path is stroked or filled is chosen when it is
    // rendered.
    if (inPath_) {
        path_.AddBox(PathItemKind::Rectangle, left, top, right, bottom);
        return;
    }
    if (strokingPen()) DrawRectShape(*this, left, top, right, bottom, /*fill=*/false);
}

void DeviceContext::FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!hasTarget()) return;
    NormalizeRectCoords(left, top, right, bottom);
    if (inPath_) {
        path_.AddBox(PathItemKind::Rectangle, left, top, right, bottom);
        return;
    }
    if (!fillingBrush()) return;
    agg::path_storage path;
    // The path is built and classified in one call, so each case below finds it ready for use.
    switch (RectToPath(path, left, top, right, bottom)) {
        case RectPathShape::Nothing:
            return;
        case RectPathShape::Line:
            // The reference rectangle, when set, replaces the line's own edges for both the turn
            // and the brush layout.
            if (const Rect* ref = fillRefRect())
                FillThinRect(*this, path, ref->left, ref->top, ref->right, ref->bottom);
            else
                FillThinRect(*this, path, left, top, right, bottom);
            return;
        case RectPathShape::Rectangle: {
            if (FillRectDirect(*this, left, top, right, bottom)) return;
            // The shape turns about the reference rectangle; the brush is laid out on the rectangle.
            AddFill(*this, path, ShapeTransformOf(*this, left, top, right, bottom));
            FillWithBrush(left, top, right, bottom, /*roundShape=*/false);
            return;
        }
    }
}

// Paints with the given colour and ignores the selected brush and pen. Inside a path bracket only
// the box is recorded and the colour is dropped.
void DeviceContext::FillRectColor(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t r,
                                  uint8_t g, uint8_t b) {
    if (!hasTarget()) return;
    NormalizeRectCoords(left, top, right, bottom);
    if (inPath_) {
        path_.AddBox(PathItemKind::Rectangle, left, top, right, bottom);
        return;
    }
    agg::path_storage path;
    const RectPathShape shape = RectToPath(path, left, top, right, bottom);
    const agg::trans_affine m = ShapeTransformOf(*this, left, top, right, bottom);
    if (shape == RectPathShape::Nothing) return;
    // A rectangle with no area gets a one-pixel stroke, so that there is coverage to paint.
    if (shape == RectPathShape::Line) {
        SnappedStroke<agg::path_storage> stroke(path);
        stroke.width(1.0);
        AddFill(*this, stroke, m);
    } else {
        AddFill(*this, path, m);
    }
    // Paints whichever coverage was added above, at the context's opacity.
    raster().FillSolid({r, g, b}, alpha);
}

void DeviceContext::RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerWidth,
                              int32_t cornerHeight) {
    if (!hasTarget()) return;
    NormalizeRectCoords(left, top, right, bottom);
    if (inPath_) {
        // The path keeps full corner sizes, not radii, with the sign removed: -8 is recorded as 8.
        path_.AddRoundRect(left, top, right, bottom, CornerSize(cornerWidth), CornerSize(cornerHeight));
        return;
    }
    if (strokingPen())
        DrawRoundRectShape(*this, left, top, right, bottom, cornerWidth, cornerHeight,
                           fillingBrush() != nullptr);
    else if (fillingBrush())
        FillRoundRect(left, top, right, bottom, cornerWidth, cornerHeight);
}

void DeviceContext::FrameRoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                   int32_t cornerWidth, int32_t cornerHeight) {
    if (!hasTarget()) return;
    if (inPath_) {
        // RoundRect sees the open bracket and only records, which leaves one place that normalises
        // and stores the item.
        RoundRect(left, top, right, bottom, cornerWidth, cornerHeight);
        return;
    }
    // The edges go in as given, because DrawRoundRectShape normalises them itself.
    if (strokingPen())
        DrawRoundRectShape(*this, left, top, right, bottom, cornerWidth, cornerHeight, /*fill=*/false);
}

void DeviceContext::FillRoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                  int32_t cornerWidth, int32_t cornerHeight) {
    if (!hasTarget()) return;
    if (inPath_) {
        RoundRect(left, top, right, bottom, cornerWidth, cornerHeight);
        return;
    }
    if (!fillingBrush()) return;
    // Needed only on this route; in a path bracket RoundRect has already done it.
    NormalizeRectCoords(left, top, right, bottom);
    RoundedRectPath shape(left, top, right, bottom, CornerRadius(cornerWidth), CornerRadius(cornerHeight));
    AddFill(*this, shape, ShapeTransformOf(*this, left, top, right, bottom));
    FillShape(*this, ShapeBoundsOf(*this, left, top, right, bottom), /*roundShape=*/false);
}

void DeviceContext::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!hasTarget()) return;
    NormalizeRectCoords(left, top, right, bottom);
    if (inPath_) {
        path_.AddBox(PathItemKind::Ellipse, left, top, right, bottom);
        return;
    }
    // The pen route fills and outlines around the same centre and radii; without a pen FillEllipse
    // does the fill alone.
    if (strokingPen())
        DrawEllipseShape(*this, left, top, right, bottom, fillingBrush() != nullptr);
    else if (fillingBrush())
        FillEllipse(left, top, right, bottom);
}

void DeviceContext::FrameEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!hasTarget()) return;
    NormalizeRectCoords(left, top, right, bottom);
    if (inPath_) {
        path_.AddBox(PathItemKind::Ellipse, left, top, right, bottom);
        return;
    }
    if (strokingPen()) DrawEllipseShape(*this, left, top, right, bottom, /*fill=*/false);
}

void DeviceContext::FillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!hasTarget()) return;
    NormalizeRectCoords(left, top, right, bottom);
    if (inPath_) {
        path_.AddBox(PathItemKind::Ellipse, left, top, right, bottom);
        return;
    }
    if (!fillingBrush()) return;
    const EllipseFrame e = FrameOf(left, top, right, bottom);
    agg::ellipse shape(e.cx, e.cy, e.rx, e.ry);
    // The outline is turned by the same transform as in DrawEllipseShape, so an ellipse lands in
    // the same place whether or not a pen is selected.
    AddFill(*this, shape, EllipseTransform(*this, left, top, e));
    // The round flag makes a gradient brush use its radial form, which the rectangle fills do not
    // ask for.
    FillShape(*this, ShapeBoundsOf(*this, left, top, right, bottom), /*roundShape=*/true);
}

}  // namespace kx
