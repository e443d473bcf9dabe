// Table rows and cells. A table's content is a chain of rows, each a chain of cells; every cell owns a
// frame of kind Cell whose paragraphs are the cell's text. A row owns its cells, a table its rows; the
// cell's frame points back to the cell, the cell to its row and the row to its table.
//
// A vertical merge is a run of cells in one column: the first has state First, the cells below it
// Continues, the last Last; the frames of the continuing cells carry the first frame's id in linkId.
#pragma once

#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "base/geometry.h"

namespace kx {

class FrameNode;
class ParagraphNode;
class TableContent;
class TableRow;
class WpDocument;
class WpPage;

struct CellBorder {
    uint32_t style = 0;
    uint8_t flagA = 1;
    uint8_t flagB = 1;
    uint32_t width = 5;  // line layout keeps half of it clear inside the cell

    void init() { *this = CellBorder(); }
    friend bool operator==(const CellBorder&, const CellBorder&) = default;
};

// The four side borders in the order the readers fill them.
struct CellBorders {
    CellBorder sides[4];

    void init() { *this = CellBorders(); }
    void assign(const CellBorders& other) { *this = other; }
};

// The two diagonal borders and a word.
struct CellBorderPair : HeapObject {
    CellBorder first;
    CellBorder second;
    uint32_t word = 0;

    void assign(const CellBorderPair* other) {
        if (other) *this = *other;
    }
};

// What table layout keeps with a cell; deleted with it.
class TableCellExtra : public HeapObject {
  public:
    virtual ~TableCellExtra() = default;
};

enum class MergeState : int32_t { None = 0, First = 1, Continues = 2, Last = 3 };

class TableCell : public HeapObject {
  public:
    static constexpr uint8_t kNotFitted = 0x01;
    static constexpr uint8_t kIgnoreMinHeight = 0x02;

    explicit TableCell(TableRow* row = nullptr);
    TableCell(const TableCell&) = delete;
    TableCell& operator=(const TableCell&) = delete;
    ~TableCell();

    static void insertBefore(TableCell* a, TableCell* b);
    static void insertAfter(TableCell* a, TableCell* b);

    const Rect* rect() const;
    int32_t left() const;
    int32_t top() const;
    int32_t right() const;
    int32_t bottom() const;
    void setBottom(int32_t y);
    int32_t height() const;
    TableContent* table() const;
    FrameNode* tableFrame() const;

    FrameNode* createContentFrame(WpDocument* document, WpPage* page, const Rect* rect,
                                  const FrameNode* templateFrame);
    // What copyFrom takes over from the source cell.
    struct CopyParts {
        bool text = false;
        bool paragraphSettings = false;
        bool rect = false;
        bool shape = false;
    };
    void copyFrom(WpDocument* document, const TableCell& source, CopyParts parts, const Rect* rect,
                  int options);
    void initFrom(WpDocument* document, const TableCell& source, CopyParts parts, bool copyFrame,
                  const Rect* rect, int options);
    void setDiagonals(const CellBorderPair& pair);
    int mergeBelow(TableCell& other);
    int32_t contentHeight(WpDocument* document, bool fromFirst, bool includeFirstCellSize) const;

    FrameNode* frame() const { return frame_.get(); }
    void setFrame(std::unique_ptr<FrameNode> frame);
    std::unique_ptr<FrameNode> takeFrame();

    TableCell* next = nullptr;
    TableCell* prev = nullptr;
    MergeState mergeState = MergeState::None;
    int32_t minHeight = 0;  // twips; no floor with kIgnoreMinHeight
    CellBorders borders;
    std::unique_ptr<CellBorderPair> diagonals;
    std::unique_ptr<TableCellExtra> extra;
    TableRow* row = nullptr;
    uint8_t flags = 0;

  private:
    std::unique_ptr<FrameNode> frame_;
};

class TableRow : public HeapObject {
  public:
    TableRow() = default;
    // A row of `table` holding n new cells.
    TableRow(TableContent* table, int32_t n);
    TableRow(const TableRow&) = delete;
    TableRow& operator=(const TableRow&) = delete;
    ~TableRow() { deleteCells(); }

    void setFirstCell(TableCell* cell);
    TableCell* lastCell() const;
    int32_t cellCount() const;
    TableCell* cellAt(int32_t i) const;
    static void insertAfter(TableRow* a, TableRow* b);
    void appendCell(TableCell* cell);
    // Unlinks the cell; the caller owns it then.
    void removeCell(TableCell* cell);
    void deleteCells();
    static TableCell* nextCell(const TableCell* cell, bool wrap);
    // Every continuing cell of a merge in this row, and in the tables anchored inside such cells.
    void collectContinuationCells(WpDocument* document, Vector<TableCell*>& out) const;
    TableCell* findMergeCell(int32_t id, WpDocument* document) const;
    TableCell* cellAtX(const TableCell& cell) const;

    TableRow* prev = nullptr;
    TableRow* next = nullptr;
    TableContent* table = nullptr;
    TableCell* firstCell = nullptr;
    // The file keeps the row on one page: where it is taller than the room left, it moves to the
    // next page whole rather than starting where it stands.
    bool cantSplit = false;

  private:
    void collectContinuationCells(WpDocument* document, Vector<TableCell*>& out, int depth) const;
    TableCell* findMergeCell(int32_t id, WpDocument* document, int depth) const;
};

}  // namespace kx
