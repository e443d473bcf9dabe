// The curved arrows: a band along a quarter ellipse that ends in a head, with the band's far side
// drawn as a darker group behind it. Box units are first turned into the slot values that the
// DrawingML guides read, so that both units build the same outline.
#include <algorithm>
#include <cmath>

#include "base/checked.h"
#include "shapes/templates/builders.h"

namespace kx::templates {

namespace {

using namespace notation;

enum class Bend : uint8_t { Right, Left, Up, Down };
constexpr int32_t kFirstType = 102;
constexpr int32_t kFull = kGeometryBoxSize;

// Slots: 0 the band's thickness, 1 the span of the head, 2 the head's length.
// The right and left arrows: the band runs down the left (right) edge; g4 is the band's half
// height at the edge, g6 its lower rim, g12 and g13 where the head meets the two rims.
enum : int {
    HalfHeight,
    Quarter,
    G4,
    G5,
    G6,
    G10,
    G11,
    G12,
    G13,
    Spread,
    G15,
    G16,
    G17,
    HalfG1,
    G19,
    G20,
    TwoW,
    LowerBottom,
    RightWd,
    RightHd,
    RightG0,
    NegW,
};
constexpr GuideFormula kSideGuides[] = {
    Val(0),  // patched: H÷2
    Guide(GuideOp::SumDiv, Adj(0), Adj(1), 4),
    Sum(F(HalfHeight), 0, F(Quarter)),
    Sum(F(G4), F(G4)),
    Sum(F(G4), Adj(0)),
    Guide(GuideOp::Leg, Adj(2), 0, W),
    MulDiv(F(G10), F(G4), W),
    Sum(F(G4), F(G11)),
    Sum(F(G6), F(G11)),
    Sum(Adj(1), 0, Adj(0)),
    MulDiv(F(Spread), 1, 2),
    Sum(F(G12), 0, F(G15)),
    Sum(F(G13), F(G15)),
    MulDiv(Adj(1), 1, 2),
    Sum(H, 0, F(HalfG1)),
    Sum(W, 0, Adj(2)),  // the left arrow patches g2
    Sum(W, W),
    Sum(F(G6), F(G4)),
    Val(W),
    Val(H),
    Val(Adj(0)),
    Sum(0, 0, W),
};
static_assert(std::size(kSideGuides) == NegW + 1);

// A box arc on the ellipse of radii (W, g4) about (cx, cy): its box, then its end points.
constexpr PathVertex kRight[] = {
    // The far side of the band.
    P(0, 0),
    P(G(TwoW), G(G5)),
    P(0, G(G4)),
    P(G(RightWd), 0),
    P(G(RightWd), G(RightG0)),
    P(0, G(RightG0)),
    P(G(TwoW), G(LowerBottom)),
    P(G(RightWd), G(RightG0)),
    P(0, G(G6)),
    // The band with its head.
    P(0, G(G4)),
    P(0, 0),
    P(G(TwoW), G(G5)),
    P(0, G(G4)),
    P(G(G20), G(G12)),
    P(G(G20), G(G16)),
    P(G(RightWd), G(G19)),
    P(G(G20), G(G17)),
    P(G(G20), G(G13)),
    P(0, G(RightG0)),
    P(G(TwoW), G(LowerBottom)),
    P(G(G20), G(G13)),
    P(0, G(G6)),
};
constexpr PathSegment kRightPath[] = {
    BoxArcCw(),
    L(),
    Cmd(PathCommand::BoxArcCcw, 1),
    Z,
    N,
    M(),
    Cmd(PathCommand::BoxArcCcw, 1),
    L(4),
    BoxArcCw(),
    Z,
    N,
};
constexpr PathVertex kLeft[] = {
    // The band with its head.
    P(G(NegW), G(RightG0)),
    P(G(RightWd), G(LowerBottom)),
    P(G(RightWd), G(G6)),
    P(G(G20), G(G13)),
    P(G(G20), G(G17)),
    P(0, G(G19)),
    P(G(G20), G(G16)),
    P(G(G20), G(G12)),
    P(G(NegW), 0),
    P(G(RightWd), G(G5)),
    P(G(G20), G(G12)),
    P(G(RightWd), G(G4)),
    // The far side of the band.
    P(G(RightWd), G(G6)),
    P(G(NegW), G(RightG0)),
    P(G(RightWd), G(LowerBottom)),
    P(G(RightWd), G(G6)),
    P(0, G(RightG0)),
    P(0, 0),
    P(G(NegW), 0),
    P(G(RightWd), G(G5)),
    P(0, 0),
    P(G(RightWd), G(G4)),
    P(G(RightWd), G(G6)),
};
constexpr PathSegment kLeftPath[] = {
    BoxArcCw(),
    L(4),
    Cmd(PathCommand::BoxArcCcw, 1),
    Z,
    N,
    M(),
    Cmd(PathCommand::BoxArcCcw, 1),
    L(),
    BoxArcCw(),
    L(),
    Z,
    N,
};

// The up and down arrows: the same band turned a quarter, on the ellipse of radii (g4, H).
enum : int {
    HalfWidth,
    VQuarter,
    V4,
    V5,
    V5Square,
    V0Square,
    VSquares,
    VMagnitude,
    VRoot,
    V10,
    V11,
    V16Leg,
    V16,
    V17,
    V18,
    VSpread,
    V20,
    V21,
    V22,
    VHalfG1,
    V24,
    VMid,
    VBottomLessG2,
    VBottomLessRoot,
    V11PlusV4,
    NegH,
    TwoH,
    VHd,
    VG0,
    VG2,
};
constexpr GuideFormula kUpDownGuides[] = {
    Val(0),  // patched: W÷2
    Guide(GuideOp::SumDiv, Adj(0), Adj(1), 4),
    Sum(F(HalfWidth), 0, F(VQuarter)),
    Sum(F(V4), F(V4)),
    MulDiv(F(V5), F(V5), 1),
    MulDiv(Adj(0), Adj(0), 1),
    Sum(F(V5Square), 0, F(V0Square)),
    Guide(GuideOp::Abs, F(VSquares)),
    Guide(GuideOp::Sqrt, F(VSquares)),  // the down arrow roots the magnitude
    MulDiv(F(VRoot), H, F(V5)),
    Sum(F(V4), Adj(0)),
    Guide(GuideOp::Leg, Adj(2), 0, H),
    MulDiv(F(V16Leg), F(V4), H),
    Sum(F(V4), F(V16)),
    Sum(F(V11), F(V16)),
    Sum(Adj(1), 0, Adj(0)),
    MulDiv(F(VSpread), 1, 2),
    Sum(F(V17), 0, F(V20)),
    Sum(F(V18), F(V20)),
    MulDiv(Adj(1), 1, 2),
    Sum(W, 0, F(VHalfG1)),
    Guide(GuideOp::Mid, F(V4), F(V11)),
    Sum(H, 0, Adj(2)),
    Sum(H, 0, F(V10)),
    Sum(F(V11), F(V4)),
    Sum(0, 0, H),
    Sum(H, H),
    Val(H),
    Val(Adj(0)),
    Val(Adj(2)),
};
static_assert(std::size(kUpDownGuides) == VG2 + 1);

constexpr PathVertex kUp[] = {
    // The band with its head.
    P(G(VMid), G(V10)),
    P(0, G(NegH)),
    P(G(V5), G(VHd)),
    P(G(VMid), G(V10)),
    P(G(V17), G(VG2)),
    P(G(V21), G(VG2)),
    P(G(V24), 0),
    P(G(V22), G(VG2)),
    P(G(V18), G(VG2)),
    P(G(VG0), G(NegH)),
    P(G(V11PlusV4), G(VHd)),
    P(G(V18), G(VG2)),
    P(G(V11), G(VHd)),
    P(G(V4), G(VHd)),
    // The far side of the band.
    P(0, G(NegH)),
    P(G(V5), G(VHd)),
    P(G(V4), G(VHd)),
    P(0, 0),
    P(G(VG0), 0),
    P(G(VG0), G(NegH)),
    P(G(V11PlusV4), G(VHd)),
    P(G(VG0), 0),
    P(G(V11), G(VHd)),
};
constexpr PathSegment kUpPath[] = {
    M(), Cmd(PathCommand::BoxArcCcw, 1), L(4), BoxArcCw(), L(), Z, N, BoxArcCw(),
    L(), Cmd(PathCommand::BoxArcCcw, 1), Z,    N,
};
constexpr PathVertex kDown[] = {
    // The far side of the band.
    P(G(VMid), G(VBottomLessRoot)),
    P(G(VG0), 0),
    P(G(V11PlusV4), G(TwoH)),
    P(G(VMid), G(VBottomLessRoot)),
    P(G(VG0), G(VHd)),
    P(0, G(VHd)),
    P(0, 0),
    P(G(V5), G(TwoH)),
    P(0, G(VHd)),
    P(G(V4), 0),
    P(G(V11), 0),
    // The band with its head.
    P(G(VG0), 0),
    P(G(V11PlusV4), G(TwoH)),
    P(G(V11), 0),
    P(G(V18), G(VBottomLessG2)),
    P(G(V22), G(VBottomLessG2)),
    P(G(V24), G(VHd)),
    P(G(V21), G(VBottomLessG2)),
    P(G(V17), G(VBottomLessG2)),
    P(0, 0),
    P(G(V5), G(TwoH)),
    P(G(V17), G(VBottomLessG2)),
    P(G(V4), 0),
};
constexpr PathSegment kDownPath[] = {
    M(),  Cmd(PathCommand::BoxArcCcw, 1), L(), BoxArcCw(), L(), Z, N, BoxArcCw(),
    L(4), Cmd(PathCommand::BoxArcCcw, 1), Z,   N,
};

// The far side of the band is drawn darker: it is the first group of the right and down arrows and
// the second of the left and up arrows.
constexpr SubpathShade kFarSideFirst[] = {SubpathShade::DarkenLess, SubpathShade::Plain};
constexpr SubpathShade kFarSideSecond[] = {SubpathShade::DarkenLess};

int32_t AtMost(const OutlineSource& source, int slot, int32_t fallback, double limit) {
    if (!source.adjustGiven[slot]) return fallback;
    const int32_t v = source.adjust[slot];
    return v < 0 ? 0 : SaturateCast<int32_t>(std::min<double>(v, limit));
}

// How much longer the side that the band runs along is than the shorter side; 1 for a flat frame.
double Elongation(const OutlineSource& source, bool upDown) {
    if (source.width <= 0 || source.height <= 0) return 1.0;
    const double along = upDown ? source.width : source.height;
    return along / std::min(source.width, source.height);
}

// Box units: a1 and a0 are where the band's rims meet the edge, a3 the head's reach beyond them.
void ConvertBoxUnits(const OutlineSource& source, Bend bend, Outline& outline) {
    constexpr int32_t kHeadDefaults[] = {16458, 7200, 5142, 14300};
    const int64_t a1 = AdjustClamped(source, 1, 19400, 16424, kFull);
    const int64_t a0 = AdjustClamped(source, 0, 13000, kFull / 2, kFull);
    const int64_t a2 = AdjustClamped(source, 2, kHeadDefaults[int(bend)], 0, kFull);
    const int64_t a3 = source.adjustGiven[3] ? source.adjust[3] : kFull - a1;
    const int64_t s1 = kFull - a0;
    const bool fromFarEdge = bend == Bend::Right || bend == Bend::Down;
    outline.adjust[1] = int32_t(s1);
    outline.adjust[0] = SaturateCast<int32_t>(double(s1 - 2 * a3));
    outline.adjust[2] = int32_t(fromFarEdge ? kFull - a2 : a2);
}

void ConvertFractions(const OutlineSource& source, Bend bend, Outline& outline) {
    outline.SetAspectBox(source.width, source.height);
    const bool upDown = bend == Bend::Up || bend == Bend::Down;
    const int32_t ss = outline.ShorterSide();
    const int64_t a1 = AtMost(source, 1, 50000, std::trunc(50000 * Elongation(source, upDown)));
    const int64_t a0 =
        upDown ? AdjustClamped(source, 0, 25000, 0, 100000) : AtMost(source, 0, 25000, double(a1));
    const int32_t s0 = FractionOf(ss, int32_t(a0)), s1 = FractionOf(ss, int32_t(a1));
    // The head may reach no further than the band's inner rim leaves room for.
    const int64_t side = upDown ? outline.boxWidth : outline.boxHeight;
    const double q = 2.0 * double(side / 2 - (int64_t(s1) + s0) / 4);
    const double squares = q * q - double(s0) * s0;
    const double r = std::sqrt(std::max(bend == Bend::Right ? squares : std::abs(squares), 0.0));
    const double limit = q != 0 && ss > 0 ? std::trunc(r * outline.boxHeight / q * 100000 / ss) : 0.0;
    outline.adjust[0] = s0;
    outline.adjust[1] = s1;
    outline.adjust[2] = FractionOf(ss, AtMost(source, 2, 25000, limit));
}

void LoadBand(Bend bend, Outline& outline) {
    switch (bend) {
        case Bend::Right:
            outline.LoadOutline(
                {kRight, kRightPath, kSideGuides, kFarSideFirst, outline_flag::kShadeFromFirst});
            break;
        case Bend::Left:
            outline.LoadOutline({kLeft, kLeftPath, kSideGuides, kFarSideSecond, 0});
            outline.SetGuide(G20, Val(Adj(2)));
            break;
        case Bend::Up:
            outline.LoadOutline({kUp, kUpPath, kUpDownGuides, kFarSideSecond, 0});
            break;
        case Bend::Down:
            outline.LoadOutline(
                {kDown, kDownPath, kUpDownGuides, kFarSideFirst, outline_flag::kShadeFromFirst});
            outline.SetGuide(VRoot, Guide(GuideOp::Sqrt, F(VMagnitude)));
            break;
    }
    const bool upDown = bend == Bend::Up || bend == Bend::Down;
    outline.SetGuide(HalfHeight, Val(upDown ? outline.boxWidth / 2 : outline.boxHeight / 2));
}

}  // namespace

void BuildCurvedArrow(const OutlineSource& source, Outline& outline) {
    const int32_t index = source.shapeType - kFirstType;
    if (index < 0 || index > int32_t(Bend::Down)) return;
    const auto bend = Bend(index);
    if (source.drawingML)
        ConvertFractions(source, bend, outline);
    else
        ConvertBoxUnits(source, bend, outline);
    LoadBand(bend, outline);
}

}  // namespace kx::templates
