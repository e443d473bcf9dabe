// The straight block arrows. In box units (square box) a0, a1 and a2 are coordinates of the 21600
// box; DrawingML fractions either convert into those coordinates (the one- and two-headed arrows) or
// build an outline of their own in the aspect box (the quad, corner, bent-up, striped and three-way
// arrows).
#include <algorithm>
#include <span>

#include "base/checked.h"
#include "shapes/templates/builders.h"

namespace kx::templates {

namespace {

using namespace notation;

// Box-unit guides: a and 21600 - a for each slot, and the few that the bends and notches need.
enum : int {
    // Each value indexes kGuides, so the two lists must keep the same order; an entry added to one
    // alone shifts the later F() and G() references onto the wrong formulas.
    A0,
    A1,
    A2,
    FA0,
    FA1,
    FA2,
    HalfFA0,
    // With a0 = 9257 and a1 = 18514, Mid is about 15428, Bend 12343 and Foot 15429. The shaft from
    // Bend to A1 is then centred on Mid and 6171 wide, and the limb from Foot down to 21600 is
    // just as thick.
    Mid,
    Bend,
    Foot,
    HalfLessA1,
    // Keeps the notch parallel to the head. With a0 = 16200 and a1 = 5400 it is 5400 x 5400 /
    // 10800 = 2700 deep, so its edges, like the head's, advance one unit in x for two in y.
    NotchX,
    // From here to X2 the guides serve kLeftRightUp alone. With a0 = 6500 and a1 = 8600 the side
    // heads run from Y1, about 9298, to 21600 and their shaft from Y2, 12302, to Y3, 18596; both
    // are centred on Ym, 15449. The type's range holds a0 to 10800, so the divisor 21600 - a0 is
    // at least 10800 there.
    Y1,
    Y2,
    X1,
    Ym,
    Y3,
    X2
};
// The box-unit outlines share this table, so a changed formula moves each outline that reads its
// index, directly or through another guide: Bend places corners of both kLeftUp and kBentUp, and
// Foot is computed from it.
constexpr GuideFormula kGuides[] = {
    Val(Adj(0)),
    Val(Adj(1)),
    Val(Adj(2)),
    Sum(21600, 0, Adj(0)),
    Sum(21600, 0, Adj(1)),
    Sum(21600, 0, Adj(2)),
    MulDiv(F(FA0), 1, 2),
    Sum(Adj(0), F(HalfFA0)),      // m = a0 + (21600 - a0) / 2
    Sum(Adj(0), 21600, Adj(1)),   // n = a0 + 21600 - a1
    Sum(F(Bend), 21600, Adj(1)),  // p = n + 21600 - a1
    Sum(10800, 0, Adj(1)),
    MulDiv(F(FA0), F(HalfLessA1), 10800),          // the notch's depth
    MulDiv(Adj(0), 21600, F(FA0)),                 // y1 = a0 x 21600 / b, with b = 21600 - a0
    MulDiv(Adj(1), 21600, F(FA0)),                 // y2
    MulDiv(Adj(2), F(FA0), 21600),                 // x1
    Guide(GuideOp::MulDiv, 10800, 21600, F(FA0)),  // ym
    MulDiv(F(FA1), 21600, F(FA0)),                 // y3, with c = 21600 - a1
    Sum(21600, 0, F(X1)),                          // x2
};

// a0 is the x of the head's base and a1 the y of the shaft's upper edge. At 16200 and 5400 the
// shaft fills y 5400 to 16200 and the head takes the last 5400 units of x.
constexpr PathVertex kRight[] = {P(0, G(A1)),     P(G(A0), G(A1)),  P(G(A0), 0), P(21600, 10800),
                                 P(G(A0), 21600), P(G(A0), G(FA1)), P(0, G(FA1))};
// Here a0 is measured from the side the tip touches, so a larger a0 means a longer head, the
// reverse of kRight.
constexpr PathVertex kLeft[] = {P(21600, G(A1)), P(G(A0), G(A1)),  P(G(A0), 0),     P(0, 10800),
                                P(G(A0), 21600), P(G(A0), G(FA1)), P(21600, G(FA1))};
// The axes are exchanged against the horizontal arrows: a1 becomes the shaft's left x and a0 the y
// of the head's base.
constexpr PathVertex kDown[] = {P(G(A1), 0),     P(G(A1), G(A0)),  P(0, G(A0)), P(10800, 21600),
                                P(21600, G(A0)), P(G(FA1), G(A0)), P(G(FA1), 0)};
constexpr PathVertex kUp[] = {P(G(A1), 21600), P(G(A1), G(A0)),  P(0, G(A0)),     P(10800, 0),
                              P(21600, G(A0)), P(G(FA1), G(A0)), P(G(FA1), 21600)};
// One a0 places both heads, the second through its mirror FA0. At the upper bound of 10800 the two
// bases meet and no shaft is left between them.
constexpr PathVertex kLeftRight[] = {P(0, 10800),      P(G(A0), 0),     P(G(A0), G(A1)),  P(G(FA0), G(A1)),
                                     P(G(FA0), 0),     P(21600, 10800), P(G(FA0), 21600), P(G(FA0), G(FA1)),
                                     P(G(A0), G(FA1)), P(G(A0), 21600)};
// The slots change roles here: a0 is the shaft's left edge and a1 the base of the upper head.
// ConvertToBoxUnits has a branch for type 70 that writes them in this order.
constexpr PathVertex kUpDown[] = {P(0, G(A1)),       P(10800, 0),      P(21600, G(A1)), P(G(FA0), G(A1)),
                                  P(G(FA0), G(FA1)), P(21600, G(FA1)), P(10800, 21600), P(0, G(FA1)),
                                  P(G(A0), G(FA1)),  P(G(A0), G(A1))};
// a2 is the depth of a head, a0 where its base begins along the side, and a1 the shaft's edge. At
// 4320, 6480 and 8640 each head is 4320 deep and 8640 wide on a shaft 4320 wide.
constexpr PathVertex kQuad[] = {P(0, 10800),       P(G(A2), G(A0)),   P(G(A2), G(A1)),   P(G(A1), G(A1)),
                                P(G(A1), G(A2)),   P(G(A0), G(A2)),   P(10800, 0),       P(G(FA0), G(A2)),
                                P(G(FA1), G(A2)),  P(G(FA1), G(A1)),  P(G(FA2), G(A1)),  P(G(FA2), G(A0)),
                                P(21600, 10800),   P(G(FA2), G(FA0)), P(G(FA2), G(FA1)), P(G(FA1), G(FA1)),
                                P(G(FA1), G(FA2)), P(G(FA0), G(FA2)), P(10800, 21600),   P(G(A0), G(FA2)),
                                P(G(A1), G(FA2)),  P(G(A1), G(FA1)),  P(G(A2), G(FA1)),  P(G(A2), G(FA0))};
// The outline is symmetric about the diagonal through the bend: Mid, Bend, A0, A1 and A2 serve as
// x for the upward arm and as y for the leftward one.
constexpr PathVertex kLeftUp[] = {P(0, G(Mid)),      P(G(A2), G(A0)), P(G(A2), G(Bend)), P(G(Bend), G(Bend)),
                                  P(G(Bend), G(A2)), P(G(A0), G(A2)), P(G(Mid), 0),      P(21600, G(A2)),
                                  P(G(A1), G(A2)),   P(G(A1), G(A1)), P(G(A2), G(A1)),   P(G(A2), 21600)};
constexpr PathVertex kBentUp[] = {P(0, G(Foot)),   P(G(Bend), G(Foot)), P(G(Bend), G(A2)),
                                  P(G(A0), G(A2)), P(G(Mid), 0),        P(21600, G(A2)),
                                  P(G(A1), G(A2)), P(G(A1), 21600),     P(0, 21600)};
// Three closed figures of seven, four and four vertices: the arrow from x = 3375, then the stripes
// 0 to 675 and 1350 to 2700. kStripedPath consumes them in this order.
constexpr PathVertex kStriped[] = {P(3375, G(A1)),  P(G(A0), G(A1)),  P(G(A0), 0),     P(21600, 10800),
                                   P(G(A0), 21600), P(G(A0), G(FA1)), P(3375, G(FA1)), P(0, G(A1)),
                                   P(675, G(A1)),   P(675, G(FA1)),   P(0, G(FA1)),    P(1350, G(A1)),
                                   P(2700, G(A1)),  P(2700, G(FA1)),  P(1350, G(FA1))};
// The last vertex repeats the first, so the list itself returns to its start; this arrow's row in
// kArrows gives no segment path.
constexpr PathVertex kNotched[] = {P(0, G(A1)),     P(G(A0), G(A1)),     P(G(A0), 0),
                                   P(21600, 10800), P(G(A0), 21600),     P(G(A0), G(FA1)),
                                   P(0, G(FA1)),    P(G(NotchX), 10800), P(0, G(A1))};
constexpr PathVertex kLeftRightUp[] = {
    P(10800, 0),     P(G(A0), G(A2)), P(G(A1), G(A2)),  P(G(A1), G(Y2)),  P(G(X1), G(Y2)), P(G(X1), G(Y1)),
    P(0, G(Ym)),     P(G(X1), 21600), P(G(X1), G(Y3)),  P(G(X2), G(Y3)),  P(G(X2), 21600), P(21600, G(Ym)),
    P(G(X2), G(Y1)), P(G(X2), G(Y2)), P(G(FA1), G(Y2)), P(G(FA1), G(A2)), P(G(FA0), G(A2))};

// M() takes one vertex and L(n) the next n, so the number in a path's name is the vertex count it
// needs. A vertex added to an outline calls for a different path.
constexpr PathSegment kPath7[] = {M(), L(6), Z, N};
constexpr PathSegment kPath9[] = {M(), L(8), Z, N};
constexpr PathSegment kPath10[] = {M(), L(9), Z, N};
constexpr PathSegment kPath12[] = {M(), L(11), Z, N};
constexpr PathSegment kPath17[] = {M(), L(16), Z, N};
constexpr PathSegment kPath24[] = {M(), L(23), Z, N};
constexpr PathSegment kStripedPath[] = {M(), L(6), Z, N, M(), L(3), Z, N, M(), L(3), Z, N};

// DrawingML outlines in the aspect box: d0 to d4 in slots 0 to 4.
enum : int {
    // Indices into kFractionGuides, in the same order. Hc, Vc and the four Ss entries are only
    // reserved by the table; BuildFractionOutline fills them once the box is known.
    Hc,
    Vc,
    Ss5,
    Ss32,
    Ss16,
    Ss8,  // patched
    Wd,
    Hd,
    D0,
    D1,
    D2,
    D3,
    D4,
    VcLessD1,
    VcLessD0,
    VcPlusD0,
    VcPlusD1,
    HcLessD0,
    HcLessD1,
    HcPlusD0,
    HcPlusD1,
    WLessD2,
    HLessD2,
    // Set back from the far edges by slot 3, which the left-up arrow fills with half its head's
    // width, so these are the centre lines of its two arms.
    X6,
    Y7,
    HLessD1,
    Y7LessD0,
    X6LessD0,
    WLessD1,
    X6PlusD0,
    Y7PlusD0,
    // The bent-up arrow's centre line is set back by slot 4, because its slot 3 already holds the
    // thickness of the horizontal limb.
    Xb6,
    HLessD3,
    Xb6LessD0,
    Xb6PlusD0,
    StripeHead,
    // Has the formula of HLessD1 but serves as a centre line: the three-way arrow's slot 1 is half
    // a head's width, while in the left-up arrow it is the whole width.
    Y10,
    Y10LessD0,
    Y10PlusD0,
};
// The zeros at the start are placeholders, and guides such as VcLessD0 are built on them, so the
// table gives a proper outline only together with the SetGuide calls in BuildFractionOutline.
constexpr GuideFormula kFractionGuides[] = {
    Val(0),
    Val(0),
    Val(0),
    Val(0),
    Val(0),
    Val(0),
    Val(W),
    Val(H),
    Val(Adj(0)),
    Val(Adj(1)),
    Val(Adj(2)),
    Val(Adj(3)),
    Val(Adj(4)),
    Sum(F(Vc), 0, Adj(1)),
    Sum(F(Vc), 0, Adj(0)),
    Sum(F(Vc), Adj(0)),
    Sum(F(Vc), Adj(1)),
    Sum(F(Hc), 0, Adj(0)),
    Sum(F(Hc), 0, Adj(1)),
    Sum(F(Hc), Adj(0)),
    Sum(F(Hc), Adj(1)),
    Sum(W, 0, Adj(2)),
    Sum(H, 0, Adj(2)),
    Sum(W, 0, Adj(3)),
    Sum(H, 0, Adj(3)),
    Sum(H, 0, Adj(1)),
    Sum(F(Y7), 0, Adj(0)),
    Sum(F(X6), 0, Adj(0)),
    Sum(W, 0, Adj(1)),
    Sum(F(X6), Adj(0)),
    Sum(F(Y7), Adj(0)),
    Sum(W, 0, Adj(4)),
    Sum(H, 0, Adj(3)),
    Sum(F(Xb6), 0, Adj(0)),
    Sum(F(Xb6), Adj(0)),
    Sum(W, 0, Adj(1)),
    Sum(H, 0, Adj(1)),
    Sum(F(Y10), 0, Adj(0)),
    Sum(F(Y10), Adj(0)),
};
// Catches a missing or surplus formula, but not two that have changed places; the order still has
// to be checked by hand.
static_assert(std::size(kFractionGuides) == Y10PlusD0 + 1);

// d0 is half the shaft's thickness, d1 half a head's width and d2 a head's length. The arms are
// measured from Hc and Vc, so in an oblong frame the shafts stretch while the heads keep their
// size.
constexpr PathVertex kQuadFraction[] = {P(0, G(Vc)),
                                        P(G(D2), G(VcLessD1)),
                                        P(G(D2), G(VcLessD0)),
                                        P(G(HcLessD0), G(VcLessD0)),
                                        P(G(HcLessD0), G(D2)),
                                        P(G(HcLessD1), G(D2)),
                                        P(G(Hc), 0),
                                        P(G(HcPlusD1), G(D2)),
                                        P(G(HcPlusD0), G(D2)),
                                        P(G(HcPlusD0), G(VcLessD0)),
                                        P(G(WLessD2), G(VcLessD0)),
                                        P(G(WLessD2), G(VcLessD1)),
                                        P(G(Wd), G(Vc)),
                                        P(G(WLessD2), G(VcPlusD1)),
                                        P(G(WLessD2), G(VcPlusD0)),
                                        P(G(HcPlusD0), G(VcPlusD0)),
                                        P(G(HcPlusD0), G(HLessD2)),
                                        P(G(HcPlusD1), G(HLessD2)),
                                        P(G(Hc), G(Hd)),
                                        P(G(HcLessD1), G(HLessD2)),
                                        P(G(HcLessD0), G(HLessD2)),
                                        P(G(HcLessD0), G(VcPlusD0)),
                                        P(G(D2), G(VcPlusD0)),
                                        P(G(D2), G(VcPlusD1))};
// d3 is half a head's width and d1 the whole of it, so the left head spans H - d1 to H around its
// tip at H - d3, and the upper head does the same against the right edge.
constexpr PathVertex kLeftUpFraction[] = {
    P(0, G(Y7)),           P(G(D2), G(HLessD1)),        P(G(D2), G(Y7LessD0)), P(G(X6LessD0), G(Y7LessD0)),
    P(G(X6LessD0), G(D2)), P(G(WLessD1), G(D2)),        P(G(X6), 0),           P(G(Wd), G(D2)),
    P(G(X6PlusD0), G(D2)), P(G(X6PlusD0), G(Y7PlusD0)), P(G(D2), G(Y7PlusD0)), P(G(D2), G(Hd))};
// The limb's thickness d3 and the shaft's half thickness d0 come from the same fraction, so both
// parts are equally thick: 5400 and 2 x 2700 for a shorter side of 21600 and a fraction of 25000.
constexpr PathVertex kBentUpFraction[] = {
    P(0, G(HLessD3)), P(G(Xb6LessD0), G(HLessD3)), P(G(Xb6LessD0), G(D2)), P(G(WLessD1), G(D2)), P(G(Xb6), 0),
    P(G(Wd), G(D2)),  P(G(Xb6PlusD0), G(D2)),      P(G(Xb6PlusD0), G(Hd)), P(0, G(Hd))};
// The stripes and the shaft's start are measured in the shorter side, so they keep their width
// when the frame grows longer; the head's base is measured back from the right edge.
constexpr PathVertex kStripedFraction[] = {
    P(G(Ss5), G(VcLessD0)),  P(G(StripeHead), G(VcLessD0)), P(G(StripeHead), 0),    P(G(Wd), G(Vc)),
    P(G(StripeHead), G(Hd)), P(G(StripeHead), G(VcPlusD0)), P(G(Ss5), G(VcPlusD0)), P(0, G(VcLessD0)),
    P(G(Ss32), G(VcLessD0)), P(G(Ss32), G(VcPlusD0)),       P(0, G(VcPlusD0)),      P(G(Ss16), G(VcLessD0)),
    P(G(Ss8), G(VcLessD0)),  P(G(Ss8), G(VcPlusD0)),        P(G(Ss16), G(VcPlusD0))};
// d3 is twice d1, so the side heads reach from H - d3 to H with their tips midway at H - d1. The
// upward shaft ends on the upper edge of the horizontal one, at Y10 - d0.
constexpr PathVertex kLeftRightUpFraction[] = {P(0, G(Y10)),
                                               P(G(D2), G(HLessD3)),
                                               P(G(D2), G(Y10LessD0)),
                                               P(G(HcLessD0), G(Y10LessD0)),
                                               P(G(HcLessD0), G(D2)),
                                               P(G(HcLessD1), G(D2)),
                                               P(G(Hc), 0),
                                               P(G(HcPlusD1), G(D2)),
                                               P(G(HcPlusD0), G(D2)),
                                               P(G(HcPlusD0), G(Y10LessD0)),
                                               P(G(WLessD2), G(Y10LessD0)),
                                               P(G(WLessD2), G(HLessD3)),
                                               P(G(Wd), G(Y10)),
                                               P(G(WLessD2), G(Hd)),
                                               P(G(WLessD2), G(Y10PlusD0)),
                                               P(G(D2), G(Y10PlusD0)),
                                               P(G(D2), G(Hd))};

// The fallback stands in for an adjustment the source doesn't give; first and last bound the
// value, both ends included.
struct ClampedAdjust {
    int32_t fallback, first, last;
};

struct BlockArrow {
    int32_t type;
    ClampedAdjust adjust[3];
    OutlineTemplate outline;
};

// Bounds of 0 to 0 hold an unused slot at 0 whatever the source carries.
constexpr ClampedAdjust kNone{0, 0, 0};

// The ranges apply to box-unit sources alone, while the outlines also serve the DrawingML arrows
// that ConvertToBoxUnits handles. The striped arrow's a0 starts at 3375 because its shaft does; a
// smaller value would put the head's base left of the shaft's start.
constexpr BlockArrow kArrows[] = {
    {13, {{16200, 0, 21600}, {5400, 0, 10800}, kNone}, {kRight, kPath7, kGuides, {}, 0}},
    {66, {{5400, 0, 21600}, {5400, 0, 10800}, kNone}, {kLeft, kPath7, kGuides, {}, 0}},
    {67, {{16200, 0, 21600}, {5400, 0, 10800}, kNone}, {kDown, kPath7, kGuides, {}, 0}},
    {68, {{5400, 0, 21600}, {5400, 0, 10800}, kNone}, {kUp, kPath7, kGuides, {}, 0}},
    {69, {{4320, 0, 10800}, {5400, 0, 10800}, kNone}, {kLeftRight, kPath10, kGuides, {}, 0}},
    {70, {{5400, 0, 10800}, {4320, 0, 10800}, kNone}, {kUpDown, kPath10, kGuides, {}, 0}},
    {76, {{6480, 0, 10800}, {8640, 0, 10800}, {4320, 0, 10800}}, {kQuad, kPath24, kGuides, {}, 0}},
    {89, {{9257, 0, 21600}, {18514, 10800, 21600}, {6171, 0, 21600}}, {kLeftUp, kPath12, kGuides, {}, 0}},
    {90, {{9257, 0, 21600}, {18514, 0, 21600}, {7200, 0, 21600}}, {kBentUp, kPath9, kGuides, {}, 0}},
    {93, {{16200, 3375, 21600}, {5400, 0, 10800}, kNone}, {kStriped, kStripedPath, kGuides, {}, 0}},
    {94, {{16200, 0, 21600}, {5400, 0, 10800}, kNone}, {kNotched, {}, kGuides, {}, 0}},
    {182, {{6500, 0, 10800}, {8600, 0, 10800}, {6200, 0, 21600}}, {kLeftRightUp, kPath17, kGuides, {}, 0}},
};

// A negative value becomes 0. Callers pass limits that are themselves never negative, such as 2 x
// a1 with a1 already clamped.
int32_t AtMost(int32_t value, int32_t limit) {
    return value < 0 ? 0 : std::min(value, limit);
}

// A very narrow frame can push a ratio beyond 32 bits: 100000 x 1000000 / 1 is 10^11, hence the
// saturating cast.
int32_t Truncated(double value) {
    return SaturateCast<int32_t>(value);
}

// The DrawingML frame's proportion along the arrow: the side it points along over the shorter side.
struct FrameRatio {
    // Callers must test for 0 before dividing by it.
    double along;   // side / mwh; 0 for a flat frame
    int32_t limit;  // int(fraction x side / mwh)
};
// A side of 2000 over a shorter side of 1000 gives along = 2 and, for a fraction of 100000, a
// limit of 200000: the head may be twice the shorter side, which is the arrow's full length.
FrameRatio RatioAlong(int32_t side, int32_t mwh, int32_t fraction) {
    if (side <= 0 || mwh <= 0) return {0.0, 0};
    return {double(side) / mwh, Truncated(double(fraction) * side / mwh)};
}

// One- and two-headed arrows: DrawingML thickness and head length become box coordinates.
void ConvertToBoxUnits(const OutlineSource& source, Outline& outline) {
    const int32_t w = source.width, h = source.height, mwh = std::min(w, h);
    const int32_t type = source.shapeType;
    const bool vertical = type == 67 || type == 68 || type == 70;
    const bool twoHeaded = type == 69 || type == 70;
    const int32_t thickness = AdjustClamped(source, 0, 50000, 0, 100000);
    // Each head of a two-headed arrow may take at most half the length, hence the smaller
    // fraction.
    const FrameRatio ratio = RatioAlong(vertical ? h : w, mwh, twoHeaded ? 50000 : 100000);
    const int32_t head = source.adjustGiven[1] ? AtMost(source.adjust[1], ratio.limit) : 50000;
    const int32_t span = twoHeaded ? 10800 : 21600, whole = twoHeaded ? 50000 : 100000;
    // The head is a fraction of the shorter side, and dividing by the ratio makes it a fraction of
    // the length. For a right arrow of 2000 x 1000 and a head of 50000, k = 50000 / 2 x 21600 /
    // 100000 = 5400. A flat frame has no ratio to divide by and gets no head length.
    const int32_t k = ratio.along == 0.0 ? 0 : Truncated(head / ratio.along * span / whole);
    // Half the thickness is taken off the centre line: 50000 puts the shaft's edge at 5400, 100000
    // at 0, and 0 collapses the shaft onto 10800.
    const int32_t shaft = 10800 - Truncated(double(thickness) * 10800 / 100000);
    const bool towardsStart = type == 66 || type == 68;
    // k is a length, but the slot holds a coordinate. Arrows pointing left or up, and the first
    // head of a pair, begin at 0 and use k directly; the rest count back from 21600, so k = 5400
    // gives 16200.
    const int32_t headAt = twoHeaded || towardsStart ? k : 21600 - k;
    if (type == 70) {
        outline.adjust[0] = shaft;
        outline.adjust[1] = headAt;
        return;
    }
    outline.adjust[9] = thickness;
    outline.adjust[0] = headAt;
    outline.adjust[1] = shaft;
}

// The product needs 64 bits: 21600 x 100000 is 2160000000, just past the int32 maximum. The
// division then drops the remainder.
int32_t Fraction(int32_t length, int32_t fraction, int32_t whole) {
    return Truncated(double(int64_t(length) * fraction / whole));
}

void BuildFractionOutline(const OutlineSource& source, Outline& outline) {
    // Has to come before the next line, which reads the box it sets up.
    outline.SetAspectBox(source.width, source.height);
    const int32_t ss = outline.ShorterSide(), w = outline.boxWidth, h = outline.boxHeight;
    const int32_t mwh = std::min(source.width, source.height);
    auto& d = outline.adjust;
    std::span<const PathVertex> vertices;
    std::span<const PathSegment> path;
    switch (source.shapeType) {
        case 76:
        case 182: {
            const bool quad = source.shapeType == 76;
            const int32_t fallback = quad ? 22500 : 25000;
            // a1 is settled first because it bounds the others. Keeping a0 within 2 x a1 stops the
            // shaft from being wider than the head, and a2 within 50000 - a1 keeps a head's length
            // plus half its width inside half the shorter side. At a1 = 22500 the limits are 45000
            // and 27500.
            const int32_t a1 = AdjustClamped(source, 1, fallback, 0, 50000);
            const int32_t a0 = source.adjustGiven[0] ? AtMost(source.adjust[0], 2 * a1) : fallback;
            const int32_t a2 = source.adjustGiven[2] ? AtMost(source.adjust[2], 50000 - a1) : fallback;
            // The divisor 200000 halves the thickness, since the guides lay d0 off on both sides
            // of a centre line. With ss = 21600 and the quad arrow's 22500, d0 is 2430 and d1 and
            // d2 are 4860.
            d[0] = Fraction(ss, a0, 200000);
            d[1] = Fraction(ss, a1, 100000);
            d[2] = Fraction(ss, a2, 100000);
            if (!quad) {
                d[9] = a1;
                d[3] = Fraction(ss, a1, 50000);
            }
            // The two vertex arrays differ in length and therefore in type, so the conditional
            // needs both as spans.
            vertices = quad ? std::span<const PathVertex>(kQuadFraction)
                            : std::span<const PathVertex>(kLeftRightUpFraction);
            path = quad ? std::span<const PathSegment>(kPath24) : std::span<const PathSegment>(kPath17);
            break;
        }
        case 89: {
            const int32_t a1 = AdjustClamped(source, 1, 25000, 0, 50000);
            const int32_t a0 = source.adjustGiven[0] ? AtMost(source.adjust[0], 2 * a1) : 25000;
            // Bounds the head's length to what its width leaves: d2 + d1 stays within the shorter
            // side, so the two heads can't overlap. At a1 = 25000 the limit is 50000.
            const int32_t a2 = source.adjustGiven[2] ? AtMost(source.adjust[2], 2 * (50000 - a1)) : 25000;
            d[3] = Fraction(ss, a1, 100000);
            d[0] = Fraction(ss, a0, 200000);
            d[1] = Fraction(ss, a1, 50000);
            d[2] = Fraction(ss, a2, 100000);
            vertices = kLeftUpFraction;
            path = kPath12;
            break;
        }
        case 90: {
            const int32_t a0 = AdjustClamped(source, 0, 25000, 0, 50000);
            const int32_t a1 = AdjustClamped(source, 1, 25000, 0, 50000);
            const int32_t a2 = AdjustClamped(source, 2, 25000, 0, 50000);
            d[3] = Fraction(ss, a0, 100000);
            d[4] = Fraction(ss, a1, 100000);
            d[0] = Fraction(ss, a0, 200000);
            d[1] = Fraction(ss, a1, 50000);
            d[2] = Fraction(ss, a2, 100000);
            vertices = kBentUpFraction;
            path = kPath9;
            break;
        }
        case 93: {
            const int32_t a0 = AdjustClamped(source, 0, 50000, 0, 100000);
            // 84375 / 100000 is 27/32, leaving 5/32 of the width in front of the head's base. In a
            // square frame the longest head is 18225 of 21600, and its base at 3375 just meets the
            // shaft's start.
            const int32_t limit = RatioAlong(source.width, mwh, 84375).limit;
            const int32_t a1 = source.adjustGiven[1] ? AtMost(source.adjust[1], limit) : 50000;
            // The thickness runs across the arrow, so it is a fraction of the height and not of
            // the shorter side; a0 = 100000 fills the whole height.
            d[0] = Fraction(h, a0, 200000);
            d[1] = Fraction(ss, a1, 100000);
            vertices = kStripedFraction;
            path = kStripedPath;
            break;
        }
        default:
            return;
    }
    // Loading comes before the SetGuide calls because the template brings zeros for those six
    // guides.
    outline.LoadOutline({vertices, path, kFractionGuides, {}, 0});
    outline.SetGuide(Hc, Val(w / 2));
    outline.SetGuide(Vc, Val(h / 2));
    // For a shorter side of 21600 this is 3375, and the next three are 675, 1350 and 2700, the
    // fixed stripe positions of the box-unit kStriped.
    outline.SetGuide(Ss5, MulDiv(int16_t(ss), 5, 32));
    outline.SetGuide(Ss32, Val(ss / 32));
    outline.SetGuide(Ss16, Val(ss / 16));
    outline.SetGuide(Ss8, Val(ss / 8));
}

// Must name the same types as the switch in BuildFractionOutline: a type listed here without a
// case there would return before an outline is loaded.
bool HasFractionOutline(int32_t type) {
    return type == 76 || type == 89 || type == 90 || type == 93 || type == 182;
}

}  // namespace

// A type without a row in kArrows leaves the outline untouched, and the lookup guards the
// DrawingML route too, so even the arrows with a fraction outline need their row.
void BuildBlockArrow(const OutlineSource& source, Outline& outline) {
    const auto* arrow = std::ranges::find(kArrows, source.shapeType, &BlockArrow::type);
    if (arrow == std::end(kArrows)) return;
    if (source.drawingML && HasFractionOutline(source.shapeType))
        return BuildFractionOutline(source, outline);
    if (source.drawingML) {
        ConvertToBoxUnits(source, outline);
    } else {
        for (int slot = 0; slot < 3; ++slot) {
            const ClampedAdjust& a = arrow->adjust[slot];
            outline.adjust[slot] = AdjustClamped(source, slot, a.fallback, a.first, a.last);
        }
    }
    // The coordinates of kArrows assume a square box, so both sides are set whatever the frame's
    // proportions; the fraction route has returned earlier with its aspect box.
    outline.boxWidth = outline.boxHeight = kGeometryBoxSize;
    outline.LoadOutline(arrow->outline);
}

}  // namespace kx::templates
