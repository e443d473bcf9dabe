// The heptagon and the 6-, 7-, 10- and 12-pointed stars (square box), the teardrop (square box), and
// the frame, half frame, corner, diagonal stripe, pie wedge and uneven trapezoid (aspect box but the
// stripe). Stars list their points from the first one clockwise about the centre (10800, 10800).
#include <algorithm>
#include <array>

#include "base/checked.h"
#include "shapes/templates/builders.h"

namespace kx::templates {

namespace {

using namespace notation;

// Picks a builder by shape type, turns the adjust values into lengths or radii in the outline's
// slots, and loads constant vertices that reach those slots through guides. The seven- and
// ten-pointed stars differ: their points are computed as plain coordinates and set after the path.
// The aspect-box shapes with adjust values must set the box before they take its shorter side,
// since the values are fractions of that side. A path must use exactly as many vertices as its
// list holds.
constexpr int32_t kHalfFrameDefault = 33333;

// Guides shared by the aspect-box outlines: the box edges and a0, a1 as lengths.
enum : int { Wd, Hd, D0, D1, WlessD0, HlessD0, WlessD1, TwoW, TwoH, BoxGuideCount };
constexpr GuideFormula kBoxGuides[] = {
    Val(W),    Val(H),    Val(Adj(0)), Val(Adj(1)), Sum(W, 0, Adj(0)), Sum(H, 0, Adj(0)), Sum(W, 0, Adj(1)),
    Sum(W, W), Sum(H, H),
};
static_assert(std::size(kBoxGuides) == BoxGuideCount);

// Mirrored about x = 10800, as in 1 + 21599 = 21600. BuildStar7 repeats these seven points as its
// tips, so the two lists belong together.
constexpr PathVertex kHeptagon[] = {P(1, 13890),     P(2140, 4278),   P(10800, 0),   P(19460, 4278),
                                    P(21599, 13890), P(15606, 21598), P(5994, 21598)};
constexpr PathSegment kHeptagonPath[] = {M(), L(6), Z, N};

// The teardrop: three quarters of the circle, then two quadratic pieces out to the tip and back.
enum : int { TearCos, TearSin, TipX, TipY, TearCtrlX, TearCtrlY };
// Slot 0 is the tip's distance from the centre, at 45 degrees up and right. The default of about
// 15273 puts the tip at about the box corner (21600, 0), with control points near (16200, 0) and
// (21600, 5400); an adjust value of 200000 pushes it out to about (32400, -10800).
constexpr GuideFormula kTeardropGuides[] = {
    CosDeg(Adj(0), 45),
    SinDeg(Adj(0), 45),
    Sum(10800, F(TearCos)),
    Sum(10800, 0, F(TearSin)),
    Guide(GuideOp::Mid, 10800, F(TipX)),
    Guide(GuideOp::Mid, 10800, F(TipY)),
};
// The arc takes the first three vertices and runs from the right through the bottom and left to
// the top. The two curves then meet at the tip, and the second ends where the arc began.
constexpr PathVertex kTeardrop[] = {P(10800, 10800),    P(Len(10800), Len(10800)), P(Deg(0), Deg(270)),
                                    P(G(TearCtrlX), 0), P(G(TipX), G(TipY)),       P(21600, G(TearCtrlY)),
                                    P(21600, 10800)};
constexpr PathSegment kTeardropPath[] = {ArcCw(), Cmd(PathCommand::QuadTo, 2), Z, N};

// The outer rectangle runs clockwise and the inner one the other way, so the hole stays open under
// a nonzero as well as an even-odd fill.
constexpr PathVertex kFrame[] = {
    P(0, 0),         P(G(Wd), 0),          P(G(Wd), G(Hd)),           P(0, G(Hd)),
    P(G(D0), G(D0)), P(G(D0), G(HlessD0)), P(G(WlessD0), G(HlessD0)), P(G(WlessD0), G(D0))};
constexpr PathSegment kFramePath[] = {M(), L(3), Z, M(), L(3), Z, N};
constexpr PathSegment kUnstrokedFramePath[] = {M(), NoStroke, L(3), Z, M(), NoStroke, L(3), Z, N};

// The half frame's inner corners slide along the diagonals of the box.
enum : int { HalfTopX = BoxGuideCount, HalfLeftY, HalfTopRun, HalfLeftRun };
// The first nine entries must repeat kBoxGuides, since Wd to TwoH index both tables and the new
// names start at BoxGuideCount.
constexpr GuideFormula kHalfFrameGuides[] = {
    Val(W),
    Val(H),
    Val(Adj(0)),
    Val(Adj(1)),
    Sum(W, 0, Adj(0)),
    Sum(H, 0, Adj(0)),
    Sum(W, 0, Adj(1)),
    Sum(W, W),
    Sum(H, H),
    Sum(W, 0, F(HalfTopRun)),
    Sum(H, 0, F(HalfLeftRun)),
    MulDiv(Adj(0), W, H),
    MulDiv(Adj(1), H, W),
};
// The slanted ends lie on the diagonal from the top right to the bottom left. In a 21600 square
// with both lengths 7200 the inner points are (14400, 7200), (7200, 7200) and (7200, 14400).
constexpr PathVertex kHalfFrame[] = {
    P(0, 0), P(G(Wd), 0), P(G(HalfTopX), G(D0)), P(G(D1), G(D0)), P(G(D1), G(HalfLeftY)), P(0, G(Hd))};
constexpr PathSegment kHalfFramePath[] = {M(), L(5), Z, N};

constexpr PathVertex kCorner[] = {P(0, 0),         P(G(D1), 0), P(G(D1), G(HlessD0)), P(G(Wd), G(HlessD0)),
                                  P(G(Wd), G(Hd)), P(0, G(Hd))};
constexpr PathSegment kCornerPath[] = {M(), L(5), Z, N};

constexpr PathVertex kDiagStripe[] = {P(0, G(D0)), P(G(D0), 0), P(21600, 0), P(0, 21600)};
constexpr PathSegment kDiagStripePath[] = {M(), L(3), Z, N};

// A quarter of the ellipse on (0, 0)-(2W, 2H), from the left end round to the top.
constexpr PathVertex kPieWedge[] = {P(0, G(Hd)), P(0, 0),     P(G(TwoW), G(TwoH)),
                                    P(0, G(Hd)), P(G(Wd), 0), P(G(Wd), G(Hd))};
// BoxArcCw takes four vertices, the two corners of the ellipse's box and the arc's start and end;
// the line then goes to the bottom right corner and Z closes along the bottom.
constexpr PathSegment kPieWedgePath[] = {M(), BoxArcCw(), L(), Z, N};

// Slot 2 holds 2 x d0, the offset of the top-left corner.
constexpr GuideFormula kTrapezoidGuides[] = {Val(W), Val(H), Val(Adj(2)), Val(Adj(1)), Sum(W, 0, Adj(1))};
constexpr PathVertex kTrapezoid[] = {P(0, G(1)), P(G(2), 0), P(G(4), 0), P(G(0), G(1))};
constexpr PathSegment kTrapezoidPath[] = {M(), L(3), Z, N};

// Six points: ix (slot 0) and iy (slot 1) are the inner radii across and down.
enum : int { S6C, S6S, S6Half, S6LeftC, S6RightC, S6LeftHalf, S6RightHalf, S6Up, S6Down, S6LeftI, S6RightI };
// 12470 x cos 30 is about 10799, which puts the side tips on the box edges. With the default, ix =
// 7199 and iy = 6235, so the inner points above and below the middle lie about 5400 from it, level
// with the side tips.
constexpr GuideFormula kStar6Guides[] = {
    CosDeg(12470, 30),  SinDeg(Adj(1), 60),       MulDiv(Adj(0), 1, 2),  Sum(10800, 0, F(S6C)),
    Sum(10800, F(S6C)), Sum(10800, 0, F(S6Half)), Sum(10800, F(S6Half)), Sum(10800, 0, F(S6S)),
    Sum(10800, F(S6S)), Sum(10800, 0, Adj(0)),    Sum(10800, Adj(0)),
};
constexpr PathVertex kStar6[] = {
    P(G(S6LeftC), 5400),  P(G(S6LeftHalf), G(S6Up)),   P(10800, 0),           P(G(S6RightHalf), G(S6Up)),
    P(G(S6RightC), 5400), P(G(S6RightI), 10800),       P(G(S6RightC), 16200), P(G(S6RightHalf), G(S6Down)),
    P(10800, 21600),      P(G(S6LeftHalf), G(S6Down)), P(G(S6LeftC), 16200),  P(G(S6LeftI), 10800)};
constexpr PathSegment kStar6Path[] = {M(), L(11), Z, N};

// Twelve points: the outer ones on the 10800 circle at 180 + 30k degrees, exact where the value is,
// the inner ones on the circle of radius r (slot 0) halfway between.
enum : int { S12Sin60, S12LessSin60, S12PlusSin60, S12Inner };
constexpr int kStar12Points = 24;

constexpr std::array<GuideFormula, S12Inner + 4 * 12> Star12Guides() {
    std::array<GuideFormula, S12Inner + 4 * 12> g{};
    g[S12Sin60] = SinDeg(10800, 60);
    g[S12LessSin60] = Sum(10800, 0, F(S12Sin60));
    g[S12PlusSin60] = Sum(10800, F(S12Sin60));
    for (int i = 0; i < 12; ++i) {
        // 15 degrees past tip i, which stands at 180 + 30i. With r = 8100 and i = 0 the point is
        // about 7824 left of and 2096 above the centre, near (2976, 8704). An inner point owns
        // four guides in a row: cosine, sine, x and y; Star12 reads the last two.
        const int angle = 195 + 30 * i, at = S12Inner + 4 * i;
        g[at] = CosDeg(Adj(0), angle);
        g[at + 1] = SinDeg(Adj(0), angle);
        g[at + 2] = Sum(10800, F(at));
        g[at + 3] = Sum(10800, F(at + 1));
    }
    return g;
}
constexpr auto kStar12Guides = Star12Guides();

constexpr std::array<PathVertex, kStar12Points> Star12() {
    const V less = G(S12LessSin60), plus = G(S12PlusSin60);
    const PathVertex outer[12] = {P(0, 10800),    P(less, 5400),   P(5400, less),   P(10800, 0),
                                  P(16200, less), P(plus, 5400),   P(21600, 10800), P(plus, 16200),
                                  P(16200, plus), P(10800, 21600), P(5400, plus),   P(less, 16200)};
    std::array<PathVertex, kStar12Points> points{};
    for (int i = 0; i < 12; ++i) {
        const int at = S12Inner + 4 * i;
        points[2 * i] = outer[i];
        points[2 * i + 1] = P(G(at + 2), G(at + 3));
    }
    return points;
}
constexpr auto kStar12 = Star12();
constexpr PathSegment kStar12Path[] = {M(), L(kStar12Points - 1), Z, N};

constexpr PathSegment kStar7Path[] = {M(), L(13), Z, N};
constexpr PathSegment kStar10Path[] = {M(), L(19), Z, N};

// int(value x k / divisor) in 64 bits, saturated to the coordinate range.
int32_t Scaled(int64_t value, int64_t k, int64_t divisor) {
    return SaturateCast<int32_t>(double(value * k / divisor));
}

int32_t AtMost(int32_t value, int32_t limit) {
    return value < 0 ? 0 : std::min(value, limit);
}

// int(100000 x side / ss) as an adjust limit; 0 for a flat box.
int32_t RatioLimit(int64_t fraction, int32_t side, int32_t ss) {
    // Lets a thickness given against ss reach the whole of `side`: for a 43200 x 21600 box the
    // width's limit is 200000.
    return ss <= 0 ? 0 : SaturateCast<int32_t>(double(fraction) * side / ss);
}

// Loads `path` and sets its vertices to `points`, literal coordinates of the box.
void LoadPolygon(Outline& outline, std::span<const Point> points, std::span<const PathSegment> path) {
    // The path must draw exactly the number of points given: 14 for kStar7Path, 20 for
    // kStar10Path. There are no guides, since the callers have worked out the coordinates.
    outline.LoadOutline({{}, path, {}, {}, 0});
    outline.SetPolygon(points);
}

// The tips lie on an ellipse of radii 11077 and 11362 about (10800, 11362), below the middle of
// the box. An inner point uses the direction opposite a tip, scaled to rx and ry. By default rx =
// 7665 and ry = 7862, so the first inner point is (10800 - 7472, 11362 - 1749) = (3328, 9613).
void BuildStar7(const OutlineSource& source, Outline& outline) {
    const int32_t a = AdjustClamped(source, 0, 34601, 0, 50000);
    const int64_t rx = Scaled(a, 11077, 50000), ry = Scaled(a, 11362, 50000);
    const auto x = [rx](int k) { return Scaled(rx, k, 100000); };
    const auto y = [ry](int k) { return Scaled(ry, k, 100000); };
    constexpr int32_t c = 10800, cy = 11362;
    const Point points[] = {{1, 13890},     {c - x(97493), cy - y(22252)},
                            {2140, 4278},   {c - x(43388), cy - y(90097)},
                            {10800, 0},     {c + x(43388), cy - y(90097)},
                            {19460, 4278},  {c + x(97493), cy - y(22252)},
                            {21599, 13890}, {c + x(78183), cy + y(62349)},
                            {15606, 21598}, {c, SaturateCast<int32_t>(double(cy + ry))},
                            {5994, 21598},  {c - x(78183), cy + y(62349)}};
    outline.adjust[0] = int32_t(rx);
    outline.adjust[1] = int32_t(ry);
    LoadPolygon(outline, points, kStar7Path);
}

// Tips stand at 18, 54 and 90 degrees from the horizontal and inner points at 0, 36 and 72,
// mirrored into all quarters. Slot 1 stretches the star sideways: 105146 gives sx = 11355 and ox1
// = 10799, so the side tips reach the box edges. By default ix = 9659 and iy = 9187, which puts
// the first inner point at (2986, 5400).
void BuildStar10(const OutlineSource& source, Outline& outline) {
    const int32_t a0 = AdjustClamped(source, 0, 42533, 0, 50000);
    const int64_t sx = Scaled(source.AdjustOr(1, 105146), 10800, 100000);
    const int64_t ix = Scaled(sx, a0, 50000), iy = Scaled(a0, 10800, 50000);
    const int64_t ox1 = Scaled(sx, 95106, 100000), ox2 = Scaled(sx, 58779, 100000);
    const int64_t ix1 = Scaled(ix, 80902, 100000), ix2 = Scaled(ix, 30902, 100000);
    const int64_t iy1 = Scaled(iy, 58779, 100000), iy2 = Scaled(iy, 95106, 100000);
    const auto at = [](int64_t x, int64_t y) {
        return Point{SaturateCast<int32_t>(double(10800 + x)), SaturateCast<int32_t>(double(10800 + y))};
    };
    const Point points[] = {at(-ox1, -3337), at(-ix1, -iy1), at(-ox2, -8737), at(-ix2, -iy2), at(0, -10800),
                            at(ix2, -iy2),   at(ox2, -8737), at(ix1, -iy1),   at(ox1, -3337), at(ix, 0),
                            at(ox1, 3337),   at(ix1, iy1),   at(ox2, 8737),   at(ix2, iy2),   at(0, 10800),
                            at(-ix2, iy2),   at(-ox2, 8737), at(-ix1, iy1),   at(-ox1, 3337), at(-ix, 0)};
    outline.adjust[0] = int32_t(ix);
    outline.adjust[1] = int32_t(iy);
    LoadPolygon(outline, points, kStar10Path);
}

void BuildFrame(const OutlineSource& source, Outline& outline) {
    outline.SetAspectBox(source.width, source.height);
    // A frame as thick as half its box is a filled rectangle with no hole: it is not stroked.
    const bool solid = source.adjustGiven[0] && source.adjust[0] == 50000;
    outline.adjust[0] = FractionOf(outline.ShorterSide(), AdjustClamped(source, 0, 12500, 0, 50000));
    outline.LoadOutline(
        {kFrame,
         solid ? std::span<const PathSegment>(kUnstrokedFramePath) : std::span<const PathSegment>(kFramePath),
         kBoxGuides,
         {},
         0});
}

void BuildHalfFrame(const OutlineSource& source, Outline& outline) {
    outline.SetAspectBox(source.width, source.height);
    const int32_t w = outline.boxWidth, h = outline.boxHeight, ss = outline.ShorterSide();
    int32_t a1 = kHalfFrameDefault;
    // The upright comes first, as the limit of a0 depends on d1.
    if (source.adjustGiven[1]) a1 = AtMost(source.adjust[1], RatioLimit(100000, w, ss));
    const int32_t d1 = FractionOf(ss, a1);
    int32_t a0 = kHalfFrameDefault;
    if (source.adjustGiven[0]) {
        // The height the diagonal covers over the width d1. Keeping d0 within h - across stops the
        // inner corner at the diagonal: in a 21600 square with d1 = 10800, a given a0 may be at
        // most 50000.
        const int64_t across = w <= 0 ? 0 : int64_t(h) * d1 / w;
        a0 = AtMost(source.adjust[0], RatioLimit(100000, SaturateCast<int32_t>(double(h - across)), ss));
    }
    outline.adjust[1] = d1;
    outline.adjust[0] = FractionOf(ss, a0);
    outline.LoadOutline({kHalfFrame, kHalfFramePath, kHalfFrameGuides, {}, 0});
}

void BuildCorner(const OutlineSource& source, Outline& outline) {
    outline.SetAspectBox(source.width, source.height);
    const int32_t ss = outline.ShorterSide();
    const int32_t a0 = AtMost(source.AdjustOr(0, 50000), RatioLimit(100000, outline.boxHeight, ss));
    const int32_t a1 = AtMost(source.AdjustOr(1, 50000), RatioLimit(100000, outline.boxWidth, ss));
    outline.adjust[0] = FractionOf(ss, a0);
    outline.adjust[1] = FractionOf(ss, a1);
    outline.LoadOutline({kCorner, kCornerPath, kBoxGuides, {}, 0});
}

void BuildDiagStripe(const OutlineSource& source, Outline& outline) {
    const int32_t d = Scaled(source.AdjustOr(0, 50000), kGeometryBoxSize, 100000);
    outline.adjust[0] = outline.adjust[1] = outline.adjust[2] = d;
    outline.LoadOutline({kDiagStripe, kDiagStripePath, kBoxGuides, {}, 0});
}

void BuildDrawingMlTrapezoid(const OutlineSource& source, Outline& outline) {
    outline.SetAspectBox(source.width, source.height);
    const int32_t ss = outline.ShorterSide(), limit = RatioLimit(50000, outline.boxWidth, ss);
    const int32_t a0 = source.adjustGiven[0] ? AtMost(source.adjust[0], limit) : 25000;
    const int32_t a1 = source.adjustGiven[1] ? AtMost(source.adjust[1], limit) : 25000;
    // The top left corner sits at 2 x d0: with ss = 21600 and a0 = 25000, d0 is 2700 and slot 2
    // gets 5400. The limit of 50000 x width / ss lets a given slant reach the middle at most.
    const int32_t d0 = Scaled(ss, a0, 200000);
    outline.adjust[0] = d0;
    outline.adjust[1] = FractionOf(ss, a1);
    outline.adjust[2] = SaturateCast<int32_t>(2.0 * d0);
    outline.LoadOutline({kTrapezoid, kTrapezoidPath, kTrapezoidGuides, {}, 0});
}

}  // namespace

void BuildPolygonFrameStar(const OutlineSource& source, Outline& outline) {
    switch (source.shapeType) {
        case 313:
            outline.LoadOutline({kHeptagon, kHeptagonPath, {}, {}, 0});
            return;
        case 318:
            outline.adjust[0] = SaturateCast<int32_t>(AdjustClamped(source, 0, 100000, 0, 200000) *
                                                      15273.506473629428 / 100000);
            outline.LoadOutline({kTeardrop, kTeardropPath, kTeardropGuides, {}, 0});
            return;
        case 319:
            return BuildFrame(source, outline);
        case 320:
            return BuildHalfFrame(source, outline);
        case 321:
            return BuildCorner(source, outline);
        case 322:
            return BuildDiagStripe(source, outline);
        case 324: {
            const int32_t a = AdjustClamped(source, 0, 28868, 0, 50000);
            outline.adjust[0] = Scaled(a, 12470, 50000);
            outline.adjust[1] = Scaled(a, 10800, 50000);
            outline.LoadOutline({kStar6, kStar6Path, kStar6Guides, {}, 0});
            return;
        }
        case 325:
            return BuildStar7(source, outline);
        case 326:
            return BuildStar10(source, outline);
        case 327:
            // The limit of 50000 gives 10800, the tips' own circle; the default gives 8100.
            outline.adjust[0] = Scaled(AdjustClamped(source, 0, 37500, 0, 50000), 10800, 50000);
            outline.LoadOutline({kStar12, kStar12Path, kStar12Guides, {}, 0});
            return;
        case 336:
            outline.SetAspectBox(source.width, source.height);
            outline.LoadOutline({kPieWedge, kPieWedgePath, kBoxGuides, {}, 0});
            return;
        case 337:
            return BuildDrawingMlTrapezoid(source, outline);
        // An unlisted type leaves the outline untouched.
        default:
            return;
    }
}

}  // namespace kx::templates
