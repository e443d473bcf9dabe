/*
 * Turns a polyline into the outline of its stroke, computing one cap or join at a time into a
 * small buffer and handing it out vertex by vertex. Vertices go in through add_vertex, rewind
 * prepares them, and vertex runs a state machine over them: down one side of the line and back
 * along the other. An open line gives one polygon with a cap at each end, a closed figure two
 * polygons without caps. Caps and joins are moved to whole pixels when both the width and the
 * direction of the segments allow it.
 */
#include "graphics/snapped_stroke.h"

#include <cmath>

#include "base/checked.h"
#include "base/math.h"
#include "graphics/arc_path.h"

namespace kx {

namespace {

// The shift by 8 in SnapToPixel undoes this factor, so the two must change together.
constexpr double kSubpixelScale = 256.0;
constexpr double kDefaultMiterLimit = 2.0;
constexpr double kDefaultInnerMiterLimit = 1.01;

// The comparison is exact: a segment that is off by the smallest fraction keeps its unsnapped
// geometry.
bool AxisAligned(const agg::vertex_dist& a, const agg::vertex_dist& b) {
    return a.x == b.x || a.y == b.y;
}

}  // namespace

double SnapToPixel(double v) {
    const double scaled = v * kSubpixelScale;
    // The rounding absorbs tiny errors just below a pixel: 1.999 becomes 512 and gives 2, while
    // 2.5 becomes 640 and gives 2. The shift rounds down for negative values too, so -0.5 becomes
    // -128 and gives -1.
    const int64_t sub = SaturateCast<int64_t>(scaled >= 0 ? scaled + 0.5 : scaled - 0.5);
    return double(sub >> 8);
}

bool SnapsWidth(double width) {
    if (width >= -1 && width <= 1) return true;
    // Only the whole part counts: 3.7 snaps as 3 does, 2.9 does not.
    return (SaturateCast<int64_t>(width) & 1) != 0;
}

SnappedStrokeGenerator::SnappedStrokeGenerator() {
    stroker_.line_cap(agg::butt_cap);
    stroker_.line_join(agg::miter_join);
    stroker_.inner_join(agg::inner_miter);
    stroker_.miter_limit(kDefaultMiterLimit);
    stroker_.inner_miter_limit(kDefaultInnerMiterLimit);
    stroker_.approximation_scale(1.0);
    width(1.0);
}

void SnappedStrokeGenerator::width(double w) {
    stroker_.width(w);
    // The snap decision is cached here, so the width must be set through this method and not on
    // stroker_ directly.
    pixelSnap_ = SnapsWidth(w);
}

void SnappedStrokeGenerator::remove_all() {
    source_.remove_all();
    closed_ = 0;
    status_ = Status::Initial;
}

void SnappedStrokeGenerator::add_vertex(double x, double y, unsigned cmd) {
    // Going back to Initial makes the next rewind clean up the sequence again, now with the new
    // vertex.
    status_ = Status::Initial;
    if (agg::is_move_to(cmd))
        source_.modify_last(agg::vertex_dist(x, y));
    else if (agg::is_vertex(cmd))
        source_.add(agg::vertex_dist(x, y));
    else
        closed_ = agg::get_close_flag(cmd);
}

void SnappedStrokeGenerator::rewind(unsigned) {
    if (status_ == Status::Initial) {
        // Closing the sequence drops coincident neighbours and fills in the distances that caps
        // and joins read. It is done once per batch of vertices, so a repeated rewind only
        // restarts the output.
        source_.close(closed_ != 0);
        // Two distinct points cannot enclose anything, so a closed figure that shrinks to them is
        // stroked as an open line with caps.
        if (source_.size() < 3) closed_ = 0;
    }
    status_ = Status::Ready;
    sourceVertex_ = 0;
    outVertex_ = 0;
}

void SnappedStrokeGenerator::SnapOutput(size_t from) {
    for (size_t i = from; i < out_.size(); ++i) {
        out_[unsigned(i)].x = SnapToPixel(out_[unsigned(i)].x);
        out_[unsigned(i)].y = SnapToPixel(out_[unsigned(i)].y);
    }
}

void SnappedStrokeGenerator::Cap(const agg::vertex_dist& v0, const agg::vertex_dist& v1, double len) {
    out_.remove_all();
    if (!pixelSnap_ || !AxisAligned(v0, v1)) {
        stroker_.calc_cap(out_, v0, v1, len);
        return;
    }
    if (stroker_.line_cap() == agg::round_cap) {
        SnappedRoundCap(v0, v1, len);
        return;
    }
    stroker_.calc_cap(out_, v0, v1, len);
    SnapOutput(0);
}

// A round cap from snapped values: a half circle of the snapped half width, split at its middle by
// one whole pixel across the segment, so that it spans the same rows or columns as the butt cap.
void SnappedStrokeGenerator::SnappedRoundCap(const agg::vertex_dist& v0, const agg::vertex_dist& v1,
                                             double len) {
    // The butt cap supplies the two end points of the round one. The stroker's own cap setting is
    // borrowed for that and must be put back, as later caps use it.
    const agg::line_cap_e cap = stroker_.line_cap();
    stroker_.line_cap(agg::butt_cap);
    stroker_.calc_cap(out_, v0, v1, len);
    stroker_.line_cap(cap);
    SnapOutput(0);
    const agg::point_d first = out_[0], last = out_[1];
    out_.remove_all();

    // With width 3 on a horizontal line at y = 10, the edges 8.5 and 11.5 snap to 8 and 11, and r
    // is 1. The half circle spans only 2 of those 3 pixels; the shift at its middle supplies the
    // third.
    const double r = SnapToPixel(stroker_.width() * 0.5);
    const bool horizontal = v0.y == v1.y;
    const double acrossSpan = horizontal ? last.y - first.y : last.x - first.x;
    const double towardsLast = acrossSpan >= 0 ? 1.0 : -1.0;
    agg::point_d centre = first;
    (horizontal ? centre.y : centre.x) += r * towardsLast;

    const double da = ChordStepAngle(r, approxScale_);
    const int n = da > 0 ? int(kPi / da) : 0;
    // The n points lie strictly between the two ends, which are added separately: n = 5 gives
    // steps of 30 degrees. With n = 0 the cap is just its two end points.
    const double step = kPi / (n + 1);
    double a = MathAtan2(first.y - centre.y, first.x - centre.x) + step;
    out_.add(first);
    double offset = 0;
    for (int k = 0; k < n; ++k, a += step) {  // NOLINT(cert-flp30-c): k bounds the loop
        agg::point_d p(centre.x + r * MathCos(a), centre.y + r * MathSin(a));
        (horizontal ? p.y : p.x) += offset;
        // The middle point goes out twice, one pixel apart, and the points after it carry the same
        // offset so that the curve arrives at the last end point.
        if (k == n / 2) {
            double& across = horizontal ? p.y : p.x;
            across = SnapToPixel(across);
            out_.add(p);
            offset = towardsLast;
            across += offset;
        }
        out_.add(p);
    }
    out_.add(last);
}

void SnappedStrokeGenerator::Join(const agg::vertex_dist& v0, const agg::vertex_dist& v1,
                                  const agg::vertex_dist& v2, double len1, double len2) {
    out_.remove_all();
    stroker_.calc_join(out_, v0, v1, v2, len1, len2);
    // Both segments must lie on the grid: snapping where a straight edge meets a curve would tilt the
    // edge by the snap.
    if (pixelSnap_ && AxisAligned(v0, v1) && AxisAligned(v1, v2)) SnapOutput(0);
}

unsigned SnappedStrokeGenerator::vertex(double* x, double* y) {
    unsigned cmd = agg::path_cmd_line_to;
    const unsigned n = source_.size();
    while (!agg::is_stop(cmd)) {
        switch (status_) {
            case Status::Initial:
                rewind(0);
                [[fallthrough]];
            case Status::Ready:
                // An open line needs two distinct points and a closed figure three; anything less
                // produces no output.
                if (n < 2 + unsigned(closed_ != 0)) {
                    cmd = agg::path_cmd_stop;
                    break;
                }
                status_ = closed_ ? Status::Forward : Status::FirstCap;
                // The loop carries this command through the next states until Emit returns the
                // first vertex with it. Later calls start again from line-to.
                cmd = agg::path_cmd_move_to;
                sourceVertex_ = 0;
                outVertex_ = 0;
                break;
            case Status::FirstCap:
                Cap(source_[0], source_[1], source_[0].dist);
                sourceVertex_ = 1;
                nextStatus_ = Status::Forward;
                status_ = Status::Emit;
                outVertex_ = 0;
                break;
            case Status::LastCap:
                // The points are passed in reverse so that this cap faces away from the line. Each
                // distance is stored with the vertex that starts the segment, hence n - 2.
                Cap(source_[n - 1], source_[n - 2], source_[n - 2].dist);
                nextStatus_ = Status::Backward;
                status_ = Status::Emit;
                outVertex_ = 0;
                break;
            case Status::Forward:
                // With four points an open line joins at 1 and 2, leaving the ends to the caps,
                // while a closed figure joins at 0 to 3.
                if (closed_ ? sourceVertex_ >= n : sourceVertex_ >= n - 1) {
                    status_ = closed_ ? Status::EndForward : Status::LastCap;
                    break;
                }
                Join(source_.prev(sourceVertex_), source_.curr(sourceVertex_), source_.next(sourceVertex_),
                     source_.prev(sourceVertex_).dist, source_.curr(sourceVertex_).dist);
                ++sourceVertex_;
                nextStatus_ = Status::Forward;
                status_ = Status::Emit;
                outVertex_ = 0;
                break;
            case Status::CloseFirst:
                // The inner outline of a closed figure is a second polygon.
                cmd = agg::path_cmd_move_to;
                status_ = Status::Backward;
                sourceVertex_ = n;
                [[fallthrough]];
            case Status::Backward:
                // The index is lowered before use, so with four points an open line comes back
                // through 2 and 1, and a closed figure through 3 down to 0.
                if (sourceVertex_ <= unsigned(closed_ == 0)) {
                    status_ = Status::EndBackward;
                    nextStatus_ = Status::Stop;
                    break;
                }
                --sourceVertex_;
                Join(source_.next(sourceVertex_), source_.curr(sourceVertex_), source_.prev(sourceVertex_),
                     source_.curr(sourceVertex_).dist, source_.prev(sourceVertex_).dist);
                nextStatus_ = Status::Backward;
                status_ = Status::Emit;
                outVertex_ = 0;
                break;
            case Status::Emit:
                // A used-up buffer returns nothing; the loop goes on to the state that filled
                // nextStatus_ and computes the next piece in the same call.
                if (outVertex_ >= out_.size()) {
                    status_ = nextStatus_;
                    break;
                }
                *x = out_[outVertex_].x;
                *y = out_[outVertex_].y;
                ++outVertex_;
                return cmd;
            case Status::EndForward:
                status_ = Status::CloseFirst;
                return unsigned(agg::path_cmd_end_poly) | agg::path_flags_close | agg::path_flags_ccw;
            case Status::EndBackward:
                status_ = nextStatus_;
                return unsigned(agg::path_cmd_end_poly) | agg::path_flags_close | agg::path_flags_cw;
            case Status::Stop:
                cmd = agg::path_cmd_stop;
                break;
        }
    }
    return cmd;
}

}  // namespace kx
