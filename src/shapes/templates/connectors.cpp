// The connectors: open lines from the box's top left corner to its bottom right one, straight, bent
// at right angles, or curved through the same stations. Their elbows may lie outside the box.
#include <algorithm>
#include <span>

#include "shapes/templates/builders.h"

namespace kx::templates {

namespace {

using namespace notation;

// Builds the outline for shape types 32 to 40 from constant templates. A row of kKinds ties a type
// to its vertices, path and guides; BuildConnector finds the row, writes the stations to the
// adjust slots in box units, and loads the template, whose guides read those slots. Curves pass
// their stations with level or upright tangents, so joined pieces meet without a kink.
constexpr int32_t kSide = kGeometryBoxSize;
constexpr int32_t kHalf = kSide / 2;
constexpr int32_t kQuarter = kSide / 4;

// A guide holds one operation, so a midpoint takes two: a Sum, then Half of it.
constexpr GuideFormula Half(Arg a) {
    return MulDiv(a, 1, 2);
}
constexpr GuideFormula Quarter(Arg a) {
    return MulDiv(a, 1, 4);
}

constexpr PathVertex kStraight[] = {P(0, 0), P(kSide, kSide)};
constexpr PathSegment kStraightPath[] = {M(), L(), N};

constexpr PathVertex kBent2[] = {P(0, 0), P(kSide, 0), P(kSide, kSide)};
constexpr PathSegment kBent2Path[] = {M(), L(2), N};

constexpr GuideFormula kBent3Guides[] = {Val(Adj(0))};
constexpr PathVertex kBent3[] = {P(0, 0), P(G(0), 0), P(G(0), kSide), P(kSide, kSide)};
constexpr PathSegment kBent3Path[] = {M(), L(3), N};

constexpr GuideFormula kBent4Guides[] = {Val(Adj(0)), Val(Adj(1))};
constexpr PathVertex kBent4[] = {P(0, 0), P(G(0), 0), P(G(0), G(1)), P(kSide, G(1)), P(kSide, kSide)};
constexpr PathSegment kBent4Path[] = {M(), L(4), N};

// Guide order differs from slot order here: g1 is slot 2, the second upright's x, and g2 is slot
// 1, the crossbar's y. Swapping them would turn an x into a y.
constexpr GuideFormula kBent5Guides[] = {Val(Adj(0)), Val(Adj(2)), Val(Adj(1))};
constexpr PathVertex kBent5[] = {P(0, 0),       P(G(0), 0),     P(G(0), G(2)),
                                 P(G(1), G(2)), P(G(1), kSide), P(kSide, kSide)};
constexpr PathSegment kBent5Path[] = {M(), L(5), N};

constexpr PathVertex kCurved2[] = {P(0, 0), P(kHalf, 0), P(kSide, kHalf), P(kSide, kSide)};
constexpr PathSegment kCurved2Path[] = {M(), C(), N};

// With slot 0 at 10800, g1 is 5400 and g3 is (10800 + 21600) / 2 = 16200, the x of the outer
// control points.
constexpr GuideFormula kCurved3Guides[] = {Val(Adj(0)), Half(F(0)), Sum(F(0), kSide), Half(F(2))};
constexpr PathVertex kCurved3[] = {
    P(0, 0),        P(G(1), 0),     P(G(0), kQuarter), P(G(0), kHalf), P(G(0), 3 * kQuarter),
    P(G(3), kSide), P(kSide, kSide)};
constexpr PathSegment kCurved3Path[] = {M(), C(2), N};

// The pieces join at (g0, g9) and (g3, g8). With both slots at 10800 these are (10800, 5400) and
// (16200, 10800). Operands name earlier guides by index, so inserting one shifts the later
// references.
constexpr GuideFormula kCurved4Guides[] = {
    Val(Adj(0)),     Half(F(0)),       Sum(kSide, F(0)), Half(F(2)),       Sum(F(0), F(3)),
    Half(F(4)),      Sum(F(3), kSide), Half(F(6)),       Val(Adj(1)),      Half(Adj(1)),
    Quarter(Adj(1)), Sum(F(8), F(9)),  Half(F(11)),      Sum(F(8), kSide), Half(F(13))};
constexpr PathVertex kCurved4[] = {P(0, 0),         P(G(1), 0),     P(G(0), G(10)), P(G(0), G(9)),
                                   P(G(0), G(12)),  P(G(5), G(8)),  P(G(3), G(8)),  P(G(7), G(8)),
                                   P(kSide, G(14)), P(kSide, kSide)};
constexpr PathSegment kCurved4Path[] = {M(), C(3), N};

// As in kBent5Guides, g1 is slot 2, but here slot 1 is g4. The middle join is (g3, g4), halfway
// between the two uprights.
constexpr GuideFormula kCurved5Guides[] = {
    Val(Adj(0)), Val(Adj(2)),       Sum(F(0), F(1)), Half(F(2)),       Val(Adj(1)), Sum(F(0), F(3)),
    Half(F(5)),  Sum(F(1), F(3)),   Half(F(7)),      Sum(F(1), kSide), Half(F(9)),  Half(F(4)),
    Half(F(11)), Sum(F(4), F(11)),  Half(F(13)),     Sum(F(4), kSide), Half(F(15)), Sum(F(4), F(16)),
    Half(F(17)), Sum(F(16), kSide), Half(F(19)),     Half(F(0))};
constexpr PathVertex kCurved5[] = {P(0, 0),        P(G(21), 0),    P(G(0), G(12)), P(G(0), G(11)),
                                   P(G(0), G(14)), P(G(6), G(4)),  P(G(3), G(4)),  P(G(8), G(4)),
                                   P(G(1), G(18)), P(G(1), G(16)), P(G(1), G(20)), P(G(10), kSide),
                                   P(kSide, kSide)};
constexpr PathSegment kCurved5Path[] = {M(), C(4), N};

struct ConnectorKind {
    int32_t type;
    // Must cover the slots that the row's guides read, since BuildConnector fills no others.
    int stations;  // the adjust values used
    OutlineTemplate outline;
};

constexpr ConnectorKind kKinds[] = {
    {32, 0, {kStraight, kStraightPath, {}, {}, 0}},
    {33, 0, {kBent2, kBent2Path, {}, {}, 0}},
    {34, 1, {kBent3, kBent3Path, kBent3Guides, {}, 0}},
    {35, 2, {kBent4, kBent4Path, kBent4Guides, {}, 0}},
    {36, 3, {kBent5, kBent5Path, kBent5Guides, {}, 0}},
    {37, 0, {kCurved2, kCurved2Path, {}, {}, 0}},
    {38, 1, {kCurved3, kCurved3Path, kCurved3Guides, {}, 0}},
    {39, 2, {kCurved4, kCurved4Path, kCurved4Guides, {}, 0}},
    {40, 3, {kCurved5, kCurved5Path, kCurved5Guides, {}, 0}},
};

// Half of the side in 1/100000, matching the kHalf default of box units.
constexpr int32_t kDrawingMLStation = 50000;

}  // namespace

// A type without a row leaves the outline untouched. A DrawingML station of 150000 becomes 32400,
// beyond the box's right or bottom edge at 21600.
void BuildConnector(const OutlineSource& source, Outline& outline) {
    const auto* kind = std::ranges::find(kKinds, source.shapeType, &ConnectorKind::type);
    if (kind == std::end(kKinds)) return;
    // DrawingML stations are converted without a bound, so that elbows may leave the box.
    for (int slot = 0; slot < kind->stations; ++slot)
        outline.adjust[size_t(slot)] = source.drawingML
                                           ? FractionOf(kSide, source.AdjustOr(slot, kDrawingMLStation))
                                           : source.AdjustOr(slot, kHalf);
    outline.LoadOutline(kind->outline);
}

}  // namespace kx::templates
