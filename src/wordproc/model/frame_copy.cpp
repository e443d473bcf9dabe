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
    if (&source == this) return;
    copyShapeFrom(source);
    content_.reset();
    if (depth >= kMaxNestingDepth) return;
    if (source.paragraphs()) {
        copyParagraphsFrom(source);
    } else if (const FrameList* from = source.members()) {
        setContent(createContent(this, FrameKind::Group));
        for (const FrameNode* m = from->first(); m; m = from->next(m)) {
            std::unique_ptr<FrameNode> copy(m->clone(nullptr));
            copy->kind = m->kind;
            copy->copyContent(*m, depth + 1);
            members()->insertOrdered(copy.release(), kAppendOrderKey);
        }
    } else if (const DrawingObject* object = source.drawing()) {
        setContent(object->clone());
    } else if (const TableContent* from = source.table()) {
        auto to = std::make_unique<TableContent>();
        to->tableKey = from->tableKey;
        to->tableFlags = from->tableFlags;
        to->headerRows = from->headerRows;
        to->tableRect = from->tableRect;
        for (const TableRow* row = from->firstRow; row; row = row->next) {
            auto rowCopy = std::make_unique<TableRow>();
            rowCopy->cantSplit = row->cantSplit;
            for (const TableCell* cell = row->firstCell; cell; cell = cell->next) {
                auto cellCopy = std::make_unique<TableCell>();
                cellCopy->initFrom(nullptr, *cell, {}, false, nullptr, 0);
                cellCopy->mergeState = cell->mergeState;
                cellCopy->flags = cell->flags;
                if (const FrameNode* frame = cell->frame()) {
                    std::unique_ptr<FrameNode> frameCopy(frame->clone(nullptr));
                    frameCopy->copyContent(*frame, depth + 1);
                    cellCopy->setFrame(std::move(frameCopy));
                }
                rowCopy->appendCell(cellCopy.release());
            }
            to->appendRow(rowCopy.release());
        }
        setContent(std::move(to));
    }
}

}  // namespace kx
