#include "pdf/pdf_render.h"

#include <PDFDoc.h>
#include <cairo.h>

#include <climits>
#include <cmath>

#include "base/checked.h"
#include "base/engine_state.h"
#include "base/heap.h"
#include "base/yield.h"
#include "base/zem_try.h"
#include "kxengine/porting.h"
#include "pdf/image_cache.h"
#include "pdf/output_device.h"
#include "pdf/page_work_limit.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_font_engine.h"

namespace kx {
namespace {

// Below this much free engine heap the page stops with the low-memory error.
constexpr size_t kLowMemoryBytes = 1 << 20;
// How often the partial picture reaches the view while a long page draws.
constexpr uint32_t kPartialCopyMs = 250;
// A slice is drawn with this many more pixels around it: cairo trims geometry at a surface's
// edge, which changes the anti-aliasing of the edge pixels, and a slice must equal that part of
// the whole page.
constexpr int kSliceMargin = 2;

// What the interpreter's callbacks share during one render.
struct RenderProgress {
    bool cancelled = false;
    bool lowMemory = false;
    bool inAnnotations = false;  // an appearance stream is shared: never switch tasks inside it
    uint32_t lastCopy = 0;
    cairo_surface_t* page = nullptr;
    const PdfRgb565Target* target = nullptr;
    int destX = 0, destY = 0;
    int marginX = 0, marginY = 0;  // of the surface around the slice
    int width = 0, height = 0;     // of the slice
    PageWorkLimit work;
};

void CopyPartialPage(RenderProgress& progress) {
    cairo_surface_t* page = progress.page;
    cairo_surface_flush(page);
    const int stride = cairo_image_surface_get_stride(page);
    const uint8_t* origin = cairo_image_surface_get_data(page) +
                            static_cast<ptrdiff_t>(progress.marginY) * stride +
                            static_cast<ptrdiff_t>(progress.marginX) * 4;
    CopyArgb32ToRgb565(*progress.target, progress.destX, progress.destY, origin, stride, progress.width,
                       progress.height);
    progress.lastCopy = BGetTickCount();
}

// True asks the interpreter (and the device) to stop.
bool ShouldStop(RenderProgress& progress) {
    if (progress.cancelled || progress.lowMemory) return true;
    if (GetHeapLimit() > 0 && GetTotalFree() < kLowMemoryBytes) {
        progress.lowMemory = true;
        return true;
    }
    if (progress.inAnnotations) return false;
    if (BGetElapsedTime(progress.lastCopy) >= kPartialCopyMs) CopyPartialPage(progress);
    if (TryYield() == YieldStatus::Cancelled) progress.cancelled = true;
    return progress.cancelled;
}

// Poppler's own check between operators, where the page's work is counted.
bool AbortCheck(void* data) {
    auto& progress = *static_cast<RenderProgress*>(data);
    return !progress.work.charge() || ShouldStop(progress);
}

bool DeviceTick(void* data) {
    return !ShouldStop(*static_cast<RenderProgress*>(data));
}

bool DecideAnnotation(Annot*, void* data) {
    auto& progress = *static_cast<RenderProgress*>(data);
    progress.inAnnotations = true;
    return !progress.cancelled && !progress.lowMemory && !progress.work.exceeded();
}

// The page's own progress copies go to the whole page, never to a tiling cell being drawn.
void CopyOnDump(void* data, cairo_surface_t*) {
    CopyPartialPage(*static_cast<RenderProgress*>(data));
}

// A white ARGB32 surface over engine memory; null when it cannot be had.
struct PageSurface {
    uint8_t* pixels = nullptr;
    cairo_surface_t* surface = nullptr;
    ~PageSurface() {
        cairo_surface_destroy(surface);
        MemFree(pixels);
    }
};

bool MakePageSurface(PageSurface& page, int width, int height) {
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    const auto bytes = CheckedMul(static_cast<uint64_t>(stride), static_cast<uint64_t>(height));
    if (stride <= 0 || !bytes || *bytes > SIZE_MAX / 2) return false;
    page.pixels = static_cast<uint8_t*>(TryMemAlloc(static_cast<size_t>(*bytes)));
    if (!page.pixels) return false;
    page.surface =
        cairo_image_surface_create_for_data(page.pixels, CAIRO_FORMAT_ARGB32, width, height, stride);
    if (cairo_surface_status(page.surface) != CAIRO_STATUS_SUCCESS) return false;
    cairo_t* cr = cairo_create(page.surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    return true;
}

struct Slice {
    int x, y, width, height;
};

Slice SliceOf(PdfDocument& document, const PdfRenderRequest& request) {
    if (request.sliceWidth > 0 && request.sliceHeight > 0)
        return {request.sliceX, request.sliceY, request.sliceWidth, request.sliceHeight};
    PdfPageSize size = document.pageSize(request.pageIndex);
    if (request.rotate % 180 != 0) std::swap(size.width, size.height);
    return {0, 0, SaturateCast<int>(std::ceil(size.width * request.dpiX / 72)),
            SaturateCast<int>(std::ceil(size.height * request.dpiY / 72))};
}

enum class Outcome { Drawn, Cancelled, LowMemory };

struct RenderResult {
    Outcome outcome = Outcome::Drawn;
    int error = 0;
};

RenderResult DrawSlice(PdfDocument& document, const PdfRenderRequest& request,
                       const PdfRgb565Target& target) {
    const Slice wanted = SliceOf(document, request);
    if (wanted.width <= 0 || wanted.height <= 0 || wanted.width > INT_MAX / 2 || wanted.height > INT_MAX / 2)
        return {};
    const int marginX = std::min(kSliceMargin, std::max(0, wanted.x)),
              marginY = std::min(kSliceMargin, std::max(0, wanted.y));
    const Slice slice{wanted.x - marginX, wanted.y - marginY, wanted.width + marginX + kSliceMargin,
                      wanted.height + marginY + kSliceMargin};
    PageSurface page;
    // A page that the heap cannot hold fails the draw as any allocation would: a white page would
    // pass for a drawn one.
    if (!MakePageSurface(page, slice.width, slice.height)) return {.outcome = Outcome::LowMemory};
    RenderProgress progress{.lastCopy = BGetTickCount(),
                            .page = page.surface,
                            .target = &target,
                            .destX = request.destX,
                            .destY = request.destY,
                            .marginX = marginX,
                            .marginY = marginY,
                            .width = wanted.width,
                            .height = wanted.height,
                            .work = PageWorkLimit(request.maxOperators)};
    int error = 0;
    {
        cairo_t* cr = cairo_create(page.surface);
        PdfOutputDevice device;
        device.attachDocument(&document.doc(), &document.fonts());
        device.setPrinting(request.printing);
        document.images().usePage(request.pageIndex);
        device.setImageCache(&document.images());
        device.setTick({.tick = DeviceTick, .context = &progress});
        device.setProgressSink({.copy = CopyOnDump, .context = &progress});
        device.setCairoContext(cr);
        document.doc().displayPageSlice(&device, request.pageIndex + 1, request.dpiX, request.dpiY,
                                        request.rotate, false, true, request.printing, slice.x, slice.y,
                                        slice.width, slice.height, AbortCheck, &progress, DecideAnnotation,
                                        &progress);
        error = device.finish();
        device.setCairoContext(nullptr);
        cairo_destroy(cr);
    }
    document.fonts().dropPageFonts();
    if (progress.cancelled) return {.outcome = Outcome::Cancelled};
    if (progress.lowMemory) return {.outcome = Outcome::LowMemory};
    CopyPartialPage(progress);
    // A page cut short shows what it drew and counts as not drawn as written.
    if (!progress.work.exceeded()) return {.error = error};
    NoteNotDrawn(NotDrawnCause::WorkLimit);
    return {.error = kPdfDrawError};
}

uint32_t Rgb565Of(uint32_t argb) {
    return ((argb >> 8) & 0xF800) | ((argb >> 5) & 0x07E0) | ((argb >> 3) & 0x001F);
}

// Whole blocks of a fixed count through unaliased pointers, so that the compiler converts each
// block as a vector; this copy runs over every pixel of every page.
void ConvertRowToRgb565(const uint32_t* __restrict in, uint16_t* __restrict out, int count) {
    constexpr int kBlock = 8;
    int i = 0;
    for (; i + kBlock <= count; i += kBlock)
        for (int j = 0; j < kBlock; ++j)
            out[i + j] = static_cast<uint16_t>(Rgb565Of(in[i + j]));
    for (; i < count; ++i)
        out[i] = static_cast<uint16_t>(Rgb565Of(in[i]));
}

}  // namespace

void CopyArgb32ToRgb565(const PdfRgb565Target& target, int x, int y, const uint8_t* pixels, int stride,
                        int width, int height) {
    const int left = std::max(0, -x), top = std::max(0, -y);
    const int right = std::min(width, target.width - x), bottom = std::min(height, target.height - y);
    if (right <= left) return;
    for (int row = top; row < bottom; ++row) {
        const auto* in = reinterpret_cast<const uint32_t*>(pixels + static_cast<ptrdiff_t>(row) * stride);
        uint16_t* out = target.pixels + static_cast<ptrdiff_t>(row + y) * target.stride + x;
        ConvertRowToRgb565(in + left, out + left, right - left);
    }
}

int RenderPdfPage(PdfDocument& document, const PdfRenderRequest& request, const PdfRgb565Target& target) {
    if (document.needsPassword()) return kPdfPasswordNeeded;
    if (request.pageIndex < 0 || request.pageIndex >= document.pageCount()) return kPdfDrawError;
    const RenderResult result = DrawSlice(document, request, target);
    switch (result.outcome) {
        case Outcome::Cancelled:
            // TryYield left the cancel pending: the next yield point raises it, now that poppler is out.
            detail::ForceYieldCheck();
            YieldPoint();
            return 0;
        case Outcome::LowMemory:
            RaiseError(kPdfLowMemory);
        case Outcome::Drawn:
            break;
    }
    return result.error;
}

}  // namespace kx
