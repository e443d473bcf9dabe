// Path builders for point lists that make room for arrowheads.
//
// Each builder shortens its figure at every end whose lengths are given and reports, for each such end,
// the point from which the arrowhead there is aimed. When the trims use up the figure nothing is built,
// and the direction points face each other along the figure (the start end aims at the last point, the
// end end at the first), so the callers can still draw both arrowheads. Private to the device context's
// drawing code: it speaks the rasteriser's path type.
#pragma once

#include <agg_path_storage.h>

#include <span>

#include "base/geometry.h"
#include "graphics/arrowhead.h"

namespace kx {

struct TrimmedEnds {
    ArrowTrimLengths* end = nullptr;    // the arrowhead at the last point, or null
    ArrowTrimLengths* start = nullptr;  // the arrowhead at the first point, or null
    double endDirection[2] = {};        // out
    double startDirection[2] = {};      // out
};

// A polyline, with every point coordinate that is exactly 0 taken as 1. With `current` the figure
// starts there, every point follows it, and `current` ends on the last point (unadjusted). `bounds`,
// when given, receives the integer box of every point the figure passes. Returns false when the trims
// consumed the whole polyline.
bool BuildTrimmedPolylinePath(agg::path_storage& path, Rect* bounds, std::span<const Point> points,
                              TrimmedEnds& ends, double* current);

// A chain of cubic segments: a start point, then three points (control, control, end) per segment;
// with `current` the start point is the current point, which then moves to the last point. The end
// segments that a trim reaches are flattened; the others stay curves. Nothing is added when the trims
// consume the chain.
void BuildTrimmedBezierPath(agg::path_storage& path, std::span<const Point> points, TrimmedEnds& ends,
                            double* current);

}  // namespace kx
