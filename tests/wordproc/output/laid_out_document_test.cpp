// A document laid out by the engine's own line and page layout, then turned into page objects: every
// character of the text comes out once and in order, and no two boxes of a page overlap.
#include <gtest/gtest.h>

#include "../../graphics/sheet_writer.h"
#include "../layout/page_fixture.h"
#include "face_fixture.h"
#include "graphics/bitmap/dib.h"
#include "graphics/device_context.h"
#include "graphics/text/font_test_support.h"
#include "pageobj/draw/page_draw_view.h"
#include "pageobj/draw/page_object_drawing.h"
#include "pageobj/model/drawn_objects.h"
#include "pageobj/model/page_object_kinds.h"
#include "rendered_page_drawing.h"
#include "wordproc/layout/footnote_layout.h"
#include "wordproc/output/page_output.h"

namespace kx {
namespace {

using LaidOutDocument = test::PageLayoutTest;

// A text box covers its left to left + width, and its top coordinate (its bottom edge) less its
// height up to that edge.
Rect BoxRect(const PageTextBox& box) {
    return {box.bounds.left, box.bounds.top - box.bounds.height, box.bounds.left + box.bounds.width,
            box.bounds.top};
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::u16string TextOf(const PageTextBox& box) {
    std::u16string text;
    for (const auto& run : box.runs)
        text += std::u16string(run->chars.begin(), run->chars.end());
    return text;
}

TEST_F(LaidOutDocument, EveryCharacterComesOutOnceInOrderAndNoBoxesOverlap) {
    FrameNode& body = firstBody(2);
    addText(body, 80, 14);
    for (int32_t n = 1; !IsLayoutFinished(*document) && n < 100; ++n)
        LayoutDocumentPage(document.get(), n);
    ASSERT_GE(pageCount(), 2);
    std::u16string expected;
    for (char16_t c : flowText())
        if (c != u'\n') expected += c;

    WpPageOutput output;
    std::u16string emitted;
    for (int32_t n = 1; n <= pageCount(); ++n) {
        RenderedPage rendered;
        ASSERT_TRUE(output.renderPage(*document, n, rendered));
        std::vector<Rect> boxes;
        for (const auto& object : rendered.page->objects) {
            const auto* box = ObjectAs<PageTextBox>(object.get());
            if (!box) continue;
            boxes.push_back({box->bounds.left, box->bounds.top - box->bounds.height,
                             box->bounds.left + box->bounds.width, box->bounds.top});
            for (const auto& run : box->runs)
                for (char16_t c : run->chars)
                    if (c != u'\u00A0') emitted += c;
        }
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const Rect& a = boxes[i];
                const Rect& b = boxes[j];
                EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
                    << "page " << n << ": boxes " << i << " and " << j;
            }
    }
    EXPECT_EQ(emitted, expected);
}

// Two columns, a header and a footer with page-number fields, a footnote referenced from every page
// and a square-wrapped picture on the first page, laid out by the engine and then drawn: the sheets
// show what a reader sees, and the page objects say that nothing overlaps and every number is right.
class LaidOutSheets : public test::PageLayoutTest {
  protected:
    static constexpr int kParagraphs = 160;
    static constexpr int kEvery = 16;
    static constexpr int32_t kTwipsPerPixel = 15;

    void SetUp() override {
        ASSERT_NE(CreateFontEngine(test::DebianFontSources()), nullptr);
        TextAttr text;
        text.latinFace = text.eastAsianFace = test::AddFace(*document, u"Liberation Sans");
        const uint16_t plain = document->textAttrTable.intern(text);
        FrameNode& body = firstBody(2);
        addMarginFrame(FrameKind::Header, {1701, 400, 10205, 900});
        addMarginFrame(FrameKind::Footer, {1701, 16000, 10205, 16500});
        const uint16_t reference = attrOf(CellKind::Note, CellFlag::kFootnoteReference);
        const uint16_t mark = attrOf(CellKind::Note, CellFlag::kFootnoteNumber);
        FrameNode* area =
            CreateFootnoteArea(document.get(), &body, FootnoteAreaStartRect(document.get(), body));
        page(1).marginFrames.insertOrdered(area, kAppendOrderKey);
        int32_t notes = 0;
        for (int k = 0; k < kParagraphs; ++k) {
            ParagraphNode* p = TextNode(NumberedText(k, 12), plain);
            body.paragraphs()->append(p);
            if (k % kEvery != kEvery / 2) continue;
            ++notes;
            p->cells().insertAt(3, CharCell{reference, char16_t(notes)});
            ParagraphNode* note = TextNode(u" note", plain);
            note->cells().insertAt(0, CharCell{mark, char16_t(notes)});
            note->noteId = notes;
            area->paragraphs()->append(note);
        }
        document->engineRecord->footnotes.count = notes;

        picture = new FrameNode(FrameKind::Shape);
        picture->setId(document->newFrameId());
        picture->rect = {0, 0, 2000, 1500};
        picture->horzOffset = body.rect.left + 200;
        picture->vertOffset = body.rect.top + 1200;
        picture->flags0 = static_cast<uint8_t>(picture->flags0 | (1 << 4));  // square wrap
        document->floatingFrames.insertOrdered(picture, kAppendOrderKey);
        picture->page = &page(1);
        ASSERT_TRUE(picture->attachToAnchor(body.firstParagraph(), 0));
    }
    void TearDown() override { DestroyFontEngine(); }

    static DibPtr Draw(const RenderedPage& rendered) {
        return test::DrawRenderedPage(rendered, kTwipsPerPixel);
    }

    FrameNode* picture = nullptr;
};

TEST_F(LaidOutSheets, PagesOfColumnsNotesAPictureAndNumbersDrawWithoutOverlaps) {
    // Floating frames are placed before the first pass, as an opened document's are.
    PlaceFrame(document.get(), &page(1), picture);
    for (int32_t n = 1; !IsLayoutFinished(*document) && n < 100; ++n)
        LayoutDocumentPage(document.get(), n);
    ASSERT_GE(pageCount(), 3);
    const Rect pictureRect = picture->rect;
    WpPageOutput output;
    int beside = 0;
    for (int32_t n = 1; n <= pageCount(); ++n) {
        RenderedPage rendered;
        ASSERT_TRUE(output.renderPage(*document, n, rendered));
        std::vector<const PageTextBox*> boxes;
        for (const auto& object : rendered.page->objects)
            if (const auto* box = ObjectAs<PageTextBox>(object.get())) boxes.push_back(box);
        std::u16string number = u"Page ";
        for (char c : std::to_string(n))
            number += char16_t(c);
        // Every note area is ruled off by its separator (a line's bounds are its two ends).
        int numbered = 0, notes = 0, rules = 0, areas = 0;
        std::vector<const PagePrimitive*> separators;
        for (const auto& object : rendered.page->objects)
            if (const auto* line = ObjectAs<PagePrimitive>(object.get()))
                if (line->type == uint8_t(PrimitiveType::Line) && line->bounds.top == line->bounds.height)
                    separators.push_back(line);
        rules = int(separators.size());
        const int32_t spaceAbove = document->engineRecord->footnotes.spaceAboveSeparator;
        for (FrameNode* f = page(n).marginFrames.first(); f; f = page(n).marginFrames.next(f))
            areas += f->kind == FrameKind::FootnoteArea && f->paragraphs() && f->paragraphs()->count() > 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const Rect a = BoxRect(*boxes[i]);
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(Overlap(a, BoxRect(*boxes[j]))) << "page " << n << ": boxes " << i << ", " << j;
            // A line beside the picture keeps clear of it (its box stands half the line spacing above
            // the line's band, so the middle of the box tells which lines are beside it).
            const int32_t middle = (a.top + a.bottom) / 2;
            if (n == 1 && middle > pictureRect.top && middle < pictureRect.bottom) {
                EXPECT_TRUE(a.right <= pictureRect.left || a.left >= pictureRect.right) << "box " << i;
                ++beside;
            }
            // A separator runs between the body's last line and the notes, its space above it clear.
            for (const PagePrimitive* rule : separators) {
                const int32_t y = rule->bounds.top;
                if (a.left >= rule->bounds.width || rule->bounds.left >= a.right || a.top >= y) continue;
                EXPECT_GE(y - a.bottom, spaceAbove)
                    << "page " << n << ": box " << i << " meets the separator";
            }
            const std::u16string text = TextOf(*boxes[i]);
            numbered += text == number || text == number + u"\u00A0";
            notes += text.ends_with(u" note") || text.ends_with(u" note\u00A0");
        }
        // The header and the footer each show the page's own number, and the notes of the page's
        // references stand at its foot.
        EXPECT_EQ(numbered, 2) << "page " << n;
        if (n < pageCount()) {
            EXPECT_GT(notes, 0) << "page " << n;
            EXPECT_EQ(rules, areas) << "page " << n;
        }
        if (n <= 3) {
            EXPECT_TRUE(test::WriteSheet(*Draw(rendered), "wp_laid_out_" + std::to_string(n)));
        }
    }
    EXPECT_GE(beside, 3);
}

}  // namespace
}  // namespace kx
