// Every allocation that the table pass, the cutting and the joining make may fail: the run ends in
// the engine's exception, no row or line of text is lost, and closing the document gives back
// every byte.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/fault_injection.h"
#include "base/heap.h"
#include "base/zem_try.h"
#include "table_fixture.h"
#include "wordproc/tables/table_joining.h"
#include "wordproc/tables/table_layout_queue.h"

namespace kx {
namespace {

using test::kBodyTop;
using test::kLine;

constexpr size_t kHostHeap = 60u << 20;
constexpr uint32_t kFarOff = 0xFFFFFFFF;
constexpr int kRows = 40;
constexpr int kTallRow = 20;
constexpr int kTallLines = 120;

class TableAllocationTest : public test::TableFixture {
  protected:
    void SetUp() override { ASSERT_TRUE(CreateEngineHeap(kHostHeap)); }
    void TearDown() override {
        ClearFaults();
        InstallTableTextLayout(nullptr);
        DestroyEngineHeap();
    }

    // A table over four pages with a row taller than a page, and a table nested in its first cell.
    void Build() {
        TableFixture::SetUp();
        std::vector<int> lines(kRows, 1);
        lines[kTallRow] = kTallLines;
        table = TableOnPages(4, kRows, 300, lines, std::vector<int32_t>(kRows, 0));
        FrameNode* nested = MakeTable(page(1), 2, 1, kBodyTop, 300, {3, 3}, {0, 0});
        AnchorAt(*nested, *table->table()->firstCell()->frame()->firstParagraph());
    }

    // The pass, the cut across pages, and the pieces joined and merged again.
    void Run() {
        LayoutPendingTables(TableLayoutQueue::of(doc()), doc());
        std::vector<FrameNode*> pieces = CutAcrossPages(table);
        for (FrameNode* piece : pieces)
            for (const TableCell* cell = piece->table()->firstCell(); cell; cell = cell->next)
                splitRows += cell->mergeState == MergeState::Last;
        piecesMade = int(pieces.size());
        GatherOnFirstPage(pieces, kBodyTop + 100 * kBodyHeightForJoin);
        tables::joinPiecesFrom(&doc(), Body(1).firstParagraph(), Body(1).lastParagraph());
        tables::mergeSplitCells(*table->table(), &doc());
    }

    // Every line that any table holds.
    std::set<std::u16string> LinesInTables() {
        std::set<std::u16string> lines;
        for (FrameNode* f = doc().floatingFrames.first(); f; f = doc().floatingFrames.next(f))
            for (const TableRow* row = f->table() ? f->table()->firstRow : nullptr; row; row = row->next)
                for (const TableCell* cell = row->firstCell; cell; cell = cell->next)
                    for (const std::u16string& line : LinesOf(*cell))
                        lines.insert(line);
        return lines;
    }

    static constexpr int32_t kBodyHeightForJoin = 1000;
    FrameNode* table = nullptr;
    int piecesMade = 0;
    int splitRows = 0;
};

TEST_F(TableAllocationTest, EveryAllocationMayFail) {
    const size_t empty = GetHeapUsed();
    Build();
    const std::set<std::u16string> all = LinesInTables();
    FailAllocationAt(kFarOff);
    Run();
    const uint32_t taken = kFarOff - AllocationsBeforeFault();
    ClearFaults();
    EXPECT_EQ(LinesInTables(), all);
    EXPECT_EQ(piecesMade, 3);
    EXPECT_GT(splitRows, 0);  // the tall row was cut between its lines
    EXPECT_EQ(table->table()->rowCount(), kRows);
    TableFixture::TearDown();
    ASSERT_GT(taken, 10u);
    RecordProperty("allocations", int(taken));

    for (uint32_t n = 1; n <= taken; ++n) {
        ASSERT_EQ(GetHeapUsed(), empty) << "before run " << n;
        Build();
        FailAllocationAt(n);
        const int code = CatchInitialisation([&] { Run(); });
        ClearFaults();
        EXPECT_EQ(code, kCatchPointCode) << n;
        EXPECT_EQ(LinesInTables(), all) << "a line was lost when allocation " << n << " failed";
        TableFixture::TearDown();
    }
    EXPECT_EQ(GetHeapUsed(), empty);
}

}  // namespace
}  // namespace kx
