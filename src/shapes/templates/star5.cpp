// The five-pointed star. OfficeArt draws a fixed polygon; DrawingML keeps the frame's proportions
// and places the points with its three adjust values (inner radius, horizontal and vertical size).
#include <algorithm>

#include "base/checked.h"
#include "shapes/templates/builders.h"

namespace kx::templates {

namespace {

using namespace notation;

constexpr Point kOfficeArtStar[] = {{10797, 0},    {8278, 8256},   {0, 8256},      {6722, 13405},
                                    {4198, 21600}, {10797, 16580}, {17401, 21600}, {14878, 13405},
                                    {21600, 8256}, {13321, 8256},  {10797, 0}};

enum : int { Hc = 25, Vc = 26 };

constexpr GuideFormula kGuides[] = {
    Val(Adj(0)),          Val(Adj(1)),          Val(Adj(2)),       Val(Adj(3)),        // f0..f3
    CosDeg(F(1), 18),     CosDeg(F(1), 306),    SinDeg(F(2), 18),  SinDeg(F(2), 306),  // f4..f7
    Sum(F(Hc), 0, F(4)),  Sum(F(Hc), 0, F(5)),  Sum(F(Hc), F(5)),  Sum(F(Hc), F(4)),   // f8..f11
    Sum(F(2), 0, F(6)),   Sum(F(2), 0, F(7)),                                          // f12, f13
    CosDeg(F(3), 342),    CosDeg(F(3), 54),     SinDeg(F(0), 54),  SinDeg(F(0), 342),  // f14..f17
    Sum(F(Hc), 0, F(14)), Sum(F(Hc), 0, F(15)), Sum(F(Hc), F(15)), Sum(F(Hc), F(14)),  // f18..f21
    Sum(F(2), 0, F(16)),  Sum(F(2), 0, F(17)),  Sum(F(2), F(0)),                       // f22..f24
    Val(10800),           Val(10800),                                                  // hc, vc
};

// The inner points near the top take f22 and the lower ones f23, so that the outline does not cross.
constexpr PathVertex kStar[] = {P(G(8), G(12)),  P(G(19), G(22)), P(G(Hc), 0),     P(G(20), G(22)),
                                P(G(11), G(12)), P(G(21), G(23)), P(G(10), G(13)), P(G(Hc), G(24)),
                                P(G(9), G(13)),  P(G(18), G(23))};

constexpr OutlineTemplate kDrawingMLStar{kStar, {}, kGuides, {}, 0};

int32_t Scaled(int64_t value, int64_t fraction, int64_t whole) {
    return SaturateCast<int32_t>(static_cast<double>(value * fraction / whole));
}

// An even side for the frame's proportions: 2 x (trunc(21600 x short / long) / 2).
int32_t EvenSide(int32_t shortSide, int32_t longSide) {
    return 2 * (static_cast<int32_t>(int64_t(shortSide) * kGeometryBoxSize / longSide) / 2);
}

}  // namespace

void BuildStar5(const OutlineSource& source, Outline& outline) {
    if (!source.drawingML) {
        outline.SetPolygon(kOfficeArtStar);
        return;
    }
    int32_t hc = kGeometryBoxSize / 2, vc = kGeometryBoxSize / 2;
    if (source.width > 0 && source.height > 0) {
        if (source.width >= source.height) {
            outline.boxHeight = EvenSide(source.height, source.width);
            vc = outline.boxHeight / 2;
        } else {
            outline.boxWidth = EvenSide(source.width, source.height);
            hc = outline.boxWidth / 2;
        }
    }
    const int64_t a0 = source.AdjustOr(0, 19098);
    const int64_t a1 = Scaled(hc, source.AdjustOr(1, 105146), 100000);
    const int64_t a2 = Scaled(vc, source.AdjustOr(2, 110557), 100000);
    outline.adjust[1] = static_cast<int32_t>(a1);
    outline.adjust[2] = static_cast<int32_t>(a2);
    outline.adjust[3] = Scaled(a1, a0, 50000);
    outline.adjust[0] = Scaled(a2, a0, 50000);
    outline.LoadOutline(kDrawingMLStar);
    outline.SetGuide(Hc, Val(hc));
    outline.SetGuide(Vc, Val(vc));
}

}  // namespace kx::templates
