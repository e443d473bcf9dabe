// The host's questions about what lies under a finger, answered on its own stack: the link at a
// screen point (DvGetHyperLinkInfo) and the word at a screen point (DvGetTouchStringInfo). When
// the answer changes the marks on the page, the host is sent the view with them at once.
#include <algorithm>
#include <cstring>

#include "base/zem_try.h"
#include "frame/document/engine_request.h"
#include "frame/document/frame_accessors.h"
#include "frame/document/kind_hooks.h"
#include "frame/document/viewer_document.h"
#include "frame/requests/view_requests.h"
#include "frame/text/text_lookup.h"
#include "kxengine/text.h"

namespace kx {

namespace {

constexpr uint16_t kRedrawOrigin = 50;

// Copies UTF-8 text into a host buffer of KX_TEXT_BUFFER_BYTES, cut before a character that
// does not fit.
void CopyHostText(char* buffer, const char* text, size_t length) {
    constexpr uint8_t kContinuationMask = 0xC0, kContinuation = 0x80;
    size_t n = std::min(length, size_t(KX_TEXT_BUFFER_BYTES - 1));
    if (n < length)
        while (n > 0 && (uint8_t(text[n]) & kContinuationMask) == kContinuation)
            --n;
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
}

// Sends the view with its marks to the host at once.
void SendRedraw(ViewerDocument& doc, KxResultCallback callback) {
    doc.tiles.InvalidateAll();
    const EngineRequest request{.kind = RequestKind::Redraw,
                                .size = sizeof(EngineRequest),
                                .origin = kRedrawOrigin,
                                .callback = callback};
    SendDrawBitmap(request);
}

bool InSlideShow(const ViewerDocument& doc) {
    return (doc.viewFlags & uint16_t(ViewFlag::SlideShow)) != 0;
}

}  // namespace

}  // namespace kx

using kx::GetCurrentDocument;
using kx::IsDocumentReady;
using kx::ViewerDocument;

extern "C" int DvGetHyperLinkInfo(int x, int y, int* result, char* textBuffer, char* targetBuffer,
                                  uint8_t* resultByte, KxResultCallback callback) {
    if (!IsDocumentReady()) return 0;
    ViewerDocument& doc = *GetCurrentDocument();
    const int32_t marked = doc.text.touch.markedLink;
    int found = 0;
    if (!kx::InSlideShow(doc))
        kx::RunNonCancellable([&] {
            found = kx::FindHyperlinkAt(doc, x, y, {result, textBuffer, targetBuffer, resultByte});
        });
    if (found) kx::OnHyperlinkFoundHook(doc, 1);
    if (doc.text.touch.markedLink != marked) kx::SendRedraw(doc, callback);
    return found;
}

extern "C" int DvGetTouchStringInfo(int x, int y, char* textBuffer, KxResultCallback callback) {
    if (!IsDocumentReady()) return 0;
    ViewerDocument& doc = *GetCurrentDocument();
    kx::TouchState& touch = doc.text.touch;
    const int32_t page = touch.touchStringPage;
    int selected = 0;
    if (kx::InSlideShow(doc) ||
        !kx::RunNonCancellable([&] { selected = kx::SelectTouchStringAt(doc, x, y); }) || !selected)
        return 0;
    int32_t length = 0;
    const char* text = kx::GetTouchStringText(length);
    if (touch.resultText) {
        if (textBuffer) kx::CopyHostText(textBuffer, text, size_t(length));
        kx::SendRedraw(doc, callback);
    } else if (touch.touchStringPage != page) {
        kx::SendRedraw(doc, callback);
    }
    const int answer = touch.resultLength != 0 ? 1 : 0;
    doc.text.ClearResultText();
    touch.touchStringPage = 0;
    return answer;
}
