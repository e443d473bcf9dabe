/*
 * Queues a jump to a PDF outline item and later carries it out on the current document. The item's
 * handle travels in a fixed word of the request, so posting and handling must agree on its index.
 * The handler resolves the handle to a page and line, moves the view by layout, then reports the
 * page reached.
 */
#include "frame/requests/pdf_destination.h"

#include <algorithm>

#include "base/checked.h"
#include "frame/document/engine_request.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_geometry.h"
#include "frame/document/pdf_document_reader.h"
#include "frame/document/request_queue.h"
#include "frame/document/results.h"
#include "frame/document/viewer_document.h"
#include "frame/requests/background_jobs.h"
#include "frame/view/page_view.h"
#include "frame/view/shown_page.h"
#include "kxengine/codes.h"

namespace kx {

namespace {

// Where the destination sits in the request's words.
constexpr int kReferenceWord = 0, kDestinationWord = 4;

// In the single-page view the destination's line goes to the top of the view; `top` counts up
// from the page's foot, in points.
void ScrollToDestinationLine(ViewerDocument& doc, PdfDocumentReader& reader, int32_t page, int32_t top) {
    const int32_t index = page - 1;
    const double height = reader.getPdfPageHeightAt(index);
    // A quarter-turned page keeps the position the page change gave it, since `top` does not run
    // along its shown height; the negated test also stops a NaN height before the division.
    if (reader.isPdfPageQuarterTurnedAt(index) || !(height > 0)) return;
    // With height 800 and top 600 this gives 0.25, so a page 1200 pixels high scrolls to 300; a
    // line outside the page clamps to its edge.
    const double fromTop = std::clamp((height - top) / height, 0.0, 1.0);
    doc.scrollOrigin.y = SaturateCast<int32_t>(fromTop * GetPageSizePixels(doc, doc.zoom, page).height);
    ScrollBy(doc, 0, 0);
}

}  // namespace

EntryResult PostPdfDestination(int32_t referencePage, int32_t destination, uint16_t type,
                               KxResultCallback callback) {
    RequestBuilder<WordsRequest> request(RequestKind::PdfDestination, type, callback);
    request.body.words[kReferenceWord] = referencePage;
    request.body.words[kDestinationWord] = destination;
    if (!PostEngineRequest(request)) return {KX_NOT_QUEUED, false};
    return {KX_OK, true};
}

int MoveToPdfDestination(EngineRequest& request) {
    ViewerDocument* doc = GetCurrentDocument();
    if (!doc || !doc->hasContent() || !doc->reader || doc->category != DocumentCategory::Pdf) return 0;
    // The cast relies on the category check above.
    auto& reader = static_cast<PdfDocumentReader&>(*doc->reader);
    const auto handle = static_cast<uint32_t>(request.payload<WordsRequest>().words[kDestinationWord]);
    // An item that leads nowhere ends the request without a move.
    if (reader.outlineTargetPage(handle) < 0) return 0;
    const std::optional<PdfOutlineTarget> target = reader.outlineTarget(handle);
    FrameContext& frame = GetFrameContext();
    if (!target || target->page < 1 || target->page > frame.pageCount) return 0;
    // Read before the move, which changes the current page.
    const int32_t previous = doc->currentPage;
    if (doc->layout.continuous()) {
        PageView(*doc).GoToPage(target->page, previous, target->page, target->position);
        doc->currentPage = target->page;
    } else {
        if (!GoToPage(*doc, target->page, true)) return 0;
        // A jump within the same page keeps its tiles.
        if (doc->currentPage != previous) doc->tiles.Reset();
        ScrollToDestinationLine(*doc, reader, target->page, target->position);
    }
    frame.currentPage = doc->currentPage;
    NotifyPageMove(request.origin, request.callback, 1, doc->currentPage, frame.pageCount);
    SetPageJobPending(*doc);
    return 1;
}

}  // namespace kx
