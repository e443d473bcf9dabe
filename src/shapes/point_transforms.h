// Point arithmetic of the shape drawing: turning points about a centre and quadratic pieces into
// cubic ones, in integer page coordinates.
#pragma once

#include <cstdint>
#include <span>

#include "base/allocator.h"
#include "base/geometry.h"

namespace kx {

// The point turned clockwise on the page by `degrees` about `centre` (truncated toward zero).
Point RotatePointAbout(Point centre, Point point, int32_t degrees);
void RotatePoints(Point centre, std::span<Point> points, int32_t degrees);

// The smallest rectangle {min x, min y, max x, max y} holding every point; {0, 0, 0, 0} for none.
Rect BoundsOfPoints(std::span<const Point> points);

// The start point and its following (control, end) pairs as cubic pieces: the start point, then
// three points a piece. A trailing control point without an end is dropped. Empty for fewer than
// three points.
Vector<Point> QuadraticToCubic(std::span<const Point> points);

}  // namespace kx
