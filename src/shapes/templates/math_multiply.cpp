// The multiplication sign (aspect box): two bars crossing on the diagonals of the frame.
#include <algorithm>

#include "base/math.h"
#include "shapes/templates/builders.h"

namespace kx::templates {

namespace {

using namespace notation;

// Builds the cross as one twelve-point polygon from a guide table that follows the box's own
// proportions. The builder puts the bar's thickness in slot 0, loads the template, and then fills
// the three guides that the table leaves at zero: the diagonal remainder and the two box halves.
// Those patches follow the load, which brings the zeros with it.
constexpr int32_t kDefaultBar = 23520;
constexpr int32_t kMaxBar = 51965;

enum : int { Leg = 5, Hc = 26, Vc = 27 };

// f10..f13 give the two corners of the upper left bar end, and the other ends mirror them. In a
// 21600 square with f0 = 5080 they are near (3392, 6984) and (6984, 3392), and the notch f16 is
// near 7208.
constexpr GuideFormula kGuides[] = {
    Val(Adj(0)),
    Atan2Deg(W, H),
    SinDeg(1, F(1)),
    CosDeg(1, F(1)),
    TanDeg(1, F(1)),  // f0..f4
    Val(0),           // f5, patched
    MulDiv(F(3), F(5), 2),
    MulDiv(F(2), F(5), 2),
    MulDiv(F(2), F(0), 2),
    MulDiv(F(3), F(0), 2),  // f6..f9
    Sum(F(6), 0, F(8)),
    Sum(F(7), F(9)),
    Sum(F(6), F(8)),
    Sum(F(7), 0, F(9)),  // f10..f13
    Sum(F(Hc), 0, F(12)),
    MulDiv(F(14), F(4), 1),
    Sum(F(15), F(13)),  // f14..f16
    Sum(W, 0, F(12)),
    Sum(W, 0, F(10)),  // f17, f18
    Sum(F(Vc), 0, F(11)),
    MulDiv(F(19), 1, F(4)),
    Sum(F(18), 0, F(20)),
    Sum(F(10), F(20)),  // f19..f22
    Sum(H, 0, F(11)),
    Sum(H, 0, F(13)),
    Sum(H, 0, F(16)),  // f23..f25
    Val(0),
    Val(0),  // hc, vc: patched
};

constexpr PathVertex kCross[] = {P(G(10), G(11)), P(G(12), G(13)), P(G(Hc), G(16)), P(G(17), G(13)),
                                 P(G(18), G(11)), P(G(21), G(Vc)), P(G(18), G(23)), P(G(17), G(24)),
                                 P(G(Hc), G(25)), P(G(12), G(24)), P(G(10), G(23)), P(G(22), G(Vc))};
constexpr PathSegment kPath[] = {M(), L(11), Z, N};

}  // namespace

void BuildMathMultiply(const OutlineSource& source, Outline& outline) {
    outline.SetAspectBox(source.width, source.height);
    const int32_t w = outline.boxWidth, h = outline.boxHeight;
    const int32_t ss = source.width >= source.height ? h : w;
    outline.adjust[0] = FractionOf(ss, AdjustClamped(source, 0, kDefaultBar, 0, kMaxBar));
    const auto diagonal = static_cast<int32_t>(MathSqrt(double(w) * w + double(h) * h));
    outline.LoadOutline({kCross, kPath, kGuides, {}, 0});
    // This is 48035/100000 of the diagonal; half of it stays free beyond each bar end.
    outline.SetGuide(Leg, Val(diagonal - FractionOf(diagonal, kMaxBar)));
    outline.SetGuide(Hc, Val(w / 2));
    outline.SetGuide(Vc, Val(h / 2));
}

}  // namespace kx::templates
