// Helpers of the brush fill that the shape drawers share. Only the graphics layer includes this.
#pragma once

namespace kx {

struct FillBounds {
    double x1, y1, x2, y2;
};

// The axis-aligned bounds of a rectangle turned about its centre by `degrees` (clockwise on
// screen), its corners truncated to whole pixels.
FillBounds RotatedBounds(double x1, double y1, double x2, double y2, double degrees);

}  // namespace kx
