// PageGridInfo: the grid of a page of a flowing or grid document: default cell sizes, runs of
// columns or rows that share a size and format, the cells of each row, and the merged cells.
//
// Format numbers are 12 bits and index the document's grid cell formats.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "base/geometry.h"
#include "base/wstring.h"
#include "pageobj/model/page_object.h"

namespace kx {

inline constexpr uint16_t kDefaultCellSize = 255;
inline constexpr uint16_t kCellFormatMask = 0xFFF;

enum class GridAxis : uint8_t { Columns = 0, Rows = 1 };

struct GridRun : HeapObject {
    uint8_t axis = 0;  // a GridAxis
    uint32_t first = 0, last = 0;
    int16_t size16 = 0;
    int16_t format = 0;
    uint8_t hidden = 0;
    int32_t size = 0;
};

struct GridSearchHit {
    int32_t first = 0, last = 0;
};

struct GridCell : HeapObject {
    uint16_t formatWord = 0;  // the low 12 bits are the format number
    WString text;
    uint8_t cellFlag = 0;
    int16_t savedWord = 0;
    std::unique_ptr<Vector<std::array<int16_t, 2>>> pairs;  // optional
    Vector<GridSearchHit> searchHits;
    int32_t selectionFirst = -1, selectionLast = -1;
    Vector<Rect> charRects;

    WString GetText() const { return text; }
    void AddSearchHit(int32_t first, int32_t last) { searchHits.push_back({first, last}); }
};

struct GridCellList : HeapObject {
    Vector<std::unique_ptr<GridCell>> cells;  // by column; entries may be null
};

struct MergedCell : HeapObject {
    int32_t firstColumn = 0, firstRow = 0, lastColumn = 0, lastRow = 0;
    bool Contains(int32_t row, int32_t column) const {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
};

// The merged cells, answered through a table of one entry per cell of their bounds when that is
// small, else by searching the records sorted by first row and first column.
class GridCellMap {
  public:
    void Add(std::unique_ptr<MergedCell> cell) { records_.push_back(std::move(cell)); }
    void Build();
    const MergedCell* Find(int32_t row, int32_t column) const;
    size_t Count() const { return records_.size(); }
    const MergedCell& At(size_t i) const { return *records_[i]; }
    bool UsesTable() const { return tableCells_ != 0; }

  private:
    const MergedCell* Search(int32_t row, int32_t column) const;
    Vector<std::unique_ptr<MergedCell>> records_;
    int32_t firstColumn_ = 0, lastColumn_ = 0, firstRow_ = 0, lastRow_ = 0;
    struct TableDeleter {
        void operator()(const MergedCell** table) const;
    };
    std::unique_ptr<const MergedCell*[], TableDeleter> table_;
    uint64_t tableCells_ = 0;
    bool built_ = false;
};

class PageGridInfo : public PageObject {
  public:
    static constexpr bool IsKind(ObjectKind kind) { return kind == ObjectKind::GridInfo; }
    PageGridInfo() : PageObject(ObjectKind::GridInfo) {}

    uint32_t GetListCount() const { return cellListCount; }
    size_t GetRunCount() const { return runs.size(); }
    int32_t GetHorizontalInset1() const { return insets[0]; }
    int32_t GetHorizontalInset2() const { return insets[1]; }
    int32_t GetVerticalInset1() const { return insets[2]; }
    int32_t GetVerticalInset2() const { return insets[3]; }

    const GridRun* FindRun(uint32_t index, GridAxis axis) const;
    int32_t GetCellFormatIndex(uint32_t row, uint32_t column) const;
    int32_t GetRunFormatIndex(uint32_t row, uint32_t column) const;
    const MergedCell* FindMergedCell(int32_t row, int32_t column) const {
        return mergedCells.Find(row, column);
    }
    void TruncateCellLists(uint32_t n);
    void ClearCellSelections();
    const GridCell* CellAt(uint32_t row, uint32_t column) const;

    uint8_t headerByte = 0;
    uint16_t defaultColumnWidth = kDefaultCellSize, defaultRowHeight = kDefaultCellSize;
    std::array<int16_t, 4> headerWords{};
    uint32_t cellListCount = 0;
    uint8_t headerFlag = 0;
    uint8_t runFormatMode = 0;  // 0: the default format number is 15, else 0
    uint8_t headerFlag2 = 0;
    uint32_t fillCursor = 0;                          // the next cell list to fill while loading
    Vector<std::unique_ptr<GridRun>> runs;            // ascending
    Vector<std::unique_ptr<GridCellList>> cellLists;  // by row; entries may be null
    std::array<int32_t, 4> insets{};
    int32_t extra1 = 0, extra2 = 0;
    WString title, subtitle;
    GridCellMap mergedCells;
};

}  // namespace kx
