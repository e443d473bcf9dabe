// The walk over a shape's path commands: each sub-path is recorded into the context's path, then
// filled (with its shade) and stroked (with the line ends that belong to it).
#pragma once

#include <cstdint>
#include <span>

#include "base/allocator.h"
#include "base/geometry.h"
#include "shapes/shape_drawing.h"

namespace kx {

class Brush;
class PatternPen;

struct PathWalkTools {
    Brush* mainBrush = nullptr;
    Brush* shadeBrush = nullptr;
    PatternPen* pen = nullptr;
};

void WalkShapePath(const PresetShapeGeometry& geometry, const ShapeDrawTarget& target,
                   const ShapeDrawRequest& request, const PathWalkTools& tools);

// k points from vertex `first` (clipped to the points that exist) in pixels; empty when none.
Vector<Point> ConvertPointsToPixels(const ShapeDrawTarget& target, std::span<const Point> points,
                                    size_t first, size_t count, int32_t originX, int32_t originY);

}  // namespace kx
