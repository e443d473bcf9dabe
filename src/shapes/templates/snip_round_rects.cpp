// Rectangles with snipped or rounded corners (aspect box). d0 and d1 are the corner sizes: a0 and a1
// as fractions of the shorter side. Rounded corners are clockwise box arcs on the square of side 2d
// at the corner they replace.
#include <algorithm>
#include <array>

#include "shapes/templates/builders.h"

namespace kx::templates {

namespace {

using namespace notation;

constexpr int32_t kMaxCorner = 50000;

enum : int {
    D0,
    D1,
    WlessD0,
    HlessD0,
    WlessD1,
    HlessD1,
    TwoD0,
    TwoD1,
    WlessTwoD0,
    HlessTwoD0,
    WlessTwoD1,
    HlessTwoD1,
    Wd,
    Hd
};

constexpr GuideFormula kGuides[] = {
    Val(Adj(0)),
    Val(Adj(1)),
    Sum(W, 0, Adj(0)),
    Sum(H, 0, Adj(0)),
    Sum(W, 0, Adj(1)),
    Sum(H, 0, Adj(1)),
    Sum(Adj(0), Adj(0)),
    Sum(Adj(1), Adj(1)),
    Sum(W, 0, F(TwoD0)),
    Sum(H, 0, F(TwoD0)),
    Sum(W, 0, F(TwoD1)),
    Sum(H, 0, F(TwoD1)),
    Val(W),
    Val(H),
};

constexpr PathVertex kSnip1[] = {P(0, 0), P(G(WlessD0), 0), P(G(Wd), G(D0)), P(G(Wd), G(Hd)), P(0, G(Hd))};
constexpr PathVertex kSnip2Same[] = {P(G(D0), 0),          P(G(WlessD0), 0),     P(G(Wd), G(D0)),
                                     P(G(Wd), G(HlessD1)), P(G(WlessD1), G(Hd)), P(G(D1), G(Hd)),
                                     P(0, G(HlessD1)),     P(0, G(D0))};
constexpr PathVertex kSnip2Diag[] = {P(G(D0), 0),          P(G(WlessD1), 0),     P(G(Wd), G(D1)),
                                     P(G(Wd), G(HlessD0)), P(G(WlessD0), G(Hd)), P(G(D1), G(Hd)),
                                     P(0, G(HlessD1)),     P(0, G(D0))};
constexpr PathVertex kSnipRound[] = {P(G(D0), 0), P(G(WlessD1), 0), P(G(Wd), G(D1)), P(G(Wd), G(Hd)),
                                     P(0, G(Hd)), P(0, G(D0)),      P(0, 0),         P(G(TwoD0), G(TwoD0)),
                                     P(0, G(D0)), P(G(D0), 0)};
constexpr PathVertex kRound1[] = {P(0, 0),          P(G(WlessD0), 0), P(G(WlessTwoD0), 0), P(G(Wd), G(TwoD0)),
                                  P(G(WlessD0), 0), P(G(Wd), G(D0)),  P(G(Wd), G(Hd)),     P(0, G(Hd))};

// The guides of one corner size: d, W - d, H - d, 2d, W - 2d, H - 2d.
struct CornerGuides {
    int d, wLess, hLess, two, wLessTwo, hLessTwo;
};
constexpr CornerGuides kCornerD0{D0, WlessD0, HlessD0, TwoD0, WlessTwoD0, HlessTwoD0};
constexpr CornerGuides kCornerD1{D1, WlessD1, HlessD1, TwoD1, WlessTwoD1, HlessTwoD1};

// Four rounded corners, each after the straight side that leads to it: top-right, bottom-right,
// bottom-left, top-left. A box arc is its box's two corners, then its start and its end.
constexpr std::array<PathVertex, 21> RoundCorners(CornerGuides tr, CornerGuides br, CornerGuides bl,
                                                  CornerGuides tl) {
    // clang-format off
    return {{
        P(G(tl.d), 0), P(G(tr.wLess), 0),
        P(G(tr.wLessTwo), 0), P(G(Wd), G(tr.two)), P(G(tr.wLess), 0), P(G(Wd), G(tr.d)),
        P(G(Wd), G(br.hLess)),
        P(G(br.wLessTwo), G(br.hLessTwo)), P(G(Wd), G(Hd)), P(G(Wd), G(br.hLess)), P(G(br.wLess), G(Hd)),
        P(G(bl.d), G(Hd)),
        P(0, G(bl.hLessTwo)), P(G(bl.two), G(Hd)), P(G(bl.d), G(Hd)), P(0, G(bl.hLess)),
        P(0, G(tl.d)),
        P(0, 0), P(G(tl.two), G(tl.two)), P(0, G(tl.d)), P(G(tl.d), 0),
    }};
    // clang-format on
}
constexpr auto kRound2Same = RoundCorners(kCornerD0, kCornerD1, kCornerD1, kCornerD0);
constexpr auto kRound2Diag = RoundCorners(kCornerD1, kCornerD0, kCornerD1, kCornerD0);

constexpr PathSegment kSnip1Path[] = {M(), L(4), Z, N};
constexpr PathSegment kSnip2Path[] = {M(), L(7), Z, N};
constexpr PathSegment kSnipRoundPath[] = {M(), L(5), BoxArcCw(), Z, N};
constexpr PathSegment kRound1Path[] = {M(), L(), BoxArcCw(), L(2), Z, N};
constexpr PathSegment kRound2Path[] = {M(),        L(), BoxArcCw(), L(), BoxArcCw(), L(),
                                       BoxArcCw(), L(), BoxArcCw(), Z,   N};

struct CornerShape {
    int32_t type;
    int32_t default0, default1;
    OutlineTemplate outline;
};

constexpr CornerShape kShapes[] = {
    {300, 16667, 0, {kSnip1, kSnip1Path, kGuides, {}, 0}},
    {301, 16667, 0, {kSnip2Same, kSnip2Path, kGuides, {}, 0}},
    {302, 0, 16667, {kSnip2Diag, kSnip2Path, kGuides, {}, 0}},
    {303, 16667, 16667, {kSnipRound, kSnipRoundPath, kGuides, {}, 0}},
    {304, 16667, 0, {kRound1, kRound1Path, kGuides, {}, 0}},
    {305, 16667, 0, {kRound2Same, kRound2Path, kGuides, {}, 0}},
    {306, 16667, 0, {kRound2Diag, kRound2Path, kGuides, {}, 0}},
};

}  // namespace

void BuildSnipRoundRect(const OutlineSource& source, Outline& outline) {
    const auto* shape = std::ranges::find(kShapes, source.shapeType, &CornerShape::type);
    if (shape == std::end(kShapes)) return;
    outline.SetAspectBox(source.width, source.height);
    const int32_t ss = outline.ShorterSide();
    outline.adjust[0] = FractionOf(ss, AdjustClamped(source, 0, shape->default0, 0, kMaxCorner));
    outline.adjust[1] = FractionOf(ss, AdjustClamped(source, 1, shape->default1, 0, kMaxCorner));
    outline.LoadOutline(shape->outline);
}

}  // namespace kx::templates
