/*
 * Connects the table pass to page layout: InstallPageLayoutForTables registers one static object
 * whose overrides forward cell text layout, splitting, alignment and footnote moves to the page
 * layout functions. The object has no state of its own, so what a call changes lies in the
 * document and frames passed to it.
 */
#include "wordproc/layout/page_table_text.h"

#include "wordproc/layout/flow_moves.h"
#include "wordproc/layout/footnote_layout.h"
#include "wordproc/layout/page_layout.h"
#include "wordproc/layout/paragraph_geometry.h"
#include "wordproc/layout/text_frame_fit.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/tables/table_text_layout.h"

namespace kx {

namespace {

class PageTableTextLayout final : public TableTextLayout {
  public:
    void layoutFrameText(WpDocument* document, FrameNode& frame) override {
        LayoutFrameText(document, &frame);
    }
    void layoutContent(WpDocument* document, FrameNode& frame) override {
        LayoutFrameParagraphs(document, &frame);
    }
    void layoutMovedLines(WpDocument* document, FrameNode& frame) override {
        LayoutMovedFrameParagraphs(document, &frame);
    }
    void layoutParkedLines(WpDocument* document, FrameNode& frame) override {
        LayoutParkedFrameParagraphs(document, &frame);
    }
    // The fixed arguments ask for the spacing of a paragraph's last line, with its space after
    // included.
    int32_t paragraphSpacing(WpDocument* document, const ParagraphNode& node) override {
        return ParagraphSpaceAfter(document, &node, false, 1);
    }
    // Returns more than the node's lineBottom field: ParagraphBottom adds the part below the line
    // and the spacing, so 500 with 40 below and 100 spacing gives 640.
    int32_t lineBottom(WpDocument* document, const FrameNode& frame, const ParagraphNode& node) override {
        (void)document;
        return ParagraphBottom(&frame, &node);
    }
    // The null target makes the split create a new node after this one. The document's cursor
    // follows its cell; without a document no cursor is adjusted.
    ParagraphNode* splitNode(WpDocument* document, ParagraphNode& node, int32_t index) override {
        return SplitParagraphAt(&node, index, nullptr, document ? document->cursor.get() : nullptr);
    }
    void applyVerticalAlign(WpDocument* document, FrameNode& frame, bool withAnchored) override {
        AlignFrameTextVertically(document, &frame, withAnchored);
    }
    void clearVerticalAlign(WpDocument* document, FrameNode& frame, bool withAnchored) override {
        MoveTextToFrameTop(document, &frame, withAnchored);
    }
    bool moveFootnotes(WpDocument* document, WpPage* page, FrameNode* frame, int32_t number) override {
        return MoveFootnoteForward(document, page, frame, number);
    }
};

// Holds no pointer into the engine heap: it lives as long as the process.
PageTableTextLayout gPageTableTextLayout;

}  // namespace

void InstallPageLayoutForTables() {
    InstallTableTextLayout(&gPageTableTextLayout);
}

}  // namespace kx
