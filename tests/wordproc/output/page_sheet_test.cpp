// A laid-out document built in code (two columns, a footnote, a wrapped picture, a bordered and
// shaded table, a header and a footer with page numbers) turned into page objects and drawn, so that
// the pages can be looked at.
#include <gtest/gtest.h>

#include <cstring>

#include "../../graphics/sheet_writer.h"
#include "face_fixture.h"
#include "graphics/bitmap/color.h"
#include "graphics/bitmap/dib.h"
#include "graphics/device_context.h"
#include "graphics/text/font_test_support.h"
#include "page_fixture.h"
#include "pageobj/draw/page_draw_view.h"
#include "pageobj/draw/page_object_drawing.h"
#include "rendered_page_drawing.h"
#include "wordproc/model/field_table.h"
#include "wordproc/model/note_settings.h"
#include "wordproc/model/page_numbers.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/picture_store.h"
#include "wordproc/model/shape_base.h"
#include "wordproc/model/shape_factory.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/output/embedded_object.h"

namespace kx {
namespace {

// An inch is 1440 twips, so sheets are drawn at 96 pixels to the inch; a table row of 300 twips is
// 20 pixels high.
constexpr int32_t kTwipsPerPixel = 15;
constexpr uint8_t kPictureFill = 0x80;
constexpr uint32_t kPictureColor = 0xC06020;  // 0x00BBGGRR
constexpr uint32_t kShadeColor = 0xD0D0D0;
// In page coordinates, not the column's. It begins 100 inside the left column, which starts at
// 1200, and lines beside it must start beyond x 3300.
constexpr Rect kPicture{1300, 3200, 3300, 4700};
// The width of 4551 divides by three into columns of exactly 1517, and the height of 900 holds
// three rows of 300.
constexpr Rect kTable{6153, 6000, 10704, 6900};

// Each helper adds one part to a page at fixed coordinates. Nothing is laid out, so the rectangles
// and line bottoms given by the test must agree with each other by hand.
class PageSheet : public test::PageOutputTest {
  protected:
    void SetUp() override {
        // The base class makes the document, which AddFace and Attr write to, so it has to run
        // first.
        PageOutputTest::SetUp();
        ASSERT_NE(CreateFontEngine(test::DebianFontSources()), nullptr);
        document->documentType = WpDocumentType::PlainText;
        face = test::AddFace(*document, u"Liberation Serif");
        TextAttr text;
        text.latinFace = text.eastAsianFace = face;
        plain = Attr(text);
        // Attr takes the attribute by value, so one local can be changed and interned again: the
        // reference in the text and the number in the note differ in their cell flags alone.
        TextAttr note = text;
        note.kind = CellKind::Note;
        note.cellFlags = CellFlag::kFootnoteReference;
        note.style = 1;  // superscript
        noteRef = Attr(note);
        note.cellFlags = CellFlag::kFootnoteNumber;
        noteMark = Attr(note);
        TextAttr number = text;
        number.cellFlags = CellFlag::kPageNumber;
        pageField = Attr(number);
    }
    void TearDown() override {
        PageOutputTest::TearDown();
        DestroyFontEngine();
    }

    // Only the page's settings are written here. The bodies are not derived from them, so the test
    // repeats the edges, 1200 at the left and 1440 at the top, in its own rectangles.
    void Setup(WpPage& p, int32_t columns) {
        p.pageSetup.marginTop = 1440, p.pageSetup.marginBottom = 1440;
        p.pageSetup.marginLeft = 1200, p.pageSetup.marginRight = 1200;
        p.pageSetup.columnCounts[0] = static_cast<uint8_t>(columns);
        p.headerBand.separatorLine = 1;
        p.headerBand.separatorBorder = {.color = 0, .style = 1, .width = 10};
        p.headerBand.secondSpacing = 40;
    }

    // Each line is a whole paragraph with its own mark, since the options leave `starts` and
    // `ends` on. Bottoms step by 280: from 280 the next lines stand at 560 and 840.
    void Text(FrameNode& frame, std::initializer_list<std::u16string_view> lines, int32_t firstBottom,
              int32_t startX = 0) {
        int32_t bottom = firstBottom;
        for (std::u16string_view line : lines) {
            Line(frame, line, bottom, {.startX = startX, .attr = plain});
            bottom += test::kLineAbove + test::kLineBelow;
        }
    }

    void HeaderAndFooter(WpPage& p) {
        FrameNode& header = Margin(p, FrameKind::Header, {1200, 700, 10706, 1100});
        // The text has 22 characters, cells 0 to 21. `ends` is off so that the page-number cell
        // can come before the paragraph mark, and both then need positions added by hand.
        ParagraphNode& line = Line(header, u"Quarterly notes, page ", 300, {.attr = plain, .ends = false});
        line.cells().append({pageField, u'#'});
        line.cells().append({plain, kParagraphMarkUnit});
        // The number stands at 22 x 110 = 2420 and the mark two advances on, at 2640. The cell's
        // '#' is not what shows: the test expects the page's own number there.
        line.cellX.append(22 * test::kAdvance);
        line.cellX.append(24 * test::kAdvance);
        FrameNode& footer = Margin(p, FrameKind::Footer, {1200, 14700, 10706, 15100});
        Line(footer, u"Kept for the board", 300, {.attr = plain});
    }

    void Picture(WpPage& p) {
        // The width is the distance between the two edges in pixels, 220 - 86 = 134; dividing the
        // 2000 twips directly would give 133. The height is 1500 / 15 = 100.
        DibPtr dib = CreateDib(kPicture.right / kTwipsPerPixel - kPicture.left / kTwipsPerPixel,
                               (kPicture.bottom - kPicture.top) / kTwipsPerPixel);
        FillDib(dib.get(), kPictureColor);
        auto data = std::make_unique<EmbeddedObjectData>();
        const size_t size = DibTotalSize(*dib);
        // The store gets the bitmap as one run of bytes that starts at the Dib itself,
        // DibTotalSize long.
        data->setData({reinterpret_cast<const uint8_t*>(dib.get()), size});
        // Frame() makes a plain FrameNode, which has no pictureId, so this frame is set up by
        // hand.
        auto frame = std::make_unique<PictureFrameNode>();
        frame->kind = FrameKind::Shape;
        frame->setId(document->newFrameId());
        frame->setContent(FrameNode::createContent(frame.get(), FrameKind::Shape));
        frame->rect = kPicture;
        frame->flags1 |= kPictureFill;
        frame->page = &p;
        frame->pictureId = static_cast<uint16_t>(document->pictureStore.add(std::move(data), 4, false));
        // Floating frames hang on the document and not on a page, so the page set above is what
        // ties the picture to its sheet.
        document->floatingFrames.insertOrdered(frame.release(), kAppendOrderKey);
    }

    void Table(WpPage& p) {
        auto frame = Frame(FrameKind::Table, kTable);
        frame->page = &p;
        TableContent& table = *frame->table();
        // The pointer stays good after the release() below, which hands over the same node without
        // moving it.
        table.tableFrame = frame.get();
        const int32_t width = (kTable.right - kTable.left) / 3, height = 300;
        for (int r = 0; r < 3; ++r) {
            auto* row = new TableRow(&table, 3);
            table.appendRow(row);
            int c = 0;
            for (TableCell* cell = row->firstCell; cell; cell = cell->next, ++c) {
                // Cell rectangles are in page coordinates: the middle cell, R2C2, covers x 7670 to
                // 9187 and y 6300 to 6600.
                const Rect rect{kTable.left + c * width, kTable.top + r * height,
                                kTable.left + (c + 1) * width, kTable.top + (r + 1) * height};
                FrameNode* f = cell->createContentFrame(document.get(), &p, &rect, nullptr);
                f->rect = rect;
                f->textRect = {100, 10, 100, 10};
                f->setPlaced(true);
                // Fifteen twips make a border one pixel wide on the sheet.
                for (CellBorder& side : cell->borders.sides)
                    side = {.style = 0, .flagA = 1, .flagB = 1, .width = 15};
                // Only the top row is shaded, which the test samples just inside its first cell.
                if (r == 0) {
                    f->setShape(ShapeFactory(1, rect, 0, 0));
                    f->shape()->fill().kind = 1;
                    f->shape()->fill().color = kShadeColor;
                }
                // The array has no terminating zero, so the view below must be given its length of
                // 4.
                const char16_t label[] = {u'R', char16_t(u'1' + r), u'C', char16_t(u'1' + c)};
                Line(*f, {label, 4}, 250, {.startX = 100, .attr = plain});
            }
        }
        document->floatingFrames.insertOrdered(frame.release(), kAppendOrderKey);
    }

    void Footnote(WpPage& p, FrameNode& column) {
        document->engineRecord->footnotes.separatorLine = 1;
        document->engineRecord->footnotes.separatorLength = 2000;
        document->engineRecord->footnotes.spaceBelowSeparator = 60;
        document->engineRecord->footnotes.separatorBorder = {.color = 0, .style = 1, .width = 10};
        // The area takes its sides from the column and begins at 13300, below the column's bottom
        // edge at 13000.
        FrameNode& area =
            Margin(p, FrameKind::FootnoteArea, {column.rect.left, 13300, column.rect.right, 14000});
        ParagraphNode& note = Line(area, u" The figures are unaudited.", 240, {.attr = plain});
        // The note's number goes in front of text that already has positions. Both arrays grow by
        // one, to keep one x per cell, and the loop then respaces them: the leading space moves
        // from 0 to 110.
        note.cells().insertAt(0, {noteMark, 1});
        note.cellX.insertAt(0, 0);
        for (int32_t i = 1; i < note.cellX.count(); ++i)
            note.cellX.set(i, static_cast<uint32_t>(i * test::kAdvance));
    }

    // Changes the range at index 0, which the document must already have; the test expects the
    // number below the footer's text.
    void PageNumbers() {
        PageNumberRange& range = *document->pageNumberRanges->at(0);
        range.flags = PageNumberRange::kShown;
        range.position = PageNumberRange::BelowText;
        range.alignment = PageNumberRange::Centre;
    }

    DibPtr Draw(const RenderedPage& rendered) { return test::DrawRenderedPage(rendered, kTwipsPerPixel); }

    // Takes page coordinates in twips and rounds down to a pixel, so y 3950 reads row 263. The
    // point must lie on the sheet, as nothing here checks it.
    static uint16_t Pixel(const Dib& dib, int32_t x, int32_t y) {
        return DibRow16(dib, y / kTwipsPerPixel)[x / kTwipsPerPixel];
    }
    // Whether a thin horizontal line crosses the column at x within a pixel or two of y.
    static bool BlackNear(const Dib& dib, int32_t x, int32_t y) {
        // Scans five rows, which allows for rounding and line width: y 6300 is row 420, so rows
        // 418 to 422 are read. Zero is black in a 565 pixel.
        for (int32_t dy = -2; dy <= 2; ++dy)
            if (DibRow16(dib, y / kTwipsPerPixel + dy)[x / kTwipsPerPixel] == 0) return true;
        return false;
    }

    uint16_t face = 0, plain = 0, noteRef = 0, noteMark = 0, pageField = 0;
};

// A text box covers its left to left + width, and its top coordinate (its bottom edge) less its
// height up to that edge.
Rect BoxRect(const PageTextBox& box) {
    return {box.bounds.left, box.bounds.top - box.bounds.height, box.bounds.left + box.bounds.width,
            box.bounds.top};
}

// The comparisons are strict, so boxes that share an edge, such as 0 to 280 and 280 to 560, do not
// overlap.
bool Overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST_F(PageSheet, TwoPagesDrawWithTheirColumnsNotesPictureTableAndNumbers) {
    WpPage& first = page(1);
    Setup(first, 2);
    // The left column ends 1000 above the right one to leave room for the footnote area under it.
    FrameNode& left = Body(first, {1200, 1440, 5753, 13000});
    FrameNode& right = Body(first, {6153, 1440, 10706, 14000});
    Text(left, {u"The year closed with steady sales in", u"every region and a small gain in the", u"north,"},
         280);
    // Beside the picture the lines start right of it.
    Text(left, {u"where two new shops", u"opened in spring and", u"a third is planned", u"for the autumn."},
         2000, 2200);
    // The line's band runs from 1440 + 3600 - 280 = 4760, just under the picture's bottom at 4700,
    // so it can start at the column's edge again. Its 28 characters put the reference at 28 x 110
    // = 3080 and the mark one advance later.
    ParagraphNode& cited = Line(left, u"Costs rose less than planned", 3600, {.attr = plain, .ends = false});
    cited.cells().append({noteRef, 1});
    cited.cells().append({plain, kParagraphMarkUnit});
    cited.cellX.append(28 * test::kAdvance);
    cited.cellX.append(29 * test::kAdvance);
    Text(left, {u"and the margin held at its level of", u"the year before."}, 3880);
    Text(right, {u"The table gives the quarters by", u"region, as reported to the board."}, 280);
    // The band begins at 1440 + 5800 - 280 = 6960, below the table's bottom edge at 6900.
    Text(right, {u"Figures for the last quarter are", u"provisional until the audit ends."}, 5800);
    Picture(first);
    Table(first);
    Footnote(first, left);
    HeaderAndFooter(first);
    WpPage& second = page(2);
    Setup(second, 1);
    second.pageNumber = 2;
    FrameNode& only = Body(second, {1200, 1440, 10706, 14000});
    Text(only,
         {u"The second page holds the notes on method and the", u"sources of every figure given above."},
         280);
    HeaderAndFooter(second);
    PageNumbers();

    for (int32_t n = 1; n <= 2; ++n) {
        RenderedPage rendered = Render(n);
        // Render() only records a failure and carries on, so the test must stop here before the
        // page is dereferenced.
        ASSERT_TRUE(rendered.page);
        auto boxes = ObjectsOf<PageTextBox>(*rendered.page);
        // Every line of text is a box of its own here; no two boxes meet, and none meets the picture.
        for (size_t i = 0; i < boxes.size(); ++i) {
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(Overlap(BoxRect(*boxes[i]), BoxRect(*boxes[j])))
                    << "page " << n << ": boxes " << i << " and " << j;
            if (n == 1) {
                EXPECT_FALSE(Overlap(BoxRect(*boxes[i]), kPicture)) << "box " << i;
            }
        }
        // The header shows the page's own number; the number below the text too.
        const std::u16string number(1, char16_t(u'0' + n));
        bool header = false, pageNumber = false;
        for (PageTextBox* box : boxes) {
            // The no-break space is the line's closing mark. The number below the text has none,
            // so it is compared bare, and its height tells it from other boxes: the footer's line
            // has its bottom at 14700 + 300 = 15000.
            header = header || TextOf(*box) == u"Quarterly notes, page " + number + u"\u00A0";
            pageNumber = pageNumber || (TextOf(*box) == number && box->bounds.top > 15000);
        }
        EXPECT_TRUE(header) << "page " << n;
        EXPECT_TRUE(pageNumber) << "page " << n;
        // The last boxes of the header and the footer stay out of the reflow view alone: the page's
        // text, its search and its touch lookup read them like any other box.
        int leftOut = 0;
        for (PageTextBox* box : boxes) {
            EXPECT_EQ(box->GetFlag(), 0) << "page " << n;
            leftOut += box->IsLeftOutOfReflow();
        }
        EXPECT_EQ(leftOut, 2) << "page " << n;
        DibPtr dib = Draw(rendered);
        EXPECT_TRUE(test::WriteSheet(*dib, "wp_page_" + std::to_string(n)));
        // The picture, table and footnote sampled below are on the first page alone.
        if (n != 1) continue;
        // The point is the exact centre of kPicture.
        EXPECT_EQ(Pixel(*dib, 2300, 3950), ColorToRgb565(kPictureColor)) << "picture";
        EXPECT_EQ(Pixel(*dib, kTable.left + 200, kTable.top + 40), ColorToRgb565(kShadeColor))
            << "shaded header row";
        // The first row ends 300 below the table's top, and x 700 falls within the first column,
        // 1517 wide.
        EXPECT_TRUE(BlackNear(*dib, kTable.left + 700, kTable.top + 300)) << "border between rows";
        // The separator is looked for 60 above the notes, the space set below it, plus 5, half its
        // width of 10.
        EXPECT_TRUE(BlackNear(*dib, 1700, 13300 - 65)) << "footnote separator";
        // It starts at the column's left, 1200, and is 2000 long, so it ends at 3200; x 4000 is
        // past that but still in the column.
        EXPECT_FALSE(BlackNear(*dib, 4000, 13300 - 65)) << "the separator is as long as the settings say";
    }
}

}  // namespace
}  // namespace kx
