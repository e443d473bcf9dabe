// Cutting a table at the end of a page. A line that anchors a table and meets the end of its
// frame's room asks where the table may be cut; the rows below the cut move into the table's next
// piece, anchored in the next line. A row that crosses the cut is split: each crossing cell keeps
// the lines that fit and a new cell in the next piece takes the rest, and both are marked as parts
// of one cut cell. Rows move by splicing their chain, never one by one.
#pragma once

#include <cstdint>

#include "base/allocator.h"

namespace kx {

class FrameNode;
class ParagraphNode;
class TableCell;
class TableContent;
class TableRow;
class WpDocument;

// What a cut knows of the line that asked for it, and what it reports back: that page layout must
// run again (footnotes moved with rows) down to a limit.
struct TableCutState {
    ParagraphNode* node = nullptr;
    int32_t bottomLimit = 0;
    bool pageNeedsLayout = false;
    int32_t layoutLimit = 0;
};

// How splitContent moves rows: below the line y, or every row but the first.
enum class TableSplitMode : int { AtLine = 1, WholeRows = 2 };

// What rowFitsCheck decides for a piece whose first row was laid out anew.
enum class RowFit : int { Keep = 0, Join = 1, KeepWithContent = 2, Removed = 3 };

class TableLayout {
  public:
    // The first positioned table anchored in the cells that may be cut at y; y moves up to the cut
    // line. With a mode other than 1 the table is answered without checks. Null when none may be
    // cut.
    static FrameNode* cutAtPageEnd(TableCutState& state, WpDocument* document, ParagraphNode* paragraph,
                                   int32_t& y, int32_t& anchorIndex, int mode, bool nested);
    // Cuts the tables nested in the cells that cross y, innermost first.
    static void cutNested(TableCutState& state, WpDocument* document, FrameNode* tableFrame, int32_t y,
                          int depth = 0);
    // Cuts a nested table at y into a new piece anchored after its own.
    static bool cutPiece(TableCutState& state, WpDocument* document, FrameNode* tableFrame, int32_t y,
                         int depth = 0);
    // Moves what lies below y (or every row after the first) into the next piece; false when
    // nothing moved.
    static bool splitContent(TableCutState& state, WpDocument* document, FrameNode* frame,
                             FrameNode* tableFrame, FrameNode* nextFrame, int32_t offset, int32_t y,
                             TableSplitMode mode);
    // Fits the cells of the tables anchored in the node whose text ends parked; true when a height
    // changed.
    static bool fitCellsHoldingEnd(WpDocument* document, ParagraphNode* node);
};

namespace tables {

// Moves the cut line y up to a row line or to the last line of text that fits in each crossing
// cell, never above lowerLimit.
void findBreakY(const TableContent& table, WpDocument* document, int32_t& y, int32_t lowerLimit, bool stop);

// Splits the crossing cells at y and answers the first row of the part below (null when nothing
// remains below; emptied is set when the part below came out empty). Nothing changes when the
// room of the pieces is unknown. The lower parts that took whole lines from their upper parts are
// added to movedLines when given.
TableRow* splitCellsAt(WpDocument* document, TableContent& table, FrameNode* nextPiece,
                       const Vector<TableCell*>& cells, int32_t y, bool inPageBody, bool& emptied,
                       Vector<TableCell*>* movedLines = nullptr);
// Ends the table above the row: the frame's bottom becomes the row's top, cells reaching below are
// split there. The row, now heading its own chain.
TableRow* splitAtRow(WpDocument* document, TableContent& table, TableRow* row);
// Splices the rows from first to the end of table's chain onto the top of the piece; with join the
// parts of cut cells meet again. The height moved. The cells on movedLines (splitCellsAt) keep the
// lines they took when they are laid out and fitted again.
int32_t moveRowsInto(WpDocument* document, FrameNode* piece, TableContent& table, TableRow* first, bool join,
                     const Vector<TableCell*>* movedLines = nullptr);

// What to do with a piece whose first row was laid out anew, given the room h above it.
RowFit rowFitsCheck(WpDocument* document, FrameNode* previous, FrameNode* piece, int32_t h);

// The groups of tables nested in the cells that cross y, with their own crossing cells.
void collectCrossing(WpDocument* document, Vector<Vector<FrameNode*>>& out, FrameNode* tableFrame, int32_t y,
                     int depth = 0);

}  // namespace tables
}  // namespace kx
