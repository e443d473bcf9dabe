#include "wordproc/layout/flow_moves.h"

#include <gtest/gtest.h>

#include "base/fault_injection.h"
#include "base/heap.h"
#include "base/zem_try.h"
#include "page_fixture.h"
#include "support/engine_job.h"
#include "wordproc/layout/line_nodes.h"
#include "wordproc/layout/page_chain.h"
#include "wordproc/layout/page_layout_services.h"
#include "wordproc/model/cursor.h"
#include "wordproc/model/model_limits.h"

namespace kx::test {
namespace {

using FlowMoves = PageLayoutTest;

// Every node of the frame, in order, is linked to the frame's own list.
std::vector<ParagraphNode*> NodesOf(const FrameNode& frame) {
    std::vector<ParagraphNode*> nodes;
    const ParagraphList* list = frame.paragraphs();
    for (ParagraphNode* p = list ? list->first() : nullptr; p; p = p->next) {
        EXPECT_EQ(p->list, list);
        nodes.push_back(p);
    }
    if (list) {
        EXPECT_EQ(int32_t(nodes.size()), list->count());
    }
    return nodes;
}

TEST_F(FlowMoves, MovingTheRestOfAFrameKeepsEveryNodeOnceAndInOrder) {
    // Short tails move node by node, long ones hand the list over: both keep the order, the target's
    // own text behind the moved text, and the lists' counts and links.
    const struct {
        int total, from, targetHas;
    } cases[] = {{10, 4, 0}, {10, 4, 3}, {500, 20, 0}, {500, 20, 3}, {500, 0, 0}, {500, 499, 200}};
    for (const auto& c : cases) {
        document = std::make_unique<WpDocument>();
        FrameNode& source = firstBody();
        addText(source, c.total, 1);
        FrameNode* target = InsertPage(document.get(), {.at = 1});
        ASSERT_NE(target, nullptr);
        for (int k = 0; k < c.targetHas; ++k)
            addParagraph(*target, u"old");
        const std::vector<ParagraphNode*> before = NodesOf(source);
        const std::vector<ParagraphNode*> old = NodesOf(*target);

        EXPECT_TRUE(MoveParagraphsToFrame(before[c.from], target));

        std::vector<ParagraphNode*> expected(before.begin() + c.from, before.end());
        expected.insert(expected.end(), old.begin(), old.end());
        EXPECT_EQ(NodesOf(*target), expected) << c.total << " from " << c.from;
        EXPECT_EQ(NodesOf(source), std::vector<ParagraphNode*>(before.begin(), before.begin() + c.from));
        EXPECT_TRUE(before[c.from]->needsLayout());
        EXPECT_EQ(before[c.from]->ownerFrame(), target);
        EXPECT_EQ(before.back()->ownerFrame(), target);
    }
}

TEST_F(FlowMoves, SplittingANodeMovesItsCellsAndTheCursorWithThem) {
    FrameNode& body = firstBody();
    ParagraphNode& p = addParagraph(body, u"abcdef");
    ParagraphNode& q = addParagraph(body, u"xy");
    document->cursor->setPosition(&p, 4, WpCursor::Placed);

    ParagraphNode* tail = SplitParagraphAt(&p, 3, nullptr, document->cursor.get());
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(p.charCount(), 3);
    EXPECT_EQ(tail->charCount(), 4);  // "def" and the mark
    EXPECT_EQ(body.paragraphs()->next(&p), tail);
    EXPECT_FALSE(p.endsParagraph());
    EXPECT_FALSE(tail->startsParagraph());
    EXPECT_TRUE(tail->endsParagraph());
    EXPECT_EQ(document->cursor->paragraph, tail);
    EXPECT_EQ(document->cursor->index, 1);

    // Into a given node: prepended, and a cursor already there shifts.
    document->cursor->setPosition(&q, 1, WpCursor::Placed);
    EXPECT_EQ(SplitParagraphAt(tail, 2, &q, document->cursor.get()), &q);
    EXPECT_EQ(q.charCount(), 5);
    EXPECT_EQ(q.charAt(0)->unit, u'f');
    EXPECT_EQ(document->cursor->index, 3);

    EXPECT_EQ(SplitParagraphAt(&p, 3, nullptr, nullptr), nullptr);  // past the cells
    EXPECT_EQ(SplitParagraphAt(&p, -1, nullptr, nullptr), nullptr);
}

TEST_F(FlowMoves, ParkingCutsEachNodeAfterItsFirstMarkAndDropsEmptyNodes) {
    FrameNode& body = firstBody();
    addParagraph(body, u"keep");
    ParagraphNode& joined = addParagraph(body, u"one");
    joined.cells().append(CharCell{0, u't'});
    joined.cells().append(CharCell{0, kParagraphMarkUnit});
    auto* empty = new ParagraphNode;
    body.paragraphs()->append(empty);

    ParkOverflow(document.get(), &body, &joined);

    const std::vector<ParagraphNode*> nodes = NodesOf(body);
    ASSERT_EQ(nodes.size(), 3u);
    for (ParagraphNode* p : {nodes[1], nodes[2]}) {
        EXPECT_TRUE(p->isParked());
        EXPECT_TRUE(p->needsLayout());
        EXPECT_TRUE(p->endsParagraph());
        EXPECT_TRUE(p->startsParagraph());
    }
    EXPECT_EQ(nodes[1]->charCount(), 4);
    EXPECT_EQ(nodes[2]->charCount(), 2);
    EXPECT_FALSE(nodes[0]->isParked());
}

// A full frame looks for the first footnote that its rest refers to, past nodes that hold no cells
// (a parked run leaves such nodes) and on into the later columns.
TEST_F(FlowMoves, TheFirstFootnoteOfAFramesRestIsFoundPastNodesWithoutCells) {
    FrameNode& first = firstBody(2);
    FrameNode& second = *page(1).bodyFrames.next(&first);
    ParagraphNode& from = addParagraph(first, u"one");
    first.paragraphs()->append(new ParagraphNode);
    const uint16_t reference = attrOf(CellKind::Note, CellFlag::kFootnoteReference);
    addParagraph(first, u"two").cells().insertAt(1, CharCell{reference, 3});
    ParagraphNode& later = addParagraph(second, u"three");
    later.cells().insertAt(0, CharCell{reference, 4});

    EXPECT_EQ(FirstFootnoteNumberFrom(document.get(), &first, &from), 0);  // no footnotes
    document->engineRecord->footnotes.count = 4;
    EXPECT_EQ(FirstFootnoteNumberFrom(document.get(), &first, &from), 3);
    EXPECT_EQ(FirstFootnoteNumberFrom(document.get(), &second, &from), 0);  // not that frame's
    from.cells().insertAt(0, CharCell{attrOf(CellKind::Note, CellFlag::kFootnoteNumber), 2});
    EXPECT_EQ(FirstFootnoteNumberFrom(document.get(), &first, &from), 3);  // a number mark is no reference
    EXPECT_EQ(FirstFootnoteNumberInFrames(document.get(), &page(1), &second, &later), 4);
}

TEST_F(FlowMoves, PullingBackRunsThroughEmptiedFramesOfTheFlow) {
    FrameNode& first = firstBody();
    FrameNode* second = InsertPage(document.get(), {.at = 1});
    FrameNode* third = InsertPage(document.get(), {.at = 2});
    ASSERT_TRUE(second && third);
    ParagraphNode& a = addParagraph(*second, u"a");
    ParagraphNode& moved = addParagraph(*third, u"last");
    ParagraphNode& stays = addParagraph(*third, u"stays");

    // The emptied second page takes the third page's first paragraph.
    EXPECT_TRUE(PullBackFromNextFrame(&first, second));
    EXPECT_EQ(a.ownerFrame(), &first);
    EXPECT_EQ(moved.ownerFrame(), second);
    EXPECT_EQ(stays.ownerFrame(), third);
    EXPECT_TRUE(moved.needsLayout());

    EXPECT_FALSE(PullBackFromNextFrame(&first, nullptr));
}

// Text pulled back into an earlier column of the same page stops after a line that holds a page
// break anywhere in it: what follows the break belongs to a later page.
TEST_F(FlowMoves, PullingBackStopsAfterALineWithAPageBreakOnTheSamePage) {
    for (const bool broken : {false, true}) {
        SCOPED_TRACE(broken);
        document = std::make_unique<WpDocument>();
        FrameNode& column1 = firstBody(3);
        FrameNode& column2 = *page(1).bodyFrames.next(&column1);
        FrameNode& column3 = *page(1).bodyFrames.next(&column2);
        ParagraphNode& a = addParagraph(column2, u"ab");
        if (broken) {
            a.charAt(0)->unit = kParagraphMarkUnit;
            a.charAt(0)->attr = attrOf(CellKind::Text, CellFlag::kPageBreak);
        }
        ParagraphNode& c = addParagraph(column3, u"c");

        EXPECT_TRUE(PullBackFromNextFrame(&column1, &column2));
        EXPECT_EQ(a.ownerFrame(), &column1);
        EXPECT_EQ(c.ownerFrame(), broken ? &column3 : &column2);
    }
}

TEST_F(FlowMoves, TextAfterAPageBreakGoesToAPageMadeDirectlyAfterItsOwn) {
    FrameNode& body = firstBody();
    addParagraph(body, u"a");
    ParagraphNode& broken = addParagraph(body, u"b");
    broken.lastChar()->attr = attrOf(CellKind::Text, CellFlag::kPageBreak);
    ParagraphNode& c = addParagraph(body, u"c");
    ParagraphNode& d = addParagraph(*InsertPage(document.get(), {.at = 1}), u"d");

    ASSERT_TRUE(ContinueInNextFrame(document.get(), &page(1), &body, &c));
    EXPECT_EQ(pageCount(), 3);
    EXPECT_EQ(page(2).firstParagraph(), &c);
    EXPECT_EQ(d.page(), &page(3));
    EXPECT_TRUE(c.needsLayout());
}

TEST_F(FlowMoves, LeavingAPageOfColumnsTakesTheLaterColumnsTextAlongInOrder) {
    FrameNode& column1 = firstBody(2);
    FrameNode& column2 = *page(1).bodyFrames.next(&column1);
    addParagraph(column1, u"a");
    ParagraphNode& b = addParagraph(column1, u"b");
    ParagraphNode& c = addParagraph(column2, u"c");
    FrameNode* next = InsertPage(document.get(), {.at = 1});
    ParagraphNode& d = addParagraph(*next, u"d");

    ContinueOnNewPage(document.get(), &page(1), &column1, &b);
    EXPECT_EQ(pageCount(), 2);
    const std::vector<ParagraphNode*> expected{&b, &c, &d};
    EXPECT_EQ(NodesOf(*next), expected);
    EXPECT_EQ(column2.firstParagraph(), nullptr);
    EXPECT_EQ(column1.paragraphs()->count(), 1);
}

TEST_F(FlowMoves, PagesCopyTheHeaderAndFooterWithIdsOfTheirOwn) {
    firstBody();
    FrameNode& header = addMarginFrame(FrameKind::Header, {1000, 400, 10000, 800});
    FrameNode& footer = addMarginFrame(FrameKind::Footer, {1000, 16000, 10000, 16400});
    FrameNode* body = InsertPage(document.get(), {.at = 1});
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(pageCount(), 2);
    const WpPage& second = page(2);
    EXPECT_EQ(body->page, &second);
    ASSERT_NE(second.headerFrame(), nullptr);
    ASSERT_NE(second.footerFrame(), nullptr);
    EXPECT_NE(second.headerFrame()->id(), header.id());
    EXPECT_NE(second.footerFrame()->id(), footer.id());
    EXPECT_EQ(second.headerFrame()->rect.top, header.rect.top);
    EXPECT_EQ(second.headerFrame()->page, &second);
    EXPECT_EQ(second.headerFrame()->firstParagraph()->charCount(), header.firstParagraph()->charCount());

    // The empty page at the end goes again, the page with text stays.
    addParagraph(*page(1).bodyFrames.first(), u"text");
    EXPECT_TRUE(RemoveTrailingPages(document.get(), 2));
    EXPECT_EQ(pageCount(), 1);
    EXPECT_FALSE(RemoveTrailingPages(document.get(), 1));
    EXPECT_EQ(pageCount(), 1);
}

// A floating frame still standing on an empty last page while the text that anchors it is on the
// page before: the page goes and the frame goes with its anchor, keeping no pointer to the page.
TEST_F(FlowMoves, AFrameOnARemovedPageGoesWithItsAnchor) {
    FrameNode& body = firstBody();
    ParagraphNode& anchor = addParagraph(body, u"anchor");
    ASSERT_NE(InsertPage(document.get(), {.at = 1}), nullptr);
    auto* box = new FrameNode(FrameKind::TextBox);
    box->setId(document->newFrameId());
    box->anchorParagraph = &anchor;
    box->page = &page(2);
    document->floatingFrames.insertOrdered(box, kAppendOrderKey);
    ASSERT_TRUE(page(2).isBlank(false));
    EXPECT_TRUE(RemoveTrailingPages(document.get(), 2));
    EXPECT_EQ(pageCount(), 1);
    EXPECT_EQ(box->page, &page(1));
}

// The paragraph a frame last named as its anchor may be gone (joined or removed by layout): the frame
// on a removed page goes to the page of the cell that anchors it now, found afresh.
TEST_F(FlowMoves, AFrameOnARemovedPageGoesToWhereItsAnchorCellNowIs) {
    addParagraph(firstBody(), u"first");
    ASSERT_NE(InsertPage(document.get(), {.at = 1}), nullptr);
    ParagraphNode& anchor = addParagraph(*page(2).bodyFrames.first(), u"anchor");
    ASSERT_NE(InsertPage(document.get(), {.at = 2}), nullptr);
    auto* box = new FrameNode(FrameKind::TextBox);
    box->setId(document->newFrameId());
    CharCell cell = CharCell::make(0, 0, CellKind::Anchor, 0);
    cell.setAnchor(document.get(), box);
    anchor.cells().insertAt(0, cell);
    box->page = &page(3);
    ParagraphNode* gone = TextNode(u"gone");
    box->anchorParagraph = gone;
    delete gone;
    ASSERT_TRUE(page(3).isBlank(false));
    EXPECT_TRUE(RemoveTrailingPages(document.get(), 3));
    EXPECT_EQ(pageCount(), 2);
    EXPECT_EQ(box->page, &page(2));
}

TEST_F(FlowMoves, APageThatRunsOutOfFrameIdsStopsTheLoadWithTheUnreadableError) {
    firstBody();
    addMarginFrame(FrameKind::Header, {1000, 400, 10000, 800});
    // The page takes two ids: its column and its copy of the header.
    for (int32_t left : {1, 0}) {
        document->nextFrameId = kMaxAnchorableFrameId - left;
        const int32_t pages = pageCount();
        bool inserted = false;
        RunAsJob([&] { inserted = InsertPage(document.get(), {.at = 1}) != nullptr; });
        EXPECT_FALSE(inserted) << left;
        EXPECT_EQ(document->errorWord, kWpErrorUnreadable);
        EXPECT_EQ(pageCount(), pages);  // nothing half made
        EXPECT_LE(document->nextFrameId, kMaxAnchorableFrameId);
    }
}

TEST_F(FlowMoves, AnAllocationThatFailsWhileAPageIsMadeLeavesNothingUnowned) {
    // The header and footer copies are made paragraph by paragraph; whichever allocation fails, what
    // was made before it belongs to the document and goes with it.
    constexpr uint32_t kFarOff = 0xFFFFFFFF;
    auto build = [&] {
        document = std::make_unique<WpDocument>();
        firstBody();
        addText(addMarginFrame(FrameKind::Header, {1000, 400, 10000, 800}), 3, 2);
        addText(addMarginFrame(FrameKind::Footer, {1000, 16000, 10000, 16400}), 2, 2);
    };
    build();
    uint32_t taken = 0;
    RunAsJob([&] {
        FailAllocationAt(kFarOff);
        ASSERT_NE(InsertPage(document.get(), {.at = 1}), nullptr);
        taken = kFarOff - AllocationsBeforeFault();
    });
    ASSERT_GT(taken, 10u);
    for (uint32_t n = 1; n <= taken; ++n) {
        document.reset();
        const size_t free = GetTotalFree();
        build();
        bool inserted = false;
        RunAsJob([&] {
            FailAllocationAt(n);
            inserted = InsertPage(document.get(), {.at = 1}) != nullptr;
        });
        EXPECT_FALSE(inserted) << "allocation " << n;
        document.reset();
        EXPECT_EQ(GetTotalFree(), free) << "allocation " << n;
    }
}

}  // namespace
}  // namespace kx::test

namespace kx::test {
namespace {

using LineNodes = PageLayoutTest;

std::u16string UnitsOf(const ParagraphNode& node) {
    std::u16string units;
    for (int32_t i = 0; i < node.charCount(); ++i)
        units += node.charAt(i)->unit;
    return units;
}

// Cells move between nodes whole and in order; the walks to the next cell or the next node with
// cells pass over nodes left empty.
TEST_F(LineNodes, CellsMoveBetweenNodesAndWalksSkipEmptiedNodes) {
    FrameNode& body = firstBody();
    ParagraphNode& a = addParagraph(body, u"ab");  // "ab" and its mark: 3 cells
    ParagraphNode& b = addParagraph(body, u"cd");
    ParagraphNode& c = addParagraph(body, u"e");

    EXPECT_EQ(TakeCells(&a, 0, &b), nullptr);
    EXPECT_EQ(TakeCells(&a, 4, &b), nullptr);
    EXPECT_EQ(TakeCells(&a, 3, &b), &b);
    EXPECT_EQ(a.charCount(), 0);
    EXPECT_EQ(UnitsOf(b), u"cd\nab\n");
    EXPECT_TRUE(a.needsLayout() && b.needsLayout());
    EXPECT_EQ(NextNonEmpty(&a), &b);
    EXPECT_EQ(PrevNonEmpty(&b), nullptr);
    EXPECT_EQ(PrevNonEmpty(&c), &b);

    ModelPosition at;
    at.setAt(&b, b.charCount() - 1);
    ASSERT_NE(NextCell(at, true), nullptr);
    EXPECT_EQ(at.node, &c);
    EXPECT_EQ(at.index, 0);
    ASSERT_NE(PrevCell(at, false), nullptr);
    EXPECT_EQ(at.node, &c) << "without advance the position stays";
    at.setAt(&b, 0);
    EXPECT_EQ(PrevCell(at, true), nullptr) << "nothing before the first cell of the flow";

    // Removing runs on into the nodes after, from their first cell.
    CharArray removed;
    EXPECT_TRUE(RemoveCells(&b, 4, 3, removed));
    EXPECT_EQ(UnitsOf(b), u"cd\na");
    EXPECT_EQ(UnitsOf(c), u"\n");
    ASSERT_EQ(removed.count(), 3);
    EXPECT_EQ(removed.at(2)->unit, u'e');
    EXPECT_FALSE(RemoveCells(&c, 0, 5, removed)) << "the flow ends first";

    CharArray cells;
    for (char16_t u : std::u16string_view(u"vwxyz"))
        cells.append({0, u});
    RemoveRange(cells, 1, 2);
    RemoveRange(cells, 9, 1);
    ASSERT_EQ(cells.count(), 3);
    EXPECT_EQ(cells.at(1)->unit, u'y');
}

// A node's break kind: its last cell first, else its first break cell.
TEST_F(LineNodes, TheBreakKindOfANode) {
    FrameNode& body = firstBody();
    const uint16_t page = attrOf(CellKind::Text, CellFlag::kPageBreak);
    const uint16_t column = attrOf(CellKind::Text, CellFlag::kColumnBreak);
    const struct {
        const char* name;
        uint16_t middle, last;
        NodeBreak kind;
    } cases[] = {
        {"none", 0, 0, NodeBreak::None},
        {"a page break at the end", 0, page, NodeBreak::Page},
        {"a column break at the end before a page break inside", page, column, NodeBreak::Column},
        {"a column break inside", column, 0, NodeBreak::Column},
    };
    for (const auto& c : cases) {
        ParagraphNode& node = addParagraph(body, u"a\nb");
        node.charAt(1)->attr = c.middle;
        node.lastChar()->attr = c.last;
        EXPECT_EQ(BreakKind(&node), c.kind) << c.name;
    }
    EXPECT_EQ(BreakKind(nullptr), NodeBreak::None);
}

// Footnote text is found by its note's number: past the last note, the node before the end marker.
TEST_F(LineNodes, AFootnoteNodeIsFoundByItsNumber) {
    FrameNode& area = firstBody();
    for (int32_t n : {1, 2, 2, 3})
        addParagraph(area, u"note").noteId = n;
    EXPECT_EQ(FindByFootnoteNumber(&area, 2)->noteId, 2);
    EXPECT_EQ(FindByFootnoteNumber(&area, 9), area.lastParagraph());
    ParagraphNode& end = addParagraph(area, u"");
    end.lineBottom = kParkedLineBottom;
    end.noteId = 3;
    ASSERT_EQ(EndParagraph(&area), &end);
    EXPECT_EQ(FindByFootnoteNumber(&area, 9), area.paragraphs()->prev(&end));
    EXPECT_EQ(FindByFootnoteNumber(&area, 2), area.paragraphs()->prev(area.paragraphs()->prev(&end)));
}

}  // namespace
}  // namespace kx::test

namespace kx::test {
namespace {

// A section of another page size moves its text to the first page of that size, and the pages
// that stood empty between go.
TEST_F(FlowMoves, TextMovedToAPageOfItsSizeTakesTheEmptyPagesBetweenAway) {
    FrameNode& body = firstBody();
    addParagraph(body, u"a");
    ParagraphNode& start = addParagraph(body, u"b");
    ASSERT_NE(InsertPage(document.get(), {.at = 1}), nullptr);
    FrameNode* landscape = InsertPage(document.get(), {.at = 2});
    ASSERT_NE(landscape, nullptr);
    ParagraphNode& there = addParagraph(*landscape, u"c");
    std::swap(page(3).pageSize.width, page(3).pageSize.height);
    ASSERT_NE(page(3).pageSize.width, page(1).pageSize.width);

    LineLayoutState state;
    state.document = document.get();
    state.page = &page(1);
    EXPECT_TRUE(state.moveToMatchingPage(&start));
    EXPECT_EQ(start.ownerFrame(), landscape);
    EXPECT_EQ(there.prev(), &start);
    EXPECT_EQ(pageCount(), 2);
    EXPECT_EQ(landscape->page->pageNumber, 2);
}

}  // namespace
}  // namespace kx::test
