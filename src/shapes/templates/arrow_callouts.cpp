// The arrow callouts: a text box with one, two or four block arrows on its sides. Box units give the
// arrows' positions in the square box; DrawingML fractions are turned into those positions, except
// for the four-way callout, which keeps the frame's proportions with an outline of its own.
#include <algorithm>
#include <cmath>

#include "base/checked.h"
#include "shapes/templates/builders.h"

namespace kx::templates {

namespace {

using namespace notation;

// Turns an arrow callout's shape type and adjustments into one closed polygon. BuildArrowCallout
// uses the type minus 77 both as this enumerator and as the row of kCallouts, so the two orders
// must agree. Box values are clamped straight into outline.adjust, DrawingML fractions go through
// ConvertFractions, and both then meet in the same vertex tables, which read the adjustments
// through kBoxGuides. The four-way callout in DrawingML leaves this path for BuildFourFractions,
// with its own guides and an aspect box.
enum class Arrows : uint8_t { Left, Right, Up, Down, LeftRight, UpDown, Four };

constexpr int32_t kFirstType = 77;
constexpr int32_t kFull = kGeometryBoxSize, kHalf = kGeometryBoxSize / 2;

// Slots 0 to 3: the box's edge, the head's half width, the head's base and the shaft's half
// thickness, each as a coordinate of the square box; R0 to R3 are their mirrors, 21600 - a.
enum : int { A0, A1, A2, A3, R0, R1, R2, R3 };
// The entries stand in the order of the enumerators. A shaft edge at 8100 has its other edge at
// 21600 - 8100 = 13500, so the shaft is 5400 thick around the centre line at 10800.
constexpr GuideFormula kBoxGuides[] = {
    Val(Adj(0)),           Val(Adj(1)),           Val(Adj(2)),           Val(Adj(3)),
    Sum(kFull, 0, Adj(0)), Sum(kFull, 0, Adj(1)), Sum(kFull, 0, Adj(2)), Sum(kFull, 0, Adj(3)),
};

// With 7200, 5400, 3600 and 8100 the box fills x 7200 to 21600, the shaft lies between y 8100 and
// 13500, and the head spans y 5400 to 16200 at x 3600, before its tip at (0, 10800).
constexpr PathVertex kLeft[] = {P(G(A0), 0),     P(kFull, 0),     P(kFull, kFull), P(G(A0), kFull),
                                P(G(A0), G(R3)), P(G(A2), G(R3)), P(G(A2), G(R1)), P(0, kHalf),
                                P(G(A2), G(A1)), P(G(A2), G(A3)), P(G(A0), G(A3))};
constexpr PathVertex kRight[] = {P(0, 0),         P(G(A0), 0),     P(G(A0), G(A3)), P(G(A2), G(A3)),
                                 P(G(A2), G(A1)), P(kFull, kHalf), P(G(A2), G(R1)), P(G(A2), G(R3)),
                                 P(G(A0), G(R3)), P(G(A0), kFull), P(0, kFull)};
// Upright arrows swap the axes: A0 and A2 become y coordinates, A1 and A3 x coordinates.
constexpr PathVertex kUp[] = {P(kFull, G(A0)), P(kFull, kFull), P(0, kFull),     P(0, G(A0)),
                              P(G(A3), G(A0)), P(G(A3), G(A2)), P(G(A1), G(A2)), P(kHalf, 0),
                              P(G(R1), G(A2)), P(G(R3), G(A2)), P(G(R3), G(A0))};
constexpr PathVertex kDown[] = {P(0, G(A0)),     P(0, 0),         P(kFull, 0),     P(kFull, G(A0)),
                                P(G(R3), G(A0)), P(G(R3), G(A2)), P(G(R1), G(A2)), P(kHalf, kFull),
                                P(G(A1), G(A2)), P(G(A3), G(A2)), P(G(A3), G(A0))};
// One set of values serves both arrows, because the right one is drawn from the mirrors: with A2
// at 2700 its head's base is at R2 = 18900.
constexpr PathVertex kLeftRight[] = {
    P(G(A0), 0),     P(G(R0), 0),     P(G(R0), G(A3)), P(G(R2), G(A3)), P(G(R2), G(A1)), P(kFull, kHalf),
    P(G(R2), G(R1)), P(G(R2), G(R3)), P(G(R0), G(R3)), P(G(R0), kFull), P(G(A0), kFull), P(G(A0), G(R3)),
    P(G(A2), G(R3)), P(G(A2), G(R1)), P(0, kHalf),     P(G(A2), G(A1)), P(G(A2), G(A3)), P(G(A0), G(A3))};
constexpr PathVertex kUpDown[] = {
    P(0, G(A0)),     P(0, G(R0)),     P(G(A3), G(R0)), P(G(A3), G(R2)), P(G(A1), G(R2)), P(kHalf, kFull),
    P(G(R1), G(R2)), P(G(R3), G(R2)), P(G(R3), G(R0)), P(kFull, G(R0)), P(kFull, G(A0)), P(G(R3), G(A0)),
    P(G(R3), G(A2)), P(G(R1), G(A2)), P(kHalf, 0),     P(G(A1), G(A2)), P(G(A3), G(A2)), P(G(A3), G(A0))};
constexpr PathVertex kFour[] = {
    P(G(A0), G(A0)), P(G(A3), G(A0)), P(G(A3), G(A2)), P(G(A1), G(A2)), P(kHalf, 0),     P(G(R1), G(A2)),
    P(G(R3), G(A2)), P(G(R3), G(A0)), P(G(R0), G(A0)), P(G(R0), G(A3)), P(G(R2), G(A3)), P(G(R2), G(A1)),
    P(kFull, kHalf), P(G(R2), G(R1)), P(G(R2), G(R3)), P(G(R0), G(R3)), P(G(R0), G(R0)), P(G(R3), G(R0)),
    P(G(R3), G(R2)), P(G(R1), G(R2)), P(kHalf, kFull), P(G(A1), G(R2)), P(G(A3), G(R2)), P(G(A3), G(R0)),
    P(G(A0), G(R0)), P(G(A0), G(R3)), P(G(A2), G(R3)), P(G(A2), G(R1)), P(0, kHalf),     P(G(A2), G(A1)),
    P(G(A2), G(A3)), P(G(A0), G(A3))};

// The counts are one less than the vertices of the outlines they go with: 10 for 11 points, 17 for
// 18, 31 for 32. A point added to an outline needs its count changed here too; kPolygon32 serves
// both kFour and kFourFractions.
constexpr PathSegment kPolygon11[] = {M(), L(10), Z, N};
constexpr PathSegment kPolygon18[] = {M(), L(17), Z, N};
constexpr PathSegment kPolygon32[] = {M(), L(31), Z, N};

struct Callout {
    std::span<const PathVertex> vertices;
    std::span<const PathSegment> path;
    int32_t defaults[4];
    int32_t bounds[4];  // each value is clamped to 0..bound when given
};
// Row n belongs to shape type 77 + n, so type 81 is row 4, the left-right callout. A single arrow
// may have its box edge and head base anywhere up to 21600; a mirrored value stops at 10800, since
// beyond it A0 would pass R0 and the outline would cross itself.
constexpr Callout kCallouts[] = {
    {kLeft, kPolygon11, {7200, 5400, 3600, 8100}, {kFull, kHalf, kFull, kHalf}},
    {kRight, kPolygon11, {14400, 5400, 18000, 8100}, {kFull, kHalf, kFull, kHalf}},
    {kUp, kPolygon11, {7200, 5400, 3600, 8100}, {kFull, kHalf, kFull, kHalf}},
    {kDown, kPolygon11, {14400, 5400, 18000, 8100}, {kFull, kHalf, kFull, kHalf}},
    {kLeftRight, kPolygon18, {5400, 5400, 2700, 8100}, {kHalf, kHalf, kHalf, kHalf}},
    {kUpDown, kPolygon18, {5400, 5400, 2700, 8100}, {kHalf, kHalf, kHalf, kHalf}},
    {kFour, kPolygon32, {5400, 8100, 2700, 9450}, {kHalf, kHalf, kHalf, kHalf}},
};

// The four-way callout's own outline in DrawingML: slots 0 to 4 hold the shaft's half thickness, the
// head's half width, the head's length and the box's half width and half height.
enum : int {
    // The centre of the aspect box. The table starts both at 0, and BuildFourFractions sets them
    // once the box's size is known.
    Hc,
    Vc,
    // D0 to D4 in these names are the adjustment slots 0 to 4, taken from or added to the centre,
    // or taken from the right or bottom side.
    HcLessD0,
    HcLessD1,
    HcLessD3,
    HcPlusD0,
    HcPlusD1,
    HcPlusD3,
    RightLessD2,
    VcLessD0,
    VcLessD1,
    VcLessD4,
    VcPlusD0,
    VcPlusD1,
    VcPlusD4,
    BottomLessD2,
    D2,
    Wd,
    Hd,
};
constexpr GuideFormula kFourGuides[] = {
    Val(0),
    Val(0),
    Sum(F(Hc), 0, Adj(0)),
    Sum(F(Hc), 0, Adj(1)),
    Sum(F(Hc), 0, Adj(3)),
    Sum(F(Hc), Adj(0)),
    Sum(F(Hc), Adj(1)),
    Sum(F(Hc), Adj(3)),
    Sum(W, 0, Adj(2)),
    Sum(F(Vc), 0, Adj(0)),
    Sum(F(Vc), 0, Adj(1)),
    Sum(F(Vc), 0, Adj(4)),
    Sum(F(Vc), Adj(0)),
    Sum(F(Vc), Adj(1)),
    Sum(F(Vc), Adj(4)),
    Sum(H, 0, Adj(2)),
    Val(Adj(2)),
    Val(W),
    Val(H),
};
// This checks the number of entries only; two formulas in the wrong order would still pass and
// distort the outline.
static_assert(std::size(kFourGuides) == Hd + 1);
// Runs clockwise from the left tip. The box takes slot 3 across and slot 4 down, while heads and
// shafts use slots 0 to 2 on both axes, so the four arrows stay equal in a frame that is not
// square.
constexpr PathVertex kFourFractions[] = {P(0, G(Vc)),
                                         P(G(D2), G(VcLessD1)),
                                         P(G(D2), G(VcLessD0)),
                                         P(G(HcLessD3), G(VcLessD0)),
                                         P(G(HcLessD3), G(VcLessD4)),
                                         P(G(HcLessD0), G(VcLessD4)),
                                         P(G(HcLessD0), G(D2)),
                                         P(G(HcLessD1), G(D2)),
                                         P(G(Hc), 0),
                                         P(G(HcPlusD1), G(D2)),
                                         P(G(HcPlusD0), G(D2)),
                                         P(G(HcPlusD0), G(VcLessD4)),
                                         P(G(HcPlusD3), G(VcLessD4)),
                                         P(G(HcPlusD3), G(VcLessD0)),
                                         P(G(RightLessD2), G(VcLessD0)),
                                         P(G(RightLessD2), G(VcLessD1)),
                                         P(G(Wd), G(Vc)),
                                         P(G(RightLessD2), G(VcPlusD1)),
                                         P(G(RightLessD2), G(VcPlusD0)),
                                         P(G(HcPlusD3), G(VcPlusD0)),
                                         P(G(HcPlusD3), G(VcPlusD4)),
                                         P(G(HcPlusD0), G(VcPlusD4)),
                                         P(G(HcPlusD0), G(BottomLessD2)),
                                         P(G(HcPlusD1), G(BottomLessD2)),
                                         P(G(Hc), G(Hd)),
                                         P(G(HcLessD1), G(BottomLessD2)),
                                         P(G(HcLessD0), G(BottomLessD2)),
                                         P(G(HcLessD0), G(VcPlusD4)),
                                         P(G(HcLessD3), G(VcPlusD4)),
                                         P(G(HcLessD3), G(VcPlusD0)),
                                         P(G(D2), G(VcPlusD0)),
                                         P(G(D2), G(VcPlusD1))};

// Lies beyond slots 0 to 4, which the guides here read. ConvertFractions keeps the shaft thickness
// b0 in it, BuildFourFractions the box size b3.
constexpr int kKeptSlot = 9;  // the clamped DrawingML value that the callouts keep for later readers

// Limits a given value only; the fallback comes back as it is. The limit is a double because a
// long frame can push it past int32_t, and only the smaller of value and limit is cast.
int32_t AtMost(const OutlineSource& source, int slot, int32_t fallback, double limit) {
    if (!source.adjustGiven[slot]) return fallback;
    const int32_t v = source.adjust[slot];
    return v < 0 ? 0 : int32_t(std::min<double>(v, limit));
}

// Rounds toward zero, 2.9 to 2 and -2.9 to -2, and holds results outside int32_t at its ends,
// where a plain cast would be undefined.
int32_t Truncated(double v) {
    return SaturateCast<int32_t>(std::trunc(v));
}

// The frame's sides along and across the arrows, and its shorter side. A flat frame has no
// proportions and is measured as square.
struct Sides {
    double along = 1, across = 1, shorter = 1;
};
// For an up arrow in a frame of 4000 by 2000, along is 2000, across 4000 and shorter 2000.
Sides SidesOf(const OutlineSource& source, bool vertical) {
    if (source.width <= 0 || source.height <= 0) return {};
    const double w = source.width, h = source.height;
    return {vertical ? h : w, vertical ? w : h, std::min(w, h)};
}

// Fractions are 100000ths of the shorter side, and some change slots: the shaft thickness moves
// from 0 to 3, the box size from 3 to 0. The limits build on one another, so b1 comes before b0,
// and b2 before room and b3.
void ConvertFractions(const OutlineSource& source, Arrows arrows, Outline& outline) {
    const bool vertical = arrows == Arrows::Up || arrows == Arrows::Down || arrows == Arrows::UpDown;
    const bool both = arrows == Arrows::LeftRight || arrows == Arrows::UpDown;
    const Sides s = SidesOf(source, vertical);
    const int32_t b1 = AtMost(source, 1, 25000, std::trunc(50000 * s.across / s.shorter));
    const int32_t b0 = AtMost(source, 0, 25000, 2.0 * b1);
    const int32_t b2 = AtMost(source, 2, 25000, std::trunc((both ? 50000 : 100000) * s.along / s.shorter));
    // The head's length leaves what is left of the frame to the box (integer divisions).
    const int64_t along = int64_t(s.along), shorter = int64_t(s.shorter);
    // A left arrow in a 4000 by 2000 frame with b2 = 25000 leaves 100000 - 2000 * 25000 / 4000 =
    // 87500. Two heads count twice, hence half the length as divisor; the floor of 1 prevents a
    // division by zero.
    const int64_t room = 100000 - shorter * b2 / std::max<int64_t>(both ? along / 2 : along, 1);
    const int32_t b3 = AtMost(source, 3, both ? 48123 : 64977, double(room));
    const double ra = s.along / s.shorter, rc = s.across / s.shorter;
    outline.adjust[kKeptSlot] = b0;
    // Dividing by rc restates the fraction against the side across the arrow. With rc = 1, b1 =
    // 25000 gives 5400 and the coordinate 10800 - 5400 = 5400; b0 = 25000 gives 2700 and 8100.
    outline.adjust[1] = kHalf - Truncated(b1 / rc * kHalf / 50000);
    outline.adjust[3] = kHalf - Truncated(b0 / rc * kHalf / 100000);
    const int32_t head = both ? Truncated(b2 / ra * kHalf / 50000) : Truncated(b2 / ra * kFull / 100000);
    const bool towardsOrigin = arrows == Arrows::Left || arrows == Arrows::Up;
    // The head's base is measured from the tip's side: from 0 for left, up and the two-way
    // callouts, whose far head is mirrored, and from 21600 for right and down.
    outline.adjust[2] = both || towardsOrigin ? head : kFull - head;
    const int32_t box = Truncated(double(b3) * kFull / 100000);
    // A two-way box is centred, so half its size is taken from the middle: 48123 gives 5197 and an
    // edge at 5603. For 64977 the size is 14035, so a left arrow's box starts at 7565 and a right
    // arrow's ends at 14035.
    outline.adjust[0] = both            ? kHalf - Truncated(double(b3) * kHalf / 100000)
                        : towardsOrigin ? kFull - box
                                        : box;
}

void BuildFourFractions(const OutlineSource& source, Outline& outline) {
    outline.SetAspectBox(source.width, source.height);
    const int32_t ss = outline.ShorterSide();
    const int32_t b1 = AdjustClamped(source, 1, 18515, 0, 50000);
    const int32_t b0 = AtMost(source, 0, 18515, 2.0 * b1);
    const int32_t b2 = AtMost(source, 2, 18515, 50000.0 - b1);
    int32_t b3 = 48123;
    // The box stays at least as wide as the shaft and leaves room for both heads: with b2 = 18515
    // it may reach 2 * 31485 = 62970.
    if (source.adjustGiven[3]) b3 = source.adjust[3] < b0 ? b0 : std::min(source.adjust[3], 2 * (50000 - b2));
    outline.adjust[kKeptSlot] = b3;
    // The divisor 200000 yields half the thickness, as the guides measure from the centre. The box
    // below is scaled by each side separately and so keeps the frame's proportions.
    outline.adjust[0] = Truncated(double(ss) * b0 / 200000);
    outline.adjust[1] = FractionOf(ss, b1);
    outline.adjust[2] = FractionOf(ss, b2);
    outline.adjust[3] = Truncated(double(outline.boxWidth) * b3 / 200000);
    outline.adjust[4] = Truncated(double(outline.boxHeight) * b3 / 200000);
    outline.LoadOutline({kFourFractions, kPolygon32, kFourGuides, {}, 0});
    outline.SetGuide(Hc, Val(outline.boxWidth / 2));
    outline.SetGuide(Vc, Val(outline.boxHeight / 2));
}

}  // namespace

void BuildArrowCallout(const OutlineSource& source, Outline& outline) {
    const int32_t index = source.shapeType - kFirstType;
    // Must precede the cast and the table lookup; any type outside 77 to 83 leaves the outline
    // untouched.
    if (index < 0 || index >= int32_t(std::size(kCallouts))) return;
    const auto arrows = Arrows(index);
    const Callout& callout = kCallouts[index];
    if (source.drawingML && arrows == Arrows::Four) return BuildFourFractions(source, outline);
    if (source.drawingML) {
        ConvertFractions(source, arrows, outline);
    } else {
        for (int slot = 0; slot < 4; ++slot)
            outline.adjust[slot] =
                AdjustClamped(source, slot, callout.defaults[slot], 0, callout.bounds[slot]);
        // The four-way callout always draws in the square box, whatever box the file's geometry gives.
        if (arrows == Arrows::Four) outline.boxWidth = outline.boxHeight = kFull;
    }
    outline.LoadOutline({callout.vertices, callout.path, kBoxGuides, {}, 0});
}

}  // namespace kx::templates
