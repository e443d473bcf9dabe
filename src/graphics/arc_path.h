// The vertex source of elliptic arcs, pies and arcs joined to a point.
//
// An ArcPath yields the points of an arc of an axis-aligned ellipse between two angles (radians, in the
// target's y-down coordinates, so increasing angles turn clockwise on screen), optionally closed through
// the centre or started from a remembered point. It speaks the vertex-source protocol of the rasteriser
// (Rewind, then Vertex until it answers kArcStop), knows its own bounding box and can shorten itself at
// either end to make room for arrowheads. It never emits a close command: a rasteriser closes a filled
// figure itself.
//
// Hostile input stays bounded: a non-finite centre, radius or angle gives an empty figure, the step
// never becomes finer than a radius of kMaxArcRadius would ask for, angles too large to tell a turn
// apart are taken modulo a turn, and a sweep of more than kMaxArcTurns whole turns is reduced by an
// even number of turns (which paints the same pixels under either fill rule).
#pragma once

#include <cstdint>

namespace kx {

// Path commands, the rasteriser's own values.
inline constexpr unsigned kArcStop = 0;
inline constexpr unsigned kArcMoveTo = 1;
inline constexpr unsigned kArcLineTo = 2;

// The radius beyond which the step stops getting finer: past the rasteriser's coordinate range.
inline constexpr double kMaxArcRadius = double(1 << 23);
inline constexpr int kMaxArcTurns = 8;

// The angle between the steps of a circle of this radius (in figure units, `scale` pixels each)
// whose chords stray at most an eighth of a pixel from it.
double ChordStepAngle(double radius, double scale);

// What a caller passes for one arrowhead to ArcPath::TrimForArrows.
struct ArrowTrim {
    double trimLength = 0;                  // in: how far to shorten that end; out: what the walk left of it
    double directionLength = 0;             // distance along the figure of the arrowhead's direction point
    double newAngle = 0;                    // out: the arc's new start or end angle
    double directionX = 0, directionY = 0;  // out: the point the arrowhead aims from
    double tipX = 0, tipY = 0;              // out: where the arrowhead sits
    bool trimmed = false;                   // out: newAngle replaces the arc's angle at this end
};

// What is left of a figure after TrimForArrows.
enum class ArcTrimResult : uint8_t {
    Nothing = 0,      // the trims used up the whole figure
    SegmentOnly = 1,  // only part of the straight segment to the remembered point remains
    ArcRemains = 2,
};

class ArcPath {
  public:
    ArcPath() = default;
    ArcPath(double x, double y, double rx, double ry, double start, double end, bool ccw);

    // The constructor's work on an existing object, followed by a rewind.
    void Init(double x, double y, double rx, double ry, double start, double end, bool ccw);
    // New angles with the stored direction; the bounding box is kept.
    void SetAngles(double start, double end);
    // Remembers (*px, *py) as the figure's first vertex and writes the arc's end point back.
    void StartFromPoint(double* px, double* py);
    // A pie runs centre, arc, centre.
    void SetPie(bool pie) { pie_ = pie; }

    void Rewind(unsigned pathId = 0);
    unsigned Vertex(double* x, double* y);

    // The box of every vertex (the centre of a pie and the remembered point included), each value
    // truncated toward zero. Computed on first request.
    void GetBounds(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);

    // Shortens the figure at each end whose record is given and says where each arrowhead goes.
    // Records whose `trimmed` comes back true carry the arc's new angle for that end (SetAngles).
    ArcTrimResult TrimForArrows(ArrowTrim* endTrim, ArrowTrim* startTrim);

    // After ArcTrimResult::SegmentOnly: what is left of the straight segment to the remembered point.
    void RemainingSegment(double* x0, double* y0, double* x1, double* y1) const;

    double startAngle() const { return start_; }
    double endAngle() const { return end_; }
    // The arc's point at an angle.
    void PointAt(double angle, double* x, double* y) const;

  private:
    enum class State : uint8_t { Done = 0, First = 1, Further = 2 };
    struct Walk;

    void Normalize(double start, double end);
    bool Reached(double angle) const;
    bool ReachedStart(double angle) const;
    bool WalkForward(Walk& walk, double& length, double fromX, double fromY) const;
    bool WalkBackward(Walk& walk, double& length, double fromX, double fromY) const;
    int StepLimit() const;
    void TrimStart(ArrowTrim& trim, double p0x, double p0y, bool& arcConsumed);
    void TrimEnd(ArrowTrim& trim, double p0x, double p0y, double p1x, double p1y, double origFromX,
                 double origFromY, bool& arcConsumed, bool& segmentLeft);

    double minX_ = -1, minY_ = -1, maxX_ = -1, maxY_ = -1;
    double x_ = 0, y_ = 0, rx_ = 0, ry_ = 0;
    double angle_ = 0, start_ = 0, end_ = 0;
    double scale_ = 1.0;
    double da_ = 0;
    bool ccw_ = false;
    bool empty_ = false;  // refused geometry: no vertices at all
    State state_ = State::Done;
    bool pie_ = false;
    bool centrePending_ = false;
    double fromX_ = 0, fromY_ = 0;
    bool fromPoint_ = false;
    double segmentEndX_ = 0, segmentEndY_ = 0;
};

}  // namespace kx
