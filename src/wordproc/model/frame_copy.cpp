/*
 * Makes a deep copy of a frame's content, whichever kind it is. Groups and tables recurse: a group
 * copies its member frames and a table its cell frames, both through copyContent with the depth
 * raised by one. New nodes are held by unique_ptr until a list, row, table or frame takes them
 * over.
 */
#include <memory>

#include "wordproc/model/drawing_object.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/shape_base.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"

namespace kx {

void FrameNode::copyContent(const FrameNode& source) {
    copyContent(source, 0);
}

// Deeper content than kMaxNestingDepth is left out of the copy.
void FrameNode::copyContent(const FrameNode& source, int depth) {
    // Copying a frame onto itself would delete the content below before it is read.
    if (&source == this) return;
    copyShapeFrom(source);
    content_.reset();
    // The old content is already gone here, so a frame at the limit keeps its copied shape and
    // ends up empty.
    if (depth >= kMaxNestingDepth) return;
    if (source.paragraphs()) {
        copyParagraphsFrom(source);
    } else if (const FrameList* from = source.members()) {
        // The empty member list must be in place before the loop, which reaches it through
        // members().
        setContent(createContent(this, FrameKind::Group));
        for (const FrameNode* m = from->first(); m; m = from->next(m)) {
            std::unique_ptr<FrameNode> copy(m->clone(nullptr));
            copy->kind = m->kind;
            copy->copyContent(*m, depth + 1);
            // The append key links the copy at the end and leaves its own orderKey alone, so the
            // source's order is kept.
            members()->insertOrdered(copy.release(), kAppendOrderKey);
        }
    } else if (const DrawingObject* object = source.drawing()) {
        setContent(object->clone());
    } else if (const TableContent* from = source.table()) {
        // The depth is passed on unchanged; createInFrame adds one for the cell frames.
        TableContent::createInFrame(*this, *from, depth);
    }
}

void TableContent::createInFrame(FrameNode& frame, const TableContent& source, int depth) {
    auto to = std::make_unique<TableContent>();
    to->tableKey = source.tableKey;
    to->tableFlags = source.tableFlags;
    to->headerRows = source.headerRows;
    to->tableRect = source.tableRect;
    for (const TableRow* row = source.firstRow; row; row = row->next) {
        auto rowCopy = std::make_unique<TableRow>();
        rowCopy->cantSplit = row->cantSplit;
        for (const TableCell* cell = row->firstCell; cell; cell = cell->next) {
            auto cellCopy = std::make_unique<TableCell>();
            cellCopy->initFrom(nullptr, *cell, {}, false, nullptr, 0);
            cellCopy->mergeState = cell->mergeState;
            cellCopy->flags = cell->flags;
            if (const FrameNode* cellFrame = cell->frame()) {
                std::unique_ptr<FrameNode> frameCopy(cellFrame->clone(nullptr));
                frameCopy->copyContent(*cellFrame, depth + 1);
                cellCopy->setFrame(std::move(frameCopy));
            }
            rowCopy->appendCell(cellCopy.release());
        }
        to->appendRow(rowCopy.release());
    }
    // The table is attached once it is complete, so the frame does not hold a half-built one.
    frame.setContent(std::move(to));
}

}  // namespace kx
