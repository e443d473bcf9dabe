// Point arithmetic of the shape drawing: turning points about a centre and quadratic pieces into
// cubic ones, in integer page coordinates.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/allocator.h"
#include "base/geometry.h"

namespace kx {

// The point turned clockwise on the page by `degrees` about `centre` (truncated toward zero).
Point RotatePointAbout(Point centre, Point point, int32_t degrees);
void RotatePoints(Point centre, std::span<Point> points, int32_t degrees);

// The box that starts at the first point and widens to every further one: {min x, min y, max x,
// max y}; {0, 0, 0, 0} for no points.
Rect BoundingBoxOfPoints(std::span<const Point> points);

struct HeapPointsFree {
    void operator()(Point* points) const;
};
using HeapPoints = std::unique_ptr<Point[], HeapPointsFree>;

// A copy of the points in an engine-heap block of its own; null for no points, or when the heap has
// no room for it: nothing is raised, so that a drawing can leave out what needs the copy.
HeapPoints CopyToHeap(std::span<const Point> points);

// The start point and its following (control, end) pairs as cubic pieces: the start point, then
// three points a piece. A trailing control point without an end is dropped. Empty for fewer than
// three points.
Vector<Point> QuadraticToCubic(std::span<const Point> points);

}  // namespace kx
