// The outline builders of the preset families, one file each, and the conversions they share.
#pragma once

#include <cstdint>

#include "shapes/outline.h"

namespace kx::templates {

// Adjust values give angles in 16.16 fixed-point degrees (OfficeArt) or in 60,000ths of a degree
// (DrawingML, up to just under a full turn).
inline constexpr int32_t kFixedPerDegree = 65536;
// Dividing by this in integers drops the part of a degree: the circular arrow's default head
// angle, 1142319, becomes 19, so its guides work in whole degrees.
inline constexpr int32_t kAngleUnitsPerDegree = 60000;
// One unit short of 360 x 60000, so a clamped angle divided by kAngleUnitsPerDegree gives 359 at
// most. The circular arrow clamps its start and end angles to this. Its guides add 360 just once
// to a negative angle difference, which is enough only while both angles stay below a full turn.
inline constexpr int32_t kLastAngle = 21599999;

// The builders share one signature and return nothing, so a caller learns of no failure from the
// call itself. The source is read only, and the result goes into the outline passed in.
void BuildPlainPolygon(const OutlineSource& source, Outline& outline);
void BuildStar5(const OutlineSource& source, Outline& outline);
void BuildArc(const OutlineSource& source, Outline& outline);
void BuildPie(const OutlineSource& source, Outline& outline);
void BuildChord(const OutlineSource& source, Outline& outline);
void BuildSymbol(const OutlineSource& source, Outline& outline);
void BuildMathMultiply(const OutlineSource& source, Outline& outline);
void BuildDecagon(const OutlineSource& source, Outline& outline);
void BuildDodecagon(const OutlineSource& source, Outline& outline);
void BuildSnipRoundRect(const OutlineSource& source, Outline& outline);
void BuildPolygonFrameStar(const OutlineSource& source, Outline& outline);
void BuildMathSymbol(const OutlineSource& source, Outline& outline);
void BuildFunnel(const OutlineSource& source, Outline& outline);
void BuildCloud(const OutlineSource& source, Outline& outline);
void BuildCloudCallout(const OutlineSource& source, Outline& outline);
void BuildSwooshArrow(const OutlineSource& source, Outline& outline);
void BuildLeftCircularArrow(const OutlineSource& source, Outline& outline);
void BuildBlockArrow(const OutlineSource& source, Outline& outline);
void BuildBentArrow(const OutlineSource& source, Outline& outline);
void BuildUturnArrow(const OutlineSource& source, Outline& outline);

void BuildRoundRect(const OutlineSource& source, Outline& outline);
void BuildTriangle(const OutlineSource& source, Outline& outline);
void BuildParallelogram(const OutlineSource& source, Outline& outline);
void BuildTrapezoid(const OutlineSource& source, Outline& outline);
void BuildHexagon(const OutlineSource& source, Outline& outline);
void BuildOctagon(const OutlineSource& source, Outline& outline);
void BuildPlus(const OutlineSource& source, Outline& outline);
void BuildHomePlate(const OutlineSource& source, Outline& outline);
void BuildCube(const OutlineSource& source, Outline& outline);
void BuildPlaque(const OutlineSource& source, Outline& outline);
void BuildCan(const OutlineSource& source, Outline& outline);
void BuildDonut(const OutlineSource& source, Outline& outline);
void BuildChevron(const OutlineSource& source, Outline& outline);
// The full ellipse, which the bullet symbol falls back on.
void BuildEllipseTemplate(const OutlineSource& source, Outline& outline);
void BuildLineCallout(const OutlineSource& source, Outline& outline);
void BuildWedgeRectCallout(const OutlineSource& source, Outline& outline);
void BuildWedgeRoundRectCallout(const OutlineSource& source, Outline& outline);
void BuildWedgeEllipseCallout(const OutlineSource& source, Outline& outline);
void BuildConnector(const OutlineSource& source, Outline& outline);
void BuildFlowchart(const OutlineSource& source, Outline& outline);
void BuildActionButton(const OutlineSource& source, Outline& outline);
void BuildManyPointedStar(const OutlineSource& source, Outline& outline);
void BuildArrowCallout(const OutlineSource& source, Outline& outline);
void BuildFixedFigure(const OutlineSource& source, Outline& outline);
void BuildStar4OrDoubleWave(const OutlineSource& source, Outline& outline);
void BuildCurvedArrow(const OutlineSource& source, Outline& outline);
void BuildFoldedCornerOrBevel(const OutlineSource& source, Outline& outline);
void BuildBracketOrBrace(const OutlineSource& source, Outline& outline);
void BuildRibbonOrWave(const OutlineSource& source, Outline& outline);
void BuildSymbolShape(const OutlineSource& source, Outline& outline);
void BuildBlockArcOrNoSymbol(const OutlineSource& source, Outline& outline);
// Fills the outline's adjust slots first, then loads the tables whose guides read them. Without
// drawingML, angles are cut to whole degrees and an inner radius of 0 or none becomes 5400. With
// it, the head size is clamped to 0..25000 and a given band to 0..twice the head, so a head of
// 5000 caps the band at 10000. Both are then scaled by the box's shorter side: a frame twice as
// wide as high gets a box half as high as wide, with cy at a quarter of kGeometryBoxSize. A frame
// with no width or height uses the square box, which avoids a division by zero.
void BuildCircularArrow(const OutlineSource& source, Outline& outline);
void BuildGear(const OutlineSource& source, Outline& outline);

// A DrawingML fraction (1/100000) of a length, truncated: int(length x fraction / 100000).
int32_t FractionOf(int32_t length, int32_t fraction);
// A given adjust value clamped to first..last, or the default when it was not given.
int32_t AdjustClamped(const OutlineSource& source, int slot, int32_t fallback, int32_t first, int32_t last);

}  // namespace kx::templates
