#include "pdf/pdf_render.h"

#include <PDFDoc.h>
#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include "base/allocator.h"
#include "base/checked.h"
#include "base/engine_state.h"
#include "base/heap.h"
#include "base/yield.h"
#include "base/zem_try.h"
#include "kxengine/porting.h"
#include "pdf/decoded_stream_cache.h"
#include "pdf/image_cache.h"
#include "pdf/interpreter_progress.h"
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
    cairo_surface_t* page = nullptr;  // null while the page is drawn in the target's own pixels
    const PdfRgb565Target* target = nullptr;
    int destX = 0, destY = 0;
    int marginX = 0, marginY = 0;  // of the surface around the slice
    int width = 0, height = 0;     // of the slice
    PageWorkLimit work;
    InterpreterProgress steps{BGetTickCount()};
};

// Copies RGB565 rows into the target at (x, y), clipped to it.
void CopyRgb565(const PdfRgb565Target& target, int x, int y, const uint8_t* pixels, int stride, int width,
                int height) {
    const int left = std::max(0, -x), top = std::max(0, -y);
    const int right = std::min(width, target.width - x), bottom = std::min(height, target.height - y);
    if (right <= left) return;
    for (int row = top; row < bottom; ++row) {
        const auto* in = reinterpret_cast<const uint16_t*>(pixels + static_cast<ptrdiff_t>(row) * stride);
        std::copy(in + left, in + right,
                  target.pixels + static_cast<ptrdiff_t>(row + y) * target.stride + x + left);
    }
}

void CopyPartialPage(RenderProgress& progress) {
    progress.lastCopy = BGetTickCount();
    cairo_surface_t* page = progress.page;
    if (!page) return;
    cairo_surface_flush(page);
    const int stride = cairo_image_surface_get_stride(page);
    const uint8_t* origin = cairo_image_surface_get_data(page) +
                            static_cast<ptrdiff_t>(progress.marginY) * stride +
                            static_cast<ptrdiff_t>(progress.marginX) * 2;
    CopyRgb565(*progress.target, progress.destX, progress.destY, origin, stride, progress.width,
               progress.height);
}

// True asks the interpreter (and the device) to stop.
bool ShouldStop(RenderProgress& progress) {
    if (progress.cancelled || progress.lowMemory || progress.work.exceeded()) return true;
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
    if (!progress.work.charge()) return true;
    if (progress.steps.advance(kOperatorsPerStopCheck, BGetTickCount()) && !progress.inAnnotations)
        CopyPartialPage(progress);
    return ShouldStop(progress);
}

bool DeviceTick(void* data) {
    return !ShouldStop(*static_cast<RenderProgress*>(data));
}

bool DecideAnnotation(Annot*, void* data) {
    auto& progress = *static_cast<RenderProgress*>(data);
    progress.inAnnotations = true;
    return !progress.cancelled && !progress.lowMemory && !progress.work.cutShort();
}

// The page's own progress copies go to the whole page, never to a tiling cell being drawn.
void CopyOnDump(void* data, cairo_surface_t*) {
    CopyPartialPage(*static_cast<RenderProgress*>(data));
}

// A white RGB565 surface over engine memory, of the view's own depth, so that a page drawn apart
// has the pixels of one drawn in the view; null when it cannot be had.
struct PageSurface {
    uint8_t* pixels = nullptr;
    cairo_surface_t* surface = nullptr;
    ~PageSurface() {
        cairo_surface_destroy(surface);
        MemFree(pixels);
    }
};

bool MakePageSurface(PageSurface& page, int width, int height) {
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB16_565, width);
    const auto bytes = CheckedMul(static_cast<uint64_t>(stride), static_cast<uint64_t>(height));
    if (stride <= 0 || !bytes || *bytes > SIZE_MAX / 2) return false;
    page.pixels = static_cast<uint8_t*>(TryMemAlloc(static_cast<size_t>(*bytes)));
    if (!page.pixels) return false;
    page.surface =
        cairo_image_surface_create_for_data(page.pixels, CAIRO_FORMAT_RGB16_565, width, height, stride);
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

// The surface poppler draws on: the target's own pixels where the slice lands, or, when the
// target's rows do not suit cairo, a page apart that is copied into the target.
struct DrawSurface {
    cairo_surface_t* surface = nullptr;  // borrowed from `apart`, or owned over the target
    Slice slice{};                       // the part of the page it covers, margins included
    PageSurface apart;
    int marginX = 0, marginY = 0;  // of a page apart, around the slice
    // In the target's own pixels, the margins around the wanted slice are drawn over for the
    // anti-aliasing of its edges, and put back afterwards. (A clip to the slice would save them,
    // but cairo then rasterizes the edges of what it clips differently.)
    const PdfRgb565Target* target = nullptr;
    int outerLeft = 0, outerTop = 0, outerRight = 0, outerBottom = 0;
    int innerLeft = 0, innerTop = 0, innerRight = 0, innerBottom = 0;
    Vector<uint16_t> margins;

    // Calls `f(row pointer, count)` for each run of margin pixels, in one order.
    template <typename F>
    void forEachMarginRun(F&& f) {
        for (int row = outerTop; row < outerBottom; ++row) {
            uint16_t* line = target->pixels + static_cast<ptrdiff_t>(row) * target->stride;
            if (row < innerTop || row >= innerBottom) {
                f(line + outerLeft, outerRight - outerLeft);
                continue;
            }
            f(line + outerLeft, innerLeft - outerLeft);
            f(line + innerRight, outerRight - innerRight);
        }
    }
    void keepMargins() {
        forEachMarginRun([&](uint16_t* run, int count) { margins.insert(margins.end(), run, run + count); });
    }
    void restoreMargins() {
        if (!target) return;
        const uint16_t* kept = margins.data();
        forEachMarginRun([&](uint16_t* run, int count) {
            std::copy_n(kept, count, run);
            kept += count;
        });
    }

    DrawSurface() = default;
    DrawSurface(const DrawSurface&) = delete;
    DrawSurface& operator=(const DrawSurface&) = delete;
    ~DrawSurface() {
        if (!apart.surface) cairo_surface_destroy(surface);
    }
    bool inPlace() const { return surface && !apart.surface; }
};

// The slice with up to `kSliceMargin` pixels on each side: at the page's left and top there is no
// page to draw, and in the target only the pixels that it holds.
bool MakeTargetSurface(DrawSurface& out, const Slice& wanted, const PdfRenderRequest& request,
                       const PdfRgb565Target& target) {
    const int64_t strideBytes = int64_t{target.stride} * 2;
    if (!target.pixels || strideBytes % 4 != 0 || target.stride < target.width) return false;
    const int visibleLeft = std::max(0, request.destX), visibleTop = std::max(0, request.destY);
    const int64_t visibleRight = std::min<int64_t>(target.width, int64_t{request.destX} + wanted.width);
    const int64_t visibleBottom = std::min<int64_t>(target.height, int64_t{request.destY} + wanted.height);
    if (visibleRight <= visibleLeft || visibleBottom <= visibleTop) return false;
    const auto pageX = [&](int64_t targetX) { return targetX - request.destX + wanted.x; };
    const auto pageY = [&](int64_t targetY) { return targetY - request.destY + wanted.y; };
    // Rows of 16-bit pixels start on a 4-byte boundary, as cairo's stride does.
    int left = static_cast<int>(
        std::max<int64_t>(0, visibleLeft - std::min<int64_t>(kSliceMargin, pageX(visibleLeft))));
    left &= ~1;
    const int top = static_cast<int>(
        std::max<int64_t>(0, visibleTop - std::min<int64_t>(kSliceMargin, pageY(visibleTop))));
    const int right = static_cast<int>(std::min<int64_t>(target.width, visibleRight + kSliceMargin));
    const int bottom = static_cast<int>(std::min<int64_t>(target.height, visibleBottom + kSliceMargin));
    uint8_t* origin =
        reinterpret_cast<uint8_t*>(target.pixels + static_cast<ptrdiff_t>(top) * target.stride + left);
    out.surface = cairo_image_surface_create_for_data(origin, CAIRO_FORMAT_RGB16_565, right - left,
                                                      bottom - top, static_cast<int>(strideBytes));
    if (cairo_surface_status(out.surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(out.surface);
        out.surface = nullptr;
        return false;
    }
    out.slice = {static_cast<int>(pageX(left)), static_cast<int>(pageY(top)), right - left, bottom - top};
    out.target = &target;
    out.outerLeft = left, out.outerTop = top, out.outerRight = right, out.outerBottom = bottom;
    out.innerLeft = visibleLeft, out.innerTop = visibleTop;
    out.innerRight = static_cast<int>(visibleRight), out.innerBottom = static_cast<int>(visibleBottom);
    out.keepMargins();
    for (int row = top; row < bottom; ++row)
        std::fill_n(target.pixels + static_cast<ptrdiff_t>(row) * target.stride + left, right - left,
                    uint16_t{0xFFFF});
    return true;
}

bool MakeApartSurface(DrawSurface& out, const Slice& wanted) {
    out.marginX = std::min(kSliceMargin, std::max(0, wanted.x));
    out.marginY = std::min(kSliceMargin, std::max(0, wanted.y));
    out.slice = {wanted.x - out.marginX, wanted.y - out.marginY, wanted.width + out.marginX + kSliceMargin,
                 wanted.height + out.marginY + kSliceMargin};
    if (!MakePageSurface(out.apart, out.slice.width, out.slice.height)) return false;
    out.surface = out.apart.surface;
    return true;
}

// The device of one render, attached to the document: its fonts, the images decoded for the page
// and its colour spaces. Each render has its own, deleted when the render ends.
std::unique_ptr<PdfOutputDevice> PdfGetOutputDevice(PdfDocument& document, const PdfRenderRequest& request) {
    auto device = std::make_unique<PdfOutputDevice>();
    device->attachDocument(&document.doc(), &document.fonts());
    device->setPrinting(request.printing);
    document.images().usePage(request.pageIndex);
    device->setImageCache(&document.images());
    device->setIccSpaces(&document.iccSpaces());
    return device;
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
    const bool partSetAside = document.guardPage(request.pageIndex);
    std::optional<StreamReplay> replay;
    if (request.streams) {
        PdfBuildStreamReplayList(document.streams(), *request.streams);
        replay.emplace(document.streams(), *document.doc().getXRef(), document.doc().getBaseStream());
    }
    DrawSurface page;
    // A page that the heap cannot hold fails the draw as any allocation would: a white page would
    // pass for a drawn one.
    if (!MakeTargetSurface(page, wanted, request, target) && !MakeApartSurface(page, wanted))
        return {.outcome = Outcome::LowMemory};
    RenderProgress progress{.lastCopy = BGetTickCount(),
                            .page = page.inPlace() ? nullptr : page.surface,
                            .target = &target,
                            .destX = request.destX,
                            .destY = request.destY,
                            .marginX = page.marginX,
                            .marginY = page.marginY,
                            .width = wanted.width,
                            .height = wanted.height,
                            .work = PageWorkLimit(request.maxOperators)};
    const Slice& slice = page.slice;
    int error = 0;
    {
        cairo_t* cr = cairo_create(page.surface);
        const std::unique_ptr<PdfOutputDevice> output = PdfGetOutputDevice(document, request);
        PdfOutputDevice& device = *output;
        device.setTick({.tick = DeviceTick, .context = &progress});
        if (!page.inPlace()) device.setProgressSink({.copy = CopyOnDump, .context = &progress});
        device.setCairoContext(cr);
        document.doc().displayPageSlice(&device, request.pageIndex + 1, request.dpiX, request.dpiY,
                                        request.rotate, false, true, request.printing, slice.x, slice.y,
                                        slice.width, slice.height, AbortCheck, &progress, DecideAnnotation,
                                        &progress);
        error = device.finish();
        device.setCairoContext(nullptr);
        cairo_destroy(cr);
        cairo_surface_flush(page.surface);
        page.restoreMargins();
    }
    document.fonts().dropPageFonts();
    if (progress.cancelled) return {.outcome = Outcome::Cancelled};
    if (progress.lowMemory) return {.outcome = Outcome::LowMemory};
    CopyPartialPage(progress);
    // A page cut short shows what it drew and counts as not drawn as written.
    if (progress.work.cutShort()) NoteNotDrawn(NotDrawnCause::WorkLimit);
    if (partSetAside) NoteNotDrawn(NotDrawnCause::ContentSetAside);
    return {.error = progress.work.cutShort() || partSetAside ? kPdfDrawError : error};
}

}  // namespace

int PdfRenderPage(PdfDocument& document, const PdfRenderRequest& request, const PdfRgb565Target& target) {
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
