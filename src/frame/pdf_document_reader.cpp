/*
 * Fits the PDF layer's reader to the frame's reader interface. Opening and loading return 1 on
 * success; another code is returned and also left in the engine's lastError. Outline and page
 * queries answer with an empty list, no target, false or 0 when there is nothing to ask.
 */
#include "frame/pdf_document_reader.h"

#include "base/engine_state.h"

namespace kx {

namespace {

int Fail(int code) {
    GetEngineState().lastError = code;
    return code;
}

}  // namespace

int PdfDocumentReader::open(const ReaderOpenParameters& parameters) {
    const int opened = reader_.open(parameters.path, parameters.password);
    if (opened != 1) return Fail(opened);
    // The drawing code gets a pointer to this object's own member, and only after the open has
    // succeeded.
    SetDrawnPdfReader(&reader_);
    return 1;
}

int PdfDocumentReader::loadPage(PageLoadRequest& request) {
    int error = 1;
    const PdfPageWords words = request.wantText ? PdfPageWords::Gathered : PdfPageWords::Skipped;
    request.pageObject = reader_.loadPage(request.page, request.password, &error, words);
    if (!request.pageObject) return Fail(error);
    // Tells the caller that this page object was loaded without its words.
    request.textLeftOut = words == PdfPageWords::Skipped;
    request.content = reader_.content();
    return 1;
}

std::vector<PdfOutlineEntry> PdfDocumentReader::outlineItems(uint32_t handle) {
    PdfOutline* outline = reader_.outline();
    return outline ? outline->list(handle) : std::vector<PdfOutlineEntry>{};
}

std::optional<PdfOutlineTarget> PdfDocumentReader::outlineTarget(uint32_t handle) {
    PdfOutline* outline = reader_.outline();
    return outline ? outline->target(handle) : std::nullopt;
}

bool PdfDocumentReader::pageQuarterTurned(int32_t index) {
    PdfDocument* document = reader_.content() ? reader_.document() : nullptr;
    // Indexes count from 0 and are checked before the document is asked about the page.
    return document && index >= 0 && index < document->pageCount() && document->isQuarterTurned(index);
}

double PdfDocumentReader::pageHeightPoints(int32_t index) {
    PdfDocument* document = reader_.content() ? reader_.document() : nullptr;
    if (!document || index < 0 || index >= document->pageCount()) return 0;
    return document->pageSize(index).height;
}

std::unique_ptr<DocumentReader> MakePdfDocumentReader() {
    return std::make_unique<PdfDocumentReader>();
}

}  // namespace kx
