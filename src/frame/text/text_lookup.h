// What lies under the host's finger: the hyperlink at a screen point (first tap marks it, a second
// tap hands back its text and target) and the word at a screen point. Both are answered on the
// host's stack; the exported functions of include/kxengine/text.h sit on top of these.
#pragma once

#include <cstdint>

namespace kx {

class ViewerDocument;

// Answers of a link lookup, written to the caller's buffers of KX_TEXT_BUFFER_BYTES each.
struct HyperlinkQuery {
    int* result = nullptr;
    char* text = nullptr;
    char* target = nullptr;
    uint8_t* resultByte = nullptr;
};

// 1 when a link was activated (a second tap, or any tap when no text buffer is given), else 0.
int FindHyperlinkAt(ViewerDocument& doc, int32_t x, int32_t y, const HyperlinkQuery& query);
// Selects the word at the screen point; 0 only when there is no page to look at.
int SelectTouchStringAt(ViewerDocument& doc, int32_t x, int32_t y);
// After a page move: scrolls to the anchor that the pending anchor name names on the current page,
// and forgets the name.
void ScrollToAnchor(ViewerDocument& doc);
// Forgets the text of the last touch selection and the page it was made on.
void ClearTouchString(ViewerDocument& doc);
// Removes the search's and the touch selection's marks from the page; 0 without a page.
int ClearTextMarks(ViewerDocument& doc);

}  // namespace kx
