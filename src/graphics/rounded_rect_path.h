// The vertex source of a rectangle with rounded corners: four quarter arcs of one corner ellipse,
// clockwise on screen from the top-left corner, closed. The radii are used as given, even when they
// exceed half a side. Private to the graphics layer.
#pragma once

#include <agg_basics.h>

#include "graphics/arc_path.h"

namespace kx {

class RoundedRectPath {
  public:
    RoundedRectPath(double x1, double y1, double x2, double y2, double rx, double ry);

    void rewind(unsigned pathId);
    unsigned vertex(double* x, double* y);

  private:
    void StartCorner(int corner);

    double x1_, y1_, x2_, y2_, rx_, ry_;
    ArcPath arc_;
    int corner_ = 0;  // 0 to 3 the corners, 4 the close, 5 done
};

}  // namespace kx
