/*
 * Puts out the thumbnails of one pass, with the settings that the thumbnail event left in the
 * engine state. WritePass either sends the composed two-page screen or goes through a span of
 * pages. A page without a thumbnail is converted first; its image is then written to a file or
 * handed over as pixels, and one result is sent for it. A range pass clears the shared settings at
 * its end, so they have to last until its final page is reported.
 */
#include "frame/requests/thumbnail_output.h"

#include <algorithm>
#include <cstdio>

#include "base/engine_state.h"
#include "base/porting_wrappers.h"
#include "base/units.h"
#include "base/zem_try.h"
#include "frame/document/conversion_driver.h"
#include "frame/document/engine_request.h"
#include "frame/document/frame_context.h"
#include "frame/document/results.h"
#include "frame/document/screen_bitmap.h"
#include "frame/document/viewer_document.h"
#include "frame/drawing/page_drawing.h"
#include "frame/drawing/page_image_file.h"
#include "frame/drawing/page_overview.h"
#include "frame/drawing/page_thumbnails.h"

namespace kx {

namespace {

enum class ThumbnailFormat : uint16_t { Pixels = 0, Png = 1, Jpeg = 2, NoFile = 3 };
// None stands for handed pixels and for a file that could not be written alike; the name pointer
// tells the two apart.
enum class ThumbnailCode : uint16_t { None = 0, Png = 1, Jpeg = 2 };
constexpr uint16_t kFirstThumbnails = 2, kTimedThumbnails = 4, kRangeFirst = 5, kZoomedRange = 6;
constexpr uint16_t kThumbnailSource = 54;

bool HasThumbnail(const ViewerDocument& doc, int32_t page) {
    // Pages count from 1 and the table from 0, so page 1 is entry 0. Page 0 and pages past the
    // table answer false before the table is read.
    return page >= 1 && page <= doc.pageTableCount && doc.pageTable[page - 1].thumbnail;
}

const char* ThumbnailFolder() {
    const EngineState& state = GetEngineState();
    return state.thumbnailFolder[0] ? state.thumbnailFolder : GetTempPathNormalized();
}

// Writes the file the format asks for; the code says what was written.
ThumbnailCode WriteFile(Dib& image, int32_t page, ThumbnailFormat format, char (&name)[KX_PATH_BYTES]) {
    // The caller passes just Png or Jpeg, so whatever is not Png is written as Jpeg.
    const bool png = format == ThumbnailFormat::Png;
    const char* folder = ThumbnailFolder();
    if (!folder) return ThumbnailCode::None;
    const int length =
        std::snprintf(name, sizeof name, png ? "%s/thumb_img%03d.png" : "%s/thumb_img%03d.jpg", folder, page);
    // snprintf returns the length the whole name needs, without its terminator. A length equal to
    // the buffer's size is therefore already cut short. Page 7 gives thumb_img007, page 1234 gives
    // thumb_img1234.
    if (length <= 0 || size_t(length) >= sizeof name) return ThumbnailCode::None;
    if (!WritePageImageFile(image, name, png ? PageImageFormat::Png : PageImageFormat::Jpeg))
        return ThumbnailCode::None;
    return png ? ThumbnailCode::Png : ThumbnailCode::Jpeg;
}

void WritePageThumbnail(ViewerDocument& doc, int32_t page, KxResultCallback callback) {
    const EngineState& state = GetEngineState();
    if (!HasThumbnail(doc, page)) ConvertPageForCache(doc, page);
    PageThumbnail thumbnail = GetPageThumbnail(doc, page);
    const auto format = static_cast<ThumbnailFormat>(state.thumbnailFormat);
    // The result may point into this buffer, so the path is gone once this function returns.
    char name[KX_PATH_BYTES] = {};
    ThumbnailCode code = ThumbnailCode::None;
    const void* handed = nullptr;
    if (thumbnail.dib) {
        if (format == ThumbnailFormat::Png || format == ThumbnailFormat::Jpeg) {
            code = WriteFile(*thumbnail.dib, page, format, name);
            // Set after a successful write only, so a failed one reports a null name rather than
            // the path of a file that is not there.
            if (code != ThumbnailCode::None) handed = name;
        } else if (format != ThumbnailFormat::NoFile) {
            // Reached by Pixels and by unlisted format numbers; NoFile reports the page with its
            // size alone.
            handed = GetDibBits(*thumbnail.dib);
        }
    }
    // The name field carries a path or a pixel pointer, depending on the format. In the zoomed
    // range mode the code field holds the document's thumbnail zoom instead of the file code.
    KxThumbnailResult result{
        .name = handed,
        .width = thumbnail.width,
        .height = thumbnail.height,
        .page = page,
        .zero = 0,
        .code = state.thumbnailMode == kZoomedRange ? doc.thumbnailZoom : static_cast<uint16_t>(code),
        .unused = 0};
    SendResult(callback, 0, KX_RESULT_THUMBNAIL, state.thumbnailMode, &result);
}

void EndRangePass(EngineState& state, ViewerDocument& doc) {
    state.thumbnailPage = state.thumbnailMode = state.thumbnailFirst = state.thumbnailFormat = 0;
    state.thumbnailCount = 0;
    state.thumbnailOption1 = state.thumbnailOption2 = 0;
    doc.thumbnailZoom = 0;
}

void WritePass(ViewerDocument& doc, int32_t page, KxResultCallback callback) {
    EngineState& state = GetEngineState();
    const uint16_t mode = state.thumbnailMode;
    if (mode == kFirstThumbnails) {
        // A document of one page has no two-page screen, and the host gets no result.
        if (GetFrameContext().pageCount <= 1) return;
        const ComposedScreen screen = ComposeTwoPageThumbnails(doc);
        if (!screen.pixels) return;
        _tagVELLBITMAPBUFFER bitmap{.pixels = reinterpret_cast<const uint16_t*>(screen.pixels),
                                    .width = screen.width,
                                    .height = screen.height,
                                    .screenState = 1,
                                    .refresh = 0,
                                    .content = static_cast<uint16_t>(doc.rotation),
                                    .zero = 0};
        SendResult(callback, kThumbnailSource, KX_RESULT_DRAW_BITMAP, kFirstThumbnails, &bitmap);
        return;
    }
    if (mode == 0) return;
    const int32_t pageCount = GetFrameContext().pageCount;
    int32_t first = page;
    int32_t count = 1;
    if (page) {
        state.thumbnailPage = static_cast<uint16_t>(page);
    } else {
        // The span is centred on the current page: with page 10 and a count of 5 it starts at 10 -
        // 2 = 8 and ends at 12. Near the start of the document it begins at page 1.
        first = mode == kTimedThumbnails
                    ? state.thumbnailFirst
                    : std::max(GetFrameContext().currentPage - state.thumbnailCount / 2, 1);
        count = std::max<int32_t>(state.thumbnailCount, 1);
    }
    // The document's end cuts the span short: first 18 with a count of 5 in 20 pages writes 18, 19
    // and 20.
    for (int32_t n = std::max(first, 1); n < first + count && n <= pageCount; ++n)
        WritePageThumbnail(doc, n, callback);
    // The timed mode lies below kRangeFirst and keeps its settings for the next pass.
    if (mode >= kRangeFirst) EndRangePass(state, doc);
    state.thumbnailsStarted = 0;
}

}  // namespace

void WriteThumbnailImages(int32_t page, KxResultCallback callback) {
    ViewerDocument* doc = GetCurrentDocument();
    if (!doc || !doc->hasContent()) return;
    RunNonCancellable([&] { WritePass(*doc, page, callback); });
}

}  // namespace kx
