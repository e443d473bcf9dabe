// A document built in code for the model's tests: paragraphs from text, frames with ids from the
// document, anchors, groups and tables.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx::test {

class TreeTest : public ::testing::Test {
  protected:
    void SetUp() override { document = std::make_unique<WpDocument>(); }
    void TearDown() override { document.reset(); }

    WpPage& page(int32_t n = 1) { return *document->pages->at1(n); }

    // A paragraph of plain cells, one per character of text.
    static std::unique_ptr<ParagraphNode> Paragraph(std::u16string_view text, uint16_t attr = 0) {
        auto p = std::make_unique<ParagraphNode>();
        for (char16_t unit : text)
            p->cells().append({attr, unit});
        return p;
    }

    // A frame of the kind with its content and the next anchorable id.
    std::unique_ptr<FrameNode> Frame(FrameKind kind, Rect rect = {0, 0, 1000, 1000}) {
        auto frame = std::make_unique<FrameNode>(kind);
        frame->setId(document->newFrameId());
        frame->setContent(FrameNode::createContent(frame.get(), kind));
        frame->rect = rect;
        return frame;
    }

    // A body frame on the page holding the paragraphs of `texts`.
    FrameNode& Body(WpPage& onPage, std::initializer_list<std::u16string_view> texts) {
        auto frame = Frame(FrameKind::Body);
        frame->page = &onPage;
        for (std::u16string_view text : texts)
            frame->paragraphs()->append(Paragraph(text).release());
        FrameNode& body = *frame;
        onPage.bodyFrames.insertOrdered(frame.release(), kAppendOrderKey);
        return body;
    }

    // Adds the frame to the floating frames and anchors it at cell `index` of the paragraph.
    FrameNode& Anchor(std::unique_ptr<FrameNode> frame, ParagraphNode& paragraph, int32_t index) {
        FrameNode& f = *frame;
        f.page = paragraph.page() ? paragraph.page() : &page();
        document->floatingFrames.insertOrdered(frame.release(), kAppendOrderKey);
        EXPECT_TRUE(f.attachToAnchor(&paragraph, index));
        return f;
    }

    // A table frame of rows x columns cells, each cell frame holding one paragraph.
    std::unique_ptr<FrameNode> Table(int rows, int columns, int32_t cellWidth = 1000,
                                     int32_t rowHeight = 300) {
        auto frame = Frame(FrameKind::Table, {0, 0, columns * cellWidth, rows * rowHeight});
        TableContent& table = *frame->table();
        for (int r = 0; r < rows; ++r) {
            auto row = new TableRow(&table, columns);
            table.appendRow(row);
            int c = 0;
            for (TableCell* cell = row->firstCell; cell; cell = cell->next, ++c) {
                const Rect rect{c * cellWidth, r * rowHeight, (c + 1) * cellWidth, (r + 1) * rowHeight};
                cell->createContentFrame(document.get(), &page(), &rect, nullptr);
                cell->frame()->rect = rect;
            }
        }
        return frame;
    }

    static std::u16string TextOf(const ParagraphNode& p) {
        std::u16string text;
        for (int32_t i = 0; i < p.charCount(); ++i)
            text += p.charAt(i)->unit;
        return text;
    }

    std::unique_ptr<WpDocument> document;
};

}  // namespace kx::test
