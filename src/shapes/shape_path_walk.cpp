/*
 * Replays a shape's path commands on the device context, with the vertices turned from twips into
 * pixels on the way. The drawing commands add to a path bracket; End closes the bracket, fills and
 * strokes what it recorded, and opens the next one if commands remain. The commands share one
 * vertex cursor, and a command must move it past the vertices it owns, or the commands after it
 * read the wrong points. Two more pieces of state link the commands: whether a figure is open, and
 * where the last arc ended.
 */
#include "shapes/shape_path_walk.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/checked.h"
#include "base/units.h"
#include "graphics/brush.h"
#include "graphics/device_context.h"
#include "graphics/pen.h"
#include "shapes/ellipse_angles.h"
#include "shapes/point_transforms.h"
#include "shapes/preset_shape_geometry.h"
#include "shapes/shape_colors.h"

namespace kx {

namespace {

constexpr uint8_t kTurnCounterClockwise = 1;

// The callers pass sums of 32-bit numbers, which a double holds exactly, so the detour through
// double loses nothing.
int32_t Saturated(int64_t v) {
    return SaturateCast<int32_t>(double(v));
}

// std::round takes halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
Point Rounded(PointF p) {
    return {SaturateCast<int32_t>(std::round(p.x)), SaturateCast<int32_t>(std::round(p.y))};
}

// Half of the way from `from` to `to`, the half rounded down as an arithmetic shift does.
int32_t HalfWay(int32_t from, int32_t to) {
    // From 5 to 2 the difference -3 shifts to -2 and gives 3, where a division would give -1 and
    // 4. The 64-bit difference keeps far-apart points from overflowing.
    return Saturated(from + ((int64_t(to) - from) >> 1));
}
constexpr uint8_t kTurnClockwise = 2;

// The arc direction of the context for the duration of one command.
class ArcDirection {
  public:
    // The destructor restores the direction, so the arc loops may leave early or skip an arc
    // without resetting it.
    ArcDirection(DeviceContext& dc, uint8_t direction) : dc_(dc), saved_(dc.arcDirection) {
        dc.arcDirection = direction;
    }
    ~ArcDirection() { dc_.arcDirection = saved_; }
    ArcDirection(const ArcDirection&) = delete;
    ArcDirection& operator=(const ArcDirection&) = delete;

  private:
    DeviceContext& dc_;
    uint8_t saved_;
};

class PathWalker {
  public:
    // Keeps references to its arguments, which must therefore outlive Run, and dereferences the
    // target's context, which must not be null; DrawShapeGeometry has tested that before it gets
    // here.
    PathWalker(const PresetShapeGeometry& g, const ShapeDrawTarget& t, const ShapeDrawRequest& r,
               const PathWalkTools& tools)
        : g_(g),
          target_(t),
          request_(r),
          tools_(tools),
          dc_(*t.dc),
          points_(g.Points()),
          shades_(g.BuiltOutline().shades),
          shadeIndex_((g.BuiltOutline().flags & outline_flag::kShadeFromFirst) ? 0 : -1) {}

    void Run() {
        const auto& segments = g_.BuiltOutline().segments;
        dc_.BeginPath(true);
        bracketOpen_ = true;
        for (size_t i = 0; i < segments.size(); ++i)
            Command(segments[i], i + 1 == segments.size());
        // When End was the last command, the bracket is closed and painted already. A list that
        // stops without End leaves it open, and its path is filled and stroked below.
        if (!bracketOpen_) return;
        dc_.EndPath();
        bracketOpen_ = false;
        FillSubpath(shadeIndex_ + 1 > 0 ? shadeIndex_ + 1 : -1);
        if (!noStroke_ && StrokesLines()) dc_.StrokePath();
    }

  private:
    Vector<Point> Convert(size_t first, size_t count) const {
        return ConvertPointsToPixels(target_, points_, first, count, request_.originX, request_.originY);
    }
    Point Pixel(Point twips) const {
        return ShapePointToPixels(target_, twips, request_.originX, request_.originY);
    }
    // The cursor can stand beyond the last vertex, since commands move it by their full count even
    // when the points run out; the test keeps the unsigned subtraction from wrapping.
    size_t PointsLeft() const { return cur_ < points_.size() ? points_.size() - cur_ : 0; }
    bool StrokesLines() const { return g_.line.dash != 0 && g_.line.compound != 0; }

    void Command(const PathSegment& s, bool last) {
        const size_t count = s.count;
        // Copied before the reset below, because a quadratic curve that follows an arc needs the
        // arc's end as its start. Commands that just set a flag leave the stored end alone.
        const std::optional<Point> arcEnd = arcEnd_;
        if (MovesCurrentPoint(s.command)) arcEnd_.reset();
        switch (s.command) {
            case PathCommand::LineTo: {
                // Convert cuts the count to the vertices that exist, so the result can be short or
                // empty. The cursor still advances by the full count, and later commands then find
                // no points instead of taking those of another command.
                const Vector<Point> p = Convert(cur_, count);
                if (!p.empty()) dc_.PolylineTo(p.data(), static_cast<int>(p.size()));
                figureOpen_ = true;
                cur_ += count;
                break;
            }
            case PathCommand::CurveTo: {
                const Vector<Point> p = Convert(cur_, 3 * count);
                // A cubic piece takes three points; of 8 converted points 6 are drawn and the
                // incomplete piece is dropped.
                const size_t whole = p.size() - p.size() % 3;
                if (whole > 0) dc_.PolyBezierTo(p.data(), static_cast<int>(whole));
                figureOpen_ = true;
                cur_ += 3 * count;
                break;
            }
            case PathCommand::QuadTo:
                Quadratic(count, arcEnd);
                break;
            case PathCommand::MoveTo: {
                const Vector<Point> p = Convert(cur_, count);
                for (const Point& q : p)
                    dc_.MoveTo(q.x, q.y);
                if (!p.empty()) figureOpen_ = true;
                cur_ += count;
                break;
            }
            case PathCommand::ArcCcw:
            case PathCommand::ArcCcwAlt:
            case PathCommand::ArcCw:
            case PathCommand::ArcCwAlt:
                CentreArcs(s.command, count);
                break;
            case PathCommand::BoxArcCcw:
            case PathCommand::BoxArcCcwAlt:
            case PathCommand::BoxArcCw:
            case PathCommand::BoxArcCwAlt:
                BoxArcs(s.command, count);
                break;
            case PathCommand::Skip:
                cur_ += 2 * count;
                break;
            case PathCommand::QuadrantX:
            case PathCommand::QuadrantY:
                Quadrants(s.command == PathCommand::QuadrantX, count);
                break;
            case PathCommand::Close:
                // With the figure marked as closed, a following arc moves to its own start instead
                // of continuing from here.
                if (figureOpen_) dc_.CloseFigure();
                figureOpen_ = false;
                break;
            case PathCommand::End:
                EndSubpath(last);
                break;
            case PathCommand::NoFill:
                noFill_ = true;
                break;
            case PathCommand::NoStroke:
                noStroke_ = true;
                break;
            case PathCommand::None:
                break;
        }
    }

    static bool MovesCurrentPoint(PathCommand c) {
        return c != PathCommand::NoFill && c != PathCommand::NoStroke && c != PathCommand::None;
    }

    // A quadratic piece needs the current point as its start: the vertex before it, or the end of
    // the arc just drawn (whose last vertex holds its angles). At the very first vertex there is
    // none, so the first vertex becomes the start point.
    void Quadratic(size_t count, std::optional<Point> arcEnd) {
        Vector<Point> p;
        if (arcEnd && figureOpen_) {
            // The arc's end is already in pixels, so it is put in front after the conversion.
            p = Convert(cur_, 2 * count);
            p.insert(p.begin(), *arcEnd);
        } else {
            // With the cursor at 5 and two pieces this takes vertices 4 to 8, vertex 4 being the
            // start. With the cursor at 0, one piece takes vertices 0 to 2.
            p = Convert(cur_ > 0 ? cur_ - 1 : 0, 2 * count + 1);
        }
        if (cur_ == 0 && !p.empty() && !figureOpen_) dc_.MoveTo(p[0].x, p[0].y);
        const Vector<Point> cubic = QuadraticToCubic(p);
        if (cubic.size() > 1) {
            // The first cubic point is the start, where the context already stands, so it is left
            // out of the call.
            const size_t n = cubic.size() - 1;
            if (const size_t whole = n - n % 3; whole > 0)
                dc_.PolyBezierTo(cubic.data() + 1, static_cast<int>(whole));
        }
        figureOpen_ = true;
        // At the very beginning the start vertex belongs to this command as well, so one vertex
        // more is used up.
        cur_ += 2 * count + (cur_ == 0 ? 1 : 0);
    }

    void CentreArcs(PathCommand command, size_t count) {
        // An arc takes three vertices: centre, radii, and the start and end angle in degrees. Two
        // arcs with 5 vertices left give min(6, 5) / 3 = 1 arc. If not even one fits, the cursor
        // moves by the full count.
        const size_t start = cur_, arcs = std::min(3 * count, PointsLeft()) / 3;
        cur_ = start + 3 * (arcs == 0 ? count : arcs);
        if (arcs == 0) return;
        const bool counterClockwise = command == PathCommand::ArcCcw || command == PathCommand::ArcCcwAlt;
        const ArcDirection direction(dc_, counterClockwise ? kTurnCounterClockwise : kTurnClockwise);
        for (size_t k = 0; k < arcs; ++k) {
            // Read unconverted, because the third vertex holds angles, which zoom and resolution
            // must not scale; the box corners are converted one by one below.
            const Point c = points_[start + 3 * k], r = points_[start + 3 * k + 1],
                        a = points_[start + 3 * k + 2];
            const Point p0 = Pixel({Saturated(int64_t(c.x) - r.x), Saturated(int64_t(c.y) - r.y)});
            const Point p1 = Pixel({Saturated(int64_t(c.x) + r.x), Saturated(int64_t(c.y) + r.y)});
            // A negative radius swaps the corners, so they are put in order before the size is
            // worked out. A box without width or height is skipped.
            const int32_t left = std::min(p0.x, p1.x), right = std::max(p0.x, p1.x);
            const int32_t top = std::min(p0.y, p1.y), bottom = std::max(p0.y, p1.y);
            if (left == right || top == bottom) continue;
            // Angles such as 0 and 360 share a remainder and stand for the whole ellipse, not for
            // an arc of no length.
            if (a.x % 360 == a.y % 360) {
                dc_.Ellipse(left, top, right, bottom);
                continue;
            }
            if (!figureOpen_) {
                const PointF s = PointOnEllipse((left + right) / 2.0, (top + bottom) / 2.0,
                                                (right - left) / 2.0, (bottom - top) / 2.0, a.x);
                dc_.MoveTo(s.x, s.y);
                figureOpen_ = true;
            }
            // ArcTo and PointOnEllipse count angles in opposite senses, so the stored angles are
            // negated for one and passed as they are to the other. BoxArcs has angles in ArcTo's
            // sense and negates them for PointOnEllipse instead; a change of sign has to be made
            // in both places.
            dc_.ArcTo(left, top, right, bottom, -float(a.x), -float(a.y));
            arcEnd_ = Rounded(PointOnEllipse((left + right) / 2.0, (top + bottom) / 2.0, (right - left) / 2.0,
                                             (bottom - top) / 2.0, a.y));
        }
    }

    void BoxArcs(PathCommand command, size_t count) {
        // An arc takes four vertices: two opposite corners of the ellipse's box, then the points
        // that give its start and end. The loop below leaves out an incomplete group.
        const Vector<Point> p = Convert(cur_, 4 * count);
        cur_ += 4 * count;
        const bool counterClockwise =
            command == PathCommand::BoxArcCcw || command == PathCommand::BoxArcCcwAlt;
        const ArcDirection direction(dc_, counterClockwise ? kTurnCounterClockwise : kTurnClockwise);
        for (size_t k = 0; k + 4 <= p.size(); k += 4) {
            const Point p0 = p[k], p1 = p[k + 1], s = p[k + 2], e = p[k + 3];
            // A flat box has no ellipse to follow, and a zero rx would be a divisor below, so the
            // arc becomes a straight line.
            if (p1.x == p0.x || p1.y == p0.y) {
                StraightArc(s, e);
                continue;
            }
            const double rx = std::abs(double(p1.x) - p0.x) / 2, ry = std::abs(double(p1.y) - p0.y) / 2;
            const PointF centre{p0.x + (double(p1.x) - p0.x) / 2, p0.y + (double(p1.y) - p0.y) / 2};
            // Squeezes x so that the ellipse becomes a circle of radius ry and the angle can be
            // measured on it. With rx 100 and ry 50, a point 60 across and 40 down becomes 30
            // across and 40 down, which is 50 from the centre.
            const auto stretched = [&](Point q) {
                return PointF{centre.x + (q.x - centre.x) * ry / rx, double(q.y)};
            };
            const double a1 = AngleOfPoint(centre, stretched(s)), a2 = AngleOfPoint(centre, stretched(e));
            if (!figureOpen_) {
                const PointF start = PointOnEllipse(centre.x, centre.y, rx, ry, -a1);
                dc_.MoveTo(start.x, start.y);
            }
            dc_.ArcTo(p0.x, p0.y, p1.x, p1.y, float(a1), float(a2));
            arcEnd_ = Rounded(PointOnEllipse(centre.x, centre.y, rx, ry, -a2));
            figureOpen_ = true;
        }
    }

    void StraightArc(Point s, Point e) {
        if (!figureOpen_) {
            dc_.MoveTo(s.x, s.y);
            dc_.LineTo(e.x, e.y);
        } else {
            const Point line[2] = {s, e};
            // In an open figure the line first runs to the arc's start point, which joins it to
            // what was drawn before.
            dc_.PolylineTo(line, 2);
        }
        figureOpen_ = true;
    }

    // Draws a quarter arc from vertex to vertex. The vertex before the cursor is the start; at the
    // very first vertex there is none, so that vertex becomes a MoveTo.
    void Quadrants(bool horizontalCommand, size_t count) {
        Vector<Point> p;
        bool havePrevious = false;
        if (cur_ > 0) {
            p = Convert(cur_ - 1, count + 1);
            // No vertex is left to draw to, but the cursor still moves on for the commands that
            // follow.
            if (p.size() < 2) {
                cur_ += count;
                return;
            }
            havePrevious = true;
        } else {
            p = Convert(0, count);
        }
        Point prev = havePrevious ? p[0] : Point{};
        bool firstSign = false, haveFirst = false;
        for (size_t i = havePrevious ? 1 : 0; i < p.size(); ++i) {
            const Point q = p[i];
            if (!havePrevious) {
                dc_.MoveTo(q.x, q.y);
                havePrevious = true;
            } else {
                const int64_t dx = int64_t(q.x) - prev.x, dy = int64_t(q.y) - prev.y;
                const bool opposite = (dx < 0 && dy > 0) || (dx > 0 && dy < 0);
                if (!haveFirst) {
                    firstSign = opposite;
                    haveFirst = true;
                }
                // The first arc leaves in the command's own direction, and an arc whose slope sign
                // differs from the first one's leaves in the other, which keeps a run of quadrants
                // round. QuadrantX from (50,0) to (100,50) has its corner at (100,0); going on to
                // (50,100) the sign flips and the corner is (100,100).
                const bool horizontalFirst = horizontalCommand != (opposite != firstSign);
                const Point corner = horizontalFirst ? Point{q.x, prev.y} : Point{prev.x, q.y};
                // The control points lie halfway to the corner: from (50,0) to (100,50) with
                // corner (100,0) they are (75,0) and (100,25).
                const Point curve[3] = {{HalfWay(prev.x, corner.x), HalfWay(prev.y, corner.y)},
                                        {HalfWay(q.x, corner.x), HalfWay(q.y, corner.y)},
                                        q};
                dc_.PolyBezierTo(curve, 3);
            }
            prev = q;
        }
        figureOpen_ = true;
        cur_ += count;
    }

    // Fills before stroking so that the line lies over the fill. After the last command no new
    // bracket is opened, which tells Run that nothing is left to paint.
    void EndSubpath(bool last) {
        dc_.EndPath();
        bracketOpen_ = false;
        FillSubpath(shadeIndex_);
        Stroke();
        if (!last) {
            dc_.BeginPath(true);
            bracketOpen_ = true;
        }
        noFill_ = noStroke_ = figureOpen_ = false;
        ++subpath_;
    }

    // Fills the recorded sub-path, with the shade list entry `entry` when it has one.
    void FillSubpath(int32_t entry) {
        // Returns before the shade index moves, so an unfilled sub-path uses up no entry of the
        // shade list.
        if (noFill_ || g_.fill.kind == FillKind::None) return;
        bool shaded = false;
        if (!shades_.empty()) {
            const bool inList = entry >= 0 && size_t(entry) < shades_.size();
            const SubpathShade shade = inList ? shades_[size_t(entry)] : SubpathShade::Normal;
            if (inList && shade != SubpathShade::Normal && shade != SubpathShade::Plain &&
                !request_.shadowPass) {
                g_.ApplySubpathShade(*tools_.shadeBrush, shade, request_.shadowPass);
                dc_.SelectBrush(tools_.shadeBrush);
                dc_.FillPath();
                // The next sub-path may have no shade of its own and expects the main brush.
                dc_.SelectBrush(tools_.mainBrush);
                shaded = true;
            }
            ++shadeIndex_;
        }
        if (!shaded) dc_.FillPath();
    }

    void Stroke() {
        if (noStroke_ || !StrokesLines()) return;
        PatternPen& pen = *tools_.pen;
        const LineStyle& line = g_.line;
        // The pen is shared by the sub-paths, so a line end bound to one of them is set there and
        // cleared on the others. With -1 the pen keeps what SetupPen gave it.
        if (line.startArrowSubpath != -1) {
            const bool here = line.startArrowSubpath == subpath_;
            pen.startArrowType = here ? line.startArrowKind : 0;
            pen.startArrowSize = here ? line.startArrowSize : 0;
        }
        if (line.endArrowSubpath != -1) {
            const bool here = line.endArrowSubpath == subpath_;
            pen.endArrowType = here ? line.endArrowKind : 0;
            pen.endArrowSize = here ? line.endArrowSize : 0;
        }
        dc_.StrokePath();
    }

    const PresetShapeGeometry& g_;
    const ShapeDrawTarget& target_;
    const ShapeDrawRequest& request_;
    const PathWalkTools& tools_;
    DeviceContext& dc_;
    std::span<const Point> points_;
    std::span<const SubpathShade> shades_;
    size_t cur_ = 0;
    bool figureOpen_ = false, bracketOpen_ = false;
    bool noFill_ = false, noStroke_ = false;
    // Counts End commands, including those of sub-paths without fill or stroke, since the line's
    // arrow records refer to this number.
    int32_t subpath_ = 0;
    // Starts at -1 unless the outline asks for shading from the first sub-path; the first filled
    // sub-path then keeps the main brush and entry 0 goes to the second.
    int32_t shadeIndex_;
    std::optional<Point> arcEnd_;  // where the last command, an arc, left the pen
};

}  // namespace

Point ShapePointToPixels(const ShapeDrawTarget& target, Point twips, int32_t originX, int32_t originY) {
    // The origin is in pixels and is added after the conversion, so zoom does not scale it.
    return {TwipsToPixels(twips.x, target.zoom, target.dpiX) + originX,
            TwipsToPixelsEx(twips.y, target.zoom, false, target.dpiY) + originY};
}

Vector<Point> ConvertPointsToPixels(const ShapeDrawTarget& target, std::span<const Point> points,
                                    size_t first, size_t count, int32_t originX, int32_t originY) {
    Vector<Point> out;
    if (first >= points.size()) return out;
    // The test above makes this subtraction safe from wrapping; callers may ask for more points
    // than there are.
    count = std::min(count, points.size() - first);
    out.reserve(count);
    for (size_t i = first; i < first + count; ++i)
        out.push_back(ShapePointToPixels(target, points[i], originX, originY));
    return out;
}

void WalkShapePath(const PresetShapeGeometry& geometry, const ShapeDrawTarget& target,
                   const ShapeDrawRequest& request, const PathWalkTools& tools) {
    PathWalker(geometry, target, request, tools).Run();
}

}  // namespace kx
