// The window of a grid page: a page whose width and height count columns and rows, shown from
// a first visible row and column and scrolled cell by cell. This keeps the page's extent, the
// first and last visible row and column, the pixel offset inside a cell larger than the view,
// scrolling by a pixel delta, and the conversions between pixels and cells.
//
// Cell sizes are twips; a hidden run, or one whose size is 0, takes no space. Every walk stops
// at the grid's last row or column, and every divisor is at least one pixel or twip, so a grid
// from a document can neither overrun nor divide by zero.
#pragma once

#include <cstdint>
#include <optional>

#include "base/geometry.h"
#include "frame/document/view_position.h"

namespace kx {

class ViewerDocument;
class PageGridInfo;
class PageObject;
class PageObjectPage;
struct ViewState;

// The page's grid information when the current page is a grid page; else null.
const PageGridInfo* CurrentGridInfo(const ViewerDocument& doc);

// Sizes of one row or column in twips (0 for hidden ones); default sizes in the reflow view
// and on uniform grids.
int32_t GridRowHeight(const ViewerDocument& doc, const PageGridInfo& grid, int32_t row);
int32_t GridColumnWidth(const ViewerDocument& doc, const PageGridInfo& grid, int32_t column);

// The most rows and columns a grid page has: a sheet's last row is 1048575 and its last column
// 16383, so every walk over a grid stays bounded and no count near the int32 range is stepped past.
inline constexpr int32_t kMaxGridRows = 1 << 20, kMaxGridColumns = 1 << 14;
// Takes the current grid page's row and column counts (its height and width) from the page
// header, held to 0 .. the largest.
void SetGridCounts(ViewerDocument& doc, const PageObjectPage& page);

// Recomputes the largest first row and column that still fill the view and the content size
// (flowWidth, flowHeight) of the current grid page.
void UpdateGridPageExtent(ViewerDocument& doc);
// Sets the last row and column that the view reaches from the first visible ones.
void ComputeGridVisibleEnd(ViewerDocument& doc);

struct GridPixelPosition {
    int32_t x = 0, y = 0;
};
// The place under a point of the grid page (pixels at the zoom), found by walking the columns
// and rows on from `start`'s cell (whose cellStart says where that cell begins). Past the
// page's last column or row the rest of the way is counted in cells of the default size.
ViewPosition PointToGridCell(const ViewerDocument& doc, const PageGridInfo& grid, const ViewPosition& start,
                             Point point);
// The same for a point of the page drawn at another zoom than the document's.
ViewPosition PointToGridCell(const ViewerDocument& doc, const PageGridInfo& grid, const ViewPosition& start,
                             Point point, int32_t zoom);
// Points a copy of the view at a place of a grid page: its grid position becomes the place's
// cell, and its cell offsets the place's offset into the cell, converted to pixels at the copy's
// zoom on grid documents outside the reflow view (elsewhere the twips stand as they are).
void SetGridPosition(ViewState& copy, const ViewPosition& position);
// The inverse: the pixel position at the zoom of the place's cell corner plus its offset into
// the cell; (0, 0) for a place outside the page's columns and rows.
GridPixelPosition GridCellToPoint(const ViewerDocument& doc, const PageGridInfo& grid,
                                  const ViewPosition& position);
// The current grid page's first shown cell as a place on the page (no offset into it).
ViewPosition GridScrollPosition(const ViewerDocument& doc);
// The pixel position at the zoom of the first shown cell; (0, 0) without a grid page.
GridPixelPosition GetGridScrollPixels(const ViewerDocument& doc);
// Sets the first visible row and column from a pixel position; while printing also the scroll
// origin and the cell offsets. Yields between rows, where a cancel may raise.
void ScrollGridTo(ViewerDocument& doc, int32_t x, int32_t y);
// The grid's answer to a drag or fling by a pixel delta; +-32767 jumps to an end.
void ScrollGrid(ViewerDocument& doc, int32_t dx, int32_t dy);

// The cell of the current grid page under a point in page pixels (the scroll origin counted in):
// its row, column and rectangle in twips. The walk also sets the grid window from the scroll
// origin: the first row and column shown there and the origin's offsets into them. Nothing when
// the point lies past the grid's last row or column.
struct GridCellPlace {
    int32_t row = 0, column = 0;
    Rect twips;
};
std::optional<GridCellPlace> LocateGridCell(ViewerDocument& doc, Point pagePixels);

// Bits of GetCellOverflow.
enum CellOverflow : uint32_t { kColumnWiderThanView = 1, kRowTallerThanView = 2 };
uint32_t GetCellOverflow(const ViewerDocument& doc, int32_t row, int32_t column);
struct CellPixelSize {
    int32_t width = 0, height = 0;
};
// The column's width and the first visible row's height in pixels at the zoom.
CellPixelSize GetCellSizePixels(const ViewerDocument& doc, int32_t row, int32_t column);
// After a key scroll towards a cell's far side, keeps the view on that side of an oversized cell.
// key is a ScrollKey; edge 2 means the scroll went to the end.
void ScrollInsideCell(ViewerDocument& doc, int32_t row, int32_t column, int32_t key, int32_t edge,
                      bool vertical);

// Whether the current page of a grid document holds anything printable.
bool GridPageHasContent(const ViewerDocument& doc);
// Whether an object of the grid page is of a kind that is drawn (text, picture, primitive, shape).
bool IsDrawnGridObject(const PageObject& object);

}  // namespace kx
