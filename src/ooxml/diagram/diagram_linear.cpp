// The linear algorithm: the children follow one another along the flow direction, sharing a unit
// of length chosen so that their factors (and any fixed sizes) fill the node's box, and are
// aligned across it.
#include <algorithm>

#include "base/checked.h"
#include "ooxml/diagram/diagram_engine.h"

namespace kx {
namespace {

using CT = DiagramConstraintType;
using VK = DiagramValueKind;

// An explicit length along the flow counts units of 24 twips (a sixtieth of an inch).
constexpr double kExplicitLengthScale = 24.0;

namespace HorzAlign {
// The two code sets do not match up: 1 is centre here but bottom in VertAlign, so a code of one
// axis cannot be handed to the other without translating it.
constexpr int32_t None = 0, Centre = 1, Left = 2, Right = 3;
}
namespace VertAlign {
constexpr int32_t None = 0, Bottom = 1, Middle = 2, Top = 3;
}

// The dimension across the flow and the length one factor stands for in it. A unit of 0 means not
// chosen yet, which is what makes LayoutLinear sum the cross factors.
struct CrossSize {
    CT type = CT::H;
    int32_t unit = 0;
};

// What one pass over the children collects before any of them is placed; ChooseUnits turns it into
// lengths.
struct LinearSums {
    double factors = 0.0;
    double overlap = 0.0;  // negative factors pending, taken off the factors that follow
    int32_t fixed = 0;
    int32_t override = 0;  // a unit that an inner linear node across the flow dictates
    // The largest cross factor when there is no font request, the sum of the cross factors when
    // there is one; see SumCross.
    double largestCross = 0.0;
    // Set once an inner node has been given an aspectFactor; from then on SumPrimary divides the
    // factors that refer to that node's children.
    bool aspectFlag = false;
};

DiagramConstraintValue* ValueAt(const DiagramLayoutNode& child, int32_t pointIndex, CT type) {
    return FindPointConstraintValue(child.group, pointIndex, type);
}

// An inner linear node flowing across this one may fix the unit by the number of its own units.
int32_t CrossLinearUnit(DiagramLayoutNode& child, const DiagramSizeRequest& request, DiagramSize size,
                        LinearSums& sums) {
    // A result of 0 means that this child dictates no unit, and the caller then leaves any earlier
    // override alone.
    if (child.childOrders.empty() || child.algorithmType() != DiagramAlgorithmType::Linear) return 0;
    const CT d = child.primaryDimension();
    const bool crosses =
        (d == CT::H && request.primaryType == CT::W) || (d == CT::W && request.primaryType == CT::H);
    if (!crosses) return 0;
    std::optional<double> factor;
    double crossSum = 0.0;
    for (int16_t index : CurrentChildOrder(child)) {
        if (index < 0 || static_cast<size_t>(index) >= child.children.size()) continue;
        const DiagramLayoutNode& grandchild = *child.children[index];
        // The first grandchild with a factor other than 1 along the outer flow supplies the factor
        // for the whole inner node; later ones add only to the cross sum.
        if (!factor) {
            const DiagramConstraintValue* r = FindConstraintValue(grandchild.group, 0, request.primaryType);
            if (r && r->kind == VK::Factor && r->value != 1.0) {
                factor = r->value;
                // A factor above 1 that refers to the grandchild itself is an aspect ratio rather
                // than a share. With 1.5, the inner node remembers 1.5 and counts as 1.0 in the
                // outer flow. The loop ends here, so neither this grandchild nor those after it
                // enter crossSum.
                if (r->referenceNode() == grandchild.nameId && r->value > 1.0) {
                    child.aspectFactor = r->value;
                    factor = 1.0;
                    sums.aspectFlag = true;
                    break;
                }
            }
        }
        if (const DiagramConstraintValue* across = FindConstraintValue(grandchild.group, 0, d))
            crossSum += across->value;
    }
    if (!factor) return 0;
    // The factor replaces what the children before this one summed; children after it add to it.
    sums.factors = *factor;
    // Placement skips a child for which it finds no value along the flow, and this child came here
    // because it had none, so its group is given one.
    child.group->addConstraintValue(0, request.primaryType, VK::Factor,
                                    DiagramReference(request.primaryType, child.nameId), *factor);
    // Guards the division. The factor and the constraint value set above stay in force even though
    // no unit is dictated.
    if (crossSum == 0.0) return 0;
    // The unit at which the inner children fill the outer box across the flow: a height of 6000
    // and inner heights of 1, 0.5 and 1.5 give 6000 / 3 = 2000.
    return DiagramLength((d == CT::H ? size.height : size.width) / crossSum);
}

// Negative factors pull later children back over earlier ones, so they shorten what follows. The
// factors 1, -0.25, 1 give 1, then an overlap of -0.25, then 0.75 left over to add, in total 1.75.
// An overlap still pending after the last child is never taken off the sum.
void AddFactor(LinearSums& sums, double value) {
    if (value < 0.0) {
        sums.overlap += value;
    } else if (sums.overlap == 0.0) {
        sums.factors += value;
    } else {
        sums.overlap += value;
        if (sums.overlap > 0.0) {
            sums.factors += sums.overlap;
            sums.overlap = 0.0;
        }
    }
}

// Adds one child's length along the flow to the sums. LayoutLinear calls it only while the request
// has no unit; p is null when the child has no value along the flow.
void SumPrimary(const DiagramLayoutNode& node, DiagramLayoutNode& child, DiagramConstraintValue* p,
                const DiagramSizeRequest& request, LinearSums& sums) {
    const DiagramPresGroup& box = *node.group;
    if (!p) {
        const int32_t unit = CrossLinearUnit(child, request, {box.rect.width, box.rect.height}, sums);
        // A zero result must not wipe out a unit that an earlier child dictated; among several
        // non-zero ones the last wins.
        if (unit != 0) sums.override = unit;
        return;
    }
    switch (p->kind) {
        case VK::Factor: {
            // The referenced grandchild's parent now counts as 1.0 instead of its ratio, so
            // factors measured against it shrink to match: 3 with a ratio of 1.5 becomes 2. The
            // quotient is written into the constraint value itself, not into a copy.
            if (sums.aspectFlag) {
                const DiagramPresGroup* referenced = node.model.group(p->referenceNode());
                const DiagramLayoutNode* owner = referenced ? referenced->layoutNode : nullptr;
                if (owner && owner->parent && owner->parent->aspectFactor &&
                    *owner->parent->aspectFactor != 0.0)
                    p->value /= *owner->parent->aspectFactor;
            }
            // Factors of a height, a width or a font size count flow units. A reference to any
            // other type is followed one step further, to the value the referenced group holds for
            // that type.
            const CT t = p->referenceType();
            if (t == CT::H || t == CT::W || t == CT::PrimFontSz) {
                AddFactor(sums, p->value);
                break;
            }
            const DiagramConstraintValue* r = FindConstraintValue(node.model.group(p->referenceNode()), 0, t);
            if (!r) break;
            const DiagramPresGroup* g2 = node.model.group(r->referenceNode());
            const std::optional<DiagramSize> size = g2 ? g2->pointSize(g2->current) : std::nullopt;
            if (size)
                sums.fixed =
                    DiagramLength(r->value * (r->referenceType() == CT::W ? size->width : size->height));
            break;
        }
        // Converted exactly as in PlaceLinearChildren, so that the length reserved here is the
        // length the child gets: 2.5 becomes 60.
        case VK::Explicit:
            sums.fixed += DiagramLength(p->value * kExplicitLengthScale);
            break;
        // Such a child has no share of its own; it is as long as its children need, so their
        // factors count directly.
        case VK::Unbounded:
            sums.factors += SumChildFactors(child, request.primaryType);
            break;
        default:
            break;
    }
}

// Without a font request the children lie side by side across the flow and the largest factor
// decides; with one their factors add up, because the font size is fitted to the sum. Factors of
// 0.5 and 0.8 give 0.8 in the first case and 1.3 in the second.
void SumCross(const DiagramLayoutNode& child, const DiagramConstraintValue* s, const DiagramSizeRequest* font,
              LinearSums& sums) {
    if (!s) return;
    if (!font) {
        if (s->kind == VK::Factor && s->value > sums.largestCross) sums.largestCross = s->value;
        return;
    }
    if (s->kind == VK::Factor) sums.largestCross += s->value;
    if (s->kind == VK::Unbounded) sums.largestCross += SumChildFactors(child, font->primaryType);
}

// The size of the content as a whole. StartPlacement compares the total along the flow with the
// box to find where the first child begins.
struct Totals {
    int32_t width = 0, height = 0;
};

// The unit of a flow along `primary`; `free` is the length the flow fills.
void ChooseFlowUnit(DiagramSizeRequest& request, const LinearSums& sums, int32_t free, int32_t& total) {
    // With a width of 10000, fixed lengths of 1000 and factors adding up to 3, the unit is 3000. A
    // unit already present, for instance in a request shared with the parent, is kept. In both
    // cases the content counts as filling the free length.
    if (sums.override == 0) {
        // Without a factor the children share the free length as one unit.
        if (request.unit == 0)
            request.unit = DiagramLength((free - sums.fixed) / (sums.factors != 0.0 ? sums.factors : 1.0));
        total = free;
    } else {
        // A dictated unit replaces even one already in the request, and the content may then be
        // shorter or longer than the box: 2000 with factors of 2.5 makes 5000.
        request.unit = sums.override;
        total = DiagramLength(sums.override * sums.factors);
    }
}

// Writes the chosen units into request, cross and font, which the placement then reads, and
// returns the size of the content.
Totals ChooseUnits(DiagramLayoutNode& node, DiagramSizeRequest& request, CrossSize& cross,
                   DiagramSizeRequest* font, const LinearSums& sums, const DiagramExtent* tracker) {
    const int32_t width = node.group->rect.width, height = node.group->rect.height;
    Totals totals;
    // Reads request.unit when called, so ChooseFlowUnit has to run first. With no font, a largest
    // factor of 0 or 1 means the whole box across; any other factor is measured in the flow's own
    // unit, which keeps the children's proportions.
    auto crossUnit = [&](int32_t whole) {
        if (!font) {
            cross.unit = sums.largestCross == 0.0 || sums.largestCross == 1.0 ? whole : request.unit;
        } else if (cross.unit == 0) {
            cross.unit = FitFontSize(node, font->referenceNode, sums.largestCross);
            // PlaceFontChild sizes its children from the font request, not from cross, so the
            // fitted size is stored there too.
            font->unit = cross.unit;
        }
    };
    if (request.unitType == CT::PrimFontSz) {
        if (request.unit == 0)
            request.unit = FitFontSize(node, node.sizeRequest ? node.sizeRequest->referenceNode : node.nameId,
                                       sums.factors);
        cross.unit = width;
        // When the flow runs along the height, StartPlacement shifts it by the box height less
        // this total; a tracked height therefore reports the whole box, which makes the shift 0.
        totals.height =
            tracker && tracker->type == CT::H ? height : DiagramLength(request.unit * sums.factors);
        totals.width = width;
    } else if (request.primaryType == CT::W) {
        ChooseFlowUnit(request, sums, width, totals.width);
        crossUnit(height);
        totals.height =
            tracker && tracker->type == CT::H ? height : DiagramLength(sums.largestCross * cross.unit);
    } else {
        ChooseFlowUnit(request, sums, height, totals.height);
        crossUnit(width);
        totals.width =
            tracker && tracker->type == CT::W ? width : DiagramLength(sums.largestCross * cross.unit);
    }
    return totals;
}

// How the children are set along and across the flow, from the parameters in their order.
struct LinearArrangement {
    int32_t horizontal = HorzAlign::Centre;
    int32_t vertical = VertAlign::Middle;
    // The default direction is not the same as a linDir of FromLeft: without linDir the content
    // stays centred, while an explicit FromLeft also sets the alignment to left.
    int32_t direction = static_cast<int32_t>(DiagramDirection::FromLeft);
    bool reverse = false;
    std::optional<int32_t> nodeHorizontal, nodeVertical;
};

// The order of the parameters matters. linDir resets both alignments, so horzAlign counts only
// when it comes after linDir. nodeHorzAlign and nodeVertAlign are ignored once the alignment of
// the same axis has been given, even if a linDir stood in between.
LinearArrangement ReadArrangement(const DiagramAlgorithm* algorithm) {
    LinearArrangement a;
    if (!algorithm) return a;
    bool horizontalGiven = false, verticalGiven = false;
    for (const DiagramParamEntry& entry : algorithm->params) {
        switch (entry.id) {
            case DiagramParam::HorzAlign:
                a.horizontal = entry.value;
                horizontalGiven = true;
                break;
            case DiagramParam::VertAlign:
                a.vertical = entry.value;
                verticalGiven = true;
                break;
            case DiagramParam::NodeHorzAlign:
                if (!horizontalGiven) a.nodeHorizontal = entry.value;
                break;
            case DiagramParam::NodeVertAlign:
                if (!verticalGiven) a.nodeVertical = entry.value;
                break;
            case DiagramParam::LinDir:
                switch (static_cast<DiagramDirection>(entry.value)) {
                    case DiagramDirection::FromLeft:
                        // The new value is built from the old one before it is assigned, so the
                        // node alignments read so far survive the change of direction.
                        a = {.horizontal = HorzAlign::Left,
                             .vertical = VertAlign::Middle,
                             .direction = entry.value,
                             .reverse = false,
                             .nodeHorizontal = a.nodeHorizontal,
                             .nodeVertical = a.nodeVertical};
                        break;
                    case DiagramDirection::FromRight:
                        a = {.horizontal = HorzAlign::Right,
                             .vertical = VertAlign::Middle,
                             .direction = entry.value,
                             .reverse = true,
                             .nodeHorizontal = a.nodeHorizontal,
                             .nodeVertical = a.nodeVertical};
                        break;
                    case DiagramDirection::FromTop:
                        a = {.horizontal = HorzAlign::Centre,
                             .vertical = VertAlign::Top,
                             .direction = entry.value,
                             .reverse = false,
                             .nodeHorizontal = a.nodeHorizontal,
                             .nodeVertical = a.nodeVertical};
                        break;
                    case DiagramDirection::FromBottom:
                        a = {.horizontal = HorzAlign::Centre,
                             .vertical = VertAlign::Bottom,
                             .direction = entry.value,
                             .reverse = true,
                             .nodeHorizontal = a.nodeHorizontal,
                             .nodeVertical = a.nodeVertical};
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
    return a;
}

// Alignment without an axis: Base is the top or left edge, Far the bottom or right one.
enum class CrossAlign : uint8_t { Base, Centre, Far };

// The state that moves from child to child during placement. It refers to the request and index
// list of LayoutLinear, so it must not outlive that call.
struct LinearPlacement {
    DiagramLayoutNode& node;
    DiagramSizeRequest& request;
    CrossSize cross;
    DiagramSizeRequest* font;
    const Vector<int16_t>& indices;
    LinearArrangement arrangement;
    // True for every primary type but H, so also for a flow whose primary type is the font size.
    bool alongWidth;
    CrossAlign crossAlign = CrossAlign::Base;
    int32_t crossMode = 0;  // the alignment code handed to the fit of a child to its own children
    int32_t crossBase = 0, crossExtent = 0;
    int32_t primaryPosition = 0, crossPosition = 0;
    // Starts as the whole box and carries over: a child whose kind of value sets no length takes
    // the length of the child before it.
    int32_t primarySize = 0;
};

// With a base of 1000, an extent of 5000 and a size of 2000, Far gives 4000, Centre 2500 and Base
// 1000. A size larger than the extent gives a position before the base, except for Base.
int32_t AlignAcross(const LinearPlacement& at, int32_t size) {
    switch (at.crossAlign) {
        case CrossAlign::Far:
            return at.crossBase + at.crossExtent - size;
        case CrossAlign::Centre:
            return at.crossBase + (at.crossExtent - size) / 2;
        default:
            return at.crossBase;
    }
}

// Returns a reference into the rect, so callers can assign through it as well as read it.
int32_t& CrossCoordinate(const LinearPlacement& at, DiagramRect& rect) {
    return at.alongWidth ? rect.y : rect.x;
}
int32_t& CrossLength(const LinearPlacement& at, DiagramRect& rect) {
    return at.alongWidth ? rect.height : rect.width;
}

void StartPlacement(LinearPlacement& at, Totals totals) {
    DiagramPresGroup& group = *at.node.group;
    // The group's own rect stands in when the current point has no position yet.
    const std::optional<DiagramPosition> origin = group.pointPosition(group.current);
    int32_t x = origin ? origin->x : group.rect.x, y = origin ? origin->y : group.rect.y;
    const int32_t width = group.rect.width, height = group.rect.height;
    const LinearArrangement& a = at.arrangement;
    if (at.alongWidth) {
        at.crossBase = y;
        at.crossExtent = height;
        // Content narrower than the box is centred for left alignment too: 6000 in a width of
        // 10000 starts 2000 in, and 4000 in for Right. Left content that fills the box or exceeds
        // it starts at x.
        if (a.horizontal == HorzAlign::Centre || (totals.width < width && a.horizontal != HorzAlign::Right))
            x += (width - totals.width) / 2;
        else if (a.horizontal == HorzAlign::Right)
            x += width - totals.width;
        at.crossAlign = a.vertical == VertAlign::Bottom   ? CrossAlign::Far
                        : a.vertical == VertAlign::Middle ? CrossAlign::Centre
                                                          : CrossAlign::Base;
        at.primaryPosition = x;
        at.primarySize = width;
    } else {
        at.crossBase = x;
        at.crossExtent = width;
        // Unlike the horizontal case, top alignment keeps y however short the content is.
        if (a.vertical == VertAlign::Middle)
            y += (height - totals.height) / 2;
        else if (a.vertical == VertAlign::Bottom)
            y += height - totals.height;
        at.crossAlign = a.horizontal == HorzAlign::Centre  ? CrossAlign::Centre
                        : a.horizontal == HorzAlign::Right ? CrossAlign::Far
                                                           : CrossAlign::Base;
        at.primaryPosition = y;
        at.primarySize = height;
    }
    // The fit of a child to its own children speaks the vertical codes: far end, centre, or base.
    at.crossMode = at.crossAlign == CrossAlign::Far      ? VertAlign::Bottom
                   : at.crossAlign == CrossAlign::Centre ? VertAlign::Middle
                                                         : VertAlign::Top;
    // A later child takes this position when the children step across the flow and the one at
    // position 0 was skipped.
    at.crossPosition = at.crossBase;
    // A reversed flow starts at the far edge and takes each child's length off before placing it:
    // from 0 with a width of 10000, a first child 3000 wide lands at 7000.
    if (a.reverse) DiagramAdvance(at.primaryPosition, at.primarySize);
}

// Tells whether the children step across the flow as they go, each starting where the last one
// ended. It asks the node's own request, which need not be the one that sizes the flow.
bool ThirdTypeIsCross(const LinearPlacement& at) {
    return at.node.sizeRequest && at.node.sizeRequest->thirdType == at.cross.type;
}

// A child whose point the font request sizes: it spans the node's box across.
void PlaceFontChild(LinearPlacement& at, DiagramLayoutNode& child, const DiagramConstraintValue& value,
                    size_t position) {
    // The child starts from the origin of the whole box and at.primaryPosition is left alone, so
    // it takes no room in the flow.
    DiagramPresGroup& group = *at.node.group;
    const std::optional<DiagramPosition> origin = group.pointPosition(group.current);
    DiagramRect rect{origin ? origin->x : group.rect.x, origin ? origin->y : group.rect.y, group.rect.width,
                     group.rect.height};
    (at.font->primaryType == CT::H ? rect.height : rect.width) = DiagramLength(at.font->unit * value.value);
    // Has to come before the alignment, which works from the rect's cross length.
    ApplySizeConstraints(child, rect);
    if (position == 0 || at.font->primaryType == at.cross.type)
        CrossCoordinate(at, rect) = AlignAcross(at, CrossLength(at, rect));
    LayoutPoint(child, {.rect = rect, .request = at.font, .direction = at.arrangement.direction});
    child.group->setCurrentFlags(DiagramPointFlag::AfterFirstShape);
}

// The length across the flow for a first point. A value that refers to the flow's own type is
// measured in the flow unit, so 0.5 with a unit of 3000 gives 1500; one that refers to another
// node with a placed point is measured against that point's real size; anything else uses the
// cross unit.
int32_t CrossSizeOf(const LinearPlacement& at, const DiagramLayoutNode& child,
                    const DiagramConstraintValue* s) {
    const DiagramRect& box = at.node.group->rect;
    if (!s) {
        if (at.font && at.cross.type == at.font->primaryType) return at.font->unit;
        return at.alongWidth ? box.height : box.width;
    }
    double base = at.cross.unit;
    if (s->referenceType() == at.request.primaryType) {
        base = at.request.unit;
    } else {
        const int16_t referenced = s->referenceNode();
        const DiagramPresGroup* g = at.node.model.group(referenced);
        if (referenced != 0 && referenced != at.node.nameId && referenced != child.nameId && g &&
            g->hasPlacedPoint())
            if (const std::optional<DiagramSize> size = g->pointSize(g->current))
                base = at.alongWidth ? size->height : size->width;
    }
    return DiagramLength(base * s->value);
}

void PlaceLinearChildren(LinearPlacement& at, Totals totals) {
    StartPlacement(at, totals);
    DiagramLayoutNode& node = at.node;
    const Vector<int16_t>& order = CurrentChildOrder(node);
    // Connectors are only prepared in the loop and laid out after it, once the children on both
    // sides have been placed. A deferred entry holds an index into instances, which stays valid
    // while that list grows.
    Vector<DiagramConnectorInstance> instances;
    Vector<DeferredConnector> deferred;
    const int32_t direction = at.arrangement.direction;
    for (size_t j = 0; j < order.size(); ++j) {
        DiagramLayoutNode* child = ChildAt(node, order, static_cast<ptrdiff_t>(j));
        if (!child || !child->group) continue;
        const int32_t pointIndex = j < at.indices.size() ? at.indices[j] : child->cursor;
        if (at.font)
            if (const DiagramConstraintValue* c2 = ValueAt(*child, pointIndex, at.font->primaryType)) {
                PlaceFontChild(at, *child, *c2, j);
                continue;
            }
        const DiagramConstraintValue* p = ValueAt(*child, pointIndex, at.request.primaryType);
        // A child with no value along the flow is not laid out at all.
        if (!p) continue;
        const DiagramConstraintValue* s = ValueAt(*child, pointIndex, at.cross.type);
        DiagramRect rect;
        uint32_t held = 0;
        int32_t crossSize;
        // Constraints size only the first point of a child's group; later points repeat the saved
        // size or the group's box.
        if (child->cursor == 0) {
            switch (p->kind) {
                case VK::FactOnly:
                    // A value that refers to the child itself gives it no length. Whatever it
                    // refers to, a FactOnly child does not move a forward flow on.
                    if (p->reference == DiagramReference(p->type, child->nameId)) at.primarySize = 0;
                    break;
                case VK::Explicit:
                    at.primarySize = DiagramLength(p->value * kExplicitLengthScale);
                    break;
                case VK::Factor:
                    at.primarySize = DiagramLength(at.request.unit * p->value);
                    break;
                default:
                    break;
            }
            crossSize = CrossSizeOf(at, *child, s);
            rect = at.alongWidth ? DiagramRect{0, 0, at.primarySize, crossSize}
                                 : DiagramRect{0, 0, crossSize, at.primarySize};
            held = ApplySizeConstraints(*child, rect);
        } else {
            const DiagramSize size = child->savedSize
                                         ? *child->savedSize
                                         : DiagramSize{child->group->rect.width, child->group->rect.height};
            rect = {0, 0, size.width, size.height};
        }
        int32_t primarySize = at.alongWidth ? rect.width : rect.height;
        crossSize = CrossLength(at, rect);
        if (child->cursor != 0 && !child->savedSize) {
            // A group fitted to its aspect ratio keeps the smaller box, and each later point is
            // shifted by the fit's offset when placed; such a point takes the room its first point
            // was given, so that the shift lands it where the first one went.
            const DiagramPresGroup& fitted = *child->group;
            // For example, a box fitted to a width of 1600 with a dx of 200 takes 2000.
            primarySize += 2 * (at.alongWidth ? fitted.dx : fitted.dy);
            crossSize += 2 * (at.alongWidth ? fitted.dy : fitted.dx);
        }
        // A reversed flow moves before the child is placed, a forward one after it. Widening
        // before the negation keeps the smallest int32_t from overflowing.
        if (at.arrangement.reverse) DiagramAdvance(at.primaryPosition, -int64_t(primarySize));
        (at.alongWidth ? rect.x : rect.y) = at.primaryPosition;
        // Only the child at position 0 is aligned when the children step across; the others go on
        // from the running cross position.
        if (j > 0 && ThirdTypeIsCross(at)) {
            CrossCoordinate(at, rect) = at.crossPosition;
        } else {
            CrossCoordinate(at, rect) = AlignAcross(at, crossSize);
            at.crossPosition = CrossCoordinate(at, rect);
        }
        const bool connector = child->algorithmType() == DiagramAlgorithmType::Connector;
        const bool advance = !at.arrangement.reverse;
        // The length is known only after layout, so the next child starts at the extent that the
        // tracker brings back.
        if (p->kind == VK::Unbounded) {
            DiagramExtent tracker{.type = p->type};
            LayoutPoint(*child,
                        {.rect = rect, .request = &at.request, .extent = &tracker, .direction = direction});
            at.primaryPosition = tracker.extent;
        } else if (connector) {
            const ptrdiff_t here = static_cast<ptrdiff_t>(j);
            if (PrepareConnector(*child, instances, direction, ChildGroupAt(node, order, here - 1),
                                 ChildGroupAt(node, order, here + 1))) {
                // Keeps the first point's size, so that later points of the same connector repeat
                // it and skip the correction for an aspect fit.
                if (!child->savedSize) child->savedSize = DiagramSize{rect.width, rect.height};
                deferred.push_back(
                    {.node = child, .rect = rect, .instance = instances.size() - 1, .direction = direction});
                if (p->kind != VK::FactOnly && advance) DiagramAdvance(at.primaryPosition, primarySize);
            }
        } else {
            LayoutPoint(*child, {.rect = rect, .request = &at.request, .direction = direction});
            if (p->kind != VK::FactOnly && advance) DiagramAdvance(at.primaryPosition, primarySize);
        }
        // A child with no cross value, or with the plain factor 1 and nothing held by its size
        // constraints, has no cross size of its own to keep, so it is fitted to its children.
        if (!connector && (!s || (held == 0 && s->value == 1.0))) {
            if (at.alongWidth)
                child->fitHeightToChildren(at.crossMode);
            else
                child->fitWidthToChildren(at.crossMode);
        } else if (ThirdTypeIsCross(at)) {
            DiagramAdvance(at.crossPosition, crossSize);
        }
    }
    LayoutDeferred(deferred, instances, &at.request);
    const LinearArrangement& a = at.arrangement;
    // Runs after all children are placed, and only when the node alignment differs from the one
    // already applied to the content.
    if (a.nodeVertical && *a.nodeVertical != a.vertical) node.alignChildrenY(*a.nodeVertical, &at.indices);
    if (a.nodeHorizontal && *a.nodeHorizontal != a.horizontal)
        node.alignChildrenX(*a.nodeHorizontal, &at.indices);
}

// The request the children share: the node's own, the one passed down, or the node's retargeted
// to its own flow.
DiagramSizeRequest* ChooseRequest(DiagramLayoutNode& node, DiagramSizeRequest* passed, CT dim) {
    // Without a flow dimension the children run along the width.
    const CT flow = dim == CT::None ? CT::W : dim;
    DiagramSizeRequest* own = node.sizeRequest.get();
    if (!own) {
        node.sizeRequest = DiagramSizeRequest::create(node, passed ? flow : CT::W, nullptr);
        return node.sizeRequest.get();
    }
    // Under a composite parent the node's own request always holds, whatever was passed down.
    if (node.parent && node.parent->algorithmType() == DiagramAlgorithmType::Composite) return own;
    if (passed && own->primaryType == passed->primaryType) {
        // Sharing the passed request makes this node count in the same unit as the nodes above; a
        // unit chosen here is written into that shared request.
        if (passed->unitType == CT::PrimFontSz || dim == CT::None || passed->primaryType == dim)
            return passed;
        if (own->primaryType != dim) {
            own->primaryType = own->unitType = own->thirdType = dim;
            own->referenceNode = static_cast<uint16_t>(node.nameId);
            // Clearing the unit makes LayoutLinear sum the children again for the new direction,
            // unless an aspect ratio supplies the unit below: for a flow along the height, a width
            // of 3000 and a ratio of 1.5 give 2000.
            own->unit = 0;
            if (node.aspectFactor && *node.aspectFactor != 0.0) {
                const DiagramRect& box = node.group->rect;
                own->unit = DiagramLength((dim == CT::W ? box.height : box.width) / *node.aspectFactor);
            }
        }
        return own;
    }
    // The node's own lengths are counted in the dimension along which the passed request runs, so
    // that request's unit applies to them.
    if (passed && own->unitType == passed->primaryType) own->unit = passed->unit;
    return own;
}

}  // namespace

// Works in two passes over the same child order, because the unit depends on all the children: the
// first sums their lengths, the second places them with the unit found in between.
void LayoutLinear(DiagramLayoutNode& node, DiagramSizeRequest* passed, DiagramExtent* extent) {
    if (!node.group) return;
    const CT dim = node.primaryDimension();
    DiagramSizeRequest* request = ChooseRequest(node, passed, dim);
    DiagramSizeRequest* font = nullptr;
    std::unique_ptr<DiagramSizeRequest> temporary;
    // The node's own request sizes text in a dimension other than the flow. It is kept as the font
    // request, and a temporary one, owned by this call, measures the flow.
    if (request == node.sizeRequest.get() && request->unitType == CT::PrimFontSz && dim != CT::None &&
        request->primaryType != dim) {
        font = request;
        temporary = DiagramSizeRequest::create(node, dim, nullptr);
        request = temporary.get();
    }
    const Vector<int16_t>& order = CurrentChildOrder(node);
    if (!order.empty()) {
        const Vector<int16_t> indices = node.childPointIndices(order, false);
        // A unit other than 0 here, such as a font size fitted earlier, switches off the summing
        // of cross factors below.
        CrossSize cross{.type = request->primaryType == CT::W ? CT::H : CT::W,
                        .unit = font                                     ? font->unit
                                : request->primaryType == CT::PrimFontSz ? 1
                                                                         : 0};
        LinearSums sums;
        for (size_t j = 0; j < order.size(); ++j) {
            DiagramLayoutNode* child = ChildAt(node, order, static_cast<ptrdiff_t>(j));
            if (!child || !child->group) continue;
            const int32_t pointIndex = j < indices.size() ? indices[j] : child->cursor;
            // A request that already has a unit needs no sums along the flow.
            if (request->unit == 0)
                SumPrimary(node, *child, ValueAt(*child, pointIndex, request->primaryType), *request, sums);
            if (cross.unit == 0) SumCross(*child, ValueAt(*child, pointIndex, cross.type), font, sums);
        }
        const Totals totals = ChooseUnits(node, *request, cross, font, sums, extent);
        // Built only after ChooseUnits, since cross is copied here and must already hold its unit.
        LinearPlacement at{.node = node,
                           .request = *request,
                           .cross = cross,
                           .font = font,
                           .indices = indices,
                           .arrangement = ReadArrangement(node.algorithm.get()),
                           .alongWidth = request->primaryType != CT::H};
        PlaceLinearChildren(at, totals);
    }
    // The ratio that an outer linear node stored here serves one layout only; the outer node sets
    // it again when it next sums its children.
    node.aspectFactor.reset();
}

}  // namespace kx
