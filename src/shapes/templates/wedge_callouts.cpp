// The wedge callouts: a rectangle, rounded rectangle or ellipse with a triangular pointer whose tip
// is the adjust point. The rectangles' guides place the pointer's base on the side that the tip lies
// beyond, in the half of that side nearer the tip.
#include <algorithm>
#include <array>
#include <cmath>

#include "base/checked.h"
#include "shapes/templates/builders.h"
#include "shapes/templates/extended_notation.h"

namespace kx::templates {

namespace {

using namespace notation;
using namespace notation_more;

constexpr int32_t kSide = kGeometryBoxSize;
constexpr int32_t kHalf = kSide / 2;
// These apply when the DrawingML source has no adjust of its own. The negative x and positive y
// put the tip to the lower left of the centre.
constexpr int32_t kDrawingMLTipX = -20833, kDrawingMLTipY = 62500, kDrawingMLRadius = 16667;
// The corner radius of the rounded callout outside DrawingML, where no third adjust is read.
constexpr int32_t kBoxRadius = 3590;

// The pointer's frame: the coordinate box and its centre, written into the guides as numbers.
struct WedgeFrame {
    // The centre must stay half of each side, because the guides measure the tip from it.
    int32_t width = kSide, height = kSide, centerX = kHalf, centerY = kHalf;
};

// Positions in the list of WedgeGuides, counted from 0. The jumps in the numbering pass over
// guides that only feed later ones, such as 9 and 10, the twelfths for NearX1 and NearX2. A guide
// inserted or removed there shifts the numbers after it, both here and inside the formulas.
enum : int {
    TipDx,
    TipDy,
    Radius,
    TipX,
    TipY,
    DxScaled,
    AbsDy,
    AbsDxScaled,
    Steepness,
    NearX1 = 11,
    NearX2,
    NearY1 = 15,
    NearY2,
    LeftTipX = 18,
    TopTipX = 20,
    RightTipX = 22,
    BottomTipX = 24,
    LeftTipY = 26,
    TopTipY = 28,
    RightTipY = 30,
    BottomTipY = 32,
    RadiusRight,
    RadiusBottom,
};

// The 35 guides that both rectangular kinds share.
std::array<GuideFormula, 35> WedgeGuides(const WedgeFrame& f) {
    // TipDx is scaled by height over width, so Steepness compares the tip's direction with the
    // frame's diagonals. Above zero the pointer goes to the top or bottom, by the sign of TipDy;
    // otherwise it goes to the left or right, by the sign of TipDx. The other three sides get a
    // tip equal to their own NearX1 or NearY1 point, so their pointers have no area.
    const Arg w = f.width, h = f.height;
    // In the 21600 square with the tip at (1400, 25920), TipDx is -9400, TipDy is 15120 and
    // Steepness is 5720, so the bottom side carries the pointer. The negative TipDx picks 2 and 5
    // twelfths, which puts the base from x 3600 to 9000. The bottom tip becomes (1400, 25920),
    // while the top one falls back to (3600, 0).
    return {{
        Val(Adj(0)),
        Val(Adj(1)),
        Val(Adj(2)),
        Sum(f.centerX, F(0)),
        Sum(f.centerY, F(1)),
        MulDiv(F(0), h, w),
        Guide(GuideOp::Abs, F(1)),
        Guide(GuideOp::Abs, F(5)),
        Sum(F(6), 0, F(7)),
        IfPositive(F(0), 7, 2),
        IfPositive(F(0), 10, 5),
        MulDiv(w, F(9), 12),
        MulDiv(w, F(10), 12),
        IfPositive(F(1), 7, 2),
        IfPositive(F(1), 10, 5),
        MulDiv(h, F(13), 12),
        MulDiv(h, F(14), 12),
        IfPositive(F(0), 0, F(3)),
        IfPositive(F(8), 0, F(17)),
        IfPositive(F(1), F(11), F(3)),
        IfPositive(F(8), F(19), F(11)),
        IfPositive(F(0), F(3), w),
        IfPositive(F(8), w, F(21)),
        IfPositive(F(1), F(3), F(11)),
        IfPositive(F(8), F(23), F(11)),
        IfPositive(F(0), F(15), F(4)),
        IfPositive(F(8), F(15), F(25)),
        IfPositive(F(1), 0, F(4)),
        IfPositive(F(8), F(27), 0),
        IfPositive(F(0), F(4), F(15)),
        IfPositive(F(8), F(15), F(29)),
        IfPositive(F(1), F(4), h),
        IfPositive(F(8), F(31), h),
        Sum(w, 0, F(2)),
        Sum(h, 0, F(2)),
    }};
}

// The outline runs clockwise from the top left corner. Each side lists its tip between its two
// base points in the direction of travel, so the bottom and left sides name the second base point
// first. The sides are written as kSide, so this table fits only the square default frame.
constexpr PathVertex kWedgeRect[] = {
    P(0, 0),         P(G(NearX1), 0),     P(G(TopTipX), G(TopTipY)),       P(G(NearX2), 0),
    P(kSide, 0),     P(kSide, G(NearY1)), P(G(RightTipX), G(RightTipY)),   P(kSide, G(NearY2)),
    P(kSide, kSide), P(G(NearX2), kSide), P(G(BottomTipX), G(BottomTipY)), P(G(NearX1), kSide),
    P(0, kSide),     P(0, G(NearY2)),     P(G(LeftTipX), G(LeftTipY)),     P(0, G(NearY1))};

// The rounded kind's vertices carry the box's sides and the settled radius as numbers.
std::array<PathVertex, 20> WedgeRoundRect(const WedgeFrame& f, int32_t radius) {
    const int32_t w = f.width, h = f.height;
    // The same values as the guides RadiusRight and RadiusBottom. The subtraction is done in 64
    // bits and clamped, because the radius may come from an adjust far outside the frame.
    const int32_t right = SaturateCast<int32_t>(int64_t(w) - radius);
    const int32_t bottom = SaturateCast<int32_t>(int64_t(h) - radius);
    // The order must match kWedgeRoundRectPath: the two ends of a corner stand next to each other,
    // and a side's base points and tip lie between two corners.
    return {{P(0, G(Radius)),
             P(G(Radius), 0),
             P(G(NearX1), 0),
             P(G(TopTipX), G(TopTipY)),
             P(G(NearX2), 0),
             P(G(RadiusRight), 0),
             P(w, G(Radius)),
             P(w, G(NearY1)),
             P(G(RightTipX), G(RightTipY)),
             P(w, G(NearY2)),
             P(w, G(RadiusBottom)),
             P(right, h),
             P(G(NearX2), h),
             P(G(BottomTipX), G(BottomTipY)),
             P(G(NearX1), h),
             P(G(Radius), h),
             P(0, bottom),
             P(0, G(NearY2)),
             P(G(LeftTipX), G(LeftTipY)),
             P(0, G(NearY1))}};
}
constexpr PathSegment kWedgeRoundRectPath[] = {M(), Y(), L(4), X(), L(4), Y(), L(4), X(), L(3), Z, N};

// The ellipse leaves a gap of 20 degrees around the direction of the tip.
constexpr GuideFormula kEllipseGuides[] = {Sum(Adj(0), 0, kHalf),
                                           Sum(Adj(1), 0, kHalf),
                                           MulDiv(F(0), F(0), 1),
                                           MulDiv(F(1), F(1), 1),
                                           Sum(F(2), F(3)),
                                           Guide(GuideOp::Sqrt, F(4)),
                                           Sum(F(5), 0, kHalf),
                                           Atan2Deg(F(0), F(1)),
                                           Sum(F(7), 0, 10),
                                           Sum(F(7), 10),
                                           CosDeg(kHalf, F(7)),
                                           SinDeg(kHalf, F(7)),
                                           Sum(F(10), kHalf),
                                           Sum(F(11), kHalf),
                                           IfPositive(F(6), Adj(0), F(12)),
                                           IfPositive(F(6), Adj(1), F(13)),
                                           CosDeg(kHalf, F(8)),
                                           SinDeg(kHalf, F(8)),
                                           Sum(F(16), kHalf),
                                           Sum(F(17), kHalf),
                                           CosDeg(kHalf, F(9)),
                                           SinDeg(kHalf, F(9)),
                                           Sum(F(20), kHalf),
                                           Sum(F(21), kHalf),
                                           Val(Adj(0)),
                                           Val(Adj(1))};
// Positions in kEllipseGuides. Guide 6 is the tip's distance from the centre less the radius. When
// it is positive, the pulled tip equals the given one; otherwise it is the outline point in the
// tip's direction. A tip at (10800, 5400) is 5400 from the centre, so guide 6 is -5400 and the tip
// moves to (10800, 0).
enum : int {
    PulledTipX = 14,
    PulledTipY,
    GapStartX = 18,
    GapStartY,
    GapEndX = 22,
    GapEndY,
    GivenTipX,
    GivenTipY
};
// The first four vertices belong to the arc: two corners of its box, then its start and its end.
// Running from the gap's end round to its start covers 340 degrees, and the tip then fills the
// gap.
constexpr PathVertex kWedgeEllipse[] = {P(0, 0), P(kSide, kSide), P(G(GapEndX), G(GapEndY)),
                                        P(G(GapStartX), G(GapStartY)), P(G(PulledTipX), G(PulledTipY))};
// Takes the tip as given, even inside the ellipse, where the pointer becomes a notch.
constexpr PathVertex kWedgeEllipseDrawingML[] = {P(0, 0), P(kSide, kSide), P(G(GapEndX), G(GapEndY)),
                                                 P(G(GapStartX), G(GapStartY)),
                                                 P(G(GivenTipX), G(GivenTipY))};
constexpr PathSegment kWedgeEllipsePath[] = {Cmd(PathCommand::BoxArcCwAlt, 1), L(), Z, N};

// The sum is formed in 64 bits and clamped, so an adjust near the limits of int32_t does not wrap
// round to the opposite side of the shape.
int32_t Offset(int32_t value, int32_t delta) {
    return SaturateCast<int32_t>(int64_t(value) + delta);
}

// The tip in the 21600 box, as an offset from the centre; a tip inside the frame moves to the middle
// of the right side, where the pointer collapses onto the outline.
void SetBoxTip(const OutlineSource& source, Outline& outline) {
    const int32_t x = source.AdjustOr(0, 1400), y = source.AdjustOr(1, 25920);
    // A tip exactly on an edge counts as inside.
    const bool inside = x >= 0 && x <= kSide && y >= 0 && y <= kSide;
    // The offset (10800, 0) makes Steepness -10800, which selects the right side. Its base runs
    // from y 3600 to 9000 and its tip is (21600, 10800), all on one line.
    outline.adjust[0] = inside ? kHalf : Offset(x, -kHalf);
    outline.adjust[1] = inside ? 0 : Offset(y, -kHalf);
}

void SetDrawingMLTip(const OutlineSource& source, const WedgeFrame& f, Outline& outline) {
    // These adjusts are shares of the frame's sides, measured from its centre, so no centre is
    // subtracted. A tip inside the frame stays there, and the pointer then cuts into the shape.
    outline.adjust[0] = FractionOf(f.width, source.AdjustOr(0, kDrawingMLTipX));
    outline.adjust[1] = FractionOf(f.height, source.AdjustOr(1, kDrawingMLTipY));
}

// A DrawingML rounded callout keeps the frame's proportions, with even sides. A flat or inverted
// frame has none and keeps the square box.
WedgeFrame DrawingMLFrame(const OutlineSource& source) {
    WedgeFrame f;
    // The early return also keeps zero out of the divisions in evenShare.
    if (source.width <= 0 || source.height <= 0) return f;
    // The longer side stays 21600 and the shorter one is scaled to it. A source of 7000 by 1000
    // gives 3085.7, cut to 3085 and then to 3084, so that the centre, 1542, is exact.
    const auto evenShare = [](int32_t part, int32_t whole) {
        return 2 * (static_cast<int32_t>(std::trunc(double(kSide) * part / whole)) / 2);
    };
    if (source.width >= source.height) {
        f.height = evenShare(source.height, source.width);
        f.centerY = f.height / 2;
    } else {
        f.width = evenShare(source.width, source.height);
        f.centerX = f.width / 2;
    }
    return f;
}

// The rectangle and rounded-rectangle wedges share one guide list, written from the frame they stand in.
void BuildWedgeCalloutTemplate(const WedgeFrame& frame, std::span<const PathVertex> vertices,
                               std::span<const PathSegment> segments, Outline& outline) {
    const auto guides = WedgeGuides(frame);
    outline.LoadOutline({vertices, segments, guides, {}, 0});
}

}  // namespace

void BuildWedgeRectCallout(const OutlineSource& source, Outline& outline) {
    const WedgeFrame frame;
    if (source.drawingML)
        SetDrawingMLTip(source, frame, outline);
    else
        SetBoxTip(source, outline);
    outline.segments.clear();  // no path commands: the vertices are one closed polygon
    BuildWedgeCalloutTemplate(frame, kWedgeRect, {}, outline);
}

void BuildWedgeRoundRectCallout(const OutlineSource& source, Outline& outline) {
    WedgeFrame frame;
    if (source.drawingML) {
        frame = DrawingMLFrame(source);
        // The box takes the frame's size because the vertices and guides are in frame units.
        outline.boxWidth = frame.width;
        outline.boxHeight = frame.height;
        SetDrawingMLTip(source, frame, outline);
        outline.adjust[2] =
            FractionOf(std::min(frame.width, frame.height), source.AdjustOr(2, kDrawingMLRadius));
    } else {
        SetBoxTip(source, outline);
        outline.adjust[2] = kBoxRadius;
    }
    // WedgeRoundRect writes the radius into two vertices as a number, so adjust[2] must be settled
    // before this call.
    const auto vertices = WedgeRoundRect(frame, outline.adjust[2]);
    BuildWedgeCalloutTemplate(frame, vertices, kWedgeRoundRectPath, outline);
}

void BuildWedgeEllipseCallout(const OutlineSource& source, Outline& outline) {
    if (source.drawingML) {
        // The ellipse guides expect the tip in box coordinates and subtract the centre themselves,
        // so the centre is added here, where the rectangles store plain offsets.
        outline.adjust[0] = Offset(FractionOf(kSide, source.AdjustOr(0, kDrawingMLTipX)), kHalf);
        outline.adjust[1] = Offset(FractionOf(kSide, source.AdjustOr(1, kDrawingMLTipY)), kHalf);
    } else {
        outline.adjust[0] = source.AdjustOr(0, 1350);
        outline.adjust[1] = source.AdjustOr(1, 25920);
    }
    // Both vertex tables need the same length, since the conditional must yield one array type
    // that can become a span.
    outline.LoadOutline({source.drawingML ? kWedgeEllipseDrawingML : kWedgeEllipse,
                         kWedgeEllipsePath,
                         kEllipseGuides,
                         {},
                         0});
}

}  // namespace kx::templates
