#include "frame/document/turned_screen.h"

#include <utility>

#include "base/zem_try.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_geometry.h"
#include "frame/document/screen_bitmap.h"
#include "frame/document/viewer_document.h"
#include "graphics/bitmap/rotate.h"
#include "graphics/bitmap/scaled_copy.h"

namespace kx {

namespace {

// The turned screen is kept from one send to the next in whichever shape it was last used: the
// same pixels the other way round serve a picture of the other shape.
Dib* KeptTurnedScreen(ViewerDocument& doc, int32_t width, int32_t height) {
    Dib* turned = doc.turnedScreen.get();
    if (turned && turned->width() == height && turned->height() == width) {
        std::swap(turned->biWidth, turned->biHeight);
        std::swap(turned->biXPelsPerMeter, turned->biYPelsPerMeter);
    }
    if (!turned || turned->width() != width || turned->height() != height)
        doc.turnedScreen = CreateDib(width, height);
    return doc.turnedScreen.get();
}

Dib* TurnedScreenFor(ViewerDocument& doc, const Dib& view) {
    return KeptTurnedScreen(doc, view.width(), view.height());
}

}  // namespace

const Dib* RotatePageBitmap(ViewerDocument& doc) {
    Dib* view = GetScreenDib(doc);
    if (!view || doc.rotation == 0 || GetFrameContext().reducedFrame()) return view;
    // The view is drawn afresh for every send, so once copied its pixels serve as the turn's work memory.
    Dib* turned = TurnedScreenFor(doc, *view);
    const PixelBox whole{0, 0, view->width(), view->height()};
    // A screen that cannot be turned is not shown unturned: the drawing fails.
    if (!turned || !BlitDibScaled(*turned, whole, *view, whole) ||
        !RotateDibInPlace(*turned, doc.rotation, *view)) {
        doc.turnedScreen.reset();
        SignalEngineError();
        ThrowException();
    }
    doc.viewHeldTurn = true;
    return turned;
}

Dib* GetTurnedScreenDib(ViewerDocument& doc) {
    const PixelSize view = GetRotatedScreenSize(doc);
    const bool swaps = doc.rotation % 180 != 0;
    return swaps ? KeptTurnedScreen(doc, view.height, view.width)
                 : KeptTurnedScreen(doc, view.width, view.height);
}

const Dib* LastComposedScreen(ViewerDocument& doc) {
    // A turn the host asked for is made before the view is drawn again: until then the picture
    // it was last sent is the turned one, and the view holds only the turn's work memory.
    if (doc.rotation != 0 || doc.viewHeldTurn) return doc.turnedScreen.get();
    return GetScreenDib(doc);
}

}  // namespace kx
