// The basic shapes: rectangles with cut or rounded corners, the simple polygons that one value
// shapes, the cube, the can, the donut, and the full ellipse.
#include <algorithm>
#include <cmath>

#include "shapes/templates/builders.h"
#include "shapes/templates/extended_notation.h"

namespace kx::templates {

namespace {

using namespace notation;
using namespace notation_more;

// Builds the outlines of the basic shapes from fixed vertex, path and guide tables. Each builder
// with an adjustable shape first brings its value, given in box units or as a DrawingML fraction,
// into outline.adjust, and then hands the tables to LoadOutline, where the guides turn the value
// into coordinates. SingleAdjust and WidthRelativeAdjust choose between the two units for most of
// them. Stretch points or a changed box width are also set before the load. The enumerators name
// guide entries by position, so a table and its enum must change together.
constexpr int32_t kSide = kGeometryBoxSize;
constexpr int32_t kHalf = kSide / 2;
constexpr int32_t kCornerStretch = 10800;  // the corners keep their size when the frame is not square

// Corners inset by a0 on each side: the round rectangle, the octagon and the plaque share them.
constexpr GuideFormula kCornerGuides[] = {Val(Adj(0)), Val(Adj(0)), Sum(Hy, 0, Adj(0)), Sum(Wx, 0, Adj(0))};
// BottomY comes before RightX here, while the octagon's enum has right before bottom; the names of
// one must not be used with the guides of the other.
enum : int { CornerX, CornerY, BottomY, RightX };

// Eight points, two for each corner, counterclockwise from the top edge. A value of 3600 puts the
// first two at (3600, 0) and (0, 3600).
constexpr PathVertex kRoundRect[] = {P(G(CornerX), 0),     P(0, G(CornerY)),    P(0, G(BottomY)),
                                     P(G(CornerX), kSide), P(G(RightX), kSide), P(kSide, G(BottomY)),
                                     P(kSide, G(CornerY)), P(G(RightX), 0)};
constexpr PathSegment kRoundRectPath[] = {M(), X(), L(), Y(), L(), X(), L(), Y(), Z, N};
// Same vertices as the round rectangle with X() and Y() exchanged, which turns the corners inward.
// Guides, default and bound are shared too, so a change to kRoundRect or kCornerGuides alters both
// shapes.
constexpr PathSegment kPlaquePath[] = {M(), Y(), L(), X(), L(), Y(), L(), X(), Z, N};

// Octagon: its guides differ from the corners' only in order.
constexpr GuideFormula kOctagonGuides[] = {Val(Adj(0)), Val(Adj(0)), Sum(Wx, 0, Adj(0)), Sum(Hy, 0, Adj(0))};
enum : int { OctLeft, OctTop, OctRight, OctBottom };
constexpr PathVertex kOctagon[] = {P(G(OctLeft), 0),       P(G(OctRight), 0),     P(kSide, G(OctTop)),
                                   P(kSide, G(OctBottom)), P(G(OctRight), kSide), P(G(OctLeft), kSide),
                                   P(0, G(OctBottom)),     P(0, G(OctTop))};
constexpr PathSegment kClosedPolygon8[] = {M(), L(7), Z, N};

// An inset and its mirror: 5400 gives 5400 and 16200. The triangle, parallelogram and hexagon
// share them, the triangle using only the first.
constexpr GuideFormula kInsetGuides[] = {Val(Adj(0)), Sum(kSide, 0, Adj(0))};
enum : int { Inset, FarInset };
// The number in each name is the vertex count the path fits, and the count inside is one less. The
// four-point path serves parallelogram and trapezoid, the six-point path hexagon and chevron.
constexpr PathSegment kClosedPolygon3[] = {M(), L(2), Z, N};
constexpr PathSegment kClosedPolygon4[] = {M(), L(3), Z, N};
constexpr PathSegment kClosedPolygon5[] = {M(), L(4), Z, N};
constexpr PathSegment kClosedPolygon6[] = {M(), L(5), Z, N};

// The value is the apex's x on the top edge: 10800 gives equal sides, 0 or 21600 a right angle at
// a lower corner.
constexpr PathVertex kTriangle[] = {P(G(Inset), 0), P(kSide, kSide), P(0, kSide)};
constexpr PathVertex kParallelogram[] = {P(G(Inset), 0), P(kSide, 0), P(G(FarInset), kSide), P(0, kSide)};

// The trapezoid narrows downward in the 21600 box and upward in DrawingML.
constexpr GuideFormula kTrapezoidGuides[] = {Sum(kSide, 0, Adj(0)), Val(Adj(0))};
enum : int { TrapFar, TrapNear };
// With 5400 the lower edge runs from 16200 back to 5400 under a full-width top; the DrawingML
// table puts that short edge on top with the same guides.
constexpr PathVertex kTrapezoid[] = {P(0, 0), P(kSide, 0), P(G(TrapFar), kSide), P(G(TrapNear), kSide)};
constexpr PathVertex kTrapezoidDrawingML[] = {P(G(TrapNear), 0), P(G(TrapFar), 0), P(kSide, kSide),
                                              P(0, kSide)};

constexpr PathVertex kHexagon[] = {P(G(Inset), 0),        P(G(FarInset), 0),  P(kSide, kHalf),
                                   P(G(FarInset), kSide), P(G(Inset), kSide), P(0, kHalf)};

// The slight reduction keeps the arms from vanishing: 10800 becomes 10799, and with the far edge
// at 21600 its mirror is 10801, which leaves an arm two units wide.
constexpr GuideFormula kPlusGuides[] = {MulDiv(Adj(0), 10799, 10800), Val(F(0)), Sum(Wx, 0, F(0)),
                                        Sum(Hy, 0, F(0))};
// Starts at 1 because guide 0 holds the scaled value that the other three are derived from.
enum : int { PlusNear = 1, PlusRight, PlusBottom };
// The first point is repeated at the end, since BuildPlus loads this table without a path that
// would close it.
constexpr PathVertex kPlus[] = {
    P(G(PlusNear), 0),      P(G(PlusRight), 0),      P(G(PlusRight), G(PlusNear)),
    P(kSide, G(PlusNear)),  P(kSide, G(PlusBottom)), P(G(PlusRight), G(PlusBottom)),
    P(G(PlusRight), kSide), P(G(PlusNear), kSide),   P(G(PlusNear), G(PlusBottom)),
    P(0, G(PlusBottom)),    P(0, G(PlusNear)),       P(G(PlusNear), G(PlusNear)),
    P(G(PlusNear), 0)};

constexpr GuideFormula kPointGuides[] = {Val(Adj(0))};
constexpr PathVertex kHomePlate[] = {P(0, 0), P(G(0), 0), P(kSide, kHalf), P(G(0), kSide), P(0, kSide)};

constexpr GuideFormula kCubeGuides[] = {Val(Adj(0)),      Val(F(0)), Val(F(0)), Sum(Hy, 0, F(0)),
                                        Sum(Wx, 0, F(0)), Val(Wx),   Val(Hy)};
enum : int { CubeDepth, CubeTop, CubeLeft, CubeFrontBottom, CubeFrontRight, CubeRight, CubeBottom };
// Three outlines in a row: six points for the silhouette, four for the top face, four for the
// right face. The front face has no outline of its own; it is what the two faces leave of the
// silhouette. With a value of 5400 the front's top edge is at y 5400.
constexpr PathVertex kCube[] = {P(0, G(CubeBottom)),
                                P(0, G(CubeTop)),
                                P(G(CubeLeft), 0),
                                P(G(CubeRight), 0),
                                P(G(CubeRight), G(CubeFrontBottom)),
                                P(G(CubeFrontRight), G(CubeBottom)),
                                P(0, G(CubeTop)),
                                P(G(CubeLeft), 0),
                                P(G(CubeRight), 0),
                                P(G(CubeFrontRight), G(CubeTop)),
                                P(G(CubeFrontRight), G(CubeBottom)),
                                P(G(CubeFrontRight), G(CubeTop)),
                                P(G(CubeRight), 0),
                                P(G(CubeRight), G(CubeFrontBottom))};
constexpr PathSegment kCubePath[] = {M(), L(5), Z, N, M(), L(3), Z, N, M(), L(3), Z, N};
// One entry fewer than the path has outlines, two for three, just as kCanShades has one for two.
// Keep that relation when an outline is added.
constexpr SubpathShade kCubeShades[] = {SubpathShade::LightenLess, SubpathShade::DarkenLess};

// The can is drawn in a box 88 units wide, so that its curves stay round at any width.
constexpr int32_t kCanWidth = 88;
// Half the value is the rim's vertical radius, and 6/11 of that is the distance to the curve's
// control points, close to the 0.552 that makes a cubic look like a quarter ellipse. The fixed x
// values use the same ratio, 24 of 44. A value of 5400 gives the rim at 2700, the bulge near 1473
// and the lip at 5400.
constexpr GuideFormula kCanGuides[] = {MulDiv(Adj(0), 2, 4), MulDiv(F(0), 6, 11), Sum(F(0), 0, F(1)),
                                       Sum(kSide, 0, F(0)),  Sum(F(3), F(1)),     Sum(F(0), F(1)),
                                       MulDiv(Adj(0), 2, 2)};
enum : int { RimY, RimBulge, RimControl, BaseY, BaseControl, LipControl, LipY };
// The first fifteen points are the body, down the left side and up the right; the last thirteen
// are the full ellipse of the top, whose front edge reaches down to LipY.
constexpr PathVertex kCan[] = {P(44, 0),
                               P(20, 0),
                               P(0, G(RimControl)),
                               P(0, G(RimY)),
                               P(0, G(BaseY)),
                               P(0, G(BaseControl)),
                               P(20, kSide),
                               P(44, kSide),
                               P(68, kSide),
                               P(88, G(BaseControl)),
                               P(88, G(BaseY)),
                               P(88, G(RimY)),
                               P(88, G(RimControl)),
                               P(68, 0),
                               P(44, 0),
                               P(44, 0),
                               P(20, 0),
                               P(0, G(RimControl)),
                               P(0, G(RimY)),
                               P(0, G(LipControl)),
                               P(20, G(LipY)),
                               P(44, G(LipY)),
                               P(68, G(LipY)),
                               P(88, G(LipControl)),
                               P(88, G(RimY)),
                               P(88, G(RimControl)),
                               P(68, 0),
                               P(44, 0)};
constexpr PathSegment kCanPath[] = {M(), C(), L(), C(2), L(), C(), Z, N, M(), C(4), Z, N};
constexpr SubpathShade kCanShades[] = {SubpathShade::LightenLess};

constexpr GuideFormula kDonutGuides[] = {Sum(kHalf, 0, Adj(0)), Sum(kHalf, 0, Adj(1))};
// Two full ellipses around one centre, three vertices each: centre, radii, angles. The inner radii
// come from the guides and may differ, which BuildDonut needs in a stretched frame.
constexpr PathVertex kDonut[] = {P(kHalf, kHalf), P(Len(kHalf), Len(kHalf)), P(Deg(0), Deg(360)),
                                 P(kHalf, kHalf), P(LenG(0), LenG(1)),       P(Deg(0), Deg(360))};
constexpr PathSegment kDonutPath[] = {ArcCcw(), Z, ArcCcw(), N};

constexpr GuideFormula kChevronGuides[] = {Val(Adj(0)), Sum(kSide, 0, F(0))};
enum : int { ChevronNear, ChevronFar };
// Box units give the shoulder's x, so 16200 puts the shoulder at 16200 and the notch at 5400. In
// DrawingML the value is the point's length, and the two guides change places.
constexpr PathVertex kChevron[] = {P(0, 0),         P(G(ChevronNear), 0),
                                   P(kSide, kHalf), P(G(ChevronNear), kSide),
                                   P(0, kSide),     P(G(ChevronFar), kHalf)};
constexpr PathVertex kChevronDrawingML[] = {P(0, 0),         P(G(ChevronFar), 0),
                                            P(kSide, kHalf), P(G(ChevronFar), kSide),
                                            P(0, kSide),     P(G(ChevronNear), kHalf)};

constexpr PathVertex kEllipse[] = {P(kHalf, kHalf), P(Len(kHalf), Len(kHalf)), P(Deg(0), Deg(360))};
constexpr PathSegment kEllipsePath[] = {ArcCcw(), Z, N};

// Has to run before LoadOutline, like the other settings of the outline; the builders of the round
// rectangle, octagon, plus, cube and plaque call it.
void KeepCornersSquare(Outline& outline) {
    outline.stretchX = kCornerStretch;
    outline.stretchY = kCornerStretch;
}

// The fallback is in box units on both branches, and only the DrawingML branch applies the bound.
int32_t SingleAdjust(const OutlineSource& source, int32_t fallback, int32_t drawingMLBound) {
    return source.drawingML ? BoundedFraction(source, 0, fallback, drawingMLBound)
                            : source.AdjustOr(0, fallback);
}

// Needs two fallbacks: one in box units, and one as a fraction that FrameRelative still has to
// convert.
int32_t WidthRelativeAdjust(const OutlineSource& source, int32_t fallback, int32_t factor,
                            int32_t drawingMLFallback) {
    return source.drawingML ? FrameRelative(source, 0, drawingMLFallback, factor, FrameSide::Width)
                            : source.AdjustOr(0, fallback);
}

}  // namespace

void BuildRoundRect(const OutlineSource& source, Outline& outline) {
    outline.adjust[0] = SingleAdjust(source, 3600, 50000);
    KeepCornersSquare(outline);
    outline.LoadOutline({kRoundRect, kRoundRectPath, kCornerGuides, {}, 0});
}

void BuildTriangle(const OutlineSource& source, Outline& outline) {
    outline.adjust[0] = SingleAdjust(source, 10800, 100000);
    outline.LoadOutline({kTriangle, kClosedPolygon3, kInsetGuides, {}, 0});
}

void BuildParallelogram(const OutlineSource& source, Outline& outline) {
    outline.adjust[0] = WidthRelativeAdjust(source, 5400, 100000, 25000);
    outline.LoadOutline({kParallelogram, kClosedPolygon4, kInsetGuides, {}, 0});
}

void BuildTrapezoid(const OutlineSource& source, Outline& outline) {
    // Half the parallelogram's factor, because this inset is taken from both ends of an edge; the
    // hexagon does the same.
    outline.adjust[0] = WidthRelativeAdjust(source, 5400, 50000, 25000);
    outline.LoadOutline(
        {source.drawingML ? kTrapezoidDrawingML : kTrapezoid, kClosedPolygon4, kTrapezoidGuides, {}, 0});
}

void BuildHexagon(const OutlineSource& source, Outline& outline) {
    outline.adjust[0] = WidthRelativeAdjust(source, 5400, 50000, 25000);
    outline.LoadOutline({kHexagon, kClosedPolygon6, kInsetGuides, {}, 0});
}

void BuildOctagon(const OutlineSource& source, Outline& outline) {
    // 6326 is 21600 * (1 - 1 / sqrt(2)), the cut of a regular octagon: the straight sides are
    // 21600 - 2 * 6326 = 8948 long and the slanted ones about 8946.
    outline.adjust[0] = SingleAdjust(source, 6326, 50000);
    KeepCornersSquare(outline);
    outline.LoadOutline({kOctagon, kClosedPolygon8, kOctagonGuides, {}, 0});
}

void BuildPlus(const OutlineSource& source, Outline& outline) {
    outline.adjust[0] = SingleAdjust(source, 5400, 50000);
    KeepCornersSquare(outline);
    // No path commands: the vertices are one closed polygon.
    outline.segments.clear();
    outline.LoadOutline({kPlus, {}, kPlusGuides, {}, 0});
}

void BuildHomePlate(const OutlineSource& source, Outline& outline) {
    // DrawingML gives the point's length from the right edge, while kHomePlate wants the x where
    // the point begins, hence the subtraction.
    outline.adjust[0] = source.drawingML ? kSide - FrameRelative(source, 0, 50000, 100000, FrameSide::Width)
                                         : source.AdjustOr(0, 16200);
    outline.LoadOutline({kHomePlate, kClosedPolygon5, kPointGuides, {}, 0});
}

void BuildCube(const OutlineSource& source, Outline& outline) {
    outline.adjust[0] = SingleAdjust(source, 5400, 100000);
    KeepCornersSquare(outline);
    outline.LoadOutline({kCube, kCubePath, kCubeGuides, kCubeShades, 0});
}

void BuildPlaque(const OutlineSource& source, Outline& outline) {
    outline.adjust[0] = SingleAdjust(source, 3600, 50000);
    KeepCornersSquare(outline);
    outline.LoadOutline({kRoundRect, kPlaquePath, kCornerGuides, {}, 0});
}

void BuildCan(const OutlineSource& source, Outline& outline) {
    outline.adjust[0] = source.drawingML ? FrameRelative(source, 0, 25000, 50000, FrameSide::Height)
                                         : source.AdjustOr(0, 5400);
    // The can's x coordinates run from 0 to 88 only; in a box of the usual width they would fill a
    // thin strip at the left.
    outline.boxWidth = kCanWidth;
    outline.LoadOutline({kCan, kCanPath, kCanGuides, kCanShades, 0});
}

void BuildDonut(const OutlineSource& source, Outline& outline) {
    if (!source.drawingML) {
        outline.adjust[0] = outline.adjust[1] = source.AdjustOr(0, 5400);
    } else {
        // The ring's width is a fraction of the shorter side, so its two radii differ in the box.
        const int64_t width = std::max(source.width, 0), height = std::max(source.height, 0);
        const int64_t shorter = std::min(width, height);
        // A flat frame has no ratio and counts as square, which also avoids dividing by zero.
        const double overX = shorter > 0 ? double(width) / double(shorter) : 1.0;
        const double overY = shorter > 0 ? double(height) / double(shorter) : 1.0;
        double value = 25000;
        if (source.adjustGiven[0])
            value = std::min(double(std::max(source.adjust[0], 0)), std::trunc(50000 * overY));
        // Dividing by each ratio gives the ring the same width on both axes of the frame. At 40000
        // by 20000 a value of 25000 becomes 2700 across and 5400 down, and both are 5000 in frame
        // units.
        outline.adjust[0] = static_cast<int32_t>(std::trunc(value / overX * kHalf / 50000));
        outline.adjust[1] = static_cast<int32_t>(std::trunc(value / overY * kHalf / 50000));
    }
    outline.LoadOutline({kDonut, kDonutPath, kDonutGuides, {}, 0});
}

void BuildChevron(const OutlineSource& source, Outline& outline) {
    // A box value is held within 0 to 21600, which keeps both the shoulder and the notch inside
    // the box. The flag that picks the unit here must also pick the vertex table below.
    outline.adjust[0] = source.drawingML ? FrameRelative(source, 0, 50000, 100000, FrameSide::Width)
                                         : std::clamp(source.AdjustOr(0, 16200), 0, kSide);
    outline.LoadOutline(
        {source.drawingML ? kChevronDrawingML : kChevron, kClosedPolygon6, kChevronGuides, {}, 0});
}

void BuildEllipseTemplate(const OutlineSource&, Outline& outline) {
    outline.LoadOutline({kEllipse, kEllipsePath, {}, {}, 0});
}

}  // namespace kx::templates
