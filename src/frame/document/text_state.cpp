#include "frame/document/text_state.h"

#include "base/heap.h"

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

}  // namespace kx
