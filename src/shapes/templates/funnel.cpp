// The funnel (aspect box): the rim is the upper quarter's ellipse, seen from above as a ring, and the
// sides run down at 8 degrees to a small ellipse at the foot.
#include "shapes/templates/builders.h"

namespace kx::templates {

namespace {

using namespace notation;

constexpr int32_t kRimDivisor = 20;  // the rim is ss / 20 thick

enum : int {
    Hw,
    Hq,
    Rim,  // patched: W÷2, H÷4, ss÷20
    Rw2,
    Rh2,
    HqSin8,
    HwCos8,
    Da,
    S1,
    TwoDa,
    E1,
    Rw3,
    Rh3,
    HqCosS1,
    HwSinS1,
    M1,
    Q1,
    Q1CosS1,
    Q1SinS1,
    X1,
    Y1,
    Rh3CosDa,
    Rw3SinDa,
    M3,
    Q3,
    Q3CosDa,
    Q3SinDa,
    X3,
    Y2,
    FootX,
};

constexpr GuideFormula kGuides[] = {
    Val(0),
    Val(0),
    Val(0),
    Sum(F(Hw), 0, F(Rim)),
    Sum(F(Hq), 0, F(Rim)),
    SinDeg(F(Hq), 8),
    CosDeg(F(Hw), 8),
    Atan2Deg(F(HwCos8), F(HqSin8)),
    Sum(180, 0, F(Da)),
    Sum(F(Da), F(Da)),
    Sum(F(S1), F(TwoDa), -180),
    MulDiv(F(Hw), 1, 4),
    MulDiv(F(Hq), 1, 4),
    CosDeg(F(Hq), F(S1)),
    SinDeg(F(Hw), F(S1)),
    Guide(GuideOp::Magnitude, F(HqCosS1), F(HwSinS1)),
    MulDiv(F(Hw), F(Hq), F(M1)),
    CosDeg(F(Q1), F(S1)),
    SinDeg(F(Q1), F(S1)),
    Sum(F(Hw), F(Q1CosS1)),
    Sum(F(Hq), F(Q1SinS1)),
    CosDeg(F(Rh3), F(Da)),
    SinDeg(F(Rw3), F(Da)),
    Guide(GuideOp::Magnitude, F(Rh3CosDa), F(Rw3SinDa)),
    MulDiv(F(Rw3), F(Rh3), F(M3)),
    CosDeg(F(Q3), F(Da)),
    SinDeg(F(Q3), F(Da)),
    Sum(F(Hw), F(Q3CosDa)),
    Sum(H, F(Q3SinDa), F(Rh3)),
    Sum(F(X3), 0, F(Rw3)),
};
static_assert(std::size(kGuides) == FootX + 1);

// The outer side, the foot's arc from 4 degrees round to the other side, then the rim's opening.
constexpr PathVertex kFunnel[] = {P(G(X1), G(Y1)),         P(G(Hw), G(Hq)),     P(LenG(Hw), LenG(Hq)),
                                  P(DegG(S1), DegG(E1)),   P(G(X3), G(Y2)),     P(G(FootX), G(Y2)),
                                  P(LenG(Rw3), LenG(Rh3)), P(Deg(4), DegG(S1)), P(G(Hw), G(Hq)),
                                  P(LenG(Rw2), LenG(Rh2)), P(Deg(0), Deg(360))};
constexpr PathSegment kFunnelPath[] = {M(), ArcCw(), L(), ArcCw(), Z, ArcCcw(), Z, N};

}  // namespace

void BuildFunnel(const OutlineSource& source, Outline& outline) {
    outline.SetAspectBox(source.width, source.height);
    outline.LoadOutline({kFunnel, kFunnelPath, kGuides, {}, 0});
    outline.SetGuide(Hw, Val(outline.boxWidth / 2));
    outline.SetGuide(Hq, Val(outline.boxHeight / 4));
    outline.SetGuide(Rim, Val(outline.ShorterSide() / kRimDivisor));
}

}  // namespace kx::templates
