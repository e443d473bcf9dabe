#include "frame/turned_screen.h"

#include <utility>

#include "base/zem_try.h"
#include "frame/frame_context.h"
#include "frame/screen_bitmap.h"
#include "frame/viewer_document.h"
#include "graphics/bitmap/rotate.h"
#include "graphics/bitmap/scaled_copy.h"

namespace kx {

namespace {

// The turned screen is kept from one send to the next, in the view's shape before it is turned:
// the last turn left it in the screen's shape, which holds the same pixels the other way round.
Dib* TurnedScreenFor(ViewerDocument& doc, const Dib& view) {
    Dib* turned = doc.turnedScreen.get();
    if (turned && turned->width() == view.height() && turned->height() == view.width()) {
        std::swap(turned->biWidth, turned->biHeight);
        std::swap(turned->biXPelsPerMeter, turned->biYPelsPerMeter);
    }
    if (!turned || turned->width() != view.width() || turned->height() != view.height())
        doc.turnedScreen = CreateDib(view.width(), view.height());
    return doc.turnedScreen.get();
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
        !RotateDibInto(*turned, doc.rotation, *view)) {
        doc.turnedScreen.reset();
        SignalEngineError();
        ThrowException();
    }
    doc.viewHeldTurn = true;
    return turned;
}

const Dib* LastComposedScreen(ViewerDocument& doc) {
    // A turn the host asked for is made before the view is drawn again: until then the picture
    // it was last sent is the turned one, and the view holds only the turn's work memory.
    if (doc.rotation != 0 || doc.viewHeldTurn) return doc.turnedScreen.get();
    return GetScreenDib(doc);
}

}  // namespace kx
