// A grid document written by the fixture builder and opened through the events: its window
// follows the page's rows and columns, its page is drawn and sent, and the slide show reads its
// cells row by row, and search walks them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "frame/document/grid_view.h"
#include "frame/document/page_geometry.h"
#include "frame/document/slide_show.h"
#include "frame/document/viewer_document.h"
#include "frame/text/text_search.h"
#include "kxengine/kxengine.h"
#include "pageobj/model/grid_info.h"
#include "pageobj/model/marker_objects.h"
#include "support/engine_session.h"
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
    test::TickWhile(gTimer, &Listener, 200);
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
    ASSERT_EQ(test::InitializeEngine({480, 800, 144}, &Listener), KX_OK);
    ASSERT_EQ(test::OpenDocument(path, &Listener), KX_OK);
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

    test::FinalizeEngine(&Listener);
}

// The screen pixel over a page point (twips) of the current page.
Point ScreenAt(const ViewerDocument& doc, int32_t x, int32_t y) {
    constexpr int32_t kSpan = 100;
    const Point a = ScreenPointToPage(doc, 0, 0, false).point;
    const Point b = ScreenPointToPage(doc, kSpan, kSpan, false).point;
    return {int32_t(int64_t{x - a.x} * kSpan / (b.x - a.x)), int32_t(int64_t{y - a.y} * kSpan / (b.y - a.y))};
}

// A tap finds the link of an object where the grid's window shows it, and a touch takes the word
// of the cell under the finger.
TEST(GridDocument, TapsFindLinksThroughTheWindowAndTouchesTakeACellsWord) {
    constexpr int32_t kCell = 255, kLinkRow = 10;
    const char* kTarget = "https://example.com/sheet";
    test::ScratchFolder folder;
    const auto path = folder.path() / "linked.qdx";
    {
        test::QdxBuilder builder(SourceKind::GridDocument);
        const auto link = builder.Document().FindOrAddHyperlink({.target = WString::FromCStr(kTarget)});
        ASSERT_TRUE(link);
        PageObjectPage& page = builder.AddPage(kColumns, kRows);
        auto area = std::make_unique<PageLinkArea>();
        area->bounds = {0, kLinkRow * kCell, 3 * kCell, kCell};
        area->hyperlink = int16_t(*link);
        page.Append(std::move(area));
        auto grid = std::make_unique<PageGridInfo>();
        grid->cellLists.push_back(Row({"Name", "", "Total"}));
        grid->cellLists.push_back(nullptr);
        grid->cellLists.push_back(Row({"  Apples, pears", "12"}));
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

    // With the window at row 10 the link's row is the first one shown.
    const auto tap = [&](int32_t x, int32_t y) {
        char target[KX_TEXT_BUFFER_BYTES] = {};
        int result = -1;
        const Point at = ScreenAt(*doc, x, y);
        const int found = DvGetHyperLinkInfo(at.x, at.y, &result, nullptr, target, nullptr, &Listener);
        return found ? std::string(target) : std::string("<none>");
    };
    const int32_t inside = kCell / 2;
    EXPECT_EQ(tap(inside, kLinkRow * kCell + inside), kTarget) << "the window at its start";
    EXPECT_EQ(tap(inside, inside), "<none>");
    doc->grid.firstRow = kLinkRow;
    EXPECT_EQ(tap(inside, inside), kTarget) << "the window scrolled to the link's row";
    EXPECT_EQ(tap(inside, kLinkRow * kCell + inside), "<none>");

    // A touch on a cell takes its first word; an empty cell or one past the grid gives nothing.
    const auto touch = [&](int32_t x, int32_t y) {
        char text[KX_TEXT_BUFFER_BYTES] = {};
        const Point at = ScreenAt(*doc, x, y);
        return DvGetTouchStringInfo(at.x, at.y, text, &Listener) ? std::string(text) : std::string("<none>");
    };
    const struct {
        int32_t row, column;
        const char* word;
    } cases[] = {{2, 0, "Apples"}, {2, 1, "12"}, {0, 2, "Total"}, {0, 1, "<none>"}, {1, 0, "<none>"}};
    for (const auto& c : cases)
        EXPECT_EQ(touch(c.column * kCell + inside, c.row * kCell + inside), c.word)
            << c.row << "," << c.column;
    EXPECT_EQ(doc->grid.firstRow, 0) << "the window follows the scroll origin";
    EXPECT_EQ(doc->text.touch.touchStringPage, 0);

    // A run from the word at a point begins at the cell under it and takes the rest of the page;
    // an empty cell gives nothing.
    const auto runAt = [&](int32_t row, int32_t column) {
        gRun = "<none>";
        const Point at = ScreenAt(*doc, column * kCell + inside, row * kCell + inside);
        KxWordEvent event{.type = KX_EVENT_TOUCH_TEXT,
                          .parameter = KX_TEXT_RUN_WORD_AT_POINT,
                          .words = {-1, KX_TEXT_RUN_FROM_START, at.x, at.y}};
        DvSetGUIEvent(&event, &Listener);
        RunTimer();
        return gRun;
    };
    EXPECT_EQ(runAt(0, 2), "Total   Apples, pears 12 ");
    EXPECT_EQ(runAt(2, 1), "12 ");
    EXPECT_EQ(runAt(0, 1), "");
    // Between two points the run takes the block of cells from one to the other, row by row.
    const auto runBetween = [&](int32_t row1, int32_t column1, int32_t row2, int32_t column2) {
        gRun = "<none>";
        const Point a = ScreenAt(*doc, column1 * kCell + inside, row1 * kCell + inside);
        const Point b = ScreenAt(*doc, column2 * kCell + inside, row2 * kCell + inside);
        KxWordEvent event{.type = KX_EVENT_TOUCH_TEXT,
                          .parameter = KX_TEXT_RUN_BETWEEN_POINTS | KX_TEXT_RUN_MARK,
                          .words = {-1, KX_TEXT_RUN_FROM_START, a.x, a.y, b.x, b.y}};
        DvSetGUIEvent(&event, &Listener);
        RunTimer();
        return gRun;
    };
    EXPECT_EQ(runBetween(0, 0, 2, 1), "Name   Apples, pears 12 ");
    EXPECT_EQ(runBetween(2, 2, 0, 1), "Total 12 ");
    const PageGridInfo* cells = doc->currentPageObject->GetGridInfo(uint8_t(SourceKind::GridDocument));
    ASSERT_EQ(cells->CellAt(0, 2)->searchHits.size(), 1u);
    EXPECT_TRUE(cells->CellAt(0, 0)->searchHits.empty()) << "outside the block";
    EXPECT_TRUE(cells->CellAt(2, 0)->searchHits.empty()) << "outside the block";
    EXPECT_EQ(runBetween(1, 0, 1, 1), "") << "an empty row";

    test::FinalizeEngine(&Listener);
}

// A grid's row and column counts are the file's page size, any int32: they are held to the largest
// sheet, so that the extent, the scrolls and the walks over the window stay in range.
TEST(GridDocument, CountsAtTheLimitsAreHeldToTheLargestSheet) {
    constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX;
    const struct {
        int32_t columns, rows;
        int32_t heldColumns, heldRows;
    } cases[] = {
        {kMax, kMax, kMaxGridColumns, kMaxGridRows},
        {kMaxGridColumns, kMaxGridRows, kMaxGridColumns, kMaxGridRows},
        {kMin, kMin, 0, 0},
        {-1, 3, 0, 3},
    };
    test::ScratchFolder folder;
    for (const auto& c : cases) {
        const auto path = folder.path() / "limits.qdx";
        ASSERT_EQ(test::InitializeEngine({480, 800, 144}, &Listener), KX_OK);
        {
            test::QdxBuilder builder(SourceKind::GridDocument);
            PageObjectPage& page = builder.AddPage(c.columns, c.rows);
            auto grid = std::make_unique<PageGridInfo>();
            grid->cellLists.push_back(Row({"corner"}));
            grid->cellListCount = 1;
            page.Append(std::move(grid));
            ASSERT_TRUE(builder.Write(path));
        }
        ASSERT_EQ(test::OpenDocument(path, &Listener), KX_OK);
        RunTimer();
        ViewerDocument* doc = GetCurrentDocument();
        ASSERT_TRUE(doc && doc->currentPageObject) << c.rows;
        EXPECT_EQ(doc->grid.rows, c.heldRows);
        EXPECT_EQ(doc->grid.columns, c.heldColumns);
        EXPECT_EQ(doc->flowHeight, std::max<int64_t>(int64_t{255} * c.heldRows, 8419)) << c.rows;
        EXPECT_EQ(doc->flowWidth, std::max<int64_t>(int64_t{255} * c.heldColumns, 5953)) << c.columns;
        // To the far corner by a jump and by pixels, and back.
        ScrollGrid(*doc, 32767, 32767);
        ComputeGridVisibleEnd(*doc);
        EXPECT_LE(doc->grid.lastRow, std::max(c.heldRows - 1, 0));
        ScrollGridTo(*doc, kMax, kMax);
        const GridPixelPosition far = GridCellToPoint(*doc, *CurrentGridInfo(*doc), GridScrollPosition(*doc));
        EXPECT_GE(far.y, 0);
        EXPECT_LE(doc->grid.firstRow, std::max(c.heldRows - 2, 0));
        ScrollGridTo(*doc, 0, 0);
        EXPECT_EQ(doc->grid.firstRow, 0);
        test::FinalizeEngine(&Listener);
    }
}

}  // namespace
}  // namespace kx
