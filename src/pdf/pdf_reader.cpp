#include "pdf/pdf_reader.h"

#include <PDFDoc.h>

#include <algorithm>
#include <cmath>

#include "base/checked.h"
#include "base/engine_state.h"
#include "base/wstring.h"
#include "base/yield.h"
#include "graphics/bitmap/dib.h"
#include "graphics/device_context.h"
#include "pageobj/draw/page_draw_view.h"
#include "pageobj/model/marker_objects.h"
#include "pageobj/model/page_object_page.h"
#include "pdf/content_guard.h"
#include "pdf/decoded_stream_cache.h"
#include "pdf/pdf_page_model.h"
#include "pdf/pdf_render.h"
#include "pdf/pdf_text.h"

namespace kx {

namespace {

// The content document has 96 pixels to the inch and 1440 twips to its inch: a point of the PDF
// is one of its pixels, 15 twips.
constexpr double kTwipsPerPoint = 15;
constexpr int32_t kContentDpi = 96;
constexpr double kPointsPerInch = 72;
constexpr double kPercent = 100;

PdfReader* gDrawnReader = nullptr;

// The share of the progress counter that opening the file and converting a page reach.
constexpr int32_t kProgressTotal = 100;
constexpr int32_t kOpenedPercent = 20;
constexpr int32_t kPageReadyPercent = 30;

void Milestone(int32_t percent) {
    YieldPoint();
    RaiseProgressTo(percent);
    YieldPoint();
}

// The page-object document that stands for the PDF in the viewer, made on first use.
PageObjectDocument& PdfGetContentObject(std::unique_ptr<PageObjectDocument>& content,
                                        const PdfDocument& document) {
    if (!content) {
        content = std::make_unique<PageObjectDocument>();
        content->info.sourceKind = uint8_t(SourceKind::Pdf);
        content->info.pageCount = document.pageCount();
        content->info.resolution = kContentDpi;
        content->info.charset = WString::FromCStr("UNICODE");
    }
    return *content;
}

// The page's words as text boxes and, as the words pass inflates them, its decoded content
// streams as data objects, so that drawing the page reads them without inflating them again.
void PdfGatherPageWords(PdfDocument& document, PageObjectDocument& content, int index, PageObjectPage& page) {
    // What the guard sets aside stands replaced before anything stands in for a stream; what it
    // reads through on the way stays recorded for the words pass.
    PDFDoc& doc = document.doc();
    StreamRecording recording(document.streams(), *doc.getXRef(), doc.getBaseStream());
    Vector<Ref> streams;
    document.guardPage(index, {.streams = &streams, .decoded = &document.streams()});
    recording.install(streams);
    const PdfPageText text = PdfExtractPageText(document, index);
    recording.end();
    PdfBuildPageText(text, content, page);
    PdfStoreRecordedStreams(document.streams(), page);
}

// A page of one PDF content object, a point of the page for 15 twips, with the page's words.
std::unique_ptr<PageObjectPage> PdfConvertPage(PdfDocument& document, PageObjectDocument& content, int index,
                                               PdfPageWords words) {
    auto built = std::make_unique<PageObjectPage>();
    built->header.width = SaturateCast<int32_t>(PdfPageWidthOf(document, index) * kTwipsPerPoint);
    built->header.height = SaturateCast<int32_t>(PdfPageHeightOf(document, index) * kTwipsPerPoint);
    auto object = std::make_unique<PdfContentObject>();
    object->pdfPage = uint32_t(index + 1);
    built->Append(std::move(object));
    if (words == PdfPageWords::Gathered) PdfGatherPageWords(document, content, index, *built);
    return built;
}

}  // namespace

PdfReader::PdfReader() = default;

PdfReader::~PdfReader() {
    if (gDrawnReader == this) gDrawnReader = nullptr;
}

int PdfReader::open(const char* path, const char* password) {
    if (!document_) {
        EngineState& state = GetEngineState();
        state.progressTotal = kProgressTotal;
        state.progressDone = 1;
        int error = kPdfUnreadable;
        document_ = PdfOpenDocument(path, password, &error);
        if (!document_) return error == kPdfNoError ? kPdfUnreadable : error;
        Milestone(kOpenedPercent);
    }
    return unlock(password);
}

int PdfReader::unlock(const char* password) {
    if (document_->needsPassword()) {
        const int unlocked = PdfCheckPassword(*document_, password);
        if (unlocked != kPdfNoError) return unlocked;
    }
    if (document_->pageCount() < 1) return kPdfUnreadable;
    PdfGetContentObject(content_, *document_);
    return 1;
}

PageObjectPage* PdfReader::loadPage(int32_t page, const char* password, int* error, PdfPageWords words) {
    *error = document_ ? unlock(password) : kPdfUnreadable;
    if (*error != 1) return nullptr;
    Milestone(kPageReadyPercent);
    return PdfConvertPage(*document_, *content_, document_->pageIndexFor(page), words).release();
}

PdfOutline* PdfReader::outline() {
    if (!ready()) return nullptr;
    if (!outline_) outline_ = std::make_unique<PdfOutline>(*document_);
    return outline_.get();
}

bool PdfLoadPage(PdfReader& reader, const char* path, int32_t page, PdfLoadRequest& request) {
    request.page = nullptr;
    int error = path ? reader.open(path, request.password) : kPdfUnreadable;
    if (error == 1) request.page = reader.loadPage(page, request.password, &error, request.words);
    request.content = reader.content();
    if (!request.page) {
        GetEngineState().lastError = error;
        return false;
    }
    return true;
}

void PdfCloseDocument(PdfReader& reader) {
    if (gDrawnReader == &reader) gDrawnReader = nullptr;
    reader.outline_.reset();
    reader.content_.reset();
    reader.document_.reset();
}

int32_t PdfGetPageCount(const PdfReader& reader) {
    return reader.ready() ? reader.document_->pageCount() : 0;
}

double GetPdfPageHeight(const PdfReader& reader, int32_t index) {
    return reader.ready() ? PdfPageHeightOf(*reader.document_, index) : 0;
}

void SetDrawnPdfReader(PdfReader* reader) {
    gDrawnReader = reader;
}

namespace {

// Renders the page (0-based) where the view's zoom, resolution and origin put it: the part of the
// page that falls in the view's target, whose top-left corner is the page pixel at the origin.
// What lies beside the page stays as the caller filled it.
int PdfRenderPageToView(PdfDocument& document, const PageObjectPage& page, int index,
                        const PageDrawView& view) {
    Dib& dib = *view.dc->target();
    if (dib.bitCount() != 16 || dib.width() < 1 || dib.height() < 1) return kPdfNoError;
    const double scale = view.zoom / kPercent / kContentDpi;
    const double dpiX = kPointsPerInch * view.dpiX * scale, dpiY = kPointsPerInch * view.dpiY * scale;
    const PdfRgb565Target target{.pixels = DibRow16(dib, 0),
                                 .stride = int(GetDibRowStride(dib) / sizeof(uint16_t)),
                                 .width = dib.width(),
                                 .height = dib.height()};
    const int pageWidth =
        SaturateCast<int>(std::ceil(PdfPageWidthOf(document, index) * dpiX / kPointsPerInch));
    const int pageHeight =
        SaturateCast<int>(std::ceil(PdfPageHeightOf(document, index) * dpiY / kPointsPerInch));
    if (view.origin.x <= -dib.width() || view.origin.y <= -dib.height()) return kPdfNoError;
    const int sliceX = std::max(0, view.origin.x), sliceY = std::max(0, view.origin.y);
    const int destX = std::max(0, -view.origin.x), destY = std::max(0, -view.origin.y);
    const int sliceWidth = std::min(dib.width() - destX, pageWidth - sliceX);
    const int sliceHeight = std::min(dib.height() - destY, pageHeight - sliceY);
    if (sliceWidth <= 0 || sliceHeight <= 0) return kPdfNoError;
    const PdfRenderRequest request{.pageIndex = index,
                                   .dpiX = dpiX,
                                   .dpiY = dpiY,
                                   .sliceX = sliceX,
                                   .sliceY = sliceY,
                                   .sliceWidth = sliceWidth,
                                   .sliceHeight = sliceHeight,
                                   .destX = destX,
                                   .destY = destY,
                                   .streams = &page};
    return PdfRenderPage(document, request, target);
}

void PdfDrawPageByNumber(PdfDocument& document, const PageDrawView& view, const PageObjectPage& page,
                         uint32_t pdfPage) {
    const int index = int(pdfPage) - 1;
    if (index < 0 || index >= document.pageCount()) return;
    const int rendered = PdfRenderPageToView(document, page, index, view);
    if (rendered != kPdfNoError) GetEngineState().lastError = rendered;
}

}  // namespace

void PdfDrawPageObject(const PageDrawView& view, const PageObjectPage& page, uint32_t pdfPage,
                       const Rect& /*visibleTwips*/) {
    if (!gDrawnReader || !gDrawnReader->document() || !view.dc || !view.dc->target()) return;
    PdfDrawPageByNumber(*gDrawnReader->document(), view, page, pdfPage);
}

}  // namespace kx
