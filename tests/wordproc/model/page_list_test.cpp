#include <gtest/gtest.h>

#include "base/heap.h"
#include "base/zem_try.h"
#include "document_fixture.h"
#include "wordproc/model/model_limits.h"

namespace kx {
namespace {

using test::DocumentFixture;

class PageListTest : public DocumentFixture {
  protected:
    // Pages marked by their height, so that a test can tell them apart after a move.
    void addPages(int n) {
        for (int i = 0; i < n; ++i) {
            auto page = std::make_unique<WpPage>();
            page->pageSize.height = 20000 + doc.pages->count();
            doc.pages->append(std::move(page));
        }
    }
    std::vector<int32_t> numbers() {
        std::vector<int32_t> out;
        for (int32_t n = 1; n <= doc.pages->count(); ++n)
            out.push_back(page(n).pageNumber);
        return out;
    }
};

TEST_F(PageListTest, NumbersPagesFromOne) {
    addPages(4);
    EXPECT_EQ(doc.pages->at1(0), nullptr);
    EXPECT_EQ(doc.pages->at1(6), nullptr);
    auto front = std::make_unique<WpPage>();
    WpPage* inserted = front.get();
    doc.pages->insertBefore(1, std::move(front), true);
    EXPECT_EQ(&page(1), inserted);
    EXPECT_EQ(inserted->ownerList, doc.pages.get());
    EXPECT_EQ(numbers(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));

    doc.pages->removeRange(2, 2, true);
    EXPECT_EQ(numbers(), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(page(2).pageSize.height, 20002);
    // Pages removed without deleting them come back to the caller, out of the list.
    WpPage* third = &page(3);
    const Vector<std::unique_ptr<WpPage>> kept = doc.pages->removeRange(3, 99, false);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].get(), third);
    EXPECT_EQ(kept[1]->ownerList, nullptr);
    EXPECT_EQ(doc.pages->count(), 2);
    // The view keeps one offset for each page of the main list.
    EXPECT_EQ(doc.view->pageOffsets.size(), 2u);
    EXPECT_TRUE(doc.pages->removeRange(1, 1, true).empty());
    EXPECT_EQ(numbers(), (std::vector<int32_t>{1}));
}

TEST_F(PageListTest, TellsABlankPage) {
    WpPage& only = page(1);
    EXPECT_TRUE(only.isBlank(true));
    FrameNode& frame = body(only);
    ParagraphNode& mark = addParagraph(frame, u"");
    EXPECT_TRUE(only.isBlank(true));
    EXPECT_FALSE(only.isBlank(false));
    mark.cells().insertAt(0, CharCell{0, u'x'});
    EXPECT_FALSE(only.isBlank(true));

    auto* floating = new FrameNode(FrameKind::TextBox);
    floating->page = &page(1);
    doc.floatingFrames.insertOrdered(floating, kAppendOrderKey);
    doc.pages->append(std::make_unique<WpPage>());
    floating->page = &page(2);
    EXPECT_FALSE(page(2).isBlank(true));
}

TEST_F(PageListTest, BodyAreaLeavesOutHeaderFooterAndNotes) {
    WpPage& only = page(1);
    FrameNode& frame = body(only);
    auto margin = [&](FrameKind kind, Rect r) {
        auto* f = new FrameNode(kind);
        f->rect = r;
        only.marginFrames.insertOrdered(f, kAppendOrderKey);
    };
    margin(FrameKind::Header, {1701, 500, 10205, 1300});
    margin(FrameKind::Footer, {1701, 15500, 10205, 16200});
    margin(FrameKind::FootnoteArea, {1701, 14000, 10205, 15400});
    doc.engineRecord->footnotes.areaDistance = -100;
    const Rect area = only.bodyArea(frame, true);
    EXPECT_EQ(area.top, 1300 + only.headerBand.distance);
    EXPECT_EQ(area.bottom, 14000 - 100);
    EXPECT_EQ(only.bodyArea(frame, false).bottom, 15500 - only.footerBand.distance);
    EXPECT_EQ(only.footnoteFrame(), only.marginFrames.last());
    EXPECT_EQ(only.footnoteFrameById(0), nullptr);
}

TEST_F(PageListTest, RebuiltColumnsKeepTheirIdsAndText) {
    WpPage& only = page(1);
    FrameNode& frame = body(only);
    addParagraph(frame, u"kept");
    const int32_t id = frame.id();
    frame.linkId = 77;  // the footnote area that closes the column
    PageSetup& setup = only.pageSetup;
    setup.columnCounts[0] = 2;
    setup.columnWidths[0] = {4000, 4000};
    setup.columnGaps[0] = {504, 0};
    setup.columnOrder = PageSetup::RightToLeft;
    setup.numberColumns();
    doc.view->rebuildPageBody(only);

    ASSERT_EQ(only.bodyFrames.count(), 2);
    FrameNode& first = *only.bodyFrames.first();
    // Right to left: column number 1 is the right-hand one.
    EXPECT_EQ(first.rect.left, 1701 + 4000 + 504);
    EXPECT_EQ(first.id(), id);
    EXPECT_EQ(first.linkId, 77);
    EXPECT_EQ(only.bodyFrames.last()->linkId, 0);
    ASSERT_NE(first.firstParagraph(), nullptr);
    EXPECT_EQ(first.firstParagraph()->charCount(), 5);
    EXPECT_NE(only.bodyFrames.last()->paragraphs(), nullptr);
    EXPECT_TRUE(setup.hitColumn(first));

    // A setup left without columns still gives the page a column for its text.
    setup.columnCounts.fill(0);
    doc.view->rebuildPageBody(only);
    ASSERT_EQ(only.bodyFrames.count(), 1);
    EXPECT_EQ(only.bodyFrames.first()->firstParagraph()->charCount(), 5);
    EXPECT_EQ(only.bodyFrames.first()->rect, only.textRect());
    setup.columnCounts[0] = 2;
    setup.numberColumns();
    doc.view->rebuildPageBody(only);

    // The next page takes this page's columns when no section gave it its own.
    doc.pages->append(std::make_unique<WpPage>());
    page(2).inheritPreviousSetup(doc);
    EXPECT_EQ(page(2).pageSetup.columnCounts[0], 2);
    EXPECT_EQ(page(2).bodyFrames.count(), 2);
}

TEST_F(PageListTest, ColumnsThatRunOutOfIdsLeaveNoFrameBehind) {
    doc.pages->append(std::make_unique<WpPage>());
    WpPage& fresh = page(doc.pages->count());
    PageSetup& setup = fresh.pageSetup;
    setup.columnCounts[0] = 3;
    setup.columnWidths[0] = {3000, 3000, 3000};
    setup.numberColumns();
    doc.nextFrameId = kMaxAnchorableFrameId - 1;  // an id for the first column only
    const size_t used = GetHeapUsed();
    EXPECT_EQ(CatchInitialisation([&] { fresh.createColumnFrames(doc); }), kCatchPointCode);
    EXPECT_EQ(fresh.bodyFrames.count(), 0);
    EXPECT_EQ(GetHeapUsed(), used);
}

// A reader that pauses goes on in the column that holds the page's last paragraph, however many
// columns the layout left empty after it, and in the first column of a page without text.
TEST_F(PageListTest, AReaderGoesOnInTheColumnOfThePagesLastParagraph) {
    doc.pages->append(std::make_unique<WpPage>());
    WpPage& fresh = page(doc.pages->count());
    PageSetup& setup = fresh.pageSetup;
    setup.columnCounts[0] = 3;
    setup.columnWidths[0] = {3000, 3000, 3000};
    setup.numberColumns();
    fresh.createColumnFrames(doc);
    ASSERT_EQ(fresh.bodyFrames.count(), 3);
    FrameNode* first = fresh.bodyFrames.first();
    FrameNode* second = fresh.bodyFrames.next(first);
    for (FrameNode* f = first; f; f = fresh.bodyFrames.next(f))
        f->setContent(FrameNode::createContent(f, f->kind));
    EXPECT_EQ(fresh.resumeColumn(), first) << "no text yet";
    addParagraph(*first, u"one");
    EXPECT_EQ(fresh.resumeColumn(), first) << "the columns after the text are empty";
    addParagraph(*second, u"two");
    EXPECT_EQ(fresh.resumeColumn(), second);
}

TEST(WpPage, HeaderDistanceFollowsTheTopMargin) {
    WpPage page;
    EXPECT_EQ(page.headerBand.distance, 1134 - 567);
    EXPECT_EQ(page.footerBand.distance, 850 - 567);
    EXPECT_TRUE(page.pageFlags & WpPage::kNeedsLayout);
    EXPECT_EQ(page.textRect(), (Rect{1701, 1134, 10205, 15988}));
}

// A setup without columns still gives its page one column, at least a twip in each direction however
// large the margins are.
TEST_F(PageListTest, APageWithoutColumnsGetsOneColumnWithinItsMargins) {
    WpPage blank;
    blank.pageSetup.columnCounts.fill(0);
    blank.pageSize = {.width = 0, .height = 0};
    blank.pageSetup.marginTop = blank.pageSetup.marginBottom = 2000000000;
    blank.pageSetup.marginLeft = blank.pageSetup.marginRight = 2000000000;
    FrameNode* column = blank.createColumnFrames(doc);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(blank.bodyFrames.count(), 1);
    EXPECT_EQ(blank.pageSetup.bandHeights[0], 1);
    EXPECT_EQ(blank.pageSetup.columnWidths[0][0], 1);
}

}  // namespace
}  // namespace kx
