#include "wordproc/model/cursor.h"

#include <algorithm>

#include "wordproc/model/doc_view.h"
#include "wordproc/model/frame_tree_search.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

WpCursor::WpCursor() {
    view = gWpDocument ? gWpDocument->view.get() : nullptr;
    reset();
}

WpCursor::~WpCursor() = default;

void WpCursor::reset() {
    index = index2 = 0;
    frame = nullptr;
    paragraph = paragraph2 = nullptr;
    mode = Unplaced;
    frameKind = FrameKind::None;
    frameId = 0;
    paragraphIndex = 0;
}

FrameNode* WpCursor::currentFrame() const {
    return mode != Unplaced && paragraph ? paragraph->ownerFrame() : nullptr;
}

void WpCursor::setPosition(ParagraphNode* at, int32_t cell, uint8_t newMode, bool sync) {
    FrameNode* owner = at ? at->ownerFrame() : nullptr;
    if (!owner) {
        reset();
        return;
    }
    const bool sameFrame = owner == frame;
    paragraph = at;
    frame = owner;
    index = cell;
    frameKind = owner->kind;
    frameId = owner->id();
    paragraphIndex = 1;
    if (newMode != kKeepMode) mode = newMode;
    if (newMode != PlacedWithSecond) paragraph2 = nullptr;
    if (!sync) return;
    if (view && view->document && !(sameFrame && view->currentTable.table)) syncTable();
}

void WpCursor::syncTable() {
    if (!view || !view->document) return;
    const TableCell* cell = frame && frame->kind == FrameKind::Cell ? frame->ownerCell : nullptr;
    const TableContent* table = cell ? cell->table() : nullptr;
    if (table && table->tableFrame)
        view->currentTable.setCurrent(table->tableKey, table->tableFrame);
    else
        view->currentTable.clearCurrent();
}

void WpCursor::validate(bool fallback) {
    const WpDocument* document = view ? view->document : gWpDocument;
    WpPage* firstPage = document && document->pages ? document->pages->at1(1) : nullptr;
    // The paragraph may have been removed since the cursor was placed: it is found on the page's
    // frames before anything of it is read.
    if (paragraph && firstPage && PageContainsNode(document, *firstPage, paragraph)) {
        const int32_t count = paragraph->charCount();
        if (index >= count) index = paragraph->endsParagraph() ? std::max(count - 1, 0) : count;
        frame = paragraph->ownerFrame();
        frameKind = frame ? frame->kind : FrameKind::None;
        frameId = frame ? frame->id() : 0;
        int32_t position = 0;
        paragraphIndex = paragraph->list && paragraph->list->indexOf(paragraph, position) ? position : 0;
        mode = Placed;
        if (frameKind == FrameKind::Cell) syncTable();
    }
    if (fallback && mode != Placed && mode != PlacedWithSecond && firstPage)
        if (ParagraphNode* first = firstPage->firstParagraph()) setPosition(first, 0, Placed);
}

int32_t WpCursor::stepOverParagraphEnd(ParagraphNode* at) {
    const int32_t count = at ? at->charCount() : 0;
    if (!at) return 0;
    auto step = [&](ParagraphNode*& p, int32_t& i) {
        if (p != at || i < count) return;
        if (ParagraphNode* next = at->nextInFlow()) {
            p = next;
            i = 0;
        } else {
            i = std::max(count - 1, 0);
        }
    };
    if (mode != Unplaced) step(paragraph, index);
    if (mode == PlacedWithSecond) step(paragraph2, index2);
    return count;
}

}  // namespace kx
