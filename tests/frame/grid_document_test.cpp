// A grid document written by the fixture builder and opened through the events: its window
// follows the page's rows and columns, its page is drawn and sent, and the slide show reads its
// cells row by row, and search walks them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "frame/slide_show.h"
#include "frame/text/text_search.h"
#include "frame/viewer_document.h"
#include "kxengine/kxengine.h"
#include "pageobj/model/grid_info.h"
#include "support/qdx_builder.h"
#include "support/scratch_folder.h"

namespace kx {
namespace {

constexpr int kRows = 100, kColumns = 20;

bool gTimer = false;
int gScreens = 0;
uint16_t gCorner = 0;

std::string gRun;

void Listener(const KxResultEvent* result) {
    if (result->nType == KX_RESULT_TEXT_RUN) {
        const auto* run = static_cast<const KxTextRunResult*>(result->payload);
        gRun.assign(run->text ? run->text : "", size_t(run->length));
    }
    if (result->nType == KX_RESULT_TIMER_START) gTimer = true;
    if (result->nType == KX_RESULT_TIMER_STOP) gTimer = false;
    if (result->nType == KX_RESULT_DRAW_BITMAP) {
        ++gScreens;
        gCorner = static_cast<const _tagVELLBITMAPBUFFER*>(result->payload)->pixels[0];
    }
}

void RunTimer() {
    KxTimerEvent tick{.type = KX_EVENT_TIMER, .skip = 0};
    for (int i = 0; i < 200 && gTimer; ++i)
        DvSetGUIEvent(&tick, &Listener);
}

// A row of cells with the given texts, from column 0.
std::unique_ptr<GridCellList> Row(std::initializer_list<const char*> texts) {
    auto row = std::make_unique<GridCellList>();
    for (const char* text : texts) {
        auto cell = std::make_unique<GridCell>();
        cell->text = WString::FromCStr(text);
        row->cells.push_back(std::move(cell));
    }
    return row;
}

TEST(GridDocument, OpensDrawsAndReadsItsCells) {
    test::ScratchFolder folder;
    const auto path = folder.path() / "sheet.qdx";
    {
        test::QdxBuilder builder(SourceKind::GridDocument);
        PageObjectPage& page = builder.AddPage(kColumns, kRows);
        auto grid = std::make_unique<PageGridInfo>();
        grid->cellLists.push_back(Row({"Name", "", "Total"}));
        grid->cellLists.push_back(nullptr);
        grid->cellLists.push_back(Row({"  Apples ", "12"}));
        grid->cellListCount = static_cast<uint32_t>(grid->cellLists.size());
        page.Append(std::move(grid));
        ASSERT_TRUE(builder.Write(path));
    }
    KxInitializeEvent init{};
    init.type = KX_EVENT_INITIALIZE;
    init.screenWidth = 480;
    init.screenHeight = 800;
    init.screenDpi = 144;
    ASSERT_EQ(DvSetGUIEvent(&init, &Listener), KX_OK);
    KxOpenEvent open{};
    open.type = KX_EVENT_OPEN;
    path.string().copy(open.path, sizeof open.path - 1);
    ASSERT_EQ(DvSetGUIEvent(&open, &Listener), KX_OK);
    RunTimer();
    ViewerDocument* doc = GetCurrentDocument();
    ASSERT_TRUE(doc && doc->currentPageObject);
    EXPECT_EQ(doc->grid.rows, kRows);
    EXPECT_EQ(doc->grid.columns, kColumns);
    EXPECT_EQ(doc->flowHeight, kRows * 255);
    EXPECT_GE(doc->flowWidth, 5953);
    EXPECT_GT(gScreens, 0);
    EXPECT_EQ(gCorner, 0xFFFF) << "grid pages are drawn on white";

    KxWordEvent show{.type = KX_EVENT_SLIDE_SHOW, .parameter = 0, .words = {0, 1}};
    ASSERT_EQ(DvSetGUIEvent(&show, &Listener), KX_OK);
    ASSERT_TRUE(doc->slideShow);
    const SlideShowState& state = *doc->slideShow;
    const char* expected[] = {"Name", "Total", "Apples", "12"};
    ASSERT_EQ(state.texts.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_TRUE(state.texts[i] == WString::FromCStr(expected[i])) << i;
    // Each text's object is a box at its cell's top-left, in twips.
    EXPECT_EQ(state.objects[1]->bounds.left, 2 * 255);
    EXPECT_EQ(state.objects[2]->bounds.top, 2 * 255);
    RunTimer();
    KxWordEvent leave{.type = KX_EVENT_SLIDE_SHOW, .parameter = 0, .words = {2}};
    DvSetGUIEvent(&leave, &Listener);
    RunTimer();

    // Search walks the cells row by row, each hit becoming the grid's position in turn.
    const auto find = [&](bool backward) {
        const SearchAnswer answer = FindText(*doc, "a", {.backward = backward});
        return std::tuple{int(answer), doc->grid.firstRow, doc->grid.firstColumn};
    };
    EXPECT_EQ(find(false), (std::tuple{int(SearchAnswer::Found), 0, 0})) << "Name";
    EXPECT_EQ(doc->text.search.hitCount, 3) << "Name, Total, Apples";
    const GridCell* apples =
        doc->currentPageObject->GetGridInfo(uint8_t(SourceKind::GridDocument))->CellAt(2, 0);
    ASSERT_NE(apples, nullptr);
    ASSERT_EQ(apples->searchHits.size(), 1u);
    EXPECT_EQ(apples->searchHits[0].first, 2);
    EXPECT_EQ(find(false), (std::tuple{int(SearchAnswer::Found), 0, 2})) << "Total";
    EXPECT_EQ(find(true), (std::tuple{int(SearchAnswer::Found), 0, 0})) << "back to Name";
    ResetSearch(*doc);
    EXPECT_NE(FindText(*doc, "pears", {}), SearchAnswer::Found);
    ResetSearch(*doc);

    // Text runs read the cells row by row, each cell that holds text followed by one space.
    const auto run = [&](uint16_t flags, int32_t limit, int32_t mode) {
        gRun.clear();
        KxWordEvent event{.type = KX_EVENT_TOUCH_TEXT, .parameter = flags, .words = {limit, mode}};
        DvSetGUIEvent(&event, &Listener);
        RunTimer();
        return gRun;
    };
    EXPECT_EQ(run(0, -1, KX_TEXT_RUN_FROM_START), "Name Total   Apples  12 ");
    EXPECT_EQ(run(0, 6, KX_TEXT_RUN_FROM_START), "Name To");
    EXPECT_EQ(run(KX_TEXT_RUN_MARK, 6, KX_TEXT_RUN_NEXT), "tal   A");
    const GridCell* total =
        doc->currentPageObject->GetGridInfo(uint8_t(SourceKind::GridDocument))->CellAt(0, 2);
    ASSERT_EQ(total->searchHits.size(), 1u);
    EXPECT_EQ(total->searchHits[0].first, 2);
    EXPECT_EQ(total->searchHits[0].last, 4) << "the space after the cell is not the cell's";
    ASSERT_EQ(apples->searchHits.size(), 1u);
    EXPECT_EQ(apples->searchHits[0].first, 0);
    EXPECT_EQ(apples->searchHits[0].last, 2) << "the search's hit is gone, the run's is there";
    // One cell a request in paragraph mode.
    std::vector<std::string> cells;
    for (int mode = KX_TEXT_RUN_FROM_START;; mode = KX_TEXT_RUN_NEXT) {
        const std::string text = run(KX_TEXT_RUN_PARAGRAPHS, 100, mode);
        if (text.empty() || cells.size() > 4) break;
        cells.push_back(text);
    }
    EXPECT_EQ(cells, (std::vector<std::string>{"Name ", "Total ", "  Apples  ", "12 "}));

    KxFinalizeEvent finalize{.type = KX_EVENT_FINALIZE, .closeFirst = 1};
    DvSetGUIEvent(&finalize, &Listener);
}

}  // namespace
}  // namespace kx
