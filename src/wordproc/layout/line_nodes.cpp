/*
 * Edits and walks the paragraph nodes that layout chains in flow order, keeping each node's layout
 * state in step with its cells. That state is two bits of flags42: a node counts as laid out only
 * with kNeedsLayout clear and kCellXValid set. RemoveRange edits a bare array and marks nothing,
 * so TakeCells and RemoveCells mark the nodes they change, while RemoveLabelCells keeps a clean
 * node clean by editing its positions too. The walks and lookups accept a null node or frame and
 * answer null, zero or false.
 */
#include "wordproc/layout/line_nodes.h"

#include <algorithm>

#include "wordproc/model/char_cell.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/note_settings.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

namespace {

constexpr uint8_t kNeedsLayout = 0x01;  // flags42
constexpr uint8_t kCellXValid = 0x04;   // flags42
constexpr uint8_t kVerticalAnchorToParagraph = 2;

// A bookmark cell with flags of 0 is no label, so this test holds exactly when LabelFlags gives a
// nonzero value.
bool IsLabelCell(const CharCell& cell) {
    return cell.attrKind() == CellKind::Bookmark && cell.attrFlags() != 0;
}

}  // namespace

void MarkForLayout(ParagraphNode* node) {
    // Both bits change in one step and the others stay: 0x06 becomes 0x03.
    node->flags42 = static_cast<uint8_t>((node->flags42 | kNeedsLayout) & ~kCellXValid);
}

bool IsLaidOutAndClean(const ParagraphNode* node) {
    // Both bits are needed: a node with flags42 of 0 is not marked, yet has no valid positions
    // either.
    return !(node->flags42 & kNeedsLayout) && (node->flags42 & kCellXValid);
}

NodeBreak BreakKind(const ParagraphNode* node) {
    const int32_t n = node ? node->charCount() : 0;
    if (n == 0) return NodeBreak::None;
    // The last cell decides before the scan: with a column break first and a page break last, the
    // scan alone would answer Column where Page is wanted.
    const CharCell& last = *node->charAt(n - 1);
    if (last.isPageBreak()) return NodeBreak::Page;
    if (last.isColumnBreak()) return NodeBreak::Column;
    for (int32_t i = 0; i < n; ++i) {
        const CharCell& cell = *node->charAt(i);
        if (cell.isPageBreak()) return NodeBreak::Page;
        if (cell.isColumnBreak()) return NodeBreak::Column;
    }
    return NodeBreak::None;
}

ParagraphNode* NextNonEmpty(const ParagraphNode* node) {
    for (ParagraphNode* p = node ? node->nextInFlow() : nullptr; p; p = p->nextInFlow())
        if (p->charCount() > 0) return p;
    return nullptr;
}

ParagraphNode* PrevNonEmpty(const ParagraphNode* node) {
    for (ParagraphNode* p = node ? node->prev() : nullptr; p; p = p->prev())
        if (p->charCount() > 0) return p;
    return nullptr;
}

ParagraphNode* NextNodeToPull(const FrameNode* frame, const ParagraphNode* node, const FrameNode* nextFrame) {
    if (!node) return nullptr;
    // Nothing is pulled once the next frame has paragraphs of its own.
    if (nextFrame && nextFrame->firstParagraph()) return nullptr;
    // After a page break, a frame on the same page must not receive the text that follows; a
    // column break does not stop the pull.
    if (frame && nextFrame && BreakKind(node) == NodeBreak::Page && frame->page == nextFrame->page)
        return nullptr;
    return node->nextInFlow();
}

ParagraphNode* EndParagraph(const FrameNode* frame) {
    const ParagraphList* list = frame ? frame->paragraphs() : nullptr;
    for (ParagraphNode* p = list ? list->first() : nullptr; p; p = list->next(p))
        if (p->isParked()) return p;
    return nullptr;
}

void RemoveRange(CharArray& cells, int32_t index, int32_t count) {
    const int32_t n = cells.count();
    if (index < 0 || index >= n || count <= 0) return;
    // Clamping first keeps index + count within the array: with 10 cells, index 7 and count 5,
    // count becomes 3 and only cells 0 to 6 are kept.
    count = std::min(count, n - index);
    CharArray kept;
    kept.copyRange(&cells, 0, index, true);
    kept.copyRange(&cells, index + count, n, true);
    cells = kept;
}

ParagraphNode* TakeCells(ParagraphNode* source, int32_t count, ParagraphNode* target) {
    if (!source || !target || count < 1 || count > source->charCount()) return nullptr;
    CharArray& from = source->cells();
    // When everything moves and target has no array yet, the array itself changes hands and no
    // cell is copied. Otherwise the cells are appended to target before they are cut from source.
    if (!target->chars && count == from.count()) {
        target->chars = std::move(source->chars);
    } else {
        target->cells().copyRange(&from, 0, count, true);
        RemoveRange(from, 0, count);
    }
    MarkForLayout(source);
    MarkForLayout(target);
    return target;
}

bool RemoveCells(ParagraphNode* node, int32_t index, int32_t count, CharArray& out) {
    // The index counts only in the first node; later nodes are taken from their start. Index 3 and
    // count 5 over nodes of 6 and 4 cells take 3 cells, then 2.
    for (ParagraphNode* p = node; p && count > 0; p = p->nextInFlow(), index = 0) {
        const int32_t n = p->charCount();
        const int32_t take = std::min(count, std::max(0, n - index));
        if (take > 0) {
            // The cells are copied out before they are removed, so a short copy leaves this node's
            // cells in place; those of earlier nodes are already gone.
            if (out.copyRange(p->chars.get(), index, index + take, true) != take) return false;
            RemoveRange(*p->chars, index, take);
            count -= take;
        }
        MarkForLayout(p);
    }
    return count == 0;
}

const CharCell* NextCell(ModelPosition& position, bool advance) {
    ParagraphNode* node = position.node;
    int32_t index = position.index + 1;
    // A loop, not a single step, because several nodes in a row may hold no cells.
    while (node && index >= node->charCount()) {
        node = node->nextInFlow();
        index = 0;
    }
    if (!node) return nullptr;
    // Without advance this is a peek; at the end of the flow the position also stays as it was.
    if (advance) position.set(node, index, -1);
    return node->charAt(index);
}

const CharCell* PrevCell(ModelPosition& position, bool advance) {
    ParagraphNode* node = position.node;
    int32_t index = position.index - 1;
    while (node && index < 0) {
        node = node->prev();
        // An empty node gives -1 here, so the loop goes on to the node before it.
        index = node ? node->charCount() - 1 : -1;
    }
    if (!node) return nullptr;
    if (advance) position.set(node, index, -1);
    return node->charAt(index);
}

bool SameTable(const FrameNode* a, const FrameNode* b) {
    const TableContent* ta = a && a->isTable() ? a->table() : nullptr;
    const TableContent* tb = b && b->isTable() ? b->table() : nullptr;
    // A continuation is created with the key of the table it continues, so pieces in different
    // frames match.
    return ta && tb && ta->tableKey == tb->tableKey;
}

void OffsetAll(FrameList& list, int32_t dx, int32_t dy) {
    for (FrameNode* f = list.first(); f; f = list.next(f)) {
        f->rect.left += dx;
        f->rect.right += dx;
        f->rect.top += dy;
        f->rect.bottom += dy;
    }
}

ParagraphNode* FindByFootnoteNumber(const FrameNode* frame, int32_t number) {
    const ParagraphList* list = frame ? frame->paragraphs() : nullptr;
    ParagraphNode* first = list ? list->first() : nullptr;
    if (!first) return nullptr;
    ParagraphNode* end = EndParagraph(frame);
    if (end == first) return nullptr;
    if (end) {
        // An end marker whose id is not above the number gives the node just before it, whatever
        // that node's id; otherwise only an exact id matches.
        if (end->noteId <= number) return list->prev(end);
        for (ParagraphNode* p = list->prev(end); p; p = list->prev(p))
            if (p->noteId == number) return p;
        return nullptr;
    }
    ParagraphNode* p = list->last();
    // Without an end marker the nearest id not above the number wins, or the first node if there
    // is none: among ids 3, 5 and 8, number 6 gives 5 and number 1 gives 3.
    while (p && p->noteId > number) {
        ParagraphNode* before = list->prev(p);
        if (!before) break;
        p = before;
    }
    return p;
}

void RenumberNoteNodes(int32_t number, ParagraphNode* node) {
    // The note keeps its id, which its reference and its mark hold; the number is what it shows.
    if (!node || node->noteId == 0 || !gWpDocument || !gWpDocument->engineRecord) return;
    gWpDocument->engineRecord->setShownFootnoteNumber(node->noteId, number);
}

void RaiseForFloatingTables(const WpDocument* document, const FrameNode* frame, ParagraphNode* first,
                            ParagraphNode* last, int32_t base, int32_t& height) {
    if (!frame || frame->direction == TextDirection::Vertical) return;
    for (ParagraphNode* p = first; p; p = p->nextInFlow()) {
        if (p->getFlag(ParaFlagNumber::HoldsAnchors)) {
            for (const CharCell& cell : p->cells()) {
                const FrameNode* f = cell.isAnchor() ? cell.frameById(document) : nullptr;
                // Any anchored frame that passes this test counts, whether or not it holds a
                // table.
                if (!f || f->positionFlags() != 0 || f->vertAnchor != kVerticalAnchorToParagraph) continue;
                // The frame's bottom measured from base: offset 100, lineBottom 1000, lineAbove
                // 200, base 500 and a frame 600 high need 1000.
                const int32_t needed =
                    f->vertOffset + p->lineBottom - p->lineAbove - base + (f->rect.bottom - f->rect.top);
                height = std::max(height, needed);
            }
        }
        if (p == last) break;
    }
    // The cap to the frame's inner height applies even when no frame raised the value, so height
    // can also come out smaller than it went in.
    height =
        std::min(height, frame->rect.bottom - frame->rect.top - frame->textRect.top - frame->textRect.bottom);
}

int32_t LeadingLabelCount(const ParagraphNode* node) {
    int32_t n = 0;
    // The loop relies on charAt giving null past the last cell.
    while (const CharCell* cell = node ? node->charAt(n) : nullptr) {
        if (!IsLabelCell(*cell)) break;
        ++n;
    }
    return n;
}

uint8_t LabelFlags(const CharCell& cell) {
    return cell.attrKind() == CellKind::Bookmark ? cell.attrFlags() : 0;
}

void RemoveLabelCells(FrameNode* frame) {
    ParagraphList* list = frame && frame->isTextContainer() ? frame->paragraphs() : nullptr;
    for (ParagraphNode* p = list ? list->first() : nullptr; p; p = list->next(p)) {
        if (!p->getFlag(ParaFlagNumber::Bit2) || !p->chars) continue;
        const bool clean = IsLaidOutAndClean(p);
        // Going backward, a removal shifts only cells already looked at.
        for (int32_t i = p->charCount() - 1; i >= 0; --i) {
            if (!IsLabelCell(*p->charAt(i))) continue;
            p->chars->removeAt(i);
            // cellX runs parallel to the cells; dropping the same index keeps both aligned, so the
            // node needs no new layout.
            if (clean) p->cellX.removeAt(i);
        }
        if (!clean) MarkForLayout(p);
    }
}

bool HasSpecialCells(const ParagraphNode* node) {
    if (!node) return false;
    // Reads the node's summary flags, not its cells. Bit2 is the one RemoveLabelCells checks, and
    // Bit3 is set when a line takes a table's notes.
    for (ParaFlagNumber f :
         {ParaFlagNumber::HoldsAnchors, ParaFlagNumber::Bit2, ParaFlagNumber::Bit3, ParaFlagNumber::Bit4,
          ParaFlagNumber::FieldMarker, ParaFlagNumber::Bit12, ParaFlagNumber::Bit13})
        if (node->getFlag(f)) return true;
    return false;
}

FrameNode* FindFlowParentBody(const FrameNode* frame, ParagraphNode** node, int32_t* index) {
    if (!frame || frame->kind == FrameKind::Body) return nullptr;
    // For a frame anchored inside a table cell, the first round reaches the cell and the second
    // goes from the cell to its table and on to the body. The depth limit also ends a chain of
    // anchors that loops.
    for (int depth = 0; frame && depth < kMaxNestingDepth; ++depth) {
        if (frame->kind == FrameKind::Cell)
            frame = frame->ownerCell ? frame->ownerCell->tableFrame() : nullptr;
        ParagraphNode* anchor = frame ? frame->anchorParagraph.get() : nullptr;
        FrameNode* owner = anchor && anchor->list ? anchor->list->owner : nullptr;
        if (!owner) return nullptr;
        if (owner->kind == FrameKind::Body) {
            // Node and index describe the outermost anchor, such as that of the enclosing table,
            // and are written only on success.
            if (node) *node = anchor;
            if (index) *index = frame->anchorCell;
            return owner;
        }
        frame = owner;
    }
    return nullptr;
}

bool NoteCellIsSuperscript(const WpDocument* document, const CharCell& cell) {
    if (cell.attrKind() != CellKind::Note) return false;
    const uint8_t flags = cell.attrFlags();
    // References are raised even without a document; the number marks follow the document's
    // footnote or endnote setting.
    if (flags == CellFlag::kFootnoteReference || flags == CellFlag::kEndnoteReference) return true;
    if (!document || !document->engineRecord) return false;
    if (flags == CellFlag::kFootnoteNumber) return document->engineRecord->footnotes.marksRaised != 0;
    if (flags == CellFlag::kEndnoteNumber) return document->engineRecord->endnotes.marksRaised != 0;
    return false;
}

}  // namespace kx
