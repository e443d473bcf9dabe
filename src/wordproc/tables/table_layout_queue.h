// TableLayoutQueue: the table pass of one document. After the document opens and after each load
// step, LayoutPendingTables lays out the text of every table not yet handled and fits each cell's
// height to its text: a row grows to its tallest cell and shrinks as far as every cell of it
// allows. Column widths are never computed: every cell keeps the width its reader gave it.
//
// The queue also hands out table keys, shared by the pieces of one table cut across pages.
#pragma once

#include <cstdint>

#include "base/allocator.h"
#include "wordproc/model/wp_document.h"

namespace kx {

class FrameNode;
class TableCell;
class TableContent;

class TableLayoutQueue : public WpDocumentPart {
  public:
    TableLayoutQueue();
    TableLayoutQueue(const TableLayoutQueue&) = delete;
    TableLayoutQueue& operator=(const TableLayoutQueue&) = delete;
    ~TableLayoutQueue() override;

    // The document's queue, made on first use.
    static TableLayoutQueue& of(WpDocument& document);

    void reset();
    // A key for a new table; keys are never handed out twice.
    int32_t newKey();

    // Fits the cells of pendingCells in order, then empties it. Rows grow and shrink with their
    // cells; the rows below a changed row move once, by the sum of the changes above them.
    void fitPending(WpDocument& document);
    // Puts the cell on the list and fits it at once.
    void fitOne(WpDocument& document, TableCell* cell);
    // Fits the cells that hold a nested table's anchor, out to the page body, so that the cells
    // around a table that grew grow with it; shape text frames on the way are laid out again.
    void fitAnchorChain(WpDocument& document, FrameNode* tableFrame);

    int32_t nextKey = 1;
    // The cells waiting to be fitted, in order.
    Vector<TableCell*> pendingCells;
    // When not 0, a cell's minimum height no longer holds a page's cut line (the document's cut word).
    int32_t cutWord = 0;
};

// The table pass: lays out and fits every table of the document's floating frames that has not
// been handled yet, marking each as handled (FrameNode::tableHandled).
void LayoutPendingTables(TableLayoutQueue& queue, WpDocument& document);

}  // namespace kx
