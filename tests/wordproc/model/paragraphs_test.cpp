/*
 * Exercises the text model from the bottom up: single cells, the arrays that hold cells and words,
 * the paragraph nodes that own a cell array, and the lists that chain those nodes within a frame
 * and on across pages. A cell carries only a character unit and an index into a shared attribute
 * table, and a node likewise refers to pooled paragraph properties by index. Many tests therefore
 * check that an edit gives the cell or node a new index and leaves the shared record as it was.
 * Others check that whatever points at a position, such as a frame's anchor cell, stays right when
 * cells move.
 */
#include <gtest/gtest.h>

#include "tree_fixture.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/paragraph_node.h"

namespace kx {
namespace {

using test::TreeTest;

TEST_F(TreeTest, CellsOutOfTheTableReadAsPlainText) {
    // Index 999 lies past the end of the document's attribute table. Such a cell must still answer
    // from default attributes, so a bad index degrades to plain text.
    const CharCell beyond{999, kParagraphMarkUnit};
    EXPECT_TRUE(beyond.isPlainText());
    EXPECT_TRUE(beyond.isParagraphMark());
    CharCell anchor = CharCell::make(7, 0, CellKind::Anchor, 0);
    EXPECT_TRUE(anchor.isAnchor());
    EXPECT_EQ(CharCell::make(8, 0, CellKind::Anchor, 0).attr, anchor.attr);  // interned once
    // Changing the kind moves this cell to another table entry. An edit in place would change
    // every other cell that shares the index.
    anchor.withAttrKind(CellKind::Field, CellFlag::kCountsAsText);
    EXPECT_TRUE(anchor.isPlainText());
    EXPECT_EQ(document->textAttrTable.at(0), TextAttr());  // the shared record is never changed
}

TEST_F(TreeTest, LinesBreakAtSpecialCellsAndBreakOpportunities) {
    // Mode 0 of isWordBoundary() is the full rule and mode 1 accepts white space only. The last
    // three rows show that the attribute counts as well as the unit: an anchor breaks in both
    // modes although its unit is 'a', while a field that counts as text behaves like the letter.
    const struct {
        CharCell cell;
        bool anyBreak, whiteSpace;
    } cases[] = {
        {{0, u'a'}, false, false},
        {{0, u' '}, true, true},
        {{0, 12}, true, false},  // a form feed breaks only by the full rule
        {{0, 0x82}, true, false},
        {{0, 0x80}, false, false},
        {CharCell::make(0x80, 0, CellKind::Text, 2), true, false},
        {CharCell::make(u'a', 0, CellKind::Anchor, 0), true, true},
        {CharCell::make(u'a', 0, CellKind::Field, CellFlag::kCountsAsText), false, false},
    };
    for (const auto& [cell, anyBreak, whiteSpace] : cases) {
        EXPECT_EQ(cell.isWordBoundary(0), anyBreak) << int(cell.unit);
        EXPECT_EQ(cell.isWordBoundary(1), whiteSpace) << int(cell.unit);
    }
}

TEST(CharArray, EditsStayInsideTheArray) {
    CharArray cells;
    EXPECT_TRUE(cells.insertAt(0, {0, u'b'}));
    EXPECT_TRUE(cells.insertAt(1, {0, u'c'}));  // at the count: appends
    // The count is 2 here, so 2 would be the last valid insert position; 3 would leave a hole.
    EXPECT_FALSE(cells.insertAt(3, {0, u'x'}));
    EXPECT_FALSE(cells.insertAt(-1, {0, u'x'}));
    EXPECT_TRUE(cells.insertAt(0, {0, u'a'}));
    EXPECT_FALSE(cells.removeAt(3));
    EXPECT_FALSE(cells.removeAt(-1));
    EXPECT_EQ(cells.count(), 3);
    EXPECT_EQ(cells.at(3), nullptr);
    // The source is the array being grown and shifted, so the insert has to work from the cells as
    // they were before: a + abc + bc.
    EXPECT_TRUE(cells.insertArrayAt(1, cells));  // into itself
    std::u16string text;
    for (const CharCell& cell : cells)
        text += cell.unit;
    EXPECT_EQ(text, u"aabcbc");

    CharArray copy;
    copy.append({0, u'z'});
    // The range is half open: cells 2 and 3 of "aabcbc" are "bc", and with the last argument false
    // they replace the z.
    EXPECT_EQ(copy.copyRange(&cells, 2, 4, false), 2);  // replaces
    EXPECT_EQ(copy.count(), 2);
    EXPECT_EQ(copy.at(0)->unit, u'b');
    EXPECT_EQ(copy.copyRange(&cells, 4, 4, true), 0);
    // Cell 5 exists, but the end 9 lies past the count of 6. The range is refused as a whole, not
    // cut to fit.
    EXPECT_EQ(copy.copyRange(&cells, 5, 9, true), 0);
    EXPECT_EQ(copy.copyRange(&copy, 0, 2, true), 2);   // onto itself, after itself
    // After the append onto itself the array is "bcbc"; keeping cells 1 and 2 leaves "cb".
    EXPECT_EQ(copy.copyRange(&copy, 1, 3, false), 2);  // onto itself, in its own place
    text.clear();
    for (const CharCell& cell : copy)
        text += cell.unit;
    EXPECT_EQ(text, u"cb");

    WordArray words;
    EXPECT_FALSE(words.insertAt(1, 5));
    EXPECT_TRUE(words.insertAt(0, 5));
    EXPECT_FALSE(words.removeAt(1));
    // Unlike CharArray::at(), which answers a null pointer, a word read out of range is 0, so the
    // caller cannot tell it from a stored 0.
    EXPECT_EQ(words.at(7), 0u);
}

// Words are kept narrow while they fit in 16 bits: the first wider one, set, inserted or appended,
// must keep every word already there, and copies and resizes keep the width.
TEST(WordArray, WordsKeepTheirValuesWhenTheArrayWidens) {
    // As an unsigned word this is 0xFFFFFF88, far above 16 bits, so storing it forces the wide
    // form.
    const uint32_t negative = static_cast<uint32_t>(-120);  // a line that starts left of its frame
    struct Case {
        const char* name;
        void (*widen)(WordArray&, uint32_t);
    };
    const Case cases[] = {
        {"set", [](WordArray& w, uint32_t v) { w.set(1, v); }},
        {"insert", [](WordArray& w, uint32_t v) { w.insertAt(1, v); }},
        {"append", [](WordArray& w, uint32_t v) { w.append(v); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WordArray words;
        // 0xFFFF is the largest value that still fits the narrow form, so the array is narrow
        // until the widening step runs.
        for (uint32_t v : {10u, 0xFFFFu, 30u})
            words.append(v);
        c.widen(words, negative);
        const int32_t n = words.count();
        EXPECT_EQ(words.at(0), 10u);
        // An append puts the wide word last; a set or an insert at 1 leaves the 30 there. The
        // cases are told apart by comparing their function pointers.
        EXPECT_EQ(words.at(n - 1), c.widen == cases[2].widen ? negative : 30u);
        bool found = false;
        for (int32_t i = 0; i < n; ++i)
            found = found || words.at(i) == negative;
        EXPECT_TRUE(found);
        // Taken after widening and before the edits below, so the checks on it at the end show
        // that the two arrays share no storage.
        const WordArray copy = words;
        words.resize(n + 2);
        EXPECT_EQ(words.at(n), 0u);
        words.set(n + 1, 0x12345678u);
        EXPECT_EQ(words.at(n + 1), 0x12345678u);
        // Removing word 0 shifts the others down in this array only; the copy must still start
        // with 10.
        EXPECT_TRUE(words.removeAt(0));
        EXPECT_EQ(copy.count(), n);
        EXPECT_EQ(copy.at(0), 10u);
    }
    WordArray narrow;
    narrow.resize(3);
    narrow.set(2, 0xFFFF);
    narrow.set(3, 7);  // past the end: nothing
    EXPECT_EQ(narrow.count(), 3);
    EXPECT_EQ(narrow.at(2), 0xFFFFu);
    narrow.clear();
    EXPECT_TRUE(narrow.empty());
}

TEST(CharArray, ShrinkingKeepsTheCells) {
    CharArray cells;
    for (char16_t c = u'a'; c <= u'z'; ++c)
        cells.append({1, c});
    cells.resize(3);
    // The array held 26 cells before, so there is spare room to give back. The append that follows
    // has to grow a full array again.
    cells.shrinkToFit();
    ASSERT_EQ(cells.count(), 3);
    EXPECT_EQ(cells.at(2)->unit, u'c');
    EXPECT_TRUE(cells.append({0, u'd'}));
    EXPECT_EQ(cells.at(3)->unit, u'd');
    cells.resize(5);  // grown cells are {0, 0}
    EXPECT_EQ(*cells.at(4), CharCell{});
}

TEST_F(TreeTest, HangulAndHanNeighboursAreSeenAcrossParagraphs) {
    FrameNode& body = Body(page(), {u"\uAC00ab", u"x"});
    ParagraphNode& first = *body.firstParagraph();
    ParagraphNode& second = *body.lastParagraph();
    // The cell's own character, U+AC00, does not count; only its neighbours are looked at.
    EXPECT_FALSE(first.chars->isBesideHangulOrHan(0, &first));  // nothing before the flow
    EXPECT_TRUE(first.chars->isBesideHangulOrHan(1, &first));   // follows U+AC00
    EXPECT_FALSE(first.chars->isBesideHangulOrHan(2, &first));
    // The neighbour before x is the b that ends the first paragraph, which is neither Hangul nor
    // Han.
    EXPECT_FALSE(second.chars->isBesideHangulOrHan(0, &second));  // nothing after it
    CharArray kinds;
    kinds.append({0, u'a'});
    kinds.append(CharCell::make(3, 0, CellKind::Note, CellFlag::kFootnoteReference));
    kinds.append(CharCell::make(9, 0, CellKind::Note, CellFlag::kFootnoteReference));
    EXPECT_EQ(kinds.findClass(0, 3, CellKind::Note, CellFlag::kFootnoteReference), 1);
    // An end of 4 goes past the three cells, so the search answers -1 even though a match lies
    // inside the range.
    EXPECT_EQ(kinds.findClass(0, 4, CellKind::Note, CellFlag::kFootnoteReference), -1);
    int32_t firstNumber = 0;
    int32_t lastNumber = 0;
    // The reference number is the cell's unit: the two note cells carry 3 and 9, and the plain 'a'
    // is skipped.
    EXPECT_EQ(kinds.scanNumberedReferences(firstNumber, lastNumber), 2);
    EXPECT_EQ(firstNumber, 3);
    EXPECT_EQ(lastNumber, 9);
}

TEST_F(TreeTest, ListsCountFromOneAndSplitAtAnInsert) {
    FrameNode& body = Body(page(), {u"one", u"two", u"three"});
    ParagraphList& list = *body.paragraphs();
    int32_t passed = 0;
    // Positions count from 1, and 0 is accepted as another way to ask for the first node.
    EXPECT_EQ(list.at(0), list.first());
    EXPECT_EQ(list.at(1), list.first());
    EXPECT_EQ(list.at(4, &passed), nullptr);
    // On a failed lookup, passed tells how many nodes were walked, so a caller can go on counting
    // in the next list.
    EXPECT_EQ(passed, 3);
    int32_t position = 0;
    EXPECT_TRUE(list.indexOf(list.last(), position));
    EXPECT_EQ(position, 3);

    ParagraphList inserted;
    // release() hands the node over to the list, which owns it from here on.
    inserted.append(Paragraph(u"X").release());
    ParagraphNode* two = list.at(2);
    // Marked as the end of its paragraph so that the split has a flag to move: the tail "wo" must
    // take it, and the head "t" must lose it, or one paragraph would seem to end twice.
    two->flags40 |= ParagraphNode::kEndsParagraph;
    list.insertListAt(two, 1, inserted);  // t | X | wo
    std::u16string order;
    for (ParagraphNode* p = list.first(); p; p = list.next(p))
        order += TextOf(*p) + u"/";
    EXPECT_EQ(order, u"one/t/X/wo/three/");
    EXPECT_FALSE(two->endsParagraph());
    EXPECT_TRUE(list.at(4)->endsParagraph());

    ParagraphList whole;
    whole.append(Paragraph(u"Y").release());
    // "one" has three cells, so position 3 is its end. Splitting there would leave an empty node
    // behind; instead the count goes from 5 to just 6.
    list.insertListAt(list.first(), 3, whole);  // n equal to the cell count: no split
    EXPECT_EQ(TextOf(*list.at(2)), u"Y");
    EXPECT_EQ(list.count(), 6);
}

TEST_F(TreeTest, FlowContinuesOnTheNextPagesBodyButNotAfterATextBox) {
    document->pages->append(std::make_unique<WpPage>(document->pages.get()));
    document->pages->append(std::make_unique<WpPage>(document->pages.get()));
    FrameNode& first = Body(page(1), {u"a"});
    Body(page(2), {});  // a body without text is passed over
    FrameNode& third = Body(page(3), {u"c"});
    EXPECT_EQ(first.firstParagraph()->nextInFlow(), third.firstParagraph());
    // The way back skips the empty body on page 2 as well, so both directions agree.
    EXPECT_EQ(third.firstParagraph()->prev(), first.firstParagraph());
    EXPECT_EQ(first.firstParagraph()->lastInFlow(), third.firstParagraph());

    auto box = Frame(FrameKind::TextBox);
    box->page = &page(1);
    box->paragraphs()->append(Paragraph(u"box").release());
    // Page 1 does have following pages with text, but the flow is only carried on from body
    // frames.
    EXPECT_EQ(box->firstParagraph()->nextInFlow(), nullptr);
}

TEST_F(TreeTest, ACopiedNodeOwnsItsCellsAndIsInNoList) {
    FrameNode& body = Body(page(), {u"abc"});
    ParagraphNode& source = *body.firstParagraph();
    // One flag that belongs to the source's own place among its neighbours and one other bit, to
    // see which of them a copy takes over.
    source.flags43 = ParagraphNode::kDropSpaceBefore | 0x01;
    auto copy = std::make_unique<ParagraphNode>(source);
    EXPECT_EQ(copy->list, nullptr);
    EXPECT_EQ(copy->next, nullptr);
    copy->chars->at(0)->unit = u'z';
    EXPECT_EQ(TextOf(source), u"abc");
    // kDropSpaceBefore is a pending request against the source's neighbours, and the copy has
    // none, so just the 0x01 bit comes along.
    EXPECT_EQ(copy->flags43, 0x01);
    // This deletes the node, so the reference must not be used afterwards; the checks below read
    // the copy and the list.
    source.unlinkAndDelete();
    EXPECT_EQ(TextOf(*copy), u"zbc");
    EXPECT_TRUE(body.paragraphs()->empty());
}

TEST_F(TreeTest, NumberedFlagsAndTheListLevelKeepTheirOwnBits) {
    ParagraphNode node;
    node.setListLevel(9);
    // The value 3 sets both bounds at once, the start and the end of the paragraph.
    node.setFlag(ParaFlagNumber::ParagraphBounds, 3);
    node.setFlag(ParaFlagNumber::CellXValid, 1);
    EXPECT_TRUE(node.startsParagraph() && node.endsParagraph());
    // A new node starts out awaiting layout, and setting the other flags must not clear that.
    EXPECT_EQ(node.getFlag(ParaFlagNumber::NeedsLayout), 1);
    EXPECT_EQ(node.listLevel(), 9);
    node.setFlag(ParaFlagNumber::NeedsLayout, 0);
    EXPECT_EQ(node.listLevel(), 9);
    EXPECT_EQ(node.getFlag(ParaFlagNumber::CellXValid), 1);
    node.lineBottom = kParkedLineBottom;
    node.cells().append({0, u'a'});
    EXPECT_TRUE(node.mayHoldAnchors());
}

// Dropping a dead anchor or moving a table's anchor to the front moves other cells: the frames anchored
// there follow their cells.
TEST_F(TreeTest, FramesFollowTheirAnchorsWhenATableAnchorIsFoundOrMoved) {
    FrameNode& body = Body(page(), {u"abc"});
    ParagraphNode& text = *body.firstParagraph();
    text.cells().insertAt(0, CharCell::make(u'\x3E7', 0, CellKind::Anchor, 0));  // names no frame
    FrameNode& table = Anchor(Table(1, 1), text, 2);                             // X a T b c
    table.table()->tableKey = 7;
    FrameNode& box = Anchor(Frame(FrameKind::TextBox), text, 4);  // X a T b B c

    // The first cell names frame 0x3E7, which does not exist, so it is dropped on the way: X a T b
    // B c becomes a T b B c, and both frames move down by one.
    EXPECT_EQ(text.findTableAnchor(document.get(), true), &table);
    EXPECT_EQ(TextOf(text).substr(0, 2), u"a" + std::u16string(1, char16_t(table.id())));
    EXPECT_EQ(table.anchorCell, 1);
    EXPECT_EQ(box.anchorCell, 3);

    FrameNode& first = Anchor(Frame(FrameKind::TextBox), text, 0);  // F a T b B c
    text.moveTableAnchorToFront(document.get(), 7);                 // T F a b B c
    EXPECT_EQ(text.charAt(0)->unit, table.id());
    EXPECT_EQ(table.anchorCell, 0);
    EXPECT_EQ(first.anchorCell, 1);
    // The box stays at 4: the table's anchor leaves cell 2 and arrives at cell 0, so just the
    // cells in front of its old place shift.
    EXPECT_EQ(box.anchorCell, 4);
    WordArray indices;
    EXPECT_EQ(text.tableAnchorIndices(document.get(), indices, false), 1);
    EXPECT_EQ(indices.at(0), 0u);
}

// A paragraph of two pieces between list items loses its space on both sides, in both pieces.
TEST_F(TreeTest, SpaceBesideListParagraphsIsDroppedAcrossPieces) {
    FrameNode& body = Body(page(), {u"item", u"pi", u"ece", u"item", u"plain"});
    ParagraphList& list = *body.paragraphs();
    const uint8_t bounds = ParagraphNode::kStartsParagraph | ParagraphNode::kEndsParagraph;
    for (int n : {1, 4, 5})
        list.at(n)->flags40 |= bounds;
    // Pieces 2 and 3 are one paragraph: the start flag sits on the first, the end flag on the
    // second. That is how the piece count is found from node 2.
    list.at(2)->flags40 |= ParagraphNode::kStartsParagraph;
    list.at(3)->flags40 |= ParagraphNode::kEndsParagraph;
    list.at(1)->listRef = 1;
    list.at(4)->listRef = 2;
    ParaProps spaced;
    spaced.spaceBefore = 120;
    spaced.spaceAfter = 240;
    // All three nodes begin with the same pool entry, so dropping the space must intern a changed
    // record and leave this one alone.
    const int32_t spacedIndex = document->paraPropsPool.intern(spaced);
    for (int n : {2, 3, 5})
        list.at(n)->paraIndex = spacedIndex;
    list.at(2)->flags43 |= ParagraphNode::kDropSpaceBefore | ParagraphNode::kDropSpaceAfter;
    list.at(5)->flags43 |= ParagraphNode::kDropSpaceBefore | ParagraphNode::kDropSpaceAfter;

    list.at(2)->dropSpaceBesideLists(document.get());
    list.at(5)->dropSpaceBesideLists(document.get());
    const ParaProps& dropped = list.at(2)->props();
    EXPECT_EQ(dropped.spaceBefore, 0);
    EXPECT_EQ(dropped.spaceAfter, 0);
    EXPECT_EQ(list.at(3)->paraIndex, list.at(2)->paraIndex);
    // The request flags are cleared once handled, so a second call finds nothing to do.
    EXPECT_EQ(list.at(2)->flags43, 0);
    // After a list item only the space before goes; nothing follows the last paragraph.
    EXPECT_EQ(list.at(5)->props().spaceBefore, 0);
    // This also shows that the shared entry kept its 240 when the paragraph at 2 lost its space.
    EXPECT_EQ(list.at(5)->props().spaceAfter, 240);
    EXPECT_EQ(list.at(5)->flags43, 0);
}

TEST_F(TreeTest, ShadingRunsMarkABorderedRunWithoutTouchingTheListLevel) {
    FrameNode& body = Body(page(), {u"a", u"b", u"c"});
    ParaProps shaded;
    shaded.shadeColor = 0xCCCCCC;
    ParaProps shadedBordered = shaded;
    shadedBordered.borderSides = BorderSide::kTop;
    ParagraphList& list = *body.paragraphs();
    list.at(1)->paraIndex = document->paraPropsPool.intern(shaded);
    list.at(2)->paraIndex = document->paraPropsPool.intern(shadedBordered);
    for (ParagraphNode* p = list.first(); p; p = list.next(p))
        p->setFlag(ParaFlagNumber::NeedsLayout, 0);
    ParagraphNode* first = list.first();
    first->setListLevel(0);
    EXPECT_EQ(ParagraphNode::nextWithShading(document->paraPropsPool, first, first), first);
    // The run goes by the shade colour alone: the second paragraph belongs to it despite its
    // border, and the unshaded third one ends it.
    EXPECT_EQ(ParagraphNode::lastWithSameShading(document->paraPropsPool, first, first), list.at(2));
    EXPECT_EQ(first->shadingMarks, ParagraphNode::kShadingRunMark);
    EXPECT_EQ(first->listLevel(), 0);

    // Different properties with equal borders make one border run; a line awaiting layout ends it.
    ParaProps bordered;
    bordered.borderSides = BorderSide::kBottom;
    ParaProps borderedIndented = bordered;
    borderedIndented.leftIndent = 360;
    list.at(1)->paraIndex = document->paraPropsPool.intern(bordered);
    list.at(2)->paraIndex = document->paraPropsPool.intern(borderedIndented);
    list.at(3)->paraIndex = list.at(2)->paraIndex;
    EXPECT_EQ(ParagraphNode::nextWithBorder(document->paraPropsPool, first), first);
    // The left indent differs between the first paragraph and the other two, yet the run reaches
    // the third because only the borders are compared.
    EXPECT_EQ(ParagraphNode::lastWithSameBorders(document->paraPropsPool, first), list.at(3));
    list.at(3)->setFlag(ParaFlagNumber::NeedsLayout, 1);
    EXPECT_EQ(ParagraphNode::lastWithSameBorders(document->paraPropsPool, first), list.at(2));
}

}  // namespace
}  // namespace kx
