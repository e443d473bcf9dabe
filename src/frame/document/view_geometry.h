// Rectangles and points turned inside a page by quarter turns: between the view and the screen
// that shows it turned.
#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "frame/document/page_geometry.h"

namespace kx {

struct ViewPageSize {
    int32_t width = 0;
    int32_t height = 0;
};

// A rectangle of a page of `size`, turned clockwise by `angle` degrees (a quarter turn; negative
// angles count from 360) into the turned page, whose corner is again at (0, 0).
Rect RotateRectInPage(const Rect& rect, int32_t angle, ViewPageSize size);
// The pixels of an inclusive rectangle of a bitmap of `size`, turned clockwise by `angle` with the
// bitmap (as RotateDibInPlace turns it): the pixels the turned bitmap holds them at.
Rect TurnPixelRect(const Rect& rect, int32_t angle, ViewPageSize size);
// A point of the page turned clockwise by `angle` (the screen, for a view of `size`), taken back
// into the page of `size`: the inverse of the rectangle's turn.
Point RotatePointInPage(Point point, int32_t angle, ViewPageSize size);

// A key as the host's screen means it, in the view's own turned frame: the content the host
// sees rotated by 90 degrees moves sideways in the view when it moves up on the screen.
ScrollKey TurnKey(ScrollKey key, int32_t rotation);
// A drag on the host's screen in the view's frame (the view is the screen turned back).
Point TurnDelta(int32_t dx, int32_t dy, int32_t rotation);

}  // namespace kx
