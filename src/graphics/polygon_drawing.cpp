// Polygons and sets of polygons: filled with the brush, then outlined with a single line of the pen
// in its colour. Under the XOR raster mode a fill paints each pixel once, without anti-aliased edges,
// so that nothing is inverted twice; sets of polygons always fill that way.
#include <agg_conv_transform.h>

#include "graphics/path_builders.h"
#include "graphics/shape_outline.h"

namespace kx {

namespace {

// A shape on its way to the rasterizer. The path stays in untransformed coordinates; bounds is the
// box handed to the brush, and m is applied as the path is filled or stroked. SetUpFigure has to
// run before FillFigure or OutlineFigure, which read both.
struct PolygonFigure {
    agg::path_storage path;
    ShapeBounds bounds{};
    agg::trans_affine m;
};

// The figure's box, only when a fill or a transform needs it and no reference rectangle stands in.
bool NeedsBounds(const DeviceContext& dc, bool fill) {
    // Lets callers skip the walk over all points and pass a zero box instead.
    return !dc.fillRefRect() && (fill || ShapeTransformActive(dc));
}

void SetUpFigure(const DeviceContext& dc, PolygonFigure& f, const PathBounds& box) {
    f.bounds = ShapeBoundsOf(dc, box.left, box.top, box.right, box.bottom);
    // The transform is computed from the bounds just stored, not from the raw box, so the two
    // lines cannot be swapped.
    f.m = ShapeTransformOf(dc, f.bounds.left, f.bounds.top, f.bounds.right, f.bounds.bottom);
}

PathBounds BoxOf(const Point* points, int count) {
    // Starts from the first point, so at least one is required; callers have already refused
    // counts below 2.
    PathBounds box{double(points[0].x), double(points[0].y), double(points[0].x), double(points[0].y)};
    for (int i = 1; i < count; ++i)
        box.Add(points[i].x, points[i].y);
    return box;
}

void FillFigure(DeviceContext& dc, PolygonFigure& f, bool aliased) {
    Rasterizer& ras = dc.raster().rasterizer;
    // Has to be set before the path is added and painted. It is only ever switched on here;
    // without it the rasterizer's current setting stands.
    if (aliased) ras.SetAliasedInterior(true);
    // An adaptor that transforms vertices as they are read; f.path itself is unchanged and can
    // still be stroked afterwards.
    agg::conv_transform<agg::path_storage> turned(f.path, f.m);
    ras.AddPath(turned);
    dc.FillWithBrush(f.bounds.left, f.bounds.top, f.bounds.right, f.bounds.bottom, /*roundShape=*/false);
}

void OutlineFigure(DeviceContext& dc, PolygonFigure& f) {
    const OutlineStyle style = OutlineStyleOf(dc);
    // Takes the pen's plain width, not effectiveWidth, so a compound line style does not thicken a
    // polygon's outline. The path goes in untransformed, with the matrix beside it.
    AddStroke(dc, f.path, {.width = double(dc.pen()->width), .dashes = style.dashing()}, f.m);
    RenderPenColor(dc);
}

bool XorMode(const DeviceContext& dc) {
    return dc.rop2() == kRop2Xor;
}

// The number of points in a set of polygons; false for a count that cannot be read.
bool PolyPolygonUsable(const Point* points, const uint16_t* counts, int polygonCount) {
    // The individual counts are not examined; a polygon with a count of zero simply adds no points
    // to the box.
    return points && counts && polygonCount > 0;
}

// The polygons' points lie end to end, so one pointer walks through them all: counts of 3 and 4
// read points 0 to 2 and then 3 to 6.
PathBounds PolyPolygonBox(const Point* points, const uint16_t* counts, int polygonCount) {
    PathBounds box{0, 0, 0, 0};
    bool first = true;
    for (int i = 0; i < polygonCount; ++i) {
        for (int k = 0; k < counts[i]; ++k, ++points) {
            // The first point replaces the zero box instead of being added to it; otherwise the
            // origin would always be inside the result. With no points at all the box stays zero.
            if (first) {
                box = {double(points->x), double(points->y), double(points->x), double(points->y)};
                first = false;
            } else {
                box.Add(points->x, points->y);
            }
        }
    }
    return box;
}

// Outlines without checking for a pen, so callers test strokingPen first.
bool DrawPolyPolygonShape(DeviceContext& dc, const Point* points, const uint16_t* counts, int polygonCount,
                          bool fill) {
    if (!PolyPolygonUsable(points, counts, polygonCount)) return false;
    PolygonFigure f;
    PolyPolygonToPath(f.path, points, counts, polygonCount, nullptr);
    const PathBounds box =
        NeedsBounds(dc, fill) ? PolyPolygonBox(points, counts, polygonCount) : PathBounds{0, 0, 0, 0};
    SetUpFigure(dc, f, box);
    if (fill) FillFigure(dc, f, XorMode(dc));
    // Drawn after the fill so that the outline lies on top of it.
    OutlineFigure(dc, f);
    return true;
}

}  // namespace

bool DeviceContext::Polygon(const Point* points, int count) {
    if (!hasTarget()) return false;
    // While a path is being recorded the points go into it and nothing is painted, whichever pen
    // and brush are selected.
    if (inPath_) return path_.AddPolygon(points, count);
    const bool pen = strokingPen() != nullptr, brush = fillingBrush() != nullptr;
    if (pen && !brush) return FramePolygon(points, count);
    if (brush && !pen) return FillPolygon(points, count);
    // The two cases above have returned, so a missing pen here means the brush is missing too.
    if (!pen || count < 2 || !points) return false;
    PolygonFigure f;
    PolygonToPath(f.path, points, count, nullptr);
    // Closes the figure so that the outline also joins the last point to the first.
    f.path.close_polygon();
    SetUpFigure(*this, f, NeedsBounds(*this, true) ? BoxOf(points, count) : PathBounds{0, 0, 0, 0});
    FillFigure(*this, f, XorMode(*this));
    OutlineFigure(*this, f);
    return true;
}

bool DeviceContext::FillPolygon(const Point* points, int count) {
    if (!hasTarget() || count < 2 || !points) return false;
    if (inPath_) return path_.AddPolygon(points, count);
    if (!fillingBrush()) return false;
    PolygonFigure f;
    // The returned corner count, not the caller's count, decides whether there is an area to fill.
    const int corners = PolygonToPath(f.path, points, count, nullptr);
    SetUpFigure(*this, f, fillRefRect() ? PathBounds{0, 0, 0, 0} : BoxOf(points, count));
    if (corners >= 2) {
        FillFigure(*this, f, XorMode(*this));
    } else {
        // Collapsed to a line: one pixel wide in the brush rather than nothing.
        FillThinRect(*this, f.path, int32_t(f.bounds.left), int32_t(f.bounds.top), int32_t(f.bounds.right),
                     int32_t(f.bounds.bottom));
    }
    return true;
}

bool DeviceContext::PolyPolygon(const Point* points, const uint16_t* counts, int polygonCount) {
    if (!hasTarget() || polygonCount <= 0) return false;
    if (inPath_) return path_.AddPolyPolygon(points, counts, polygonCount);
    // With a pen, the brush only decides whether the inside is filled first; the brush alone goes
    // to FillPolyPolygon.
    if (strokingPen())
        return DrawPolyPolygonShape(*this, points, counts, polygonCount, fillingBrush() != nullptr);
    if (fillingBrush()) return FillPolyPolygon(points, counts, polygonCount);
    return false;
}

bool DeviceContext::FillPolyPolygon(const Point* points, const uint16_t* counts, int polygonCount) {
    if (!hasTarget() || polygonCount <= 0) return false;
    if (inPath_) return path_.AddPolyPolygon(points, counts, polygonCount);
    if (!fillingBrush() || !PolyPolygonUsable(points, counts, polygonCount)) return false;
    PolygonFigure f;
    PolyPolygonToPath(f.path, points, counts, polygonCount, nullptr);
    SetUpFigure(*this, f,
                fillRefRect() ? PathBounds{0, 0, 0, 0} : PolyPolygonBox(points, counts, polygonCount));
    // Aliased in every raster mode here, whereas DrawPolyPolygonShape asks for it only under XOR.
    FillFigure(*this, f, /*aliased=*/true);
    return true;
}

bool DeviceContext::FramePolyPolygon(const Point* points, const uint16_t* counts, int polygonCount) {
    if (!hasTarget() || polygonCount <= 0) return false;
    if (inPath_) return path_.AddPolyPolygon(points, counts, polygonCount);
    // Without a stroking pen the test stops here and returns false.
    return strokingPen() && DrawPolyPolygonShape(*this, points, counts, polygonCount, /*fill=*/false);
}

}  // namespace kx
