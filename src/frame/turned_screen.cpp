#include "frame/turned_screen.h"

#include "base/zem_try.h"
#include "frame/frame_context.h"
#include "frame/screen_bitmap.h"
#include "frame/viewer_document.h"
#include "graphics/bitmap/rotate.h"

namespace kx {

const Dib* RotatePageBitmap(ViewerDocument& doc) {
    const Dib* view = GetScreenDib(doc);
    if (!view || doc.rotation == 0 || GetFrameContext().reducedFrame()) return view;
    doc.turnedScreen = RotateDib(*view, doc.rotation);
    // A screen that cannot be turned is not shown unturned: the drawing fails.
    if (!doc.turnedScreen) {
        SignalEngineError();
        ThrowException();
    }
    return doc.turnedScreen.get();
}

const Dib* LastComposedScreen(ViewerDocument& doc) {
    if (doc.rotation != 0) return doc.turnedScreen.get();
    return GetScreenDib(doc);
}

}  // namespace kx
