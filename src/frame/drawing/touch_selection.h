// The boxes that show a touch selection on the screen: one over the selection's first row and,
// when it runs over further rows, one across the rows between and one over its last row.
#pragma once

#include <span>

#include "base/geometry.h"

namespace kx {

struct Dib;
class ViewerDocument;

// Draws the touch selection of the touch-string page over the composed screen.
// With a turn the bitmap shows the view turned clockwise by it, composed so.
void DrawTouchSelection(const ViewerDocument& doc, Dib& dib, int32_t turnedBy = 0);
// Fills the boxes (screen pixels) as selected, not highlighted, text.
void FillSelectionBoxes(Dib& dib, std::span<const Rect> boxes);

}  // namespace kx
