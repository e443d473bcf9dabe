// The composite algorithm: each child is placed independently inside the node's box, from its own
// size and position constraints against the node's or a sibling's rectangle.
#include "base/checked.h"
#include "ooxml/diagram/diagram_engine.h"

namespace kx {
namespace {

using CT = DiagramConstraintType;
using VK = DiagramValueKind;

// The dimension across the request's primary one, and its length.
struct SecondarySize {
    CT type = CT::H;
    int32_t value = 0;
};

double LastAspectRatio(const DiagramAlgorithm* algorithm) {
    double ar = 0.0;
    if (!algorithm) return ar;
    for (const DiagramParamEntry& entry : algorithm->params)
        if (entry.id == DiagramParam::Ar && entry.kind == DiagramParamKind::Double &&
            static_cast<size_t>(entry.value) < algorithm->doubles.size())
            ar = algorithm->doubles[entry.value];
    return ar;
}

// Keeps the aspect ratio of the group's box, centred in the space it was given; later points of
// the group shift by the same offset when they are placed.
void FitAspectRatio(DiagramPresGroup& group, double ar) {
    DiagramPresPoint* first = group.point(0);
    if (!first) return;
    const int32_t height = group.rect.height;
    const int32_t width = DiagramLength(height * ar);
    if (group.rect.width < width) {
        const int32_t fitted = DiagramLength(group.rect.width / ar);
        group.dy = (height - fitted) / 2;
        first->y += group.dy;
        group.rect.y = first->y;
        group.rect.height = fitted;
    } else {
        group.dx = (group.rect.width - width) / 2;
        first->x += group.dx;
        group.rect.x = first->x;
        group.rect.width = width;
    }
}

SecondarySize ChooseUnit(DiagramLayoutNode& node, DiagramSizeRequest& request) {
    const DiagramRect& box = node.group->rect;
    if (request.unitType == CT::PrimFontSz) {
        if (request.unit == 0) {
            double sum = 0.0;
            const Vector<int16_t>& order = CurrentChildOrder(node);
            for (size_t i = 0; i < order.size(); ++i) {
                const DiagramLayoutNode* child = ChildAt(node, order, static_cast<ptrdiff_t>(i));
                if (!child) continue;
                const DiagramConstraintValue* value = CurrentValue(*child, request.primaryType);
                if (!value) continue;
                if (value->kind == VK::Factor) sum += value->value;
                if (value->kind == VK::Unbounded) sum += SumChildFactors(*child, request.primaryType);
            }
            request.unit = FitFontSize(node, request.referenceNode, sum);
        }
        return {CT::W, box.width};
    }
    if (request.primaryType == CT::W) {
        if (request.unit == 0) request.unit = request.unitType == CT::H ? box.height : box.width;
        return {CT::H, request.unitType == CT::H ? box.width : box.height};
    }
    if (request.unit == 0) request.unit = request.unitType == CT::W ? box.width : box.height;
    return {CT::W, request.unitType == CT::W ? box.height : box.width};
}

struct CompositePass {
    DiagramLayoutNode& node;
    DiagramSizeRequest& request;
    SecondarySize secondary;
    int32_t previousPrimary;
    int32_t widest;  // -1 once some child is known not to be left of centre
};

bool IsOwnFactOnly(const DiagramConstraintValue& v) {
    return v.kind == VK::FactOnly && v.reference == DiagramReference(v.type, 0);
}

// The size of a child's first point along and across the request's dimension.
void SizeFirstPoint(CompositePass& pass, DiagramLayoutNode& child, const DiagramConstraintValue* p,
                    const DiagramConstraintValue* s, DiagramRect& rect) {
    const DiagramRect& box = pass.node.group->rect;
    const DiagramSizeRequest& request = pass.request;
    const bool primaryIsHeight = request.primaryType == CT::H;
    int32_t primary = primaryIsHeight ? box.height : box.width;
    int32_t cross = primaryIsHeight ? box.width : box.height;
    if (p) {
        if (p->kind == VK::Explicit)
            primary = DiagramLength(p->value);
        else if (p->kind == VK::Unbounded)
            primary = pass.previousPrimary;
        else if (IsOwnFactOnly(*p))
            primary = 0;
        else
            primary = DiagramLength(
                (p->referenceType() == request.unitType ? request.unit : pass.secondary.value) * p->value);
    }
    pass.previousPrimary = primary;
    (primaryIsHeight ? rect.height : rect.width) = primary;
    (primaryIsHeight ? rect.width : rect.height) = cross;
    if (s) {
        if (s->kind == VK::Explicit) {
            cross = DiagramLength(s->value);
        } else if (s->kind == VK::FactOnly && s->referenceNode() == 0) {
            cross = 1;
        } else if (s->referenceType() == request.unitType || s->referenceType() == request.thirdType) {
            cross = DiagramLength(request.unit * s->value);
        } else {
            cross = DiagramLength(pass.secondary.value * s->value);
            if (s->referenceNode() != 0 && s->value == 1.0)
                cross = ResolvePosition(child, *s, cross, pass.secondary.type, rect);
        }
    }
    (primaryIsHeight ? rect.width : rect.height) = cross;
    ApplySizeConstraints(child, rect);
}

void PositionHorizontally(CompositePass& pass, const DiagramLayoutNode& child,
                          const DiagramConstraintValue* p, const DiagramConstraintValue* s,
                          DiagramRect& rect) {
    auto value = [&](CT type) { return CurrentValue(child, type); };
    if (const DiagramConstraintValue* l = value(CT::L)) {
        rect.x = ResolvePosition(child, *l, rect.x, CT::L, rect);
    } else if (const DiagramConstraintValue* ctrX = value(CT::CtrX)) {
        const int32_t centre = rect.x + rect.width / 2;
        rect.x = rect.x - centre + ResolvePosition(child, *ctrX, centre, CT::CtrX, rect);
    }
    bool rightResolved = false;
    if (const DiagramConstraintValue* r = value(CT::R)) {
        const bool widthFixed = p && pass.request.primaryType == CT::W && p->value != 1.0;
        const int32_t right = ResolvePosition(child, *r, rect.x + rect.width, CT::R, rect);
        if (!widthFixed && !(s && pass.secondary.type == CT::W))
            rect.width = right - rect.x;
        else
            rect.x = right - rect.width;
        rightResolved = true;
    }
    const DiagramConstraintValue* offset = value(CT::LOff);
    if (!offset && !rightResolved) offset = value(CT::ROff);
    if (offset) {
        const int32_t base = pass.request.primaryType == CT::H ? pass.secondary.value : pass.request.unit;
        rect.x += DiagramLength(offset->value * base);
    }
}

void PositionVertically(CompositePass& pass, const DiagramLayoutNode& child, const DiagramConstraintValue* p,
                        const DiagramConstraintValue* s, DiagramRect& rect) {
    auto value = [&](CT type) { return CurrentValue(child, type); };
    const bool first = child.cursor == 0;
    if (const DiagramConstraintValue* t = value(CT::T)) {
        rect.y = ResolvePosition(child, *t, rect.y, CT::T, rect);
    } else if (const DiagramConstraintValue* ctrY = value(CT::CtrY)) {
        const int32_t centre = rect.y + rect.height / 2;
        rect.y = rect.y - centre + ResolvePosition(child, *ctrY, centre, CT::CtrY, rect);
    }
    if (const DiagramConstraintValue* hOff = value(CT::HOff); hOff && first) {
        const int32_t d = ResolvePosition(child, *hOff, 0, CT::HOff, rect);
        if (d != 0) {
            rect.y -= d / 2;
            rect.height += (d / 2) * 2;
        }
    }
    if (const DiagramConstraintValue* b = value(CT::B)) {
        const bool heightFixed = p && pass.request.primaryType == CT::H && p->value != 1.0;
        const int32_t bottom = ResolvePosition(child, *b, rect.y + rect.height, CT::B, rect);
        if (!heightFixed && !(s && pass.secondary.type == CT::H)) {
            if (first) rect.height = bottom - rect.y;
        } else {
            rect.y = bottom - rect.height;
        }
    }
    if (!first) return;
    if (const DiagramConstraintValue* bOff = value(CT::BOff))
        rect.height = ResolvePosition(child, *bOff, rect.y + rect.height, CT::BOff, rect) - rect.y;
    if (const DiagramConstraintValue* wOff = value(CT::WOff))
        rect.width = ResolvePosition(child, *wOff, rect.x + rect.width, CT::WOff, rect) - rect.x;
}

// Inside a parent that does not line its children up, a child without a size of its own is
// centred in the node's box.
void CentreInParent(const DiagramLayoutNode& node, DiagramRect& rect) {
    const DiagramLayoutNode* parent = node.parent;
    if (!parent || parent->algorithmType() == DiagramAlgorithmType::Linear || !parent->group ||
        parent->group->constraintValues.empty())
        return;
    DiagramPresGroup* group = node.group;
    if (!FindConstraintValue(group, 0, CT::H)) rect.y += (group->rect.height - rect.height) / 2;
    if (!FindConstraintValue(group, 0, CT::W)) rect.x += (group->rect.width - rect.width) / 2;
}

void TrackWidest(CompositePass& pass, const DiagramRect& rect) {
    if (pass.widest < 0 || rect.width <= pass.widest) return;
    const DiagramRect& box = pass.node.group->rect;
    pass.widest = rect.x >= box.x + (box.width - rect.width) / 2 ? -1 : rect.width;
}

void PlaceCompositeChildren(DiagramLayoutNode& node, DiagramSizeRequest& request, SecondarySize secondary) {
    DiagramPresGroup& group = *node.group;
    const bool primaryIsHeight = request.primaryType == CT::H;
    CompositePass pass{.node = node,
                       .request = request,
                       .secondary = secondary,
                       .previousPrimary = primaryIsHeight ? group.rect.height : group.rect.width,
                       .widest = node.parent ? -1 : 0};
    const std::optional<DiagramPosition> origin = group.pointPosition(group.current);
    const Vector<int16_t>& order = CurrentChildOrder(node);
    Vector<DiagramConnectorInstance> instances;
    Vector<DeferredConnector> deferred;
    for (size_t i = 0; i < order.size(); ++i) {
        DiagramLayoutNode* child = ChildAt(node, order, static_cast<ptrdiff_t>(i));
        if (!child || !child->group) continue;
        const int32_t k = CurrentListIndex(*child);
        const DiagramConstraintValue* p = FindConstraintValue(child->group, k, request.primaryType);
        const DiagramConstraintValue* s = FindConstraintValue(child->group, k, secondary.type);
        DiagramRect rect{origin ? origin->x : group.rect.x, origin ? origin->y : group.rect.y, 0, 0};
        if (child->cursor == 0) {
            SizeFirstPoint(pass, *child, p, s, rect);
        } else {
            rect.width = child->group->rect.width;
            rect.height = child->group->rect.height;
        }
        PositionHorizontally(pass, *child, p, s, rect);
        PositionVertically(pass, *child, p, s, rect);
        CentreInParent(node, rect);
        TrackWidest(pass, rect);
        if (child->algorithmType() == DiagramAlgorithmType::Connector) {
            const ptrdiff_t at = static_cast<ptrdiff_t>(i);
            if (PrepareConnector(*child, instances, 0, ChildGroupAt(node, order, at - 1),
                                 ChildGroupAt(node, order, at + 1)))
                deferred.push_back({.node = child, .rect = rect, .instance = instances.size() - 1});
            continue;
        }
        LayoutPoint(*child, {.rect = rect, .request = &request});
    }
    LayoutDeferred(deferred, instances, &request);
    if (pass.widest > 0 && pass.widest < group.rect.width) node.centerChildrenX();
}

}  // namespace

void LayoutComposite(DiagramLayoutNode& node, DiagramSizeRequest* passed) {
    if (!node.group) return;
    if (!node.sizeRequest) node.sizeRequest = DiagramSizeRequest::create(node, CT::W, passed);
    const double ar = LastAspectRatio(node.algorithm.get());
    if (ar > 0.0 && node.group->current == 0) FitAspectRatio(*node.group, ar);
    DiagramSizeRequest& request = *node.sizeRequest;
    const SecondarySize secondary = ChooseUnit(node, request);
    PlaceCompositeChildren(node, request, secondary);
}

}  // namespace kx
