// The plus, minus, division, equal and not-equal signs (aspect box). Their bars are 73490/100000 of the
// box wide; hc and vc are the box's integer halves and xm, ym the bars' integer half-lengths.
#include <algorithm>

#include "base/checked.h"
#include "shapes/templates/builders.h"

namespace kx::templates {

namespace {

using namespace notation;

// Draws five signs from one shared guide table. BuildMathSymbol sets the aspect box, turns the
// sign's adjust values into lengths in the outline's slots and hands vertices and path to
// LoadSign, which loads them and patches the four guides that depend on the box. The slots mean
// different things from sign to sign, so a slot, its guides and its vertices must be changed
// together. Division takes its own route, as it trims the box before measuring.
constexpr int64_t kBarSpan = 73490;

// One list of guides serves all the signs: each reads only the guides its vertices need, and the
// adjust slots hold what that sign's guides expect (lengths, and the slash angle in degrees).
enum : int {
    // The names are indices into kGuides, so both lists must keep the same order. Hc to Ym are
    // zeros there until LoadSign fills them.
    Hc,
    Vc,
    Xm,
    Ym,  // patched
    XL,
    XR,
    XdL,
    XdR,
    YdT,
    YdB,
    YmT,
    YmB,
    // equal (d0 in slot 0, d1 in slot 1) and not-equal (d0 in slot 0, d2 in slot 2)
    EqY2,
    EqY3,
    EqY1,
    EqY4,
    NeY2,
    NeY3,
    NeY1,
    NeY4,
    // division: d0, d1, d2 in slots 0 to 2
    DivY3,
    DivY4,
    DivGap,
    DivGaps,
    DivY1,
    DivTopY,
    DivY5,
    DivBottomY,
    DivRadius,
    // the not-equal slash, at the angle of slot 1
    Tilt,
    Xa,
    SlashLen,
    // Width of the slash along a horizontal line, which exceeds its thickness when it leans: at 20
    // degrees and a half height of 10800, a thickness of 5080 gives about 5406.
    Bw,
    HalfBw,
    // Left edge of the slash at y = 0. X6 to X3 are the same edge at NeY1 to NeY4, and the Rx
    // guides add Bw for the right edge.
    X7,
    T6,
    T5,
    T4,
    T3,
    X6,
    X5,
    X4,
    X3,
    Rx6,
    Rx5,
    Rx4,
    Rx3,
    Rx7,
    Dx,
    Dy,
    X7Dx,
    Rx7LessDx,
    NegDy,
    // Q and P are the corners of the square-cut upper end. Leaning right, Q is (X7, 0) and P lies
    // Dx across and Dy down; otherwise P is (Rx7, 0) and Dy is zero or negative, hence NegDy.
    Px,
    Qx,
    Py,
    Qy,
    // The lower end is the upper one turned half round the box's centre.
    WlessQx,
    WlessPx,
    HlessQy,
    HlessPy,
};

constexpr GuideFormula kGuides[] = {
    Val(0),
    Val(0),
    Val(0),
    Val(0),
    Sum(F(Hc), 0, F(Xm)),
    Sum(F(Hc), F(Xm)),
    Sum(F(Hc), 0, Adj(0)),
    Sum(F(Hc), Adj(0)),
    Sum(F(Vc), 0, Adj(0)),
    Sum(F(Vc), Adj(0)),
    Sum(F(Vc), 0, F(Ym)),
    Sum(F(Vc), F(Ym)),
    Sum(F(Vc), 0, Adj(1)),
    Sum(F(Vc), Adj(1)),
    Sum(F(EqY2), 0, Adj(0)),
    Sum(F(EqY3), Adj(0)),
    Sum(F(Vc), 0, Adj(2)),
    Sum(F(Vc), Adj(2)),
    Sum(F(NeY2), 0, Adj(0)),
    Sum(F(NeY3), Adj(0)),
    Sum(F(Vc), 0, Adj(0)),
    Sum(F(Vc), Adj(0)),
    Sum(Adj(1), Adj(2)),
    Sum(F(DivGap), Adj(2)),
    Sum(F(DivY3), 0, F(DivGaps)),
    Sum(F(DivY1), Adj(2)),
    Sum(H, 0, F(DivY1)),
    Sum(F(DivY5), 0, Adj(2)),
    Val(Adj(2)),
    Sum(Adj(1), 0, 90),
    TanDeg(F(Vc), F(Tilt)),
    Guide(GuideOp::Magnitude, F(Xa), F(Vc)),
    MulDiv(F(SlashLen), Adj(0), F(Vc)),
    MulDiv(F(Bw), 1, 2),
    Sum(F(Hc), F(Xa), F(HalfBw)),
    MulDiv(F(Xa), F(NeY1), F(Vc)),
    MulDiv(F(Xa), F(NeY2), F(Vc)),
    MulDiv(F(Xa), F(NeY3), F(Vc)),
    MulDiv(F(Xa), F(NeY4), F(Vc)),
    Sum(F(X7), 0, F(T6)),
    Sum(F(X7), 0, F(T5)),
    Sum(F(X7), 0, F(T4)),
    Sum(F(X7), 0, F(T3)),
    Sum(F(X6), F(Bw)),
    Sum(F(X5), F(Bw)),
    Sum(F(X4), F(Bw)),
    Sum(F(X3), F(Bw)),
    Sum(F(X7), F(Bw)),
    MulDiv(Adj(0), F(Vc), F(SlashLen)),
    MulDiv(Adj(0), F(Xa), F(SlashLen)),
    Sum(F(X7), F(Dx)),
    Sum(F(Rx7), 0, F(Dx)),
    Sum(0, 0, F(Dy)),
    IfPositive(F(Tilt), F(X7Dx), F(Rx7)),
    IfPositive(F(Tilt), F(X7), F(Rx7LessDx)),
    IfPositive(F(Tilt), F(Dy), 0),
    IfPositive(F(Tilt), 0, F(NegDy)),
    Sum(W, 0, F(Qx)),
    Sum(W, 0, F(Px)),
    Sum(H, 0, F(Qy)),
    Sum(H, 0, F(Py)),
};
// Checks the count only; two swapped entries would still compile.
static_assert(std::size(kGuides) == HlessPy + 1);

constexpr PathVertex kPlus[] = {P(G(XL), G(YdT)),  P(G(XdL), G(YdT)), P(G(XdL), G(YmT)), P(G(XdR), G(YmT)),
                                P(G(XdR), G(YdT)), P(G(XR), G(YdT)),  P(G(XR), G(YdB)),  P(G(XdR), G(YdB)),
                                P(G(XdR), G(YmB)), P(G(XdL), G(YmB)), P(G(XdL), G(YdB)), P(G(XL), G(YdB))};
constexpr PathSegment kPlusPath[] = {M(), L(11), Z, N};

constexpr PathVertex kMinus[] = {P(G(XL), G(YdT)), P(G(XR), G(YdT)), P(G(XR), G(YdB)), P(G(XL), G(YdB))};
constexpr PathSegment kBarPath[] = {M(), L(3), Z, N};

constexpr PathVertex kEqual[] = {P(G(XL), G(EqY1)), P(G(XR), G(EqY1)), P(G(XR), G(EqY2)), P(G(XL), G(EqY2)),
                                 P(G(XL), G(EqY3)), P(G(XR), G(EqY3)), P(G(XR), G(EqY4)), P(G(XL), G(EqY4))};
constexpr PathSegment kEqualPath[] = {M(), L(3), Z, M(), L(3), Z, N};

// Two whole circles (the dots) and the bar between them.
constexpr PathVertex kDivide[] = {P(G(Hc), G(DivTopY)),
                                  P(LenG(DivRadius), LenG(DivRadius)),
                                  P(Deg(0), Deg(360)),
                                  P(G(Hc), G(DivBottomY)),
                                  P(LenG(DivRadius), LenG(DivRadius)),
                                  P(Deg(0), Deg(360)),
                                  P(G(XL), G(DivY3)),
                                  P(G(XR), G(DivY3)),
                                  P(G(XR), G(DivY4)),
                                  P(G(XL), G(DivY4))};
// ArcCcw uses three vertices: centre, radii and angles. So 3 + 3 + 4 accounts for the ten in
// kDivide.
constexpr PathSegment kDividePath[] = {ArcCcw(), Z, ArcCcw(), M(), L(3), Z, N};

// One silhouette, clockwise from the upper left: the edge climbs over the slash's top end, steps
// in between the bars on the right, rounds the lower end and steps in again on the left.
constexpr PathVertex kNotEqual[] = {
    P(G(XL), G(NeY1)),         P(G(X6), G(NeY1)),         P(G(Qx), G(Qy)),   P(G(Px), G(Py)),
    P(G(Rx6), G(NeY1)),        P(G(XR), G(NeY1)),         P(G(XR), G(NeY2)), P(G(Rx5), G(NeY2)),
    P(G(Rx4), G(NeY3)),        P(G(XR), G(NeY3)),         P(G(XR), G(NeY4)), P(G(Rx3), G(NeY4)),
    P(G(WlessQx), G(HlessQy)), P(G(WlessPx), G(HlessPy)), P(G(X3), G(NeY4)), P(G(XL), G(NeY4)),
    P(G(XL), G(NeY3)),         P(G(X4), G(NeY3)),         P(G(X5), G(NeY2)), P(G(XL), G(NeY2))};
constexpr PathSegment kNotEqualPath[] = {M(), L(19), Z, N};

// Multiplies in 64 bits and truncates before the cast: Part(21600, 23520, 200000) is 2540. A whole
// of 200000 gives half of what 100000 gives, for lengths measured from the middle.
int32_t Part(int64_t length, int64_t fraction, int64_t whole) {
    return SaturateCast<int32_t>(double(length * fraction / whole));
}

int32_t AtMost(int64_t value, int64_t limit) {
    return SaturateCast<int32_t>(double(value < 0 ? 0 : std::min(value, limit)));
}

void LoadSign(Outline& outline, const OutlineTemplate& sign) {
    const int32_t w = outline.boxWidth, h = outline.boxHeight;
    outline.LoadOutline(sign);
    outline.SetGuide(Hc, Val(w / 2));
    outline.SetGuide(Vc, Val(h / 2));
    outline.SetGuide(Xm, Val(Part(w, kBarSpan, 200000)));
    outline.SetGuide(Ym, Val(Part(h, kBarSpan, 200000)));
}

void BuildDivide(const OutlineSource& source, Outline& outline) {
    outline.SetAspectBox(source.width, source.height);
    // The shorter side is even, so that the dots sit exactly on the middle.
    if (outline.boxWidth < outline.boxHeight)
        outline.boxWidth -= outline.boxWidth % 2;
    else
        outline.boxHeight -= outline.boxHeight % 2;
    const int32_t w = outline.boxWidth, h = outline.boxHeight;
    const int64_t a0 = source.AdjustOr(0, 23520);
    int64_t a2 = source.AdjustOr(2, 11760);
    // Keeps the dot's radius within half the bar's width, 36745/100000 of w; a flat box gives 0
    // instead of dividing by zero.
    const int64_t dotLimit = h <= 0 ? 0 : SaturateCast<int32_t>(36745.0 * w / h);
    a2 = a2 < 1000 ? 1000 : std::min({a2, (kBarSpan - a0) / 4, dotLimit});
    // The gap gets what the bar and four radii leave of 73490. With the defaults in a square box
    // that is 73490 - 47040 - 23520 = 2930, so the 5880 is cut to 2930.
    const int64_t a1 = AtMost(source.AdjustOr(1, 5880), kBarSpan - 4 * a2 - a0);
    outline.adjust[0] = Part(h, a0, 200000);
    outline.adjust[1] = Part(h, a1, 100000);
    outline.adjust[2] = Part(h, a2, 100000);
    outline.adjust[3] = Part(w, kBarSpan, 200000);
    LoadSign(outline, {kDivide, kDividePath, kGuides, {}, 0});
}

void BuildNotEqual(const OutlineSource& source, Outline& outline) {
    constexpr int32_t kSteepest = 6600000, kShallowest = 4199999, kShallowDegrees = 70;
    const int32_t h = outline.boxHeight;
    const int32_t a0 = AdjustClamped(source, 0, 23520, 0, 50000);
    const int32_t a2 = source.adjustGiven[2] ? AtMost(source.adjust[2], 100000 - 2 * a0) : 11760;
    const int32_t a1 = source.AdjustOr(1, kSteepest);
    outline.adjust[0] = Part(h, a0, 100000);
    // The angle comes in 60000ths of a degree and is kept to whole degrees from 70 to 110; 6600000
    // gives 110, a lean of 20 from the vertical.
    outline.adjust[1] = a1 <= kShallowest ? kShallowDegrees : std::min(a1, kSteepest) / 60000;
    outline.adjust[2] = Part(h, a2, 200000);
    LoadSign(outline, {kNotEqual, kNotEqualPath, kGuides, {}, 0});
}

}  // namespace

void BuildMathSymbol(const OutlineSource& source, Outline& outline) {
    if (source.shapeType == 310) return BuildDivide(source, outline);
    outline.SetAspectBox(source.width, source.height);
    const int32_t h = outline.boxHeight;
    switch (source.shapeType) {
        case 307:
            // Both bars take their thickness from the shorter side, so they match in a box of any
            // shape.
            outline.adjust[0] =
                Part(outline.ShorterSide(), AdjustClamped(source, 0, 23520, 0, kBarSpan), 200000);
            return LoadSign(outline, {kPlus, kPlusPath, kGuides, {}, 0});
        case 308:
            outline.adjust[0] = Part(h, AdjustClamped(source, 0, 23520, 0, 100000), 200000);
            return LoadSign(outline, {kMinus, kBarPath, kGuides, {}, 0});
        case 311: {
            const int32_t a0 = AdjustClamped(source, 0, 23520, 0, 36745);
            // Two bars and the gap may fill the height but not exceed it. The default needs no
            // bound: with a0 at its top of 36745 the limit is still 26510.
            const int32_t a1 = source.adjustGiven[1] ? AtMost(source.adjust[1], 100000 - 2 * a0) : 11760;
            outline.adjust[0] = Part(h, a0, 100000);
            outline.adjust[1] = Part(h, a1, 200000);
            return LoadSign(outline, {kEqual, kEqualPath, kGuides, {}, 0});
        }
        case 312:
            return BuildNotEqual(source, outline);
        default:
            return;
    }
}

}  // namespace kx::templates
