// The U-turn arrow: a shaft that rises, turns through two quarter ellipses and comes down to a head.
// Both units build the same outline: box units in the square box with the values as they stand,
// DrawingML fractions in the aspect box.
#include <algorithm>

#include "base/checked.h"
#include "shapes/templates/builders.h"

namespace kx::templates {

namespace {

using namespace notation;

// Slots: 0 the shaft thickness, 1 the head's half width, 2 the head's length, 3 the bend's outer
// radius, 4 the head's tip from the top.
enum : int {
    G0,
    G1,
    G2,
    G3,
    G4,
    Wd,
    Hd,
    Th2,
    Dh2,
    Y4,
    X9,
    BendLessShaft,
    Bd2,
    X3,
    X8,
    X6,
    X7,
    X4,
    X5,
    TwoG3,
    X4Left,
    X4Right,
    X5Left,
    X5Right,
    X3Top,
    X3Bottom,
    X3Left,
};
constexpr GuideFormula kGuides[] = {
    Val(Adj(0)),
    Val(Adj(1)),
    Val(Adj(2)),
    Val(Adj(3)),
    Val(Adj(4)),
    Val(W),
    Val(H),
    MulDiv(Adj(0), 1, 2),
    Sum(Adj(1), 0, F(Th2)),
    Sum(Adj(4), 0, Adj(2)),
    Sum(W, 0, F(Dh2)),
    Sum(Adj(3), 0, Adj(0)),
    Guide(GuideOp::Max, F(BendLessShaft), 0),
    Sum(Adj(0), F(Bd2)),
    Sum(W, 0, Adj(1)),
    Sum(F(X8), 0, Adj(1)),
    Sum(F(X6), F(Dh2)),
    Sum(F(X9), 0, Adj(3)),
    Sum(F(X7), 0, F(Bd2)),
    Sum(Adj(3), Adj(3)),
    Sum(F(X4), 0, Adj(3)),
    Sum(F(X4), Adj(3)),
    Sum(F(X5), 0, F(Bd2)),
    Sum(F(X5), F(Bd2)),
    Sum(F(X3), 0, F(Bd2)),
    Sum(F(X3), F(Bd2)),
    Sum(F(X3), 0, F(Bd2)),
};
static_assert(std::size(kGuides) == X3Left + 1);

constexpr PathVertex kArrow[] = {P(0, G(Hd)),
                                 P(0, G(G3)),
                                 P(0, 0),
                                 P(G(TwoG3), G(TwoG3)),
                                 P(0, G(G3)),
                                 P(G(G3), 0),
                                 P(G(X4Left), 0),
                                 P(G(X4Right), G(TwoG3)),
                                 P(G(X4), 0),
                                 P(G(X4Right), G(G3)),
                                 P(G(X9), G(Y4)),
                                 P(G(Wd), G(Y4)),
                                 P(G(X8), G(G4)),
                                 P(G(X6), G(Y4)),
                                 P(G(X7), G(Y4)),
                                 P(G(X7), G(X3)),
                                 P(G(X5Left), G(X3Top)),
                                 P(G(X5Right), G(X3Bottom)),
                                 P(G(X5Right), G(X3)),
                                 P(G(X5), G(X3Top)),
                                 P(G(X3Left), G(X3Top)),
                                 P(G(X3Bottom), G(X3Bottom)),
                                 P(G(X3), G(X3Top)),
                                 P(G(X3Left), G(X3)),
                                 P(G(G0), G(Hd))};
constexpr PathSegment kPath[] = {M(), L(), BoxArcCw(2), L(6), Cmd(PathCommand::BoxArcCcw, 2), L(), Z, N};

int32_t AtMost(int64_t value, int64_t limit) {
    return SaturateCast<int32_t>(double(value < 0 ? 0 : std::min(value, limit)));
}

void ConvertFractions(const OutlineSource& source, Outline& outline) {
    outline.SetAspectBox(source.width, source.height);
    const int32_t ss = outline.ShorterSide(), w = outline.boxWidth, h = outline.boxHeight;
    const int32_t frameH = source.height, mwh = std::min(source.width, source.height);
    const int32_t a1 = AdjustClamped(source, 1, 25000, 0, 25000);
    const int32_t a0 = source.adjustGiven[0] ? AtMost(source.adjust[0], 2 * a1) : 25000;
    // a0 measured along the height, as a fraction of the frame's shorter side.
    const double a0Down = frameH > 0 ? double(a0) * mwh / frameH : 0.0;
    int32_t a2 = 25000;
    if (source.adjustGiven[2]) {
        const double limit = mwh > 0 ? 100000 - double(SaturateCast<int32_t>(a0Down)) * frameH / mwh : 0.0;
        a2 = AtMost(source.adjust[2], SaturateCast<int32_t>(limit));
    }
    int32_t a4 = 75000;
    if (source.adjustGiven[4]) {
        const int32_t least = SaturateCast<int32_t>(a2 + a0Down);
        a4 = std::clamp(source.adjust[4], std::min(least, 100000), 100000);
    }
    const int32_t s0 = FractionOf(ss, a0), s1 = FractionOf(ss, a1), s2 = FractionOf(ss, a2);
    const int32_t s4 = FractionOf(h, a4), s3 = FractionOf(ss, source.AdjustOr(3, 43750));
    // The bend may not run past the middle of the turn or below the head.
    const double across = (double(w) - s1 + s0 * 0.5) * 0.5;
    const double bend = s3 < 0 ? 0.0 : std::min({double(s3), across, double(s4) - s2});
    outline.adjust[0] = s0;
    outline.adjust[1] = s1;
    outline.adjust[2] = s2;
    outline.adjust[3] = SaturateCast<int32_t>(bend);
    outline.adjust[4] = s4;
}

}  // namespace

void BuildUturnArrow(const OutlineSource& source, Outline& outline) {
    if (source.drawingML) {
        ConvertFractions(source, outline);
    } else {
        constexpr int32_t kDefaults[] = {5400, 5400, 5400, 9450, 16200};
        for (int slot = 0; slot < 5; ++slot)
            outline.adjust[slot] = source.AdjustOr(slot, kDefaults[slot]);
    }
    outline.LoadOutline({kArrow, kPath, kGuides, {}, 0});
}

}  // namespace kx::templates
