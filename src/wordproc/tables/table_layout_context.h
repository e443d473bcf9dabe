// TableLayoutContext: changes the height of one cell's row. It is prepared for a cell (its frame,
// table and row), tells how far the row may shrink while every cell on the row's line keeps its
// text, and moves the line: the cells that end on it or reach across it grow, and everything below
// it moves down by the same amount.
//
// A change is applied at once, or, inside a fitting pass over a whole table, kept as a running
// offset: rows are visited from the top, each moves once by the sum of the changes above it when
// the pass reaches it, and the rows after the last visited one move when the pass ends. Cells that
// reach across later lines are kept in a short list, so that a later line moves their bottoms too.
#pragma once

#include <cstdint>

#include "base/allocator.h"
#include "wordproc/model/cell_list.h"

namespace kx {

class FrameNode;
class TableCell;
class TableContent;
class TableRow;
class WpDocument;

// A row line strictly inside a tall cell stays at least this far above the cell's bottom.
inline constexpr int32_t kMinRowLineGap = 360;

class TableLayoutContext {
  public:
    TableLayoutContext() = default;
    TableLayoutContext(const TableLayoutContext&) = delete;
    TableLayoutContext& operator=(const TableLayoutContext&) = delete;
    ~TableLayoutContext();

    // Prepares the context for the cell whose content frame this is; false when it is not a cell
    // of its table (FindCellPosition).
    bool prepare(WpDocument* document, FrameNode* cellFrame);
    bool findCellPosition();

    // How far the cell's bottom line may rise while every cell that ends on it or reaches across it
    // keeps its text; outMin receives the smallest slack of the cells ending on the line. Never
    // negative.
    int32_t rowSlack(bool useStored, int32_t* outMin) const;
    // rowSlack as a shrink (negative), lowering outMin by it.
    int32_t cellSlack(int32_t* outMin) const;
    // How much taller the cell must be for its text, or -1 when it fits.
    int32_t cellOverflow() const;

    // Moves the line y by dy (growth) and then raises the cells at it by shrink; with move the
    // cells that reach across keep their stored row height in step.
    void applyHeightChange(int32_t y, int32_t dy, int32_t move, int32_t extra, int32_t shrink);

    // Batched changes for a pass over one table from its top: the running offset.
    void beginBatch(TableContent* table);
    // Brings the row to the batch's present offset before its cells are looked at.
    void reachRow(TableRow* row);
    // Applies what is still owed to the rows after the last one reached and to the table frame.
    void endBatch();
    bool batching() const { return batchTable_ != nullptr; }

    WpDocument* document = nullptr;
    FrameNode* tableFrame = nullptr;
    FrameNode* cellFrame = nullptr;
    TableContent* table = nullptr;
    TableCell* cell = nullptr;
    int32_t rowIndex = -1;
    int32_t columnIndex = -1;

  private:
    void collectCellsAtLine(int32_t y);
    void applyAtLine(int32_t dy);
    void applyBelow(int32_t y, int32_t dy, int32_t move, int32_t extra);
    void relayoutCellText(TableCell& cell, int32_t offset);

    // The cells whose bottom lies on the line being moved, and those whose top lies on it.
    CellList endingOnLine_;
    CellList startingOnLine_;
    // The batch: the table, the last row reached, the offset owed to the rows after it and the
    // reached cells whose bottoms lie below their own row's line.
    TableContent* batchTable_ = nullptr;
    TableRow* reachedRow_ = nullptr;
    int32_t owed_ = 0;
    int32_t total_ = 0;
    Vector<TableCell*> tallCells_;
};

// Moves a cell's frame by (dx, dy) with the frames anchored in its text (nested tables with their
// own cells, to the model's nesting limit).
void MoveCellBy(WpDocument* document, TableCell& cell, int32_t dx, int32_t dy);

}  // namespace kx
