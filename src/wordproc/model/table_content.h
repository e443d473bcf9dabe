// TableContent: the content of a table frame, a chain of rows. Pieces of one table cut across pages
// are frames of their own sharing tableKey. The table owns its rows.
#pragma once

#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "base/geometry.h"
#include "wordproc/model/frame_content.h"

namespace kx {

class FrameNode;
class TableCell;
class TableRow;
class WpDocument;
class WpPage;

// How a new table's grid came out.
enum class TableCreateStatus : int { Made = 0, EmptyCells = 1, Failed = 2 };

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

    // A new table over the rectangle. With rows and columns it holds rows x columns equal cells and
    // the rectangle is trimmed to whole cells; without, it has no rows (a piece). Null, with the
    // status, when a cell would come out empty and that is not allowed.
    static std::unique_ptr<TableContent> createGrid(WpDocument& document, WpPage* page, Rect& rect,
                                                    int32_t rows, int32_t columns, uint8_t flags,
                                                    bool allowEmpty, TableCreateStatus& status);
    // Gives the frame a copy of the source table: its settings and a copy of every row and cell with
    // the cell's own frame and content, `depth` levels of tables deep already.
    static void createInFrame(FrameNode& frame, const TableContent& source, int depth);
    // Sets the rectangle of the frame that holds the table.
    void setFrameRect(const Rect& rect);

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
