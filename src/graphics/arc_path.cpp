#include "graphics/arc_path.h"

#include <cmath>
#include <initializer_list>

#include "base/math.h"

namespace kx {

namespace {

constexpr double kTwoPi = 2 * kPi;
// The end is reached a little before the exact angle, so that rounding never adds a sliver of a step.
constexpr double kEndTolerance = 1.0 / 8;
constexpr double kHugeAngle = 1e6;

double Distance(double ax, double ay, double bx, double by) {
    return MathSqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
}

// Moves (qx, qy) towards (px, py) by `length` when the segment is long enough (length becomes 0);
// otherwise shortens `length` by the segment and leaves the point.
bool TrimSegment(double& length, double& qx, double& qy, double px, double py) {
    const double len = Distance(qx, qy, px, py);
    if (length > len) {
        length -= len;
        return false;
    }
    if (len > 0) {
        qx += (px - qx) * length / len;
        qy += (py - qy) * length / len;
    }
    length = 0;
    return true;
}

bool AllFinite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

}  // namespace

double ChordStepAngle(double radius, double scale) {
    // How far a chord may stray from the curve, in pixels.
    constexpr double kChordTolerance = 0.125;
    return 2 * MathAcos(radius / (radius + kChordTolerance / scale));
}

struct ArcPath::Walk {
    double newAngle = 0;
};

ArcPath::ArcPath(double x, double y, double rx, double ry, double start, double end, bool ccw)
    : x_(x), y_(y), rx_(rx), ry_(ry), ccw_(ccw) {
    Normalize(start, end);
}

void ArcPath::Init(double x, double y, double rx, double ry, double start, double end, bool ccw) {
    *this = ArcPath(x, y, rx, ry, start, end, ccw);
    Rewind();
}

void ArcPath::SetAngles(double start, double end) {
    Normalize(start, end);
}

void ArcPath::Normalize(double start, double end) {
    empty_ = !AllFinite({x_, y_, rx_, ry_, start, end, scale_});
    if (empty_) {
        start_ = end_ = 0;
        da_ = kPi;
        return;
    }
    const double ra = std::fmin((std::fabs(rx_) + std::fabs(ry_)) / 2, kMaxArcRadius);
    da_ = ChordStepAngle(ra, scale_);
    // Angles so large that a turn is below their precision only say "somewhere on the ellipse".
    if (std::fabs(start) > kHugeAngle || std::fabs(end) > kHugeAngle) {
        start = std::fmod(start, kTwoPi);
        end = std::fmod(end, kTwoPi);
    }
    // The whole turns are added at once rather than one by one, so a large angle costs no time;
    // the loop that follows only settles the last rounding.
    double& low = ccw_ ? start : end;
    double& high = ccw_ ? end : start;
    if (high < low) high += std::ceil((low - high) / kTwoPi) * kTwoPi;
    while (high < low)
        high += kTwoPi;
    // More turns than can be told apart: keep the parity, which decides what a fill covers.
    if (high - low > kMaxArcTurns * kTwoPi)
        high = low + std::fmod(high - low, 2 * kTwoPi) + (kMaxArcTurns & ~1) * kTwoPi;
    if (!ccw_) da_ = -da_;
    start_ = start;
    end_ = end;
}

bool ArcPath::Reached(double angle) const {
    return (angle < end_ - da_ * kEndTolerance) != ccw_;
}

bool ArcPath::ReachedStart(double angle) const {
    return ccw_ ? !(angle > start_ + da_ * kEndTolerance) : !(angle < start_ + da_ * kEndTolerance);
}

int ArcPath::StepLimit() const {
    return int(std::fabs(end_ - start_) / std::fabs(da_)) + 2;
}

void ArcPath::PointAt(double angle, double* x, double* y) const {
    *x = x_ + MathCos(angle) * rx_;
    *y = y_ + MathSin(angle) * ry_;
}

void ArcPath::RemainingSegment(double* x0, double* y0, double* x1, double* y1) const {
    *x0 = fromX_;
    *y0 = fromY_;
    *x1 = segmentEndX_;
    *y1 = segmentEndY_;
}

void ArcPath::StartFromPoint(double* px, double* py) {
    fromX_ = *px;
    fromY_ = *py;
    fromPoint_ = true;
    if (!empty_) PointAt(end_, px, py);
}

void ArcPath::Rewind(unsigned) {
    state_ = empty_ ? State::Done : State::First;
    angle_ = start_;
    centrePending_ = false;
}

unsigned ArcPath::Vertex(double* x, double* y) {
    if (centrePending_) {
        *x = x_;
        *y = y_;
        centrePending_ = false;
        return kArcLineTo;
    }
    if (state_ == State::Done) return kArcStop;
    if (state_ == State::Further && Reached(angle_)) {
        PointAt(end_, x, y);
        state_ = State::Done;
        // A pie returns to its centre.
        centrePending_ = pie_ && !fromPoint_;
        return kArcLineTo;
    }
    const bool first = state_ == State::First;
    if (first && pie_) {
        *x = x_;
        *y = y_;
    } else if (first && fromPoint_) {
        *x = fromX_;
        *y = fromY_;
    } else {
        PointAt(angle_, x, y);
        angle_ += da_;
    }
    state_ = State::Further;
    return first ? kArcMoveTo : kArcLineTo;
}

void ArcPath::GetBounds(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
    if (minX_ == -1.0 && minY_ == -1.0 && maxX_ == -1.0 && maxY_ == -1.0) {
        minX_ = minY_ = 9999.0;
        maxX_ = maxY_ = -1.0;
        Rewind();
        double vx, vy;
        while (Vertex(&vx, &vy) != kArcStop) {
            minX_ = std::fmin(minX_, vx);
            minY_ = std::fmin(minY_, vy);
            maxX_ = std::fmax(maxX_, vx);
            maxY_ = std::fmax(maxY_, vy);
        }
        Rewind();
    }
    auto truncate = [](double v) {
        return v >= 2147483647.0 ? INT32_MAX : v <= -2147483648.0 ? INT32_MIN : int32_t(v);
    };
    *left = truncate(minX_);
    *top = truncate(minY_);
    *right = truncate(maxX_);
    *bottom = truncate(maxY_);
}

// Walks the arc from its start, one step at a time, until the chord from the first point (fromX,
// fromY) grows longer than `length`; the cut angle is interpolated within that step. `length` ends
// reduced by the last chord passed.
bool ArcPath::WalkForward(Walk& walk, double& length, double fromX, double fromY) const {
    double previous = 0;
    double angle = start_ + da_;
    // NOLINTNEXTLINE(cert-flp30-c): the integer step count bounds the loop
    for (int steps = StepLimit(); steps > 0 && !Reached(angle); --steps, angle += da_) {
        double px, py;
        PointAt(angle, &px, &py);
        const double d = Distance(px, py, fromX, fromY);
        if (d > length) {
            walk.newAngle = (angle - da_) + da_ * (length - previous) / (d - previous);
            length = -previous;
            return true;
        }
        previous = d;
    }
    length -= previous;
    return false;
}

bool ArcPath::WalkBackward(Walk& walk, double& length, double fromX, double fromY) const {
    double previous = 0;
    double angle = end_ - da_;
    // NOLINTNEXTLINE(cert-flp30-c): the integer step count bounds the loop
    for (int steps = StepLimit(); steps > 0 && !ReachedStart(angle); --steps, angle -= da_) {
        double px, py;
        PointAt(angle, &px, &py);
        const double d = Distance(px, py, fromX, fromY);
        if (d > length) {
            walk.newAngle = (angle + da_) - da_ * (length - previous) / (d - previous);
            length = -previous;
            return true;
        }
        previous = d;
    }
    length -= previous;
    return false;
}

void ArcPath::TrimStart(ArrowTrim& trim, double p0x, double p0y, bool& arcConsumed) {
    const bool hadPoint = fromPoint_;
    const double origFromX = fromX_, origFromY = fromY_;
    const double atCall = trim.trimLength;
    trim.tipX = hadPoint ? fromX_ : p0x;
    trim.tipY = hadPoint ? fromY_ : p0y;
    trim.trimmed = false;
    bool onSegment = false;
    double length = trim.trimLength;
    if (length != 0) {
        if (hadPoint) {
            onSegment = TrimSegment(length, fromX_, fromY_, p0x, p0y);
            if (!onSegment) fromPoint_ = false;
        }
        if (!onSegment) {
            Walk walk;
            trim.trimmed = WalkForward(walk, length, p0x, p0y);
            trim.newAngle = walk.newAngle;
            arcConsumed = !trim.trimmed;
        }
    }
    trim.trimLength = length;

    // The direction point: where the trimmed figure now starts, or a walk by the direction length.
    if (trim.directionLength == atCall && atCall != 0 && !arcConsumed) {
        if (onSegment) {
            trim.directionX = fromX_;
            trim.directionY = fromY_;
        } else {
            PointAt(trim.newAngle, &trim.directionX, &trim.directionY);
        }
        return;
    }
    double rest = trim.directionLength;
    double qx = origFromX, qy = origFromY;
    if (hadPoint && TrimSegment(rest, qx, qy, p0x, p0y)) {
        trim.directionX = qx;
        trim.directionY = qy;
        return;
    }
    Walk walk;
    if (WalkForward(walk, rest, p0x, p0y)) {
        PointAt(walk.newAngle, &trim.directionX, &trim.directionY);
    } else {
        PointAt(end_, &trim.directionX, &trim.directionY);
    }
}

void ArcPath::TrimEnd(ArrowTrim& trim, double p0x, double p0y, double p1x, double p1y, double origFromX,
                      double origFromY, bool& arcConsumed, bool& segmentLeft) {
    const double atCall = trim.trimLength;
    trim.tipX = p1x;
    trim.tipY = p1y;
    trim.trimmed = false;
    double length = trim.trimLength;
    double cutX = p0x, cutY = p0y;
    bool onSegment = false;
    if (length != 0) {
        Walk walk;
        trim.trimmed = WalkBackward(walk, length, p1x, p1y);
        trim.newAngle = walk.newAngle;
        arcConsumed = !trim.trimmed;
        if (arcConsumed && fromPoint_) {
            double rest = length;
            onSegment = TrimSegment(rest, cutX, cutY, origFromX, origFromY);
            segmentLeft = onSegment;
            segmentEndX_ = cutX;
            segmentEndY_ = cutY;
            length = rest;
        }
    }
    trim.trimLength = length;

    if (trim.directionLength == atCall && atCall != 0 && (trim.trimmed || onSegment)) {
        if (onSegment) {
            trim.directionX = cutX;
            trim.directionY = cutY;
        } else {
            PointAt(trim.newAngle, &trim.directionX, &trim.directionY);
        }
        return;
    }
    double rest = trim.directionLength;
    Walk walk;
    if (WalkBackward(walk, rest, p1x, p1y)) {
        PointAt(walk.newAngle, &trim.directionX, &trim.directionY);
        return;
    }
    double qx = p0x, qy = p0y;
    if (fromPoint_ && TrimSegment(rest, qx, qy, origFromX, origFromY)) {
        trim.directionX = qx;
        trim.directionY = qy;
        return;
    }
    // Past the figure's other end: aim along the chord at the figure's first point.
    trim.directionX = fromPoint_ ? fromX_ : p0x;
    trim.directionY = fromPoint_ ? fromY_ : p0y;
}

ArcTrimResult ArcPath::TrimForArrows(ArrowTrim* endTrim, ArrowTrim* startTrim) {
    Rewind();
    double p0x, p0y, p1x, p1y;
    PointAt(start_, &p0x, &p0y);
    PointAt(end_, &p1x, &p1y);
    const double origFromX = fromX_, origFromY = fromY_;
    bool startConsumed = false, endConsumed = false, segmentLeft = false;
    if (startTrim) TrimStart(*startTrim, p0x, p0y, startConsumed);
    if (endTrim) TrimEnd(*endTrim, p0x, p0y, p1x, p1y, origFromX, origFromY, endConsumed, segmentLeft);
    if (segmentLeft) {
        // The start trim may have eaten into the segment from the other side.
        segmentLeft = Distance(origFromX, origFromY, segmentEndX_, segmentEndY_) >
                      Distance(origFromX, origFromY, fromX_, fromY_);
    }
    if (startConsumed || endConsumed) {
        if (segmentLeft && !startConsumed) return ArcTrimResult::SegmentOnly;
        return ArcTrimResult::Nothing;
    }
    const double newStart = startTrim && startTrim->trimmed ? startTrim->newAngle : start_;
    const double newEnd = endTrim && endTrim->trimmed ? endTrim->newAngle : end_;
    const bool remains = ccw_ ? newStart < newEnd : newStart > newEnd;
    return remains ? ArcTrimResult::ArcRemains : ArcTrimResult::Nothing;
}

}  // namespace kx
