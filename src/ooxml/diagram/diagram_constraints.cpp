// Constraint evaluation: every constraint of the layout definition becomes a value in the group it
// is for, before any algorithm runs; and the lookups and resolutions the algorithms share.
#include <cmath>
#include <cstdlib>

#include "base/checked.h"
#include "base/units.h"
#include "ooxml/diagram/diagram_engine.h"

namespace kx {
namespace {

using CT = DiagramConstraintType;
using VK = DiagramValueKind;

// Types that are resolved against rectangles later, and so are kept in constant form.
bool IsPositional(CT type) {
    // LayoutCycle-style lengths W and H are not listed, so a width stated against another width
    // takes the reference path. EvaluateConstraintList applies the test to both the type and the
    // reference type, and either one being positional is enough for constant form.
    switch (type) {
        case CT::L:
        case CT::T:
        case CT::B:
        case CT::R:
        case CT::CtrX:
        case CT::CtrY:
        case CT::BOff:
        case CT::WOff:
        case CT::HOff:
        case CT::LMarg:
        case CT::RMarg:
        case CT::TMarg:
        case CT::BMarg:
            return true;
        default:
            return false;
    }
}

// The group a constraint of node N is for: N's own, or the one its forName names.
DiagramPresGroup* TargetGroup(const DiagramLayoutNode& node, const DiagramConstraint& c) {
    // The result can be null, and callers check it before they store anything.
    return c.forName == kDiagramNoName ? node.group : node.model.group(c.forName);
}

// A value's reference node when it names one: the node's own name id counts as its own group.
DiagramPresGroup* GroupOfNode(const DiagramDataModel& model, int32_t nameId) {
    return model.group(nameId);
}

// Builds the value that both forms start from. A missing reference type means the constraint's own
// type, and a missing reference name (-1) means the node itself. Both reference fields begin
// equal; ReferenceForm may later redirect reference, while statedReference keeps what the
// constraint said.
DiagramConstraintValue StartValue(const DiagramLayoutNode& node, const DiagramConstraint& c) {
    const CT referenceType = c.refType == CT::None ? c.type : c.refType;
    const int32_t referenceNode = c.refForName == -1 ? node.nameId : c.refForName;
    const uint16_t reference = DiagramReference(referenceType, referenceNode);
    return {.type = c.type, .kind = VK::Factor, .reference = reference, .statedReference = reference};
}

// Fills kind and value without looking up the reference, which stays in place for later
// resolution. The order decides: the Infinite flag beats a number, and a number beats the
// operator. A val of 0.0 counts as not given, so an Equ constraint with val 0 becomes a factor of
// 1.0, while one that falls to the last case keeps its fact as FactOnly.
void ConstantForm(DiagramConstraintValue& v, const DiagramConstraint& c) {
    if (c.flags & DiagramConstraintFlag::Infinite) {
        v.kind = VK::Unbounded;
        v.value = 0.0;
    } else if (c.val != 0.0) {
        v.kind = VK::Explicit;
        v.value = c.val;
    } else if (c.op == DiagramOperator::Equ) {
        v.kind = VK::Factor;
        v.value = 1.0;
    } else {
        v.kind = VK::FactOnly;
        v.value = c.fact;
    }
}

// Turns a constraint into a factor by folding in the value it refers to, when one has already been
// evaluated. A referenced factor of 0.5 and a fact of 0.4 give 0.2. The pointer r leads into a
// group's stored values, so it is used up here, before ApplyToGroup can append to them.
void ReferenceForm(DiagramLayoutNode& node, int32_t k, DiagramConstraintValue& v,
                   const DiagramConstraint& c) {
    v.kind = VK::Factor;
    const DiagramConstraintValue* r = FindReferencedValue(node, k, c);
    // With nothing to fold in, or an explicit number of another type, the fact stays a plain
    // factor of the stated reference.
    if (!r || (r->kind == VK::Explicit && c.type != c.refType)) {
        v.value = c.fact;
    } else {
        // Once the referenced factor is multiplied in, the value has to refer to what that factor
        // was itself relative to, or the factor would count again at resolution.
        const bool pointsElsewhere = r->referenceNode() != 0 ||
                                     (v.referenceNode() != 0 && r->value != 1.0 && r->type != CT::PrimFontSz);
        if (pointsElsewhere && !c.hasOperator()) v.reference = r->reference;
        // Font sizes keep the bare fact, because PrimaryFontSize multiplies the factors itself as
        // it walks the chain.
        v.value = r->type == CT::PrimFontSz ? c.fact : r->value * c.fact;
    }
    // Runs for a missing reference too, so ApplyConstraint has to accept a null r.
    ApplyConstraint(node, c, r);
}

void ApplyToGroup(DiagramPresGroup& target, int32_t k, const DiagramConstraintValue& v, double fact) {
    // The lookup can fall back to list 0, and a value found there is changed in place instead of a
    // new one being added to list k.
    DiagramConstraintValue* e = FindConstraintValue(&target, k, v.type);
    // The cases are tried in this order; two of them end alike.
    if (!e)
        target.appendConstraintValue(k, v);
    else if (e->kind == VK::FactOnly)
        *e = v;  // NOLINT(bugprone-branch-clone)
    else if (e->value != 1.0)
        e->value *= fact;
    else if (v.kind != VK::FactOnly)
        *e = v;
}

}  // namespace

// The fallback to list 0 applies when list k exists but lacks the type; an index outside the lists
// gives null. The result points into the group's storage, so it should not be held across an
// append to the same list.
DiagramConstraintValue* FindConstraintValue(DiagramPresGroup* group, int32_t k, CT type) {
    if (!group || k < 0 || static_cast<size_t>(k) >= group->constraintValues.size()) return nullptr;
    for (DiagramConstraintValue& value : group->constraintValues[k])
        if (value.type == type) return &value;
    return k != 0 ? FindConstraintValue(group, 0, type) : nullptr;
}

// A point selects its own constraint list; an index without a point uses list 0.
DiagramConstraintValue* FindPointConstraintValue(DiagramPresGroup* group, int32_t i, CT type) {
    if (!group) return nullptr;
    const DiagramPresPoint* point = group->point(i);
    return FindConstraintValue(group, point ? point->constraintListIndex : 0, type);
}

// Depends on node.cursor, so the same call can answer differently as the layout moves from point
// to point.
DiagramConstraintValue* CurrentValue(const DiagramLayoutNode& node, CT type) {
    return FindPointConstraintValue(node.group, node.cursor, type);
}

int32_t CurrentListIndex(const DiagramLayoutNode& node) {
    const DiagramPresPoint* point = node.group ? node.group->point(node.cursor) : nullptr;
    return point ? point->constraintListIndex : 0;
}

// A node's own lists are evaluated before its children's, so values it hands down are already in
// the child groups when the children's constraints look them up or merge with them.
void EvaluateConstraints(DiagramLayoutNode& node) {
    for (size_t k = 0; k < node.constraintLists.size(); ++k)
        EvaluateConstraintList(node, static_cast<int32_t>(k), node.constraintLists[k]);
    for (const std::unique_ptr<DiagramLayoutNode>& child : node.children)
        EvaluateConstraints(*child);
}

// List order matters: a reference sees just the values stored by earlier constraints, and repeated
// types merge in sequence. The list is not const because a missing reference name may be filled
// in.
void EvaluateConstraintList(DiagramLayoutNode& node, int32_t k, Vector<DiagramConstraint>& list) {
    for (DiagramConstraint& c : list) {
        if (c.forName == kDiagramUnknownName) continue;
        if (c.hasOperator()) {
            if (c.ptType == DiagramPointType::None) {
                // Naming the node explicitly also changes the later lookup: FindReferencedValue
                // then goes through the model by name instead of taking its branch for -1.
                if (c.refForName == -1) c.refForName = node.nameId;
                if (DiagramPresGroup* target = TargetGroup(node, c)) InsertReplacing(*target, c);
            }
            // Limits act through ApplyConstraint alone. They store no value of their own, so the
            // rest of the loop is skipped.
            if (c.op == DiagramOperator::Gte || c.op == DiagramOperator::Lte) {
                ApplyConstraint(node, c, FindReferencedValue(node, k, c));
                continue;
            }
        }
        DiagramConstraintValue v = StartValue(node, c);
        if (c.refType == CT::None || IsPositional(c.type) || IsPositional(c.refType))
            ConstantForm(v, c);
        else
            ReferenceForm(node, k, v, c);

        // Without a point type the constraint has one target group, and ApplyToGroup merges it by
        // fact. With a point type it goes to groups whose associated point type matches, and
        // MergeConstraintValue merges it by value.
        if (c.ptType == DiagramPointType::None) {
            if (DiagramPresGroup* target = TargetGroup(node, c)) ApplyToGroup(*target, k, v, c.fact);
            continue;
        }
        switch (c.forWhom) {
            case DiagramFor::Child:
                for (const std::unique_ptr<DiagramLayoutNode>& child : node.children)
                    MergeConstraintValue(child->group, k, c.ptType, v);
                break;
            case DiagramFor::Descendant:
                MergeIntoDescendants(node, k, c.ptType, v);
                break;
            case DiagramFor::Self:
                MergeConstraintValue(node.group, k, c.ptType, v);
                break;
        }
    }
}

// Combines a handed-down value with what the group holds. A stored 0.5 and a new 0.5 give 0.25; a
// stored 1.0 is replaced, except by a FactOnly value; a stored FactOnly gives way to anything.
// Groups without points, or of another point type, are left alone.
void MergeConstraintValue(DiagramPresGroup* group, int32_t k, DiagramPointType type,
                          const DiagramConstraintValue& v) {
    if (!group || group->points.empty() || group->assocPointType() != type) return;
    DiagramConstraintValue* e = FindConstraintValue(group, k, v.type);
    if (!e)
        group->appendConstraintValue(k, v);
    else if (e->kind != VK::FactOnly && e->value != 1.0)
        e->value *= v.value;
    else if (e->kind != VK::FactOnly && v.kind == VK::FactOnly)
        return;
    else
        *e = v;
}

// Covers the whole subtree but not the node itself, each child before its own children.
void MergeIntoDescendants(DiagramLayoutNode& node, int32_t k, DiagramPointType type,
                          const DiagramConstraintValue& v) {
    for (const std::unique_ptr<DiagramLayoutNode>& child : node.children) {
        MergeConstraintValue(child->group, k, type, v);
        MergeIntoDescendants(*child, k, type, v);
    }
}

DiagramConstraintValue* FindReferencedValue(DiagramLayoutNode& node, int32_t k, const DiagramConstraint& c) {
    if (c.refForName == -1) {
        // A constraint for another node that refers to its own type without saying whose finds
        // nothing here, so ReferenceForm uses the bare fact and does not read this node's value.
        if (c.forName != kDiagramNoName && c.refType == c.type) return nullptr;
        return FindConstraintValue(node.group, k, c.refType);
    }
    return FindConstraintValue(node.model.group(c.refForName), k, c.refType);
}

// The function returns a reference, so the empty answer is a static that outlives the call.
const Vector<int16_t>& CurrentChildOrder(const DiagramLayoutNode& node) {
    static const Vector<int16_t> kNone;
    if (node.cursor < 0 || static_cast<size_t>(node.cursor) >= node.childOrders.size()) return kNone;
    return node.childOrders[node.cursor];
}

// Each child is read at its own cursor, and just Factor values count: factors 0.3 and 0.5 beside
// an explicit 12 give 0.8.
double SumChildFactors(const DiagramLayoutNode& node, CT type) {
    double sum = 0.0;
    for (int16_t index : CurrentChildOrder(node)) {
        if (index < 0 || static_cast<size_t>(index) >= node.children.size()) continue;
        const DiagramConstraintValue* value = CurrentValue(*node.children[index], type);
        if (value && value->kind == VK::Factor) sum += value->value;
    }
    return sum;
}

// A chain of hOff references ends at a value that is not one, or at this many steps.
constexpr int kMaxReferenceChain = 64;

// Turns a reference into a coordinate or offset for the target type. The loop repeats just for
// hOff chains; other reference types answer on the first pass. The fallback is returned when
// nothing resolves, and it is also the base that wOff and bOff targets add to.
int32_t ResolvePosition(const DiagramLayoutNode& child, const DiagramConstraintValue& start, int32_t fallback,
                        CT target, const DiagramRect& rect) {
    const DiagramConstraintValue* v = &start;
    for (int step = 0;; ++step) {
        DiagramPresGroup* own = child.group;
        DiagramPresGroup* g =
            v->referenceNode() == child.nameId ? own : GroupOfNode(child.model, v->referenceNode());
        DiagramRect r = rect;
        // Another node's box can be used only once that node has a placed point, so layout order
        // matters. Until then the reference is measured against rect, as it is for the child
        // itself.
        if (g && g != own && g->hasPlacedPoint()) {
            const std::optional<DiagramPosition> at = g->pointPosition(g->current);
            if (at) r = {at->x, at->y, g->rect.width, g->rect.height};
        }
        if (v->referenceType() == CT::HOff) {
            if (target != CT::HOff || step == kMaxReferenceChain) return fallback;
            // The next link is read from list 0 of the referenced group; the step limit ends
            // chains that refer back to themselves.
            v = FindConstraintValue(g, 0, CT::HOff);
            if (!v) return fallback;
            continue;
        }
        const double f = v->value;
        // The target picks the axis and the reference picks the length. With x 100, width 200 and
        // factor 0.5, a W reference puts an L target at 200, while a T target gets y plus 100.
        // Centre references halve the scaled length, so factor 1.0 gives the true middle.
        switch (v->referenceType()) {
            case CT::L:
                return r.x;
            case CT::T:
                return r.y;
            case CT::R:
            case CT::W:
                if (target == CT::T || target == CT::CtrY) return r.y + DiagramLength(r.width * f);
                if (target == CT::WOff || target == CT::BOff) return fallback + DiagramLength(r.width * f);
                if (target == CT::W) return r.width;
                return r.x + DiagramLength(r.width * f);
            case CT::CtrX:
                if (target == CT::L || target == CT::CtrX) return r.x + DiagramLength(r.width * f) / 2;
                return r.y + DiagramLength(r.width * f) / 2;
            case CT::CtrY:
                if (target == CT::T || target == CT::CtrY) return r.y + DiagramLength(r.height * f) / 2;
                return r.x + DiagramLength(r.height * f) / 2;
            case CT::B:
            case CT::H:
                if (target == CT::L || target == CT::CtrX) return r.x + DiagramLength(r.height * f);
                if (target == CT::BOff) return fallback + DiagramLength(r.height * f);
                if (target == CT::HOff) return DiagramLength(r.height * f);
                if (target == CT::H) return r.height;
                return r.y + DiagramLength(r.height * f);
            default:
                return fallback;
        }
    }
}

// Follows user-defined values to a width or height, multiplying the factors on the way. A start of
// 0.5 on a UserA that is 0.4 of a width of 1000 gives 200. A start that already refers to W or H
// skips the loop and measures origin itself.
double ResolveUserLength(const DiagramDataModel& model, const DiagramConstraintValue& start,
                         const DiagramPresGroup& origin, bool sideways) {
    double f = 1.0;
    const DiagramConstraintValue* v = &start;
    const DiagramPresGroup* g = &origin;
    CT t = v->referenceType();
    for (int step = 0; t != CT::W && t != CT::H; ++step) {
        // A chain that finds no value, or runs on, gives no length.
        if (step == kMaxReferenceChain) return 0.0;
        f *= v->value;
        DiagramPresGroup* next = model.group(v->referenceNode());
        v = FindConstraintValue(next, 0, t);
        if (!v) return 0.0;
        g = next;
        // The walk continues on the stated type, not the redirected reference.
        t = v->statedType();
    }
    f *= v->value;
    const double length = f * (t == CT::H ? g->rect.height : g->rect.width);
    const DiagramPresGroup* stated = model.group(v->statedNode());
    // When the stated node has no group, the group where the walk ended stands in for it.
    if (!stated) stated = g;
    const bool alongY = (t == CT::W && !sideways) || (t == CT::H && sideways);
    // The length is counted from the stated group's edge, so origin's offset from that edge comes
    // off: 200 with origin at 50 and the stated group at 20 leaves 170.
    return length - (alongY ? origin.rect.y - stated->rect.y : origin.rect.x - stated->rect.x);
}

// The return code tells the caller how to read out: kFactor leaves it unscaled, kLength means it
// has been multiplied by a measured size.
int32_t ResolveMargin(const DiagramLayoutNode& node, const DiagramConstraintValue& v, double& out,
                      bool sideways) {
    constexpr int32_t kFactor = 2, kLength = 5;
    const bool own = v.referenceNode() == node.nameId;
    const DiagramPresGroup* g = own ? node.group : node.model.group(v.referenceNode());
    // A margin that refers to itself has nothing to be measured against, so it comes out as a zero
    // factor.
    if (own && v.type == v.referenceType()) {
        out = 0.0;
        return kFactor;
    }
    out = v.value;
    if (!g || !node.group) return kFactor;
    const DiagramPresGroup& mine = *node.group;
    switch (v.referenceType()) {
        case CT::W:
            // The distance between the two groups is taken off, along x when sideways and along y
            // otherwise, as ResolveUserLength does for widths.
            out = v.value * g->rect.width - (sideways ? mine.rect.x - g->rect.x : mine.rect.y - g->rect.y);
            return kLength;
        case CT::H:
            out = v.value * g->rect.height;
            return kLength;
        case CT::UserA:
        case CT::UserB:
        case CT::UserC:
            out = ResolveUserLength(node.model, v, mine, sideways);
            return kLength;
        default:
            return kFactor;
    }
}

// Multiplies factors down the chain to an explicit size, in twentieths: a factor of 0.5 on an
// explicit 24 gives 12, returned as 240. A chain that ends without an explicit size leaves the
// factors alone times 20, and a null value counts as 1.
int32_t PrimaryFontSize(const DiagramDataModel& model, const DiagramConstraintValue* v) {
    if (!v) return 20;
    double f = 1.0;
    for (int step = 0; v && v->kind != VK::Explicit && step < kMaxReferenceChain; ++step) {
        f *= v->value;
        v = FindConstraintValue(model.group(v->referenceNode()), 0, v->referenceType());
    }
    if (v && v->kind == VK::Explicit) f *= v->value;
    return DiagramLength(f * 20);
}

namespace {
// The largest font a text fit may choose, in points, where the layout names none.
constexpr int32_t kDefaultFontCap = 65;
}  // namespace

// Divides the node's height by the height one unit of font size needs for all lines, then limits
// the result to the cap. The cap is the stored value as it stands; its references are not
// followed.
int32_t FitFontSize(const DiagramLayoutNode& node, int32_t referenceNode, double factorSum) {
    const DiagramConstraintValue* capValue =
        referenceNode == node.nameId
            ? CurrentValue(node, CT::PrimFontSz)
            : FindConstraintValue(node.model.group(referenceNode), 0, CT::PrimFontSz);
    const int32_t cap = capValue ? DiagramLength(capValue->value) : kDefaultFontCap;
    const int32_t twipsPerMillimetre = MulDivRound(1, 14400, 254);
    const int32_t line = DiagramLength(twipsPerMillimetre * factorSum);
    // Lines too thin to measure leave the font at its cap.
    const int32_t height = node.group ? node.group->rect.height : 0;
    const int32_t size = line > 0 ? height / line : cap;
    return MulDivRound(std::min(size, cap), 14400, 254);
}

}  // namespace kx
