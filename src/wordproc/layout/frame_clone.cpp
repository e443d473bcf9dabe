#include "wordproc/layout/frame_clone.h"

#include <memory>

#include "wordproc/model/char_cell.h"
#include "wordproc/model/field_table.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/wp_document.h"

namespace kx {

namespace {

constexpr char16_t kSpaceUnit = u' ';

FrameNode* CloneForPage(WpDocument* document, const FrameNode& frame, const FrameCloneContext* context,
                        int depth);

// A field-start cell names a copy of its record; the end cell that follows takes the same slot.
void CopyFieldCell(WpDocument* document, CharCell& cell, int32_t& lastStartSlot, int32_t& lastNewSlot) {
    const uint8_t flags = cell.specialFlags();
    if (!document->fieldTable) return;
    if (flags & CellFlag::kFieldStart) {
        const FieldRecord* record = document->fieldTable->findBySlot(cell.unit);
        if (!record) return;
        lastStartSlot = cell.unit;
        lastNewSlot = document->fieldTable->add(FieldTable::cloneRecord(*record));
        if (lastNewSlot > 0 && lastNewSlot <= 0xFFFF) cell.unit = char16_t(lastNewSlot);
    } else if ((flags & CellFlag::kFieldEnd) && cell.unit == lastStartSlot && lastNewSlot > 0 &&
               lastNewSlot <= 0xFFFF) {
        cell.unit = char16_t(lastNewSlot);
    }
}

// The copy of the frame an anchor cell names is anchored in the copied paragraph, not in the
// paragraph it was copied from, which may go before the copy does.
void CopyAnchorCell(WpDocument* document, ParagraphNode& paragraph, int32_t index,
                    const FrameCloneContext* context, int depth) {
    CharCell& cell = *paragraph.charAt(index);
    const FrameNode* anchored = cell.frameById(document);
    FrameNode* copy = anchored && depth < kMaxNestingDepth
                          ? CloneForPage(document, *anchored, context, depth + 1)
                          : nullptr;
    if (!copy) {
        cell.withAttrKind(CellKind::Text, 0);
        cell.unit = kSpaceUnit;
        return;
    }
    if (context && context->anchoredFrames)
        context->anchoredFrames->insertBefore(context->anchoredFrames->first(), copy);
    else
        document->floatingFrames.insertOrdered(copy, kAppendOrderKey);
    cell.unit = char16_t(copy->id());
    copy->anchorParagraph = &paragraph;
    copy->anchorCell = index;
}

// The copied paragraphs take copies of the fields and of the floating frames their cells name; a
// table's cells are walked the same way.
void CopyTextReferences(WpDocument* document, FrameNode& copy, const FrameCloneContext* context, int depth) {
    if (const TableContent* table = copy.table()) {
        for (const TableRow* row = table->firstRow; row; row = row->next)
            for (const TableCell* cell = row->firstCell; cell; cell = cell->next)
                if (cell->frame() && depth < kMaxNestingDepth)
                    CopyTextReferences(document, *cell->frame(), context, depth + 1);
        return;
    }
    ParagraphList* list = copy.paragraphs();
    if (!list) return;
    for (ParagraphNode* p = list->first(); p; p = p->next) {
        int32_t lastStartSlot = -1;
        int32_t lastNewSlot = -1;
        for (int32_t i = 0; i < p->charCount(); ++i) {
            CharCell& cell = *p->charAt(i);
            if (cell.attrKind() == CellKind::Field) CopyFieldCell(document, cell, lastStartSlot, lastNewSlot);
            if (cell.attrKind() == CellKind::Anchor) CopyAnchorCell(document, *p, i, context, depth);
        }
    }
}

FrameNode* CloneForPage(WpDocument* document, const FrameNode& frame, const FrameCloneContext* context,
                        int depth) {
    // Held while ids and copies are made, since running out of ids unwinds the load.
    std::unique_ptr<FrameNode> copy(CloneFrame(frame));
    if (!copy) return nullptr;
    if (!context || !context->keepIds) copy->setId(document->newFrameId());
    if (depth < kMaxNestingDepth) CopyTextReferences(document, *copy, context, depth);
    return copy.release();
}

}  // namespace

FrameNode* CloneFrame(const FrameNode& frame) {
    // Held while the content is copied: an allocation that fails there unwinds past this frame.
    std::unique_ptr<FrameNode> copy(frame.clone(nullptr));
    if (copy) copy->copyContent(frame);
    return copy.release();
}

FrameNode* CloneFrameForPage(WpDocument* document, const FrameNode& frame, const FrameCloneContext* context) {
    if (!document) return nullptr;
    return CloneForPage(document, frame, context, 0);
}

std::unique_ptr<ParagraphList> CloneParagraphList(const ParagraphList& list) {
    auto copy = std::make_unique<ParagraphList>();
    for (const ParagraphNode* p = list.first(); p; p = p->next)
        copy->append(new ParagraphNode(*p));
    return copy;
}

bool CollectAnchoredFrames(WpDocument* document, const CharArray& anchors, FrameList& target) {
    if (!document) return false;
    bool moved = false;
    for (const CharCell& cell : anchors) {
        if (cell.attrKind() != CellKind::Anchor) continue;
        FrameNode* frame = document->floatingFrames.findById(cell.unit);
        if (!frame || frame->ownerList != &document->floatingFrames) continue;
        document->floatingFrames.unlink(frame);
        target.insertOrdered(frame, kAppendOrderKey);
        moved = true;
    }
    return moved;
}

}  // namespace kx
