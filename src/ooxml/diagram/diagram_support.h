// The small operations that the diagram layout engine and the layout-definition reader share:
// comparisons, the test of which layouts are drawn, connector definitions and instances, and
// geometry helpers. Members of the groups and nodes are declared with their classes; what they
// promise is said here.
//
// Groups: placeNext() places the next point of the group (the first placement also fixes the
// group's rectangle; a later point of another size gets its own size); pointSize() and
// pointPosition() answer only for points already placed; addShapeDef() with index -1 replaces the
// default shape, otherwise appends a shape for one point (giving the point its index when the
// index names one). Nodes: buildChildOrder() records, for every point of the data model after the
// first, which child of which node it belongs to; the align, fit and centre helpers move
// children's placed points together with their descendants.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "ooxml/diagram/diagram_layout_def.h"

namespace kx {

// a op b for the operators equ, gt, gte, lt, lte and neq; false for any other.
bool DiagramCompare(int32_t a, int32_t b, DiagramOperator op);
// The same, also reporting through `flag` whether the answer is final: equ sets it when equal,
// gt sets it when not greater, lt clears it when greater; it is left alone otherwise.
bool DiagramCompareTracked(int32_t a, int32_t b, DiagramOperator op, uint8_t& flag);

// Whether the engine draws a layout of this category and its definition's priority.
bool IsSupportedDiagramLayout(const DiagramLayoutDef& layout, uint16_t category);

// The "val" of a condition, read by the argument it tests.
int32_t ReadConditionValue(DiagramConditionArg arg, const char* value);

// Copies a shape definition's adjust values into shape properties, when there are any.
void CopyAdjustValues(ShapeProperties& properties, const Vector<int32_t>& values);

// Size requests ---------------------------------------------------------------------------------
// Gives the node (or the parent of the node the constraint names) the size request that a
// constraint with a factor other than 1 on a size or spacing implies.
void ApplyConstraint(DiagramLayoutNode& node, const DiagramConstraint& constraint,
                     const DiagramConstraintValue* reference);
// Keeps one of each equal inequality in the group's list, the stricter of a pair replacing the other.
void InsertReplacing(DiagramPresGroup& group, const DiagramConstraint& constraint);

// Result bits of ApplySizeConstraints.
namespace DiagramSizeChange {
inline constexpr uint32_t Width = 1, Height = 2, Both = 3, Held = 0x80;
}
// Holds `rect` to the group's inequalities on width and height.
uint32_t ApplySizeConstraints(const DiagramLayoutNode& node, DiagramRect& rect);

// Connectors ------------------------------------------------------------------------------------
struct DiagramConnectorDef {
    int32_t begPts = 0;
    int32_t endPts = 0;
    uint16_t shapeType = 0;
    uint8_t begSty = 2;    // noArr
    uint8_t endSty = 0;    // arr
    uint8_t connRout = 3;  // stra
    uint8_t dim = 2;       // 2D
    uint8_t resolved = 0;
    int16_t sourceOffset = 0;
    int16_t destinationOffset = 0;
    DiagramPresGroup* source = nullptr;
    DiagramPresGroup* destination = nullptr;

    // The definition of a connector node's parameters; null when its algorithm has none.
    static std::unique_ptr<DiagramConnectorDef> fromParams(const DiagramLayoutNode& node);
};

namespace DiagramConnectorRouting {
inline constexpr uint8_t Bend = 0, Curve = 1, LongCurve = 2, Straight = 3;
}
namespace DiagramArrowStyle {
inline constexpr uint8_t Arrow = 0, Auto = 1, NoArrow = 2;
}

struct DiagramConnectorInstance {
    DiagramConnectorDef* definition = nullptr;
    int32_t source = -1;  // point indices in the source and destination groups
    int32_t destination = -1;
    uint16_t shapeType = 0;
};

// The shape type that draws a connector of this definition in this flow direction; `shapeType`
// is left as it was where the definition picks none.
void DiagramConnectorShapeType(const DiagramConnectorDef& definition, int32_t direction, uint16_t& shapeType);
// Gives the connector's point shape the instance's shape type. A shape that leaves its type to the
// connector ("conn", or none) and is given none is drawn as the diagrams' default arrow, one at the
// end; a shape type of the layout's own stays.
void ApplyConnectorShapeType(const DiagramConnectorInstance& instance, DiagramShapeDef& shape);
// Appends a connector instance for the node's group; null when there is no definition.
DiagramConnectorInstance* AddConnector(DiagramLayoutNode& node, Vector<DiagramConnectorInstance>& instances,
                                       int32_t direction);
// Fixes the instance's shape type, and its ends from the definition or the given siblings.
void ResolveDiagramConnector(const DiagramLayoutNode& node, DiagramConnectorInstance& instance,
                             int32_t direction, DiagramPresGroup* source, DiagramPresGroup* destination);

// The anchor point of a rectangle; nothing for a code that is no anchor.
std::optional<DiagramPosition> RectAnchorPoint(const DiagramRect& rect, int32_t anchor);
void DiagramConnectRects(DiagramPosition& start, DiagramPosition& end, const DiagramRect& a,
                         const DiagramRect& b, int32_t anchorA, int32_t anchorB);

// Geometry --------------------------------------------------------------------------------------
// 180 for fromR, 90 for fromT, 270 for fromB, else 0; true when the angle is not 0.
bool DiagramDirectionAngle(int32_t direction, int32_t& angle);
int32_t PointDistance(DiagramPosition p, DiagramPosition q);
int32_t DiagramLengthValue(const DiagramConstraintValue& value, DiagramPosition p, DiagramPosition q,
                           int32_t given);
void CycleNodePlacement(DiagramPosition& result, DiagramRect& box, DiagramPosition a, DiagramPosition b,
                        int32_t d, int32_t diameter, bool mirror);
void RotatePoints(DiagramPosition* points, size_t count, DiagramPosition centre, double degrees);
// The direction from p to q in degrees, y up; both arguments' y values are negated in place.
int32_t VectorAngleDegrees(DiagramPosition& p, DiagramPosition& q);
void RotateOffset(DiagramPosition& offset, int32_t numerator, int32_t denominator, int32_t baseAngle,
                  int32_t value);

struct DiagramSnakeFit {
    int16_t count = 0;
    int16_t rows = 0, columns = 0;
    // In: node width factor, node height factor, spacing factor. Out: unit width, unit height, spacing.
    double width = 0.0, height = 0.0, spacing = 0.0;
};
// The column count that gives the largest unit width for `count` nodes in the node group's box.
void FitDiagramSnake(const DiagramLayoutNode& node, DiagramSnakeFit& fit);

// Name series -----------------------------------------------------------------------------------
// The index of the name's first digit, -1 without one; `tail` gets the number of characters after
// the first run of digits.
int16_t SplitNameDigits(std::string_view name, int32_t& tail);
// How many groups form a series with the name of this id ("level1", "level2", ...).
int16_t CountNameSeries(const DiagramDataModel& model, int32_t nameId, DiagramPointType type);

}  // namespace kx
