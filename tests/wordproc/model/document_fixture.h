// A word-processing document built in code for the record tests: one page with a body frame, and
// paragraphs of plain text, each closed by a paragraph mark.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "wordproc/model/cursor.h"
#include "wordproc/model/doc_view.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/note_settings.h"
#include "wordproc/model/page_numbers.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx::test {

class DocumentFixture : public ::testing::Test {
  protected:
    DocumentFixture() {
        if (!doc.pages) doc.pages = std::make_unique<PageList>(&doc);
        if (!doc.pageNumberRanges) doc.pageNumberRanges = std::make_unique<PageNumberRanges>();
        if (!doc.engineRecord) doc.engineRecord = std::make_unique<NoteSettingsBlock>();
        if (!doc.cursor) doc.cursor = std::make_unique<WpCursor>();
        if (!doc.view) doc.view = std::make_unique<WpDocView>();
        doc.view->attach(&doc);
    }

    WpPage& page(int32_t n) { return *doc.pages->at1(n); }

    // The page's first body frame, made with its paragraph list when the page has none.
    FrameNode& body(WpPage& on) {
        if (on.bodyFrames.empty()) on.createColumnFrames(doc);
        FrameNode& frame = *on.bodyFrames.first();
        if (!frame.paragraphs()) frame.setContent(FrameNode::createContent(&frame, frame.kind));
        return frame;
    }

    // A paragraph of the text and a closing mark, appended to the frame.
    ParagraphNode& addParagraph(FrameNode& frame, std::u16string_view text, int32_t lineBottom = 0) {
        if (!frame.paragraphs()) frame.setContent(FrameNode::createContent(&frame, frame.kind));
        auto* node = new ParagraphNode;
        for (char16_t c : text)
            node->cells().append(CharCell{0, c});
        node->cells().append(CharCell{0, kParagraphMarkUnit});
        node->lineBottom = lineBottom;
        frame.paragraphs()->append(node);
        return *node;
    }

    WpDocument doc;
};

}  // namespace kx::test
