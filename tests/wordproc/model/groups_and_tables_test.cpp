/*
 * Checks how groups place their members, how table cells merge and measure themselves, and how
 * searches walk anchors through nested frames. Group tests build a tree of shapes, run the
 * transform steps on it and read back the rectangles, turns and flips written into the members.
 * The search tests link frames through anchor cells in paragraph text, some of them in circles, so
 * they also show that each walk ends. Two short tests at the end cover roman numerals and line
 * breaking characters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "tree_fixture.h"
#include "wordproc/model/frame_tree_search.h"
#include "wordproc/model/shape_base.h"
#include "wordproc/model/shape_factory.h"
#include "wordproc/model/wp_defaults.h"

namespace kx {
namespace {

using test::TreeTest;

// Supplies the group tests with members that carry a turn and flips of their own. These go into
// rotation, flipHByte and flipVByte of the shape, while the tests read the resulting flips from
// flipH and flipV.
class GroupTest : public TreeTest {
  protected:
    // A group holding one shape member with the rotation and flips given in its shape.
    FrameNode& Member(FrameNode& group, Rect rect, int32_t rotation, bool flipH, bool flipV) {
        auto member = Frame(FrameKind::Shape, rect);
        member->setShape(ShapeFactory(1, rect, 0, 0));
        member->shape()->rotation = rotation;
        member->shape()->flipHByte = flipH;
        member->shape()->flipVByte = flipV;
        // The reference is taken before release() empties the unique_ptr; it stays good as long as
        // the group keeps the member.
        FrameNode& m = *member;
        group.members()->insertOrdered(member.release(), kAppendOrderKey);
        return m;
    }
};

TEST_F(GroupTest, AMembersOwnRotationAndFlipsSurviveAPlainGroup) {
    const struct {
        int32_t rotation;
        bool flipH, flipV;
    } cases[] = {{30, true, false}, {30, false, true}, {0, false, true}, {200, true, true}};
    for (const auto& [rotation, flipH, flipV] : cases) {
        auto group = Frame(FrameKind::Group, {0, 0, 1000, 1000});
        FrameNode& member = Member(*group, {100, 100, 300, 200}, rotation, flipH, flipV);
        GroupRunPipeline(*group);
        EXPECT_EQ(member.shape()->rotation, rotation) << rotation << flipH << flipV;
        EXPECT_EQ(member.shape()->flipH, flipH ? 1 : 0);
        EXPECT_EQ(member.shape()->flipV, flipV ? 1 : 0);
        // With a single member the child space is that member's own rectangle, so 200 x 100 is
        // stretched over the whole 1000 x 1000 group.
        EXPECT_EQ(member.rect, group->rect);  // the members' bounds fill the group
    }
}

TEST_F(GroupTest, AFlippedGroupMirrorsItsMembersAboutItsCentre) {
    const struct {
        bool flipH, flipV;
        Rect placed;
    } cases[] = {{true, false, {500, 0, 1000, 500}},
                 {false, true, {0, 500, 500, 1000}},
                 {true, true, {500, 500, 1000, 1000}}};
    for (const auto& [flipH, flipV, placed] : cases) {
        auto group = Frame(FrameKind::Group, {0, 0, 1000, 1000});
        group->setShape(ShapeFactory(1, group->rect, 0, 0));
        group->shape()->flipHByte = flipH;
        group->shape()->flipVByte = flipV;
        FrameNode& member = Member(*group, {0, 0, 500, 500}, 30, false, false);
        // The second member widens the child space to 0..1000, the same as the group. Without it
        // the first member would fill the group and a mirrored position could not be seen. A
        // horizontal flip then takes x to 1000 - x, so 0..500 becomes 500..1000.
        Member(*group, {500, 500, 1000, 1000}, 0, false, false);
        GroupRunPipeline(*group);
        // The member keeps its own turn and takes the group's flips.
        EXPECT_EQ(member.rect, placed) << flipH << flipV;
        EXPECT_EQ(member.shape()->rotation, 30);
        EXPECT_EQ(member.shape()->flipH, flipH ? 1 : 0);
        EXPECT_EQ(member.shape()->flipV, flipV ? 1 : 0);
    }
}

TEST_F(GroupTest, AQuarterTurnedGroupScalesByItsExchangedSides) {
    auto group = Frame(FrameKind::Group, {0, 0, 2000, 1000});
    group->setShape(ShapeFactory(1, group->rect, 0, 0));
    group->shape()->rotation = 90;
    Member(*group, {0, 0, 2000, 1000}, 0, false, false);
    // The steps are run one by one here so that the scales can be read before the sides are
    // exchanged; the other tests use GroupRunPipeline.
    group->initTransform();
    GroupInitMemberTransforms(*group);
    // A quarter turn makes the group's height lie along x: 1000 / 2000 = 0.5 for x, and 2000 /
    // 1000 = 2 for y.
    EXPECT_DOUBLE_EQ(group->transform().scaleX, 0.5);
    EXPECT_DOUBLE_EQ(group->transform().scaleY, 2.0);
    GroupSwapQuarterTurnExtents(*group);
    const GroupTransformState& t = group->transform();
    // The centre stays at (1000, 500) while width and height change places: left is 1000 - 500 =
    // 500 and top is 500 - 1000 = -500.
    EXPECT_EQ((Rect{t.left, t.top, t.width, t.height}), (Rect{500, -500, 1000, 2000}));
}

// Groups without members or with a flat child space are placed without dividing by their size.
TEST_F(GroupTest, EmptyAndFlatGroupsKeepScaleOne) {
    auto empty = Frame(FrameKind::Group, {0, 0, 1000, 1000});
    GroupRunPipeline(*empty);
    EXPECT_DOUBLE_EQ(empty->transform().scaleX, 1.0);
    EXPECT_EQ(empty->rect, (Rect{0, 0, 1000, 1000}));

    auto flat = Frame(FrameKind::Group, {0, 0, 1000, 1000});
    // Both members are upright lines at x = 50, so the child space has no width and a scale worked
    // out from it would divide by zero.
    Member(*flat, {50, 0, 50, 400}, 0, false, false);
    Member(*flat, {50, 100, 50, 300}, 0, false, false);
    GroupMapChildCoordinates(*flat);
    EXPECT_EQ(flat->transform().childSpace.width, 0);
    EXPECT_EQ(flat->members()->first()->rect.left, 0);  // mapped at scale 1 from the child origin
    GroupRunPipeline(*flat);
    EXPECT_TRUE(std::isfinite(flat->transform().scaleX));
}

// A file may put a group or its members anywhere in 32 bits: the pipeline saturates instead of
// wrapping (the sanitizers stop a wrapped sum).
TEST_F(GroupTest, GroupsAtTheEndsOfTheCoordinateRangeSaturate) {
    constexpr int32_t kMin = INT32_MIN;
    constexpr int32_t kMax = INT32_MAX;
    // The distance between these edges is 4,294,967,295, more than a signed 32-bit value can hold,
    // so even taking the width has to saturate.
    auto group = Frame(FrameKind::Group, {kMin, kMin, kMax, kMax});
    group->setShape(ShapeFactory(1, {0, 0, 1000, 1000}, 0, 0));
    group->shape()->rotation = 90;
    group->shape()->flipHByte = 1;
    FrameNode& wide = Member(*group, {kMin, 0, kMax, 10}, 30, true, true);
    Member(*group, {kMax - 5, kMin, kMax, kMax}, 100, false, true);
    GroupMapChildCoordinates(*group);
    GroupRunPipeline(*group);
    // Exact positions mean little once values have been cut off at the limits, so only the order
    // of the edges is asked for.
    EXPECT_LE(wide.rect.left, wide.rect.right);
    EXPECT_LE(group->rect.top, group->rect.bottom);
}

TEST_F(GroupTest, AChildSpaceIsMappedOntoTheGroupRectangle) {
    auto group = Frame(FrameKind::Group, {1000, 1000, 1999, 1999});
    FrameNode& member = Member(*group, {0, 0, 49, 49}, 0, false, false);
    Member(*group, {50, 50, 99, 99}, 0, false, false);
    GroupMapChildCoordinates(*group);  // child space 100 x 100 onto 1000 x 1000
    EXPECT_EQ(group->transform().childSpace.width, 99);
    EXPECT_EQ(member.rect.left, 1000);
    // Both edges of the member count, so its side of 49 is taken as 50: 50 / 99 * 1000 = 505.05,
    // and the fraction is dropped. The group's side counts the same way, 1999 - 1000 + 1 = 1000,
    // but the child side stays 99.
    EXPECT_EQ(member.rect.right - member.rect.left, 505);

    // Child lengths are divided by the child side before they are multiplied by the group's: a line
    // on the right edge of a child space 7 wide stands a whole group width (61) from the left.
    auto narrow = Frame(FrameKind::Group, {0, 0, 60, 60});
    Member(*narrow, {0, 0, 3, 3}, 0, false, false);
    FrameNode& edge = Member(*narrow, {7, 0, 7, 5}, 0, false, false);
    GroupMapChildCoordinates(*narrow);
    EXPECT_EQ(narrow->transform().childSpace.width, 7);
    EXPECT_EQ(edge.rect.left, 61);
}

TEST_F(GroupTest, ANestedGroupsMembersFollowItIntoTheGroupRectangle) {
    auto group = Frame(FrameKind::Group, {1000, 1000, 1999, 1999});
    Member(*group, {0, 0, 49, 49}, 0, false, false);
    auto nested = Frame(FrameKind::Group, {50, 50, 99, 99});
    // The inner member uses the same coordinates as the nested group's rectangle, so both must go
    // through the same mapping.
    FrameNode& inner = Member(*nested, {50, 50, 99, 99}, 0, false, false);
    FrameNode& n = *nested;
    group->members()->insertOrdered(nested.release(), kAppendOrderKey);
    GroupMapChildCoordinates(*group);
    // The nested group starts 50 into a child space 99 wide: 1000 + 50 / 99 * 1000 gives 1505
    // after the fraction is dropped.
    EXPECT_EQ(n.rect.left, 1505);
    EXPECT_EQ(inner.rect.left, n.rect.left);
    EXPECT_EQ(inner.rect.top, n.rect.top);
}

// A turned group turns its members about its centre; a nested group must end where its turned
// members are, or the bounds of the whole group (and the text wrapping around them) reach a place
// where nothing is drawn.
TEST_F(GroupTest, ANestedGroupStandsWhereItsPlacedMembersAre) {
    auto group = Frame(FrameKind::Group, {0, 0, 2000, 1000});
    group->setShape(ShapeFactory(1, group->rect, 0, 0));
    group->shape()->rotation = 90;
    Member(*group, {0, 0, 1000, 1000}, 0, false, false);
    auto nested = Frame(FrameKind::Group, {1000, 0, 2000, 1000});
    FrameNode& inner = Member(*nested, {1000, 0, 2000, 1000}, 0, false, false);
    FrameNode& n = *nested;
    group->members()->insertOrdered(nested.release(), kAppendOrderKey);

    GroupRunPipeline(*group);

    // Turned a quarter about the group's centre (1000, 500), the right half's centre goes below it.
    EXPECT_EQ(inner.shape()->rotation, 90);
    EXPECT_EQ((inner.rect.left + inner.rect.right) / 2, 1000);
    // The right half's centre is 500 to the right of the group's. The quarter turn scales x by
    // 1000 / 2000, which leaves 250, and then points that distance downwards: 500 + 250 = 750.
    EXPECT_EQ((inner.rect.top + inner.rect.bottom) / 2, 750);
    EXPECT_EQ(n.rect, inner.rect);
}

TEST_F(TreeTest, RowsAndCellsAreWalkedAndMerged) {
    auto frame = Table(2, 3);
    TableContent& table = *frame->table();
    TableRow& first = *table.firstRow;
    EXPECT_EQ(first.cellCount(), 3);
    EXPECT_EQ(first.cellAt(3), nullptr);
    // With true as second argument the walk goes on from the last cell of a row to the first of
    // the next; after the last row it ends with null.
    EXPECT_EQ(TableRow::nextCell(first.lastCell(), true), first.next->firstCell);
    EXPECT_EQ(TableRow::nextCell(table.lastRow()->lastCell(), true), nullptr);
    EXPECT_EQ(table.rowAt(1)->cellAtX(*first.cellAt(1)), table.rowAt(1)->cellAt(1));

    TableCell& top = *first.cellAt(0);
    TableCell& below = *table.rowAt(1)->cellAt(0);
    EXPECT_EQ(top.mergeBelow(below), 0);  // neither cell is merged
    top.mergeState = MergeState::First;
    below.mergeState = MergeState::Last;
    // The lower cell names the merge it belongs to by the frame id of the top cell. findMergeCell
    // searches a row for that link, so the state alone would not be enough.
    below.frame()->linkId = top.frame()->id();
    EXPECT_EQ(table.rowAt(1)->findMergeCell(top.frame()->id(), document.get()), &below);
    // The lookup above has to come before this call, which moves the lower cell's text into the
    // top cell. The heights add up to 300 + 300 = 600, and one paragraph from each cell makes two.
    EXPECT_EQ(top.mergeBelow(below), 1);
    EXPECT_EQ(top.mergeState, MergeState::None);
    EXPECT_EQ(top.height(), 600);
    EXPECT_EQ(top.frame()->paragraphs()->count(), 2);
    EXPECT_EQ(below.frame()->content(), nullptr);
    EXPECT_EQ(below.height(), 300);  // a cell whose text moved away keeps its rectangle
}

TEST_F(TreeTest, AMergeSearchDropsTheAnchorsOfDeletedFrames) {
    auto frame = Table(1, 2);
    TableRow& row = *frame->table()->firstRow;
    ParagraphNode& text = *row.cellAt(0)->frame()->firstParagraph();
    // No frame has the id 4321, so this anchor stands for one whose frame was deleted.
    text.cells().insertAt(0, CharCell::make(4321, 0, CellKind::Anchor, 0));
    // The mark is cleared first, so finding it set afterwards proves that the search itself asked
    // for a new layout when it took the dead anchor out. The search is therefore not read-only.
    text.setFlag(ParaFlagNumber::NeedsLayout, 0);
    EXPECT_EQ(row.findMergeCell(777, document.get()), nullptr);
    EXPECT_EQ(text.charCount(), 1);
    EXPECT_TRUE(text.needsLayout());
}

TEST_F(TreeTest, ACellNeedsItsTextHeightOrItsMinimum) {
    auto frame = Table(1, 1);
    TableCell& cell = *frame->table()->firstCell();
    ParagraphNode& p = *cell.frame()->firstParagraph();
    p.lineAbove = 200;
    p.lineBelow = 40;
    ParaProps spaced;
    spaced.spaceBefore = 60;
    spaced.spaceAfter = 30;
    spaced.spacingRule = SpacingRule::Additive;
    spaced.lineSpacing = 0;
    p.paraIndex = document->paraPropsPool.intern(spaced);
    // The top of 10 and the bottom of 20 in the text rectangle are the margins that appear as 10
    // and 20 in the sums below.
    cell.frame()->textRect = {0, 10, 0, 20};
    // The space after counts twice for a paragraph that ends: once below its line, once in the cell.
    EXPECT_EQ(cell.contentHeight(document.get(), true, false), 60 + 20 + 30 + 10 + 240 + 30);
    // The text needs only 390, so the minimum of 1000 decides. It is a lower limit and not a fixed
    // height.
    cell.minHeight = 1000;
    EXPECT_EQ(cell.contentHeight(document.get(), true, false), 1000);
    cell.flags |= TableCell::kIgnoreMinHeight;
    // With the minimum ignored the text decides again. The last argument leaves out the 40 below
    // the line, so 200 stands where 240 stood and the sum is 350.
    EXPECT_EQ(cell.contentHeight(document.get(), true, true), 60 + 20 + 30 + 200 + 10 + 30);
}

TEST_F(TreeTest, AMergeTakesTheStateOfTheCellBelow) {
    using enum MergeState;
    // A merge needs a state other than None on both sides; otherwise it returns 0 and leaves the
    // top cell as it was. First over Last completes the merge and gives None, whereas First over
    // Continues stays First because more cells follow.
    const struct {
        MergeState top, below, result;
        int merged;
    } cases[] = {
        {First, Last, None, 1},     {First, Continues, First, 1},    {First, First, First, 1},
        {Continues, Last, Last, 1}, {Last, Continues, Continues, 1}, {None, Last, None, 0},
        {First, None, First, 0},
    };
    for (const auto& [topState, belowState, result, merged] : cases) {
        // A merge changes both cells, so each case starts with a new table.
        auto frame = Table(2, 1);
        TableCell& top = *frame->table()->firstRow->firstCell;
        TableCell& below = *frame->table()->firstRow->next->firstCell;
        top.mergeState = topState;
        below.mergeState = belowState;
        EXPECT_EQ(top.mergeBelow(below), merged) << int(topState) << " " << int(belowState);
        EXPECT_EQ(top.mergeState, result) << int(topState) << " " << int(belowState);
        EXPECT_EQ(top.height(), merged ? 600 : 300);
    }
}

TEST_F(TreeTest, ACellCopiedFromAnotherTakesItsTextBordersAndNormalisedRectangle) {
    auto frame = Table(1, 1);
    TableRow& row = *frame->table()->firstRow;
    TableCell& source = *row.firstCell;
    source.frame()->firstParagraph()->cells().insertAt(0, {0, u'q'});
    source.frame()->flags0 = 0x3D;
    source.minHeight = 420;
    source.borders.sides[2].width = 30;
    CellBorderPair diagonal;
    diagonal.second.width = 9;
    source.setDiagonals(diagonal);

    TableCell copy(&row);
    // Left is greater than right and top greater than bottom. The copy must hold the edges in
    // ascending order, here 100, 200, 500, 400.
    const Rect flipped{500, 400, 100, 200};
    copy.initFrom(document.get(), source, {.text = true}, true, &flipped, 0);
    ASSERT_NE(copy.frame(), nullptr);
    EXPECT_EQ(copy.frame()->kind, FrameKind::Cell);
    EXPECT_EQ(copy.frame()->ownerCell, &copy);
    EXPECT_EQ(copy.frame()->rect, (Rect{100, 200, 500, 400}));
    EXPECT_EQ(copy.frame()->flags0, 0x3C);  // alignment and wrap bits, without bit 0
    EXPECT_EQ(TextOf(*copy.frame()->firstParagraph()), TextOf(*source.frame()->firstParagraph()));
    EXPECT_NE(copy.frame()->firstParagraph(), source.frame()->firstParagraph());
    EXPECT_EQ(copy.minHeight, 420);
    EXPECT_EQ(copy.borders.sides[2].width, 30u);
    EXPECT_EQ(copy.borders.sides[0], CellBorder());
    ASSERT_NE(copy.diagonals, nullptr);
    // The diagonals are held by pointer, so the copy needs an object of its own; its values are
    // compared in the next line.
    EXPECT_NE(copy.diagonals.get(), source.diagonals.get());
    EXPECT_EQ(copy.diagonals->second.width, 9u);
    // The text and borders are copied but the id is not, since a shared id would make lookups by
    // id ambiguous.
    EXPECT_NE(copy.frame()->id(), source.frame()->id());
}

// A table whose cell anchors the table itself is followed only to the nesting limit.
TEST_F(TreeTest, ATableAnchoredInItsOwnCellEndsEverySearch) {
    auto owned = Table(1, 1);
    FrameNode& table = *owned;
    TableCell& cell = *table.table()->firstCell();
    cell.mergeState = MergeState::Continues;
    document->floatingFrames.insertOrdered(owned.release(), kAppendOrderKey);
    ParagraphNode& text = *cell.frame()->firstParagraph();
    // The cell's text now names the table that contains the cell, so a walk that follows anchors
    // comes back to where it began.
    text.cells().insertAt(0, CharCell::make(static_cast<char16_t>(table.id()), 0, CellKind::Anchor, 0));
    Vector<TableCell*> cells;
    table.table()->firstRow->collectContinuationCells(document.get(), cells);
    // Each level meets the same single continuing cell once. Levels 0 up to the limit make one
    // more entry than the limit itself.
    EXPECT_EQ(cells.size(), size_t(kMaxNestingDepth) + 1);
    EXPECT_EQ(table.table()->firstRow->findMergeCell(999, document.get()), nullptr);
    ModelPosition at;
    EXPECT_EQ(FindAnchorInTable(document.get(), *table.table(), 999, at, 0), 0);
    EXPECT_EQ(FrameContainsNode(document.get(), table, nullptr), 0);
    CharArray bookmarks, anchors;
    EXPECT_EQ(CollectFrameCells(document.get(), table, bookmarks, anchors), 1);
    EXPECT_LE(anchors.count(), kMaxNestingDepth + 1);
    // The change is passed up from the cell's frame to the table around it, as the next check
    // shows, and this too must end although the table is anchored inside itself.
    cell.frame()->markTextChanged(true);
    EXPECT_TRUE(table.textChanged());
}

// A text box anchored a dozen times in its own text is walked once per search, not once per path.
TEST_F(TreeTest, AFrameAnchoredManyTimesInItsOwnTextIsWalkedOnce) {
    FrameNode& body = Body(page(), {u"a"});
    FrameNode& box = Anchor(Frame(FrameKind::TextBox), *body.firstParagraph(), 0);
    auto text = Paragraph(u"");
    constexpr int kSelfAnchors = 12;
    // Each anchor leads back to the box. Following all of them would give 12 paths at the first
    // level, 144 at the second and so on, so a depth limit alone would not keep the search short.
    for (int i = 0; i < kSelfAnchors; ++i)
        text->cells().append(CharCell::make(static_cast<char16_t>(box.id()), 0, CellKind::Anchor, 0));
    box.paragraphs()->append(text.release());
    // This paragraph stands on no page, so the search for it cannot stop early and has to go
    // through everything.
    ParagraphNode elsewhere;

    ModelPosition at;
    EXPECT_EQ(FindAnchorPosition(document.get(), &page(), 999, at, AnchorSearch::kSearchPage), 0);
    EXPECT_EQ(PageContainsNode(document.get(), page(), &elsewhere), 0);
    CharArray bookmarks, anchors;
    EXPECT_EQ(CollectAnchoredCells(document.get(), page().bodyFrames, bookmarks, anchors), 1);
    // One anchor in the body names the box and 12 more stand in its own text; a second walk
    // through the box would count those again.
    EXPECT_EQ(anchors.count(), 1 + kSelfAnchors);
}

TEST_F(TreeTest, AnchorsAreFoundThroughGroupsInTableCells) {
    FrameNode& body = Body(page(), {u"ab"});
    // Builds the chain that the searches follow: the body's text anchors a table, the text of its
    // cell anchors a group, and the group holds a text box as a member.
    FrameNode& table = Anchor(Table(1, 1), *body.firstParagraph(), 1);
    ParagraphNode& cellText = *table.table()->firstCell()->frame()->firstParagraph();
    FrameNode& group = Anchor(Frame(FrameKind::Group), cellText, 0);
    auto member = Frame(FrameKind::TextBox);
    const int32_t memberId = member->id();
    member->paragraphs()->append(Paragraph(u"in a box").release());
    ParagraphNode* boxText = member->firstParagraph();
    group.members()->insertOrdered(member.release(), kAppendOrderKey);

    ModelPosition at;
    EXPECT_EQ(FindAnchorPosition(document.get(), &page(), memberId, at, 0), 0);
    // The member has no anchor cell of its own, so comparing anchor ids alone cannot find it.
    // kMatchFrames, added in the next call, also looks inside the frame that an anchor names.
    EXPECT_EQ(FindAnchorPosition(document.get(), &page(), memberId, at, AnchorSearch::kSearchPage), 0);
    EXPECT_EQ(FindAnchorPosition(document.get(), &page(), memberId, at,
                                 AnchorSearch::kSearchPage | AnchorSearch::kMatchFrames),
              1);
    EXPECT_EQ(at.node, &cellText);  // the group's anchor is reported for its member
    EXPECT_EQ(at.index, 0);
    EXPECT_EQ(FindAnchorPosition(document.get(), &page(), table.id(), at, AnchorSearch::kSearchPage), 1);
    EXPECT_EQ(at.node, body.firstParagraph());
    EXPECT_EQ(at.index, 1);

    EXPECT_EQ(PageContainsNode(document.get(), page(), boxText), 1);
    EXPECT_EQ(PageContainsNode(document.get(), page(), nullptr), 0);
    CharArray bookmarks, anchors;
    EXPECT_EQ(CollectAnchoredCells(document.get(), page().bodyFrames, bookmarks, anchors), 1);
    // The table's anchor in the body and the group's anchor in the cell; the text box adds none,
    // being held by the group directly.
    EXPECT_EQ(anchors.count(), 2);
    EXPECT_EQ(bookmarks.count(), 0);
}

// Line layout marks a paragraph that holds footnote references; a cell's paragraph holds no anchor.
TEST_F(TreeTest, FootnoteReferencesInTableCellsAreCollectedInNumberOrder) {
    FrameNode& body = Body(page(), {u"ab"});
    FrameNode& table = Anchor(Table(1, 2), *body.firstParagraph(), 1);
    // The numbers stand in the cells in falling order, so a result in cell order would fail the
    // checks below.
    const uint16_t numbers[] = {5, 3};
    TableCell* cell = table.table()->firstCell();
    for (uint16_t number : numbers) {
        ParagraphNode& text = *cell->frame()->firstParagraph();
        text.cells().append(CharCell::make(number, 0, CellKind::Note, CellFlag::kFootnoteReference));
        // No layout runs in this test, so the mark has to be set by hand for the paragraph to
        // count as one with references.
        text.setFlag(ParaFlagNumber::HoldsFootnoteReferences, 1);
        cell = cell->next;
    }
    Vector<FrameNode::NumberedReference> found;
    table.collectNumberedReferences(document.get(), body, body.firstParagraph(), found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].number, 3);
    EXPECT_EQ(found[1].number, 5);
    EXPECT_EQ(found[0].paragraph, table.table()->firstCell()->next->frame()->firstParagraph());
    // The reference was appended, so it is the last cell of its paragraph: the index must point at
    // the reference itself and not at the paragraph's start.
    EXPECT_EQ(found[0].cellIndex, found[0].paragraph->charCount() - 1);
}

TEST(FormatRomanNumeralBytes, WritesTheNumeralOfTheHeldValue) {
    const struct {
        int32_t value;
        const char* text;
    } cases[] = {{1999, "MCMXCIX"}, {4000, "MMMCMXCIX"}, {0, "0"}, {-5, "0"}, {3888, "MMMDCCCLXXXVIII"}};
    for (const auto& [value, text] : cases) {
        char out[16];
        EXPECT_EQ(FormatRomanNumeralBytes(value, out), std::strlen(text)) << value;
        EXPECT_STREQ(out, text) << value;
    }
    char small[8];
    // The numeral III would fit into 8 bytes, yet nothing is written and 0 is returned: the
    // buffer's size is judged without regard to the value at hand.
    EXPECT_EQ(FormatRomanNumeralBytes(3, small), 0u);
}

TEST(LineBreakRules, ListsTheCharactersThatMayNotStartOrEndALine) {
    const LineBreakRules rules;
    EXPECT_TRUE(rules.isNotAtLineStart(u'>'));
    EXPECT_TRUE(rules.isNotAtLineEnd(0xFF1C));
    // The full-width greater-than sign is in neither list, although its ASCII form may not start a
    // line; the two forms are listed separately and not folded together.
    EXPECT_FALSE(rules.isNotAtLineStart(0xFF1E));
    EXPECT_FALSE(rules.isNotAtLineEnd(0xFF1E));
    EXPECT_FALSE(rules.isNotAtLineStart(0));
    EXPECT_TRUE(rules.isHangingChar(u'?'));
    EXPECT_FALSE(rules.isHangingChar(u';'));
}

}  // namespace
}  // namespace kx
