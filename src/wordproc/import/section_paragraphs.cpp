/*
 * Walks back to the section's first node, then forward to set paragraph bounds, and last extends a
 * section end to the rest of its paragraph.
 */
#include "wordproc/import/section_paragraphs.h"

#include "wordproc/model/char_cell.h"
#include "wordproc/model/paragraph_node.h"

namespace kx {

namespace {

bool BeginsSection(const ParagraphNode& node) {
    return node.sectionStartRecord() || (node.flags72 & ParagraphNode::kSectionStart);
}

bool EndsWithParagraphMark(const ParagraphNode& node) {
    const CharCell* last = node.charAt(node.charCount() - 1);
    return last && last->isParagraphMark();
}

}  // namespace

void MarkSectionParagraphs(ParagraphNode& closing) {
    ParagraphNode* first = &closing;
    // Stops at the node that begins the section, or at the first node of the flow when none does.
    while (!BeginsSection(*first))
        if (ParagraphNode* before = ParagraphNode::prevInFlow(first->list, first))
            first = before;
        else
            break;
    constexpr uint8_t kBounds = ParagraphNode::kStartsParagraph | ParagraphNode::kEndsParagraph;
    ParagraphNode* marked = nullptr;
    bool followsEnd = true;
    for (ParagraphNode* node = first; node && node != &closing && node->charCount() > 0;
         node = node->nextInFlow()) {
        const bool ends = EndsWithParagraphMark(*node);
        // Pieces A, B and C, with a paragraph mark ending only B, get start, end and start. Old
        // bounds are cleared first, so a second run gives the same result.
        node->flags40 = static_cast<uint8_t>((node->flags40 & ~kBounds) |
                                             (followsEnd ? ParagraphNode::kStartsParagraph : 0) |
                                             (ends ? ParagraphNode::kEndsParagraph : 0));
        followsEnd = ends;
        if (node->endsSection()) marked = node;
    }
    for (ParagraphNode* node = marked; node; node = node->nextInFlow()) {
        node->markSectionEnd();
        // The walk above never set bounds on the closing node, so the cells are checked too.
        if (node->endsParagraph() || EndsWithParagraphMark(*node)) break;
    }
}

}  // namespace kx
