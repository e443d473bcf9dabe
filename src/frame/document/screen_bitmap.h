// The screen picture of the open document and the drawing of its current page.
//
// One block per document holds the screen picture; it is reused while it is large enough
// (outside the reduced frame it never shrinks), so that scrolling and zooming do not allocate.
// In the double layout the block holds the page picture at its start and the screen picture
// at its middle; each Dib lies wholly inside its half, so neither can overrun the other.
#pragma once

#include <cstdint>

#include "frame/document/document_reader.h"
#include "graphics/bitmap/dib.h"

namespace kx {

class TextLineMarks;
class ViewerDocument;
class PageObjectDocument;
class PageObjectPage;

// Makes or reuses the block for the layout and size and fills it white; false when the block
// cannot be had (both pictures are then null).
bool AllocScreenBitmap(ViewerDocument& document, bool reset, int32_t width, int32_t height);
// A picture of exactly the screen's size, turned by the document's rotation, to compose the
// view into: the block's, when it has one of that size, else one the document owns. Null when
// the heap has no room.
Dib* GetScreenDib(ViewerDocument& document);
// The pixels of the page picture (pageDib): in the reduced frame the picture the host is sent;
// null without one.
const uint8_t* GetScreenDibPixels(const ViewerDocument& document);
// The host's screen changed size. On failure the previous size is kept and false answered.
bool ChangeScreenSize(ViewerDocument& document, int32_t width, int32_t height);

// The single-page view turns by `step` degrees with the screen size that results (the continuous
// layout turns with PageView::ChangeScreen). Rotation wraps at 360, and the reduced frame always
// keeps 0. On failure the previous size is kept and false answered.
bool RotateView(ViewerDocument& document, int32_t width, int32_t height, int32_t step);

// What the page-object drawers are asked for one page.
struct PageDrawRequest {
    const ViewState& view;
    Dib& target;
    PageObjectDocument& document;
    const PageObjectPage& page;
    bool master;                                  // the master page under a slide
    bool sameZoom;                                // the host's zoom is the document's
    const PageObjectPage* currentPage = nullptr;  // the page a master page is drawn under
    bool noThrow = false;                         // the document draws without its text boxes
    bool backgroundDrawn = false;                 // the master page's pass drew the background
    TextLineMarks* lineMarks = nullptr;           // the document's, carried from box to box
};
// The page objects' drawer; the page drawing drivers install it. Without one a page draws as
// its background alone.
using PageObjectsDrawer = void (*)(const PageDrawRequest& request);
void SetPageObjectsDrawer(PageObjectsDrawer drawer);

// Draws the current page (its master page first) into the target at the view's zoom and
// origin. Drawing may yield and raise; the target is then the caller's to free.
void DrawPageContent(ViewerDocument& document, const ViewState& view, Dib& target);

// The current page drawn whole at `zoom` percent, from the tiles when asked (null unless
// every tile is ready). A picture that cannot be had is tried again at 90 % of the zoom,
// compounding, until a side reaches 0.
DibPtr RenderPageBitmap(ViewerDocument& document, bool fromTiles, int32_t zoom);
// The same for any page of the document, drawn in the given view with its zoom reduced the same
// way; the document's own view is only read. Drawing may yield.
DibPtr RenderPageInView(ViewerDocument& document, const PageObjectPage& page, ViewState view);

// For printing: the current page drawn at the document's zoom into the document's output
// picture, which it keeps; null when it cannot be had.
Dib* RenderOutputPage(ViewerDocument& document);

}  // namespace kx
