// The height a table cell needs for its text, and fitting cells to it.
#pragma once

#include <cstdint>

#include "base/allocator.h"

namespace kx {

class FrameNode;
class TableCell;
class TableContent;
class TableLayoutContext;
class WpDocument;
class WpPage;

// The smallest height a fitted cell takes.
inline constexpr int32_t kMinFittedCellHeight = 20;
// A cell's text is measured with the frame's bottom this far below its top.
inline constexpr int32_t kMeasuringCellHeight = 168'380'000;
// What neededHeight answers for a cell frame taller than the measuring height, or one of an
// unpositioned table that reaches beyond it: such a cell cannot be measured.
inline constexpr int32_t kCellNotMeasurable = -1;

namespace tables {

// Whether the table lets the cell's height follow its text.
bool cellMayFit(const TableContent* table, const TableCell* cell);

// The height the cell frame's text needs with its insets, at least kMinFittedCellHeight; with
// useMinimum a larger minHeight of an unmerged cell wins. kCellNotMeasurable for a frame that
// cannot be measured: callers keep the cell's height then.
int32_t neededHeight(WpDocument* document, WpPage* page, const FrameNode* tableFrame, FrameNode* cellFrame,
                     bool useMinimum);

// Applies a needed height to the cell's row: growing moves the line below the cell down, shrinking
// raises it as far as the other cells on the line allow; kCellNotMeasurable keeps the height.
void fitToHeight(WpDocument& document, TableLayoutContext& context, TableCell& cell, int32_t needed);

// Fits one cell (the last cell of a vertical merge counts the merge's first minHeight for the
// whole merge), then the cells that hold the table's anchor, outwards.
void fit(WpDocument& document, TableCell* cell);
// Lays out the listed cells' text from the last to the first and, with fitCells, fits each that is
// not merged or ends a merge. The cells also on `movedLines` hold whole lines laid out in place
// after they moved in from another part of their cell (a cut's lower part): for them, laying out
// and measuring take the placed lines as they stand and lay out only the parked ones, so that a
// cell cut page after page costs each line a bounded number of layouts. The result is the same.
void fitAll(WpDocument& document, const Vector<TableCell*>& cells, bool fitCells,
            const Vector<TableCell*>* movedLines = nullptr);

}  // namespace tables
}  // namespace kx
