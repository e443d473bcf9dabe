// The outline builders of the preset families, one file each, and the conversions they share.
#pragma once

#include <cstdint>

#include "shapes/outline.h"

namespace kx::templates {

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

// A DrawingML fraction (1/100000) of a length, truncated: int(length x fraction / 100000).
int32_t FractionOf(int32_t length, int32_t fraction);
// A given adjust value clamped to first..last, or the default when it was not given.
int32_t AdjustClamped(const OutlineSource& source, int slot, int32_t fallback, int32_t first, int32_t last);

}  // namespace kx::templates
