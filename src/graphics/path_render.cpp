/*
 * Draws the recorded path of a device context as a fill or a stroke. FillPath and StrokePath check
 * the state, RenderPath repeats the drawing for the secondary clip rectangles, and RenderPathCore
 * builds a new PathReplay for a pass. PathReplay walks the items in order, gathers neighbouring
 * line or Bézier pieces into one run and adds the figures to the rasterizer or the stroker; Finish
 * then renders the result. The constructor settles which items carry arrowheads and how much to
 * trim, because a line must be shortened before it is added, while the heads are drawn at the end.
 */
#include <agg_conv_curve.h>
#include <agg_conv_transform.h>
#include <agg_ellipse.h>
#include <agg_path_storage.h>
#include <agg_rounded_rect.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "base/math.h"
#include "graphics/arc_path.h"
#include "graphics/arrowhead.h"
#include "graphics/brush.h"
#include "graphics/device_context.h"
#include "graphics/path_builders.h"
#include "graphics/pen.h"
#include "graphics/raster/raster_state.h"
#include "graphics/stroke_render.h"
#include "graphics/trimmed_path.h"

namespace kx {

// Draws nothing and returns false without a target, while inPath_ is set, or without a filling
// brush.
bool DeviceContext::FillPath() {
    if (!hasTarget() || inPath_ || !fillingBrush()) return false;
    return RenderPath(PathRenderMode::Fill);
}

bool DeviceContext::StrokePath() {
    if (!hasTarget() || inPath_ || !strokingPen()) return false;
    return RenderPath(PathRenderMode::Stroke);
}

bool DeviceContext::RenderPath(PathRenderMode mode) {
    if (IsNoClip(clipRectA_) && IsNoClip(clipRectB_)) return RenderPathCore(mode);
    // The secondary rectangles stand in for the clip rectangle, one pass each.
    const uint8_t* mask = raster_->renderer.mask();
    bool result = true;
    if (!IsNoClip(clipRectB_)) {
        SetRasterizerClipBox(clipRectB_);
        result = RenderPathCore(mode);
    }
    // This pass runs if the first one succeeded or did not take place. Both replay the same items,
    // which works because PathReplay only reads the recorded path.
    if ((result || IsNoClip(clipRectB_)) && !IsNoClip(clipRectA_)) {
        SetRasterizerClipBox(clipRectA_);
        result = RenderPathCore(mode);
    }
    RestoreRasterClip();
    raster_->renderer.SetMask(mask);
    return result;
}

namespace {

// ArcPath as an AGG vertex source.
struct ArcSource {
    // Held by reference, so the ArcPath must outlive this adapter. Its commands are passed on
    // untranslated.
    ArcPath& arc;
    void rewind(unsigned id) { arc.Rewind(id); }
    unsigned vertex(double* x, double* y) { return arc.Vertex(x, y); }
};

// Arcs are missing from this test and from IsClosedShape, because FindArrowItems must tell pies
// from other arcs itself.
bool IsOpenFigure(PathItemKind k) {
    return k == PathItemKind::LineTo || k == PathItemKind::Polyline || k == PathItemKind::PolylineTo ||
           k == PathItemKind::Bezier || k == PathItemKind::BezierTo;
}

bool IsClosedShape(PathItemKind k) {
    return k == PathItemKind::Rectangle || k == PathItemKind::RoundRect || k == PathItemKind::Ellipse ||
           k == PathItemKind::Polygon || k == PathItemKind::PolyPolygon;
}

// The pen's join as the stroker takes it; values beyond the five joins are round.
agg::line_join_e PenJoin(uint8_t join) {
    return join <= agg::miter_join_round ? agg::line_join_e(join) : agg::round_join;
}

// Indices into the recorded path; -1 means no item and so matches no index during the replay.
struct ArrowItems {
    int end = -1, start = -1;
};

// The items that carry the arrowheads: the first and last open figures, unless a closed shape or a
// closing figure ends the search first. Pies take none.
ArrowItems FindArrowItems(const RecordedPath& path) {
    ArrowItems found;
    const int n = path.count();
    int i = 0;
    // Move and close items are passed over. In move, line, line, rectangle the start is item 1,
    // but the search from the back meets the rectangle first and leaves end at -1.
    for (; i < n; ++i) {
        const PathItem& item = path[i];
        if (IsOpenFigure(item.kind)) {
            found.start = i;
            break;
        }
        if (IsClosedShape(item.kind)) return found;
        if (item.kind == PathItemKind::Arc) {
            // A pie stops this search with start at -1, yet the search from the back still runs
            // and can find an end item after the pie.
            if (item.arc.kind != ArcKind::Pie) found.start = i;
            break;
        }
    }
    if (i == n) return found;
    for (int j = n - 1; j >= found.start && j >= 0; --j) {
        const PathItem& item = path[j];
        if (IsOpenFigure(item.kind)) {
            found.end = j;
            break;
        }
        if (IsClosedShape(item.kind)) break;
        if (item.kind == PathItemKind::CloseFigure) {
            // Only a close item with both closes and separate equal to 1 rules out an end
            // arrowhead; others are stepped over.
            if (item.close.closes == 1 && item.close.separate == 1) break;
            continue;
        }
        if (item.kind == PathItemKind::Arc) {
            if (item.arc.kind != ArcKind::Pie) found.end = j;
            break;
        }
    }
    return found;
}

// Holds the tip and a second point for the direction, not a vector; Finish subtracts the tip. For
// a line (0, 0)-(10, 0) the end arrowhead has tip (10, 0) and second point (0, 0), so
// DrawArrowHead gets (-10, 0), pointing from the tip back along the line.
struct ArrowPlacement {
    double tipX = 0, tipY = 0, dirX = 0, dirY = 0;
    bool placed = false;
};

// Holds the state of a single pass and never resets it as a whole, so a further pass needs a new
// object. In a fill pen_ stays null and both arrow indices stay -1, so code that uses pen_ must
// check stroking() first.
class PathReplay {
  public:
    PathReplay(DeviceContext& dc, PathRenderMode mode) : dc_(dc), mode_(mode), path_(dc.recordedPath()) {
        const Rect* ref = dc.fillRefRect();
        // Without a reference rectangle and an active shape transform m_ stays the identity.
        // Strokes and arrowheads are given m_ in either case, fills only when transformed_ is set.
        if (ref && ShapeTransformActive(dc)) {
            MakeShapeTransform(dc, m_, ref->left, ref->top, ref->right, ref->bottom, true);
            transformed_ = true;
        }
        if (stroking()) {
            pen_ = dc.pen();
            hasDashes_ = PenDashes(dc, dashes_);
            // An index survives only for an end where the pen has an arrowhead, so the replay can
            // compare indices without asking the pen again.
            if (pen_->hasEndArrow() || pen_->hasStartArrow()) arrows_ = FindArrowItems(path_);
            if (!pen_->hasEndArrow()) arrows_.end = -1;
            if (!pen_->hasStartArrow()) arrows_.start = -1;
            const ArrowPenSize size = ArrowSizeOf(*pen_);
            if (arrows_.end >= 0) endTrim_ = TrimLengthsOf(ArrowMetrics(size, EndArrowOf(*pen_)));
            if (arrows_.start >= 0) startTrim_ = TrimLengthsOf(ArrowMetrics(size, StartArrowOf(*pen_)));
        }
    }

    void Run() {
        const int n = path_.count();
        std::optional<PathItemKind> previous;
        for (int i = 0; i < n; ++i) {
            const PathItem& item = path_[i];
            const bool inRun = runKind_ && *runKind_ == item.kind;
            // Keeps the kind of the item before the whole run, not before its latest piece. In
            // move, line, line, arc both lines find MoveTo here, so the flush after the second
            // line starts a new figure.
            if (!inRun) previousOfRun_ = previous;
            // Replay returns the last item it used, which is one further on when a polyline takes
            // its close item with it; the loop then steps past that item.
            i = Replay(i, item);
            const bool continues = i + 1 < n && path_[i + 1].kind == item.kind &&
                                   (item.kind == PathItemKind::LineTo || item.kind == PathItemKind::BezierTo);
            // A run goes out as soon as the next item is of another kind, so its vertices arrive
            // before that item's. In a fill a following close item depends on this order.
            if (runKind_ && !continues) FlushRun();
            if (!continues) previous = item.kind;
        }
        FlushRun();
        Finish();
    }

  private:
    bool stroking() const { return mode_ == PathRenderMode::Stroke; }
    bool AfterMove() const { return previousOfRun_ == PathItemKind::MoveTo; }

    StrokeSpec Spec(double width) const {
        StrokeSpec spec;
        spec.width = width;
        spec.cap = PenCap(*pen_);
        // Points into this object, so the spec may be used only while the replay lives.
        spec.dashes = hasDashes_ ? &dashes_ : nullptr;
        return spec;
    }

    // The continues argument matters only for fills, where it lets the rasterizer go on with its
    // open figure; strokes ignore it.
    template <class Source>
    void Add(Source& source, bool continues, bool roundJoin = false) {
        if (stroking()) {
            // Recorded paths are stroked with the pen's join, their line runs round.
            StrokeSpec spec = Spec(pen_->width);
            spec.join = roundJoin ? agg::round_join : PenJoin(pen_->lineJoin);
            AddStroke(dc_, source, spec, m_);
            return;
        }
        Rasterizer& ras = dc_.raster().rasterizer;
        // The flag is cleared again after the path is added; otherwise it would still hold for the
        // next one.
        ras.SetFigureJoin(continues);
        if (transformed_) {
            agg::conv_transform<Source> turned(source, m_);
            ras.AddPath(turned);
        } else {
            ras.AddPath(source);
        }
        ras.SetFigureJoin(false);
    }

    // A degenerate figure of a fill, one pixel wide.
    void AddHairline(agg::path_storage& line) {
        // A fill has no pen_ to take width and cap from, so the spec keeps its defaults.
        StrokeSpec spec;
        AddStroke(dc_, line, spec, m_);
    }

    void FlushRun() {
        if (!runKind_) return;
        // A run of Bézier pieces holds curve commands, which the rasterizer would take as corners.
        agg::conv_curve<agg::path_storage> flat(run_);
        flat.approximation_scale(1.0);
        // The converter reads run_ in place, so the run may be emptied only after Add. It can have
        // no vertices although runKind_ is set, when trimming for an arrowhead used up the line.
        if (run_.total_vertices() > 0) Add(flat, !AfterMove(), /*roundJoin=*/true);
        run_.remove_all();
        runKind_.reset();
    }

    int Replay(int index, const PathItem& item);
    void ReplayLineTo(int index, const PathItem& item);
    int ReplayPolyline(int index, const PathItem& item);
    void ReplayArc(int index, const PathItem& item);
    void ReplayBezier(int index, const PathItem& item);
    void Finish();

    // Requests trimming only at the ends this item owns; a lone curve can own both. The path
    // builder fills in the directions, so PlaceFromEnds must come after it.
    TrimmedEnds EndsFor(int index) {
        TrimmedEnds ends;
        if (index == arrows_.end) ends.end = &endTrim_;
        if (index == arrows_.start) ends.start = &startTrim_;
        return ends;
    }
    void PlaceFromEnds(int index, const TrimmedEnds& ends, double startX, double startY, double endX,
                       double endY) {
        if (index == arrows_.end) endArrow_ = {endX, endY, ends.endDirection[0], ends.endDirection[1], true};
        if (index == arrows_.start)
            startArrow_ = {startX, startY, ends.startDirection[0], ends.startDirection[1], true};
    }

    DeviceContext& dc_;
    PathRenderMode mode_;
    const RecordedPath& path_;
    agg::trans_affine m_;
    bool transformed_ = false;
    const PatternPen* pen_ = nullptr;
    DashArray dashes_;
    bool hasDashes_ = false;
    ArrowItems arrows_;
    ArrowTrimLengths endTrim_, startTrim_;
    ArrowPlacement endArrow_, startArrow_;
    agg::path_storage run_;
    // Empty while no run is being gathered.
    std::optional<PathItemKind> runKind_;
    std::optional<PathItemKind> previousOfRun_;
    PathPoint current_{0, 0};
    // Point of the latest MoveTo, where a separate closing line ends.
    PathPoint lastMove_{0, 0};
};

int PathReplay::Replay(int index, const PathItem& item) {
    agg::path_storage figure;
    switch (item.kind) {
        case PathItemKind::MoveTo:
            current_ = lastMove_ = item.point;
            break;
        case PathItemKind::LineTo:
            ReplayLineTo(index, item);
            break;
        case PathItemKind::Rectangle: {
            // A copy, because RectToPath may move the coordinates.
            PathBox b = item.box;
            // A stroke moves coordinates of 0 to 1. A fill takes the rectangle as it is when the
            // context also has a stroking pen; without one, a flat rectangle becomes a hairline
            // and a single point draws nothing. So (0, 5)-(0, 20) filled without a pen gives the
            // line (1, 5)-(1, 20).
            if (stroking()) {
                auto off = [](int32_t v) { return v == 0 ? 1.0 : double(v); };
                DoubleRectToPath(figure, off(b.left), off(b.top), off(b.right), off(b.bottom));
                Add(figure, false);
            } else if (dc_.strokingPen()) {
                DoubleRectToPath(figure, b.left, b.top, b.right, b.bottom);
                Add(figure, false);
            } else if (RectToPath(figure, b.left, b.top, b.right, b.bottom) == RectPathShape::Rectangle) {
                Add(figure, false);
            } else if (figure.total_vertices() > 0) {
                AddHairline(figure);
            }
            break;
        }
        case PathItemKind::RoundRect: {
            PathBox b = item.box;
            if (stroking()) {
                // Only the left and top edges are moved here, while the plain rectangle treats all
                // four coordinates.
                b.left = b.left == 0 ? 1 : b.left;
                b.top = b.top == 0 ? 1 : b.top;
            }
            agg::rounded_rect shape(b.left, b.top, b.right, b.bottom, 0);
            shape.radius(item.cornerWidth * 0.5, item.cornerHeight * 0.5);
            shape.normalize_radius();
            Add(shape, false);
            break;
        }
        case PathItemKind::Ellipse: {
            const PathBox& b = item.box;
            const double rx = std::abs(b.right - b.left) * 0.5, ry = std::abs(b.bottom - b.top) * 0.5;
            agg::ellipse shape(b.left + rx, b.top + ry, rx, ry);
            Add(shape, false);
            break;
        }
        case PathItemKind::Polyline:
        case PathItemKind::PolylineTo:
            return ReplayPolyline(index, item);
        case PathItemKind::Polygon: {
            const auto& pts = item.points;
            // With a stroking pen the fill takes the same shifted corners as the stroke. Without
            // one, PolygonToPath decides: (2, 5), (6, 5), (9, 5) has no corners and is drawn as a
            // hairline.
            if (stroking() || dc_.strokingPen()) {
                StrokePolylineToPath(figure, pts.data(), int(pts.size()), {.base = {.close = true}});
                Add(figure, false);
            } else if (PolygonToPath(figure, pts.data(), int(pts.size()), nullptr) == 2) {
                Add(figure, false);
            } else {
                AddHairline(figure);
            }
            break;
        }
        case PathItemKind::Arc:
            ReplayArc(index, item);
            break;
        case PathItemKind::Bezier:
        case PathItemKind::BezierTo:
            ReplayBezier(index, item);
            break;
        case PathItemKind::PolyPolygon:
            PolyPolygonToPath(figure, item.points.data(), item.counts.data(), int(item.counts.size()),
                              nullptr);
            Add(figure, false);
            break;
        case PathItemKind::CloseFigure:
            // A fill closes the polygon already in the rasterizer. In a stroke the earlier lines
            // have been added by now, so the closing side is a line of its own, and only when
            // separate is 1.
            if (!stroking()) {
                dc_.raster().rasterizer.ClosePolygon();
            } else if (item.close.separate == 1) {
                figure.move_to(current_.x, current_.y);
                figure.line_to(lastMove_.x, lastMove_.y);
                Add(figure, false);
            }
            break;
    }
    return index;
}

void PathReplay::ReplayLineTo(int index, const PathItem& item) {
    runKind_ = PathItemKind::LineTo;
    const bool arrowed = stroking() && (index == arrows_.end || index == arrows_.start);
    if (!arrowed) {
        if (run_.total_vertices() == 0) run_.move_to(current_.x, current_.y);
        current_ = item.point;
        run_.line_to(current_.x, current_.y);
        return;
    }
    const double from[2] = {current_.x, current_.y}, to[2] = {item.point.x, item.point.y};
    // TrimLine gets pointers to local copies, so the members keep the lengths from the
    // constructor. The pointer is null for an end that has no arrowhead.
    double startTrim = index == arrows_.start ? startTrim_.trimLength : 0;
    double endTrim = index == arrows_.end ? endTrim_.trimLength : 0;
    double fromOut[2], toOut[2];
    const int kept = TrimLine(from, to, index == arrows_.start ? &startTrim : nullptr,
                              index == arrows_.end ? &endTrim : nullptr, fromOut, toOut);
    // The arrowhead sits at the recorded end, not the shortened one, and is placed even when
    // nothing of the line is kept.
    if (index == arrows_.end) endArrow_ = {to[0], to[1], from[0], from[1], true};
    if (index == arrows_.start) startArrow_ = {from[0], from[1], to[0], to[1], true};
    if (kept == 0) {
        run_.remove_all();
    } else {
        // The trimmed line opens its own subpath within the run, since its start may have moved
        // away from the run's last vertex.
        run_.move_to(fromOut[0], fromOut[1]);
        run_.line_to(toOut[0], toOut[1]);
    }
    current_ = item.point;
}

int PathReplay::ReplayPolyline(int index, const PathItem& item) {
    const auto& pts = item.points;
    const bool from = item.kind == PathItemKind::PolylineTo;
    agg::path_storage figure;
    if (!stroking()) {
        // The figure opens with a move to the current point, and the second argument of Add lets
        // the rasterizer join it to the open figure unless a move came just before.
        StrokePolylineToPath(figure, pts.data(), int(pts.size()),
                             {.base = {.current = from ? &current_ : nullptr}});
        Add(figure, from && !AfterMove());
        return index;
    }
    int arrowIndex = index;
    bool closed = false;
    if (index + 1 < path_.count()) {
        const PathItem& next = path_[index + 1];
        // Closing here requires the polyline to start at the latest move. The figure then gets a
        // real close, and its close item is used up instead of drawing a separate line. A stroked
        // item needs at least one point, as the first and last are read without a check.
        const PathPoint start = from ? current_ : PathPoint{double(pts[0].x), double(pts[0].y)};
        if (next.kind == PathItemKind::CloseFigure && next.close.separate == 1 && start.x == lastMove_.x &&
            start.y == lastMove_.y) {
            closed = true;
            arrowIndex = index + 1;
        }
    }
    const bool arrowed = arrowIndex == arrows_.end || arrowIndex == arrows_.start || index == arrows_.start;
    if (!arrowed) {
        StrokePolylineToPath(figure, pts.data(), int(pts.size()),
                             {.base = {.current = from ? &current_ : nullptr, .close = closed}});
        Add(figure, false);
        return closed ? index + 1 : index;
    }
    TrimmedEnds ends;
    if (arrowIndex == arrows_.end) ends.end = &endTrim_;
    if (index == arrows_.start || arrowIndex == arrows_.start) ends.start = &startTrim_;
    // Taken before the path is built, because current_ moves on to the end of the polyline
    // afterwards.
    const PathPoint startTip =
        from ? current_ : PathPoint{double(NudgeZero(pts[0].x)), double(NudgeZero(pts[0].y))};
    double current[2] = {current_.x, current_.y};
    const bool remains = BuildTrimmedPolylinePath(figure, nullptr, pts, ends, from ? current : nullptr);
    if (from) current_ = {current[0], current[1]};
    const Point last = pts.back();
    if (ends.end)
        endArrow_ = {double(NudgeZero(last.x)), double(NudgeZero(last.y)), ends.endDirection[0],
                     ends.endDirection[1], true};
    if (ends.start)
        startArrow_ = {startTip.x, startTip.y, ends.startDirection[0], ends.startDirection[1], true};
    // When trimming leaves no line, the arrowheads placed above are still drawn.
    if (remains) Add(figure, false);
    return closed ? index + 1 : index;
}

void PathReplay::ReplayArc(int index, const PathItem& item) {
    const PathArc& a = item.arc;
    // A box from x = 10 to 30 gives rx = 10 and a centre at x = 20. Angles are recorded in degrees
    // and passed on negated in radians, so 90 becomes about -1.571.
    const double rx = (a.box.right - a.box.left) * 0.5, ry = (a.box.bottom - a.box.top) * 0.5;
    const double start = -a.startAngle * kRadiansPerDegree, end = -a.endAngle * kRadiansPerDegree;
    ArcPath arc(a.box.left + rx, a.box.top + ry, rx, ry, start, end, a.direction != 1);
    arc.SetPie(a.kind == ArcKind::Pie);
    // StartFromPoint changes the point that goes back into current_, and the segment case below
    // still needs the old one.
    const PathPoint before = current_;
    const bool fromCurrent = a.kind == ArcKind::ArcFromCurrent;
    if (fromCurrent) {
        double px = current_.x, py = current_.y;
        arc.StartFromPoint(&px, &py);
        current_ = {px, py};
    }
    ArcSource source{arc};
    const bool hasEnd = stroking() && index == arrows_.end, hasStart = stroking() && index == arrows_.start;
    if (!hasEnd && !hasStart) {
        // Only an arc from the current point may go on with the open figure, and not right after a
        // move; other arcs and pies start a new one.
        Add(source, !AfterMove() && fromCurrent);
        return;
    }
    ArrowTrim endRecord{.trimLength = endTrim_.trimLength, .directionLength = endTrim_.directionLength};
    ArrowTrim startRecord{.trimLength = startTrim_.trimLength, .directionLength = startTrim_.directionLength};
    const ArcTrimResult result =
        arc.TrimForArrows(hasEnd ? &endRecord : nullptr, hasStart ? &startRecord : nullptr);
    if (hasEnd)
        endArrow_ = {endRecord.tipX, endRecord.tipY, endRecord.directionX, endRecord.directionY, true};
    if (hasStart)
        startArrow_ = {startRecord.tipX, startRecord.tipY, startRecord.directionX, startRecord.directionY,
                       true};
    // An arc that remains is drawn between its new angles, where an end not marked as trimmed
    // keeps the arc's own angle. If only a straight piece is left, that is drawn instead; with any
    // other result just the arrowheads appear.
    if (result == ArcTrimResult::ArcRemains) {
        arc.SetAngles(startRecord.trimmed ? startRecord.newAngle : arc.startAngle(),
                      endRecord.trimmed ? endRecord.newAngle : arc.endAngle());
        arc.Rewind();
        Add(source, false);
    } else if (result == ArcTrimResult::SegmentOnly) {
        agg::path_storage segment;
        double x0, y0, x1, y1;
        arc.RemainingSegment(&x0, &y0, &x1, &y1);
        if (!hasStart) x0 = before.x, y0 = before.y;
        segment.move_to(x0, y0);
        segment.line_to(x1, y1);
        Add(segment, false);
    }
}

void PathReplay::ReplayBezier(int index, const PathItem& item) {
    const bool from = item.kind == PathItemKind::BezierTo;
    const auto& pts = item.points;
    const bool arrowed = stroking() && (index == arrows_.end || index == arrows_.start);
    if (arrowed) {
        // Earlier pieces of the run go out first as their own stroke, because the trimmed piece is
        // built in separate storage. This also empties the run, so a following piece starts again
        // from current_.
        if (from) FlushRun();
        TrimmedEnds ends = EndsFor(index);
        const PathPoint startTip = from ? current_ : PathPoint{double(pts[0].x), double(pts[0].y)};
        double current[2] = {current_.x, current_.y};
        agg::path_storage figure;
        BuildTrimmedBezierPath(figure, pts, ends, from ? current : nullptr);
        if (from) current_ = {current[0], current[1]};
        PlaceFromEnds(index, ends, startTip.x, startTip.y, pts.back().x, pts.back().y);
        agg::conv_curve<agg::path_storage> flat(figure);
        flat.approximation_scale(1.0);
        Add(flat, false);
        return;
    }
    if (from) {
        runKind_ = PathItemKind::BezierTo;
        if (run_.total_vertices() == 0) run_.move_to(current_.x, current_.y);
        // Serves as start and result at once: BuildBezierPath moves current_ to the last point,
        // where the next piece of the run begins.
        BuildBezierPath(run_, nullptr, pts.data(), int(pts.size()), &current_);
        return;
    }
    agg::path_storage figure;
    BuildBezierPath(figure, nullptr, pts.data(), int(pts.size()), nullptr);
    agg::conv_curve<agg::path_storage> flat(figure);
    flat.approximation_scale(1.0);
    Add(flat, false);
}

void PathReplay::Finish() {
    // The context takes over the final position even if the path produces no pixels.
    dc_.curX = current_.x;
    dc_.curY = current_.y;
    if (stroking()) {
        if (endArrow_.placed)
            DrawArrowHead(dc_, EndArrowOf(*pen_), m_, endArrow_.dirX - endArrow_.tipX,
                          endArrow_.dirY - endArrow_.tipY, endArrow_.tipX, endArrow_.tipY);
        if (startArrow_.placed)
            DrawArrowHead(dc_, StartArrowOf(*pen_), m_, startArrow_.dirX - startArrow_.tipX,
                          startArrow_.dirY - startArrow_.tipY, startArrow_.tipX, startArrow_.tipY);
        // Comes last, once the figures and both arrowheads have been handed over.
        RenderStroke(dc_);
        return;
    }
    Rasterizer& ras = dc_.raster().rasterizer;
    // With no scanlines there is nothing to paint, and the rasterizer is reset before leaving.
    if (!ras.RewindScanlines()) {
        ras.Reset();
        return;
    }
    // A reference rectangle takes the place of the path's own bounds. As in AGG, the maxima are
    // the last covered pixels, so adding 1 gives the edge after them: pixels 3 to 7 are passed as
    // 3 to 8.
    if (const Rect* ref = dc_.fillRefRect())
        dc_.FillWithBrush(ref->left, ref->top, ref->right, ref->bottom, false);
    else
        dc_.FillWithBrush(ras.minX(), ras.minY(), ras.maxX() + 1, ras.maxY() + 1, false);
}

}  // namespace

// Sets up the arc as ReplayArc does, but writes into the caller's path and knows no arrowheads.
// Commands other than a figure's opening move are stored as lines, so no close command enters the
// path. With join set on an empty path the move is kept, since a line would have nothing to start
// from.
void AppendArcItem(agg::path_storage& path, const PathArc& a, PathPoint& current, bool join) {
    const double rx = (a.box.right - a.box.left) * 0.5, ry = (a.box.bottom - a.box.top) * 0.5;
    ArcPath arc(a.box.left + rx, a.box.top + ry, rx, ry, -a.startAngle * kRadiansPerDegree,
                -a.endAngle * kRadiansPerDegree, a.direction != 1);
    arc.SetPie(a.kind == ArcKind::Pie);
    if (a.kind == ArcKind::ArcFromCurrent) {
        double px = current.x, py = current.y;
        arc.StartFromPoint(&px, &py);
        current = {px, py};
    }
    arc.Rewind();
    double x = 0, y = 0;
    for (unsigned cmd; (cmd = arc.Vertex(&x, &y)) != kArcStop;) {
        // A joined arc goes on from the path's last point instead of starting anew.
        if (cmd == kArcMoveTo && !(join && path.total_vertices() > 0))
            path.move_to(x, y);
        else
            path.line_to(x, y);
    }
}

bool DeviceContext::RenderPathCore(PathRenderMode mode) {
    // An empty path is the only case that returns false, and RenderPath uses this to decide on its
    // second pass.
    if (path_.empty()) return false;
    PathReplay replay(*this, mode);
    replay.Run();
    return true;
}

}  // namespace kx
