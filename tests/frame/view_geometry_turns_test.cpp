// Rectangles turned inside a page, the strips a scroll exposes, and grid positions on a page
// whose file gives cells of no size.
#include <gtest/gtest.h>

#include <memory>

#include "frame/grid_view.h"
#include "frame/view/view_geometry.h"
#include "pageobj/model/grid_info.h"
#include "pageobj/model/page_object_page.h"

namespace kx {
namespace {

TEST(PageRotation, TurnsARectangleOfThePageByQuarterTurns) {
    const struct {
        int32_t angle;
        Rect turned;
    } cases[] = {
        {0, {10, 20, 30, 40}},   {90, {160, 10, 180, 30}}, {180, {70, 160, 90, 180}},
        {270, {20, 70, 40, 90}}, {-90, {20, 70, 40, 90}},  {450, {160, 10, 180, 30}},
    };
    for (const auto& [angle, turned] : cases) {
        const Rect r = RotateRectInPage({10, 20, 30, 40}, angle, {100, 200});
        EXPECT_TRUE(RectEquals(r, turned))
            << angle << ": " << r.left << " " << r.top << " " << r.right << " " << r.bottom;
    }
}

TEST(ScrollStrips, AScrollExposesTheStripsTheOldPictureMisses) {
    const Rect view{0, 0, 479, 799};
    // A strip takes in the line it shares with the part still shown, so that a render into it
    // meets the old picture without a seam.
    const struct {
        Point delta;
        Rect horizontal, vertical;
    } cases[] = {
        {{0, 10}, {0, 789, 479, 799}, kEmptyRect},
        {{0, -25}, {0, 0, 479, 25}, kEmptyRect},
        {{-30, 0}, kEmptyRect, {0, 0, 30, 799}},
        {{40, 10}, {0, 789, 479, 799}, {439, 0, 479, 799}},
        {{0, 900}, view, kEmptyRect},  // past the view: all of it
    };
    for (const auto& c : cases) {
        const RenderContext context = ComputeScrollExposedRects(view, view, c.delta);
        EXPECT_TRUE(RectEquals(context.exposedHorizontal, c.horizontal)) << c.delta.x << ", " << c.delta.y;
        EXPECT_TRUE(RectEquals(context.exposedVertical, c.vertical)) << c.delta.x << ", " << c.delta.y;
    }
}

// A file's own counts may be as large as it likes: the walks stop at the largest sheet.
TEST(GridPositions, CellsOfNoSizeNeitherDivideByZeroNorLoop) {
    const struct {
        int32_t columns, rows, heldColumns, heldRows;
    } cases[] = {{50, 40, 50, 40}, {INT32_MAX, INT32_MAX, kMaxGridColumns, kMaxGridRows}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        PageObjectPage page;
        page.header.width = c.columns;
        page.header.height = c.rows;
        auto grid = std::make_unique<PageGridInfo>();
        grid->defaultColumnWidth = 0;
        grid->defaultRowHeight = 0;
        page.objects.push_back(std::move(grid));
        ViewPosition start;
        start.Init();
        ViewPosition at = PointToGridCell(page, start, {300, 500}, 144, 100);
        // Past the last cell the walk counts cells of one twip: 300 and 500 pixels at 144 dpi.
        EXPECT_EQ(at.cell.x, c.heldColumns + 3000);
        EXPECT_EQ(at.cell.y, c.heldRows + 5000);
        EXPECT_EQ(GridCellToPoint(page, at, 144, 100).x, 0) << "outside the page's bounds";
        at.cell = {c.heldColumns - 1, c.heldRows - 1};
        EXPECT_EQ(GridCellToPoint(page, at, 144, 100).x, 0) << "cells of no size";
    }
}

TEST(GridPositions, APointAndItsCellGoBothWays) {
    PageObjectPage page;
    page.header.width = 100;
    page.header.height = 100;
    auto grid = std::make_unique<PageGridInfo>();
    grid->defaultColumnWidth = 1000;  // 100 pixels at 144 dpi and 100 percent
    grid->defaultRowHeight = 300;
    auto wide = std::make_unique<GridRun>();
    wide->axis = uint8_t(GridAxis::Columns);
    wide->first = wide->last = 1;
    wide->size = 2000;
    grid->runs.push_back(std::move(wide));
    page.objects.push_back(std::move(grid));
    ViewPosition start;
    start.Init();
    const ViewPosition at = PointToGridCell(page, start, {250, 95}, 144, 100);
    EXPECT_EQ(at.cell.x, 1);  // column 0 is 100 pixels, column 1 200
    EXPECT_EQ(at.cell.y, 3);  // rows of 30 pixels
    EXPECT_EQ(at.cellStart.x, 1000);
    EXPECT_EQ(at.offset.x, 1500);
    const Point back = GridCellToPoint(page, at, 144, 100);
    EXPECT_EQ(back.x, 250);
    EXPECT_EQ(back.y, 95);
}

}  // namespace
}  // namespace kx
