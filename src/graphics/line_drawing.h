// The straight-line cores of the device context, shared by lines, polylines and the straight part of
// an arc joined to the current point. Private to the graphics layer.
#pragma once

#include "graphics/arrowhead.h"
#include "graphics/device_context.h"

namespace kx {

class Pen;

// One sub-line of a compound line: a parallel copy of the segment and its width.
struct CompoundSubLine {
    double x0, y0, x1, y1, width;
};
// The sub-lines that the pen's compound line style asks for along (x0, y0)-(x1, y1): two or three,
// or 0 for a single line (and for a segment of length 0). A positive offset lies to the right of the
// direction of travel on the y-down device; a vertical flip swaps the thick and thin sides.
int CompoundLineStrokes(const Pen& pen, uint8_t flipMode, double x0, double y0, double x1, double y1,
                        CompoundSubLine out[3]);

// Strokes from-to with the pen, trimmed for and capped by the arrowheads given (either may be null).
// Does not move the current point.
void StrokeLine(DeviceContext& dc, const double from[2], const double to[2], const ArrowHead* endArrow,
                const ArrowHead* startArrow);

// The core of Polyline (open) and FramePolygon (closed).
bool StrokePolyline(DeviceContext& dc, const Point* points, int count, bool closed);

}  // namespace kx
