/*
 * Adapts the PDF layer's reader to the operations the frame calls on a document. A successful open
 * stores the path and registers the inner reader for drawing; page loads then pass that reader and
 * path on again. The outline queries ask for the outline anew on each call and give an empty
 * answer while there is none.
 */
#include "frame/document/pdf_document_reader.h"

#include "base/engine_state.h"

namespace kx {

namespace {

int Fail(int code) {
    GetEngineState().lastError = code;
    return code;
}

}  // namespace

PdfDocumentReader::~PdfDocumentReader() {
    PdfCloseDocument(reader_);
}

int PdfDocumentReader::open(const ReaderOpenParameters& parameters) {
    const int opened = reader_.open(parameters.path, parameters.password);
    // Only 1 counts as success; any other code is recorded as the engine's last error and returned
    // unchanged.
    if (opened != 1) return Fail(opened);
    path_ = parameters.path;
    SetDrawnPdfReader(&reader_);
    return 1;
}

int PdfDocumentReader::loadPage(PageLoadRequest& request) {
    PdfLoadRequest pdf{.password = request.password,
                       .words = request.wantText ? PdfPageWords::Gathered : PdfPageWords::Skipped};
    // Unlike open, a failed load records nothing here and returns the last error as it stands.
    if (!PdfLoadPage(reader_, path_.c_str(), request.page, pdf)) return GetEngineState().lastError;
    request.pageObject = pdf.page;
    request.textLeftOut = pdf.words == PdfPageWords::Skipped;
    request.content = pdf.content;
    return 1;
}

std::vector<PdfOutlineEntry> PdfDocumentReader::outlineItems(uint32_t handle) {
    PdfOutline* outline = reader_.outline();
    return outline ? outline->list(handle) : std::vector<PdfOutlineEntry>{};
}

std::optional<PdfOutlineTarget> PdfDocumentReader::outlineTarget(uint32_t handle) {
    PdfOutline* outline = reader_.outline();
    return outline ? outline->getPdfOutlineTarget(handle) : std::nullopt;
}

int32_t PdfDocumentReader::outlineTargetPage(uint32_t handle) {
    PdfOutline* outline = reader_.outline();
    return outline ? outline->getPdfOutlineTargetPage(handle) : -1;
}

bool PdfDocumentReader::isPdfPageQuarterTurnedAt(int32_t index) {
    PdfDocument* document = reader_.content() ? reader_.document() : nullptr;
    // The index is checked before the page is touched: with 3 pages, 0 to 2 pass, while -1 and 3
    // give false.
    return document && index >= 0 && index < document->pageCount() &&
           PdfPageIsQuarterTurned(*document, index);
}

double PdfDocumentReader::getPdfPageHeightAt(int32_t index) {
    return GetPdfPageHeight(reader_, index);
}

std::unique_ptr<DocumentReader> MakePdfDocumentReader() {
    return std::make_unique<PdfDocumentReader>();
}

}  // namespace kx
