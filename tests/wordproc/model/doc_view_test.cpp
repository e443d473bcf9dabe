/*
 * Runs the view, cursor and page list of a small document built in memory, checking the page
 * extent, text insertion, note numbering and cursor placement. The fixture attaches the view
 * before a test body starts; a test then adds pages and paragraphs, acts through doc.view or
 * doc.cursor, and reads back what changed. Insertion works at the cursor, so the cursor has to be
 * placed before insertText runs. Pages and paragraphs are numbered from 1, while the cells within
 * a paragraph are numbered from 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/fault_injection.h"
#include "base/heap.h"
#include "base/zem_try.h"
#include "document_fixture.h"
#include "wordproc/document_type.h"
#include "wordproc/model/note_settings.h"
#include "wordproc/model/section_break.h"

namespace kx {
namespace {

using test::DocumentFixture;

std::u16string Text(const ParagraphNode& p) {
    std::u16string out;
    for (int32_t i = 0; i < p.charCount(); ++i)
        out += p.charAt(i)->unit;
    return out;
}

// The model's type codes are the ones the document manager gives an opened file.
static_assert(WpDocumentType::PlainText == kWpTypeText);

class DocViewTest : public DocumentFixture {};

TEST_F(DocViewTest, ResetPlacesTheFirstPage) {
    WpDocView& view = *doc.view;
    view.reset(false);
    // An A4 page of 11906 by 16838 twips with 120 on either side: 11906 + 240 = 12146 and 16838 +
    // 240 = 17078.
    EXPECT_EQ(view.pageExtentWidth, 12146);
    EXPECT_EQ(view.pageExtentHeight, 17078);
    EXPECT_EQ(view.pageOffset(1), (Point{120, 120}));
    EXPECT_EQ(view.pageOffset(0), (Point{120, 120}));
    EXPECT_EQ(view.pageOffset(9), (Point{120, 120}));
    EXPECT_EQ(view.zoom, 100);
    EXPECT_EQ(view.viewOptions.get(11), 2);

    view.dpiX = view.dpiY = 144;
    // At 144 dpi a pixel is 1440 / 144 = 10 twips, and the page's offset of 120 counts too: (1440
    // + 120) / 10 = 156 and (2880 + 120) / 10 = 300.
    EXPECT_EQ(view.toPixels(page(1), {0, 0, 1440, 2880}), (Rect{12, 12, 156, 300}));
    // Adding the offset to INT32_MAX would wrap in 32 bits; the signs show that the far edges stay
    // on their own sides.
    const Rect far = view.toPixels(page(1), {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
    EXPECT_LT(far.left, 0);
    EXPECT_GT(far.right, 0);

    doc.pages->append(std::make_unique<WpPage>());
    page(2).pageSize = {.width = 20000, .height = 9000};
    view.attach(&doc);
    view.updatePageExtent();
    // Page 2 gives the width and page 1 the height, so the two sides of the extent may come from
    // different pages.
    EXPECT_EQ(view.pageExtentWidth, 20000 + 120);
    EXPECT_EQ(view.pageExtentHeight, 16838 + 120 + 120);
    view.computeStackedExtent();
    EXPECT_EQ(view.stackedHeight, 16838 + 9000);
    EXPECT_EQ(view.stackedWidth, 20000);
}

// The extent follows pages added, removed and resized as a walk over every page finds it, though
// each change measures only the pages from the first one it touched.
TEST_F(DocViewTest, PageExtentFollowsEveryChangeOfThePages) {
    WpDocView& view = *doc.view;
    view.attach(&doc);
    PageList& pages = *doc.pages;
    auto walked = [&] {
        Point extent{0, 0};
        for (int32_t n = 1; n <= pages.count(); ++n) {
            const Point offset = view.pageOffset(n);
            extent.x = std::max(extent.x, pages.at1(n)->pageSize.width + 120 + offset.x);
            extent.y = std::max(extent.y, pages.at1(n)->pageSize.height + 120 + offset.y);
        }
        return extent;
    };
    auto extent = [&] { return Point{view.pageExtentWidth, view.pageExtentHeight}; };
    auto add = [&](int32_t width, int32_t height) {
        pages.append(std::make_unique<WpPage>());
        pages.at1(pages.count())->pageSize = {.width = width, .height = height};
    };
    // Sized after they were added, as the readers do: the next change of the list measures them.
    add(30000, 9000);
    add(5000, 40000);
    add(5000, 5000);
    EXPECT_EQ(extent(), walked());
    EXPECT_EQ(extent(), (Point{30000 + 120, 40000 + 120}));
    SectionSetup narrow;
    narrow.pageWidth = 6000;
    narrow.pageHeight = 6000;
    // Page 2 held the greatest width, 30000, so the extent has to shrink here and not just grow.
    pages.at1(2)->applySectionSize(narrow);
    EXPECT_EQ(extent(), walked());
    pages.take(3);
    EXPECT_EQ(extent(), walked());
    pages.removeRange(2, 1, true);
    EXPECT_EQ(extent(), walked());
    pages.insertBefore(1, std::make_unique<WpPage>(), true);
    EXPECT_EQ(extent(), walked());
}

TEST_F(DocViewTest, InsertedTextBecomesParagraphsOfAHundredUnits) {
    FrameNode& frame = body(page(1));
    ParagraphNode& target = addParagraph(frame, u"");
    doc.cursor->setPosition(&target, 0, WpCursor::Placed);
    const std::u16string text = std::u16string(101, u'a') + u"\r\nbc";
    doc.view->insertText(text.data(), text.size());
    ParagraphList& list = *frame.paragraphs();
    // The 101 letters break after 100, and the line end breaks again and leaves a single unit,
    // which makes three new paragraphs ahead of a last one.
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(Text(*list.at(1)), std::u16string(100, u'a'));
    EXPECT_EQ(Text(*list.at(2)), u"a\n");
    EXPECT_EQ(Text(*list.at(3)), u"bc");
}

// Counts the allocations of one good insertion, then repeats it with the first, second and further
// allocations failing in turn. Heap use has to return to the same figure once the list is cleared,
// so what a broken-off insertion made must be freed already or go with the list.
TEST_F(DocViewTest, InsertingTextLeaksNothingWhenAnAllocationFails) {
    constexpr uint32_t kFarOff = 100000;
    FrameNode& frame = body(page(1));
    ParagraphList& list = *frame.paragraphs();
    const std::u16string text = std::u16string(250, u'a') + u"\nbc";
    auto placeCursor = [&] {
        list.clear();
        doc.cursor->setPosition(&addParagraph(frame, u""), 0, WpCursor::Placed);
    };
    auto insert = [&] { doc.view->insertText(text.data(), text.size()); };
    placeCursor();
    insert();  // the first run makes what every later one reuses
    placeCursor();
    const size_t ready = GetHeapUsed();
    FailAllocationAt(kFarOff);
    insert();
    // The fault is set too far off to fire, so the drop in its countdown is the number of
    // allocations insert made; 99990 left would mean 10.
    const uint32_t taken = kFarOff - AllocationsBeforeFault();
    ClearFaults();
    ASSERT_EQ(list.count(), 5);
    ASSERT_GT(taken, 3u);

    for (uint32_t n = 1; n <= taken; ++n) {
        placeCursor();
        ASSERT_EQ(GetHeapUsed(), ready) << "before run " << n;
        FailAllocationAt(n);
        const int code = CatchInitialisation(insert);
        ClearFaults();
        EXPECT_EQ(code, kCatchPointCode) << n;
    }
    // The loop looks for leaks at the start of the next turn, so the last failed run needs this
    // check of its own.
    placeCursor();
    EXPECT_EQ(GetHeapUsed(), ready);
}

TEST_F(DocViewTest, AShortParagraphTakesOneInsertedParagraphInPlace) {
    const struct {
        // The count includes the closing mark: 198 letters and the mark make 199 and take the text
        // in place, while one letter more gives three paragraphs.
        size_t cells;
        int32_t paragraphs;
    } cases[] = {{199, 1}, {200, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cells);
        doc.pages = std::make_unique<PageList>(&doc);
        FrameNode& frame = body(page(1));
        ParagraphNode& target = addParagraph(frame, std::u16string(c.cells - 1, u'x'));
        doc.cursor->setPosition(&target, 3, WpCursor::Placed);
        doc.view->insertText(u"hello", 5);
        EXPECT_EQ(frame.paragraphs()->count(), c.paragraphs);
        if (c.paragraphs == 1) {
            EXPECT_EQ(Text(target).substr(0, 9), u"xxxhellox");
            EXPECT_EQ(doc.cursor->index, 8);
        }
    }
}

TEST_F(DocViewTest, RestartedFootnotesCountFromOneOnEachPage) {
    const uint16_t reference = doc.textAttrTable.intern([] {
        TextAttr attr;
        attr.kind = CellKind::Note;
        attr.cellFlags = CellFlag::kFootnoteReference;
        return attr;
    }());
    FrameNode& first = body(page(1));
    doc.pages->append(std::make_unique<WpPage>());
    FrameNode& second = body(page(2));
    for (auto [frame, number] : {std::pair{&first, 1}, {&first, 2}, {&second, 3}, {&second, 4}}) {
        ParagraphNode& p = addParagraph(*frame, u"note");
        // The cell's unit is the note number itself, and the numbers 1 to 4 run on across both
        // pages.
        p.cells().insertAt(1, CharCell{reference, char16_t(number)});
        p.setFlag(ParaFlagNumber::Bit3, 1);
    }
    char16_t out[kNoteNumberCapacity];
    // FormatNoteNumber returns the length it wrote and finishes before the string copies out, so
    // one buffer can serve all the calls.
    EXPECT_EQ(std::u16string(out, FormatNoteNumber(doc, 4, out, 1)), u"4)");
    doc.engineRecord->footnotes.restart = 1;
    // Note 4 is the second reference on page 2, so a restart per page makes it 2, and note 3
    // becomes 1. With 4 as the last argument the number stays 3.
    EXPECT_EQ(std::u16string(out, FormatNoteNumber(doc, 4, out, 1)), u"2)");
    EXPECT_EQ(std::u16string(out, FormatNoteNumber(doc, 3, out, 2)), u"1)");
    EXPECT_EQ(std::u16string(out, FormatNoteNumber(doc, 3, out, 4)), u"3>");
    EXPECT_EQ(FormatNoteNumber(doc, 3, out, 16), 0u);
    EXPECT_EQ(doc.view->referenceOrdinal(99), 1);
}

TEST_F(DocViewTest, EndnoteTextIsFoundFromTheEndOfTheTextAcrossPages) {
    FrameNode& first = body(page(1));
    doc.pages->append(std::make_unique<WpPage>());
    FrameNode& second = body(page(2));
    addParagraph(first, u"body");
    ParagraphNode& one = addParagraph(first, u"first note");
    one.noteId = 1;
    ParagraphNode& two = addParagraph(second, u"second note");
    two.noteId = 2;
    ParagraphNode* found = nullptr;
    int32_t index = -1;
    for (const auto& [value, expected] : {std::pair{1, &one}, {2, &two}}) {
        ASSERT_TRUE(doc.view->findNumberedCell(8, value, found, index)) << value;
        EXPECT_EQ(found, expected);
        EXPECT_EQ(index, 0);
    }
    EXPECT_FALSE(doc.view->findNumberedCell(8, 3, found, index));
}

TEST_F(DocViewTest, CursorValidationPullsTheIndexBack) {
    FrameNode& frame = body(page(1));
    ParagraphNode& p = addParagraph(frame, u"abc");
    p.flags40 |= ParagraphNode::kEndsParagraph;
    WpCursor& cursor = *doc.cursor;
    cursor.paragraph = &p;
    // Setting the fields directly bypasses setPosition. The paragraph has four cells, so 40 is
    // pulled back to 3, the closing mark.
    cursor.index = 40;
    cursor.validate(false);
    EXPECT_EQ(cursor.mode, WpCursor::Placed);
    EXPECT_EQ(cursor.index, 3);
    EXPECT_EQ(cursor.frame, &frame);
    EXPECT_EQ(cursor.paragraphIndex, 1);
    cursor.reset();
    cursor.validate(true);
    EXPECT_EQ(cursor.paragraph, &p);
    EXPECT_EQ(cursor.index, 0);
    cursor.setPosition(nullptr, 0, WpCursor::Placed);
    EXPECT_EQ(cursor.mode, WpCursor::Unplaced);
}

// Validation is how the cursor learns that its paragraph went away: it looks the paragraph up on the
// first page before it reads it, and falls back to the page's start.
TEST_F(DocViewTest, CursorValidationLetsGoOfARemovedParagraph) {
    FrameNode& frame = body(page(1));
    ParagraphNode& first = addParagraph(frame, u"abc");
    ParagraphNode& gone = addParagraph(frame, u"def");
    WpCursor& cursor = *doc.cursor;
    cursor.setPosition(&gone, 2, WpCursor::Placed);
    cursor.mode = WpCursor::Unplaced;
    // The cursor now holds the address of a deleted paragraph, which may be compared but not read.
    gone.unlinkAndDelete();
    cursor.validate(true);
    EXPECT_EQ(cursor.mode, WpCursor::Placed);
    EXPECT_EQ(cursor.paragraph, &first);
    EXPECT_EQ(cursor.index, 0);
}

}  // namespace
}  // namespace kx
