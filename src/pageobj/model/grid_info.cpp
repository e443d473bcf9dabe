/*
 * Answers which merged cell covers a grid position and which format number applies there. Build
 * sorts the collected merged cells, takes their common bounds and, if these are small, fills a
 * table with one pointer per position; Find rejects positions outside the bounds, then reads the
 * table or falls back on Search. A format comes from the cell itself if there is one, else from
 * the row and column runs.
 */
#include "pageobj/model/grid_info.h"

#include <algorithm>

#include "base/checked.h"
#include "base/heap.h"

namespace kx {

namespace {

// Above this many cells the merged cells are searched rather than tabled.
constexpr uint64_t kMaxTableCells = 16383;

constexpr int16_t DefaultFormat(uint8_t runFormatMode) {
    return runFormatMode == 0 ? 15 : 0;
}

}  // namespace

void GridCellMap::TableDeleter::operator()(const MergedCell** table) const {
    MemFree(table);
}

// Does its work once, so every Add must come before it; Find depends on the order and bounds set
// here.
void GridCellMap::Build() {
    if (built_) return;
    built_ = true;
    if (records_.empty()) return;
    // Search needs this order for its halving. Where records overlap, the later one in this order
    // wins both in the table and in Search.
    std::stable_sort(records_.begin(), records_.end(), [](const auto& a, const auto& b) {
        return a->firstRow != b->firstRow ? a->firstRow < b->firstRow : a->firstColumn < b->firstColumn;
    });
    firstColumn_ = firstRow_ = INT32_MAX;
    lastColumn_ = lastRow_ = INT32_MIN;
    for (const auto& r : records_) {
        firstColumn_ = std::min(firstColumn_, r->firstColumn);
        firstRow_ = std::min(firstRow_, r->firstRow);
        lastColumn_ = std::max(lastColumn_, r->lastColumn);
        lastRow_ = std::max(lastRow_, r->lastRow);
    }
    // Widened to 64 bits because the bounds may span the whole int32 range. Columns 2 to 5 and
    // rows 1 to 3 give 4 * 3 = 12 entries, and row 2, column 4 lands at (4 - 2) + (2 - 1) * 4 = 6.
    const uint64_t width = uint64_t(int64_t(lastColumn_) - firstColumn_) + 1;
    const uint64_t height = uint64_t(int64_t(lastRow_) - firstRow_) + 1;
    const auto cells = CheckedMul(width, height);
    if (!cells || *cells > kMaxTableCells) return;
    // Merged cells do not overlap, so their areas fit the table; records that claim more (a
    // damaged grid) are searched, which costs no more than their count.
    uint64_t covered = 0;
    for (const auto& r : records_) {
        covered += (uint64_t(int64_t(r->lastColumn) - r->firstColumn) + 1) *
                   (uint64_t(int64_t(r->lastRow) - r->firstRow) + 1);
        if (covered > *cells) return;
    }
    // A table that cannot be had leaves the map searching.
    // NOLINTNEXTLINE(bugprone-sizeof-expression): a table of pointers
    table_.reset(static_cast<const MergedCell**>(MemCalloc(*cells, sizeof(const MergedCell*))));
    if (!table_) return;
    tableCells_ = *cells;
    for (const auto& r : records_)
        for (int64_t row = r->firstRow; row <= r->lastRow; ++row)
            for (int64_t column = r->firstColumn; column <= r->lastColumn; ++column)
                table_[(column - firstColumn_) + (row - firstRow_) * width] = r.get();
}

const MergedCell* GridCellMap::Find(int32_t row, int32_t column) const {
    if (records_.empty()) return nullptr;
    if (row < firstRow_ || row > lastRow_ || column < firstColumn_ || column > lastColumn_) return nullptr;
    if (table_) {
        const int64_t width = int64_t(lastColumn_) - firstColumn_ + 1;
        return table_[(int64_t(column) - firstColumn_) + (int64_t(row) - firstRow_) * width];
    }
    return Search(row, column);
}

const MergedCell* GridCellMap::Search(int32_t row, int32_t column) const {
    const size_t count = records_.size();
    size_t position = count - 1;
    if (count > 2) {
        // The last record whose first row is not above the row.
        size_t low = 0, high = count - 1;
        while (low < high) {
            // Rounds up so that low = mid always advances: with low 0 and high 1, mid is 1, not 0
            // again.
            const size_t mid = low + (high - low + 1) / 2;
            if (records_[mid]->firstRow <= row)
                low = mid;
            else
                high = mid - 1;
        }
        position = low;
        while (position + 1 < count && records_[position + 1]->firstRow == records_[position]->firstRow &&
               column >= records_[position + 1]->firstColumn)
            ++position;
    }
    // Goes on to the front because a tall cell may start well above the row: for row 7, a cell
    // over rows 2 to 9 is found behind one that covers row 5 only.
    for (size_t i = position + 1; i-- > 0;) {
        const MergedCell& r = *records_[i];
        if (r.firstRow <= row && r.Contains(row, column)) return &r;
    }
    return nullptr;
}

// Relies on the runs of one axis being ascending: the first run that starts past the index proves
// that the index lies in a gap.
const GridRun* PageGridInfo::FindRun(uint32_t index, GridAxis axis) const {
    for (const auto& run : runs) {
        if (run->axis != uint8_t(axis)) continue;
        if (run->first > index) return nullptr;
        if (run->last >= index) return run.get();
    }
    return nullptr;
}

const GridCell* PageGridInfo::CellAt(uint32_t row, uint32_t column) const {
    if (row >= cellLists.size() || !cellLists[row]) return nullptr;
    const auto& cells = cellLists[row]->cells;
    return column < cells.size() ? cells[column].get() : nullptr;
}

int32_t PageGridInfo::GetCellFormatIndex(uint32_t row, uint32_t column) const {
    // A cell that exists decides alone, even with format 0; the mask drops the upper four bits, so
    // 0x300F gives 15.
    if (const GridCell* cell = CellAt(row, column)) return cell->formatWord & kCellFormatMask;
    return GetRunFormatIndex(row, column);
}

int32_t PageGridInfo::GetRunFormatIndex(uint32_t row, uint32_t column) const {
    const int16_t standard = DefaultFormat(runFormatMode);
    const GridRun* rowRun = FindRun(row, GridAxis::Rows);
    const GridRun* columnRun = FindRun(column, GridAxis::Columns);
    const int16_t r = rowRun ? rowRun->format : standard;
    const int16_t c = columnRun ? columnRun->format : standard;
    // The row's format wins only when it is not the default. In mode 0, row 15 with column 4 gives
    // 4, while row 7 with column 4 or 15 gives 7.
    return (r == standard || r == c) ? c : r;
}

void PageGridInfo::TruncateCellLists(uint32_t n) {
    // The list array only shrinks: a count from a file never makes room on its own.
    if (n < cellLists.size()) cellLists.resize(n);
    // May exceed the size of the array, which is why loops over the rows test both.
    cellListCount = n;
}

void PageGridInfo::ClearCellSelections() {
    for (uint32_t row = 0; row < cellListCount && row < cellLists.size(); ++row) {
        if (!cellLists[row]) continue;
        for (auto& cell : cellLists[row]->cells) {
            if (!cell) continue;
            cell->searchHits.clear();
            cell->selectionFirst = cell->selectionLast = -1;
        }
    }
}

}  // namespace kx
