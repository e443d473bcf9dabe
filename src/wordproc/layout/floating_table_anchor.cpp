#include "wordproc/layout/floating_table_anchor.h"

#include <algorithm>

#include "wordproc/layout/anchor_placement.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/wp_document.h"

namespace kx {
namespace {

// A table no taller than this is a line that a floating frame may stand over.
constexpr int32_t kMaxLineTableHeight = 199;

// The first frame anchored in the paragraph that floats free of the text and has text wrap around it.
FrameNode* FirstWrappedFreeFrame(const WpDocument* document, const ParagraphNode& paragraph) {
    for (int32_t i = 0; i < paragraph.charCount(); ++i) {
        const CharCell* cell = paragraph.charAt(i);
        if (!cell->isAnchor()) continue;
        FrameNode* frame = cell->frameById(document);
        if (frame && frame->positionFlags() == 0 && frame->wrapMode() != 0) return frame;
    }
    return nullptr;
}

}  // namespace

bool AddFloatingTableAnchor(WpDocument* document, const FrameNode& table, Rect& bounds) {
    if (!document) document = gWpDocument;
    const TableContent* content = table.table();
    if (!document || !table.isTable() || !content ||
        int64_t(table.rect.bottom) - table.rect.top > kMaxLineTableHeight)
        return false;
    const TableCell* cell = content->firstCell();
    const FrameNode* cellFrame = cell ? cell->frame() : nullptr;
    ParagraphNode* first = cellFrame ? cellFrame->firstParagraph() : nullptr;
    if (!first) return false;
    FrameNode* floating = FirstWrappedFreeFrame(document, *first);
    if (!floating) return false;
    const Rect placed = PlaceAnchoredFrame(first, floating, false);
    if (RectIsEmpty(placed)) return false;
    if (RectIsEmpty(bounds)) {
        bounds = placed;
    } else {
        bounds = {std::min(bounds.left, placed.left), std::min(bounds.top, placed.top),
                  std::max(bounds.right, placed.right), std::max(bounds.bottom, placed.bottom)};
    }
    return true;
}

}  // namespace kx
