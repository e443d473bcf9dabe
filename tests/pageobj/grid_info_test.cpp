/*
 * Checks two lookups on a page grid: formats resolved from row and column runs, and merged cells
 * found by position. The run test builds up one grid and asserts between steps, so its statements
 * depend on their order. The map tests add records, call Build, then query Find, while UsesTable
 * tells which lookup Build picked.
 */
#include "pageobj/model/grid_info.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

void AddRun(PageGridInfo& grid, GridAxis axis, uint32_t first, uint32_t last, int16_t format) {
    auto run = std::make_unique<GridRun>();
    run->axis = uint8_t(axis), run->first = first, run->last = last, run->format = format;
    grid.runs.push_back(std::move(run));
}

TEST(PageGridInfo, FindsRunsAndTheirFormats) {
    PageGridInfo grid;
    // With no run to consult, the fallback is 15 in mode 0 and 0 in mode 1.
    EXPECT_EQ(grid.GetRunFormatIndex(0, 0), 15);
    grid.runFormatMode = 1;
    EXPECT_EQ(grid.GetRunFormatIndex(0, 0), 0);
    grid.runFormatMode = 0;
    AddRun(grid, GridAxis::Columns, 2, 4, 7);
    AddRun(grid, GridAxis::Rows, 1, 1, 9);
    AddRun(grid, GridAxis::Columns, 6, 8, 3);
    EXPECT_EQ(grid.FindRun(1, GridAxis::Columns), nullptr) << "before the first run of the axis";
    // Index 2 is the second column run, because the row run sits between them in the shared list.
    EXPECT_EQ(grid.FindRun(7, GridAxis::Columns), grid.runs[2].get());
    EXPECT_EQ(grid.FindRun(5, GridAxis::Columns), nullptr);
    EXPECT_EQ(grid.GetRunFormatIndex(1, 3), 9) << "the row's format";
    EXPECT_EQ(grid.GetRunFormatIndex(0, 3), 7) << "no row run: the column's";
    EXPECT_EQ(grid.GetCellFormatIndex(0, 0), 15);
    auto list = std::make_unique<GridCellList>();
    list->cells.push_back(std::make_unique<GridCell>());
    // Only the low 12 bits are the format index, so 0xF123 reads as 0x123.
    list->cells[0]->formatWord = 0xF123;
    grid.cellLists.push_back(std::move(list));
    EXPECT_EQ(grid.GetCellFormatIndex(0, 0), 0x123);
}

TEST(GridCellMap, TableAndSearchGiveTheSameAnswers) {
    for (int32_t spread : {10, 400}) {  // 400 x 400 cells is beyond the table
        GridCellMap map;
        // Ordered first column, first row, last column, last row. No two overlap, so the scan
        // below has at most one match.
        const int32_t rects[][4] = {{0, 0, 1, 1}, {3, 0, 4, 2}, {0, 5, spread, 6}, {2, 8, 2, spread}};
        for (const auto& r : rects) {
            auto cell = std::make_unique<MergedCell>();
            cell->firstColumn = r[0], cell->firstRow = r[1], cell->lastColumn = r[2], cell->lastRow = r[3];
            map.Add(std::move(cell));
        }
        map.Build();
        EXPECT_EQ(map.UsesTable(), spread == 10);
        for (int32_t row = -1; row < 12; ++row) {
            for (int32_t column = -1; column < 12; ++column) {
                const MergedCell* expected = nullptr;
                for (size_t i = 0; i < map.Count(); ++i)
                    if (map.At(i).Contains(row, column)) expected = &map.At(i);
                EXPECT_EQ(map.Find(row, column), expected) << spread << ": " << row << "," << column;
            }
        }
    }
}

TEST(GridCellMap, HugeBoundsDoNotOverflow) {
    GridCellMap map;
    auto cell = std::make_unique<MergedCell>();
    // The span here is 2^32 - 1, too large for int32_t arithmetic.
    cell->firstColumn = INT32_MIN, cell->firstRow = INT32_MIN, cell->lastColumn = INT32_MAX,
    cell->lastRow = INT32_MAX;
    map.Add(std::move(cell));
    map.Build();
    EXPECT_FALSE(map.UsesTable());
    EXPECT_EQ(map.Find(0, 0), &map.At(0));
}

TEST(GridCellMap, OverlappingRecordsAreSearched) {
    GridCellMap map;
    for (int i = 0; i < 3; ++i) {
        auto cell = std::make_unique<MergedCell>();
        cell->lastColumn = 9, cell->lastRow = 9;
        map.Add(std::move(cell));
    }
    map.Build();
    EXPECT_FALSE(map.UsesTable());
    // Three records cover this cell; which one is returned is left open.
    EXPECT_NE(map.Find(5, 5), nullptr);
}

}  // namespace
}  // namespace kx
