// Shapes and shape groups through their built geometry: the shadow pass, then the shape. The shape
// layer draws a geometry when it offers a drawer; without one the outline is filled and stroked
// here in the shape's line and fill colours.
#include <algorithm>

#include "base/checked.h"
#include "base/math.h"
#include "graphics/brush.h"
#include "graphics/device_context.h"
#include "graphics/pen.h"
#include "pageobj/draw/page_draw_view.h"
#include "pageobj/draw/page_object_drawing.h"
#include "pageobj/model/page_object_page.h"
#include "pageobj/model/shape_objects.h"
#include "shapes/preset_shape_geometry.h"

namespace kx {
namespace {

constexpr uint16_t kTextBoxShape = 202;
constexpr uint16_t kFirstTextEffect = 136, kLastTextEffect = 175;
constexpr int32_t kMinLineAllowance = 2;

bool IsTextEffect(uint16_t type) {
    return type >= kFirstTextEffect && type <= kLastTextEffect;
}

enum class ShapePass { Shape = 0, Shadow = 1 };

constexpr int32_t kEllipseShape = 3;
constexpr int kEllipseSteps = 64;

// The outline in target pixels: the built points of the types that have them, else the built frame
// (an ellipse for the ellipse type).
Vector<Point> OutlinePoints(const PageDrawView& view, const PresetShapeGeometry& geometry, int32_t dx,
                            int32_t dy) {
    Vector<Point> points;
    const auto source = geometry.Points();
    if (source.size() >= 2) {
        points.reserve(source.size());
        for (const Point& p : source)
            points.push_back({view.Tx(p.x) + dx, view.Ty(p.y) + dy});
        return points;
    }
    const Rect b = geometry.Bounds();
    const int32_t left = view.Tx(b.left) + dx, top = view.Ty(b.top) + dy;
    const int32_t right = view.Tx(b.right) + dx, bottom = view.Ty(b.bottom) + dy;
    if (geometry.shapeType != kEllipseShape) {
        for (const Point p : {Point{left, top}, Point{right, top}, Point{right, bottom}, Point{left, bottom}})
            points.push_back(p);
        return points;
    }
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    const double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
    for (int i = 0; i < kEllipseSteps; ++i) {
        const double a = 2 * 3.141592653589793 * i / kEllipseSteps;
        points.push_back(
            {SaturateCast<int32_t>(cx + rx * MathCos(a)), SaturateCast<int32_t>(cy + ry * MathSin(a))});
    }
    return points;
}

void StrokeAndFillOutline(const PageDrawView& view, const PresetShapeGeometry& geometry, int32_t dx,
                          int32_t dy, ShapePass pass) {
    Vector<Point> points = OutlinePoints(view, geometry, dx, dy);
    DeviceContext& dc = *view.dc;
    PatternPen pen;
    Brush brush;
    const bool shadow = pass == ShapePass::Shadow;
    const bool stroked = !shadow && geometry.line.dash != 0 && geometry.line.color != kNoColor;
    const bool filled = geometry.fill.kind != FillKind::None && geometry.fill.color != kNoColor;
    if (stroked) {
        pen.Set(1, std::max(1, view.Tx(geometry.line.width)), geometry.line.color);
        pen.SetLineStyle(geometry.line.dash);
    } else {
        pen.Set(255, 0, 0);
    }
    if (shadow)
        brush.SetColorRef(geometry.shadow.color);
    else if (filled)
        brush.SetColorRef(geometry.fill.color);
    else
        brush.kind = BrushKind::None;
    if (!stroked && brush.kind == BrushKind::None) return;
    PatternPen* previousPen = dc.SelectPen(&pen);
    Brush* previousBrush = dc.SelectBrush(&brush);
    // The outline is built upright; the context turns and mirrors it about the shape's frame.
    const uint8_t savedAlpha = dc.alpha, savedFlip = dc.flipMode;
    const int16_t savedRotation = dc.rotation;
    const Rect b = geometry.Bounds();
    dc.alpha = shadow ? geometry.shadow.alpha : geometry.alpha;
    dc.rotation = static_cast<int16_t>(((geometry.rotation % 360) + 360) % 360);
    dc.flipMode = static_cast<uint8_t>(geometry.Flip());
    dc.SetFillReferenceRect(view.Tx(b.left) + dx, view.Ty(b.top) + dy, view.Tx(b.right) + dx,
                            view.Ty(b.bottom) + dy);
    dc.Polygon(points.data(), static_cast<int>(points.size()));
    dc.ClearFillReferenceRect();
    dc.flipMode = savedFlip;
    dc.rotation = savedRotation;
    dc.alpha = savedAlpha;
    dc.SelectBrush(previousBrush);
    dc.SelectPen(previousPen);
}

void DrawGeometry(const PageDrawView& view, PageShape& shape, int32_t dx, int32_t dy, ShapePass pass) {
    if (view.drawShape && view.drawShape(view, shape, dx, dy, static_cast<int>(pass))) return;
    StrokeAndFillOutline(view, *shape.Geometry(), dx, dy, pass);
}

}  // namespace

void DrawPageShape(const PageDrawView& view, PageShape& shape, const PageObjectPage& page) {
    if (!view.dc || !view.dc->target()) return;
    const ObjectBounds b = shape.Placement(view.reflow());
    const bool pageFilling = shape.type == kPageBackgroundShape ||
                             (b.width == page.header.width && b.height == page.header.height);
    PresetShapeGeometry* geometry = shape.BuildGeometry(view.reflow(), true);
    if (!geometry) return;
    if (pageFilling) {
        geometry->SetFrame(0, 0, page.header.width + (page.header.width & 1),
                           page.header.height + (page.header.height & 1));
        geometry->Build();
    }
    const Rect bounds = geometry->Bounds();
    const int32_t allowance = std::max(kMinLineAllowance, view.Tx(2 * int32_t{geometry->line.width}));
    if (view.Tx(bounds.right - bounds.left) + allowance <= 0 ||
        view.Ty(bounds.bottom - bounds.top) + allowance <= 0)
        return;
    // Text effects are drawn by the WordArt renderer, which this build does not carry.
    if (IsTextEffect(shape.type)) return;
    if (geometry->HasShadow())
        DrawGeometry(view, shape, view.Tx(geometry->shadow.offsetX) - view.origin.x,
                     view.Ty(geometry->shadow.offsetY) - view.origin.y, ShapePass::Shadow);
    DrawGeometry(view, shape, -view.origin.x, -view.origin.y, ShapePass::Shape);
}

void DrawPageShapeGroup(const PageDrawView& view, PageShapeGroup& group, const PageObjectPage& page) {
    for (const auto& child : group.children)
        if (child) DrawPageShape(view, *child, page);
}

bool IsShapeDrawnInReflow(PageShape& shape) {
    if (shape.type != kTextBoxShape) return true;
    const PresetShapeGeometry* geometry = shape.Geometry();
    return geometry && (geometry->fill.kind != FillKind::None || geometry->line.dash != 0);
}

}  // namespace kx
