// Drawing one PDF page, or a slice of it, into a 16-bit RGB565 view. Every render builds its own
// output device and surface; only the document's fonts outlive it.
//
// The interpreter is never left by a jump: a cancel seen at a tick is kept, the interpreter is
// asked to stop, and the cancel is raised once poppler has returned and the render has been
// released. While the page is drawn the partial picture is copied to the view from time to time.
#pragma once

#include <cstdint>

#include "pdf/page_work_limit.h"

namespace kx {

class PageObjectPage;
class PdfDocument;

struct PdfRgb565Target {
    uint16_t* pixels = nullptr;
    int stride = 0;  // pixels per row
    int width = 0, height = 0;
};

struct PdfRenderRequest {
    int pageIndex = 0;
    double dpiX = 72, dpiY = 72;
    int rotate = 0;  // the view's turn, in degrees, added to the page's own
    // The part of the page drawn, in pixels of the page at that resolution; an empty slice is
    // the whole page.
    int sliceX = 0, sliceY = 0, sliceWidth = 0, sliceHeight = 0;
    int destX = 0, destY = 0;  // where the slice's top-left pixel goes in the target
    bool printing = false;
    // The page's share of the interpreter's work: past it the page ends with what it has drawn.
    uint64_t maxOperators = kMaxPageOperators;
    // The converted page, whose data objects hold content streams already decoded; null reads
    // every stream as stored.
    const PageObjectPage* streams = nullptr;
};

// 0, or the error word of a page that could not be drawn as written (16, also for a page that ran
// past its share of work) or a document that still needs its password (-5). Low memory raises -1,
// and a cancel is raised, after the render has been released.
int PdfRenderPage(PdfDocument& document, const PdfRenderRequest& request, const PdfRgb565Target& target);

}  // namespace kx
