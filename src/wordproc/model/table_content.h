// TableContent: the content of a table frame, a chain of rows. Pieces of one table cut across pages
// are frames of their own sharing tableKey. The table owns its rows.
#pragma once

#include <cstdint>

#include "base/allocator.h"
#include "base/geometry.h"
#include "wordproc/model/frame_content.h"

namespace kx {

class FrameNode;
class TableCell;
class TableRow;

class TableContent : public FrameContent {
  public:
    static constexpr uint8_t kKeepCellHeights = 0x08;
    // The table reads right to left: its first column stands on the right.
    static constexpr uint8_t kRightToLeft = 0x10;

    TableContent() = default;
    TableContent(const TableContent&) = delete;
    TableContent& operator=(const TableContent&) = delete;
    ~TableContent() override;
    FrameContentType contentType() const override { return FrameContentType::Table; }

    void setFirstRow(TableRow* row);
    TableCell* firstCell() const;
    TableRow* lastRow() const;
    int32_t rowCount() const;
    TableRow* rowAt(int32_t i) const;
    void appendRow(TableRow* row);
    // Unlinks the row; the caller owns it then.
    void removeRow(TableRow* row);
    // Removes and frees each cell (a cell that a vertical merge covers), and every row it leaves
    // without cells.
    void deleteCells(const Vector<TableCell*>& cells);

    TableRow* firstRow = nullptr;
    FrameNode* tableFrame = nullptr;
    int32_t tableKey = -1;  // shared by every piece of one table
    uint8_t tableFlags = 0;
    int32_t headerRows = 0;
    Rect tableRect = kEmptyRect;
};

}  // namespace kx
