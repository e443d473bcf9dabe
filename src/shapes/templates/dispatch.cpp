// Which builder makes the outline of each shape type. Types without a row have no outline of their
// own: they draw what custom geometry or path points give them.
#include <algorithm>

#include "shapes/templates/builders.h"

namespace kx {

namespace {

// Maps a shape type number to the function that builds its outline. Rows hold inclusive ranges of
// types, and FindOutlineBuilder scans them from the top and returns the builder of the matching
// row, or null when there is none. It only selects: the caller runs the builder, which reads the
// shape type from its source again if it serves several types.
struct BuilderRow {
    int32_t first, last;
    OutlineBuilder builder;
};

using namespace templates;

// The ranges ascend and do not overlap, so a type has at most one row; if two overlapped, the
// earlier would win. A builder may have several rows, because its types need not be adjacent: 323
// goes to BuildCloud between two ranges of BuildPolygonFrameStar. Widening a range is not enough
// to add a type, as the builder must know it too: BuildConnector returns without an outline for a
// type missing from its own table.
constexpr BuilderRow kBuilders[] = {
    {1, 1, BuildPlainPolygon},
    {2, 2, BuildRoundRect},
    {3, 4, BuildPlainPolygon},
    {5, 5, BuildTriangle},
    {6, 6, BuildPlainPolygon},
    {7, 7, BuildParallelogram},
    {8, 8, BuildTrapezoid},
    {9, 9, BuildHexagon},
    {10, 10, BuildOctagon},
    {11, 11, BuildPlus},
    {12, 12, BuildStar5},
    {13, 13, BuildBlockArrow},
    {15, 15, BuildHomePlate},
    {16, 16, BuildCube},
    {17, 17, BuildWedgeRoundRectCallout},
    {18, 18, BuildManyPointedStar},
    {19, 19, BuildArc},
    {20, 20, BuildPlainPolygon},
    {21, 21, BuildPlaque},
    {22, 22, BuildCan},
    {23, 23, BuildDonut},
    {24, 31, BuildPlainPolygon},
    {32, 40, BuildConnector},
    {41, 52, BuildLineCallout},
    {53, 54, BuildRibbonOrWave},
    {55, 55, BuildChevron},
    {56, 56, BuildPlainPolygon},
    {57, 57, BuildBlockArcOrNoSymbol},
    {58, 60, BuildManyPointedStar},
    {61, 61, BuildWedgeRectCallout},
    {62, 62, BuildWedgeRoundRectCallout},
    {63, 63, BuildWedgeEllipseCallout},
    {64, 64, BuildRibbonOrWave},
    {65, 65, BuildFoldedCornerOrBevel},
    {66, 70, BuildBlockArrow},
    {71, 74, BuildFixedFigure},
    {75, 75, BuildPlainPolygon},
    {76, 76, BuildBlockArrow},
    {77, 83, BuildArrowCallout},
    {84, 84, BuildFoldedCornerOrBevel},
    {85, 88, BuildBracketOrBrace},
    {89, 90, BuildBlockArrow},
    {91, 91, BuildBentArrow},
    {92, 92, BuildManyPointedStar},
    {93, 94, BuildBlockArrow},
    {95, 95, BuildBlockArcOrNoSymbol},
    {96, 98, BuildSymbolShape},
    {99, 99, BuildCircularArrow},
    {101, 101, BuildUturnArrow},
    {102, 105, BuildCurvedArrow},
    {106, 106, BuildCloudCallout},
    {107, 108, BuildRibbonOrWave},
    {109, 111, BuildPlainPolygon},
    {112, 116, BuildFlowchart},
    {117, 119, BuildPlainPolygon},
    {120, 120, BuildFlowchart},
    {121, 121, BuildPlainPolygon},
    {122, 124, BuildFlowchart},
    {125, 125, BuildPlainPolygon},
    {126, 126, BuildFlowchart},
    {127, 129, BuildPlainPolygon},
    {130, 135, BuildFlowchart},
    {176, 176, BuildFlowchart},
    {177, 177, BuildPlainPolygon},
    {178, 181, BuildLineCallout},
    {182, 182, BuildBlockArrow},
    {183, 184, BuildSymbolShape},
    {185, 186, BuildBracketOrBrace},
    {187, 188, BuildStar4OrDoubleWave},
    {189, 200, BuildActionButton},
    {201, 202, BuildPlainPolygon},
    {210, 210, BuildSymbol},
    {211, 211, BuildPlainPolygon},
    {300, 306, BuildSnipRoundRect},
    {307, 308, BuildMathSymbol},
    {309, 309, BuildMathMultiply},
    {310, 312, BuildMathSymbol},
    {313, 313, BuildPolygonFrameStar},
    {314, 314, BuildDecagon},
    {315, 315, BuildDodecagon},
    {316, 316, BuildPie},
    {317, 317, BuildChord},
    {318, 322, BuildPolygonFrameStar},
    {323, 323, BuildCloud},
    {324, 327, BuildPolygonFrameStar},
    {331, 331, BuildFunnel},
    {332, 333, BuildGear},
    {334, 334, BuildSwooshArrow},
    {335, 335, BuildLeftCircularArrow},
    {336, 337, BuildPolygonFrameStar},
    {401, 401, BuildPlainPolygon},
};

}  // namespace

// Type 104 falls in the row 102 to 105 and gives BuildCurvedArrow, which subtracts 102 to pick its
// third bend. Types in the gaps, such as 14, 100 or 136 to 175, give null, as do negative numbers,
// so test the result before calling it.
OutlineBuilder FindOutlineBuilder(int32_t shapeType) {
    // Both ends count: 40 is still a connector, while 41 goes to BuildLineCallout.
    const auto* row = std::ranges::find_if(
        kBuilders, [shapeType](const BuilderRow& r) { return shapeType >= r.first && shapeType <= r.last; });
    return row == std::end(kBuilders) ? nullptr : row->builder;
}

}  // namespace kx
