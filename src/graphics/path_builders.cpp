/*
 * Turns integer shapes and recorded items into vertices of an agg::path_storage that the caller
 * owns. Plain and stroke polylines share one template, AddPolyline, which takes the vertex mapping
 * as a callable; polygons and poly-polygons build on the plain variant. RecordedPathToPath runs a
 * recorded path through these builders and carries the current point from item to item. A move
 * item only updates that point, and the vertex is written by the item that draws from it. The
 * builders append and do not clear, so the path must be empty if a figure is to stand alone.
 */
#include "graphics/path_builders.h"

#include <agg_conv_curve.h>
#include <agg_ellipse.h>
#include <agg_rounded_rect.h>

#include <algorithm>
#include <cmath>

namespace kx {

// Only grows the box, so the caller must set the four fields first: they have no defaults.
void PathBounds::Add(double x, double y) {
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x);
    bottom = std::max(bottom, y);
}

RectPathShape RectToPath(agg::path_storage& path, int32_t& left, int32_t& top, int32_t& right,
                         int32_t& bottom) {
    // The arguments are references, so an edge line moved below also changes the caller's
    // rectangle: left = right = 0, top = 5, bottom = 20 comes back with left = right = 1, and the
    // line runs (1, 5)-(1, 20).
    if (left == right && top == bottom) return RectPathShape::Nothing;
    if (left != right && top != bottom) {
        DoubleRectToPath(path, left, top, right, bottom);
        return RectPathShape::Rectangle;
    }
    // A line on the target's edge would be drawn half outside it.
    if (left == 0 && right == 0)
        left = right = 1;
    else if (top == 0 && bottom == 0)
        top = bottom = 1;
    path.move_to(left, top);
    path.line_to(right, bottom);
    return RectPathShape::Line;
}

void DoubleRectToPath(agg::path_storage& path, double x1, double y1, double x2, double y2) {
    path.move_to(x1, y1);
    path.line_to(x2, y1);
    path.line_to(x2, y2);
    path.line_to(x1, y2);
    path.close_polygon();
}

namespace {

// Without a current point, point 0 becomes the move; with one, the figure starts there and point 0
// is already a line. Null or empty input leaves the path, the bounds and the current point as they
// were.
template <class Adjust>
void AddPolyline(agg::path_storage& path, const Point* points, int count, const PolylineOptions& options,
                 Adjust&& adjust) {
    if (!points || count <= 0) return;
    int first = 0;
    if (options.current) {
        // With skipMove the first line is drawn from the path's last vertex, which must therefore
        // be the current point.
        if (!options.skipMove) path.move_to(options.current->x, options.current->y);
    } else {
        const PathPoint p = adjust(0);
        path.move_to(p.x, p.y);
        if (options.bounds) options.bounds->Add(p.x, p.y);
        first = 1;
    }
    for (int i = first; i < count; ++i) {
        const PathPoint p = adjust(i);
        path.line_to(p.x, p.y);
        if (options.bounds) options.bounds->Add(p.x, p.y);
    }
    // Takes the adjusted point, so the current point agrees with the vertex just stored: a stroke
    // ending at (0, 7) leaves (1, 7).
    if (options.current) *options.current = adjust(count - 1);
    if (options.close) path.close_polygon();
}

}  // namespace

void PolylineToPath(agg::path_storage& path, const Point* points, int count, const PolylineOptions& options) {
    AddPolyline(path, points, count, options, [points](int i) {
        return PathPoint{double(points[i].x), double(points[i].y)};
    });
}

void StrokePolylineToPath(agg::path_storage& path, const Point* points, int count,
                          const StrokePolylineOptions& options) {
    auto offEdge = [](int32_t v) { return v == 0 ? 1.0 : double(v); };
    AddPolyline(path, points, count, options.base, [&](int i) {
        // With a current point, point 0 does not start the figure, so firstPoint is ignored.
        // Replacement points are stored as given, without the shift from 0 to 1.
        if (i == 0 && options.firstPoint && !options.base.current) return *options.firstPoint;
        if (i == count - 1 && options.lastPoint) return *options.lastPoint;
        return PathPoint{offEdge(points[i].x), offEdge(points[i].y)};
    });
}

int PolygonToPath(agg::path_storage& path, const Point* points, int count, PathBounds* bounds) {
    if (!points || count <= 0) return 0;
    PolylineToPath(path, points, count, {.bounds = bounds});
    // Compares a point with its neighbours around the ring and stops at two corners, enough to
    // decide on closing. The points (0, 5), (4, 5), (9, 5) share one y, so the count stays 0 and
    // the figure is left open.
    int corners = 0;
    for (int i = 0; i < count && corners < 2; ++i) {
        const Point& prev = points[(i + count - 1) % count];
        const Point& next = points[(i + 1) % count];
        const Point& p = points[i];
        const bool onVertical = prev.x == p.x && next.x == p.x;
        const bool onHorizontal = prev.y == p.y && next.y == p.y;
        if (!onVertical && !onHorizontal) ++corners;
    }
    // Two points on a slant would count as two corners, since each has the other on both sides, so
    // a pair is answered here and stays open.
    if (count == 2) return 1;
    if (corners >= 2) path.close_polygon();
    return corners;
}

void PolyPolygonToPath(agg::path_storage& path, const Point* points, const uint16_t* counts, int polygonCount,
                       PathBounds* bounds) {
    if (!points || !counts) return;
    for (int i = 0; i < polygonCount; ++i) {
        // The polygons lie back to back in points. Unlike PolygonToPath, this closes a polygon
        // however flat it is.
        PolylineToPath(path, points, counts[i], {.close = true, .bounds = bounds});
        points += counts[i];
    }
}

void BuildBezierPath(agg::path_storage& path, PathBounds* bounds, const Point* points, int count,
                     PathPoint* current) {
    if (!points || count <= 0) return;
    int first;
    int segments;
    // A box passed in is overwritten, not extended. It then grows by control points as well as end
    // points, so it can be larger than the curve.
    if (current) {
        if (bounds)
            *bounds = {std::trunc(current->x), std::trunc(current->y), std::trunc(current->x),
                       std::trunc(current->y)};
        // The move needs the old current point, so it comes before the overwrite. A path that
        // already has vertices gets no move, and its last vertex must then be the start of the
        // curve.
        if (path.total_vertices() == 0) path.move_to(current->x, current->y);
        *current = {double(points[count - 1].x), double(points[count - 1].y)};
        first = 0;
        segments = count / 3;
    } else {
        if (bounds)
            *bounds = {double(points[0].x), double(points[0].y), double(points[0].x), double(points[0].y)};
        path.move_to(points[0].x, points[0].y);
        first = 1;
        segments = (count - 1) / 3;
    }
    // Seven points without a current point give (7 - 1) / 3 = 2 pieces; six with one give 6 / 3 =
    // 2. Points beyond the last full three add no curve.
    for (int s = 0; s < segments; ++s) {
        const Point* p = points + first + 3 * s;
        path.curve4(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
        if (bounds)
            for (int k = 0; k < 3; ++k)
                bounds->Add(p[k].x, p[k].y);
    }
}

namespace {

// Appends a vertex source; with join, its move-to commands become line-to so that it continues the
// open figure.
template <class VertexSource>
void AppendSource(agg::path_storage& path, VertexSource& source, bool join) {
    source.rewind(0);
    double x = 0, y = 0;
    for (unsigned cmd; !agg::is_stop(cmd = source.vertex(&x, &y));) {
        if (agg::is_move_to(cmd) && join && path.total_vertices() > 0) cmd = agg::path_cmd_line_to;
        path.vertices().add_vertex(x, y, cmd);
    }
}

}  // namespace

bool RecordedPathToPath(agg::path_storage& path, const RecordedPath& recorded) {
    PathPoint current{0, 0};
    std::optional<PathItemKind> previous;
    for (const PathItem& item : recorded.items()) {
        const bool afterMove = previous == PathItemKind::MoveTo;
        switch (item.kind) {
            case PathItemKind::MoveTo:
                current = item.point;
                break;
            case PathItemKind::LineTo:
                // This writes the move that a MoveTo item put off; later lines just continue the
                // figure.
                if (afterMove || path.total_vertices() == 0) path.move_to(current.x, current.y);
                current = item.point;
                path.line_to(current.x, current.y);
                break;
            case PathItemKind::Rectangle: {
                const PathBox& b = item.box;
                DoubleRectToPath(path, b.left, b.top, b.right, b.bottom);
                break;
            }
            case PathItemKind::RoundRect: {
                const PathBox& b = item.box;
                agg::rounded_rect shape(b.left, b.top, b.right, b.bottom, 0);
                shape.radius(item.cornerWidth * 0.5, item.cornerHeight * 0.5);
                shape.normalize_radius();
                AppendSource(path, shape, false);
                break;
            }
            case PathItemKind::Ellipse: {
                const PathBox& b = item.box;
                const double rx = std::abs(b.right - b.left) * 0.5, ry = std::abs(b.bottom - b.top) * 0.5;
                agg::ellipse shape(b.left + rx, b.top + ry, rx, ry);
                AppendSource(path, shape, false);
                break;
            }
            case PathItemKind::Polyline:
            case PathItemKind::Polygon: {
                const auto& points = item.points;
                PolylineToPath(path, points.data(), int(points.size()),
                               {.close = item.kind == PathItemKind::Polygon});
                break;
            }
            case PathItemKind::PolylineTo: {
                const auto& points = item.points;
                const bool startsFigure = afterMove || path.total_vertices() == 0;
                PolylineToPath(path, points.data(), int(points.size()),
                               {.current = &current, .skipMove = !startsFigure});
                break;
            }
            case PathItemKind::Arc:
                AppendArcItem(path, item.arc, current, !afterMove);
                break;
            case PathItemKind::Bezier:
            case PathItemKind::BezierTo: {
                const auto& points = item.points;
                // The curve is built apart and flattened, so the path receives line vertices
                // instead of curve commands. The explicit move makes this storage non-empty, so
                // BuildBezierPath adds none of its own, and AppendSource turns it into a line when
                // the figure is already open.
                agg::path_storage curve;
                const bool from = item.kind == PathItemKind::BezierTo;
                if (from) curve.move_to(current.x, current.y);
                BuildBezierPath(curve, nullptr, points.data(), int(points.size()), from ? &current : nullptr);
                agg::conv_curve<agg::path_storage> flat(curve);
                flat.approximation_scale(1.0);
                AppendSource(path, flat, from && !afterMove);
                break;
            }
            case PathItemKind::PolyPolygon: {
                PolyPolygonToPath(path, item.points.data(), item.counts.data(), int(item.counts.size()),
                                  nullptr);
                break;
            }
            case PathItemKind::CloseFigure:
                if (item.close.closes == 1) path.close_polygon();
                break;
        }
        previous = item.kind;
    }
    return path.total_vertices() > 0;
}

}  // namespace kx
