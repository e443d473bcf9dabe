/*
 * Checks how group members are mapped from the group's child space, the box around all its
 * members, into the group's own rectangle. Tests build a SlideModel with the Group and Member
 * helpers, call FinishGroup or MapMembers on the outermost group, and read the changed coordinates
 * back from the members. Scaling, nesting, rotation and flips are covered, along with a group that
 * contains itself.
 */
#include "present/model/group_transform.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// The model creates the shape and the group only lists it. Callers keep the reference while adding
// more shapes, so it relies on the model not moving them.
SlideShape& Member(SlideModel& model, QbGroup& group, int32_t left, int32_t top, int32_t width,
                   int32_t height) {
    SlideShape& shape = *model.AddShape(1);
    shape.flags |= kShapeFlagMember;
    shape.left = left, shape.top = top, shape.width = width, shape.height = height;
    group.AddMember(&shape);
    return shape;
}

QbGroup& Group(SlideModel& model, int32_t left, int32_t top, int32_t width, int32_t height) {
    QbGroup& group = *model.AddGroup(false);
    group.left = left, group.top = top, group.width = width, group.height = height;
    return group;
}

TEST(QuarterTurn, CoversTheSidewaysRotations) {
    // The turned ranges are 45 to 134 and 225 to 314, ends included. Other angles are first
    // brought into one full turn: -90 counts as 270 and 450 as 90.
    const struct {
        int32_t rotation;
        bool turned;
    } cases[] = {{0, false},  {44, false}, {45, true},   {134, true}, {135, false},
                 {225, true}, {314, true}, {315, false}, {-90, true}, {450, true}};
    for (const auto& [rotation, turned] : cases)
        EXPECT_EQ(IsQuarterTurn(rotation), turned) << rotation;
}

TEST(SwapExtents, TurnsTheBoxAboutItsCentre) {
    int32_t left = 0, top = 0, width = 400, height = 200;
    SwapExtents(left, top, width, height);
    // The centre (200, 100) stays fixed, so the new left is 200 - 100 and the new top is 100 -
    // 200.
    EXPECT_EQ((std::array{left, top, width, height}), (std::array{100, -100, 200, 400}));
}

TEST(FinishGroup, MapsMembersFromTheChildSpaceIntoTheGroup) {
    SlideModel model;
    QbGroup& group = Group(model, 1000, 2000, 4000, 1000);
    SlideShape& a = Member(model, group, 0, 0, 100, 50);
    SlideShape& b = Member(model, group, 100, 50, 100, 50);
    // The members span 200 by 100, so the scales are 4000 / 200 = 20 and 1000 / 100 = 10. The
    // second member's left becomes 1000 + 100 * 20 = 3000 and its centre 3000 + 1000 = 4000.
    FinishGroup(group);
    EXPECT_EQ((std::array{a.left, a.top, a.width, a.height}), (std::array{1000, 2000, 2000, 500}));
    EXPECT_EQ((std::array{b.left, b.top, b.width, b.height}), (std::array{3000, 2500, 2000, 500}));
    EXPECT_EQ(b.rotationCenterX, 4000);
}

TEST(FinishGroup, ARotatedGroupScalesByItsTurnedSides) {
    SlideModel model;
    QbGroup& group = Group(model, 0, 0, 1000, 2000);
    // At a quarter turn the group's height lies along the members' horizontal axis, so width and
    // height trade places in the scale.
    group.rotation = 90;
    Member(model, group, 0, 0, 200, 100);
    FinishGroup(group);
    EXPECT_DOUBLE_EQ(group.scaleX, 2000.0 / 200);
    EXPECT_DOUBLE_EQ(group.scaleY, 1000.0 / 100);
}

TEST(FinishGroup, NestedGroupsScaleThroughEveryLevel) {
    SlideModel model;
    QbGroup& outer = Group(model, 0, 0, 2000, 2000);
    QbGroup& inner = Group(model, 0, 0, 100, 100);
    inner.flags |= kShapeFlagMember;
    outer.AddMember(&inner);
    // Widens the outer child space to 200 by 200, so the scale is 10 and the inner group becomes
    // 1000 by 1000.
    Member(model, outer, 100, 100, 100, 100);
    SlideShape& leaf = Member(model, inner, 50, 50, 50, 50);
    // Without this shape the inner child space would be only the leaf's own box, and the leaf
    // would fill the inner group.
    Member(model, inner, 0, 0, 50, 50);
    FinishGroup(outer);
    // The inner group fills the outer's top-left quarter; the leaf its bottom-right quarter.
    EXPECT_EQ((std::array{leaf.left, leaf.top, leaf.width, leaf.height}), (std::array{500, 500, 500, 500}));
}

TEST(FinishGroup, RotationAndFlipsComposeWithTheGroup) {
    SlideModel model;
    QbGroup& group = Group(model, 0, 0, 1000, 1000);
    group.flags |= kShapeFlagFlipH;
    SlideShape& left = Member(model, group, 0, 0, 500, 1000);
    // Extends the child space to the group's full width, so the scale is 1 and only the flip moves
    // the first member.
    Member(model, group, 500, 0, 500, 1000);
    left.rotation = 30;
    FinishGroup(group);
    EXPECT_EQ(left.left, 500) << "mirrored to the right half";
    EXPECT_TRUE(left.FlipH());
    EXPECT_EQ(left.rotation, 30) << "kept, with the flip drawn after the turn";

    SlideModel plain;
    QbGroup& still = Group(plain, 0, 0, 1000, 1000);
    SlideShape& flipped = Member(plain, still, 0, 0, 1000, 1000);
    // A half turn with a vertical flip looks the same as a horizontal flip alone, so rewriting the
    // pair would go unnoticed on screen; the stored values must still stay as they were.
    flipped.rotation = 180;
    flipped.flags |= kShapeFlagFlipV;
    FinishGroup(still);
    EXPECT_EQ(flipped.rotation, 180) << "a group that adds nothing leaves the member as it was";
    EXPECT_TRUE(flipped.FlipV());
}

TEST(FinishGroup, AGroupListingItselfIsSkipped) {
    SlideModel model;
    QbGroup& group = Group(model, 0, 0, 1000, 1000);
    // Makes a cycle, which a walk through the members would follow forever unless it skips the
    // group itself. Reset has to cope with it too.
    group.AddMember(&group);
    SlideShape& m = Member(model, group, 0, 0, 10, 10);
    FinishGroup(group);
    group.MapMembers();
    group.ApplyGroupFlips();
    EXPECT_GT(m.width, 0);
    model.Reset();
    EXPECT_TRUE(model.shapes.empty());
}

TEST(MapMembers, MapsIntoTheGroupsRectangle) {
    SlideModel model;
    QbGroup& group = Group(model, 1000, 1000, 200, 200);
    SlideShape& a = Member(model, group, 0, 0, 10, 10);
    Member(model, group, 10, 10, 10, 10);
    // The members span 20 by 20, so 200 / 20 gives a scale of 10.
    group.MapMembers();
    EXPECT_EQ((std::array{a.left, a.top, a.width, a.height}), (std::array{1000, 1000, 100, 100}));
}

}  // namespace
}  // namespace kx
