// Going to where an outline item of the open PDF leads (the page events' destination word), and
// the notes of the current page for event 59.
#pragma once

#include <cstdint>

#include "kxengine/results.h"

namespace kx {

class ViewerDocument;

// The page of the item with `handle`, and in the single-page view its position there; the host
// hears the page move. 0 when the item leads nowhere or no PDF is open.

// Reports the current page's note objects (result kind 29) without letting a failure inside
// unwind the caller.
void ReportCurrentNoteObjects(KxResultCallback callback);

}  // namespace kx
