/*
 * Checks what happens to pages, columns and text when a section begins at a paragraph. Each test
 * builds text on a page, describes the section in a SectionSetup and applies it at the opening
 * paragraph. A section can move its text to a new page, redo the columns of the page it already
 * opens, or, if continuous, balance the columns above and add a band below them. Applying it may
 * replace body frames, so the tests look frames up again through the page or ask the paragraph for
 * its owner.
 */
#include "wordproc/model/section_break.h"

#include <gtest/gtest.h>

#include "document_fixture.h"

namespace kx {
namespace {

using test::DocumentFixture;

SectionSetup Landscape(uint8_t columns, int32_t margin, int32_t gap) {
    SectionSetup section;
    // Width and height are swapped, which gives a page 16838 twips wide and 11906 tall.
    section.pageWidth = kDefaultPageHeight;
    section.pageHeight = kDefaultPageWidth;
    section.marginTop = section.marginBottom = section.marginLeft = section.marginRight = margin;
    section.columnCount = columns;
    section.columnGap = gap;
    return section;
}

Vector<Rect> BodyRects(const WpPage& page) {
    Vector<Rect> rects;
    for (FrameNode* f = page.bodyFrames.first(); f; f = page.bodyFrames.next(f))
        rects.push_back(f->rect);
    return rects;
}

class SectionBreakTest : public DocumentFixture {
  protected:
    // Page 1 laid out anew as two columns 4000 twips wide, 504 apart; answers the left one.
    FrameNode& twoColumnPage() {
        WpPage& only = page(1);
        // The old body frames go first, so a reference to one of them must not be used after this
        // call.
        only.bodyFrames.clear();
        only.pageSetup.setDefaults();
        PageSetup& setup = only.pageSetup;
        // 4000 + 504 + 4000 = 8504, exactly the text width of the default page.
        setup.columnCounts[0] = 2;
        setup.columnWidths[0] = {4000, 4000};
        setup.columnGaps[0] = {504, 0};
        // The columns are numbered before the frames are made from them.
        setup.numberColumns();
        only.createColumnFrames(doc);
        return *only.bodyFrames.first();
    }
};

TEST_F(SectionBreakTest, ANewPageSectionTakesItsOwnSizeAndColumns) {
    FrameNode& first = body(page(1));
    ParagraphNode& opening = addParagraph(first, u"portrait");
    ParagraphNode& next = addParagraph(first, u"landscape");

    // The paragraph is not the first on its page, so the section needs a new one. The margin of
    // -1000 is negative on purpose: the rectangles below show that its size, 1000, is what counts.
    SectionBreak::apply(next, doc, Landscape(2, -1000, 500));

    ASSERT_EQ(doc.pages->count(), 2);
    // The break cell goes to the end of the paragraph before the section, which keeps the two
    // apart when the text is laid out again.
    EXPECT_TRUE(opening.lastChar()->isPageBreak());
    EXPECT_TRUE(next.flags72 & ParagraphNode::kSectionBreakApplied);
    const WpPage& portrait = page(1);
    EXPECT_EQ(portrait.pageSize.width, kDefaultPageWidth);
    // The page before keeps its own size and column: 1134 + 14854 = 15988.
    EXPECT_EQ(BodyRects(portrait), (Vector<Rect>{{1701, 1134, 10205, 15988}}));
    const WpPage& landscape = page(2);
    EXPECT_EQ(landscape.pageSize.width, kDefaultPageHeight);
    EXPECT_EQ(landscape.pageSize.height, kDefaultPageWidth);
    EXPECT_EQ(landscape.sectionApplied, 1);
    // (16838 - 2000 - 500) / 2 = 7169 twips a column.
    EXPECT_EQ(BodyRects(landscape), (Vector<Rect>{{1000, 1000, 8169, 10906}, {8669, 1000, 15838, 10906}}));
    EXPECT_NE(page(2).bodyFrames.first()->id(), first.id());
}

TEST_F(SectionBreakTest, ASectionRecordOnItsFirstParagraphStartsTheSectionOnce) {
    FrameNode& first = body(page(1));
    addParagraph(first, u"portrait");
    ParagraphNode& next = addParagraph(first, u"landscape");
    auto record = std::make_unique<SectionStartRecord>();
    record->section = Landscape(2, 1000, 500);
    record->section.paperKind = 9;
    record->section.columnRule = {.color = 0x0000FF, .width = 15};
    // The node takes ownership of the record, and attaching it also sets the section start flag.
    next.attachSectionStart(std::move(record));
    EXPECT_TRUE(next.flags72 & ParagraphNode::kSectionStart);
    ASSERT_TRUE(next.sectionStartPending());

    // A copy of the node (a page's header, a cut piece) carries its own record.
    ParagraphNode copy(next);
    ASSERT_NE(copy.sectionStartRecord(), nullptr);
    EXPECT_NE(copy.sectionStartRecord(), next.sectionStartRecord());

    EXPECT_TRUE(next.applySectionStart(doc));
    EXPECT_FALSE(next.sectionStartPending());
    // The answer tells whether a section was applied. The second call finds nothing pending, so no
    // third page appears.
    EXPECT_FALSE(next.applySectionStart(doc));
    ASSERT_EQ(doc.pages->count(), 2);
    const WpPage& landscape = page(2);
    EXPECT_EQ(landscape.pageSize.paperKind, 9);
    EXPECT_EQ(landscape.pageSetup.columnCounts[0], 2);
    EXPECT_TRUE(landscape.pageSetup.columnRule.shown());
    EXPECT_EQ(landscape.pageSetup.columnRule.color, 0x0000FFu);
    // The rule belongs to the page the section starts on and must not spread to the page before.
    EXPECT_FALSE(page(1).pageSetup.columnRule.shown());
}

TEST_F(SectionBreakTest, ASectionThatOnlyAddsAColumnRuleTakesIt) {
    FrameNode& first = body(page(1));
    ParagraphNode& opening = addParagraph(first, u"text");
    const PageSetup& setup = page(1).pageSetup;
    SectionSetup section;
    section.marginTop = setup.marginTop;
    section.marginBottom = setup.marginBottom;
    section.marginLeft = setup.marginLeft;
    section.marginRight = setup.marginRight;
    // This shows that the section equals the page in everything, so the rule set next is the one
    // difference.
    ASSERT_TRUE(setup.matchesSection(section, page(1).pageSize));
    section.columnRule = {.color = 0, .width = 10};
    EXPECT_FALSE(setup.matchesSection(section, page(1).pageSize));

    // An early exit that compared only margins and columns would lose the rule here.
    SectionBreak::apply(opening, doc, section);

    EXPECT_EQ(page(1).pageSetup.columnRule, section.columnRule);
}

TEST_F(SectionBreakTest, AFirstSectionOfAnotherPageSizeRedoesTheColumns) {
    FrameNode& first = body(page(1));
    ParagraphNode& opening = addParagraph(first, u"text");
    // The same margins and column count as the page, but turned to landscape.
    SectionSetup section = Landscape(1, 0, 0);
    section.marginTop = 1134;
    section.marginBottom = 850;
    section.marginLeft = section.marginRight = 1701;

    SectionBreak::apply(opening, doc, section);

    // The section opens with the first paragraph of the document, so there is no text to leave
    // behind and no page is added.
    EXPECT_EQ(doc.pages->count(), 1);
    // The new edges follow from the turned page: 16838 - 1701 = 15137 and 11906 - 850 = 11056.
    EXPECT_EQ(BodyRects(page(1)), (Vector<Rect>{{1701, 1134, 15137, 11056}}));
    // The paragraph has to move over to the new frame along with the change of columns.
    EXPECT_EQ(opening.ownerFrame(), page(1).bodyFrames.first());
    EXPECT_EQ(page(1).bodyFrames.first()->paragraphs()->count(), 1);
}

// A section that begins on a page of its own with the margins and columns that page already has, but
// turned to landscape, lays the page's columns out again for the wider page.
TEST_F(SectionBreakTest, ASectionOnItsOwnPageTurnedToLandscapeWidensTheColumns) {
    addParagraph(body(page(1)), u"portrait");
    doc.pages->insertAfter(1, std::make_unique<WpPage>(doc.pages.get()), true);
    ParagraphNode& opening = addParagraph(body(page(2)), u"landscape");
    SectionSetup section = Landscape(1, 0, 0);
    section.marginTop = 1134;
    section.marginBottom = 850;
    section.marginLeft = section.marginRight = 1701;

    SectionBreak::apply(opening, doc, section);

    // The paragraph already opens page 2, so a third page would leave an empty one in front of it.
    ASSERT_EQ(doc.pages->count(), 2);
    EXPECT_EQ(page(2).pageSize.width, kDefaultPageHeight);
    EXPECT_EQ(BodyRects(page(2)), (Vector<Rect>{{1701, 1134, 15137, 11056}}));
    EXPECT_EQ(opening.ownerFrame(), page(2).bodyFrames.first());
}

TEST_F(SectionBreakTest, AMatchingFirstSectionKeepsTheColumns) {
    FrameNode& first = body(page(1));
    ParagraphNode& opening = addParagraph(first, u"text");
    SectionSetup section;
    section.marginTop = 1134;
    section.marginBottom = 850;
    section.marginLeft = section.marginRight = 1701;
    SectionBreak::apply(opening, doc, section);
    // The frame must be the same object, not an equal new one: nothing differs, so nothing is
    // rebuilt.
    EXPECT_EQ(page(1).bodyFrames.first(), &first);
    EXPECT_EQ(page(1).bodyFrames.count(), 1);
}

TEST_F(SectionBreakTest, HostileColumnCountsStayWithinThePage) {
    const struct {
        uint8_t columns;
        int32_t gap;
        int frames;
    } cases[] = {{0, 0, 1}, {20, 100, kMaxColumns}, {255, 5000, kMaxColumns}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.columns));
        // A new page list for each case, so that page 2 is the one this case made.
        doc.pages = std::make_unique<PageList>(&doc);
        FrameNode& frame = body(page(1));
        addParagraph(frame, u"a");
        ParagraphNode& opening = addParagraph(frame, u"b");
        SectionBreak::apply(opening, doc, Landscape(c.columns, 1000, c.gap));
        ASSERT_EQ(doc.pages->count(), 2);
        const WpPage& made = page(2);
        EXPECT_EQ(made.bodyFrames.count(), c.frames);
        for (FrameNode* f = made.bodyFrames.first(); f; f = made.bodyFrames.next(f))
            EXPECT_GE(f->rect.right - f->rect.left, 1);
    }
}

TEST_F(SectionBreakTest, AContinuousSectionBalancesTheColumnsAbove) {
    WpPage& only = page(1);
    PageSetup& setup = only.pageSetup;
    FrameNode& left = twoColumnPage();
    FrameNode& right = *only.bodyFrames.next(&left);
    // Kept from before the split, because apply() shortens this frame; the new band must still
    // reach down to the old bottom.
    const int32_t oldBottom = left.rect.bottom;
    for (int32_t bottom : {800, 1600, 2400, 3000})
        addParagraph(left, u"left", bottom);
    addParagraph(right, u"right", 500);
    addParagraph(right, u"right", 1000);
    // The opening paragraph sits in the second column, but it belongs to the new section and its
    // 1400 is left out of the balance.
    ParagraphNode& opening = addParagraph(right, u"below", 1400);

    SectionSetup section;
    section.start = SectionSetup::Continuous;
    section.marginLeft = section.marginRight = 1701;
    SectionBreak::apply(opening, doc, section);

    // The columns hold 3000 and 1000 twips: half of that is 2000, and 2400 is the first bottom to
    // reach it.
    EXPECT_EQ(setup.bandHeights[0], 2400);
    EXPECT_EQ(left.rect.bottom, 1134 + 2400);
    EXPECT_EQ(right.rect.bottom, 1134 + 2400);
    ASSERT_EQ(setup.bandCount(), 2);
    EXPECT_EQ(setup.columnCounts[1], 1);
    FrameNode* below = only.bodyFrames.last();
    EXPECT_EQ(below->rect, (Rect{1701, 1134 + 2400, 10205, oldBottom}));
    EXPECT_EQ(opening.ownerFrame(), below);
    // The break closes the last column above, so the text below cannot flow back up into it.
    EXPECT_TRUE(right.lastParagraph()->lastChar()->isColumnBreak());
}

// Text that has not yet reached the second column is shared out over both, whichever reader made
// the document, and the empty column ends with the band above the new one.
TEST_F(SectionBreakTest, AContinuousSectionBalancesTextStillInTheFirstColumn) {
    for (const WpDocumentType type : {WpDocumentType::Doc, WpDocumentType::Docx}) {
        doc.documentType = type;
        // Each round lays page 1 out anew, which also removes the band that the round before has
        // added.
        WpPage& only = page(1);
        PageSetup& setup = only.pageSetup;
        FrameNode& left = twoColumnPage();
        FrameNode& right = *only.bodyFrames.next(&left);
        for (int32_t bottom : {800, 1600, 2400, 3000})
            addParagraph(left, u"left", bottom);
        ParagraphNode& opening = addParagraph(left, u"below", 3400);

        SectionSetup section;
        section.start = SectionSetup::Continuous;
        SectionBreak::apply(opening, doc, section);

        // The columns hold 3000 and 0 twips. Half of that is 1500, and 1600 is the first bottom to
        // reach it.
        EXPECT_EQ(setup.bandHeights[0], 1600) << int(type);
        EXPECT_EQ(left.rect.bottom, left.rect.top + 1600) << int(type);
        // The right column has no text, but it must be shortened too, or it would overlap the new
        // band.
        EXPECT_EQ(right.rect.bottom, left.rect.bottom)
            << int(type) << ": no column reaches into the band below";
        ASSERT_EQ(setup.bandCount(), 2) << int(type);
        EXPECT_EQ(only.bodyFrames.last()->rect.top, left.rect.bottom) << int(type);
    }
}

// A column keeps the leading below its last line: the balanced height reaches down to where the
// next line begins, so that the line chosen still fits its column when it is laid out again.
TEST_F(SectionBreakTest, ABalancedColumnHoldsTheLeadingBelowItsLastLine) {
    WpPage& only = page(1);
    PageSetup& setup = only.pageSetup;
    FrameNode& left = twoColumnPage();
    // Lines 700 twips tall at a pitch of 800: each stands 100 twips below the one before.
    for (int32_t bottom : {700, 1500, 2300, 3100})
        addParagraph(left, u"line", bottom).lineAbove = 700;
    ParagraphNode& opening = addParagraph(left, u"below", 3900);

    SectionSetup section;
    section.start = SectionSetup::Continuous;
    SectionBreak::apply(opening, doc, section);

    // Half of 3100 is reached by the line ending at 2300; the next line begins at 2400.
    EXPECT_EQ(setup.bandHeights[0], 2400);
    EXPECT_EQ(left.rect.bottom, left.rect.top + 2400);
}

TEST_F(SectionBreakTest, AContinuousSectionOnAFullPageStartsTheNextPage) {
    WpPage& only = page(1);
    // Every band the page can hold is put to use, so a continuous section finds no room for
    // another one.
    for (int b = 0; b < kMaxBands; ++b) {
        only.pageSetup.columnCounts[size_t(b)] = 1;
        only.pageSetup.bandHeights[size_t(b)] = 1000;
        only.pageSetup.columnWidths[size_t(b)][0] = 8504;
    }
    only.pageSetup.numberColumns();
    FrameNode& frame = body(only);
    addParagraph(frame, u"full");
    ParagraphNode& opening = addParagraph(frame, u"next");
    SectionSetup section;
    section.start = SectionSetup::Continuous;
    SectionBreak::apply(opening, doc, section);
    EXPECT_EQ(only.pageSetup.bandCount(), kMaxBands);
    // The section falls back to a new page and leaves the full one with its bands as they are; the
    // new page starts with a single band.
    ASSERT_EQ(doc.pages->count(), 2);
    EXPECT_EQ(page(2).pageSetup.bandCount(), 1);
}

}  // namespace
}  // namespace kx
