// The page drawing drivers: bring the current page's tiles up to date for the zoom and scroll
// origin, and compose the screen picture from them, with the background, border and shadow of
// a page smaller than the screen and the overlays on top. The composed picture stays the document's; the
// pixels returned are valid until the next composition or screen change.
#pragma once

#include <cstdint>

#include "base/geometry.h"

namespace kx {

class ViewerDocument;

struct ComposedScreen {
    const uint8_t* pixels = nullptr;  // RGB565 rows; null when there is no screen picture
    int32_t width = 0;
    int32_t height = 0;
};

// The single-page screen; byte-swapped when the host asked for it at initialisation.
ComposedScreen ComposeSinglePageScreen(ViewerDocument& doc);
// The screen that the draw-bitmap result sends; swap as the request handlers pass it.
ComposedScreen ComposeScreenFrame(ViewerDocument& doc, bool swap);
// The screen of the view: the single-page frame, or the continuous layout's pages.
ComposedScreen ComposeViewScreen(ViewerDocument& doc, bool swap);
// The tiles there are, shown as if the zoom were previewZoom, without rendering: what a zoom
// shows until its own tiles are drawn.
ComposedScreen ComposeScaledScreen(ViewerDocument& doc, bool swap, int32_t previewZoom);
// Grid pages draw their own screen; every other page the scaled screen at its zoom.
ComposedScreen ComposeGridScreen(ViewerDocument& doc, bool swap);

// The thumbnail pass's screen: the current page and the next (on the last page, the previous
// and the current) scaled into two framed boxes one above the other; each box is stored in its
// page's page-table entry. Byte-swapped when the host asked for it at initialisation.
ComposedScreen ComposeTwoPageThumbnails(ViewerDocument& doc);

// Keeps the screen just composed for the host as the one that shows the current view.
void KeepShownScreen(ViewerDocument& doc, const ComposedScreen& screen);
// The kept screen when it still shows the view as it is: the same page at the same zoom and
// origin, upright, outside the continuous layout, with every tile it shows still valid; else
// a screen without pixels.
ComposedScreen ScreenStillShown(const ViewerDocument& doc);

// The zoom a page prints at, from the zoom that fits it to the sheet: with print option 0x100
// a picture prints at the size its resolution gives it, when that is smaller than the sheet.
int32_t GetPrintZoom(const ViewerDocument& doc, int32_t fitZoom);

// What of the continuous layout a redraw brings up to date: every page that shows, or only
// the current page's, which the host is sent first; or nothing, the tiles being complete.
enum class ViewPart { Whole, CurrentEntry, AsDrawn };
// Brings the current page's tiles up to date for the view; raises on a cancel.
void RedrawView(ViewerDocument& doc, ViewPart part = ViewPart::Whole);
// Draws the current page whole at the document's zoom into the page picture (pageDib), as the
// view does in the modes without tiles and for a printed grid; raises when the picture cannot be had.
void DrawPagePicture(ViewerDocument& doc);
// Brings the page picture to the current page's size at the zoom; false when it cannot be had.
bool PrepareScreenBitmap(ViewerDocument& doc);
// After the screen was sent: the rest of the tiles around it are drawn, so that a scroll nearby
// finds them ready. False when there was nothing to complete or a tile could not be had.
bool CompletePageTiles(ViewerDocument& doc);
// Renders the tiles that the page rectangle (screen coordinates at the current zoom) shows
// on the screen rectangle. A render at a new zoom goes into a separate tile set, so that a
// failure never leaves the screen without tiles.
void UpdatePageTiles(ViewerDocument& doc, const Rect& pageRect, const Rect& screenRect);

}  // namespace kx
