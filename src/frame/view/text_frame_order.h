// Reading order of a flowing page's text frames for the reflow view.
#pragma once

#include <cstdint>

namespace kx {

class PageObjectPage;

// Reorders the page's text frames (shapes of the frame types) by their position, top to bottom
// and then left to right, in the list places the frames held; every other object stays where it
// is. Only pages of grid documents (the flowing layout kind) are touched.
void SortTextFramesByPosition(PageObjectPage& page, uint8_t layoutKind);

}  // namespace kx
