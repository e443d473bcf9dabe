// The folded corner, a sheet whose bottom right corner is turned up, and the bevel, a square button
// with four lit and shaded faces around its top.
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

constexpr int32_t kFull = kGeometryBoxSize, kHalf = kGeometryBoxSize / 2;

// Box units: slot 0 is the fold's size c, slot 1 where it starts, 21600 - c. The fold's curl is
// drawn from fixed fractions of c (in 1/32767).
enum : int { Curl1, Curl2, Curl3, Curl4, Curl5, FoldStart, K1, K2, K3, K4, K5 };
constexpr GuideFormula kBoxFoldGuides[] = {
    MulDiv(Adj(0), 8481, 32767), MulDiv(Adj(0), 1117, 32767),  MulDiv(Adj(0), 11764, 32767),
    MulDiv(Adj(0), 6144, 32767), MulDiv(Adj(0), 20480, 32767), Sum(kFull, 0, Adj(0)),
    Sum(F(Curl1), Adj(1)),       Sum(F(Curl2), Adj(1)),        Sum(F(Curl3), Adj(1)),
    Sum(F(Curl4), Adj(1)),       Sum(F(Curl5), Adj(1)),
};
constexpr PathVertex kBoxFold[] = {
    P(0, 0),
    P(kFull, 0),
    P(kFull, G(FoldStart)),
    P(G(FoldStart), kFull),
    P(0, kFull),
    P(G(FoldStart), kFull),
    P(G(K1), G(K2)),
    P(G(K3), G(K4)),
    P(G(K5), G(K4)),
    P(kFull, G(FoldStart)),
};
constexpr PathSegment kBoxFoldPath[] = {M(), L(4), Z, N, M(), L(), C(), Z, N};

// DrawingML: slot 0 is the fold's size d in the aspect box, its curl a fifth of it.
enum : int { D, Fifth, Wd, Hd, Left, Top, CurlX, CurlY };
constexpr GuideFormula kFractionFoldGuides[] = {
    Val(Adj(0)),
    MulDiv(Adj(0), 1, 5),
    Val(W),
    Val(H),
    Sum(W, 0, Adj(0)),
    Sum(H, 0, Adj(0)),
    Sum(F(Left), F(Fifth)),
    Sum(F(Top), F(Fifth)),
};
constexpr PathVertex kFractionFold[] = {
    P(0, 0),     P(G(Wd), 0),       P(G(Wd), G(Top)),      P(G(Left), G(Hd)),
    P(0, G(Hd)), P(G(Left), G(Hd)), P(G(CurlX), G(CurlY)), P(G(Wd), G(Top))};
constexpr PathSegment kFractionFoldPath[] = {M(), L(4), Z, N, M(), L(2), Z, N};

// The fold is the second filled group, drawn darker.
constexpr SubpathShade kFoldShade[] = {SubpathShade::DarkenLess};

// The bevel: slot 0 is the faces' width; the far edges move out with the stretch.
enum : int { T, RightInset, BottomInset };
constexpr GuideFormula kBevelGuides[] = {
    MulDiv(Adj(0), 21599, kFull),
    Sum(Wx, 0, F(T)),
    Sum(Hy, 0, F(T)),
};
constexpr PathVertex kBevel[] = {
    P(0, 0),
    P(kFull, 0),
    P(kFull, kFull),
    P(0, kFull),
    P(0, 0),
    P(kFull, 0),
    P(G(RightInset), G(T)),
    P(G(T), G(T)),
    P(kFull, 0),
    P(kFull, kFull),
    P(G(RightInset), G(BottomInset)),
    P(G(RightInset), G(T)),
    P(kFull, kFull),
    P(0, kFull),
    P(G(T), G(BottomInset)),
    P(G(RightInset), G(BottomInset)),
    P(0, kFull),
    P(0, 0),
    P(G(T), G(T)),
    P(G(T), G(BottomInset)),
};
constexpr PathSegment kBevelPath[] = {M(), L(3), Z,   N,    M(), L(3), Z,   N,    M(), L(3),
                                      Z,   N,    M(), L(3), Z,   N,    M(), L(3), Z,   N};
// The top face lit most, the right darkest, the bottom darker, the left lit a little.
constexpr SubpathShade kBevelShades[] = {SubpathShade::Lighten, SubpathShade::Darken,
                                         SubpathShade::DarkenLess, SubpathShade::LightenLess};

int32_t Truncated(double v) {
    return SaturateCast<int32_t>(std::trunc(v));
}

void BuildFoldedCorner(const OutlineSource& source, Outline& outline) {
    if (source.drawingML) {
        outline.SetAspectBox(source.width, source.height);
        outline.adjust[0] = FractionOf(outline.ShorterSide(), AdjustClamped(source, 0, 16667, 0, 50000));
        return outline.LoadOutline({kFractionFold, kFractionFoldPath, kFractionFoldGuides, kFoldShade, 0});
    }
    const int32_t start = source.AdjustOr(0, 18900);
    outline.adjust[1] = start;
    outline.adjust[0] = SaturateCast<int32_t>(double(kFull) - start);
    outline.LoadOutline({kBoxFold, kBoxFoldPath, kBoxFoldGuides, kFoldShade, 0});
}

void BuildBevel(const OutlineSource& source, Outline& outline) {
    outline.adjust[0] = source.drawingML
                            ? Truncated(double(AdjustClamped(source, 0, 12500, 0, 50000)) * kHalf / 50000)
                            : AdjustClamped(source, 0, 2700, 0, kHalf);
    outline.stretchX = outline.stretchY = kHalf;
    outline.LoadOutline({kBevel, kBevelPath, kBevelGuides, kBevelShades, 0});
}

}  // namespace

void BuildFoldedCornerOrBevel(const OutlineSource& source, Outline& outline) {
    if (source.shapeType == 65) return BuildFoldedCorner(source, outline);
    BuildBevel(source, outline);
}

}  // namespace kx::templates
