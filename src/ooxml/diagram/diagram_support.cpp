/*
 * Holds the shared mechanics of diagram layout: comparing and applying constraints, placing
 * points, moving laid-out children, choosing and joining connectors, and the geometry of cycles
 * and snakes. A group's `current` marks its last placed point, while a node's `cursor` and
 * `childOrders` tell which child points belong to the position being worked on. buildChildOrder
 * must run before the offset, align, fit and centre methods, which do nothing while the orders are
 * empty. Connectors are created by AddConnector and get their end points from
 * ResolveDiagramConnector, which reads each end group's `current`.
 */
#include "ooxml/diagram/diagram_support.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/checked.h"
#include "base/math.h"
#include "base/units.h"

namespace kx {

namespace {

using CT = DiagramConstraintType;

bool IsSizeOrSpacing(CT type) {
    return type == CT::H || type == CT::W || type == CT::Sp || type == CT::SibSp || type == CT::CtrX ||
           type == CT::CtrY;
}

bool RelatesHeightToWidth(const DiagramConstraint& c) {
    return (c.type == CT::H && c.refType == CT::W) || (c.type == CT::W && c.refType == CT::H);
}

// The dimension a spacing or centre constraint sizes.
CT SharedDimension(CT type) {
    switch (type) {
        case CT::Sp:
        case CT::SibSp:
        case CT::CtrX:
            return CT::W;
        case CT::CtrY:
            return CT::H;
        default:
            return type;
    }
}

// The range of each category's supported codes; codes outside it are not drawn. A list whose
// priority is below 1000 keeps the category's own code: that is the plain block list that a new
// diagram gets, drawn by the snake algorithm like the other lists.
struct SupportedRange {
    uint16_t category, first, last;
    std::initializer_list<uint16_t> except;
};

bool InSupportedTable(uint16_t category, uint16_t code) {
    static const SupportedRange kRanges[] = {
        {DiagramCategory::List, 100, 122, {}},
        {DiagramCategory::Process, 201, 232, {224, 228}},
        {DiagramCategory::Cycle, 301, 313, {}},
        {DiagramCategory::Relationship, 501, 531, {503, 510, 512, 515, 520}},
        {DiagramCategory::OtherP, 603, 604, {}},
        {DiagramCategory::Matrix, 701, 703, {}},
        {DiagramCategory::OtherC, 801, 820, {807, 809}},
    };
    for (const SupportedRange& range : kRanges) {
        // The first row of the category decides alone, so a category needs all its codes in one
        // row. Process 230 lies in 201 to 232 and is accepted, 224 lies there too but is excepted,
        // and List 123 is past its last code.
        if (range.category != category) continue;
        if (code < range.first || code > range.last) return false;
        return std::find(range.except.begin(), range.except.end(), code) == range.except.end();
    }
    return false;
}

}  // namespace

bool DiagramCompare(int32_t a, int32_t b, DiagramOperator op) {
    switch (op) {
        case DiagramOperator::Equ:
            return a == b;
        case DiagramOperator::Gt:
            return a > b;
        case DiagramOperator::Gte:
            return a >= b;
        case DiagramOperator::Lt:
            return a < b;
        case DiagramOperator::Lte:
            return a <= b;
        case DiagramOperator::Neq:
            return a != b;
        default:
            // An operator outside the six cases never holds, so a caller that enforces failed
            // comparisons treats it as violated.
            return false;
    }
}

// Compares like DiagramCompare and also updates `flag` for three operators. With 5 and 5, Equ
// returns true and sets it, Gt returns false and sets it, and Lt returns false and leaves it as it
// was. Only Lt with a larger left side clears it, so the caller must initialise the flag and can
// carry it through several calls.
bool DiagramCompareTracked(int32_t a, int32_t b, DiagramOperator op, uint8_t& flag) {
    switch (op) {
        case DiagramOperator::Equ:
            if (a != b) return false;
            flag = 1;
            return true;
        case DiagramOperator::Gt:
            if (a > b) return true;
            flag = 1;
            return false;
        case DiagramOperator::Lt:
            if (a > b) flag = 0;
            return a < b;
        default:
            return DiagramCompare(a, b, op);
    }
}

bool IsSupportedDiagramLayout(const DiagramLayoutDef& layout, uint16_t category) {
    const uint16_t code = layout.layoutCode(category);
    return code != 0 && InSupportedTable(category, code);
}

void CopyAdjustValues(ShapeProperties& properties, const Vector<int32_t>& values) {
    // With no values the shape keeps the adjust values it already has; otherwise the new list
    // replaces them all.
    if (values.empty()) return;
    properties.adjustValues.clear();
    // Presets name a single adjust value "adj" and several "adj1", "adj2" and on.
    for (size_t i = 0; i < values.size(); ++i) {
        OpcString name("adj");
        // The suffix is a single character, hence the cap at '9'. Two values become "adj1" and
        // "adj2", while a lone value stays "adj" without a digit.
        if (values.size() > 1) name += static_cast<char>('1' + std::min<size_t>(i, 8));
        properties.adjustValues.push_back({.key = PackGuideName(name), .value = values[i]});
    }
}

// Groups and points ------------------------------------------------------------------------------

void DiagramPresGroup::placeNext(const DiagramRect& place) {
    // The first placement fixes the group's rect, with the group's offset added, before `current`
    // leaves -1. Later placements are measured against that rect: after a first place of 100 by
    // 50, a second of 100 by 50 stores no size of its own, while one of 80 by 50 does. `current`
    // advances even when the group has no point for the position.
    if (current == -1) rect = {place.x + dx, place.y + dy, place.width, place.height};
    ++current;
    DiagramPresPoint* placed = currentPoint();
    if (!placed) return;
    placed->x = place.x + dx;
    placed->y = place.y + dy;
    if (place.width != rect.width || place.height != rect.height)
        placed->setOwnSize({place.width, place.height});
}

std::optional<DiagramSize> DiagramPresGroup::pointSize(int32_t i) const {
    // Points after `current` have not been placed yet, so they have no size to report. A placed
    // point without its own size shares the group's, which is why pointSize can change when the
    // group's rect is resized.
    if (current == -1 || i > current) return std::nullopt;
    const DiagramPresPoint* p = point(i);
    if (!p) return std::nullopt;
    return p->ownSize ? *p->ownSize : DiagramSize{rect.width, rect.height};
}

std::optional<DiagramPosition> DiagramPresGroup::pointPosition(int32_t i) const {
    if (current == -1 || i > current) return std::nullopt;
    const DiagramPresPoint* p = point(i);
    if (!p) return std::nullopt;
    return DiagramPosition{p->x, p->y};
}

void DiagramPresGroup::setCurrentFlags(uint16_t bits) {
    if (DiagramPresPoint* p = currentPoint()) p->flags |= bits;
}

void DiagramPresGroup::setCurrentRotation(int32_t degrees) {
    if (DiagramPresPoint* p = currentPoint()) {
        p->rotation = degrees;
        // The flag tells a rotation stated as 0 apart from a point that was given none.
        p->flags |= DiagramPointFlag::RotationGiven;
    }
}

void DiagramPresGroup::setCurrentFlip(bool on) {
    if (DiagramPresPoint* p = currentPoint()) {
        if (on)
            p->flags |= DiagramPointFlag::FlipH;
        else
            p->flags &= ~DiagramPointFlag::FlipH;
    }
}

DiagramPointType DiagramPresGroup::assocPointType() const {
    const DiagramPresPoint* first = point(0);
    const DiagramPoint* associated = first ? first->associatedPoint() : nullptr;
    return associated ? associated->type : DiagramPointType::None;
}

int32_t DiagramPresGroup::assocParagraphCount() const {
    const DiagramPresPoint* first = point(0);
    // The group's first point stands for the whole group. If it carries PresParOf, or has no
    // associated point or text, the count is 0.
    if (!first || (first->flags & DiagramPointFlag::PresParOf)) return 0;
    const DiagramPoint* associated = first->associatedPoint();
    return associated && associated->text ? static_cast<int32_t>(associated->text->paragraphs.size()) : 0;
}

DiagramShapeDef* DiagramPresGroup::shapeDefOf(const DiagramPresPoint& p) const {
    return p.shapeIndex < shapeDefs.size() ? shapeDefs[p.shapeIndex].get() : nullptr;
}

DiagramShapeDef* DiagramPresGroup::shapeDefAt(int32_t i) const {
    const DiagramPresPoint* p = point(i);
    return p ? shapeDefOf(*p) : nullptr;
}

int32_t DiagramPresGroup::currentShapeRotation() const {
    const DiagramShapeDef* shape = shapeDefAt(current);
    return shape ? DiagramLength(shape->rot) : 0;
}

void DiagramPresGroup::addShapeDef(int32_t pointIndex, std::unique_ptr<DiagramShapeDef> shape) {
    // Slot 0 is reserved for the shape of the group as a whole, given with index -1, and stays
    // null until that arrives. The first shape added for a single point therefore lands in slot 1,
    // and the point's shapeIndex becomes 1.
    if (shapeDefs.empty()) shapeDefs.emplace_back();
    if (pointIndex == -1) {
        shapeDefs[0] = std::move(shape);
        return;
    }
    shapeDefs.push_back(std::move(shape));
    if (DiagramPresPoint* p = point(pointIndex)) p->shapeIndex = static_cast<uint16_t>(shapeDefs.size() - 1);
}

void DiagramPresGroup::addConstraintValue(int32_t k, DiagramConstraintType type, DiagramValueKind kind,
                                          uint16_t reference, double value) {
    appendConstraintValue(
        k,
        {.type = type, .kind = kind, .reference = reference, .statedReference = reference, .value = value});
}

void DiagramPresGroup::appendConstraintValue(int32_t k, const DiagramConstraintValue& value) {
    // An index outside the existing lists opens a new list at the end, not at position k. With
    // three lists, both -1 and 7 create list 3, so a caller that wants to add to it afterwards
    // must use the new index.
    if (k < 0 || static_cast<size_t>(k) >= constraintValues.size()) {
        constraintValues.emplace_back();
        constraintValues.back().push_back(value);
        return;
    }
    constraintValues[k].push_back(value);
}

// Nodes -----------------------------------------------------------------------------------------

DiagramLayoutNode* DiagramLayoutNode::findByName(int32_t id) {
    for (const std::unique_ptr<DiagramLayoutNode>& child : children) {
        // The search is depth first: a child is tested before its descendants, and these before
        // the next sibling. The node itself is not tested, so a match always has a place in some
        // child list below it.
        if (child->nameId == id) return child.get();
        if (DiagramLayoutNode* found = child->findByName(id)) return found;
    }
    return nullptr;
}

DiagramConstraintType DiagramLayoutNode::primaryDimension() const {
    // Without parameters the width leads. With parameters but no linear direction there is no
    // leading dimension and the result is None. A horizontal direction gives W, any other gives H.
    if (!algorithm || algorithm->params.empty()) return CT::W;
    const DiagramParamEntry* linDir = algorithm->find(DiagramParam::LinDir);
    if (!linDir) return CT::None;
    const auto direction = static_cast<DiagramDirection>(linDir->value);
    return direction == DiagramDirection::FromLeft || direction == DiagramDirection::FromRight ? CT::W
                                                                                               : CT::H;
}

bool DiagramLayoutNode::recordChildOrder(int32_t id) {
    for (size_t i = 0; i < children.size(); ++i) {
        DiagramLayoutNode& child = *children[i];
        if (child.nameId == id) {
            // The child's index goes into the latest order of its parent, and the child opens a
            // fresh order for the children of this new point. For a root with child a, and b below
            // a, the points a, b, b, a, b leave [0, 0] in the root and [0, 0], [0] in a: one list
            // for each point of a.
            if (childOrders.empty()) childOrders.emplace_back();
            childOrders.back().push_back(static_cast<int16_t>(i));
            if (!child.children.empty()) child.childOrders.emplace_back();
            return true;
        }
        // Not a direct child, so the name is looked for deeper; the first node that matches takes
        // the point and ends the search.
        if (child.recordChildOrder(id)) return true;
    }
    return false;
}

void DiagramLayoutNode::buildChildOrder() {
    const Vector<std::unique_ptr<DiagramPresPoint>>& points = model.presPoints;
    // Counting starts at 1, so the first presentation point is not recorded. A child is entered in
    // the order its parent opened last, so the points must be listed with each parent ahead of its
    // own children.
    for (size_t i = 1; i < points.size(); ++i) {
        const DiagramPresSet* set = points[i]->set();
        // A point without a name belongs to no node, not to the nameless ones.
        if (set && set->nameId >= 0) recordChildOrder(set->nameId);
    }
}

Vector<int16_t> DiagramLayoutNode::childPointIndices(const Vector<int16_t>& order, bool backwards) const {
    Vector<int16_t> indices;
    if (order.empty()) return indices;
    Vector<int32_t> counters(children.size(), 0);
    Vector<uint8_t> started(children.size(), 0);
    indices.reserve(order.size());
    for (const int16_t childIndex : order) {
        if (childIndex < 0 || static_cast<size_t>(childIndex) >= children.size()) {
            // The placeholder keeps the result parallel to `order`, so that position j means the
            // same in both lists.
            indices.push_back(-1);
            continue;
        }
        int32_t& counter = counters[childIndex];
        // Each child's counter starts from its cursor the first time the child appears and then
        // runs on by itself. With a cursor of 3 and the order [0, 0], counting forwards yields 3,
        // 4 and counting backwards yields 2, 1. Backwards decrements first because the cursor is
        // one past the last point taken.
        if (!started[childIndex]) {
            started[childIndex] = 1;
            counter = children[childIndex]->cursor;
        }
        indices.push_back(static_cast<int16_t>(backwards ? --counter : counter++));
    }
    return indices;
}

namespace {

// One position of a node's first child order: the child, the point of it laid out there, and
// whether this is the child's first position (its descendants move once, with it).
struct OrderedChild {
    DiagramLayoutNode* child;
    int32_t pointIndex;
    bool first;
};

// The positions of the first child order whose child has a placed point. The point indices are
// `indices` when given, else counted back from each child's cursor.
Vector<OrderedChild> FirstOrderChildren(DiagramLayoutNode& node, const Vector<int16_t>* indices) {
    Vector<OrderedChild> entries;
    if (node.childOrders.empty()) return entries;
    const Vector<int16_t>& order = node.childOrders[0];
    const Vector<int16_t> counted =
        indices ? Vector<int16_t>() : node.childPointIndices(order, /*backwards=*/true);
    const Vector<int16_t>& points = indices ? *indices : counted;
    Vector<DiagramLayoutNode*> seen;
    // The loop ends with the shorter list, since indices given by the caller need not match the
    // order's length. Positions with an invalid child, or one whose group has placed nothing, are
    // dropped, so entry numbers may differ from positions in the order.
    for (size_t j = 0; j < order.size() && j < points.size(); ++j) {
        if (order[j] < 0 || static_cast<size_t>(order[j]) >= node.children.size()) continue;
        DiagramLayoutNode* child = node.children[order[j]].get();
        if (!child->group || !child->group->hasPlacedPoint()) continue;
        const bool first = std::find(seen.begin(), seen.end(), child) == seen.end();
        if (first) seen.push_back(child);
        entries.push_back({child, points[j], first});
    }
    return entries;
}

// Moves the child's point of this position, and with its first position everything below it.
void MoveChild(const OrderedChild& entry, int32_t dx, int32_t dy) {
    if (DiagramPresPoint* p = entry.child->group->point(entry.pointIndex)) {
        p->x += dx;
        p->y += dy;
    }
    // offsetChildren comes back here for each child below, so a move reaches the whole subtree. A
    // child that fills three positions has three points to move but only one set of descendants;
    // without the `first` test those would be shifted three times.
    if (entry.first) entry.child->offsetChildren(dx, dy);
}

// `smallest` keeps its start value when no child was taken, which is what empty() tests. `largest`
// starts at 0, so callers can read a 0 there as nothing to work with.
struct ChildSpan {
    int32_t smallest = INT32_MAX;
    int32_t largest = 0;
    bool empty() const { return smallest == INT32_MAX; }
};

enum class Axis : uint8_t { X, Y };

int32_t Along(Axis axis, const DiagramPosition& p) {
    return axis == Axis::X ? p.x : p.y;
}
int32_t Extent(Axis axis, const DiagramRect& r) {
    return axis == Axis::X ? r.width : r.height;
}

// The span of the children's points along one axis, over those `take` accepts.
template <class Take>
ChildSpan SpanOf(const Vector<OrderedChild>& entries, Axis axis, Take&& take) {
    ChildSpan span;
    for (const OrderedChild& entry : entries) {
        const std::optional<DiagramPosition> at = entry.child->group->pointPosition(entry.pointIndex);
        if (!at || !take(entry)) continue;
        span.smallest = std::min(span.smallest, Along(axis, *at));
        // The far edge uses the size of the child's group, not a size the single point may have of
        // its own. Children at 10 with width 20 and at 50 with width 30 span 10 to 80.
        span.largest = std::max(span.largest, Along(axis, *at) + Extent(axis, entry.child->group->rect));
    }
    return span;
}

constexpr int32_t kFitTolerance = 10;  // twips within which a node keeps the size it was given

// Left (top) alignment puts the children's near edges on the smallest coordinate; any other puts
// their far edges on the largest.
void AlignChildren(DiagramLayoutNode& node, const Vector<int16_t>* indices, Axis axis, bool nearEdge) {
    const Vector<OrderedChild> entries = FirstOrderChildren(node, indices);
    // A child exactly as large as the node along the axis is neither measured nor moved. In a node
    // 100 wide, children at 10 with width 20 and at 30 with width 40 span 10 to 70. The near edge
    // brings both to 10; the far edge puts them at 50 and 30, so that both end at 70.
    const auto differs = [&](const OrderedChild& entry) {
        return Extent(axis, entry.child->group->rect) != Extent(axis, node.group->rect);
    };
    const ChildSpan span = SpanOf(entries, axis, differs);
    if (span.largest == 0) return;
    for (const OrderedChild& entry : entries) {
        const std::optional<DiagramPosition> at = entry.child->group->pointPosition(entry.pointIndex);
        if (!at || !differs(entry)) continue;
        const int32_t target =
            nearEdge ? span.smallest : span.largest - Extent(axis, entry.child->group->rect);
        const int32_t shift = target - Along(axis, *at);
        if (shift != 0) MoveChild(entry, axis == Axis::X ? shift : 0, axis == Axis::Y ? shift : 0);
    }
}

// Shrinks or grows the node's group to the span of its children along one axis.
void FitToChildren(DiagramLayoutNode& node, int32_t mode, Axis axis) {
    const Vector<OrderedChild> entries = FirstOrderChildren(node, nullptr);
    const ChildSpan span = SpanOf(entries, axis, [](const OrderedChild&) { return true; });
    if (span.empty()) return;
    DiagramRect& rect = node.group->rect;
    int32_t& size = axis == Axis::X ? rect.width : rect.height;
    int32_t& origin = axis == Axis::X ? rect.x : rect.y;
    const int32_t extent = span.largest - span.smallest;
    if (std::abs(extent - size) <= kFitTolerance) return;
    // `size` and `origin` refer into the group's rect, so the old size must be saved before it is
    // overwritten. A node at 0 with size 100 and children from 20 to 80 gets size 60. In mode 2
    // its origin becomes 20 and the children stay; otherwise it becomes 40 and they move by 20.
    const int32_t given = size;
    size = extent;
    // Centred for mode 2; otherwise against the far side of the box the node was given.
    origin = mode == 2 ? origin + (given - extent) / 2 : origin + given - extent;
    // The node's current point stores its own coordinates, so it must follow the new origin or it
    // would part from the group's rect.
    if (DiagramPresPoint* own = node.group->currentPoint()) (axis == Axis::X ? own->x : own->y) = origin;
    const int32_t shift = origin - span.smallest;
    for (const OrderedChild& entry : entries)
        MoveChild(entry, axis == Axis::X ? shift : 0, axis == Axis::Y ? shift : 0);
}

}  // namespace

void DiagramLayoutNode::offsetChildren(int32_t dx, int32_t dy) {
    // The points are counted back from each child's cursor, so the children's cursors must already
    // be past the points to move. A node without child orders yields no entries, which ends the
    // recursion.
    for (const OrderedChild& entry : FirstOrderChildren(*this, nullptr))
        MoveChild(entry, dx, dy);
}

void DiagramLayoutNode::alignChildrenX(int32_t mode, const Vector<int16_t>* indices) {
    // Alignment works only while the node's cursor is 0 and needs the point indices from the
    // caller. Mode 1 leaves the horizontal positions alone, 2 aligns on the left, and any other
    // mode on the right.
    if (cursor != 0 || childOrders.empty() || !indices || mode == 1 || !group) return;
    AlignChildren(*this, indices, Axis::X, mode == 2);
}

void DiagramLayoutNode::alignChildrenY(int32_t mode, const Vector<int16_t>* indices) {
    // The vertical modes are numbered differently from the horizontal ones: 2 leaves the children
    // alone, 3 aligns on the top, and any other mode on the bottom.
    if (cursor != 0 || childOrders.empty() || !indices || mode == 2 || !group) return;
    AlignChildren(*this, indices, Axis::Y, mode == 3);
}

void DiagramLayoutNode::fitWidthToChildren(int32_t mode) {
    // Fitting needs a cursor of exactly 1, where alignment and centring need 0, so one call cannot
    // stand in for the other at the same stage. Mode 3 keeps the given width.
    if (mode == 3 || cursor != 1 || childOrders.empty() || !group) return;
    FitToChildren(*this, mode, Axis::X);
}

void DiagramLayoutNode::fitHeightToChildren(int32_t mode) {
    if (mode == 3 || cursor != 1 || childOrders.empty() || !group) return;
    FitToChildren(*this, mode, Axis::Y);
}

void DiagramLayoutNode::centerChildrenX() {
    if (cursor != 0 || childOrders.empty() || !group) return;
    const Vector<OrderedChild> entries = FirstOrderChildren(*this, nullptr);
    const ChildSpan span = SpanOf(entries, Axis::X, [&](const OrderedChild& entry) {
        return entry.child->group->rect.width != group->rect.width;
    });
    // A `largest` of 0 means that no child was measured, and children that fill or exceed the node
    // have no slack to share out.
    if (span.largest == 0 || span.largest - span.smallest >= group->rect.width) return;
    // Children as wide as the node are left out of the measurement, yet everything moves by the
    // same shift to keep the arrangement intact. With a node 100 wide and a span from 0 to 60,
    // each child moves by 20. The shift is half the slack, so it centres children that were laid
    // out from the node's left edge.
    const int32_t shift = (group->rect.width - (span.largest - span.smallest)) / 2;
    for (const OrderedChild& entry : entries)
        MoveChild(entry, shift, 0);
}

// Size requests and inequalities ---------------------------------------------------------------

std::unique_ptr<DiagramSizeRequest> DiagramSizeRequest::create(const DiagramLayoutNode& node,
                                                               DiagramConstraintType dimension,
                                                               const DiagramSizeRequest* parent) {
    auto request = std::make_unique<DiagramSizeRequest>();
    // A parent's request passes on its types and reference node; without a parent all three types
    // start as the given dimension. The unit is cleared in both cases, so the parent's unit is not
    // carried over.
    if (parent) {
        *request = *parent;
    } else {
        request->primaryType = request->unitType = request->thirdType = dimension;
        request->referenceNode = static_cast<uint16_t>(node.nameId);
    }
    request->unit = 0;
    return request;
}

void ApplyConstraint(DiagramLayoutNode& node, const DiagramConstraint& c, const DiagramConstraintValue* r) {
    // A factor of exactly 1 adds nothing to a request, and other constraint types, such as font
    // sizes, do not size a node.
    if (c.fact == 1.0 || !IsSizeOrSpacing(c.type)) return;
    DiagramLayoutNode* target = &node;
    // A constraint for a named node is recorded on that node's parent. If the name is not found
    // below this node, the constraint is dropped.
    if (c.forWhom != DiagramFor::Child && c.forName >= 0) {
        DiagramLayoutNode* named = node.findByName(c.forName);
        if (!named || !named->parent) return;
        target = named->parent;
    }
    const uint16_t referenceNode = static_cast<uint16_t>(c.refForName == -1 ? node.nameId : c.refForName);
    if (!target->sizeRequest) {
        auto request = std::make_unique<DiagramSizeRequest>();
        // When height and width depend on each other, the types come from the resolved value `r`,
        // not from the constraint as written. In the other case a spacing or centre type is first
        // reduced to the dimension it takes up: a sibSp that refers to w asks for W, measured in
        // W.
        if (target == &node && r && RelatesHeightToWidth(c)) {
            request->primaryType = request->thirdType = r->type;
            request->unitType = r->referenceType();
        } else {
            request->primaryType = request->thirdType = SharedDimension(c.type);
            request->unitType = c.refType;
        }
        request->referenceNode = referenceNode;
        target->sizeRequest = std::move(request);
        return;
    }
    DiagramSizeRequest& request = *target->sizeRequest;
    // The first request normally stands. Only a constraint that refers to the primary font size,
    // and differs from the request in both types, takes its place.
    if (request.primaryType != c.type && request.unitType != c.refType && c.refType == CT::PrimFontSz) {
        request.primaryType = c.type;
        request.unitType = c.refType;
        request.referenceNode = static_cast<uint16_t>(c.refForName);
    }
}

void InsertReplacing(DiagramPresGroup& group, const DiagramConstraint& c) {
    // The list holds at most one constraint of each kind that sameAs recognises. Whether the
    // newcomer replaces the old one depends on its own sign and operator: a negative factor with
    // Gte or a positive one with Lte does, anything else is ignored. A replacement goes to the end
    // of the list and is therefore applied last.
    for (size_t i = 0; i < group.inequalities.size(); ++i) {
        if (!group.inequalities[i]->sameAs(c)) continue;
        const bool stricter =
            (c.fact < 0 && c.op == DiagramOperator::Gte) || (c.fact > 0 && c.op == DiagramOperator::Lte);
        if (!stricter) return;
        group.inequalities.erase(group.inequalities.begin() + static_cast<ptrdiff_t>(i));
        break;
    }
    // The group keeps only the address, so the constraint must outlive the group's list and must
    // not be moved.
    group.inequalities.push_back(&c);
}

// Applies the group's inequalities to `rect` in list order. Each one sees the sizes left by those
// before it, so the order can change the result. For w <= 0.5 h on a rect of 300 by 400 the limit
// is 200; 300 breaks it, so the width becomes 200 and the Width bit is returned.
uint32_t ApplySizeConstraints(const DiagramLayoutNode& node, DiagramRect& rect) {
    if (!node.group) return 0;
    const DiagramPresGroup& group = *node.group;
    uint32_t result = 0;
    bool held = false, widthMarked = false, heightMarked = false, linked = false;
    for (const DiagramConstraint* c : group.inequalities) {
        if (c->type != CT::W && c->type != CT::H) continue;
        DiagramSize reference{rect.width, rect.height};
        // A reference to another node is measured on that node's group; if it has no group, the
        // rect being adjusted serves as the reference.
        if (c->refForName >= 0 && c->refForName != node.nameId)
            if (const DiagramPresGroup* other = node.model.group(c->refForName))
                reference = {other->rect.width, other->rect.height};
        int32_t value;
        if (c->refType == CT::W)
            value = DiagramLength(reference.width * c->fact);
        else if (c->refType == CT::H)
            value = DiagramLength(reference.height * c->fact);
        else
            continue;
        // These marks are set before the test for a zero value, so a constraint that sizes nothing
        // still counts towards the link. They stay set for the rest of the loop and affect only
        // this constraint and later ones.
        if (RelatesHeightToWidth(*c) && c->refForName == node.nameId) {
            if (c->op == DiagramOperator::Equ)
                linked = true;
            else
                (c->type == CT::W ? widthMarked : heightMarked) = true;
        }
        const bool bothLinked = linked || (widthMarked && heightMarked);
        if (value == 0) continue;
        int32_t& size = c->type == CT::W ? rect.width : rect.height;
        if (DiagramCompare(size, value, c->op)) {
            held = true;
            continue;
        }
        // Once height and width are tied, by an equality or by one limit on each, a correction
        // sets both to the same value. For w == 1.0 h on 300 by 200 the rect becomes 200 by 200.
        // Changing one side alone would break the tie again.
        if (bothLinked) {
            rect.width = rect.height = value;
            result = DiagramSizeChange::Both;
        } else {
            size = value;
            result |= c->type == CT::W ? DiagramSizeChange::Width : DiagramSizeChange::Height;
        }
    }
    // Held is reported only when nothing changed and at least one constraint was met, so a plain 0
    // means that no constraint took effect.
    return result == 0 && held ? DiagramSizeChange::Held : result;
}

// Connectors ------------------------------------------------------------------------------------

std::unique_ptr<DiagramConnectorDef> DiagramConnectorDef::fromParams(const DiagramLayoutNode& node) {
    if (!node.algorithm || node.algorithm->params.empty()) return nullptr;
    const DiagramAlgorithm& algorithm = *node.algorithm;
    auto definition = std::make_unique<DiagramConnectorDef>();
    // Each lookup passes the member's present value as the fallback, so a parameter the layout
    // does not give keeps the definition's default.
    definition->begPts = algorithm.value(DiagramParam::BegPts, definition->begPts);
    definition->begSty = static_cast<uint8_t>(algorithm.value(DiagramParam::BegSty, definition->begSty));
    definition->endPts = algorithm.value(DiagramParam::EndPts, definition->endPts);
    definition->endSty = static_cast<uint8_t>(algorithm.value(DiagramParam::EndSty, definition->endSty));
    definition->connRout =
        static_cast<uint8_t>(algorithm.value(DiagramParam::ConnRout, definition->connRout));
    definition->dim = static_cast<uint8_t>(algorithm.value(DiagramParam::Dim, definition->dim));
    const auto groupNamed = [&](DiagramParam id) -> DiagramPresGroup* {
        const std::string_view name = algorithm.stringValue(id);
        return name.empty() ? nullptr : node.model.group(FindNameIndex(node.model.presNames, name));
    };
    definition->destination = groupNamed(DiagramParam::DstNode);
    definition->source = groupNamed(DiagramParam::SrcNode);
    // Every routing except Bend has a shape type that does not depend on the direction, so it can
    // be settled once here, with 0 as a dummy direction. For Bend, AddConnector and
    // ResolveDiagramConnector choose it for each instance.
    if (definition->connRout != DiagramConnectorRouting::Bend)
        DiagramConnectorShapeType(*definition, 0, definition->shapeType);
    return definition;
}

namespace {

// OfficeArt shape types of the connectors.
namespace ConnectorShape {
inline constexpr uint16_t Rectangle = 1, Arc = 19, Line = 20, StraightConnector = 32, BentConnector = 34,
                          LeftArrow = 66, LeftRightArrow = 69, BlockArc = 95, CircularArrow = 99,
                          RightArrow = 13;
}

constexpr uint8_t kTwoDimensional = 2;

}  // namespace

// `shapeType` is both input and output. A two-dimensional straight connector with an arrow only at
// its end matches no branch and keeps the value passed in, so the caller must initialise it.
// Curves look at the arrows only when two-dimensional: BlockArc without any, CircularArrow
// otherwise.
void DiagramConnectorShapeType(const DiagramConnectorDef& definition, int32_t direction,
                               uint16_t& shapeType) {
    const bool noArrows =
        definition.begSty == DiagramArrowStyle::NoArrow && definition.endSty == DiagramArrowStyle::NoArrow;
    switch (definition.connRout) {
        case DiagramConnectorRouting::Bend:
            shapeType = direction == 1 || direction == 4 ? ConnectorShape::BentConnector
                                                         : ConnectorShape::StraightConnector;
            return;
        case DiagramConnectorRouting::Curve:
        case DiagramConnectorRouting::LongCurve:
            if (definition.dim != kTwoDimensional)
                shapeType = ConnectorShape::Arc;
            else
                shapeType = noArrows ? ConnectorShape::BlockArc : ConnectorShape::CircularArrow;
            return;
        case DiagramConnectorRouting::Straight:
            if (definition.dim != kTwoDimensional)
                shapeType = ConnectorShape::Line;
            else if (noArrows)
                shapeType = ConnectorShape::Rectangle;
            else if (definition.begSty == DiagramArrowStyle::Arrow &&
                     definition.endSty == DiagramArrowStyle::Arrow)
                shapeType = ConnectorShape::LeftRightArrow;
            else if (definition.begSty == DiagramArrowStyle::Arrow)
                shapeType = ConnectorShape::LeftArrow;
            return;
        default:
            shapeType = ConnectorShape::RightArrow;
    }
}

void ApplyConnectorShapeType(const DiagramConnectorInstance& instance, DiagramShapeDef& shape) {
    constexpr int32_t kLeftToTheConnector = 212;  // the layout's shape type "conn"
    // The instance's type wins if it has one. Without it, a shape that has no type or still has
    // the layout's "conn" becomes a right arrow, and any real shape type given by the layout is
    // kept.
    if (instance.shapeType != 0)
        shape.shapeType = instance.shapeType;
    else if (shape.shapeType < 0 || shape.shapeType == kLeftToTheConnector)
        shape.shapeType = ConnectorShape::RightArrow;
}

DiagramConnectorInstance* AddConnector(DiagramLayoutNode& node, Vector<DiagramConnectorInstance>& instances,
                                       int32_t direction) {
    if (!node.algorithm || node.algorithm->params.empty() || !node.group) return nullptr;
    DiagramPresGroup& group = *node.group;
    // The definition is made once, before the group places its first point, and shared by all
    // later connectors of the group. If a point has already been placed without one, no connector
    // is added.
    if (!group.connector && !group.hasPlacedPoint()) group.connector = DiagramConnectorDef::fromParams(node);
    if (!group.connector) return nullptr;
    DiagramConnectorInstance instance{.definition = group.connector.get(),
                                      .shapeType = group.connector->shapeType};
    if (group.connector->connRout == DiagramConnectorRouting::Bend)
        DiagramConnectorShapeType(*group.connector, direction, instance.shapeType);
    instances.push_back(instance);
    // The pointer leads into the vector, so it is valid only until the next instance is added.
    return &instances.back();
}

void ResolveDiagramConnector(const DiagramLayoutNode& node, DiagramConnectorInstance& instance,
                             int32_t direction, DiagramPresGroup* source, DiagramPresGroup* destination) {
    DiagramConnectorDef& definition = *instance.definition;
    if (definition.connRout == DiagramConnectorRouting::Bend)
        DiagramConnectorShapeType(definition, direction, instance.shapeType);
    // The ends belong to the shared definition and are settled by the first instance; the source
    // and destination passed with later ones are ignored. When only one end is named by the
    // parameters, the connector runs between points of that one group.
    if (!(definition.resolved & 1)) {
        if (definition.source && !definition.destination)
            definition.destination = definition.source;
        else if (!definition.source && definition.destination)
            definition.source = definition.destination;
        else if (!definition.source && !definition.destination) {
            definition.source = source;
            definition.destination = destination;
        }
        const int32_t o = node.model.groupIndex(node.group);
        const int32_t s = node.model.groupIndex(definition.source);
        const int32_t d = node.model.groupIndex(definition.destination);
        definition.sourceOffset = s > o ? 1 : 0;
        // An offset of 1 selects the point after the group's current one. If the connector's group
        // has index 2, the source 1 and the destination 3, the offsets are 0 and 1. When both ends
        // are the same group, the destination is the point after the source: with group 1 at both
        // ends and its current point 3, the connector joins points 3 and 4.
        definition.destinationOffset = s > d || o < d ? 1 : 0;
        if (d == s) definition.destinationOffset = static_cast<int16_t>(definition.sourceOffset + 1);
        definition.resolved |= 1;
    }
    // This part runs for every instance, because `current` moves on between calls while the
    // offsets stay fixed. An end without a group becomes -1.
    instance.source = definition.source ? definition.sourceOffset + definition.source->current : -1;
    instance.destination =
        definition.destination ? definition.destinationOffset + definition.destination->current : -1;
}

std::optional<DiagramPosition> RectAnchorPoint(const DiagramRect& r, int32_t anchor) {
    // Halves are whole numbers: a rect at 10, 20 of size 101 by 50 has its middle at 60, 45.
    const int32_t midX = r.x + r.width / 2, midY = r.y + r.height / 2;
    switch (anchor) {
        case DiagramAnchor::BottomCentre:
            return DiagramPosition{midX, r.y + r.height};
        case DiagramAnchor::BottomLeft:
            return DiagramPosition{r.x, r.y + r.height};
        case DiagramAnchor::BottomRight:
            return DiagramPosition{r.x + r.width, r.y + r.height};
        case DiagramAnchor::MidLeft:
            return DiagramPosition{r.x, midY};
        case DiagramAnchor::MidRight:
            return DiagramPosition{r.x + r.width, midY};
        case DiagramAnchor::Auto:
        case DiagramAnchor::Centre:
        case DiagramAnchor::Radial:
            return DiagramPosition{midX, midY};
        case DiagramAnchor::TopCentre:
            return DiagramPosition{midX, r.y};
        case DiagramAnchor::TopLeft:
            return DiagramPosition{r.x, r.y};
        case DiagramAnchor::TopRight:
            return DiagramPosition{r.x + r.width, r.y};
        default:
            // An unknown anchor gives no point, and DiagramConnectRects then keeps the coordinates
            // its caller passed in.
            return std::nullopt;
    }
}

void DiagramConnectRects(DiagramPosition& start, DiagramPosition& end, const DiagramRect& a,
                         const DiagramRect& b, int32_t anchorA, int32_t anchorB) {
    start = RectAnchorPoint(a, anchorA).value_or(start);
    end = RectAnchorPoint(b, anchorB).value_or(end);
    // Copies of both anchor points are kept because `start` may change before `end` is worked out,
    // and both corrections must compare the same original pair. They apply only to an end whose
    // anchor is 0, and only along an axis on which the two points differ.
    const DiagramPosition s = start, e = end;
    if (anchorA == 0) {
        if (s.x != e.x) start.x = s.x < e.x ? a.x + a.width / 2 : a.x;
        if (s.y != e.y) start.y = s.y < e.y ? a.y + a.height / 2 : a.y;
    }
    if (anchorB == 0) {
        if (s.x != e.x) end.x = s.x > e.x ? b.x + b.width / 2 : b.x;
        if (s.y != e.y) end.y = s.y > e.y ? b.y + b.height / 2 : b.y;
    }
}

// Geometry --------------------------------------------------------------------------------------

bool DiagramDirectionAngle(int32_t direction, int32_t& angle) {
    switch (static_cast<DiagramDirection>(direction)) {
        case DiagramDirection::FromRight:
            angle = 180;
            break;
        case DiagramDirection::FromTop:
            angle = 90;
            break;
        case DiagramDirection::FromBottom:
            angle = 270;
            break;
        default:
            angle = 0;
    }
    // False means that nothing has to be turned: from the left is the base direction, and unknown
    // directions are treated like it.
    return angle != 0;
}

int32_t PointDistance(DiagramPosition p, DiagramPosition q) {
    // Widening to double before the subtraction keeps coordinates that lie far apart from
    // overflowing 32 bits.
    const double dx = static_cast<double>(q.x) - p.x, dy = static_cast<double>(q.y) - p.y;
    return DiagramLength(MathSqrt(dx * dx + dy * dy));
}

int32_t DiagramLengthValue(const DiagramConstraintValue& value, DiagramPosition p, DiagramPosition q,
                           int32_t given) {
    switch (value.referenceType()) {
        case CT::ConnDist:
            // A given length takes precedence over the measured one. With no length given, points
            // 500 apart and a value of 0.5, the result is 250. A width reference uses only the
            // given length, so there 0 stays 0.
            return DiagramLength((given == 0 ? PointDistance(p, q) : given) * value.value);
        case CT::W:
            return DiagramLength(given * value.value);
        default:
            return 0;
    }
}

// Finds the centre of a circle that passes through `a` and, for a level chord of length `d`,
// through `b`. For a at 0, 0, b at 100, 0, d 100 and a diameter of 200, the radius is 100 and the
// cosine 0.5, so the angle is 60 degrees and the centre about 50, 87. The mirrored angle of 300
// degrees puts it at about 50, -87.
void CycleNodePlacement(DiagramPosition& result, DiagramRect& box, DiagramPosition a, DiagramPosition b,
                        int32_t d, int32_t diameter, bool mirror) {
    const int32_t radius = diameter / 2;
    if (d == 0 || radius == 0) {
        // No chord to place on: the node sits on the origin.
        result = a;
    } else {
        const int32_t quotient = std::abs(b.y - a.y) / d;
        // A chord longer than the diameter has no circle; the clamp keeps acos within its domain
        // and gives an angle of 0.
        const double chord = std::clamp(static_cast<double>(d) / (2.0 * radius), -1.0, 1.0);
        double angle = RadiansToDegrees(std::asin(std::clamp(static_cast<double>(quotient), -1.0, 1.0)) +
                                        std::acos(chord));
        if (mirror) angle = 360.0 - angle;
        const double radians = DegreesToRadians(angle);
        result = {a.x + DiagramLength(radius * MathCos(radians)),
                  a.y + DiagramLength(radius * MathSin(radians))};
    }
    // The box is built from the halved radius, so an odd diameter of 201 yields a box 200 wide.
    box = {result.x - radius, result.y - radius, 2 * radius, 2 * radius};
}

// Turns each point about the centre in place. By 90 degrees about the origin, 10, 0 goes to 0, 10,
// which is clockwise on a page whose y axis points down.
void RotatePoints(DiagramPosition* points, size_t count, DiagramPosition centre, double degrees) {
    const double radians = DegreesToRadians(degrees);
    const double cosine = MathCos(radians), sine = MathSin(radians);
    for (size_t i = 0; i < count; ++i) {
        const double dx = points[i].x - centre.x, dy = points[i].y - centre.y;
        points[i] = {centre.x + DiagramLength(dx * cosine - dy * sine),
                     centre.y + DiagramLength(dx * sine + dy * cosine)};
    }
}

// Negates the y of both points in the caller's variables, so that angles run counter-clockwise
// from an upward axis; calling it again with the same variables would undo the flip. From 0, 0 to
// 10, 10 on the page the angle is 315 degrees, and to 0, -10 it is 90.
int32_t VectorAngleDegrees(DiagramPosition& p, DiagramPosition& q) {
    p.y = -p.y;
    q.y = -q.y;
    // Level and upright lines are answered exactly, without atan2. Two equal points fall into the
    // first test and give 180.
    if (p.y == q.y) return q.x <= p.x ? 180 : 0;
    if (p.x == q.x) return q.y <= p.y ? 270 : 90;
    double angle =
        RadiansToDegrees(std::atan2(static_cast<double>(q.y) - p.y, static_cast<double>(q.x) - p.x));
    if (angle < 0)
        angle += 360.0;
    else if (angle > 360.0)
        angle -= 360.0;
    return DiagramLength(angle);
}

void RotateOffset(DiagramPosition& offset, int32_t numerator, int32_t denominator, int32_t baseAngle,
                  int32_t value) {
    // The turn is the share value * numerator / denominator plus the base angle; a zero
    // denominator leaves the base alone. A value of 1 with 360 over 8 gives 45, and with a base of
    // 330 the sum 375 wraps to 15.
    int32_t angle = (denominator == 0 ? 0 : MulDivRound(value, numerator, denominator)) + baseAngle;
    if (angle < 0) angle += 360;
    angle %= 360;
    const double radians = angle * static_cast<double>(kRadiansPerDegreeFloat);
    const double cosine = MathCos(radians), sine = MathSin(radians);
    const DiagramPosition o = offset;
    offset = {DiagramLength(o.x * cosine - o.y * sine), DiagramLength(o.x * sine + o.y * cosine)};
}

// Finds the column count that gives the largest items. `fit` carries proportions in and measured
// sizes out, so it must be refilled before another call; with an empty box height, a zero height
// factor or no items it stays unchanged. For four square items without spacing in a box of 400 by
// 400, one column gives items of 100, two columns 200 and three about 133, so two columns and two
// rows are kept.
void FitDiagramSnake(const DiagramLayoutNode& node, DiagramSnakeFit& fit) {
    const double widthFactor = fit.width, heightFactor = fit.height, spacingFactor = fit.spacing;
    const DiagramRect box = node.group ? node.group->rect : DiagramRect{};
    if (box.height == 0 || heightFactor == 0.0 || fit.count <= 0) return;
    const double boxAspect = static_cast<double>(box.width) / box.height;
    const double aspect = widthFactor / heightFactor;
    double bestWidth = 0.0, bestHeight = 0.0, bestSpacing = 0.0;
    int16_t bestColumns = 0, bestRows = 0;
    for (int16_t columns = 1; columns <= fit.count; ++columns) {
        // Rounds up, so a partly filled last row counts as a full one: 5 items in 2 columns need 3
        // rows.
        const int16_t rows = static_cast<int16_t>((fit.count + columns - 1) / columns);
        double gridWidth = columns * widthFactor + (columns - 1) * spacingFactor;
        double gridHeight = rows * heightFactor + (rows - 1) * spacingFactor;
        double unitWidth, unitHeight;
        // A grid relatively wider than the box is limited by the box's width, any other by its
        // height. The second dimension then follows from the item's aspect.
        if (gridWidth / gridHeight > boxAspect) {
            // With a height factor of 1 the spacing is a share of the item's height. Dividing by
            // the aspect turns it into item widths, the unit in which the box's width is being
            // shared out. The height branch does the reverse when the width factor is 1.
            if (heightFactor == 1.0) gridWidth = columns + (columns - 1) * spacingFactor / aspect;
            unitWidth = box.width / gridWidth;
            unitHeight = unitWidth / aspect;
        } else {
            if (widthFactor == 1.0) gridHeight = rows + (rows - 1) * spacingFactor * aspect;
            unitHeight = box.height / gridHeight;
            unitWidth = unitHeight * aspect;
        }
        // The search stops at the first column count that makes the items narrower. An equal width
        // does not stop it, so on a tie the larger number of columns is taken.
        if (bestWidth != 0.0 && unitWidth < bestWidth) break;
        bestWidth = unitWidth;
        bestHeight = unitHeight;
        // Spacing is turned into a length with the dimension whose factor is 1, the width being
        // asked first.
        bestSpacing = spacingFactor * (widthFactor == 1.0 ? unitWidth : unitHeight);
        bestColumns = columns;
        bestRows = rows;
    }
    fit.width = bestWidth;
    fit.height = bestHeight;
    fit.spacing = bestSpacing;
    fit.columns = bestColumns;
    fit.rows = bestRows;
}

}  // namespace kx
