// Angles on ellipses, as the outlines and the drawing of arcs use them. Degrees; y grows downward.
#pragma once

#include <cstdint>

namespace kx {

struct PointF {
    double x = 0.0, y = 0.0;
};

// The point at `degrees` (clockwise on the page from the positive x axis) of the ellipse.
PointF PointOnEllipse(double cx, double cy, double rx, double ry, double degrees);

// The angle of `point` seen from `centre`, counter-clockwise on the page, in [0, 360); 0 at the
// centre itself.
double AngleOfPoint(PointF centre, PointF point);

// Moves arc angles given on the frame (a box of width x height) to the same rays of the outline's
// square box before it is stretched. A flat frame makes both 0; multiples of 90° stay.
void AdjustArcAngles(double boxLeft, double boxTop, double boxRight, double boxBottom, int32_t width,
                     int32_t height, float& start, float& end);

}  // namespace kx
