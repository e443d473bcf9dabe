/*
 * Replays Poppler subpaths on a cairo context as moves, lines, cubic curves and closes, adding to
 * the path the context already has.
 */
#include "pdf/cairo_path.h"

#include <GfxState.h>

namespace kx {

void AppendPath(cairo_t* cr, const GfxPath* path, int maxSubpaths) {
    for (int i = 0; i < path->getNumSubpaths() && i < maxSubpaths; ++i) {
        const GfxSubpath* subpath = path->getSubpath(i);
        const int count = subpath->getNumPoints();
        if (count < 1) continue;
        cairo_move_to(cr, subpath->getX(0), subpath->getY(0));
        for (int j = 1; j < count;) {
            // A curve uses up three points. With 3 points in total and a curve at 1, 1 + 2 is not
            // below 3, so lines are drawn.
            if (subpath->getCurve(j) && j + 2 < count) {
                cairo_curve_to(cr, subpath->getX(j), subpath->getY(j), subpath->getX(j + 1),
                               subpath->getY(j + 1), subpath->getX(j + 2), subpath->getY(j + 2));
                j += 3;
            } else {
                cairo_line_to(cr, subpath->getX(j), subpath->getY(j));
                ++j;
            }
        }
        if (subpath->isClosed()) cairo_close_path(cr);
    }
}

}  // namespace kx
