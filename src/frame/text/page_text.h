// The current page's text as search, text runs and touch selection read it: the units of the
// page's text boxes in drawing order, each with its place, and the page moves and conversions
// those features share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/allocator.h"
#include "base/geometry.h"
#include "frame/document/text_state.h"

namespace kx {

class PageGridInfo;
class PageObjectPage;
class PageTextBox;
class ViewerDocument;

// The text box at drawing position i when the view reads its text: kind '7' with touch flag 0
// (the boxes of flowing and slide text answer touches themselves).
PageTextBox* ReadableTextBox(const ViewerDocument& doc, const PageObjectPage& page, size_t i);

struct PageUnit {
    TextPlace place;
    char16_t unit;
};

// Whether the units of a grid page are its cells' text.
enum class GridCells { Skip, Read };

// Every unit of the readable boxes of a page, in reading order. On a grid page (outside the
// reflow view) whose cells are read, the units are those of its cells, row by row, each cell
// that holds text followed by a space; a unit's place is then (row, column, character).
class PageUnits {
  public:
    PageUnits(const ViewerDocument& doc, const PageObjectPage& page, GridCells cells = GridCells::Skip);
    // The units of the readable boxes from drawing position `firstObject` on, through the first box
    // that holds a unit other than a basic separator: all that a walk one text box at a time reads.
    // Never a grid page's cells.
    static PageUnits ThroughNextWordBox(const ViewerDocument& doc, const PageObjectPage& page,
                                        size_t firstObject);
    size_t size() const { return units_.size(); }
    bool empty() const { return units_.empty(); }
    bool grid() const { return grid_; }
    const PageUnit& operator[](size_t i) const { return units_[i]; }
    // The index of the first unit at or after `place` (size() when none).
    size_t IndexAtOrAfter(const TextPlace& place) const;
    // The index of the first unit of the first box (grid: cell) after the one `place` is in
    // (size() when none).
    size_t FirstOfBoxAfter(const TextPlace& place) const;
    // Whether units i and j lie on one line (grid: in one cell).
    bool SameLine(size_t i, size_t j) const;
    // Whether units i and j come from one text box (grid: one cell).
    bool SameBox(size_t i, size_t j) const;

  private:
    PageUnits() = default;
    void AddGridCells(const PageGridInfo& grid);
    // Adds the units of the box's lines; whether one of them is not a basic separator.
    bool AddBox(PageTextBox& box, size_t object);

    Vector<PageUnit> units_;
    bool grid_ = false;
};

// Makes `page` the current page unless it is already; false when it cannot be loaded.
bool LoadTextPage(ViewerDocument& doc, int32_t page);

// The grid of the current page when its text is read from its cells; null otherwise.
PageGridInfo* TextGrid(const ViewerDocument& doc);

// Sets a unit's selection mark.
void SetUnitMark(const ViewerDocument& doc, const TextPlace& place, uint8_t mark);
// The unit's selection mark; 0 for a place the page does not have.
uint8_t UnitMark(const ViewerDocument& doc, const TextPlace& place);
// Clears every selection mark of the current page.
void ClearPageMarks(ViewerDocument& doc);

// A UTF-8 copy of the units in a new zeroed main-heap buffer of 3 x length + 32 bytes, enough for
// any UTF-8 form; `bytes` gets its length. Null when the heap has no room.
char* NewUtf8Text(const char16_t* units, size_t length, int32_t* bytes);

// Lays out the box's characters in page twips without drawing (touch and run points test them).
void MeasureTextBox(ViewerDocument& doc, PageTextBox& box);

}  // namespace kx
