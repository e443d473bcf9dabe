// The printed pages of a grid document: the grid is walked window by window, across first or
// down first, each window becomes a page, and the blank windows after the last one with anything
// printable are left out.
#pragma once

#include <cstdint>

#include "base/allocator.h"

namespace kx {

class ViewerDocument;

struct GridPrintPage {
    int32_t scrollX = 0, scrollY = 0;          // the first cell's pixel position
    int32_t cellOffsetX = 0, cellOffsetY = 0;  // the window's offset inside it
    int32_t firstRow = 0, firstColumn = 0, lastRow = 0, lastColumn = 0;
    bool hasContent = false;
};

enum class GridPrintOrder : uint8_t { AcrossFirst = 0, DownFirst = 1 };

class GridPrintPlan : public HeapObject {
  public:
    // bounded: the pages stop at the grid's last row and column.
    GridPrintPlan(ViewerDocument& doc, GridPrintOrder order, bool bounded)
        : doc_(doc), order_(order), bounded_(bounded) {}

    void Clear() { pages_.clear(); }
    size_t PageCount() const { return pages_.size(); }
    // Null past the count.
    const GridPrintPage* GetPage(size_t i) const { return i < pages_.size() ? &pages_[i] : nullptr; }
    // Appends the window as a page. A page with content marks every page before it as printed too.
    void AddPage(const GridPrintPage& window);

    ViewerDocument& document() const { return doc_; }
    GridPrintOrder order() const { return order_; }
    bool bounded() const { return bounded_; }

  private:
    bool CheckPrintPageContent(const GridPrintPage& page) const;

    ViewerDocument& doc_;
    GridPrintOrder order_;
    bool bounded_;
    Vector<GridPrintPage> pages_;
};

// Writes the current view of the document as one printed page: 1 written, 0 or -1 stops the print.
using GridPageWriter = int (*)(ViewerDocument& doc, void* context);

// Plans the pages of the current grid page, then writes those with content; the last writer's
// result (0 when no page had content). The view is the same afterwards as before.
int PrintGridDocument(GridPrintPlan& plan, GridPageWriter writer, void* context);

}  // namespace kx
