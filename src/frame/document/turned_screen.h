// The screen the host is sent is the view's picture turned by the document's rotation: the view
// is laid out upright in the turned screen's shape, and either drawn upright and turned once when
// it is sent or composed turned straight into the kept turned screen.
#pragma once

namespace kx {

struct Dib;
class ViewerDocument;

// The view's composed picture turned into the screen's shape; the document keeps it. Unturned
// (the picture itself) at rotation 0 and in the reduced frame; null without a view picture; a
// picture that cannot be turned (memory is short) raises the engine error.
const Dib* RotatePageBitmap(ViewerDocument& doc);
// The kept turned screen in the host's shape, for a view composed straight into it turned; null
// when memory is short.
Dib* GetTurnedScreenDib(ViewerDocument& doc);
// The picture of the screen as the host was last sent it (before any byte swap), or null.
const Dib* LastComposedScreen(ViewerDocument& doc);

}  // namespace kx
