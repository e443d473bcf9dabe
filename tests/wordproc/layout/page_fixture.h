// A flowing document built in code for the page layout's tests, measured by the fixed-advance
// measurer of the line layout's tests: the engine's defaults and device metrics, a document with its first
// page and body frames, and helpers that add text, breaks, footnotes, headers and footers, and read back what
// layout made of them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "line_fixture.h"
#include "wordproc/layout/document_layout.h"
#include "wordproc/layout/paragraph_layout.h"
#include "wordproc/model/cursor.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/note_settings.h"
#include "wordproc/model/page_numbers.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_defaults.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx::test {

// The page character that a page-number field shows.
inline constexpr char16_t kPageNumberUnit = 0x84;

class PageLayoutTest : public ::testing::Test {
  public:
    // Paragraph k of a numbered text: "pNNNN" followed by words, `words` of them.
    static std::u16string NumberedText(int k, int words) {
        std::u16string text = u"p";
        for (char c : std::to_string(10000 + k).substr(1))
            text += char16_t(c);
        for (int w = 0; w < words; ++w)
            text += u" word";
        return text;
    }

  protected:
    PageLayoutTest() {
        gWpDefaults = &defaults;
        gWpDeviceMetrics = &metrics;
        UseCharMeasurer(&measurer);
        document = std::make_unique<WpDocument>();
        document->cursor->view = document->view.get();
        document->pendingLayoutPage = 1;
    }
    ~PageLayoutTest() override {
        document.reset();
        UseCharMeasurer(nullptr);
        gWpDefaults = nullptr;
        gWpDeviceMetrics = nullptr;
    }

    WpPage& page(int32_t n) { return *document->pages->at1(n); }
    int32_t pageCount() const { return document->pages->count(); }

    // Gives page 1 `columns` columns (each with its paragraph list) and answers the first.
    FrameNode& firstBody(int columns = 1) {
        WpPage& first = page(1);
        if (first.bodyFrames.empty()) {
            if (columns > 1) SetColumns(first, columns);
            first.createColumnFrames(*document);
            for (FrameNode* f = first.bodyFrames.first(); f; f = first.bodyFrames.next(f))
                if (!f->paragraphs()) f->setContent(FrameNode::createContent(f, f->kind));
        }
        return *first.bodyFrames.first();
    }

    static void SetColumns(WpPage& on, int columns) {
        constexpr int32_t kGap = 400;
        PageSetup& setup = on.pageSetup;
        const int32_t textWidth = on.pageSize.width - setup.marginLeft - setup.marginRight;
        const int32_t width = (textWidth - kGap * (columns - 1)) / columns;
        setup.bandHeights[0] = on.pageSize.height - setup.marginTop - setup.marginBottom;
        setup.columnCounts[0] = uint8_t(columns);
        for (int c = 0; c < columns; ++c) {
            setup.columnWidths[0][c] = width;
            setup.columnGaps[0][c] = kGap;
        }
        setup.numberColumns();
    }

    static ParagraphNode* TextNode(std::u16string_view text, uint16_t attr = 0) {
        auto* node = new ParagraphNode;
        for (char16_t c : text)
            node->cells().append(CharCell{attr, c});
        node->cells().append(CharCell{0, kParagraphMarkUnit});
        node->flags40 = ParagraphNode::kStartsParagraph | ParagraphNode::kEndsParagraph;
        return node;
    }

    ParagraphNode& addParagraph(FrameNode& frame, std::u16string_view text) {
        if (!frame.paragraphs()) frame.setContent(FrameNode::createContent(&frame, frame.kind));
        ParagraphNode* node = TextNode(text);
        frame.paragraphs()->append(node);
        return *node;
    }

    void addText(FrameNode& frame, int paragraphs, int words) {
        for (int k = 0; k < paragraphs; ++k)
            addParagraph(frame, NumberedText(k, words));
    }

    uint16_t attrOf(CellKind kind, uint8_t flags) {
        TextAttr attr;
        attr.kind = kind;
        attr.cellFlags = flags;
        return document->textAttrTable.intern(attr);
    }

    // A header or footer on page 1 holding a page-number field.
    FrameNode& addMarginFrame(FrameKind kind, Rect rect) {
        auto* frame = new FrameNode(kind);
        frame->setId(document->newFrameId());
        frame->setContent(FrameNode::createContent(frame, kind));
        frame->rect = rect;
        ParagraphNode* node = TextNode(u"Page ");
        node->cells().insertAt(node->charCount() - 1,
                               CharCell{attrOf(CellKind::Text, CellFlag::kPageNumber), kPageNumberUnit});
        frame->paragraphs()->append(node);
        page(1).marginFrames.insertOrdered(frame, kAppendOrderKey);
        frame->setPage(&page(1), 0);
        return *frame;
    }

    // The text of every body node in flow order, one character per cell (the page-number cell as
    // '#'); the paragraph marks as '\n'.
    std::u16string flowText() const {
        std::u16string text;
        for (int32_t n = 1; n <= pageCountOf(); ++n) {
            const WpPage& p = *document->pages->at1(n);
            for (const FrameNode* f = p.bodyFrames.first(); f; f = p.bodyFrames.next(f))
                for (const ParagraphNode* node = f->firstParagraph(); node; node = node->next)
                    for (const CharCell& cell : *node->chars)
                        text += cell.unit == kParagraphMarkUnit ? u'\n' : cell.unit;
        }
        return text;
    }
    int32_t pageCountOf() const { return document->pages->count(); }

    FixedAdvanceMeasurer measurer;
    WpDefaults defaults;
    WpDeviceMetrics metrics;
    std::unique_ptr<WpDocument> document;
};

}  // namespace kx::test
