/*
 * Works out where the rows and columns of a flow-layout page lie, scrolls the view over them and
 * turns points into cells and back. Sizes are summed in twips and become pixels at the document's
 * zoom and resolution. One axis type serves rows and columns alike, so the same walks run over
 * both and step across hidden runs. SetGridCounts must come first, since the walks stop at the
 * counts it stores in doc.grid. ScrollGrid moves the first cell, as a rule through ScrollGridTo,
 * then settles the offset inside it; ComputeGridVisibleEnd starts from that first cell and so
 * belongs after a scroll.
 */
#include "frame/document/grid_view.h"

#include <algorithm>
#include <cstdlib>

#include "base/units.h"
#include "base/yield.h"
#include "frame/document/document_reader.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_geometry.h"
#include "frame/document/viewer_document.h"
#include "pageobj/model/grid_info.h"
#include "pageobj/model/page_object_page.h"

namespace kx {

namespace {

// A page-fit grid prints on an A4 page; any other has at least half an A4 page on each axis.
constexpr int32_t kA4WidthTwips = 11906, kA4HeightTwips = 16838;
constexpr int32_t kMinFlowWidthTwips = 5953, kMinFlowHeightTwips = 8419;
// A scroll distance of exactly this size, either sign, is taken by ScrollGrid as a request for the
// end or start of the axis when the first cell is larger than the view.
constexpr int32_t kJump = 32767;
constexpr int32_t kToEnd = 2;
// A drag whose smaller component is below a fifth of the larger one moves along one axis.
constexpr int32_t kAxisLockRatio = 5;

bool IsUniformGrid(const ViewerDocument& doc) {
    return IsFlowSourceKind(&doc);
}

// Keeps a zoom of 0 or less out of the unit conversions.
int32_t Zoom(const ViewerDocument& doc) {
    return std::max(doc.zoom, 1);
}

// One index of an axis: its size and the next index that takes space or not.
struct AxisStep {
    int32_t size = 0;
    int32_t next = 0;
};

// Refers to the document and grid rather than copying them, so it must not outlive either. The
// count is copied when Rows or Columns builds it and does not follow later changes to doc.grid.
struct Axis {
    const ViewerDocument& doc;
    const PageGridInfo& grid;
    GridAxis which;
    int32_t count;

    int32_t DefaultSize() const {
        return which == GridAxis::Rows ? grid.defaultRowHeight : grid.defaultColumnWidth;
    }
    // In a uniform axis the runs are ignored and each index has the default size.
    bool Uniform() const { return doc.hasViewFlag(ViewFlag::Reflow) || IsUniformGrid(doc); }
    // Null means that the default size applies. Negative indexes are turned away before the cast,
    // which would make them very large.
    const GridRun* Run(int32_t index) const {
        if (Uniform() || index < 0) return nullptr;
        return grid.FindRun(static_cast<uint32_t>(index), which);
    }
    // The step at index, hidden runs skipped whole.
    AxisStep At(int32_t index) const {
        const GridRun* run = Run(index);
        if (!run) return {DefaultSize(), index + 1};
        if (run->hidden || run->size <= 0) {
            // A hidden run ending at 9, met at index 5 of 100, gives size 0 and next index 10. The
            // next index is at least index + 1, so loops over the axis always advance, and it does
            // not pass the count while index is below it.
            const int64_t after = int64_t{run->last} + 1;
            return {0,
                    static_cast<int32_t>(std::clamp<int64_t>(after, index + 1, std::max(count, index + 1)))};
        }
        return {run->size, index + 1};
    }
    // The size of one index with hidden runs counted at their size.
    int32_t RawSize(int32_t index) const {
        const GridRun* run = Run(index);
        return run ? std::max(run->size, 0) : DefaultSize();
    }
    // The sum of the sizes of the indexes before `end`.
    int64_t SumBefore(int32_t end) const {
        // A uniform axis needs no walk: 100 rows of 300 give 30000 at once.
        if (Uniform()) return int64_t{DefaultSize()} * std::max(end, 0);
        int64_t sum = 0;
        // A hidden run that reaches past end adds 0, so stepping over end does not disturb the
        // sum.
        for (int32_t i = 0; i < end;) {
            const AxisStep step = At(i);
            sum += step.size;
            i = step.next;
        }
        return sum;
    }
};

Axis Rows(const ViewerDocument& doc, const PageGridInfo& grid) {
    return {doc, grid, GridAxis::Rows, doc.grid.rows};
}
Axis Columns(const ViewerDocument& doc, const PageGridInfo& grid) {
    return {doc, grid, GridAxis::Columns, doc.grid.columns};
}

// The sum is capped before it is narrowed to 32 bits, so a very long sheet cannot wrap to a
// negative position.
int32_t RowPixels(const ViewerDocument& doc, int64_t twips) {
    return TwipsToPixelsEx(static_cast<int32_t>(std::min<int64_t>(twips, INT32_MAX)), Zoom(doc), false,
                           doc.dpiY);
}
int32_t ColumnPixels(const ViewerDocument& doc, int64_t twips) {
    return TwipsToPixels(static_cast<int32_t>(std::min<int64_t>(twips, INT32_MAX)), Zoom(doc), doc.dpiX);
}
int32_t ViewHeightTwips(const ViewerDocument& doc) {
    return PixelsToTwips(GetViewHeightPixels(doc), Zoom(doc), doc.dpiY);
}
int32_t ViewWidthTwips(const ViewerDocument& doc) {
    return PixelsToTwips(GetViewWidthPixels(doc), Zoom(doc), doc.dpiX);
}

// Walking up from the last index, the largest first index from which the view is still filled;
// 0 when the whole axis does not fill it.
int32_t MaxFirstIndex(const Axis& axis, int32_t view) {
    int64_t sum = 0;
    for (int32_t i = axis.count - 1; i >= 0; --i) {
        sum += axis.RawSize(i);
        if (sum >= view) return i;
    }
    return 0;
}

// The index the view reaches from `first`: the last one it shows whole, or one it shows in part
// when that one is larger than the view.
int32_t VisibleEnd(const Axis& axis, int32_t first, int32_t view) {
    int64_t sum = 0;
    int32_t index = std::max(first, 0);
    int32_t lastSize = axis.DefaultSize();
    while (sum < view && index < axis.count) {
        const AxisStep step = axis.At(index);
        sum += step.size;
        if (const GridRun* run = axis.Run(index))
            lastSize = run->size;
        else
            lastSize = axis.DefaultSize();
        index = step.next;
    }
    if (sum > view && view >= lastSize) --index;
    return std::min(index, axis.count - 1);
}

// Where a walk from index 0 stops below a position in twips: the index reached, the sum of the
// sizes before it and the size of the last index added.
struct AxisWalk {
    int32_t index = 0, previous = 0;
    int64_t sum = 0;
    int32_t lastSize = 0;
};
// A sheet may have a million rows: the walk over them lets the other tasks in at every row.
AxisWalk WalkTo(const Axis& axis, int64_t position, int32_t limit) {
    AxisWalk walk;
    const bool rows = axis.which == GridAxis::Rows;
    while (walk.sum < position && walk.index < limit) {
        // Other tasks may run here, in the middle of a row walk; column walks do not yield.
        if (rows) YieldPoint();
        const AxisStep step = axis.At(walk.index);
        walk.previous = walk.index;
        walk.sum += step.size;
        walk.lastSize = step.size;
        walk.index = step.next;
    }
    return walk;
}

// ScrollGridTo along one axis for a grid with runs.
struct AxisTarget {
    int32_t first = 0;
    int32_t origin = 0;  // while printing
    int32_t offset = 0;
};
AxisTarget PlaceOnAxis(const ViewerDocument& doc, const Axis& axis, int32_t pixels, bool vertical,
                       int32_t limit) {
    const auto toPixels = [&](int64_t twips) {
        return vertical ? RowPixels(doc, twips) : ColumnPixels(doc, twips);
    };
    const int32_t twips = PixelsToTwips(pixels, Zoom(doc), vertical ? doc.dpiY : doc.dpiX);
    const AxisWalk walk = WalkTo(axis, twips, limit);
    AxisTarget target{.first = walk.index};
    // The walk ended exactly on the position, or ran into the limit; in that case the rest of the
    // distance becomes the offset.
    if (walk.sum <= twips) {
        target.origin = toPixels(walk.sum);
        target.offset = pixels - target.origin;
    } else if (walk.lastSize > twips) {
        // The last index alone is larger than the whole distance, so the one after it comes first:
        // 200 twips into rows of 300 gives row 1 with no offset.
        target.origin = toPixels(walk.sum);
    } else {
        // The overshoot is undone. With sizes of 300, 700 twips gives index 2, an origin of 600
        // twips and the remaining 100 twips, in pixels, as the offset.
        target.first = walk.previous;
        target.origin = toPixels(walk.sum - walk.lastSize);
        target.offset = pixels - target.origin;
    }
    // The limit is negative on a grid with too few rows or columns, hence the floor of 0 for both
    // bounds.
    target.first = std::clamp(target.first, 0, std::max(limit, 0));
    return target;
}

// Walking an axis from index 0 to a pixel position: the index whose far edge passes it, with its
// start and size in twips, and the index shown first at the scroll origin with the origin's
// offset into it.
struct AxisPick {
    int32_t index = -1;
    int64_t start = 0;
    int32_t size = 0;
    int32_t firstShown = 0, offset = 0;
};
// Edges are converted from the running sum and not size by size, so rounding errors do not pile up
// along the axis. The index stays -1 when the position lies past the last one.
AxisPick PickOnAxis(const ViewerDocument& doc, const Axis& axis, int32_t at, int32_t origin, bool vertical) {
    const auto toPixels = [&](int64_t twips) {
        return vertical ? RowPixels(doc, twips) : ColumnPixels(doc, twips);
    };
    AxisPick pick;
    int64_t sum = 0;
    for (int32_t i = 0; i < axis.count;) {
        const AxisStep step = axis.At(i);
        // Each index that starts before the origin replaces the one before, so the last such index
        // remains. With rows of 20 pixels and an origin of 50, the starts 0, 20 and 40 pass,
        // giving row 2 with offset 10.
        if (const int32_t start = toPixels(sum); start < origin) {
            pick.firstShown = i;
            pick.offset = origin - start;
        }
        // Indexes without size cannot be picked. The walk ends at the hit, so the origin is looked
        // for only up to that index.
        if (step.size > 0 && toPixels(sum + step.size) > at) {
            pick.index = i;
            pick.start = sum;
            pick.size = step.size;
            return pick;
        }
        sum += step.size;
        i = step.next;
    }
    return pick;
}

}  // namespace

// Null stands for no page or a page without flow layout, and callers treat it as nothing to do.
const PageGridInfo* CurrentGridInfo(const ViewerDocument& doc) {
    if (!doc.currentPageObject || !IsFlowLayoutPage(doc)) return nullptr;
    return doc.currentPageObject->GetGridInfo(GetFrameContext().sourceKind);
}

int32_t GridRowHeight(const ViewerDocument& doc, const PageGridInfo& grid, int32_t row) {
    return Rows(doc, grid).At(row).size;
}

int32_t GridColumnWidth(const ViewerDocument& doc, const PageGridInfo& grid, int32_t column) {
    return Columns(doc, grid).At(column).size;
}

void SetGridCounts(ViewerDocument& doc, const PageObjectPage& page) {
    // On a grid page the header's height and width hold the numbers of rows and columns, not
    // lengths.
    doc.grid.rows = std::clamp(page.header.height, 0, kMaxGridRows);
    doc.grid.columns = std::clamp(page.header.width, 0, kMaxGridColumns);
}

// Sets the largest first row and column and the page's size in twips. The view is measured in
// twips at the current zoom, so the results hold for that zoom and view size only.
void UpdateGridPageExtent(ViewerDocument& doc) {
    const PageGridInfo* grid = doc.hasContent() ? CurrentGridInfo(doc) : nullptr;
    if (!grid) return;
    const int32_t viewHeight = ViewHeightTwips(doc), viewWidth = ViewWidthTwips(doc);
    const Axis rows = Rows(doc, *grid), columns = Columns(doc, *grid);
    int64_t contentHeight, contentWidth;
    if (IsUniformGrid(doc)) {
        // A default size of 0 would otherwise divide by zero below.
        const int32_t rowHeight = std::max<int32_t>(grid->defaultRowHeight, 1);
        const int32_t columnWidth = std::max<int32_t>(grid->defaultColumnWidth, 1);
        // With 100 rows of 300 and a view of 1000, three whole rows fit and the largest first row
        // is 97.
        doc.grid.maxFirstRow = std::max(0, doc.grid.rows - viewHeight / rowHeight);
        doc.grid.maxFirstColumn = std::max(0, doc.grid.columns - viewWidth / columnWidth);
        contentHeight = int64_t{rowHeight} * std::max(doc.grid.rows, 0);
        contentWidth = int64_t{columnWidth} * std::max(doc.grid.columns, 0);
    } else {
        doc.grid.maxFirstRow = MaxFirstIndex(rows, viewHeight);
        doc.grid.maxFirstColumn = MaxFirstIndex(columns, viewWidth);
        contentHeight = rows.SumBefore(rows.count);
        contentWidth = columns.SumBefore(columns.count);
    }
    // Only the page size is replaced by A4; the largest first row and column computed above stay.
    if (grid->headerFlag2) {
        doc.flowWidth = kA4WidthTwips;
        doc.flowHeight = kA4HeightTwips;
        return;
    }
    doc.flowWidth = static_cast<int32_t>(std::clamp<int64_t>(contentWidth, kMinFlowWidthTwips, INT32_MAX));
    doc.flowHeight = static_cast<int32_t>(std::clamp<int64_t>(contentHeight, kMinFlowHeightTwips, INT32_MAX));
}

void ComputeGridVisibleEnd(ViewerDocument& doc) {
    const PageGridInfo* grid = CurrentGridInfo(doc);
    // In the reflow view the last row and column keep their former values.
    if (!grid || doc.hasViewFlag(ViewFlag::Reflow)) return;
    doc.grid.lastRow = VisibleEnd(Rows(doc, *grid), doc.grid.firstRow, ViewHeightTwips(doc));
    doc.grid.lastColumn = VisibleEnd(Columns(doc, *grid), doc.grid.firstColumn, ViewWidthTwips(doc));
}

namespace {

// One axis of PointToGridCell: the index holding the position (twips), the twips where it starts.
struct AxisPlace {
    int32_t index = 0;
    int64_t start = 0;
};
// Walks forward only, from an index whose start the caller already knows; fromStart must belong to
// fromIndex. A position on a border goes to the index after it, because the far edge must lie
// strictly beyond the position.
AxisPlace PlaceOnGridAxis(const Axis& axis, int32_t fromIndex, int64_t fromStart, int64_t position) {
    AxisPlace place{std::max(fromIndex, 0), fromStart};
    while (place.index < axis.count) {
        const AxisStep step = axis.At(place.index);
        if (step.size > 0 && place.start + step.size > position) return place;
        place.start += step.size;
        place.index = step.next;
    }
    // Past the last index the cells are of the default size.
    const int32_t cell = std::max<int32_t>(axis.DefaultSize(), 1);
    // With 10 columns of 1000 and position 12500 the walk ends at index 10 and start 10000; two
    // more whole cells fit, giving index 12 and start 12000.
    const int64_t beyond = std::max<int64_t>(position - place.start, 0) / cell;
    place.index = static_cast<int32_t>(std::min<int64_t>(place.index + beyond, INT32_MAX));
    place.start += beyond * cell;
    return place;
}

int32_t ClampTwips(int64_t twips) {
    return static_cast<int32_t>(std::clamp<int64_t>(twips, INT32_MIN, INT32_MAX));
}

}  // namespace

ViewPosition PointToGridCell(const ViewerDocument& doc, const PageGridInfo& grid, const ViewPosition& start,
                             Point point) {
    return PointToGridCell(doc, grid, start, point, Zoom(doc));
}

// The start position saves walking from the first cell; an empty one begins at cell 0, 0. Cell
// start and offset are in twips and add up to the point. The cell may lie past the grid's counts,
// so callers that need a real cell must check.
ViewPosition PointToGridCell(const ViewerDocument& doc, const PageGridInfo& grid, const ViewPosition& start,
                             Point point, int32_t zoom) {
    zoom = std::max(zoom, 1);
    const int64_t x = PixelsToTwips(point.x, zoom, doc.dpiX);
    const int64_t y = PixelsToTwips(point.y, zoom, doc.dpiY);
    const AxisPlace column = PlaceOnGridAxis(Columns(doc, grid), start.cell.x, start.cellStart.x, x);
    const AxisPlace row = PlaceOnGridAxis(Rows(doc, grid), start.cell.y, start.cellStart.y, y);
    return {.cell = {column.index, row.index},
            .cellStart = {ClampTwips(column.start), ClampTwips(row.start)},
            .offset = {ClampTwips(x - column.start), ClampTwips(y - row.start)}};
}

GridPixelPosition GridCellToPoint(const ViewerDocument& doc, const PageGridInfo& grid,
                                  const ViewPosition& position) {
    const Axis columns = Columns(doc, grid), rows = Rows(doc, grid);
    const Point cell = position.cell;
    // A cell outside the counts gives a default position instead of an extrapolated one.
    if (cell.x < 0 || cell.y < 0 || cell.x >= columns.count || cell.y >= rows.count) return {};
    // The offset is added in twips before the conversion, so the result is rounded once.
    return {ColumnPixels(doc, columns.SumBefore(cell.x) + position.offset.x),
            RowPixels(doc, rows.SumBefore(cell.y) + position.offset.y)};
}

// The offsets are stored in twips first, and replaced by pixels when the source is a grid and the
// view is not reflowed. The conversion uses the copy's own zoom and resolution, not the
// document's.
void SetGridPosition(ViewState& copy, const ViewPosition& position) {
    copy.firstColumn = position.cell.x;
    copy.firstRow = position.cell.y;
    copy.cellOffsetX = position.offset.x;
    copy.cellOffsetY = position.offset.y;
    if (!IsGridSourceKind() || HasViewFlag(copy.viewFlags, ViewFlag::Reflow)) return;
    const int32_t zoom = std::max(copy.zoom, 1);
    copy.cellOffsetX = TwipsToPixels(position.offset.x, zoom, copy.dpiX);
    copy.cellOffsetY = TwipsToPixelsEx(position.offset.y, zoom, false, copy.dpiY);
}

// The offset inside the first cell is left out, so GetGridScrollPixels gives that cell's corner.
ViewPosition GridScrollPosition(const ViewerDocument& doc) {
    return {.cell = {doc.grid.firstColumn, doc.grid.firstRow}, .cellStart = {}, .offset = {}};
}

GridPixelPosition GetGridScrollPixels(const ViewerDocument& doc) {
    const PageGridInfo* grid = CurrentGridInfo(doc);
    return grid ? GridCellToPoint(doc, *grid, GridScrollPosition(doc)) : GridPixelPosition{};
}

void ScrollGridTo(ViewerDocument& doc, int32_t x, int32_t y) {
    const PageGridInfo* grid = CurrentGridInfo(doc);
    if (!grid) return;
    GridScrollState& g = doc.grid;
    if (IsUniformGrid(doc)) {
        const int32_t rowPixels = std::max(RowPixels(doc, grid->defaultRowHeight), 1);
        const int32_t columnPixels = std::max(ColumnPixels(doc, grid->defaultColumnWidth), 1);
        // With 100 rows of 20 pixels, y 450 gives row 22, and no y goes past row 97. A negative y,
        // or a grid of fewer than three rows, ends at row 0.
        g.firstRow = std::max(0, std::min(y / rowPixels, g.rows - 3));
        g.firstColumn = std::max(0, std::min(x / columnPixels, g.columns - 1));
        return;
    }
    const AxisTarget row = PlaceOnAxis(doc, Rows(doc, *grid), y, true, g.rows - 2);
    const AxisTarget column = PlaceOnAxis(doc, Columns(doc, *grid), x, false, g.columns - 1);
    g.firstRow = row.first;
    g.firstColumn = column.first;
    // Outside printing the offsets are left as they were, so ScrollGrid settles them itself after
    // this call.
    if (doc.printing) {
        doc.scrollOrigin = {column.origin, row.origin};
        g.cellOffsetX = column.offset;
        g.cellOffsetY = row.offset;
    }
}

// Besides finding the cell, this sets the first cell and its offsets from the scroll origin, even
// when the point then turns out to lie outside the grid.
std::optional<GridCellPlace> LocateGridCell(ViewerDocument& doc, Point pagePixels) {
    const PageGridInfo* grid = CurrentGridInfo(doc);
    if (!grid) return std::nullopt;
    GridScrollState& g = doc.grid;
    const AxisPick column = PickOnAxis(doc, Columns(doc, *grid), pagePixels.x, doc.scrollOrigin.x, false);
    const AxisPick row = PickOnAxis(doc, Rows(doc, *grid), pagePixels.y, doc.scrollOrigin.y, true);
    g.firstColumn = column.firstShown;
    g.cellOffsetX = column.offset;
    g.firstRow = row.firstShown;
    g.cellOffsetY = row.offset;
    const ViewPosition place = PointToGridCell(doc, *grid, {}, pagePixels);
    const Axis columns = Columns(doc, *grid), rows = Rows(doc, *grid);
    // Both tests are needed: the pick compares in pixels and the place in twips, and the place
    // runs on past the last index in cells of default size. The sizes below are read only for a
    // cell inside the counts.
    if (column.index < 0 || row.index < 0 || place.cell.x >= columns.count || place.cell.y >= rows.count)
        return std::nullopt;
    const int64_t width = columns.At(place.cell.x).size, height = rows.At(place.cell.y).size;
    return GridCellPlace{
        .row = place.cell.y,
        .column = place.cell.x,
        .twips = {place.cellStart.x, place.cellStart.y, ClampTwips(place.cellStart.x + width),
                  ClampTwips(place.cellStart.y + height)}};
}

uint32_t GetCellOverflow(const ViewerDocument& doc, int32_t row, int32_t column) {
    // Cells of a uniform grid are never reported as larger than the view, so ScrollGrid moves such
    // a grid by whole cells.
    if (IsUniformGrid(doc) || !CurrentGridInfo(doc)) return 0;
    const CellPixelSize cell = GetCellSizePixels(doc, row, column);
    uint32_t bits = 0;
    if (cell.width > GetViewWidthPixels(doc)) bits |= kColumnWiderThanView;
    if (cell.height > GetViewHeightPixels(doc)) bits |= kRowTallerThanView;
    return bits;
}

CellPixelSize GetCellSizePixels(const ViewerDocument& doc, int32_t row, int32_t column) {
    const PageGridInfo* grid = CurrentGridInfo(doc);
    if (!grid) return {};
    return {ColumnPixels(doc, GridColumnWidth(doc, *grid, column)),
            RowPixels(doc, GridRowHeight(doc, *grid, row))};
}

// Used after the first cell has changed, to choose which end of an oversized cell shows. Moving up
// into a 900-pixel row with a 600-pixel view sets the offset to 300, so its bottom shows first.
// Moving down with edge 0 leaves the offset at the start. With kToEnd the direction is turned
// round: down or right goes to the far end.
void ScrollInsideCell(ViewerDocument& doc, int32_t row, int32_t column, int32_t key, int32_t edge,
                      bool vertical) {
    const uint32_t overflow = GetCellOverflow(doc, row, column);
    const CellPixelSize cell = GetCellSizePixels(doc, row, column);
    if (vertical) {
        const auto towardsFarSide =
            static_cast<ScrollKey>(key) == (edge == kToEnd ? ScrollKey::Down : ScrollKey::Up);
        if ((overflow & kRowTallerThanView) && towardsFarSide)
            doc.grid.cellOffsetY = cell.height - GetViewHeightPixels(doc);
        return;
    }
    const auto towardsFarSide =
        static_cast<ScrollKey>(key) == (edge == kToEnd ? ScrollKey::Right : ScrollKey::Left);
    if ((overflow & kColumnWiderThanView) && towardsFarSide)
        doc.grid.cellOffsetX = cell.width - GetViewWidthPixels(doc);
}

// Moves the first cell, then sets the offset inside it according to whether the cell changed. The
// old cell, its overflow bits, size and pixel position are read before anything moves, since later
// steps compare with them.
void ScrollGrid(ViewerDocument& doc, int32_t dx, int32_t dy) {
    if (!CurrentGridInfo(doc) || (dx == 0 && dy == 0)) return;
    // With dx 10 and dy 60, 60 / 5 = 12 is more than 10, so the drag is taken as purely vertical.
    if (std::abs(dx) < std::abs(dy) / kAxisLockRatio)
        dx = 0;
    else if (std::abs(dy) < std::abs(dx) / kAxisLockRatio)
        dy = 0;
    GridScrollState& g = doc.grid;
    const int32_t oldRow = g.firstRow, oldColumn = g.firstColumn;
    const uint32_t overflow = GetCellOverflow(doc, g.firstRow, g.firstColumn);
    const CellPixelSize cell = GetCellSizePixels(doc, g.firstRow, g.firstColumn);
    const GridPixelPosition at = GetGridScrollPixels(doc);
    if (!overflow) {
        // Movement here goes by whole cells, so a shorter forward drag is raised to the size of
        // the first cell.
        if (dx > 0 && dx < cell.width) dx = cell.width;
        if (dy > 0 && dy < cell.height) dy = cell.height;
        ScrollGridTo(doc, at.x + dx, at.y + dy);
    } else {
        // Columns first, keeping the row; then rows, keeping the column.
        if (dx == kJump) {
            g.firstColumn = std::max(g.columns - 1, 0);
        } else if (dx == -kJump) {
            g.firstColumn = 0;
        } else if (dx > 0 && (overflow & kColumnWiderThanView)) {
            // Inside a wide column the drag moves the offset, and the next column comes first once
            // offset and drag together reach the cell's width. With a width of 900 and offset 100,
            // dx 50 gives 150.
            if (g.cellOffsetX + dx >= cell.width)
                g.firstColumn = std::min(g.firstColumn + 1, std::max(g.columns - 1, 0));
            else
                g.cellOffsetX += dx;
        } else if (dx != 0) {
            if (dx > 0 && dx < cell.width) dx = cell.width;
            // ScrollGridTo sets both axes, so the row is put back afterwards; the rows are handled
            // on their own below.
            const int32_t row = g.firstRow;
            ScrollGridTo(doc, at.x + dx, at.y);
            g.firstRow = row;
        }
        if (dy == kJump) {
            g.firstRow = std::max(g.rows - 1, 0);
        } else if (dy == -kJump) {
            g.firstRow = 0;
        } else if (dy > 0 && (overflow & kRowTallerThanView)) {
            if (g.cellOffsetY + dy >= cell.height)
                g.firstRow = std::min(g.firstRow + 1, std::max(g.rows - 2, 0));
            else
                g.cellOffsetY += dy;
        } else if (dy != 0) {
            if (dy > 0 && dy < cell.height) dy = cell.height;
            // The column chosen above must survive this call, which would reset it from the old
            // position.
            const int32_t column = g.firstColumn;
            ScrollGridTo(doc, at.x, at.y + dy);
            g.firstColumn = column;
        }
    }
    if (g.firstRow != oldRow) {
        // The old offset belonged to the row left behind, so it is dropped before the new row's
        // end is chosen.
        g.cellOffsetY = 0;
        ScrollInsideCell(doc, g.firstRow, g.firstColumn,
                         static_cast<int32_t>(dy > 0 ? ScrollKey::Down : ScrollKey::Up),
                         dy == kJump ? kToEnd : 0, true);
    } else if ((overflow & kRowTallerThanView) && dy < 0) {
        // The row stayed the same, so an upward drag uses up the offset and stops at the row's
        // top: 30 with dy -50 gives 0.
        g.cellOffsetY = std::max(0, g.cellOffsetY + dy);
    }
    if (g.firstColumn != oldColumn) {
        g.cellOffsetX = 0;
        ScrollInsideCell(doc, g.firstRow, g.firstColumn,
                         static_cast<int32_t>(dx > 0 ? ScrollKey::Right : ScrollKey::Left),
                         std::abs(dx) == kJump ? kToEnd : 0, false);
    } else if (g.cellOffsetX != 0 && dx < 0) {
        g.cellOffsetX = std::max(0, g.cellOffsetX + dx);
    }
    // An offset never shows past the cell's far edge.
    const CellPixelSize now = GetCellSizePixels(doc, g.firstRow, g.firstColumn);
    // A cell that fits the view has an upper bound of 0, so its offset is always cleared.
    g.cellOffsetX = std::clamp(g.cellOffsetX, 0, std::max(0, now.width - GetViewWidthPixels(doc)));
    g.cellOffsetY = std::clamp(g.cellOffsetY, 0, std::max(0, now.height - GetViewHeightPixels(doc)));
}

// Any cell list counts as content without a look inside it; the page's objects are searched only
// when there is none.
bool GridPageHasContent(const ViewerDocument& doc) {
    const PageGridInfo* grid = CurrentGridInfo(doc);
    if (!grid) return false;
    if (!grid->cellLists.empty()) return true;
    const PageObjectPage& page = *doc.currentPageObject;
    for (size_t i = 0; i < page.GetObjectCount(); ++i)
        if (const PageObject* object = page.GetObject(i); object && IsDrawnGridObject(*object)) return true;
    return false;
}

bool IsDrawnGridObject(const PageObject& object) {
    switch (object.GetKind()) {
        case ObjectKind::TextBox:
        case ObjectKind::Picture:
        case ObjectKind::Primitive:
        case ObjectKind::Shape:
        case ObjectKind::ShapeGroup:
            return true;
        default:
            return false;
    }
}

}  // namespace kx
