/*
 * Shortens a polyline or a chain of cubic curves at one or both ends and appends what is left to
 * an AGG path. Both builders measure along straight pieces: the polyline between its own points,
 * the chain along the chords of segments flattened one at a time. The start cut is found first,
 * then the end cut, and the path is written only once both are known, so a consumed figure adds
 * nothing to it. A cut is a position plus an index, and the index tells the drawing step which
 * remaining points to add.
 */
#include "graphics/trimmed_path.h"

#include <agg_curves.h>

#include <algorithm>

#include "base/allocator.h"
#include "base/checked.h"
#include "base/math.h"

namespace kx {

namespace {

struct Pt {
    double x = 0, y = 0;
};

// The polyline code reads its list points through this, so the measured lengths and the drawn
// vertices agree.
Pt Nudged(const Point& p) {
    return {double(NudgeZero(p.x)), double(NudgeZero(p.y))};
}

// Tests for exactly 0: a current point at 0.25 stays where it is, while 0 becomes 1.
Pt NudgedDouble(double x, double y) {
    return {x == 0 ? 1.0 : x, y == 0 ? 1.0 : y};
}

Pt PlainPoint(const Point& p) {
    return {double(p.x), double(p.y)};
}

double Distance(Pt a, Pt b) {
    return MathSqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// The point `distance` along from a to b, whose distance is d (b itself for a segment of length 0).
Pt Along(Pt a, Pt b, double distance, double d) {
    // Also keeps the division below from dividing by zero when two points coincide.
    if (d <= 0) return b;
    // From (10,0) to (10,20), d is 20 and a distance of 5 gives (10,5).
    return {a.x + (b.x - a.x) * distance / d, a.y + (b.y - a.y) * distance / d};
}

// Saturates because a double coordinate may lie outside the int32 range; a null box is ignored.
void Extend(Rect* bounds, Pt p) {
    if (bounds) RectExtendToPoint(*bounds, SaturateCast<int32_t>(p.x), SaturateCast<int32_t>(p.y));
}

// Walks from `previous` through the points until `distance` is used up; returns the index of the
// point beyond the cut, or -1 when the points run out.
int WalkPolylineForward(Pt previous, std::span<const Point> points, double distance, Pt& out, Rect* bounds) {
    for (size_t i = 0; i < points.size(); ++i) {
        const Pt p = Nudged(points[i]);
        const double d = Distance(previous, p);
        // The comparison is strict, so a cut that falls exactly on a point returns that point's
        // index. From (10,10) through (20,10) and (20,30) with distance 15, the first piece uses
        // 10, the second is cut at (20,15), and the result is 1.
        if (d < distance) {
            distance -= d;
            // Points that are trimmed away still widen the box.
            Extend(bounds, p);
            previous = p;
            continue;
        }
        out = Along(previous, p, distance, d);
        return int(i);
    }
    return -1;
}

// Both markers are negative so that they can't be mistaken for an index, and a drawing loop that
// runs up to either one adds no inner point.
constexpr int kCutOnFirstSegment = -2;
constexpr int kConsumed = -1;

// The same backwards from `previous`, ending with the segment towards `first`; returns the index of
// the last point kept, kCutOnFirstSegment when the cut lies on that final segment, or kConsumed.
int WalkPolylineBackward(Pt first, Pt previous, std::span<const Point> points, double distance, Pt& out,
                         Rect* bounds) {
    for (size_t i = points.size(); i-- > 0;) {
        const Pt p = Nudged(points[i]);
        const double d = Distance(previous, p);
        if (d < distance) {
            distance -= d;
            Extend(bounds, p);
            previous = p;
            continue;
        }
        out = Along(previous, p, distance, d);
        return int(i);
    }
    // Every listed point has been passed, so only the piece back to `first` can still hold the
    // cut.
    const double d = Distance(previous, first);
    if (d < distance) return kConsumed;
    out = Along(previous, first, distance, d);
    return kCutOnFirstSegment;
}

}  // namespace

bool BuildTrimmedPolylinePath(agg::path_storage& path, Rect* bounds, std::span<const Point> points,
                              TrimmedEnds& ends, double* current) {
    if (points.empty()) return false;
    const Point& lastPoint = points.back();
    Pt first;
    std::span<const Point> following;
    // The old current point is read before it is overwritten. It then moves to the raw last point
    // whatever the trims do later.
    if (current) {
        first = NudgedDouble(current[0], current[1]);
        following = points;
        current[0] = lastPoint.x;
        current[1] = lastPoint.y;
    } else {
        first = Nudged(points[0]);
        following = points.subspan(1);
    }
    Pt last = Nudged(lastPoint);
    // The box starts from the two untrimmed ends. Inner points are added by the trim walks and by
    // the drawing loop.
    if (bounds) {
        *bounds = {SaturateCast<int32_t>(std::min(first.x, last.x)),
                   SaturateCast<int32_t>(std::min(first.y, last.y)),
                   SaturateCast<int32_t>(std::max(first.x, last.x)),
                   SaturateCast<int32_t>(std::max(first.y, last.y))};
    }
    auto failStart = [&] {
        ends.startDirection[0] = last.x;
        ends.startDirection[1] = last.y;
        if (ends.end) {
            ends.endDirection[0] = first.x;
            ends.endDirection[1] = first.y;
        }
        return false;
    };
    auto failEnd = [&] {
        ends.endDirection[0] = first.x;
        ends.endDirection[1] = first.y;
        return false;
    };

    Pt start = first;
    // Index in `following` of the first point after the start cut.
    int keptFrom = 0;
    if (ends.start) {
        const double trim = ends.start->trimLength;
        const double direction = ends.start->directionLength;
        Pt aim = start;
        if (trim != 0) {
            keptFrom = WalkPolylineForward(first, following, trim, start, bounds);
            if (keptFrom < 0) return failStart();
            // Reached only when the trim fitted, so a consumed polyline leaves the caller's trim
            // length as it was.
            ends.start->trimLength = 0;
            aim = start;
        }
        // The direction length counts from the untrimmed end, so only the difference is walked
        // from the cut: trim 10 and direction 14 put the aim 4 beyond it. This walk only looks
        // ahead, hence no box.
        if (direction != trim) {
            const int from = keptFrom;
            if (WalkPolylineForward(start, following.subspan(size_t(from)), direction - trim, aim, nullptr) <
                0)
                return failStart();
        }
        ends.startDirection[0] = aim.x;
        ends.startDirection[1] = aim.y;
    }

    // The points before the last one; the end cut walks back through them towards the start.
    const std::span<const Point> inner = following.first(following.size() - 1);
    // The last point is drawn separately and is not counted here. With no inner points this is -1,
    // the same value as kConsumed, which is why that marker is tested only on the result of a
    // walk.
    int keptTo = int(inner.size()) - 1;
    if (ends.end) {
        const double trim = ends.end->trimLength;
        const double direction = ends.end->directionLength;
        Pt aim = last;
        if (trim != 0) {
            // `last` is both the starting point and the output; this works because the walk takes
            // its starting point by value.
            keptTo = WalkPolylineBackward(start, last, inner, trim, last, bounds);
            if (keptTo == kConsumed) return failEnd();
            ends.end->trimLength = 0;
            aim = last;
        }
        if (direction != trim) {
            // Only points still before the end cut may be walked. A cut on the first segment
            // leaves none, and the walk goes straight towards the start.
            const size_t upTo = keptTo >= 0 ? size_t(keptTo) + 1 : 0;
            if (WalkPolylineBackward(start, last, inner.first(upTo), direction - trim, aim, nullptr) ==
                kConsumed)
                return failEnd();
        }
        ends.endDirection[0] = aim.x;
        ends.endDirection[1] = aim.y;
    }

    // For points A, B, C, D without a current point, `inner` is B, C. A start cut between B and C
    // gives keptFrom 1, so only C is drawn between the two ends.
    path.move_to(start.x, start.y);
    for (int k = keptFrom; k <= keptTo; ++k) {
        const Pt p = Nudged(inner[size_t(k)]);
        Extend(bounds, p);
        path.line_to(p.x, p.y);
    }
    path.line_to(last.x, last.y);
    return true;
}

namespace {

// A place on a flattened chain: the chord from list point index - 1 to list point index of a segment,
// and a point on it.
struct ChainCut {
    size_t segment = 0;
    // List points from this index on come after the cut and those below it come before. The
    // chain's untrimmed back uses the list size, one past the last point.
    size_t index = 0;
    Pt at;
    double offset = 0;  // how far along its chord the point lies
};

// Views a point list as cubic segments and walks along their chords. It doesn't own the points, so
// they must outlive it. No flattened list is kept: each walk refills the caller's scratch list,
// and a cut's index stays meaningful because the same controls flatten to the same list.
class BezierChain {
  public:
    BezierChain(std::span<const Point> points, const double* current)
        : points_(points), fromCurrent_(current != nullptr) {
        if (current) start_ = {current[0], current[1]};
        // Seven points without a current point, or six with one, make two segments; leftover
        // points are ignored.
        segments_ = fromCurrent_ ? points.size() / 3 : (points.empty() ? 0 : (points.size() - 1) / 3);
    }

    size_t segments() const { return segments_; }

    // The four points of a segment.
    void Controls(size_t k, Pt out[4]) const {
        if (fromCurrent_) {
            // With a current point, segment 1 starts at points_[2], the end of segment 0, and uses
            // points_[3] to points_[5] for the rest.
            out[0] = k == 0 ? start_ : PlainPoint(points_[3 * k - 1]);
            for (int i = 1; i < 4; ++i)
                out[i] = PlainPoint(points_[3 * k + size_t(i) - 1]);
        } else {
            for (int i = 0; i < 4; ++i)
                out[i] = PlainPoint(points_[3 * k + size_t(i)]);
        }
    }

    void Flatten(size_t k, Vector<Pt>& list) const {
        Pt c[4];
        Controls(k, c);
        agg::curve4_div curve(c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y, c[3].x, c[3].y);
        list.clear();
        double x, y;
        curve.rewind(0);
        while (!agg::is_stop(curve.vertex(&x, &y)))
            list.push_back({x, y});
        // Callers read the first and last entries, so the list must never be empty.
        if (list.empty()) list.push_back(c[0]);
    }

    // Walks forward from `from` by `length`, into later segments as needed.
    bool Forward(ChainCut from, double length, ChainCut& out, Vector<Pt>& scratch) const {
        Pt previous = from.at;
        for (size_t k = from.segment; k < segments_; ++k) {
            Flatten(k, scratch);
            // In later segments point 0 repeats the end of the previous one, so the walk starts at
            // 1.
            for (size_t i = k == from.segment ? from.index : 1; i < scratch.size(); ++i) {
                const double d = Distance(previous, scratch[i]);
                if (d >= length) {
                    const Pt at = Along(previous, scratch[i], length, d);
                    // The offset is measured from the start of the chord, not from `previous`,
                    // which may itself be a cut in the middle of it. Before relies on this.
                    out = {k, i, at, Distance(scratch[i - 1], at)};
                    return true;
                }
                length -= d;
                previous = scratch[i];
            }
        }
        return false;
    }

    // Walks backward from `from` (a cut on the chord ending at list point from.index) by `length`.
    bool Backward(ChainCut from, double length, ChainCut& out, Vector<Pt>& scratch) const {
        Pt previous = from.at;
        for (size_t k = from.segment + 1; k-- > 0;) {
            Flatten(k, scratch);
            // Starts below the cut's chord end, so the first point visited is the start of that
            // chord.
            size_t i = k == from.segment ? std::min(from.index, scratch.size()) : scratch.size();
            while (i-- > 0) {
                const double d = Distance(previous, scratch[i]);
                if (d >= length) {
                    const Pt at = Along(previous, scratch[i], length, d);
                    // The chord runs from i to i + 1. For list points at x = 0, 10, 20, 30,
                    // walking back 15 from the end stops at x = 15 with index 2 and offset 5.
                    out = {k, i + 1, at, Distance(scratch[i], at)};
                    return true;
                }
                length -= d;
                previous = scratch[i];
            }
        }
        return false;
    }

    // Front and Back need at least one segment; the builder returns early when there is none.
    ChainCut Front(Vector<Pt>& scratch) const {
        Flatten(0, scratch);
        return {0, 1, scratch[0], 0};
    }
    ChainCut Back(Vector<Pt>& scratch) const {
        Flatten(segments_ - 1, scratch);
        return {segments_ - 1, scratch.size(), scratch.back(), 0};
    }

  private:
    std::span<const Point> points_;
    bool fromCurrent_;
    Pt start_;
    size_t segments_ = 0;
};

// Whether cut a lies strictly before cut b along the chain.
bool Before(const ChainCut& a, const ChainCut& b) {
    if (a.segment != b.segment) return a.segment < b.segment;
    if (a.index != b.index) return a.index < b.index;
    return a.offset < b.offset;
}

// Moves `cut` (the chain's front) forward by the trim length, which is used up, and finds the start
// arrowhead's direction point in `aim`; false when either walk runs past the chain's end.
bool TrimCurveStart(const BezierChain& chain, ArrowTrimLengths& lengths, ChainCut& cut, ChainCut& aim,
                    Vector<Pt>& scratch) {
    const double trim = lengths.trimLength, direction = lengths.directionLength;
    aim = cut;
    if (trim != 0) {
        // Cleared before the walk, so unlike in the polyline builder it is 0 even when the trim
        // runs past the end.
        lengths.trimLength = 0;
        if (!chain.Forward(ChainCut(cut), trim, cut, scratch)) return false;
        aim = cut;
    }
    return direction == trim || chain.Forward(cut, direction - trim, aim, scratch);
}

// The same backwards from the chain's back, for the end arrowhead.
bool TrimCurveEnd(const BezierChain& chain, ArrowTrimLengths& lengths, ChainCut& cut, ChainCut& aim,
                  Vector<Pt>& scratch) {
    const double trim = lengths.trimLength, direction = lengths.directionLength;
    aim = cut;
    if (trim != 0) {
        lengths.trimLength = 0;
        if (!chain.Backward(ChainCut(cut), trim, cut, scratch)) return false;
        aim = cut;
    }
    return direction == trim || chain.Backward(cut, direction - trim, aim, scratch);
}

}  // namespace

void BuildTrimmedBezierPath(agg::path_storage& path, std::span<const Point> points, TrimmedEnds& ends,
                            double* current) {
    const BezierChain chain(points, current);
    const Pt first = current ? Pt{current[0], current[1]} : (points.empty() ? Pt{} : PlainPoint(points[0]));
    // The chain and `first` already hold copies of the old current point. It moves even when there
    // are too few points for a segment.
    if (current && !points.empty()) {
        current[0] = points.back().x;
        current[1] = points.back().y;
    }
    if (chain.segments() == 0) return;
    const Pt last = PlainPoint(points.back());
    Vector<Pt> scratch;
    ChainCut startCut = chain.Front(scratch);
    ChainCut endCut = chain.Back(scratch);
    auto aimAt = [](double out[2], Pt p) {
        out[0] = p.x;
        out[1] = p.y;
    };

    if (ends.start) {
        ChainCut aim;
        if (!TrimCurveStart(chain, *ends.start, startCut, aim, scratch)) {
            aimAt(ends.startDirection, last);
            if (ends.end) aimAt(ends.endDirection, first);
            return;
        }
        aimAt(ends.startDirection, aim.at);
    }
    if (ends.end) {
        ChainCut aim;
        if (!TrimCurveEnd(chain, *ends.end, endCut, aim, scratch)) {
            aimAt(ends.endDirection, first);
            return;
        }
        aimAt(ends.endDirection, aim.at);
    }
    // Cuts that meet or cross leave nothing.
    if (!Before(startCut, endCut)) return;

    path.move_to(startCut.at.x, startCut.at.y);
    chain.Flatten(startCut.segment, scratch);
    // When both cuts share a segment, the points stop at the end cut's chord; otherwise the rest
    // of the segment is drawn. The first and last segments are drawn as chords even without a
    // trim.
    const size_t firstEnd = startCut.segment == endCut.segment ? endCut.index : scratch.size();
    for (size_t i = startCut.index; i < firstEnd; ++i)
        path.line_to(scratch[i].x, scratch[i].y);
    if (startCut.segment != endCut.segment) {
        for (size_t k = startCut.segment + 1; k < endCut.segment; ++k) {
            Pt c[4];
            chain.Controls(k, c);
            // The path already stands at c[0], so only the other three points are passed.
            path.curve4(c[1].x, c[1].y, c[2].x, c[2].y, c[3].x, c[3].y);
        }
        // The scratch list holds one segment at a time, so the end segment is flattened again
        // here.
        chain.Flatten(endCut.segment, scratch);
        for (size_t i = 1; i < endCut.index; ++i)
            path.line_to(scratch[i].x, scratch[i].y);
    }
    path.line_to(endCut.at.x, endCut.at.y);
}

}  // namespace kx
