// What the frame paints around and over the page objects: the bitmap cleared to the view's
// background, the drop shadow and frame lines around a page that does not fill the view, the
// highlight lines the host added, and the byte swap of RGB565 pixels for a host that wants
// them the other way round. Every drawing is clipped to its bitmap and never fails.
#pragma once

#include <cstdint>
#include <optional>

#include "base/geometry.h"
#include "kxengine/results.h"

namespace kx {

struct Dib;
class TileSet;
class ViewerDocument;
struct ViewState;

// The frame's view colours, by their place among the colour words.
enum class ViewColour : int { Background = 0, Shadow = 1, FrameLine = 2, Overview = 3 };
// The colour word, or its default when the word holds any of the top four bits.
uint32_t GetViewColour(ViewColour which);

// Fills the bitmap before a page is drawn into it: white in the text-only and reflow views and
// for grid pages, else the background colour.
void ClearPageBitmap(const ViewerDocument& doc, Dib& dib);
// Exchanges the two bytes of every 16-bit pixel.
void SwapDibPixelBytes(Dib& dib);
// The composed screen copied into the document's swappedScreen (made on first use at the
// picture's size); null when the copy cannot be had.
Dib* BlitToScreenBitmap(ViewerDocument& doc, const Dib& picture);
// The composed screen copied into the document's swappedScreen (made on first use at the
// picture's size) with its bytes swapped; the picture itself is left alone. Null when the
// copy cannot be had.
Dib* SwappedScreenCopy(ViewerDocument& doc, const Dib& picture);

// The shadow band and the frame lines around a page at (x, y) of the given size on a view of
// the given size: only the sides on which the view is larger than the page get them.
struct PagePlacement {
    int32_t viewWidth = 0, viewHeight = 0;
    int32_t pageWidth = 0, pageHeight = 0;
    int32_t x = 0, y = 0;
};
// With a rotation the bitmap shows the view turned clockwise by it, and the border lands where
// the turn takes it.
void DrawPageBorderAndShadow(Dib& dib, const PagePlacement& placement, int32_t rotation = 0);

// The screen of a page turn: the other page's tiles at otherRect and the current page's
// (the single-page tiles) at currentRect, screen pixels, each with its border where it does
// not fill the screen. The pixels of the document's screen picture (of its byte-swapped copy
// with swap), null without a screen picture.
const uint8_t* ComposePageTurnBitmap(ViewerDocument& doc, bool swap, const TileSet& otherTiles,
                                     const Rect& otherRect, const Rect& currentRect);

// A highlight line the host asked for, in twips of its page.
struct HighlightRecord {
    int32_t id = 0;
    int32_t page = 0;
    int32_t reserved = 0;
    int32_t x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};
struct HighlightPen {
    int32_t style = 0;
    int32_t widthMode = 0;  // 1: four pixels wide, else one
    uint32_t colour = 0;
};
// Flag bits 4-7 equal to 1: the points are twips of the current page, else screen pixels;
// bits 8-11 equal to 1: a successful add answers 0. 1 when a line was added, else 0; a line
// from screen pixels is reported to the callback in twips (kind 50).
struct HighlightRequest {
    uint32_t flags = 0;
    int32_t xa = 0, y = 0, xb = 0;
    HighlightPen pen;
};
int AddHighlightLine(ViewerDocument& doc, const HighlightRequest& request, KxResultCallback callback);
// Draws the lines of the pages on screen; nothing while the view is rotated.
void DrawHighlightRects(const ViewerDocument& doc, Dib& dib);

// The grid layer over a clip of the screen (pixels of the view): on a grid page of the paged view
// (document mode 0, outside the reflow view, its grid information marked for it) the grid's own
// drawing runs for the window that starts at the cell under the clip's top-left. The window is
// answered; none when the page has no grid layer. The grid drawing adds nothing to the picture
// here, so the output is left as it is.
struct GridLayerWindow {
    int32_t firstRow = 0, firstColumn = 0;
    int32_t cellOffsetX = 0, cellOffsetY = 0;  // pixels of the clip's top-left into that cell
    Rect clip;
};
std::optional<GridLayerWindow> DrawGridLayer(ViewerDocument& doc, Dib& output, const Rect& clip);
// The cells of a grid page over the part of it that a copy of the view shows: from the copy's
// grid position and cell offsets, at its origin. Grid documents carry no drawing of their own
// for the cells, so nothing is drawn.
void DrawGridCells(const ViewState& copy, Dib& output);

// The points at which a document kind may add to the composed screen of its pages, in the order
// the continuous layout's composition calls them: PreDrawPageHook before the page overview,
// PostDrawPageHook after it, DrawPageExtrasHook after the highlight lines. No kind the engine
// reads draws anything there: the first answers 0 and the second 1, as for a kind without them.
int PreDrawPageHook(const ViewerDocument& doc);
int PostDrawPageHook(const ViewerDocument& doc);
void DrawPageExtrasHook(const ViewerDocument& doc, Dib& dib);

}  // namespace kx
