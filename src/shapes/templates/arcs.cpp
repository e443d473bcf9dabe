// The arc, the pie and the chord: one ellipse arc between two angles. DrawingML angles count on the
// frame, so in a stretched frame they are moved to the rays of the square box first.
#include <algorithm>
#include <cmath>

#include "shapes/ellipse_angles.h"
#include "shapes/templates/builders.h"

namespace kx::templates {

namespace {

using namespace notation;

// The OfficeArt arc: a filled, unstroked slice to the centre, then the stroked arc alone.
constexpr GuideFormula kArcGuides[] = {Val(Adj(0)), Val(Adj(1)), Val(Adj(2)), Val(Adj(3))};
constexpr PathVertex kOfficeArtArc[] = {
    P(G(2), G(3)), P(Len(21600), Len(21600)), P(DegG(0), DegG(1)), P(G(2), G(3)),
    P(G(2), G(3)), P(Len(21600), Len(21600)), P(DegG(0), DegG(1))};
constexpr PathVertex kDrawingMLArc[] = {
    P(10800, 10800), P(Len(10800), Len(10800)), P(DegG(0), DegG(1)), P(10800, 10800),
    P(10800, 10800), P(Len(10800), Len(10800)), P(DegG(0), DegG(1))};
constexpr PathSegment kArcPath[] = {ArcCw(), NoStroke, L(), Z, N, ArcCw(), NoFill, N};

// Pie and chord: f4 is the clockwise sweep from the start to the end angle, in 1..360.
constexpr GuideFormula kSweepGuides[] = {
    Val(Adj(0)),     Val(Adj(1)), Sum(F(1), 0, F(0)), Sum(F(2), 360), IfPositive(F(2), F(2), F(3)),
    Sum(F(0), F(4)),
};
constexpr PathVertex kPie[] = {P(10800, 10800), P(Len(10800), Len(10800)), P(DegG(5), DegG(0)),
                               P(10800, 10800)};
constexpr PathSegment kPiePath[] = {ArcCcw(), L(), Z, N};
constexpr PathVertex kChord[] = {P(10800, 10800), P(Len(10800), Len(10800)), P(DegG(0), DegG(5))};
constexpr PathSegment kChordPath[] = {ArcCw(), Z, N};

float DrawingMLAngle(const OutlineSource& source, int slot, int32_t fallbackDegrees) {
    if (!source.adjustGiven[slot]) return float(fallbackDegrees);
    return float(std::clamp(source.adjust[slot], 0, kLastAngle) / kAngleUnitsPerDegree);
}

// Start and end angle of a DrawingML arc, corrected for the frame and truncated to whole degrees.
void SetDrawingMLAngles(const OutlineSource& source, Outline& outline, int32_t start, int32_t end) {
    float a0 = DrawingMLAngle(source, 0, start), a1 = DrawingMLAngle(source, 1, end);
    AdjustArcAngles(0, 0, kGeometryBoxSize, kGeometryBoxSize, source.width, source.height, a0, a1);
    outline.adjust[0] = static_cast<int32_t>(a0);
    outline.adjust[1] = static_cast<int32_t>(a1);
}

}  // namespace

void BuildArc(const OutlineSource& source, Outline& outline) {
    if (source.drawingML) {
        SetDrawingMLAngles(source, outline, 270, 0);
        outline.LoadOutline({kDrawingMLArc, kArcPath, kArcGuides, {}, 0});
        return;
    }
    // OfficeArt angles are 16.16 fixed-point degrees; the centre defaults to the bottom-left corner.
    outline.adjust[0] = source.adjustGiven[0] ? source.adjust[0] / kFixedPerDegree : 270;
    outline.adjust[1] = source.adjust[1] / kFixedPerDegree;
    outline.adjust[2] = source.adjustGiven[2] ? source.adjust[2] : 0;
    outline.adjust[3] = source.AdjustOr(3, kGeometryBoxSize);
    outline.LoadOutline({kOfficeArtArc, kArcPath, kArcGuides, {}, 0});
}

void BuildPie(const OutlineSource& source, Outline& outline) {
    SetDrawingMLAngles(source, outline, 0, 270);
    outline.LoadOutline({kPie, kPiePath, kSweepGuides, {}, 0});
}

void BuildChord(const OutlineSource& source, Outline& outline) {
    SetDrawingMLAngles(source, outline, 45, 270);
    outline.LoadOutline({kChord, kChordPath, kSweepGuides, {}, 0});
}

}  // namespace kx::templates
