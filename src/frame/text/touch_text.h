// Touch selection: a touch selects the word under the finger, and later requests move the
// selection to the next or the previous word. Words are maximal runs of units that are not
// separators, inside one line of a readable text box.
#pragma once

#include <cstdint>
#include <optional>

#include "base/geometry.h"

namespace kx {

class ViewerDocument;

enum class TouchMode : int32_t {
    NextWord = 0,
    PreviousWord = 1,
    PreviousFromPosition = 2,
    NextFromPosition = 3,  // with a point: the word under it
};

// Selects a word of the current page, marks it and makes it the document's result text (UTF-8).
// `point` is in page twips. False when no word was selected; the marks and the result text then
// stay as they were.
bool TouchTextSelect(ViewerDocument& doc, TouchMode mode, std::optional<Point> point);

}  // namespace kx
