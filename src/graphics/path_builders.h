// Path builders: rectangles, polylines, polygons, Bezier chains and recorded paths turned into AGG
// path storage for the rasteriser. Coordinates are target pixels. Only the graphics layer includes
// this.
#pragma once

#include <agg_path_storage.h>

#include <cstdint>
#include <optional>

#include "base/geometry.h"
#include "graphics/recorded_path.h"

namespace kx {

struct PathBounds {
    double left, top, right, bottom;
    void Add(double x, double y);
};

// How RectToPath read the rectangle.
enum class RectPathShape : uint8_t { Nothing = 0, Line = 1, Rectangle = 2 };

// The closed rectangle when both extents are non-zero; an open line along a zero-width or
// zero-height one (moved off the edge x = 0 or y = 0 to 1); nothing for a point.
RectPathShape RectToPath(agg::path_storage& path, int32_t& left, int32_t& top, int32_t& right,
                         int32_t& bottom);
void DoubleRectToPath(agg::path_storage& path, double x1, double y1, double x2, double y2);

struct PolylineOptions {
    PathPoint* current = nullptr;  // start from it and leave it at the last point
    bool skipMove = false;         // continue the open figure instead of moving to the current point
    bool close = false;
    PathBounds* bounds = nullptr;
};
void PolylineToPath(agg::path_storage& path, const Point* points, int count, const PolylineOptions& options);

// As PolylineToPath for strokes: a coordinate of 0 is taken as 1, and the first and last points
// may be replaced (arrowheads shorten the line under them).
struct StrokePolylineOptions {
    PolylineOptions base;
    const PathPoint* firstPoint = nullptr;
    const PathPoint* lastPoint = nullptr;
};
void StrokePolylineToPath(agg::path_storage& path, const Point* points, int count,
                          const StrokePolylineOptions& options);

// Adds the points as one figure and counts its corners (points not between two of the same x or
// y); closed with two corners or more. Returns the corner count, at most 2.
int PolygonToPath(agg::path_storage& path, const Point* points, int count, PathBounds* bounds);
void PolyPolygonToPath(agg::path_storage& path, const Point* points, const uint16_t* counts, int polygonCount,
                       PathBounds* bounds);

// The Bezier chain as AGG curve4 commands (flatten it with conv_curve). Without a current point it
// starts at point 0 and takes the points after it in threes; with one it starts there (a move only
// when the path is empty), takes all points in threes and leaves the current point at the last.
void BuildBezierPath(agg::path_storage& path, PathBounds* bounds, const Point* points, int count,
                     PathPoint* current);

// Every item of a recorded path in order, as the clip region reads it. False when the storage holds
// no vertex afterwards.
bool RecordedPathToPath(agg::path_storage& path, const RecordedPath& recorded);

// The arc of an arc item as vertices appended to the path; `current` is the current point, which an
// arc from the current point moves to its end. `join` turns its move-to into a line-to.
void AppendArcItem(agg::path_storage& path, const PathArc& arc, PathPoint& current, bool join);

}  // namespace kx
