/*
 * Frees the heap strings held by the view's touch answer and search hits, and drops or re-marks
 * the touch selection. Each clearing method leaves a null pointer or an empty list behind, so the
 * destructor can run after an earlier clear without freeing a string twice.
 */
#include "frame/document/text_state.h"

#include "base/heap.h"
#include "pageobj/model/page_object_page.h"
#include "pageobj/model/text_objects.h"

namespace kx {

TextViewState::~TextViewState() {
    ClearResultText();
    ClearHitList();
}

void TextViewState::ClearResultText() {
    MemFree(touch.resultText);
    touch.resultText = nullptr;
    touch.resultLength = 0;
}

void TextViewState::ClearHitList() {
    for (SearchHitRecord& hit : search.hits)
        MemFree(hit.snippet);
    search.hits.clear();
}

void SetTouchStringState(TextViewState& text, PageObjectPage* page, int32_t pageNumber,
                         TouchStringState state) {
    TouchState& touch = text.touch;
    if (state == TouchStringState::Cleared) {
        touch.object = -1;
        touch.line = -1;
        touch.first = touch.length = 0;
        return;
    }
    // Page 0 stands for none in touchStringPage, so without the test for 0 an unnumbered page
    // would pass the comparison.
    if (!page || pageNumber == 0 || touch.touchStringPage != pageNumber || touch.object < 0 ||
        touch.line < 0 || touch.first < 0 || touch.length <= 0)
        return;
    auto* box = ObjectAs<PageTextBox>(page->GetObject(size_t(touch.object)));
    if (!box || size_t(touch.line) >= box->runs.size() || !box->runs[size_t(touch.line)]) return;
    PageTextLine& line = *box->runs[size_t(touch.line)];
    // A word that ends its line is marked too.
    const size_t end = size_t(touch.first) + size_t(touch.length);
    // First 3 and length 2 mark units 3 and 4 and need a line of at least 5; a selection that
    // overruns its line marks nothing at all.
    if (end > line.chars.size()) return;
    line.SyncArrays();
    for (size_t i = size_t(touch.first); i < end; ++i)
        line.marks[i] = uint8_t(SelectionMark::Kept);
}

}  // namespace kx
