// The cloud (square box): a closed rim of 22 cubic pieces and eleven short strokes inside it, only
// stroked. The cloud callout adds three circles, growing smaller from the rim towards its tip; the
// swoosh arrow (aspect box) is a curved blade with a head at its upper right.
#include <algorithm>
#include <array>

#include "base/checked.h"
#include "shapes/templates/builders.h"

namespace kx::templates {

namespace {

using namespace notation;

constexpr PathVertex kCloud[] = {
    // the outline
    P(1930, 7160),
    P(1530, 4490),
    P(3400, 1970),
    P(5270, 1970),
    P(5860, 1950),
    P(6470, 2210),
    P(6970, 2600),
    P(7450, 1390),
    P(8340, 650),
    P(9340, 650),
    P(10004, 690),
    P(10710, 1050),
    P(11210, 1700),
    P(11570, 630),
    P(12330, 0),
    P(13150, 0),
    P(13840, 0),
    P(14470, 460),
    P(14870, 1160),
    P(15330, 440),
    P(16020, 0),
    P(16740, 0),
    P(17910, 0),
    P(18900, 1130),
    P(19110, 2710),
    P(20240, 3150),
    P(21060, 4580),
    P(21060, 6220),
    P(21060, 6720),
    P(21000, 7200),
    P(20830, 7660),
    P(21310, 8460),
    P(21600, 9450),
    P(21600, 10460),
    P(21600, 12750),
    P(20310, 14680),
    P(18650, 15010),
    P(18650, 17200),
    P(17370, 18920),
    P(15770, 18920),
    P(15220, 18920),
    P(14700, 18710),
    P(14240, 18310),
    P(13820, 20240),
    P(12490, 21600),
    P(11000, 21600),
    P(9890, 21600),
    P(8840, 20790),
    P(8210, 19510),
    P(7620, 20000),
    P(7930, 20290),
    P(6240, 20290),
    P(4850, 20290),
    P(3570, 19280),
    P(2900, 17640),
    P(1300, 17600),
    P(480, 16300),
    P(480, 14660),
    P(480, 13900),
    P(690, 13210),
    P(1070, 12640),
    P(380, 12160),
    P(0, 11210),
    P(0, 10120),
    P(0, 8590),
    P(840, 7330),
    P(1930, 7160),
    // the inner strokes
    P(1930, 7160),
    P(1950, 7410),
    P(2040, 7690),
    P(2090, 7920),
    P(6970, 2600),
    P(7200, 2790),
    P(7480, 3050),
    P(7670, 3310),
    P(11210, 1700),
    P(11130, 1910),
    P(11080, 2160),
    P(11030, 2400),
    P(14870, 1160),
    P(14720, 1400),
    P(14640, 1720),
    P(14540, 2010),
    P(19110, 2710),
    P(19130, 2890),
    P(19230, 3290),
    P(19190, 3380),
    P(20830, 7660),
    P(20660, 8170),
    P(20430, 8620),
    P(20110, 8990),
    P(18660, 15010),
    P(18740, 14200),
    P(18280, 12200),
    P(17000, 11450),
    P(14240, 18310),
    P(14320, 17980),
    P(14350, 17680),
    P(14370, 17360),
    P(8220, 19510),
    P(8060, 19250),
    P(7960, 18950),
    P(7860, 18640),
    P(2900, 17640),
    P(3090, 17600),
    P(3280, 17540),
    P(3460, 17450),
    P(1070, 12640),
    P(1400, 12900),
    P(1780, 13130),
    P(2330, 13040),
};
constexpr int kCloudVertices = std::size(kCloud);

constexpr int kCloudStrokes = 11;
constexpr int kTailCircles = 3;

// The rim, then each inner stroke as a group of its own that is only stroked; a callout adds its tail
// circles, each a whole ellipse and a group of its own.
template <size_t Count>
constexpr std::array<PathSegment, Count> CloudPath(int circles) {
    std::array<PathSegment, Count> path{};
    size_t at = 0;
    for (const PathSegment& s : {M(), C(22), Z, N})
        path[at++] = s;
    for (int i = 0; i < kCloudStrokes; ++i)
        for (const PathSegment& s : {M(), NoFill, C(), N})
            path[at++] = s;
    for (int i = 0; i < circles; ++i)
        for (const PathSegment& s : {ArcCw(), Z, N})
            path[at++] = s;
    return path;
}
constexpr auto kCloudPath = CloudPath<4 + 4 * kCloudStrokes>(0);
constexpr auto kCloudCalloutPath = CloudPath<4 + 4 * kCloudStrokes + 3 * kTailCircles>(kTailCircles);

// The tail: slots 0 and 1 hold the tip, slots 2 to 7 the circles' radii across and down, largest
// first. R is the rim's distance from the centre towards the tip; K and D place the circles.
enum : int {
    Radius,
    Share,
    Inset,  // patched
    Dx,
    Dy,
    Toward,
    Cx,
    Cy,
    Ex,
    Ey,
    Vx,
    Vy,
    VxThird,
    VyThird,
    CxInset,
    CyInset,
    FirstX,
    FirstY,
    VxShare,
    VyShare,
    SecondX,
    SecondY,
    R1x,
    R1y,
    R2x,
    R2y,
    R3x,
    R3y,
    TipX,
    TipY,
};
constexpr GuideFormula kTailGuides[] = {
    Val(0),
    Val(0),
    Val(0),
    Sum(Adj(0), 0, 10800),
    Sum(Adj(1), 0, 10800),
    Atan2Deg(F(Dx), F(Dy)),
    CosDeg(F(Radius), F(Toward)),
    SinDeg(F(Radius), F(Toward)),
    Sum(F(Cx), 10800),
    Sum(F(Cy), 10800),
    Sum(Adj(0), 0, F(Ex)),
    Sum(Adj(1), 0, F(Ey)),
    MulDiv(F(Vx), 1, 3),
    MulDiv(F(Vy), 1, 3),
    MulDiv(F(Cx), 1, F(Inset)),
    MulDiv(F(Cy), 1, F(Inset)),
    Sum(F(VxThird), F(Ex), F(CxInset)),
    Sum(F(VyThird), F(Ey), F(CyInset)),
    MulDiv(F(Vx), F(Share), 67),
    MulDiv(F(Vy), F(Share), 67),
    Sum(F(VxShare), F(Ex)),
    Sum(F(VyShare), F(Ey)),
    Val(Adj(2)),
    Val(Adj(3)),
    Val(Adj(4)),
    Val(Adj(5)),
    Val(Adj(6)),
    Val(Adj(7)),
    Val(Adj(0)),
    Val(Adj(1)),
};
static_assert(std::size(kTailGuides) == TipY + 1);

constexpr auto CloudCallout() {
    std::array<PathVertex, kCloudVertices + 3 * kTailCircles> v{};
    std::ranges::copy(kCloud, v.begin());
    const PathVertex tail[] = {P(G(FirstX), G(FirstY)),   P(LenG(R1x), LenG(R1y)), P(Deg(0), Deg(360)),
                               P(G(SecondX), G(SecondY)), P(LenG(R2x), LenG(R2y)), P(Deg(0), Deg(360)),
                               P(G(TipX), G(TipY)),       P(LenG(R3x), LenG(R3y)), P(Deg(0), Deg(360))};
    std::ranges::copy(tail, v.begin() + kCloudVertices);
    return v;
}
constexpr auto kCloudCallout = CloudCallout();

constexpr int32_t kTailRadii[kTailCircles] = {1800, 1200, 700};

// The tip in box units: DrawingML gives it in 1/100000 of the box from the centre.
int32_t TipCoordinate(const OutlineSource& source, int slot, int32_t boxUnits, int32_t fraction) {
    if (!source.drawingML) return source.AdjustOr(slot, boxUnits);
    return SaturateCast<int32_t>(
        double(int64_t(source.AdjustOr(slot, fraction)) * kGeometryBoxSize / 100000) + 10800);
}

// The swoosh: a0 the blade's thickness (of H), a1 the head's length (of ss).
enum : int {
    E,
    Q,
    S6,  // patched: ss÷8, W÷4, H÷6
    XB,
    Alfa,
    Dx1,
    XC,
    Dx2,
    YF,
    XF,
    XE,
    YE,
    HalfYE,
    H20,
    YD,
    YP1,
    HalfS6,
    YP2,
    Wd,
    Hd,
};
constexpr GuideFormula kSwooshGuides[] = {
    Val(0),
    Val(0),
    Val(0),
    Sum(W, 0, Adj(1)),
    MulDiv(90, 1, 14),
    TanDeg(F(E), F(Alfa)),
    Sum(F(XB), 0, F(Dx1)),
    TanDeg(Adj(0), F(Alfa)),
    Sum(F(E), Adj(0)),
    Sum(F(XB), F(Dx2)),
    Sum(F(XF), F(Dx1)),
    Sum(F(YF), F(E)),
    MulDiv(F(YE), 1, 2),
    MulDiv(H, 1, 20),
    Sum(F(HalfYE), 0, F(H20)),
    Sum(F(S6), F(S6)),
    MulDiv(F(S6), 1, 2),
    Sum(F(YF), F(HalfS6)),
    Val(W),
    Val(H),
};
static_assert(std::size(kSwooshGuides) == Hd + 1);
constexpr PathVertex kSwoosh[] = {P(0, G(Hd)),     P(G(Q), G(YP1)), P(G(XB), G(E)),
                                  P(G(XC), 0),     P(G(Wd), G(YD)), P(G(XE), G(YE)),
                                  P(G(XF), G(YF)), P(G(Q), G(YP2)), P(0, G(Hd))};
constexpr PathSegment kSwooshPath[] = {M(), Cmd(PathCommand::QuadTo, 1), L(4), Cmd(PathCommand::QuadTo, 1), Z,
                                       N};

}  // namespace

void BuildCloud(const OutlineSource&, Outline& outline) {
    outline.LoadOutline({kCloud, kCloudPath, {}, {}, 0});
}

void BuildCloudCallout(const OutlineSource& source, Outline& outline) {
    const int32_t tipX = TipCoordinate(source, 0, 1350, -20833);
    const int32_t tipY = TipCoordinate(source, 1, 25920, 62500);
    outline.adjust[0] = tipX;
    outline.adjust[1] = tipY;
    // DrawingML keeps the circles round on the page: the longer side's radii shrink.
    const int32_t w = source.width, h = source.height;
    for (int i = 0; i < kTailCircles; ++i) {
        int32_t across = kTailRadii[i], down = kTailRadii[i];
        if (source.drawingML && w > 0 && h > 0) {
            if (h < w)
                across = SaturateCast<int32_t>(double(kTailRadii[i]) * h / w);
            else
                down = SaturateCast<int32_t>(double(kTailRadii[i]) * w / h);
        }
        outline.adjust[2 + 2 * i] = across;
        outline.adjust[3 + 2 * i] = down;
    }
    const bool nearTip = tipX <= kGeometryBoxSize && tipY <= kGeometryBoxSize;
    outline.LoadOutline({kCloudCallout, kCloudCalloutPath, kTailGuides, {}, 0});
    outline.SetGuide(Radius, Val(nearTip ? 11600 : 10800));
    outline.SetGuide(Share, Val(nearTip ? 49 : 47));
    outline.SetGuide(Inset, Val(nearTip ? 10800 : 24));
}

void BuildSwooshArrow(const OutlineSource& source, Outline& outline) {
    outline.SetAspectBox(source.width, source.height);
    const int32_t w = outline.boxWidth, h = outline.boxHeight, ss = outline.ShorterSide();
    const int32_t a0 = source.adjustGiven[0] ? std::clamp(source.adjust[0], 1, 75000) : 25000;
    int32_t a1 = 16667;
    if (source.adjustGiven[1]) {
        const int32_t limit = ss <= 0 ? 0 : SaturateCast<int32_t>(70000.0 * w / ss);
        a1 = source.adjust[1] < 0 ? 0 : std::min(source.adjust[1], limit);
    }
    outline.adjust[0] = FractionOf(h, a0);
    outline.adjust[1] = FractionOf(ss, a1);
    outline.LoadOutline({kSwoosh, kSwooshPath, kSwooshGuides, {}, 0});
    outline.SetGuide(E, Val(ss / 8));
    outline.SetGuide(Q, Val(w / 4));
    outline.SetGuide(S6, Val(h / 6));
}

}  // namespace kx::templates
