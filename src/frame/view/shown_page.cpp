/*
 * Brings a page up for showing. GoToPage checks the number, has ConvertDocument convert the page
 * and, in the reflow view, lay it out anew, and then settles the scroll position and the state of
 * the current page. In a slide show it also calls PrepareSlideShowPage, which fits the zoom to the
 * screen.
 */
#include "frame/view/shown_page.h"

#include <algorithm>

#include "base/checked.h"
#include "base/engine_state.h"
#include "base/zem_try.h"
#include "frame/document/conversion_driver.h"
#include "frame/document/frame_accessors.h"
#include "frame/document/frame_context.h"
#include "frame/document/kind_hooks.h"
#include "frame/document/page_geometry.h"
#include "frame/document/slide_show.h"
#include "frame/document/viewer_document.h"
#include "frame/view/reflow_layout.h"

namespace kx {

PageObjectPage* ConvertDocument(ViewerDocument& document, int32_t& page, int /*reflow*/) {
    PageObjectPage* converted = ConvertPage(document, page);
    // The reflow view lays every page it shows out anew for the screen; the slide show shows
    // pages as they are.
    const uint16_t flags = document.viewFlags;
    if (converted && (flags & static_cast<uint16_t>(ViewFlag::Reflow)) &&
        !(flags & static_cast<uint16_t>(ViewFlag::SlideShow)) && document.category != DocumentCategory::Image)
        ReflowPage(document, *converted, page);
    return converted;
}

ViewerDocument* PrepareSlideShowPage(ViewerDocument& doc) {
    const bool reload = doc.slideShow && doc.slideShow->reloadPage;
    if (reload || doc.hasViewFlag(ViewFlag::Reflow)) {
        // Cleared before the conversion, so that one request causes one reload even when
        // converting fails.
        if (doc.slideShow) doc.slideShow->reloadPage = false;
        // ConvertDocument takes the number by reference; the copy keeps it from changing
        // currentPage.
        int32_t page = doc.currentPage;
        if (!ConvertDocument(doc, page)) return nullptr;
    }
    if (doc.hasViewFlag(ViewFlag::SlideShow)) {
        const PixelSize screen = GetRotatedScreenSize(doc);
        // The smaller ratio lets the whole page fit: an 800 by 600 page on a 1920 by 1080 screen
        // gives 240 and 180, so the zoom is 180. The products are 64-bit against overflow, and the
        // floor of 1 avoids dividing by zero.
        const int64_t byWidth = int64_t{screen.width} * 100 / std::max(GetPageWidthPixels(doc, 100), 1);
        const int64_t byHeight = int64_t{screen.height} * 100 / std::max(GetPageHeightPixels(doc, 100), 1);
        doc.zoom = std::max(ClampToInt32(std::min(byWidth, byHeight)), 1);
    }
    OnConversionPageHook(doc);
    return &doc;
}

int GoToPage(ViewerDocument& doc, int32_t page, bool resetPosition) {
    const int32_t pageCount = GetFrameContext().pageCount;
    if (page < 1 || (page > pageCount && page != kLastPage)) {
        EngineState& state = GetEngineState();
        state.lastError = 0;
        state.loadResult = 0;
        SignalEngineError();
        return 0;
    }
    // While the page count is still open, layout is driven on first, so that the count read next
    // can serve as the last page.
    if (page == kLastPage && IsPageCountOpen()) LayOutTowardsLastPage(doc);
    int32_t target = page == kLastPage ? GetReportedPageCount() : page;
    // The number is passed along because currentPage still names the page shown before; on failure
    // it stays that way.
    if (!ConvertDocument(doc, target)) return 0;
    ResetGridScrollState(doc);
    if (resetPosition) {
        doc.scrollOrigin = {0, 0};
        const Point content = doc.keepOrigin ? Point{0, 0} : ComputeContentOrigin(doc);
        ClampScrollOrigin(doc, content.x, content.y);
    } else {
        ScrollBy(doc, 0, 0);
    }
    if (doc.hasViewFlag(ViewFlag::SlideShow)) {
        PrepareSlideShowPage(doc);
        ResetSlideShow(doc);
    }
    doc.currentPage = target;
    // A selection or hit kept for the page that was shown means nothing on this one.
    ResetCurrentPageState(doc, false);
    doc.text.search.position = SearchPosition{};
    return 1;
}

}  // namespace kx
