// Going to where an outline item of the open PDF leads (the page events' destination word),
// the notes of the current page for event 59, and the notes text of a slide.
#pragma once

#include <cstdint>

#include "base/wstring.h"
#include "kxengine/outline.h"
#include "kxengine/results.h"

namespace kx {

class ViewerDocument;

// The page of the item with `handle`, and in the single-page view its position there; the host
// hears the page move. 0 when the item leads nowhere or no PDF is open.

// The open PDF's outline items below `handle` (0: the top level) as the host's records, in one
// main-heap array with a copy of each title and URI; nothing is written when there are none.
void GetPdfOutlineList(uint32_t handle, int32_t* count, KxPdfBookmarkRecord** records);
// Frees an array of GetPdfOutlineList with the copies its records hold.
void FreePdfBookmarkArray(int32_t count, KxPdfBookmarkRecord* records);

// The notes text of slide `key` (1-based): the one the slide-note list keeps, else the reader's,
// which the list then keeps; empty for a slide without notes or outside the document.
WString FindSlideNote(ViewerDocument& doc, int32_t key);

// Reports the current page's note objects (result kind 29) without letting a failure inside
// unwind the caller.
void ReportCurrentNoteObjects(KxResultCallback callback);

}  // namespace kx
