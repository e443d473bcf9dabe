// The grid window on a grid page built in memory: its extent, the last visible row and column,
// drags that move a cell at a time, and grids whose cell sizes could divide by zero.
#include "frame/document/grid_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/units.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_geometry.h"
#include "frame/document/screen_bitmap.h"
#include "frame/document/tile_set.h"
#include "frame/document/viewer_document.h"
#include "frame/document/zoom.h"
#include "frame/drawing/grid_print_plan.h"
#include "frame/drawing/page_drawing.h"
#include "frame/requests/view_navigation.h"
#include "graphics/bitmap/dib.h"
#include "pageobj/model/grid_info.h"
#include "pageobj/model/page_model_builder.h"
#include "pageobj/model/page_object_page.h"

namespace kx {
namespace {

constexpr int kDpi = 144;  // ten twips a pixel at 100 percent
constexpr uint8_t kGridSource = 10;

class GridViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetFrameContext();
        GetFrameContext().sourceKind = kGridSource;
        SetScreenSize(480, 255);
        doc_ = std::make_unique<ViewerDocument>();
        doc_->dpiX = doc_->dpiY = kDpi;
        doc_->content = &builder_.Document();
        doc_->currentPage = 1;
        auto grid = std::make_unique<PageGridInfo>();
        grid_ = grid.get();
        page_.Append(std::move(grid));
        SetGrid(100, 20);
        doc_->currentPageObject = &page_;
    }
    void TearDown() override { GetFrameContext().sourceKind = 0; }

    void SetGrid(int rows, int columns) {
        page_.header.height = rows;
        page_.header.width = columns;
        doc_->grid.rows = rows;
        doc_->grid.columns = columns;
    }
    void AddRowRun(uint32_t first, uint32_t last, int32_t size, bool hidden = false) {
        auto run = std::make_unique<GridRun>();
        run->axis = static_cast<uint8_t>(GridAxis::Rows);
        run->first = first;
        run->last = last;
        run->size = size;
        run->hidden = hidden;
        grid_->runs.push_back(std::move(run));
    }

    PageModelBuilder builder_;
    PageObjectPage page_;
    PageGridInfo* grid_ = nullptr;
    std::unique_ptr<ViewerDocument> doc_;
};

TEST_F(GridViewTest, ExtentAndContentSize) {
    ASSERT_TRUE(IsFlowLayoutPage(*doc_));
    UpdateGridPageExtent(*doc_);
    EXPECT_EQ(doc_->grid.maxFirstRow, 90) << "100 rows of 255 twips on a view of 2550 twips";
    EXPECT_EQ(doc_->flowWidth, 5953) << "a small grid gets half an A4 page";
    EXPECT_EQ(doc_->flowHeight, 100 * 255);
    grid_->headerFlag2 = 1;  // fit to page
    UpdateGridPageExtent(*doc_);
    EXPECT_EQ(doc_->flowWidth, 11906);
    EXPECT_EQ(doc_->flowHeight, 16838);
}

// A grid page shown at its own zoom scrolls as far as the view at that zoom allows.
TEST_F(GridViewTest, AFreshPageScrollsWithinItsExtentAtItsOwnZoom) {
    UpdateGridPageExtent(*doc_);
    const int32_t atHundred = doc_->grid.maxFirstRow;
    ResetZoomForPage(*doc_);
    ASSERT_NE(doc_->zoom, 100);
    const int32_t kept = doc_->grid.maxFirstRow;
    UpdateGridPageExtent(*doc_);
    EXPECT_EQ(kept, doc_->grid.maxFirstRow);
    EXPECT_NE(kept, atHundred);
}

TEST_F(GridViewTest, VisibleEndStopsAtTheLastRowShown) {
    const struct {
        int screenHeight;  // pixels; ten twips each
        int lastRow;
    } cases[] = {{60, 2}, {76, 2}, {77, 3}};  // 600, 760 and 770 twips; 765 is three rows exactly
    for (const auto& c : cases) {
        SetScreenSize(480, c.screenHeight);
        ComputeGridVisibleEnd(*doc_);
        EXPECT_EQ(doc_->grid.lastRow, c.lastRow) << c.screenHeight;
    }
}

TEST_F(GridViewTest, DragsMoveByWholeCellsAlongTheMainAxis) {
    ScrollGrid(*doc_, 3, 40);  // 3 < 40 / 5: only down
    EXPECT_EQ(doc_->grid.firstColumn, 0);
    EXPECT_EQ(doc_->grid.firstRow, 1) << "a short drag moves one whole row";
    ScrollGrid(*doc_, 0, 26 * 3);  // three rows of 25.5 pixels
    EXPECT_EQ(doc_->grid.firstRow, 4);
    ScrollGrid(*doc_, 0, -40);
    EXPECT_EQ(doc_->grid.firstRow, 2);
    ScrollGrid(*doc_, 40, 0);
    EXPECT_EQ(doc_->grid.firstColumn, 1);
    ScrollGridTo(*doc_, 1 << 30, 1 << 30);
    EXPECT_EQ(doc_->grid.firstRow, 98) << "never past the grid's last rows";
    EXPECT_EQ(doc_->grid.firstColumn, 19);
}

// A point of a grid page is a cell, where the cell starts and how far into it the point lies;
// hidden rows take no space, a tall row its own, and past the last column the cells are of the
// default size. The cell back to the point gives the point again.
TEST_F(GridViewTest, PointsAndGridCellsConvertBothWays) {
    SetGrid(10, 4);              // columns of the default 255 twips, 25.5 pixels at 100 percent
    AddRowRun(2, 4, 255, true);  // rows 2-4 hidden
    AddRowRun(6, 6, 1000);       // a tall row
    const ViewPosition origin{};
    const ViewPosition fromColumn1{.cell = {1, 5}, .cellStart = {255, 510}, .offset = {}};
    const struct {
        const ViewPosition& start;
        Point point;  // pixels; ten twips each
        ViewPosition place;
    } cases[] = {
        {origin, {0, 0}, {{0, 0}, {0, 0}, {0, 0}}},
        {origin, {30, 60}, {{1, 5}, {255, 510}, {45, 90}}},  // row 5 follows the hidden rows
        {origin, {0, 80}, {{0, 6}, {0, 765}, {0, 35}}},      // inside the tall row
        {origin, {200, 0}, {{7, 0}, {1785, 0}, {215, 0}}},   // past the fourth column
        {fromColumn1, {80, 60}, {{3, 5}, {765, 510}, {35, 90}}},
    };
    const PageGridInfo& grid = *CurrentGridInfo(*doc_);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + ", " + std::to_string(c.point.y));
        const ViewPosition place = PointToGridCell(*doc_, grid, c.start, c.point);
        EXPECT_EQ(place.cell, c.place.cell);
        EXPECT_EQ(place.cellStart, c.place.cellStart);
        EXPECT_EQ(place.offset, c.place.offset);
        if (place.cell.x >= 4) continue;
        const GridPixelPosition back = GridCellToPoint(*doc_, grid, place);
        EXPECT_EQ(back.x, c.point.x);
        EXPECT_EQ(back.y, c.point.y);
    }
    const GridPixelPosition outside =
        GridCellToPoint(*doc_, grid, {.cell = {4, 0}, .cellStart = {}, .offset = {3, 3}});
    EXPECT_EQ(outside.x, 0) << "a cell past the page's columns";
    EXPECT_EQ(outside.y, 0);
}

// Paints each pixel by where it lies on the grid page, found from the cell the view says it
// starts in and the offset into that cell: a tile drawn from another cell than its own shows
// another part of the page.
const ViewerDocument* gPaintedDoc = nullptr;
void PaintFromTheGridPosition(const PageDrawRequest& request) {
    const ViewState& view = request.view;
    const PageGridInfo& grid = *CurrentGridInfo(*gPaintedDoc);
    const GridPixelPosition cell = GridCellToPoint(
        *gPaintedDoc, grid, {.cell = {view.firstColumn, view.firstRow}, .cellStart = {}, .offset = {}});
    const int left = cell.x + view.cellOffsetX, top = cell.y + view.cellOffsetY;
    for (int y = 0; y < request.target.height(); ++y)
        for (int x = 0; x < request.target.width(); ++x)
            DibRow16(request.target, y)[x] = static_cast<uint16_t>((left + x) * 31 + (top + y) * 977);
}

// The tiles of a grid page each know the cell at their corner and are drawn from it, so that the
// page drawn in tiles is the page drawn whole.
TEST_F(GridViewTest, ATiledGridPageIsDrawnFromEachTilesOwnCell) {
    grid_->defaultColumnWidth = 300;  // 30 pixels
    grid_->defaultRowHeight = 200;    // 20 pixels
    auto run = std::make_unique<GridRun>();
    run->axis = static_cast<uint8_t>(GridAxis::Columns);
    run->first = 2;
    run->last = 3;
    run->size = 1000;  // two columns of 100 pixels
    grid_->runs.push_back(std::move(run));
    AddRowRun(10, 14, 200, true);  // rows 10-14 hidden
    UpdateGridPageExtent(*doc_);
    doc_->zoom = 100;
    doc_->scrollOrigin = {130, 310};
    gPaintedDoc = doc_.get();
    SetPageObjectsDrawer(&PaintFromTheGridPosition);
    RedrawView(*doc_);
    ASSERT_EQ(doc_->zoom, 100);
    const TileSet& tiles = doc_->tiles;
    ASSERT_TRUE(tiles.grid());
    // The whole page, from its first cell.
    const DibPtr whole = CreateDib(tiles.pageWidth(), tiles.pageHeight(), 16);
    ASSERT_TRUE(whole);
    ViewState page = doc_->viewState();
    page.originX = page.originY = 0;
    SetGridPosition(page, {});
    DrawPageContent(*doc_, page, *whole);
    SetPageObjectsDrawer(nullptr);
    int drawn = 0;
    for (size_t i = 0; i < tiles.madeTileCount(); ++i) {
        const auto& tile = static_cast<const GridTile&>(*tiles.madeTile(i));
        const Rect& r = tile.rect();
        const ViewPosition corner = PointToGridCell(*doc_, *grid_, {}, {r.left, r.top});
        EXPECT_EQ(tile.position.cell, corner.cell) << r.left << ", " << r.top;
        EXPECT_EQ(tile.position.offset, corner.offset) << r.left << ", " << r.top;
        if (!tile.valid() || !tile.bitmap()) continue;
        ++drawn;
        int differing = 0;
        for (int y = 0; y < tile.height(); ++y)
            for (int x = 0; x < tile.width(); ++x)
                differing += DibRow16(*tile.bitmap(), y)[x] != DibRow16(*whole, r.top + y)[r.left + x];
        EXPECT_EQ(differing, 0) << "the tile at " << r.left << ", " << r.top;
    }
    EXPECT_GE(drawn, 2) << "the view spans several tiles";
    // A set laid out anew for smaller tiles knows the cells of the tiles it keeps drawn.
    TileSet smaller;
    smaller.TakeTiles(doc_->tiles);
    const GridPlacement placement{.doc = *doc_, .grid = *grid_};
    smaller.Update(100, {70, 45}, {0, 0, smaller.pageWidth() - 1, smaller.pageHeight() - 1},
                   {130, 310, 609, 564}, &placement, 0xFFFFFF);
    ASSERT_GT(smaller.madeTileCount(), 4u);
    for (size_t i = 0; i < smaller.madeTileCount(); ++i) {
        const auto& tile = static_cast<const GridTile&>(*smaller.madeTile(i));
        const Rect& r = tile.rect();
        EXPECT_EQ(tile.position.cell, PointToGridCell(*doc_, *grid_, {}, {r.left, r.top}).cell)
            << r.left << ", " << r.top;
    }
}

TEST_F(GridViewTest, HiddenRowsTakeNoSpaceAndTallRowsScrollInside) {
    AddRowRun(0, 49, 255, true);  // rows 0-49 hidden
    AddRowRun(50, 50, 10000);     // a row taller than the view
    doc_->grid.firstRow = 50;
    EXPECT_EQ(GridCellToPoint(*doc_, *CurrentGridInfo(*doc_), GridScrollPosition(*doc_)).y, 0)
        << "the rows above take no space";
    EXPECT_EQ(GetCellOverflow(*doc_, 50, 0), uint32_t{kRowTallerThanView});
    ScrollGrid(*doc_, 0, 100);
    EXPECT_EQ(doc_->grid.firstRow, 50);
    EXPECT_EQ(doc_->grid.cellOffsetY, 100) << "the view moves inside the tall row";
    ScrollGrid(*doc_, 0, 32767);
    EXPECT_EQ(doc_->grid.firstRow, 99);
    EXPECT_EQ(doc_->grid.cellOffsetY, 0);
}

// Zooming into a rectangle of a grid page moves the grid window to its corner, not a scroll
// origin that the grid does not read.
TEST_F(GridViewTest, ZoomToARectangleStartsTheGridAtItsCorner) {
    ASSERT_EQ(doc_->zoom, 100);
    EXPECT_EQ(ZoomToRect(*doc_, {0, 51, 239, 127}), 1);  // rows of 25.5 pixels: row 2 starts at 51
    EXPECT_EQ(doc_->grid.firstRow, 2);
    EXPECT_EQ(doc_->grid.firstColumn, 0);
    EXPECT_EQ(doc_->zoom, 200) << "the rectangle's width fills the screen's";
    EXPECT_EQ(doc_->scrollOrigin, (Point{0, 0}));
}

TEST_F(GridViewTest, ZeroSizesNeverDivide) {
    grid_->defaultRowHeight = 0;
    grid_->defaultColumnWidth = 0;
    SetGrid(0, 0);
    UpdateGridPageExtent(*doc_);
    ComputeGridVisibleEnd(*doc_);
    ScrollGrid(*doc_, 50, 50);
    ScrollGridTo(*doc_, 100, 100);
    EXPECT_EQ(doc_->grid.firstRow, 0);
    EXPECT_EQ(doc_->grid.firstColumn, 0);
    doc_->zoom = 0;
    UpdateGridPageExtent(*doc_);
    EXPECT_GE(doc_->flowHeight, 8419);
}

TEST_F(GridViewTest, ContentIsCellsOrDrawnObjects) {
    EXPECT_FALSE(GridPageHasContent(*doc_));
    grid_->cellLists.push_back(std::make_unique<GridCellList>());
    EXPECT_TRUE(GridPageHasContent(*doc_));
}

// Counts the pages written and the first row of each.
struct Written {
    std::vector<int32_t> firstRows;
};
int CountPage(ViewerDocument& doc, void* context) {
    static_cast<Written*>(context)->firstRows.push_back(doc.grid.firstRow);
    return 1;
}

TEST_F(GridViewTest, PrintedPagesStopAfterTheLastWithContent) {
    SetScreenSize(480, 800);  // 31 rows of 25.5 pixels and 18 columns a page
    for (int row = 0; row <= 40; ++row)
        grid_->cellLists.push_back(row == 0 || row == 40 ? std::make_unique<GridCellList>() : nullptr);
    for (int row : {0, 40}) {
        auto cell = std::make_unique<GridCell>();
        cell->text = WString::FromCStr("x");
        grid_->cellLists[row]->cells.push_back(std::move(cell));
    }
    UpdateGridPageExtent(*doc_);
    doc_->grid.firstRow = 7;
    GridPrintPlan plan(*doc_, GridPrintOrder::DownFirst, true);
    Written written;
    EXPECT_EQ(PrintGridDocument(plan, &CountPage, &written), 1);
    ASSERT_GT(plan.PageCount(), 2u) << "the whole grid is planned";
    EXPECT_TRUE(plan.GetPage(0)->hasContent);
    EXPECT_TRUE(plan.GetPage(1)->hasContent);
    EXPECT_FALSE(plan.GetPage(plan.PageCount() - 1)->hasContent) << "blank pages after the last content";
    EXPECT_EQ(plan.GetPage(plan.PageCount()), nullptr);
    ASSERT_EQ(written.firstRows.size(), 2u);
    EXPECT_EQ(written.firstRows[0], 0);
    EXPECT_LE(written.firstRows[1], 40);
    EXPECT_EQ(doc_->grid.firstRow, 7) << "the view comes back";
    EXPECT_FALSE(doc_->printing);
}

}  // namespace
}  // namespace kx
