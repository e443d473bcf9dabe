// The brackets and braces, single and in pairs. The single ones are open strokes in the square box;
// the pairs keep the frame's proportions and fill the band between their two halves.
#include <algorithm>
#include <cmath>

#include "base/checked.h"
#include "shapes/templates/builders.h"
#include "shapes/templates/extended_notation.h"

namespace kx::templates {

namespace {

using namespace notation;
using notation_more::Hy;
using notation_more::Wx;
using notation_more::X;
using notation_more::Y;

// In numbers 21600 and 10800, then 5400 and 16200: the x positions on which the curves of the
// single shapes are hung.
constexpr int32_t kFull = kGeometryBoxSize, kHalf = kGeometryBoxSize / 2;
constexpr int32_t kQuarter = kFull / 4, kThreeQuarters = 3 * kFull / 4;

// Single brackets: slot 0 is the height of the curved ends; braces also have slot 1, the point's
// height.
enum : int {
    // Indices into kSingleGuides in the same order. The brackets read the entries up to
    // BottomLessHalf that derive from slot 0; the braces add those around A1.
    A0,
    HalfA0,
    BottomLessA0,
    BottomLessHalf,
    A1,
    A1LessA0,
    A1LessHalf,
    A1PlusHalf,
    A1PlusA0,
    FullLessA0,
    FullLessHalf
};
constexpr GuideFormula kSingleGuides[] = {
    Val(Adj(0)),         MulDiv(Adj(0), 1, 2),   Sum(Hy, 0, Adj(0)),        Sum(Hy, 0, F(HalfA0)),
    Val(Adj(1)),         Sum(Adj(1), 0, Adj(0)), Sum(Adj(1), 0, F(HalfA0)), Sum(Adj(1), F(HalfA0)),
    Sum(Adj(1), Adj(0)), Sum(kFull, 0, Adj(0)),  Sum(kFull, 0, F(HalfA0)),
};
// Eight vertices: a start, three for a curve, one for the straight side and three for the second
// curve. With a0 = 1800 the upper curve goes from (21600, 0) to (0, 1800) with control points
// (10800, 0) and (0, 900).
constexpr PathVertex kLeftBracket[] = {P(kFull, 0),     P(kHalf, 0),           P(0, G(HalfA0)),
                                       P(0, G(A0)),     P(0, G(BottomLessA0)), P(0, G(BottomLessHalf)),
                                       P(kHalf, kFull), P(kFull, kFull)};
// The left bracket with 0 and 21600 exchanged in x; the heights and the vertex order are the same,
// so both use kBracketPath.
constexpr PathVertex kRightBracket[] = {P(0, 0),
                                        P(kHalf, 0),
                                        P(kFull, G(HalfA0)),
                                        P(kFull, G(A0)),
                                        P(kFull, G(BottomLessA0)),
                                        P(kFull, G(BottomLessHalf)),
                                        P(kHalf, kFull),
                                        P(0, kFull)};
constexpr PathSegment kBracketPath[] = {M(), C(), L(), C(), N};
// The spine stands at x = 10800, and two curves meet at the point (0, a1). The straight parts run
// from a0 to a1 - a0 and from a1 + a0 to 21600 - a0, so they vanish when a0 is half the shorter
// distance from a1 to an end.
constexpr PathVertex kLeftBrace[] = {P(kFull, 0),
                                     P(kThreeQuarters, 0),
                                     P(kHalf, G(HalfA0)),
                                     P(kHalf, G(A0)),
                                     P(kHalf, G(A1LessA0)),
                                     P(kHalf, G(A1LessHalf)),
                                     P(kQuarter, G(A1)),
                                     P(0, G(A1)),
                                     P(kQuarter, G(A1)),
                                     P(kHalf, G(A1PlusHalf)),
                                     P(kHalf, G(A1PlusA0)),
                                     P(kHalf, G(FullLessA0)),
                                     P(kHalf, G(FullLessHalf)),
                                     P(kThreeQuarters, kFull),
                                     P(kFull, kFull)};
constexpr PathVertex kRightBrace[] = {P(0, 0),
                                      P(kQuarter, 0),
                                      P(kHalf, G(HalfA0)),
                                      P(kHalf, G(A0)),
                                      P(kHalf, G(A1LessA0)),
                                      P(kHalf, G(A1LessHalf)),
                                      P(kThreeQuarters, G(A1)),
                                      P(kFull, G(A1)),
                                      P(kThreeQuarters, G(A1)),
                                      P(kHalf, G(A1PlusHalf)),
                                      P(kHalf, G(A1PlusA0)),
                                      P(kHalf, G(FullLessA0)),
                                      P(kHalf, G(FullLessHalf)),
                                      P(kQuarter, kFull),
                                      P(0, kFull)};
// C(2) draws both curves at the point in one go and takes six vertices, which makes fifteen in
// all.
constexpr PathSegment kBracePath[] = {M(), C(), L(), C(2), L(), C(), N};

// Pairs: slot 0 is the radius d of the bends, in the aspect box.
enum : int {
    // Indices into kPairGuides in the same order. Vc is a placeholder there, and VcLessD and
    // LowerD depend on it.
    D,
    TwoD,
    Wd,
    Hd,
    RightLessD,
    BottomLessD,
    RightLessTwoD,
    Vc,
    VcLessD,
    // Mirrors VcLessD from the bottom edge instead of adding d to Vc, which keeps the halves equal
    // when H is odd: with H = 15, Vc = 7 and d = 2 the two lie at 5 and 10, each 5 from its end.
    LowerD,
    FarLessD,
    FarBottomLessD,
    FarLessTwoD
};
constexpr GuideFormula kPairGuides[] = {
    Val(Adj(0)),
    Sum(Adj(0), Adj(0)),
    Val(W),
    Val(H),
    Sum(W, 0, Adj(0)),
    Sum(H, 0, Adj(0)),
    Sum(W, 0, F(TwoD)),
    Val(0),  // patched: H÷2
    Sum(F(Vc), 0, Adj(0)),
    Sum(H, Adj(0), F(Vc)),  // H - vc + d
    Sum(Wx, 0, Adj(0)),
    Sum(Hy, 0, Adj(0)),
    Sum(Wx, 0, F(TwoD)),
};
// Compares only the counts; formulas in the wrong order would still compile.
static_assert(std::size(kPairGuides) == FarLessTwoD + 1);
// Three groups of four: the left half, the band between the halves and the right half. The band's
// sides lie at d and W - d, exactly where the halves end, so the fill has no gap.
constexpr PathVertex kBracketPair[] = {
    P(G(D), 0),          P(0, G(D)),     P(0, G(BottomLessD)),     P(G(D), G(Hd)),
    P(G(D), 0),          P(G(D), G(Hd)), P(G(RightLessD), G(Hd)),  P(G(RightLessD), 0),
    P(G(RightLessD), 0), P(G(Wd), G(D)), P(G(Wd), G(BottomLessD)), P(G(RightLessD), G(Hd))};
// The band is drawn without a stroke, otherwise lines would join the two brackets along its edges.
// Each half stays open, with no Z, for the same reason.
constexpr PathSegment kBracketPairPath[] = {M(), X(), L(), Y(), N,   NoStroke, M(), L(3),
                                            Z,   N,   M(), X(), L(), Y(),      N};
// Seven vertices for each half and four for the band. A brace bends twice on its way to the point,
// so its ends, and with them the band's sides, lie 2 x d from the frame.
constexpr PathVertex kBracePair[] = {P(G(TwoD), 0),
                                     P(G(D), G(D)),
                                     P(G(D), G(VcLessD)),
                                     P(0, G(Vc)),
                                     P(G(D), G(LowerD)),
                                     P(G(D), G(FarBottomLessD)),
                                     P(G(TwoD), G(Hd)),
                                     P(G(TwoD), 0),
                                     P(G(TwoD), G(Hd)),
                                     P(G(FarLessTwoD), G(Hd)),
                                     P(G(FarLessTwoD), 0),
                                     P(G(FarLessTwoD), G(Hd)),
                                     P(G(FarLessD), G(FarBottomLessD)),
                                     P(G(FarLessD), G(LowerD)),
                                     P(G(Wd), G(Vc)),
                                     P(G(FarLessD), G(VcLessD)),
                                     P(G(FarLessD), G(D)),
                                     P(G(FarLessTwoD), 0)};
constexpr PathSegment kBracePairPath[] = {M(), X(), L(), Y(), X(), L(), Y(), N,   NoStroke, M(), L(3),
                                          Z,   N,   M(), X(), L(), Y(), X(), L(), Y(),      N};

// Counts on from 85, so the four single types are 85 to 88 and their order matters.
enum : int32_t { kLeftBracketType = 85, kRightBracketType, kLeftBraceType, kRightBraceType };
constexpr int32_t kBracketPairType = 185, kBracePairType = 186;

int32_t Truncated(double v) {
    return SaturateCast<int32_t>(std::trunc(v));
}

// How much taller the frame is than its shorter side; 1 for a flat frame.
double Tallness(const OutlineSource& source) {
    // The result is never below 1: a frame wider than tall is divided by its own height. EndHeight
    // can therefore divide by it.
    if (source.width <= 0 || source.height <= 0) return 1.0;
    return double(source.height) / std::min(source.width, source.height);
}

// A DrawingML end height, bounded to 0..limit x tallness when given, as 21600-box units measured on
// the shorter side.
int32_t EndHeight(const OutlineSource& source, double limit) {
    // The height is a fraction of the shorter side, while the box stretches with the frame, so it
    // is divided by the tallness. The default 8333 gives 1799 in a square frame and 899 in one
    // twice as tall as wide.
    const double tall = Tallness(source);
    double a0 = 8333;
    if (source.adjustGiven[0])
        a0 = source.adjust[0] < 0 ? 0 : std::min<double>(source.adjust[0], std::trunc(limit * tall));
    // The tallness in the bound and the one divided out here cancel: with a limit of 50000 and a
    // tallness of 2, the largest a0 is 100000, and 100000 / 2 x 10800 / 50000 = 10800, half the
    // box.
    return Truncated(a0 / tall * kHalf / 50000);
}

void SetSingleSlots(const OutlineSource& source, bool brace, Outline& outline) {
    if (!source.drawingML) {
        outline.adjust[0] = AdjustClamped(source, 0, 1800, 0, kHalf);
        if (brace) outline.adjust[1] = AdjustClamped(source, 1, kHalf, 0, kFull);
        return;
    }
    if (!brace) {
        outline.adjust[0] = EndHeight(source, 50000);
        return;
    }
    // Read before the end height, because the point's position decides how much room the curves
    // have.
    const int32_t a1 = AdjustClamped(source, 1, 50000, 0, 100000);
    // Each side of the point holds two curves, so one may take half of the nearer distance. A
    // point at 50000 allows 25000, which is 5400 of 21600 in a square frame: four curves of 5400
    // fill the height.
    outline.adjust[0] = EndHeight(source, std::min(100000 - a1, a1) * 0.5);
    outline.adjust[1] = Truncated(double(a1) * kFull / 100000);
}

void BuildPair(const OutlineSource& source, bool braces, Outline& outline) {
    // The radius is a share of the box's shorter side, so the box has to be set first.
    outline.SetAspectBox(source.width, source.height);
    const int32_t ss = outline.ShorterSide();
    if (source.drawingML)
        outline.adjust[0] = FractionOf(ss, AdjustClamped(source, 0, braces ? 8333 : 16667, 0, 50000));
    else
        outline.adjust[0] = Truncated(double(ss) * source.AdjustOr(0, braces ? 1800 : 3600) / kFull);
    if (braces)
        outline.LoadOutline({kBracePair, kBracePairPath, kPairGuides, {}, 0});
    else
        outline.LoadOutline({kBracketPair, kBracketPairPath, kPairGuides, {}, 0});
    // Follows the load, which brings a zero for this guide. The half height is known only now,
    // because it depends on the frame's proportions.
    outline.SetGuide(Vc, Val(outline.boxHeight / 2));
}

}  // namespace

// The slots are filled before the outline is loaded, and left and right differ only in their
// vertices. A type not listed here leaves the outline as it came.
void BuildBracketOrBrace(const OutlineSource& source, Outline& outline) {
    switch (source.shapeType) {
        case kLeftBracketType:
        case kRightBracketType:
            SetSingleSlots(source, false, outline);
            return outline.LoadOutline({source.shapeType == kLeftBracketType
                                            ? std::span<const PathVertex>(kLeftBracket)
                                            : std::span<const PathVertex>(kRightBracket),
                                        kBracketPath,
                                        kSingleGuides,
                                        {},
                                        0});
        case kLeftBraceType:
        case kRightBraceType:
            SetSingleSlots(source, true, outline);
            return outline.LoadOutline({source.shapeType == kLeftBraceType
                                            ? std::span<const PathVertex>(kLeftBrace)
                                            : std::span<const PathVertex>(kRightBrace),
                                        kBracePath,
                                        kSingleGuides,
                                        {},
                                        0});
        case kBracketPairType:
        case kBracePairType:
            return BuildPair(source, source.shapeType == kBracePairType, outline);
        default:
            return;
    }
}

}  // namespace kx::templates
