#include "wordproc/model/document_progress.h"

#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {
namespace {

void SetStateBit(uint8_t& byte, uint8_t bit, bool on) {
    byte = static_cast<uint8_t>(on ? byte | bit : byte & ~bit);
}

}  // namespace

bool IsWholeDocument(const WpDocument& document) {
    return document.stateBits[1] & WpStateBits::kWholeDocument;
}

bool IsLayoutDone(const WpDocument& document) {
    return document.stateBits[1] & WpStateBits::kLayoutFinished;
}

void SetWholeDocument(WpDocument& document, bool on) {
    SetStateBit(document.stateBits[1], WpStateBits::kWholeDocument, on);
}

void SetLayoutDone(WpDocument& document, bool done) {
    SetStateBit(document.stateBits[1], WpStateBits::kLayoutFinished, done);
}

ParagraphNode* LastLoadedParagraph(const WpDocument& document) {
    // A reader may have opened more than one page past its text (its estimate of a long block, a
    // section's page waiting for that section): the walk goes back over every empty page, or the
    // text before them would be taken for none and left out of the layout.
    for (int32_t n = document.pages->count(); n >= 1; --n)
        if (ParagraphNode* last = document.pages->at1(n)->lastParagraph()) return last;
    return nullptr;
}

}  // namespace kx
