// Connector nodes: the sibling and parent transitions (arrows, lines, arcs) that join two placed
// shapes. The algorithms defer them until both ends are placed; then each gets its box, shape
// type, adjust values, pads, rotation and flip from the two boxes it joins.
#include <algorithm>
#include <cstdlib>

#include "base/checked.h"
#include "ooxml/diagram/diagram_engine.h"

namespace kx {
namespace {

using CT = DiagramConstraintType;
using VK = DiagramValueKind;
using Dir = DiagramDirection;

// OfficeArt shape types a connector may take.
namespace ShapeType {
constexpr int32_t Rectangle = 1, Arc = 19, BentConnector3 = 34, BlockArc = 95, CircularArrow = 99;
}

// The anchors a connector may start from in each flow direction: the side facing the flow.
int32_t StartAnchorMask(int32_t direction) {
    switch (static_cast<Dir>(direction)) {
        case Dir::FromBottom:
            return 0x380;
        case Dir::FromLeft:
        case Dir::FromRight:
            return 0x38;
        case Dir::FromTop:
            return 0x7;
        default:
            return ~0;
    }
}

bool IsHorizontal(int32_t direction) {
    return direction == static_cast<int32_t>(Dir::FromLeft) ||
           direction == static_cast<int32_t>(Dir::FromRight);
}

std::optional<DiagramRect> PointBox(const DiagramPresGroup* group, int32_t index) {
    if (!group) return std::nullopt;
    const std::optional<DiagramPosition> at = group->pointPosition(index);
    const std::optional<DiagramSize> size = group->pointSize(index);
    if (!at || !size) return std::nullopt;
    return DiagramRect{at->x, at->y, size->width, size->height};
}

// The adjust values of a circular arrow from one end to the other about the centre that its diam
// constraint gives; true when it runs mirrored.
bool CircularArrowAdjusts(const DiagramLayoutNode& node, DiagramShapeDef& shape, DiagramPosition start,
                          DiagramPosition end, DiagramRect& box, bool radial) {
    const DiagramConstraintValue* d = CurrentValue(node, CT::Diam);
    bool negative = false;
    DiagramPosition centre{box.x + box.width / 2, box.y + box.height / 2};
    if (d && d->referenceType() == CT::ConnDist) {
        negative = d->value < 0;
        const int32_t distance = PointDistance(start, end);
        const int32_t diameter = DiagramLength(std::abs(d->value) * distance);
        if (distance > 0 && diameter > 0)
            CycleNodePlacement(centre, box, start, end, distance, diameter, negative);
    } else if (d && !radial) {
        const DiagramPresGroup* g =
            d->referenceNode() == node.nameId ? node.group : node.model.group(d->referenceNode());
        if (g && g->hasPlacedPoint())
            if (const std::optional<DiagramRect> around = PointBox(g, g->current)) {
                const int32_t side = std::min(around->width, around->height);
                box = {around->x + (around->width - side) / 2, around->y + (around->height - side) / 2, side,
                       side};
            }
        centre = {box.x + box.width / 2, box.y + box.height / 2};
    }
    int32_t a1 = 0, a2 = 0;
    if (d) {
        DiagramPosition from{start.x - centre.x, start.y - centre.y}, to{end.x - centre.x, end.y - centre.y};
        DiagramPosition origin{}, origin2{};
        DiagramPosition first = negative ? from : to, second = negative ? to : from;
        a1 = VectorAngleDegrees(origin, first) % 360;
        a2 = VectorAngleDegrees(origin2, second) % 360;
    }
    for (int32_t value : {6000, 600000, (a2 - 10) * 60000, a1 * 60000, 6000})
        shape.adjustValues.push_back(value);
    return negative;
}

void ApplyPads(const DiagramLayoutNode& node, DiagramRect& box, DiagramPosition start, DiagramPosition end,
               int32_t thickness, bool horizontal) {
    if (const DiagramConstraintValue* pad = CurrentValue(node, CT::BegPad)) {
        const int32_t length = DiagramLengthValue(*pad, start, end, thickness);
        (horizontal ? box.x : box.y) += length;
        (horizontal ? box.width : box.height) -= length;
    }
    if (const DiagramConstraintValue* pad = CurrentValue(node, CT::EndPad))
        (horizontal ? box.width : box.height) -= DiagramLengthValue(*pad, start, end, thickness);
}

}  // namespace

void LayoutConnectorPoint(DiagramLayoutNode& node, const DiagramPointStep& step) {
    DiagramPresGroup& group = *node.group;
    const DiagramRect& rect = step.rect;
    if (!step.connector || !step.connector->definition) {
        group.placeNext(rect);
        return;
    }
    DiagramConnectorInstance& instance = *step.connector;
    const DiagramConnectorDef& definition = *instance.definition;
    int32_t angle = 0;
    bool rotated = false;
    DiagramShapeDef* shape = nullptr;
    if (definition.connRout == DiagramConnectorRouting::Bend) {
        auto made = std::make_unique<DiagramShapeDef>();
        if (DiagramDirectionAngle(step.direction, angle)) {
            made->rot = angle;
            rotated = true;
        }
        shape = made.get();
        group.addShapeDef(node.cursor, std::move(made));
    } else {
        shape = group.shapeDefAt(node.cursor);
    }
    if (!shape) return;
    const bool radial = definition.begPts == DiagramAnchor::Radial;
    const bool curved = (radial && definition.connRout == DiagramConnectorRouting::Curve) ||
                        definition.connRout == DiagramConnectorRouting::LongCurve;
    ApplyConnectorShapeType(instance, *shape);
    if (definition.destination && instance.destination > definition.destination->current)
        instance.destination = 0;

    const DiagramRect sourceBox = PointBox(definition.source, instance.source).value_or(rect);
    const DiagramRect destinationBox = PointBox(definition.destination, instance.destination).value_or(rect);
    int32_t startAnchor = definition.begPts & StartAnchorMask(step.direction);
    if (startAnchor == 0) startAnchor = definition.begPts;
    DiagramPosition start, end;
    DiagramConnectRects(start, end, sourceBox, destinationBox, startAnchor,
                        curved ? DiagramAnchor::BottomCentre : DiagramAnchor::Auto);

    const bool horizontal = IsHorizontal(step.direction);
    DiagramRect box = rect;
    int32_t thickness = horizontal ? rect.width : rect.height;
    bool directionRotates = true, flip = false;
    uint16_t flags = 0;
    switch (shape->shapeType) {
        case ShapeType::Arc:
            flags |= DiagramPointFlag::NoFill;
            break;
        case ShapeType::Rectangle:
            thickness = rect.height;
            box.x = std::min(start.x, end.x);
            box.y = std::min(start.y, end.y);
            if (horizontal) {
                box.y -= rect.height / 2;
                box.width = std::abs(end.x - start.x);
            } else {
                box.x -= rect.height / 2;
                box.width = rect.height;
                box.height = std::abs(end.y - start.y);
            }
            directionRotates = false;
            break;
        case ShapeType::BentConnector3:
            shape->adjustValues.push_back(50000);
            box = {end.x, start.y, start.x - end.x, end.y - start.y};
            break;
        case ShapeType::CircularArrow:
            flip = CircularArrowAdjusts(node, *shape, start, end, box, radial);
            break;
        default:
            break;
    }
    if (!curved) ApplyPads(node, box, start, end, thickness, horizontal);
    if (definition.connRout == DiagramConnectorRouting::Curve &&
        shape->shapeType != ShapeType::CircularArrow && shape->shapeType != ShapeType::BlockArc && !radial &&
        node.parent && node.parent->group) {
        const DiagramPresGroup& parent = *node.parent->group;
        const std::optional<DiagramPosition> at = parent.pointPosition(parent.current);
        box = {at ? at->x : parent.rect.x, at ? at->y : parent.rect.y, parent.rect.width, parent.rect.height};
    }
    group.placeNext(box);
    if (!rotated && directionRotates && DiagramDirectionAngle(step.direction, angle))
        group.setCurrentRotation(angle);
    if (flip) group.setCurrentFlip(true);
    group.setCurrentFlags(flags);
}

void LayoutConnectorChildren(DiagramLayoutNode& node, DiagramSizeRequest* passed) {
    DiagramSizeRequest* own = node.sizeRequest.get();
    const bool underConnector =
        node.parent && node.parent->algorithmType() == DiagramAlgorithmType::Connector;
    DiagramSizeRequest* request =
        own && (underConnector || !passed || own->primaryType != passed->primaryType) ? own : passed;
    if (!request) return;
    const Vector<int16_t>& order = CurrentChildOrder(node);
    double sum = 0.0;
    if (request->unit == 0)
        for (size_t i = 0; i < order.size(); ++i)
            if (const DiagramLayoutNode* child = ChildAt(node, order, static_cast<ptrdiff_t>(i)))
                if (const DiagramConstraintValue* v = CurrentValue(*child, request->primaryType)) {
                    if (v->kind == VK::Factor) sum += v->value;
                    if (v->kind == VK::Unbounded) sum += SumChildFactors(*child, request->primaryType);
                }
    const DiagramRect& box = node.group->rect;
    int32_t crossUnit;
    if (request->unitType == CT::PrimFontSz) {
        if (request->unit == 0)
            request->unit = FitFontSize(node, own ? own->referenceNode : node.nameId, sum);
        crossUnit = box.width;
    } else {
        // Without factors the one child takes the whole length.
        if (request->unit == 0)
            request->unit = DiagramLength((request->primaryType == CT::W ? box.width : box.height) /
                                          (sum != 0.0 ? sum : 1.0));
        crossUnit = request->unit;
    }
    PlaceConnectorChildren(node, *request, crossUnit);
}

void PlaceConnectorChildren(DiagramLayoutNode& node, DiagramSizeRequest& request, int32_t crossUnit) {
    const CT crossType = request.primaryType == CT::W ? CT::H : CT::W;
    const Vector<int16_t>& order = CurrentChildOrder(node);
    const DiagramRect& box = node.group->rect;
    const std::optional<DiagramPosition> origin = node.group->pointPosition(node.group->current);
    int32_t x = origin ? origin->x : box.x;
    int32_t y = origin ? origin->y : box.y;
    int32_t previousWidth = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        DiagramLayoutNode* child = ChildAt(node, order, static_cast<ptrdiff_t>(i));
        if (!child || !child->group) continue;
        const DiagramConstraintValue* p = CurrentValue(*child, request.primaryType);
        if (!p) continue;
        if (!CurrentValue(*child, CT::L)) DiagramAdvance(x, previousWidth);
        DiagramRect place{x, y, box.width, box.height};
        if (const DiagramConstraintValue* rOff = CurrentValue(*child, CT::ROff))
            place.x += DiagramLength(rOff->value * (request.primaryType == CT::H ? crossUnit : request.unit));
        if (const DiagramConstraintValue* t = CurrentValue(*child, CT::T);
            t && t->kind == VK::FactOnly && t->referenceNode() != child->nameId &&
            (t->referenceType() == CT::H || t->referenceType() == CT::B))
            if (const DiagramPresGroup* other = node.model.group(t->referenceNode())) {
                const std::optional<DiagramPosition> at = other->pointPosition(other->current);
                place.y = DiagramLength((other->rect.height + (at ? at->y : 0)) * t->value);
            }
        if (p->kind != VK::Unbounded) {
            if (const DiagramConstraintValue* s = CurrentValue(*child, crossType))
                (crossType == CT::H ? place.height : place.width) = DiagramLength(crossUnit * s->value);
            (crossType == CT::H ? place.width : place.height) = DiagramLength(request.unit * p->value);
        }
        LayoutPoint(*child, {.rect = place, .request = &request});
        previousWidth = place.width;
    }
}

}  // namespace kx
