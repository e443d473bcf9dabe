// The bent arrow: a shaft that rises, turns right through a quarter ellipse and ends in a head. Box
// units keep their own outline; DrawingML fractions build theirs in the aspect box.
#include <algorithm>

#include "base/checked.h"
#include "shapes/templates/builders.h"

namespace kx::templates {

namespace {

using namespace notation;

// Box units: slot 0 = 2 x (6079 - a1) and slot 2 = 21600 - a0, from which the guides recover a0, a1.
enum : int {
    // For a1 = 2900 and a0 = 15100 the slots hold 6358 and 6500. HalfS0 is then 3179, and A1 and
    // A0 come back as 2900 and 15100.
    HalfS0,
    A1,
    A0,
    OuterBottom,
    InnerTop,
    ShaftTop,
    TwoA1,
    InnerLeft,
    // The inner bend meets the shaft at x 12158, unless a negative a1 moves InnerLeft further
    // right; then the join moves with it.
    InnerJoin,
    InnerRight,
    InnerBottom
};
constexpr GuideFormula kBoxGuides[] = {
    MulDiv(Adj(0), 1, 2), Sum(6079, 0, F(HalfS0)), Sum(21600, 0, Adj(2)),
    Sum(24320, 0, F(A1)), Sum(12160, 0, F(A1)),    Sum(12158, 0, F(A1)),
    Sum(F(A1), F(A1)),    Sum(12158, 0, F(TwoA1)), Guide(GuideOp::Max, 12158, F(InnerLeft)),
    Sum(12158, F(TwoA1)), Sum(12160, F(A1)),
};
// Each arc takes four vertices: two corners of its ellipse's bounding box, then its start and end
// points. For a1 = 2900 the outer box spans y 2900 to 21420 and the inner one y 9260 to 15060,
// both centred on (12158, 12160).
constexpr PathVertex kBoxArrow[] = {P(0, 21600),
                                    P(0, 12160),
                                    P(0, G(A1)),
                                    P(24316, G(OuterBottom)),
                                    P(0, 12160),
                                    P(12158, G(A1)),
                                    P(G(A0), G(A1)),
                                    P(G(A0), 0),
                                    P(21600, 6079),
                                    P(G(A0), 12158),
                                    P(G(A0), G(ShaftTop)),
                                    P(G(InnerJoin), G(ShaftTop)),
                                    P(G(InnerLeft), G(InnerTop)),
                                    P(G(InnerRight), G(InnerBottom)),
                                    P(12158, G(InnerTop)),
                                    P(G(InnerLeft), 12160),
                                    P(G(InnerLeft), 21600)};
// Both arrows use this path, so kBoxArrow and kFractionArrow must keep the same seventeen vertices
// in the same order. The inner arc turns the opposite way, as the outline comes back along the
// shaft.
constexpr PathSegment kBoxPath[] = {M(), L(), BoxArcCw(), L(6), Cmd(PathCommand::BoxArcCcw, 1), L(), Z, N};

// DrawingML: slots 0 to 3 hold the shaft thickness, the head's half width, the head's length and the
// bend's outer radius.
enum : int {
    S0,
    S1,
    S3,
    Wd,
    Hd,
    Half,
    // The shaft is centred on the head, so its top lies the head's half width less half the shaft
    // below the frame: 5400 - 2700 = 2700.
    Rise,
    BendLessShaft,
    // The inner radius is the outer one less the shaft thickness, 9450 - 5400 = 4050. A bend
    // tighter than the shaft gives 0, a sharp inner corner.
    Inner,
    InnerX,
    HeadX,
    ShaftBottom,
    HeadBottom,
    BendY,
    InnerY,
    BendTop,
    TwoS3,
    BendBottom,
    InnerRightX,
    InnerBottomY,
};
constexpr GuideFormula kFractionGuides[] = {
    Val(Adj(0)),
    Val(Adj(1)),
    Val(Adj(3)),
    Val(W),
    Val(H),
    MulDiv(Adj(0), 1, 2),
    Sum(Adj(1), 0, F(Half)),
    Sum(Adj(3), 0, Adj(0)),
    Guide(GuideOp::Max, F(BendLessShaft), 0),
    Sum(Adj(0), F(Inner)),
    Sum(W, 0, Adj(2)),
    Sum(F(Rise), Adj(0)),
    Sum(F(ShaftBottom), F(Rise)),
    Sum(F(Rise), Adj(3)),
    Sum(F(ShaftBottom), F(Inner)),
    Sum(F(BendY), 0, Adj(3)),
    Sum(Adj(3), Adj(3)),
    Sum(F(BendY), Adj(3)),
    Sum(F(InnerX), F(Inner)),
    Sum(F(InnerY), F(Inner)),
};
// Only the count is checked, so the formulas must be kept in the enumerators' order by hand.
static_assert(std::size(kFractionGuides) == InnerBottomY + 1);
constexpr PathVertex kFractionArrow[] = {P(0, G(Hd)),
                                         P(0, G(BendY)),
                                         P(0, G(BendTop)),
                                         P(G(TwoS3), G(BendBottom)),
                                         P(0, G(BendY)),
                                         P(G(S3), G(Rise)),
                                         P(G(HeadX), G(Rise)),
                                         P(G(HeadX), 0),
                                         P(G(Wd), G(S1)),
                                         P(G(HeadX), G(HeadBottom)),
                                         P(G(HeadX), G(ShaftBottom)),
                                         P(G(InnerX), G(ShaftBottom)),
                                         P(G(S0), G(ShaftBottom)),
                                         P(G(InnerRightX), G(InnerBottomY)),
                                         P(G(InnerX), G(ShaftBottom)),
                                         P(G(S0), G(InnerY)),
                                         P(G(S0), G(Hd))};

int32_t AtMost(int32_t value, int32_t limit) {
    return value < 0 ? 0 : std::min(value, limit);
}

// The aspect box comes first, since the shorter side and the room for the bend are read from it.
// a1 comes before a0, because a given shaft thickness may not exceed the whole head width, 2 * a1.
void BuildFractionArrow(const OutlineSource& source, Outline& outline) {
    outline.SetAspectBox(source.width, source.height);
    const int32_t ss = outline.ShorterSide();
    const int32_t a1 = AdjustClamped(source, 1, 25000, 0, 50000);
    const int32_t a0 = source.adjustGiven[0] ? AtMost(source.adjust[0], 2 * a1) : 25000;
    const int32_t a2 = AdjustClamped(source, 2, 25000, 0, 50000);
    const int32_t s0 = FractionOf(ss, a0), s1 = FractionOf(ss, a1), s2 = FractionOf(ss, a2);
    const int32_t s3 = FractionOf(ss, source.AdjustOr(3, 43750));
    // The bend may not run past the head or below the frame.
    const int64_t room =
        std::min<int64_t>(int64_t(outline.boxWidth) - s2, int64_t(s0 / 2) - s1 + outline.boxHeight);
    outline.adjust[0] = s0;
    outline.adjust[1] = s1;
    outline.adjust[2] = s2;
    // In a 21600 square with s0, s1 and s2 all 5400, the room is the smaller of 16200 and 18900,
    // so a radius of 9450 stays and one of 21600 becomes 16200. The lower bound on room keeps the
    // cast within int32_t.
    outline.adjust[3] = int32_t(s3 < 0 ? 0 : std::min<int64_t>(s3, std::max<int64_t>(room, INT32_MIN)));
    outline.LoadOutline({kFractionArrow, kBoxPath, kFractionGuides, {}, 0});
}

}  // namespace

void BuildBentArrow(const OutlineSource& source, Outline& outline) {
    if (source.drawingML) return BuildFractionArrow(source, outline);
    // Held in 64 bits so that the subtractions below cannot overflow for extreme adjustments; the
    // results are then saturated to int32_t.
    const int64_t a0 = source.AdjustOr(0, 15100), a1 = source.AdjustOr(1, 2900);
    outline.adjust[0] = SaturateCast<int32_t>(2.0 * double(6079 - a1));
    outline.adjust[1] = 6079;
    outline.adjust[2] = SaturateCast<int32_t>(double(21600 - a0));
    outline.adjust[3] = 12158;
    outline.LoadOutline({kBoxArrow, kBoxPath, kBoxGuides, {}, 0});
}

}  // namespace kx::templates
