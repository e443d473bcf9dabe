// The four-pointed star, whose inner points move towards the centre with a0, and the double wave, a
// band between two waves whose ends slide sideways with a1.
#include <algorithm>
#include <cmath>

#include "base/checked.h"
#include "shapes/templates/builders.h"

namespace kx::templates {

namespace {

using namespace notation;

constexpr int32_t kFull = kGeometryBoxSize, kHalf = kGeometryBoxSize / 2;

// Slot 0: the inner points' distance from the centre along each axis, scaled from 10800 to 7600.
enum : int { Inset, Reach, Near, Far };
constexpr GuideFormula kStarGuides[] = {
    MulDiv(7600, Adj(0), kHalf),
    Sum(7600, 0, F(Inset)),
    Sum(kHalf, 0, F(Reach)),
    Sum(kHalf, F(Reach)),
};
constexpr PathVertex kStar[] = {P(0, kHalf),        P(G(Near), G(Near)), P(kHalf, 0),
                                P(G(Far), G(Near)), P(kFull, kHalf),     P(G(Far), G(Far)),
                                P(kHalf, kFull),    P(G(Near), G(Far)),  P(0, kHalf)};
constexpr PathSegment kStarPath[] = {M(), L(8), Z, N};

constexpr int32_t kStarInset = 8100;

// Slot 0 is the waves' height, slot 2 twice the sideways shift of their ends (positive: the top wave
// ends short of the right edge, negative: it starts right of the left edge).
enum : int {
    S0,
    Swing,
    TopHigh,
    TopLow,
    Bottom,
    BottomHigh,
    BottomLow,
    Lead,
    X0,
    Trail,
    X6,
    Sixth,
    Third,
    X1,
    X2,
    X3,
    X4,
    X5,
    U6,
    U1,
    U2,
    U3,
    U4,
    U5,
};
constexpr GuideFormula kWaveGuides[] = {
    Val(Adj(0)),
    MulDiv(Adj(0), 10, 3),
    Sum(Adj(0), 0, F(Swing)),
    Sum(Adj(0), F(Swing)),
    Sum(H, 0, Adj(0)),
    Sum(F(Bottom), 0, F(Swing)),
    Sum(F(Bottom), F(Swing)),
    IfPositive(Adj(2), 0, Adj(2)),
    Sum(0, 0, F(Lead)),
    IfPositive(Adj(2), Adj(2), 0),
    Sum(kFull, 0, F(Trail)),
    Guide(GuideOp::SumDiv, F(Lead), F(X6), 6),
    Guide(GuideOp::SumDiv, F(Lead), F(X6), 3),
    Sum(F(X0), F(Sixth)),
    Sum(F(X0), F(Third)),
    Guide(GuideOp::Mid, F(X0), F(X6)),
    Sum(F(X3), F(Sixth)),
    Guide(GuideOp::Mid, F(X4), F(X6)),
    Sum(kFull, F(Lead)),
    Sum(F(Trail), F(Sixth)),
    Sum(F(Trail), F(Third)),
    Guide(GuideOp::Mid, F(Trail), F(U6)),
    Sum(F(U3), F(Sixth)),
    Guide(GuideOp::Mid, F(U4), F(U6)),
};
static_assert(std::size(kWaveGuides) == U5 + 1);
constexpr PathVertex kWave[] = {P(G(X0), G(S0)),         P(G(X1), G(TopHigh)),  P(G(X2), G(TopLow)),
                                P(G(X3), G(S0)),         P(G(X4), G(TopHigh)),  P(G(X5), G(TopLow)),
                                P(G(X6), G(S0)),         P(G(U6), G(Bottom)),   P(G(U5), G(BottomLow)),
                                P(G(U4), G(BottomHigh)), P(G(U3), G(Bottom)),   P(G(U2), G(BottomLow)),
                                P(G(U1), G(BottomHigh)), P(G(Trail), G(Bottom))};
constexpr PathSegment kWavePath[] = {M(), C(2), L(), C(2), Z, N};

constexpr int32_t kBoxWaveHeight = 1400, kFractionWaveHeight = 6250, kMostFractionWaveHeight = 12500;

int32_t Truncated(double v) {
    return SaturateCast<int32_t>(std::trunc(v));
}

void SetWaveSlots(const OutlineSource& source, Outline& outline) {
    if (!source.drawingML) {
        outline.adjust[0] = source.AdjustOr(0, kBoxWaveHeight);
        outline.adjust[1] =
            source.adjustGiven[1] ? SaturateCast<int32_t>(double(source.adjust[1]) - kHalf) : 0;
    } else {
        // A tall frame draws in the square box; a wide one shortens the height.
        outline.boxWidth = outline.boxHeight = kFull;
        if (source.width > 0 && source.height > 0 && source.width >= source.height)
            outline.boxHeight = Truncated(double(kFull) * source.height / source.width);
        const int32_t a0 = AdjustClamped(source, 0, kFractionWaveHeight, 0, kMostFractionWaveHeight);
        outline.adjust[0] = Truncated(double(outline.boxHeight) * a0 / 100000);
        outline.adjust[1] = Truncated(double(outline.boxWidth) * source.AdjustOr(1, 0) / 100000);
    }
    outline.adjust[2] = SaturateCast<int32_t>(2.0 * outline.adjust[1]);
}

void BuildStar4(const OutlineSource& source, Outline& outline) {
    int32_t inset = source.AdjustOr(0, kStarInset);
    if (source.drawingML && source.adjustGiven[0])
        inset = kHalf - Truncated(double(std::clamp(source.adjust[0], 0, 50000)) * kHalf / 50000);
    outline.adjust[0] = inset;
    outline.LoadOutline({kStar, kStarPath, kStarGuides, {}, 0});
}

void BuildDoubleWave(const OutlineSource& source, Outline& outline) {
    SetWaveSlots(source, outline);
    outline.LoadOutline({kWave, kWavePath, kWaveGuides, {}, 0});
}

}  // namespace

void BuildStar4OrDoubleWave(const OutlineSource& source, Outline& outline) {
    if (source.shapeType == 187) return BuildStar4(source, outline);
    BuildDoubleWave(source, outline);
}

}  // namespace kx::templates
