// The layout engine's own operations: constraint evaluation and lookups, the algorithms, text and
// connector nodes. Only the engine's files include this; readers go through diagram_layout.h.
//
// Every algorithm visits the children of the node's current point (its cursor) in the child order
// built before layout; a child's constraint values are those of the point at the child's cursor.
// Lengths are twips; font sizes twentieths of a point while laying out.
#pragma once

#include <cstdint>

#include "ooxml/diagram/diagram_support.h"

namespace kx {

class TextStyleState;

// Constraint values ------------------------------------------------------------------------------
// The first value of `type` in list k, else in list 0; null when k names no list.
DiagramConstraintValue* FindConstraintValue(DiagramPresGroup* group, int32_t k, DiagramConstraintType type);
// The value for the group's point i, through that point's constraint-list index.
DiagramConstraintValue* FindPointConstraintValue(DiagramPresGroup* group, int32_t i,
                                                 DiagramConstraintType type);
// The value of a node's point at its cursor; null for a node without a group.
DiagramConstraintValue* CurrentValue(const DiagramLayoutNode& node, DiagramConstraintType type);
// The constraint-list index of the node's point at its cursor.
int32_t CurrentListIndex(const DiagramLayoutNode& node);

// Turns every constraint of every node of the tree into values in the groups they are for; once.
void EvaluateConstraints(DiagramLayoutNode& node);
void EvaluateConstraintList(DiagramLayoutNode& node, int32_t k, Vector<DiagramConstraint>& list);
void MergeConstraintValue(DiagramPresGroup* group, int32_t k, DiagramPointType type,
                          const DiagramConstraintValue& value);
void MergeIntoDescendants(DiagramLayoutNode& node, int32_t k, DiagramPointType type,
                          const DiagramConstraintValue& value);
DiagramConstraintValue* FindReferencedValue(DiagramLayoutNode& node, int32_t k, const DiagramConstraint& c);

// The children of the node's current point, in child order; empty when it has none.
const Vector<int16_t>& CurrentChildOrder(const DiagramLayoutNode& node);
// The sum of the factors of `type` over the children of the node's current point.
double SumChildFactors(const DiagramLayoutNode& node, DiagramConstraintType type);
// A coordinate or length for a positional constraint of `target` type on `child`, whose
// provisional box is `rect`; `fallback` where the value gives none.
int32_t ResolvePosition(const DiagramLayoutNode& child, const DiagramConstraintValue& value, int32_t fallback,
                        DiagramConstraintType target, const DiagramRect& rect);
double ResolveUserLength(const DiagramDataModel& model, const DiagramConstraintValue& value,
                         const DiagramPresGroup& origin, bool sideways);
// A text margin: 2 when `out` is a factor of the font size, 5 when it is a length in twips.
int32_t ResolveMargin(const DiagramLayoutNode& node, const DiagramConstraintValue& value, double& out,
                      bool sideways);
// The font size (twentieths of a point) a primFontSz value stands for, following its references.
int32_t PrimaryFontSize(const DiagramDataModel& model, const DiagramConstraintValue* value);
// The unit in twips that fits the node's text lines of `factorSum` into its group's height.
int32_t FitFontSize(const DiagramLayoutNode& node, int32_t referenceNode, double factorSum);

// The step for each placed point ----------------------------------------------------------------
// How far the laid-out point and its children reach along `type`.
struct DiagramExtent {
    DiagramConstraintType type = DiagramConstraintType::W;
    int32_t extent = 0;
};

struct DiagramPointStep {
    DiagramRect rect;
    DiagramSizeRequest* request = nullptr;
    DiagramExtent* extent = nullptr;
    int32_t direction = 0;  // the caller's flow, a linDir code
    DiagramConnectorInstance* connector = nullptr;
};

// Places the point at the node's cursor, lays its children out and advances the cursor.
void LayoutPoint(DiagramLayoutNode& node, const DiagramPointStep& step);

// A child connector waiting for both its ends to be placed.
struct DeferredConnector {
    DiagramLayoutNode* node;
    DiagramRect rect;
    size_t instance;  // into the caller's instance list, which may grow meanwhile
    int32_t direction = 0;
    int32_t angle = 0;
};

// Gives a connector child its instance (appended to `instances`), with the groups `before` and
// `after` as its ends unless its definition names them; false when the child's group has no
// connector definition.
bool PrepareConnector(DiagramLayoutNode& child, Vector<DiagramConnectorInstance>& instances,
                      int32_t direction, DiagramPresGroup* before, DiagramPresGroup* after);
// The group of the child at `position` of an order, null beyond either end.
DiagramPresGroup* ChildGroupAt(const DiagramLayoutNode& node, const Vector<int16_t>& order,
                               ptrdiff_t position);
DiagramLayoutNode* ChildAt(const DiagramLayoutNode& node, const Vector<int16_t>& order, ptrdiff_t position);
// Lays the deferred connectors out, in order, with their instances.
void LayoutDeferred(const Vector<DeferredConnector>& deferred, Vector<DiagramConnectorInstance>& instances,
                    DiagramSizeRequest* request);

// Algorithms -------------------------------------------------------------------------------------
void LayoutComposite(DiagramLayoutNode& node, DiagramSizeRequest* passed);
void LayoutLinear(DiagramLayoutNode& node, DiagramSizeRequest* passed, DiagramExtent* extent);
void LayoutSnake(DiagramLayoutNode& node, DiagramSizeRequest* passed);
void LayoutCycle(DiagramLayoutNode& node, DiagramSizeRequest* passed);

// Text and connector nodes -----------------------------------------------------------------------
// Chooses the font size, margins, anchoring, alignment and bullets of a text node's group.
void ComputeTextSettings(DiagramLayoutNode& node, const DiagramRect& rect);
// Places a connector point between the two boxes its instance joins.
void LayoutConnectorPoint(DiagramLayoutNode& node, const DiagramPointStep& step);
void LayoutConnectorChildren(DiagramLayoutNode& node, DiagramSizeRequest* passed);
// Sets the children of a connector node side by side in units of the request, crossUnit across it.
void PlaceConnectorChildren(DiagramLayoutNode& node, DiagramSizeRequest& request, int32_t crossUnit);

}  // namespace kx
