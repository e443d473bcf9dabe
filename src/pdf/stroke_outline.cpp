/*
 * Turns the stroke of a path into closed shapes to be filled. StrokeOutline flattens the curves,
 * cuts the lines into dashes if the pattern is usable, then emits a rectangle per segment, capped
 * at free ends, and a join shape where two segments meet. The stages pass on OutlinePath objects
 * whose flags mark where subpaths begin, end and close. Going past the point limit sets a lasting
 * failure, so the loops ignore single results, stop on failed() and return no outline at all.
 */
#include <GfxState.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "pdf/cairo_path.h"

namespace kx {
namespace {

// A document controls the number of points; past this the outline is given up.
constexpr size_t kMaxOutlinePoints = size_t{1} << 19;
// A cubic becomes at most 2^kMaxCurveDepth lines.
constexpr int kMaxCurveDepth = 10;
// Distance of a cubic quarter-circle's control points from its ends, per unit of radius.
constexpr double kArcControl = 0.55228475;

struct Vec {
    double x, y;
};
Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y};
}
Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y};
}
Vec operator*(double k, Vec a) {
    return {k * a.x, k * a.y};
}
Vec Mid(Vec a, Vec b) {
    return 0.5 * (a + b);
}
Vec At(const OutlinePath::Point& p) {
    return {p.x, p.y};
}

Vec ToDevice(const cairo_matrix_t& m, Vec p) {
    return {m.xx * p.x + m.xy * p.y + m.x0, m.yx * p.x + m.yy * p.y + m.y0};
}
double DistanceSquared(Vec a, Vec b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// Halves the curve until both control points lie within `flatness` of the chord's midpoint on the
// device; the lines stay in path space. Even a straight curve is split: with a unit matrix and
// flatness 1, controls at 30 and 60 of a 90 unit line are 15 off the middle, and four halvings
// bring that to 0.94, giving 16 lines.
void FlattenCurve(OutlinePath& out, Vec p0, Vec p1, Vec p2, Vec p3, double flatness,
                  const cairo_matrix_t& m) {
    struct Piece {
        Vec p0, p1, p2, p3;
        int depth;
    };
    // A split takes one piece and puts back two, so the depth limit of 10 needs at most 11 places.
    Piece stack[kMaxCurveDepth + 2];
    int top = 0;
    stack[0] = {p0, p1, p2, p3, 0};
    const double limit = flatness * flatness;
    while (top >= 0 && !out.failed()) {
        const Piece piece = stack[top--];
        const Vec mid = ToDevice(m, Mid(piece.p0, piece.p3));
        if (piece.depth >= kMaxCurveDepth || (DistanceSquared(ToDevice(m, piece.p1), mid) <= limit &&
                                              DistanceSquared(ToDevice(m, piece.p2), mid) <= limit)) {
            out.lineTo(piece.p3.x, piece.p3.y);
            continue;
        }
        // de Casteljau at t = 0.5; the first half is walked first, so it goes on top.
        const Vec a = Mid(piece.p0, piece.p1), b = Mid(piece.p1, piece.p2), c = Mid(piece.p2, piece.p3);
        const Vec ab = Mid(a, b), bc = Mid(b, c), centre = Mid(ab, bc);
        stack[++top] = {centre, bc, c, piece.p3, piece.depth + 1};
        stack[++top] = {piece.p0, a, ab, centre, piece.depth + 1};
    }
}

std::optional<OutlinePath> Flatten(const OutlinePath& path, double flatness, const cairo_matrix_t& m) {
    OutlinePath out;
    const auto points = path.points();
    for (size_t i = 0; i < points.size() && !out.failed();) {
        const auto& p = points[i];
        size_t last = i;
        if (p.flags & OutlinePath::First) {
            out.moveTo(p.x, p.y);
        } else if ((p.flags & OutlinePath::Curve) && i + 2 < points.size()) {
            FlattenCurve(out, At(points[i - 1]), At(p), At(points[i + 1]), At(points[i + 2]), flatness, m);
            last = i + 2;
        } else {
            out.lineTo(p.x, p.y);
        }
        // The end of a closed subpath carries Closed too, so the last point consumed tells when to
        // close. FlattenCurve ends exactly on p3, so close() adds no extra line.
        if (!(p.flags & OutlinePath::First) && (points[last].flags & OutlinePath::Closed)) out.close();
        i = last + 1;
    }
    if (out.failed()) return std::nullopt;
    return out;
}

// Needs a pattern with no negative length and a finite sum above zero, which StrokeOutline checks;
// the loops rely on it to end. Dashes come out as open subpaths, even those cut from a closed one,
// so both their ends are capped.
std::optional<OutlinePath> Dash(const OutlinePath& path, std::span<const double> dash, double phase) {
    const double total = std::accumulate(dash.begin(), dash.end(), 0.0);
    size_t start = 0;
    bool startOn = true;
    // For [3 5] and phase 12, one pattern of 8 comes off and leaves 4; that passes the dash of 3
    // and stops 1 into the gap, so a subpath starts with 4 units of gap. floor also lifts a
    // negative phase into range.
    phase -= std::floor(phase / total) * total;
    while (phase >= dash[start]) {
        startOn = !startOn;
        phase -= dash[start];
        start = (start + 1) % dash.size();
    }
    OutlinePath out;
    const auto points = path.points();
    for (size_t i = 0; i < points.size() && !out.failed();) {
        size_t entry = start;
        bool on = startOn;
        double left = dash[start] - phase;
        bool newSubpath = true;
        for (; i + 1 < points.size() && !(points[i].flags & OutlinePath::Last) && !out.failed(); ++i) {
            Vec p0 = At(points[i]);
            const Vec p1 = At(points[i + 1]);
            double length = std::sqrt(DistanceSquared(p0, p1));
            while (length > 0 && !out.failed()) {
                const bool whole = left >= length;
                // With a dash length of zero `end` equals p0, and the dash becomes a segment
                // without length that round or square caps still make visible.
                const Vec end = whole ? p1 : p0 + (left / length) * (p1 - p0);
                if (on) {
                    if (newSubpath) out.moveTo(p0.x, p0.y);
                    newSubpath = false;
                    out.lineTo(end.x, end.y);
                }
                const double used = whole ? length : left;
                left -= used;
                length -= used;
                p0 = end;
                if (left <= 0) {
                    on = !on;
                    entry = (entry + 1) % dash.size();
                    left = dash[entry];
                    newSubpath = true;
                }
            }
        }
        ++i;  // past the subpath's last point
    }
    if (out.failed()) return std::nullopt;
    return out;
}

struct Segment {
    Vec p, q;
    Vec d;   // unit direction
    Vec hw;  // half the width along the direction
};

// Points that coincide give no direction, so (0, 1) stands in: it avoids a division by zero and
// lets the caps be drawn.
Segment MakeSegment(Vec p, Vec q, double halfWidth) {
    const double length = std::sqrt(DistanceSquared(p, q));
    const Vec d = length > 0 ? (1 / length) * (q - p) : Vec{0, 1};
    return {p, q, d, halfWidth * d};
}

// One end of a segment's rectangle, from the corner `from` to the corner `to` around `at`; a
// free end of an open subpath takes the cap, which reaches `push` beyond the end.
void AddEnd(OutlinePath& o, Vec at, Vec from, Vec to, Vec push, bool capped, int cap) {
    // Two cubic quarter circles that meet at the tip; the current point must already be `from`.
    // With at (0, 0), from (0, 1) and push (-1, 0), the first has controls (-0.55, 1) and (-1,
    // 0.55).
    if (capped && cap == 1) {
        const Vec tip = at + push;
        const double k = kArcControl;
        const Vec c1 = from + k * push, c2 = tip + k * (from - at);
        const Vec c3 = tip + k * (to - at), c4 = to + k * push;
        o.curveTo(c1.x, c1.y, c2.x, c2.y, tip.x, tip.y);
        o.curveTo(c3.x, c3.y, c4.x, c4.y, to.x, to.y);
    } else if (capped && cap == 2) {
        o.lineTo(from.x + push.x, from.y + push.y);
        o.lineTo(to.x + push.x, to.y + push.y);
        o.lineTo(to.x, to.y);
    } else {
        o.lineTo(to.x, to.y);
    }
}

// Fills the wedge that two rectangles leave open on the outer side of a turn; `next` must start at
// s.q. Join 1 is round, 0 a miter, and the rest a bevel, as is a miter beyond the limit.
void AddJoin(OutlinePath& o, const Segment& s, const Segment& next, const StrokeStyle& style) {
    const double halfWidth = 0.5 * style.width;
    const Vec q = s.q;
    if (style.join == 1) {
        const double k = kArcControl * halfWidth;
        const double r = halfWidth;
        o.moveTo(q.x + r, q.y);
        o.curveTo(q.x + r, q.y + k, q.x + k, q.y + r, q.x, q.y + r);
        o.curveTo(q.x - k, q.y + r, q.x - r, q.y + k, q.x - r, q.y);
        o.curveTo(q.x - r, q.y - k, q.x - k, q.y - r, q.x, q.y - r);
        o.curveTo(q.x + k, q.y - r, q.x + r, q.y - k, q.x + r, q.y);
        o.close();
        return;
    }
    const double cross = s.d.x * next.d.y - s.d.y * next.d.x;
    // Cosine of the angle between the segments as seen from the corner: -1 straight on, 0 at a
    // right angle, 1 when the path doubles back.
    const double dot = -(s.d.x * next.d.x + s.d.y * next.d.y);
    double miter;
    // Near a reversal the formula below would divide by almost zero. The root of this value is
    // limit + 1, which fails the limit test and so gives a bevel.
    if (dot > 0.99999) {
        miter = (style.miterLimit + 1) * (style.miterLimit + 1);
    } else {
        // Square of miter length over line width. A right angle gives 2, so the ratio is 1.41 and
        // m is 1: the tip lies half a width past the corner. fmax keeps rounding on a straight run
        // from making miter - 1 negative.
        miter = std::fmax(2 / (1 - dot), 1);
    }
    const double m = std::sqrt(miter - 1);
    const double side = cross < 0 ? 1 : -1;
    const Vec corner{q.x - side * s.hw.y, q.y + side * s.hw.x};
    const Vec nextCorner{q.x - side * next.hw.y, q.y + side * next.hw.x};
    o.moveTo(q.x, q.y);
    o.lineTo(corner.x, corner.y);
    if (style.join == 0 && std::sqrt(miter) <= style.miterLimit) {
        const Vec tip = corner + m * s.hw;
        o.lineTo(tip.x, tip.y);
    }
    o.lineTo(nextCorner.x, nextCorner.y);
    o.close();
}

}  // namespace

// Must run before an append touches the path, so that a refused one leaves points and flags as
// they were. After one refusal even a smaller append that would fit is refused.
bool OutlinePath::grow(size_t n) {
    if (failed_ || points_.size() + n > kMaxOutlinePoints) {
        failed_ = true;
        return false;
    }
    return true;
}

OutlinePath::Status OutlinePath::moveTo(double x, double y) {
    if (subpathStart_ + 1 == points_.size()) return Status::LonePoint;
    if (!grow(1)) return Status::TooLarge;
    subpathStart_ = points_.size();
    points_.push_back({x, y, uint8_t(First | Last)});
    return Status::Ok;
}

OutlinePath::Status OutlinePath::lineTo(double x, double y) {
    if (!hasCurrentPoint()) return Status::NoCurrentPoint;
    if (!grow(1)) return Status::TooLarge;
    points_.back().flags &= ~Last;
    points_.push_back({x, y, Last});
    return Status::Ok;
}

OutlinePath::Status OutlinePath::curveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    if (!hasCurrentPoint()) return Status::NoCurrentPoint;
    if (!grow(3)) return Status::TooLarge;
    points_.back().flags &= ~Last;
    points_.push_back({x1, y1, Curve});
    points_.push_back({x2, y2, Curve});
    points_.push_back({x3, y3, uint8_t(Curve | Last)});
    return Status::Ok;
}

// Leaves the subpath ending on a point equal to its first, adding a line back only if the ends
// differ or there is a lone point. A closed subpath therefore has at least two points.
OutlinePath::Status OutlinePath::close() {
    if (!hasCurrentPoint()) return Status::NoCurrentPoint;
    const Point first = points_[subpathStart_];
    if (subpathStart_ + 1 == points_.size() || points_.back().x != first.x || points_.back().y != first.y) {
        if (const Status status = lineTo(first.x, first.y); status != Status::Ok) return status;
    }
    // Both ends carry the flag because Flatten looks for it at the end and StrokeOutline at the
    // start.
    points_[subpathStart_].flags |= Closed;
    points_.back().flags |= Closed;
    subpathStart_ = points_.size();
    return Status::Ok;
}

// Gives up on the first refused append. That includes an open subpath of one point with another
// after it, as the next moveTo returns LonePoint; at the end of the path such a point is kept.
std::optional<OutlinePath> CopyPopplerPath(const GfxPath* path) {
    OutlinePath out;
    using Status = OutlinePath::Status;
    for (int i = 0; i < path->getNumSubpaths(); ++i) {
        const GfxSubpath* subpath = path->getSubpath(i);
        const int count = subpath->getNumPoints();
        if (count < 1) continue;
        Status status = out.moveTo(subpath->getX(0), subpath->getY(0));
        for (int j = 1; j < count && status == Status::Ok;) {
            if (subpath->getCurve(j) && j + 2 < count) {
                status = out.curveTo(subpath->getX(j), subpath->getY(j), subpath->getX(j + 1),
                                     subpath->getY(j + 1), subpath->getX(j + 2), subpath->getY(j + 2));
                j += 3;
            } else {
                status = out.lineTo(subpath->getX(j), subpath->getY(j));
                ++j;
            }
        }
        if (status == Status::Ok && subpath->isClosed()) status = out.close();
        if (status != Status::Ok) return std::nullopt;
    }
    return out;
}

std::optional<OutlinePath> StrokeOutline(const OutlinePath& path, const StrokeStyle& style,
                                         const cairo_matrix_t& toDevice) {
    std::optional<OutlinePath> flat = Flatten(path, style.flatness, toDevice);
    if (!flat) return std::nullopt;
    // A dash that cannot be walked (lengths that are negative or sum to zero) strokes solid.
    const double total = std::accumulate(style.dash.begin(), style.dash.end(), 0.0);
    const bool negative = std::any_of(style.dash.begin(), style.dash.end(), [](double d) { return d < 0; });
    if (!style.dash.empty() && total > 0 && std::isfinite(total) && !negative) {
        flat = Dash(*flat, style.dash, style.dashPhase);
        if (!flat) return std::nullopt;
    }
    const double halfWidth = 0.5 * style.width;
    const auto points = flat->points();
    OutlinePath out;
    size_t subpathStart = 0;
    bool closed = false;
    for (size_t i = 0; i + 1 < points.size() && !out.failed(); ++i) {
        // Steps over the gap between two subpaths, and over a lone point, which is First and Last
        // at once and so draws nothing.
        if (points[i].flags & OutlinePath::Last) continue;
        if (points[i].flags & OutlinePath::First) {
            subpathStart = i;
            closed = points[i].flags & OutlinePath::Closed;
        }
        const Segment s = MakeSegment(At(points[i]), At(points[i + 1]), halfWidth);
        const bool last = points[i + 1].flags & OutlinePath::Last;
        const bool startCapped = i == subpathStart && !closed;
        const bool endCapped = last && !closed;
        const Vec normal{-s.hw.y, s.hw.x};
        // The corners run p + normal, p - normal, q - normal, q + normal. AddEnd draws the two
        // short sides from the current point, so this order must hold.
        out.moveTo(s.p.x + normal.x, s.p.y + normal.y);
        AddEnd(out, s.p, s.p + normal, s.p - normal, -1.0 * s.hw, startCapped, style.cap);
        out.lineTo(s.q.x - normal.x, s.q.y - normal.y);
        AddEnd(out, s.q, s.q - normal, s.q + normal, s.hw, endCapped, style.cap);
        out.close();
        if (endCapped) continue;
        // The last segment of a closed subpath joins its first. For a triangle held as points 0 to
        // 3, with 3 equal to 0, the segment from 2 to 3 turns towards point 1.
        const size_t after = last ? subpathStart + 1 : i + 2;
        if (after >= points.size()) continue;
        const Segment next = MakeSegment(s.q, At(points[after]), halfWidth);
        AddJoin(out, s, next, style);
    }
    if (out.failed()) return std::nullopt;
    return out;
}

// Expects closed subpaths, as StrokeOutline makes them: a final point reached by a line repeats
// the first, so closing the path draws that edge. An open subpath would lose its last point here.
void AppendOutline(cairo_t* cr, const OutlinePath& outline) {
    const auto points = outline.points();
    for (size_t i = 0; i < points.size();) {
        const auto& p = points[i];
        if (p.flags & OutlinePath::First) {
            cairo_move_to(cr, p.x, p.y);
        } else if (p.flags & OutlinePath::Last) {
            cairo_close_path(cr);
        } else if ((p.flags & OutlinePath::Curve) && i + 2 < points.size()) {
            cairo_curve_to(cr, p.x, p.y, points[i + 1].x, points[i + 1].y, points[i + 2].x, points[i + 2].y);
            i += 3;
            if (i < points.size() && (points[i - 1].flags & OutlinePath::Last)) cairo_close_path(cr);
            continue;
        } else {
            cairo_line_to(cr, p.x, p.y);
        }
        ++i;
    }
}

}  // namespace kx
