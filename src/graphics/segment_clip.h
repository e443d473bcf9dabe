// Liang-Barsky clipping of one segment against an axis-aligned box, shared by the cut of solid lines
// and the dasher. Private to the graphics layer.
#pragma once

#include <cmath>

namespace kx {

// The parameters t0 <= t1 (within 0..1) between which a + t (b - a) lies inside the box {left, top,
// right, bottom}. False when the segment runs parallel to a side, outside it; otherwise the caller
// decides whether an empty range (t0 > t1) or a single point (t0 == t1) counts as inside.
inline bool ClipSegmentRange(double ax, double ay, double bx, double by, const double box[4], double& t0,
                             double& t1) {
    const double dx = bx - ax, dy = by - ay;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - box[0], box[2] - ax, ay - box[1], box[3] - ay};
    t0 = 0;
    t1 = 1;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::fmax(t0, t);
        else
            t1 = std::fmin(t1, t);
    }
    return true;
}

}  // namespace kx
