// The line callouts: a text frame, stroked or not, with a leader of two to four points and, for the
// accent kinds, a bar beside the frame. DrawingML stores each leader point y first.
#include <algorithm>
#include <array>
#include <span>

#include "shapes/templates/builders.h"

namespace kx::templates {

namespace {

using namespace notation;

constexpr int32_t kSide = kGeometryBoxSize;
constexpr int kNoBar = -1;

// Guide k is adjust value k: the leader's coordinates.
constexpr GuideFormula kLeaderGuides[] = {Val(Adj(0)), Val(Adj(1)), Val(Adj(2)), Val(Adj(3)),
                                          Val(Adj(4)), Val(Adj(5)), Val(Adj(6)), Val(Adj(7))};

constexpr PathVertex LeaderPoint(int k, bool drawingML) {
    return drawingML ? P(G(2 * k + 1), G(2 * k)) : P(G(2 * k), G(2 * k + 1));
}

// The frame's corners, the leader's points, then the bar's two ends. In the 21600 box the bar stands
// at the last leader point; in DrawingML at the first.
template <int Points, bool DrawingML, int BarTop>
constexpr auto MakeVertices() {
    std::array<PathVertex, 4 + Points + (BarTop == kNoBar ? 0 : 2)> v{};
    size_t i = 0;
    for (const PathVertex corner : {P(0, 0), P(kSide, 0), P(kSide, kSide), P(0, kSide)})
        v[i++] = corner;
    for (int k = 0; k < Points; ++k)
        v[i++] = LeaderPoint(k, DrawingML);
    if constexpr (BarTop != kNoBar) {
        const int barGuide = DrawingML ? 1 : 2 * (Points - 1);
        v[i++] = P(G(barGuide), BarTop);
        v[i++] = P(G(barGuide), kSide);
    }
    return v;
}

template <int Points, bool Stroked, bool Accent>
constexpr auto MakeSegments() {
    std::array<PathSegment, (Stroked ? 4 : 5) + 4 + (Accent ? 4 : 0)> s{};
    size_t i = 0;
    if (!Stroked) s[i++] = NoStroke;
    for (const PathSegment frame : {M(), L(3), Z, N})
        s[i++] = frame;
    for (const PathSegment leader : {NoFill, M(), L(Points - 1), N})
        s[i++] = leader;
    if constexpr (Accent)
        for (const PathSegment bar : {NoFill, M(), L(), N})
            s[i++] = bar;
    return s;
}

template <int Points, bool DrawingML, int BarTop>
constexpr auto kVertices = MakeVertices<Points, DrawingML, BarTop>();
template <int Points, bool Stroked, bool Accent>
constexpr auto kSegments = MakeSegments<Points, Stroked, Accent>();

struct CalloutKind {
    int32_t type;
    int points;
    std::span<const PathVertex> boxVertices, drawingMLVertices;
    std::span<const PathSegment> segments;
    bool farFirstPoint = false;  // the two-point default leader starts further left
};

template <int Points, bool Stroked, bool Accent, int DrawingMLBarTop = 0>
constexpr CalloutKind Kind(int32_t type, bool farFirstPoint = false) {
    constexpr int boxBar = Accent ? 0 : kNoBar;
    constexpr int drawingMLBar = Accent ? DrawingMLBarTop : kNoBar;
    return {type,
            Points,
            kVertices<Points, false, boxBar>,
            kVertices<Points, true, drawingMLBar>,
            kSegments<Points, Stroked, Accent>,
            farFirstPoint};
}

// In DrawingML the bars of the four-point accent callouts start 7 units down.
constexpr int kLoweredBar = 7;

constexpr CalloutKind kKinds[] = {
    Kind<2, false, false>(41, true), Kind<3, false, false>(42),  Kind<4, false, false>(43),
    Kind<2, false, true>(44, true),  Kind<3, false, true>(45),   Kind<4, false, true, kLoweredBar>(46),
    Kind<2, true, false>(47),        Kind<3, true, false>(48),   Kind<4, true, false>(49),
    Kind<2, true, true>(50, true),   Kind<3, true, true>(51),    Kind<4, true, true, kLoweredBar>(52),
    Kind<2, false, false>(178),      Kind<2, false, false>(179), Kind<2, true, false>(180),
    Kind<2, true, false>(181),
};

constexpr std::array<int32_t, 8> kBoxDefaults[] = {
    {-1800, 24300, -1800, 4050},
    {-10080, 24300, -3600, 4050, -1800, 4050},
    {23400, 24500, 25200, 21600, 25200, 4000, 23400, 4000},
};
constexpr int32_t kFarFirstX = -8280;
constexpr std::array<int32_t, 8> kDrawingMLDefaults[] = {
    {18750, -8333, 112500, -38333},
    {18750, -8333, 18750, -16667, 112500, -46667},
    {18750, -8333, 18750, -16667, 100000, -16667, 112963, -8333},
};

// Slot by slot: a value not given takes its default; DrawingML values, given or not, are then
// converted without a bound, so a leader may reach well outside the box.
template <int Points>
void SetLeaderAdjusts(const OutlineSource& source, std::array<int32_t, 8> defaults, Outline& outline) {
    for (int slot = 0; slot < 2 * Points; ++slot) {
        const int32_t value = source.AdjustOr(slot, defaults[size_t(slot)]);
        outline.adjust[size_t(slot)] = source.drawingML ? FractionOf(kSide, value) : value;
    }
}

std::array<int32_t, 8> DefaultsOf(const OutlineSource& source, int points) {
    const size_t row = static_cast<size_t>(points - 2);
    return source.drawingML ? kDrawingMLDefaults[row] : kBoxDefaults[row];
}

// The leader of two points; `farFirstPoint` starts it further left in the 21600 box.
void SetCalloutDefaults2(const OutlineSource& source, Outline& outline, bool farFirstPoint) {
    std::array<int32_t, 8> defaults = DefaultsOf(source, 2);
    if (farFirstPoint && !source.drawingML) defaults[0] = kFarFirstX;
    SetLeaderAdjusts<2>(source, defaults, outline);
}

void SetCalloutDefaults3(const OutlineSource& source, Outline& outline) {
    SetLeaderAdjusts<3>(source, DefaultsOf(source, 3), outline);
}

void SetCalloutDefaults4(const OutlineSource& source, Outline& outline) {
    SetLeaderAdjusts<4>(source, DefaultsOf(source, 4), outline);
}

void SetLeaderDefaults(const OutlineSource& source, const CalloutKind& kind, Outline& outline) {
    switch (kind.points) {
        case 2:
            SetCalloutDefaults2(source, outline, kind.farFirstPoint);
            break;
        case 3:
            SetCalloutDefaults3(source, outline);
            break;
        default:
            SetCalloutDefaults4(source, outline);
            break;
    }
}

// Every line callout shares the guides f0..f7 = a0..a7, so a builder hands over only its points and path.
void LoadCalloutTemplate(std::span<const PathVertex> vertices, std::span<const PathSegment> segments,
                         Outline& outline) {
    outline.LoadOutline({vertices, segments, kLeaderGuides, {}, 0});
}

}  // namespace

void BuildLineCallout(const OutlineSource& source, Outline& outline) {
    const auto* kind = std::ranges::find(kKinds, source.shapeType, &CalloutKind::type);
    if (kind == std::end(kKinds)) return;
    SetLeaderDefaults(source, *kind, outline);
    outline.lineEndSubpath = 1;  // the leader, after the frame
    LoadCalloutTemplate(source.drawingML ? kind->drawingMLVertices : kind->boxVertices, kind->segments,
                        outline);
}

}  // namespace kx::templates
