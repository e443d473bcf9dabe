// The current page's text as search, text runs and touch selection read it: the units of the
// page's text boxes in drawing order, each with its place, and the page moves and conversions
// those features share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/allocator.h"
#include "base/geometry.h"
#include "frame/text/text_state.h"

namespace kx {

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

// Every unit of the readable boxes of a page, in reading order.
class PageUnits {
  public:
    PageUnits(const ViewerDocument& doc, const PageObjectPage& page);
    size_t size() const { return units_.size(); }
    bool empty() const { return units_.empty(); }
    const PageUnit& operator[](size_t i) const { return units_[i]; }
    // The index of the first unit at or after `place` (size() when none).
    size_t IndexAtOrAfter(const TextPlace& place) const;
    // The index of the first unit of the first box after `object` (size() when none).
    size_t FirstOfBoxAfter(int32_t object) const;
    // Whether units i and j lie on one line.
    bool SameLine(size_t i, size_t j) const;

  private:
    Vector<PageUnit> units_;
};

// Makes `page` the current page unless it is already; false when it cannot be loaded.
bool LoadTextPage(ViewerDocument& doc, int32_t page);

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
