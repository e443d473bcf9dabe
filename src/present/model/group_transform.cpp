// Moving group members from their group's child space into slide coordinates.
//
// Each group gets a transform chain: its own transform (rotation, flips, scale of its size over
// its member extents, position in slide coordinates), then its enclosing groups', innermost first.
// A member's centre and size are scaled through the chain of its group; its rotation and flips are
// then composed with every link of the chain. Nesting is bounded, and a group that lists itself
// among its members is skipped wherever the members are walked.
#include "present/model/group_transform.h"

#include <algorithm>

#include "base/checked.h"
#include "base/math.h"

namespace kx {
namespace {

// Deeper nesting than any deck uses; groups below it keep their child-space coordinates.
constexpr int kMaxGroupDepth = 32;

int32_t Truncate(double v) {
    return SaturateCast<int32_t>(v);
}

int32_t Normalised(int32_t degrees) {
    const int32_t r = degrees % 360;
    return r < 0 ? r + 360 : r;
}

// The member groups of a group, without the group itself.
template <class F>
void ForEachMemberGroup(QbGroup& group, F&& f) {
    for (SlideShape* member : group.members)
        if (member && member != &group)
            if (QbGroup* inner = member->AsGroup()) f(*inner);
}

void GroupMemberExtents(const QbGroup& group, int32_t& minX, int32_t& minY, int32_t& maxX, int32_t& maxY) {
    for (const SlideShape* m : group.members) {
        if (!m) continue;
        minX = std::min(minX, m->left);
        minY = std::min(minY, m->top);
        maxX = std::max(maxX, Truncate(double(m->left) + m->width));
        maxY = std::max(maxY, Truncate(double(m->top) + m->height));
    }
}

void GroupScaleFactors(QbGroup& group, double extentWidth, double extentHeight) {
    extentWidth = std::max(extentWidth, 1.0);
    extentHeight = std::max(extentHeight, 1.0);
    const bool turned = IsQuarterTurn(group.rotation);
    group.scaleX = (turned ? group.height : group.width) / extentWidth;
    group.scaleY = (turned ? group.width : group.height) / extentHeight;
}

void ComputeGroupScale(QbGroup& group, int depth) {
    if (depth > kMaxGroupDepth) return;
    if (!group.plainContainer) {
        if (group.ownExtents) {
            group.minX = group.left, group.minY = group.top;
            group.maxX = Truncate(double(group.left) + group.width);
            group.maxY = Truncate(double(group.top) + group.height);
        } else {
            group.minX = group.minY = INT32_MAX;
            group.maxX = group.maxY = 0;
            GroupMemberExtents(group, group.minX, group.minY, group.maxX, group.maxY);
        }
        GroupScaleFactors(group, double(group.maxX) - group.minX, double(group.maxY) - group.minY);
    }
    ForEachMemberGroup(group, [&](QbGroup& inner) { ComputeGroupScale(inner, depth + 1); });
}

void SwapQuarterTurnGroups(QbGroup& group, int depth) {
    if (depth > kMaxGroupDepth) return;
    ForEachMemberGroup(group, [&](QbGroup& inner) {
        if (IsQuarterTurn(inner.rotation)) SwapExtents(inner);
        SwapQuarterTurnGroups(inner, depth + 1);
    });
}

// A box in a group's member space, mapped into slide coordinates through the group's chain.
struct MappedBox {
    int32_t left, top, width, height;
};

MappedBox MapThroughChain(const Vector<SlideGroupTransform>& chain, int32_t originX, int32_t originY,
                          const SlideShape& shape) {
    double cx = shape.left + shape.width * 0.5 - originX;
    double cy = shape.top + shape.height * 0.5 - originY;
    double w = shape.width, h = shape.height;
    const bool selfTurned = IsQuarterTurn(shape.rotation);
    bool oddTurns = false;
    for (const SlideGroupTransform& link : chain) {
        const double sx = oddTurns ? link.scaleY : link.scaleX;
        const double sy = oddTurns ? link.scaleX : link.scaleY;
        cx = Truncate(cx * sx);
        cy = Truncate(cy * sy);
        w = Truncate(w * (selfTurned ? sy : sx));
        h = Truncate(h * (selfTurned ? sx : sy));
        if (IsQuarterTurn(link.rotation)) oddTurns = !oddTurns;
    }
    const SlideGroupTransform& first = chain.front();
    return {Truncate(cx + first.x - w / 2), Truncate(cy + first.y - h / 2), Truncate(w), Truncate(h)};
}

void BuildTransformChain(QbGroup& group, const QbGroup* parent, int depth) {
    if (depth > kMaxGroupDepth) return;
    group.chain.clear();
    if (!group.plainContainer) {
        SlideGroupTransform own{.rotation = group.rotation,
                                .x = group.left,
                                .y = group.top,
                                .width = group.width,
                                .height = group.height,
                                .flipH = group.FlipH(),
                                .flipV = group.FlipV(),
                                .scaleX = group.scaleX,
                                .scaleY = group.scaleY};
        if (parent && !parent->chain.empty()) {
            const MappedBox box = MapThroughChain(parent->chain, parent->minX, parent->minY, group);
            own.x = box.left, own.y = box.top, own.width = box.width, own.height = box.height;
        }
        group.chain.push_back(own);
        if (parent) group.chain.insert(group.chain.end(), parent->chain.begin(), parent->chain.end());
    }
    const QbGroup* next = group.plainContainer ? nullptr : &group;
    ForEachMemberGroup(group, [&](QbGroup& inner) { BuildTransformChain(inner, next, depth + 1); });
}

void ApplyGroupTransforms(QbGroup& group, int depth) {
    if (depth > kMaxGroupDepth) return;
    for (SlideShape* member : group.members) {
        if (!member || member == &group) continue;
        if (QbGroup* inner = member->AsGroup()) {
            ApplyGroupTransforms(*inner, depth + 1);
            continue;
        }
        if (group.plainContainer || group.chain.empty()) continue;
        if (IsQuarterTurn(member->rotation)) SwapExtents(*member);
        const MappedBox box = MapThroughChain(group.chain, group.minX, group.minY, *member);
        member->left = box.left, member->top = box.top;
        member->width = box.width, member->height = box.height;
    }
}

// A vertical flip turns a rotation r into its mirror image about the horizontal axis.
int32_t MirrorRotationV(int32_t r) {
    if (r >= 1 && r <= 179) return 180 - r;
    if (r >= 180) return Normalised(540 - r);
    return r;
}

struct Centre {
    double x, y;
};

Centre RotateAbout(Centre p, Centre c, int32_t degrees) {
    const double a = DegreesToRadians(degrees);
    const double s = MathSin(a), k = MathCos(a);
    const double dx = p.x - c.x, dy = p.y - c.y;
    return {c.x + dx * k - dy * s, c.y + dx * s + dy * k};
}

void MirrorPointX(Centre centre, Centre& point) {
    point.x = 2 * centre.x - point.x;
}

void MirrorPointY(Centre centre, Centre& point) {
    point.y = 2 * centre.y - point.y;
}

void ComposeMember(const QbGroup& group, SlideShape& member) {
    const int32_t own = member.rotation;
    int32_t r = Normalised(own);
    bool h = member.FlipH(), v = member.FlipV();
    if (h && r) r = (360 - r) % 360;
    if (v) {
        r = MirrorRotationV(r);
        if (own != 0) r = (r + 180) % 360;
    }
    Centre centre{member.left + member.width / 2.0, member.top + member.height / 2.0};
    for (const SlideGroupTransform& link : group.chain) {
        const Centre c{link.x + link.width / 2.0, link.y + link.height / 2.0};
        if (link.rotation != 0) {
            centre = RotateAbout(centre, c, link.rotation);
            r = Normalised(r + link.rotation);
        }
        if (link.flipV) {
            MirrorPointY(c, centre);
            v = !v;
            r = MirrorRotationV(r);
        }
        if (link.flipH) {
            MirrorPointX(c, centre);
            h = !h;
            if (r) r = (360 - r) % 360;
        }
        if (r && link.flipV) r = (r + 180) % 360;
    }
    member.rotation = (r && h != v) ? 360 - r : r;
    member.flags = (member.flags & ~(kShapeFlagFlipH | kShapeFlagFlipV)) |
                   (h ? uint32_t(kShapeFlagFlipH) : 0u) | (v ? uint32_t(kShapeFlagFlipV) : 0u);
    member.left = Truncate(centre.x - member.width / 2.0);
    member.top = Truncate(centre.y - member.height / 2.0);
    if (!member.ownExtents && IsQuarterTurn(member.rotation)) SwapExtents(member);
    member.rotationCenterX = Truncate(member.left + member.width / 2.0);
    member.rotationCenterY = Truncate(member.top + member.height / 2.0);
}

void ComposeRotationAndFlips(QbGroup& group, int depth) {
    if (depth > kMaxGroupDepth) return;
    for (SlideShape* member : group.members) {
        if (!member || member == &group) continue;
        if (QbGroup* inner = member->AsGroup()) {
            ComposeRotationAndFlips(*inner, depth + 1);
            continue;
        }
        if (!group.plainContainer && !group.chain.empty()) ComposeMember(group, *member);
    }
}

void CollectLeaves(const QbGroup& group, Vector<SlideShape*>& out, int depth) {
    if (depth > kMaxGroupDepth) return;
    for (SlideShape* member : group.members) {
        if (!member || member == &group) continue;
        if (const QbGroup* inner = member->AsGroup())
            CollectLeaves(*inner, out, depth + 1);
        else
            out.push_back(member);
    }
}

void ApplyFlips(QbGroup& group, int depth) {
    if (depth > kMaxGroupDepth) return;
    ForEachMemberGroup(group, [&](QbGroup& inner) { ApplyFlips(inner, depth + 1); });
    if (group.plainContainer || !(group.FlipH() || group.FlipV())) return;
    Vector<SlideShape*> leaves;
    CollectLeaves(group, leaves, depth);
    const double cx = group.rotationCenterX, cy = group.rotationCenterY;
    for (SlideShape* m : leaves) {
        if (group.FlipV()) {
            m->top = Truncate(2 * cy - (double(m->top) + m->height));
            m->flags ^= kShapeFlagFlipV;
        }
        if (group.FlipH()) {
            m->left = Truncate(2 * cx - (double(m->left) + m->width));
            m->flags ^= kShapeFlagFlipH;
        }
        m->rotationCenterX = Truncate(m->left + m->width / 2.0);
        m->rotationCenterY = Truncate(m->top + m->height / 2.0);
    }
}

void MapGroupMembers(QbGroup& group, int depth) {
    if (depth > kMaxGroupDepth) return;
    int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = 0, maxY = 0;
    GroupMemberExtents(group, minX, minY, maxX, maxY);
    GroupScaleFactors(group, double(maxX) - minX, double(maxY) - minY);
    const double spanX = std::max(double(maxX) - minX, 1.0), spanY = std::max(double(maxY) - minY, 1.0);
    const Centre centre{group.left + group.width / 2.0, group.top + group.height / 2.0};
    for (SlideShape* m : group.members) {
        if (!m || m == &group) continue;
        QbGroup* inner = m->AsGroup();
        if (inner) MapGroupMembers(*inner, depth + 1);
        if (!group.plainContainer) {
            m->top = Truncate(group.top + (double(m->top) - minY) * group.height / spanY);
            m->left = Truncate(group.left + (double(m->left) - minX) * group.width / spanX);
            m->width = std::max(Truncate(m->width * group.scaleX), 1);
            m->height = std::max(Truncate(m->height * group.scaleY), 1);
            if (group.rotation) {
                const Centre a = RotateAbout({double(m->left), double(m->top)}, centre, group.rotation);
                const Centre b = RotateAbout({double(m->left) + m->width, double(m->top) + m->height}, centre,
                                             group.rotation);
                m->left = Truncate((a.x + b.x) / 2 - m->width / 2.0);
                m->top = Truncate((a.y + b.y) / 2 - m->height / 2.0);
            }
            m->rotationCenterX = Truncate(m->left + m->width / 2.0);
            m->rotationCenterY = Truncate(m->top + m->height / 2.0);
            m->rotation += group.rotation;
            if (m->rotation > 360) m->rotation -= 360;
        }
        if (inner) MapGroupMembers(*inner, depth + 1);
    }
}

}  // namespace

bool IsQuarterTurn(int32_t rotation) {
    const int32_t r = Normalised(rotation);
    return (r >= 45 && r <= 134) || (r >= 225 && r <= 314);
}

void SwapExtents(int32_t& left, int32_t& top, int32_t& width, int32_t& height) {
    const int32_t hw = int32_t((int64_t{width} + 1) >> 1), hh = int32_t((int64_t{height} + 1) >> 1);
    left = Truncate(double(left) + hw - hh);
    top = Truncate(double(top) + hh - hw);
    std::swap(width, height);
}

void FinishGroup(QbGroup& group) {
    ComputeGroupScale(group, 0);
    SwapQuarterTurnGroups(group, 0);
    BuildTransformChain(group, nullptr, 0);
    ApplyGroupTransforms(group, 0);
    ComposeRotationAndFlips(group, 0);
}

void QbGroup::ApplyGroupFlips() {
    ApplyFlips(*this, 0);
}

void QbGroup::MapMembers() {
    MapGroupMembers(*this, 0);
}

void QbGroup::CollectMembers(Vector<SlideShape*>& out) const {
    CollectLeaves(*this, out, 0);
}

}  // namespace kx
