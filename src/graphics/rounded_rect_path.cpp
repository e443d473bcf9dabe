/*
 * Yields the outline one vertex per call by running a single arc generator through the four
 * corners and then emitting a closing command. The straight sides come from joining the end of one
 * arc to the start of the next. Call rewind before vertex, since the constructor does not set up
 * the first arc.
 */
#include "graphics/rounded_rect_path.h"

#include <cmath>
#include <utility>

#include "base/math.h"

namespace kx {

namespace {

constexpr int kCorners = 4;
constexpr int kClose = 4;
constexpr int kDone = 5;

}  // namespace

RoundedRectPath::RoundedRectPath(double x1, double y1, double x2, double y2, double rx, double ry)
    : x1_(x1), y1_(y1), x2_(x2), y2_(y2), rx_(std::fabs(rx)), ry_(std::fabs(ry)) {
    if (x1_ > x2_) std::swap(x1_, x2_);
    if (y1_ > y2_) std::swap(y1_, y2_);
}

void RoundedRectPath::StartCorner(int corner) {
    // Each corner runs a quarter turn with increasing angle: clockwise on the y-down target.
    const double angle = kPi + corner * kPi / 2;
    // Corners 0 to 3 are top-left, top-right, bottom-right and bottom-left; corner 1 starts at 270
    // degrees, straight above its centre.
    const double cx = corner == 0 || corner == 3 ? x1_ + rx_ : x2_ - rx_;
    const double cy = corner < 2 ? y1_ + ry_ : y2_ - ry_;
    arc_.Init(cx, cy, rx_, ry_, angle, angle + kPi / 2, /*ccw=*/true);
}

void RoundedRectPath::rewind(unsigned) {
    corner_ = 0;
    StartCorner(0);
}

unsigned RoundedRectPath::vertex(double* x, double* y) {
    while (corner_ < kCorners) {
        const unsigned cmd = arc_.Vertex(x, y);
        if (cmd != kArcStop)
            return corner_ == 0 && cmd == kArcMoveTo ? agg::path_cmd_move_to : agg::path_cmd_line_to;
        // After the last corner the counter equals kClose, which leads straight into the closing
        // step.
        if (++corner_ < kCorners) StartCorner(corner_);
    }
    if (corner_ == kClose) {
        corner_ = kDone;
        return unsigned(agg::path_cmd_end_poly) | agg::path_flags_close | agg::path_flags_ccw;
    }
    return agg::path_cmd_stop;
}

}  // namespace kx
