/*
 * Finds tables through the characters that anchor them in a line of text. Each query goes through
 * one lookup that turns a character index into a table frame, or null when the character is no
 * anchor or its frame holds no table content. Two anchors count as pieces of one table when their
 * frames differ but carry the same tableKey.
 */
#include "wordproc/tables/table_queries.h"

#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/wp_document.h"

namespace kx {

namespace {

FrameNode* TableAt(WpDocument* document, const ParagraphNode* node, int32_t i) {
    const CharCell* cell = node ? node->charAt(i) : nullptr;
    FrameNode* frame = cell && cell->isAnchor() ? cell->frameById(document) : nullptr;
    return frame && frame->isTable() && frame->table() ? frame : nullptr;
}

bool SameTable(const FrameNode* a, const FrameNode* b) {
    return a && b && a != b && a->table()->tableKey == b->table()->tableKey;
}

}  // namespace

FrameNode* FindMultiRowTable(WpDocument* document, ParagraphNode* node) {
    for (int32_t i = 0; node && i < node->charCount(); ++i) {
        FrameNode* frame = TableAt(document, node, i);
        if (frame && frame->table()->firstRow && frame->table()->firstRow->next) return frame;
    }
    return nullptr;
}

FrameNode* TableAnchorsJoin(WpDocument* document, ParagraphNode* a, ParagraphNode* b) {
    if (!a || !b) return nullptr;
    FrameNode* below = TableAt(document, b, 0);
    return SameTable(TableAt(document, a, a->charCount() - 1), below) ? below : nullptr;
}

FrameNode* FindJoinedTableAfter(WpDocument* document, ParagraphNode* node) {
    if (!node) return nullptr;
    FrameNode* last = nullptr;
    for (int32_t i = 0; i < node->charCount(); ++i) {
        FrameNode* frame = TableAt(document, node, i);
        if (!frame) continue;
        if (SameTable(last, frame)) return frame;
        // Only the latest table is compared with the next one, and characters that anchor no table
        // are passed over: keys 7, 7 join even with text between them, while 7, 8, 7 do not.
        last = frame;
    }
    ParagraphNode* next = node->nextInFlow();
    FrameNode* first = next ? TableAt(document, next, 0) : nullptr;
    return SameTable(last, first) ? first : nullptr;
}

}  // namespace kx
