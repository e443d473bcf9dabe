#include "pdf/pdf_reader.h"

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
        document_ = PdfDocument::Open(path, password, &error);
        if (!document_) return error == kPdfNoError ? kPdfUnreadable : error;
        Milestone(kOpenedPercent);
    }
    return unlock(password);
}

int PdfReader::unlock(const char* password) {
    if (document_->needsPassword()) {
        const int unlocked = document_->unlock(password);
        if (unlocked != kPdfNoError) return unlocked;
    }
    if (document_->pageCount() < 1) return kPdfUnreadable;
    if (!content_) {
        content_ = std::make_unique<PageObjectDocument>();
        content_->info.sourceKind = uint8_t(SourceKind::Pdf);
        content_->info.pageCount = document_->pageCount();
        content_->info.resolution = kContentDpi;
        content_->info.charset = WString::FromCStr("UNICODE");
    }
    return 1;
}

PageObjectPage* PdfReader::loadPage(int32_t page, const char* password, int* error, PdfPageWords words) {
    *error = document_ ? unlock(password) : kPdfUnreadable;
    if (*error != 1) return nullptr;
    Milestone(kPageReadyPercent);
    const int index = document_->pageIndexFor(page);
    const PdfPageSize size = document_->pageSize(index);
    auto built = std::make_unique<PageObjectPage>();
    built->header.width = SaturateCast<int32_t>(size.width * kTwipsPerPoint);
    built->header.height = SaturateCast<int32_t>(size.height * kTwipsPerPoint);
    auto object = std::make_unique<PdfContentObject>();
    object->pdfPage = uint32_t(index + 1);
    built->Append(std::move(object));
    if (words == PdfPageWords::Gathered)
        AddPdfPageText(ExtractPdfPageText(*document_, index), *content_, *built);
    return built.release();
}

PdfOutline* PdfReader::outline() {
    if (!ready()) return nullptr;
    if (!outline_) outline_ = std::make_unique<PdfOutline>(*document_);
    return outline_.get();
}

void SetDrawnPdfReader(PdfReader* reader) {
    gDrawnReader = reader;
}

void DrawPdfContentPage(const PageDrawView& view, uint32_t pdfPage, const Rect& /*visibleTwips*/) {
    if (!gDrawnReader || !gDrawnReader->document() || !view.dc || !view.dc->target()) return;
    Dib& dib = *view.dc->target();
    if (dib.bitCount() != 16 || dib.width() < 1 || dib.height() < 1) return;
    PdfDocument& document = *gDrawnReader->document();
    const int index = int(pdfPage) - 1;
    if (index < 0 || index >= document.pageCount()) return;
    const double scale = view.zoom / kPercent / kContentDpi;
    const double dpiX = kPointsPerInch * view.dpiX * scale, dpiY = kPointsPerInch * view.dpiY * scale;
    const PdfRgb565Target target{.pixels = DibRow16(dib, 0),
                                 .stride = int(GetDibRowStride(dib) / sizeof(uint16_t)),
                                 .width = dib.width(),
                                 .height = dib.height()};
    // The target's top-left corner is the page pixel at the origin. What lies beside the page
    // stays as the caller filled it.
    const PdfPageSize size = document.pageSize(index);
    const int pageWidth = SaturateCast<int>(std::ceil(size.width * dpiX / kPointsPerInch));
    const int pageHeight = SaturateCast<int>(std::ceil(size.height * dpiY / kPointsPerInch));
    if (view.origin.x <= -dib.width() || view.origin.y <= -dib.height()) return;
    const int sliceX = std::max(0, view.origin.x), sliceY = std::max(0, view.origin.y);
    const int destX = std::max(0, -view.origin.x), destY = std::max(0, -view.origin.y);
    const int sliceWidth = std::min(dib.width() - destX, pageWidth - sliceX);
    const int sliceHeight = std::min(dib.height() - destY, pageHeight - sliceY);
    if (sliceWidth <= 0 || sliceHeight <= 0) return;
    const PdfRenderRequest request{.pageIndex = index,
                                   .dpiX = dpiX,
                                   .dpiY = dpiY,
                                   .sliceX = sliceX,
                                   .sliceY = sliceY,
                                   .sliceWidth = sliceWidth,
                                   .sliceHeight = sliceHeight,
                                   .destX = destX,
                                   .destY = destY};
    const int rendered = RenderPdfPage(document, request, target);
    if (rendered != kPdfNoError) GetEngineState().lastError = rendered;
}

}  // namespace kx
