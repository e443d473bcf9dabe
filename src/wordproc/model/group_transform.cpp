// The group pipeline: the members of a group are given in the group's child space with their own
// rotations and flips; these steps turn them into page rectangles with composed rotations and flips.
// Every step follows member groups to at most kMaxNestingDepth levels.
#include <algorithm>

#include "base/checked.h"
#include "pageobj/draw/page_object_drawing.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/shape_base.h"

namespace kx {

namespace {

constexpr int32_t kFullTurn = 360;

int32_t Truncate(double value) {
    return SaturateCast<int32_t>(value);
}

// Coordinates from a file may stand anywhere in 32 bits: sums saturate rather than wrap.
int32_t Sum(int64_t a, int64_t b) {
    return ClampToInt32(a + b);
}

int32_t Reduce(int32_t degrees) {
    const int32_t a = degrees % kFullTurn;
    return a < 0 ? a + kFullTurn : a;
}

// A quarter turn lays a box on its side.
bool IsQuarterTurn(int32_t degrees) {
    const int32_t a = Reduce(degrees);
    return (a >= 45 && a <= 134) || (a >= 225 && a <= 314);
}

// The vertical mirror of an angle.
int32_t MirrorVertically(int32_t a) {
    if (a >= 1 && a <= 179) return 180 - a;
    if (a >= 180 && a <= 359) return 540 - a;
    return a;
}

template <class Step>
void ForEachMember(FrameNode& group, Step&& step) {
    FrameList* members = group.members();
    for (FrameNode* m = members ? members->first() : nullptr; m; m = members->next(m))
        step(*m);
}

bool HasChildSpaceByte(const FrameNode& frame) {
    const ShapeBase* shape = frame.shape();
    return shape && (shape->childSpaceA || shape->childSpaceB);
}

// Exchanges width and height about the centre.
void SwapTransformExtent(FrameNode& frame) {
    GroupTransformState& t = frame.transform();
    const int64_t halfWidth = (int64_t{t.width} + 1) / 2;
    const int64_t halfHeight = (int64_t{t.height} + 1) / 2;
    t.left = Sum(t.left, halfWidth - halfHeight);
    t.top = Sum(t.top, halfHeight - halfWidth);
    std::swap(t.width, t.height);
}

// Scales a position and a size through a transform stack, as a member of `stack`'s owner.
void ThroughStack(const TypedArray<GroupTransform>& stack, bool quarterTurned, Point& p, int32_t& w,
                  int32_t& h) {
    bool odd = false;
    for (const GroupTransform& entry : stack) {
        const double sx = odd ? entry.scaleY : entry.scaleX;
        const double sy = odd ? entry.scaleX : entry.scaleY;
        p = {Truncate(p.x * sx), Truncate(p.y * sy)};
        const bool sizeOdd = odd != quarterTurned;
        w = Truncate(w * (sizeOdd ? entry.scaleY : entry.scaleX));
        h = Truncate(h * (sizeOdd ? entry.scaleX : entry.scaleY));
        if (IsQuarterTurn(entry.rotation)) odd = !odd;
    }
}

Point CentreFromBounds(const FrameNode& frame, const Rect& bounds) {
    return {Truncate(frame.transform().left + frame.transform().width * 0.5 - bounds.left),
            Truncate(frame.transform().top + frame.transform().height * 0.5 - bounds.top)};
}

void ComputeChildSpace(FrameNode& group) {
    const FrameList* members = group.members();
    const FrameNode* first = members ? members->first() : nullptr;
    if (!first) return;
    GroupTransformState::ChildSpace& space = group.transform().childSpace;
    int32_t minLeft =
        space.width == -1 ? first->rect.left : ClampToInt32(int64_t{space.originX} + space.width);
    int32_t minTop =
        space.width == -1 ? first->rect.top : ClampToInt32(int64_t{space.originY} + space.height);
    int32_t maxRight = 0;
    int32_t maxBottom = 0;
    ForEachMember(group, [&](FrameNode& m) {
        if (m.shape() && IsQuarterTurn(m.shape()->rotation)) m.swapExtentAboutCentre();
        minLeft = std::min(minLeft, m.rect.left);
        minTop = std::min(minTop, m.rect.top);
        maxRight = std::max(maxRight, m.rect.right);
        maxBottom = std::max(maxBottom, m.rect.bottom);
    });
    space = {ClampToInt32(int64_t{maxRight} - minLeft), ClampToInt32(int64_t{maxBottom} - minTop), minLeft,
             minTop};
}

void MapChildCoordinates(FrameNode& group, int depth) {
    ComputeChildSpace(group);
    const GroupTransformState::ChildSpace space = group.transform().childSpace;
    const Rect g = group.rect;
    const double groupWidth = static_cast<double>(g.right) - g.left + 1;
    const double groupHeight = static_cast<double>(g.bottom) - g.top + 1;
    // A length in child units as a length in the group: divided by the child side first, then
    // multiplied by the group's, so that a whole child side maps to exactly the group's side. A
    // child space without width or height maps at scale 1.
    auto across = [](int64_t length, int32_t childSide, double groupSide) {
        return childSide > 0 ? static_cast<double>(length) / childSide * groupSide
                             : static_cast<double>(length);
    };
    ForEachMember(group, [&](FrameNode& m) {
        const int32_t x = m.rect.left;
        const int32_t y = m.rect.top;
        const int64_t w = int64_t{m.rect.right} - m.rect.left + 1;
        const int64_t h = int64_t{m.rect.bottom} - m.rect.top + 1;
        const int32_t x2 =
            x == -1 ? x : Truncate(g.left + across(int64_t{x} - space.originX, space.width, groupWidth));
        const int32_t y2 =
            y == -1 ? y : Truncate(g.top + across(int64_t{y} - space.originY, space.height, groupHeight));
        const int32_t w2 = w == -1 ? -1 : Truncate(across(w, space.width, groupWidth));
        const int32_t h2 = h == -1 ? -1 : Truncate(across(h, space.height, groupHeight));
        m.rect = {x2, y2, ClampToInt32(int64_t{x2} + w2), ClampToInt32(int64_t{y2} + h2)};
        // A member group's own members follow it into the rectangle it now has.
        if (m.isGroup() && depth < kMaxNestingDepth) MapChildCoordinates(m, depth + 1);
    });
}

void InitMemberTransforms(FrameNode& group, int depth) {
    ForEachMember(group, [](FrameNode& m) {
        m.transform().skipMemberTransforms = 0;
        m.initTransform();
    });
    if (!group.transform().skipMemberTransforms) {
        if (HasChildSpaceByte(group)) {
            const GroupTransformState& t = group.transform();
            group.transform().childBounds = {t.left, t.top, Sum(t.left, t.width), Sum(t.top, t.height)};
        } else {
            Rect& b = group.transform().childBounds;
            ForEachMember(group, [&](FrameNode& m) {
                b = {std::min(b.left, m.transform().left), std::min(b.top, m.transform().top),
                     std::max(b.right, Sum(m.transform().left, m.transform().width)),
                     std::max(b.bottom, Sum(m.transform().top, m.transform().height))};
            });
        }
    }
    GroupComputeScale(group);
    if (depth >= kMaxNestingDepth) return;
    ForEachMember(group, [&](FrameNode& m) {
        if (m.isGroup()) InitMemberTransforms(m, depth + 1);
    });
}

void SwapQuarterTurnExtents(FrameNode& group, int depth) {
    if (IsQuarterTurn(group.transform().rotation)) SwapTransformExtent(group);
    if (depth >= kMaxNestingDepth) return;
    ForEachMember(group, [&](FrameNode& m) {
        if (m.isGroup()) SwapQuarterTurnExtents(m, depth + 1);
    });
}

void BuildTransformStack(FrameNode& group, const FrameNode* parent, int depth) {
    if (!group.transform().skipMemberTransforms) {
        GroupTransform entry;
        entry.rotation = group.transform().rotation;
        entry.flipH = static_cast<uint8_t>(group.transform().flipH);
        entry.flipV = static_cast<uint8_t>(group.transform().flipV);
        entry.scaleX = group.transform().scaleX;
        entry.scaleY = group.transform().scaleY;
        if (!parent || parent->transform().transforms.IsEmpty()) {
            entry.left = group.transform().left;
            entry.top = group.transform().top;
            entry.width = group.transform().width;
            entry.height = group.transform().height;
        } else {
            Point p = CentreFromBounds(group, parent->transform().childBounds);
            int32_t w = group.transform().width;
            int32_t h = group.transform().height;
            ThroughStack(parent->transform().transforms, IsQuarterTurn(group.transform().rotation), p, w, h);
            const GroupTransform& outer = parent->transform().transforms[0];
            entry.left = Sum(p.x, int64_t{outer.left} - w / 2);
            entry.top = Sum(p.y, int64_t{outer.top} - h / 2);
            entry.width = w;
            entry.height = h;
        }
        group.transform().transforms.Resize(0);
        group.transform().transforms.Append(entry);
        if (parent)
            for (const GroupTransform& e : parent->transform().transforms)
                group.transform().transforms.Append(e);
    }
    if (depth >= kMaxNestingDepth) return;
    ForEachMember(group, [&](FrameNode& m) {
        if (m.isGroup()) BuildTransformStack(m, &group, depth + 1);
    });
}

void PlaceMembers(FrameNode& group, int depth) {
    ForEachMember(group, [&](FrameNode& m) {
        if (m.isGroup()) {
            if (depth < kMaxNestingDepth) PlaceMembers(m, depth + 1);
            return;
        }
        if (group.transform().skipMemberTransforms || group.transform().transforms.IsEmpty()) return;
        const bool quarterTurned = IsQuarterTurn(m.transform().rotation);
        if (quarterTurned) SwapTransformExtent(m);
        Point p = CentreFromBounds(m, group.transform().childBounds);
        int32_t w = m.transform().width;
        int32_t h = m.transform().height;
        ThroughStack(group.transform().transforms, quarterTurned, p, w, h);
        const GroupTransform& outer = group.transform().transforms[0];
        m.transform().left = Sum(p.x, int64_t{outer.left} - w / 2);
        m.transform().top = Sum(p.y, int64_t{outer.top} - h / 2);
        m.transform().width = w;
        m.transform().height = h;
    });
}

void ComposeMember(const FrameNode& group, FrameNode& m) {
    const int32_t stored = m.transform().rotation;
    int32_t a = Reduce(stored);
    int32_t fh = 0;
    int32_t fv = 0;
    if (m.transform().flipH) {
        fh = 1;
        if (a != 0) a = kFullTurn - a;
    }
    if (m.transform().flipV) {
        a = MirrorVertically(a);
        fv = 1;
        if (stored != 0) a = (a + 180) % kFullTurn;
    }
    Point c{Sum(m.transform().left, m.transform().width / 2),
            Sum(m.transform().top, m.transform().height / 2)};
    for (const GroupTransform& entry : group.transform().transforms) {
        const Point e{Sum(entry.left, entry.width / 2), Sum(entry.top, entry.height / 2)};
        if (entry.rotation != 0) {
            RotatePoint(e, c, entry.rotation);
            a = Reduce(a + entry.rotation);
        }
        if (entry.flipV) {
            c.y = Sum(2 * int64_t{e.y}, -int64_t{c.y});
            fv ^= 1;
            a = MirrorVertically(a);
        }
        if (entry.flipH) {
            c.x = Sum(2 * int64_t{e.x}, -int64_t{c.x});
            fh ^= 1;
            if (a != 0) a = (kFullTurn - a) % kFullTurn;
        }
        if (a != 0 && entry.flipV) a = (a + 180) % kFullTurn;
    }
    m.transform().rotation = a;
    m.transform().flipH = fh;
    m.transform().flipV = fv;
    m.transform().left = Sum(c.x, -(m.transform().width / 2));
    m.transform().top = Sum(c.y, -(m.transform().height / 2));
    if (a != 0 && fh != fv) m.transform().rotation = kFullTurn - a;
    if (m.shape() && !HasChildSpaceByte(m) && IsQuarterTurn(m.transform().rotation)) SwapTransformExtent(m);
    m.transform().centreX = Sum(m.transform().left, m.transform().width / 2);
    m.transform().centreY = Sum(m.transform().top, m.transform().height / 2);
    m.applyTransform();
}

// A member group was never placed itself: its rectangle is still in its parent's child space. It
// becomes the bounds of its placed members, so that what is measured around the group (its bounding
// rectangle, the text wrapping around it) stands where its members do.
void TakeMembersBounds(FrameNode& group) {
    bool any = false;
    Rect bounds{};
    ForEachMember(group, [&](FrameNode& m) {
        bounds = any ? Rect{std::min(bounds.left, m.rect.left), std::min(bounds.top, m.rect.top),
                            std::max(bounds.right, m.rect.right), std::max(bounds.bottom, m.rect.bottom)}
                     : m.rect;
        any = true;
    });
    if (!any) return;
    GroupTransformState& t = group.transform();
    t.left = bounds.left;
    t.top = bounds.top;
    t.width = ClampToInt32(int64_t(bounds.right) - bounds.left);
    t.height = ClampToInt32(int64_t(bounds.bottom) - bounds.top);
}

void ComposeRotationAndFlip(FrameNode& group, int depth) {
    ForEachMember(group, [&](FrameNode& m) {
        if (m.isGroup()) {
            if (depth < kMaxNestingDepth) ComposeRotationAndFlip(m, depth + 1);
            return;
        }
        if (!group.transform().skipMemberTransforms) ComposeMember(group, m);
    });
    if (depth > 0 && !group.transform().skipMemberTransforms) TakeMembersBounds(group);
    group.applyTransform();
}

}  // namespace

void FrameNode::initTransform() {
    GroupTransformState& t = transform();
    t.width = Sum(rect.right, -int64_t{rect.left});
    t.height = Sum(rect.bottom, -int64_t{rect.top});
    if (const ShapeBase* s = shape()) {
        t.rotation = s->rotation;
        t.shapeValue = s->shapeValue;
        t.flipH = s->flipHByte ? 1 : s->flipH;
        t.flipV = s->flipVByte ? 1 : s->flipV;
    }
    t.left = rect.left;
    t.top = rect.top;
    t.rotation = Reduce(t.rotation);
}

void FrameNode::applyTransform() {
    GroupTransformState& t = transform();
    horzOffset = Sum(horzOffset, int64_t{t.left} - rect.left);
    vertOffset = Sum(vertOffset, int64_t{t.top} - rect.top);
    rect = {t.left, t.top, Sum(t.left, t.width), Sum(t.top, t.height)};
    if (ShapeBase* s = shape()) {
        s->rotation = t.rotation;
        s->shapeValue = t.shapeValue;
        s->flipVByte = s->flipV = t.flipV ? 1 : 0;
        s->flipHByte = s->flipH = t.flipH ? 1 : 0;
    }
}

GroupTransformState& FrameNode::transform() {
    if (!transform_) transform_ = std::make_unique<GroupTransformState>();
    return *transform_;
}

const GroupTransformState& FrameNode::transform() const {
    static const GroupTransformState kUnset;
    return transform_ ? *transform_ : kUnset;
}

void GroupComputeChildSpace(FrameNode& group) {
    ComputeChildSpace(group);
}

void GroupMapChildCoordinates(FrameNode& group) {
    MapChildCoordinates(group, 0);
}

void GroupInitMemberTransforms(FrameNode& group) {
    InitMemberTransforms(group, 0);
}

// The group's scale from its transform size to its members' bounds; bounds without width or height
// count as one twip, and a group without members keeps scale 1.
void GroupComputeScale(FrameNode& group) {
    const FrameList* members = group.members();
    if (!members || members->empty()) {
        group.transform().scaleX = group.transform().scaleY = 1.0;
        return;
    }
    const Rect& b = group.transform().childBounds;
    const double bw = static_cast<double>(std::max<int64_t>(1, int64_t{b.right} - b.left));
    const double bh = static_cast<double>(std::max<int64_t>(1, int64_t{b.bottom} - b.top));
    if (IsQuarterTurn(group.transform().rotation)) {
        group.transform().scaleX = static_cast<double>(group.transform().height) / bw;
        group.transform().scaleY = static_cast<double>(group.transform().width) / bh;
    } else {
        group.transform().scaleX = static_cast<double>(group.transform().width) / bw;
        group.transform().scaleY = static_cast<double>(group.transform().height) / bh;
    }
}

void GroupSwapQuarterTurnExtents(FrameNode& group) {
    SwapQuarterTurnExtents(group, 0);
}

void GroupBuildTransformStack(FrameNode& group, const FrameNode* parent) {
    BuildTransformStack(group, parent, 0);
}

void GroupPlaceMembers(FrameNode& group) {
    PlaceMembers(group, 0);
}

void GroupComposeRotationAndFlip(FrameNode& group) {
    ComposeRotationAndFlip(group, 0);
}

void GroupRunPipeline(FrameNode& group) {
    group.initTransform();
    GroupInitMemberTransforms(group);
    GroupSwapQuarterTurnExtents(group);
    GroupBuildTransformStack(group, nullptr);
    GroupPlaceMembers(group);
    GroupComposeRotationAndFlip(group);
}

}  // namespace kx
