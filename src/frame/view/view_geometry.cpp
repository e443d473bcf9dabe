#include "frame/view/view_geometry.h"

#include <algorithm>

#include "base/units.h"
#include "frame/frame_context.h"
#include "frame/grid_view.h"
#include "pageobj/model/grid_info.h"
#include "pageobj/model/page_object_page.h"

namespace kx {

namespace {

constexpr int32_t kQuarterTurn = 90, kHalfTurn = 180, kFullTurn = 360;

int32_t QuarterTurns(int32_t angle) {
    return ((angle % kFullTurn + kFullTurn) % kFullTurn) / kQuarterTurn;
}

// The size of one column or row of a grid page in twips: a visible run's, none for a hidden
// run, else the default.
int64_t CellSize(const PageGridInfo& grid, uint32_t index, GridAxis axis) {
    if (const GridRun* run = grid.FindRun(index, axis)) return run->hidden ? 0 : std::max(run->size, 0);
    return axis == GridAxis::Columns ? grid.defaultColumnWidth : grid.defaultRowHeight;
}

struct AxisWalk {
    int32_t index;
    int64_t start;  // twips
};

// From the start cell forward to the cell that holds `target` twips; past `bound` cells every
// cell has the default size, which a file may give as 0.
AxisWalk WalkAxis(const PageGridInfo& grid, GridAxis axis, AxisWalk from, int64_t target, int32_t bound) {
    AxisWalk at{std::max(from.index, 0), from.start};
    const int64_t fallback =
        std::max<int64_t>(axis == GridAxis::Columns ? grid.defaultColumnWidth : grid.defaultRowHeight, 1);
    while (at.start <= target) {
        if (at.index >= bound) {
            const int64_t cells = (target - at.start) / fallback;
            at.index = static_cast<int32_t>(std::min<int64_t>(at.index + cells, INT32_MAX));
            at.start += cells * fallback;
            break;
        }
        const int64_t size = CellSize(grid, static_cast<uint32_t>(at.index), axis);
        if (at.start + size > target) break;
        at.start += size;
        ++at.index;
    }
    return at;
}

int32_t Clamp32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The page's cell counts, held to the largest sheet as the grid view holds them: a file's own
// counts may be anything, and the walks below go cell by cell.
int32_t HeldColumns(const PageObjectPage& page) {
    return std::clamp(page.header.width, 0, kMaxGridColumns);
}

int32_t HeldRows(const PageObjectPage& page) {
    return std::clamp(page.header.height, 0, kMaxGridRows);
}

const PageGridInfo* GridOf(const PageObjectPage& page) {
    return page.GetGridInfo(GetFrameContext().sourceKind);
}

}  // namespace

Point RotatePointInPage(Point point, int32_t angle, PageSize size) {
    switch (QuarterTurns(angle)) {
        case 1:
            return {size.height - point.y, point.x};
        case 2:
            return {size.width - point.x, size.height - point.y};
        case 3:
            return {point.y, size.width - point.x};
        default:
            return point;
    }
}

Rect RotateRectInPage(const Rect& rect, int32_t angle, PageSize size) {
    const Point a = RotatePointInPage({rect.left, rect.top}, angle, size);
    const Point b = RotatePointInPage({rect.right, rect.bottom}, angle, size);
    Rect turned{a.x, a.y, b.x, b.y};
    RectNormalize(turned);
    return turned;
}

RenderContext ComputeScrollExposedRects(const Rect& viewRect, const Rect& newRect, Point delta) {
    RenderContext context{.previousView = viewRect, .currentView = newRect};
    Rect moved = viewRect;
    RectOffset(moved, -delta.x, -delta.y);
    if (!RectsOverlap(moved, viewRect)) {
        context.exposedHorizontal = viewRect;
        return context;
    }
    Rect byY = viewRect, byX = viewRect;
    RectOffset(byY, 0, -delta.y);
    RectOffset(byX, -delta.x, 0);
    Rect horizontal = kEmptyRect, vertical = kEmptyRect;
    if (delta.y != 0) RectRemainder(horizontal, viewRect, byY);
    if (delta.x != 0) RectRemainder(vertical, viewRect, byX);
    context.exposedHorizontal = horizontal;
    context.exposedVertical = RectEquals(horizontal, vertical) ? kEmptyRect : vertical;
    return context;
}

ViewPosition PointToGridCell(const PageObjectPage& page, const ViewPosition& start, Point point, int32_t dpi,
                             int32_t zoom) {
    const PageGridInfo* grid = GridOf(page);
    if (!grid) return start;
    const int64_t x = PixelsToTwips(point.x, zoom, dpi), y = PixelsToTwips(point.y, zoom, dpi);
    const auto origin = [](int32_t v) { return v == kEmptyMark ? 0 : v; };
    const AxisWalk column =
        WalkAxis(*grid, GridAxis::Columns, {origin(start.cell.x), origin(start.cellStart.x)},
                 origin(start.cellStart.x) + x, HeldColumns(page));
    const AxisWalk row = WalkAxis(*grid, GridAxis::Rows, {origin(start.cell.y), origin(start.cellStart.y)},
                                  origin(start.cellStart.y) + y, HeldRows(page));
    ViewPosition at = start;
    at.cell = {column.index, row.index};
    at.cellStart = {Clamp32(column.start), Clamp32(row.start)};
    at.offset = {Clamp32(origin(start.cellStart.x) + x - column.start),
                 Clamp32(origin(start.cellStart.y) + y - row.start)};
    return at;
}

Point GridCellToPoint(const PageObjectPage& page, const ViewPosition& position, int32_t dpi, int32_t zoom) {
    const PageGridInfo* grid = GridOf(page);
    const Point cell = position.cell;
    if (!grid || cell.x < 0 || cell.y < 0 || cell.x >= HeldColumns(page) || cell.y >= HeldRows(page))
        return {0, 0};
    int64_t x = 0, y = 0;
    for (int32_t column = 0; column < cell.x; ++column)
        x += TwipsToPixels(Clamp32(CellSize(*grid, static_cast<uint32_t>(column), GridAxis::Columns)), zoom,
                           dpi);
    for (int32_t row = 0; row < cell.y; ++row)
        y += TwipsToPixelsEx(Clamp32(CellSize(*grid, static_cast<uint32_t>(row), GridAxis::Rows)), zoom,
                             false, dpi);
    const auto inside = [](int32_t v) { return v == kEmptyMark ? 0 : v; };
    x += TwipsToPixels(inside(position.offset.x), zoom, dpi);
    y += TwipsToPixelsEx(inside(position.offset.y), zoom, false, dpi);
    return {Clamp32(x), Clamp32(y)};
}

}  // namespace kx
