// Geometry the view is built on besides the layout itself: rectangles and points turned inside
// a page, the strips of the view that a scroll exposes, and positions inside grid pages, which
// the bookmark and info files store.
#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "frame/view/tile_set.h"

namespace kx {

class PageObjectPage;

struct PageSize {
    int32_t width = 0;
    int32_t height = 0;
};

// A rectangle or point of a page of `size`, turned clockwise by `angle` degrees (a quarter turn;
// negative angles count from 360) into the turned page, whose corner is again at (0, 0).
Rect RotateRectInPage(const Rect& rect, int32_t angle, PageSize size);
Point RotatePointInPage(Point point, int32_t angle, PageSize size);

// The render context of a scroll from viewRect by delta (the view's move): the strips of the
// view that the old picture does not cover. A move larger than the view exposes all of it.
RenderContext ComputeScrollExposedRects(const Rect& viewRect, const Rect& newRect, Point delta);

// A position inside a grid page: the cell (column, row), the cell's start and the point's
// offset inside it, both in twips from the page's origin.
struct ViewPosition {
    int32_t word = 0;
    Point cell = {kEmptyMark, kEmptyMark};
    Point cellStart = {kEmptyMark, kEmptyMark};
    Point offset = {kEmptyMark, kEmptyMark};

    void Init() { cell = cellStart = offset = {kEmptyMark, kEmptyMark}; }
    void Copy(const ViewPosition& other) {
        cell = other.cell;
        cellStart = other.cellStart;
        offset = other.offset;
    }
};

// The grid cell under a point (pixels at the zoom and DPI), walking from the start position's
// cell. A page without grid information answers the start position.
ViewPosition PointToGridCell(const PageObjectPage& page, const ViewPosition& start, Point point, int32_t dpi,
                             int32_t zoom);
// The pixel point of a position; (0, 0) unless the position lies inside the page's bounds.
Point GridCellToPoint(const PageObjectPage& page, const ViewPosition& position, int32_t dpi, int32_t zoom);

}  // namespace kx
