/*
 * Computes where pages may stand on the screen: the view rectangle, the gap between pages, the
 * zoom that fits the largest page, and whether continuous layout is allowed. Entries are looked up
 * by page number, and each deletes the page object it holds. The view starts at the unrotated
 * screen size, so SetViewToRotatedScreen has to run for the document's rotation to count.
 */
#include "frame/document/view_layout.h"

#include <algorithm>
#include <cstdint>

#include "base/units.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_geometry.h"
#include "frame/document/viewer_document.h"
#include "frame/document/zoom.h"
#include "pageobj/draw/view_flag.h"
#include "pageobj/model/page_object_page.h"

namespace kx {

namespace {

// The gap is three pixels per shadow pixel but at least this: a shadow of 2 gives 8, a shadow of 4
// gives 12.
constexpr int32_t kMinPageGap = 8;
constexpr int32_t kGapPerShadowPixel = 3;

}  // namespace

// The document is not told here, so a page that may be its current page object goes through
// ReleasePage first.
PageViewEntry::~PageViewEntry() {
    delete pageObject;
}

void PageViewEntry::ReleasePage(ViewerDocument& doc) {
    if (!pageObject) return;
    if (pageObject == doc.currentPageObject) doc.currentPageObject = nullptr;
    delete pageObject;
    // Cleared so that the destructor does not delete the page a second time.
    pageObject = nullptr;
}

void PageViewEntry::ClearSelection(PageObjectDocument& content) {
    if (pageObject) pageObject->ClearSelectionMarks(content, true, TextSelectionRange{});
}

ViewLayout::ViewLayout()
    : pageGap(std::max<int32_t>(kGapPerShadowPixel * GetFrameContext().view.pageShadowWidth, kMinPageGap)),
      viewRect{0, 0, GetScreenWidth() - 1, GetScreenHeight() - 1} {}

// The entry stays owned by the layout; the pointer is good only while the entry remains in the
// list.
PageViewEntry* ViewLayout::FindViewEntryForPage(int32_t page) const {
    for (const auto& entry : entries)
        if (entry->page == page) return entry.get();
    return nullptr;
}

Rect ViewLayout::GetViewEntryRect(int32_t page) const {
    const PageViewEntry* entry = FindViewEntryForPage(page);
    return entry ? entry->rect : kEmptyRect;
}

void ViewLayout::SetViewToRotatedScreen(const ViewerDocument& doc) {
    const PixelSize screen = GetRotatedScreenSize(doc);
    viewRect = {0, 0, screen.width - 1, screen.height - 1};
}

int32_t ViewLayout::ComputeFitZoom(const ViewerDocument& doc) const {
    if (maxWidthPixels <= 0 && maxHeightPixels <= 0) return 0;
    if (doc.hasViewFlag(ViewFlag::Reflow)) return std::max(doc.reflowZoom, 1);
    const int64_t inset = doc.hasViewFlag(ViewFlag::SlideShow) ? kSlideShowInset : 0;
    const int64_t margin = GetFrameContext().fitMargin;
    const PixelSize view = GetRotatedScreenSize(doc);
    const auto fit = [&](int64_t free, int32_t largest) {
        // The largest page's pixels count as its size at zoom 100. A dimension still at 0 is
        // divided by as 1, which makes its zoom large and lets the other one decide.
        return (free - 2 * margin - inset) * 100 / std::max(largest, 1);
    };
    const int64_t zoom = std::min(fit(view.height, maxHeightPixels), fit(view.width, maxWidthPixels));
    // The tighter direction wins: an 800 by 600 view with margin 10, no inset and a 1000 by 1000
    // page gives min(58, 78) = 58. A view smaller than its margins gives 1, since 0 means that no
    // size is known.
    return static_cast<int32_t>(std::clamp<int64_t>(zoom, 1, INT32_MAX));
}

bool CanUseContinuousLayout(const ViewerDocument& doc) {
    const auto kind = static_cast<SourceKind>(GetFrameContext().sourceKind);
    if (kind == SourceKind::GridDocument || kind == SourceKind::FlowingOther) return false;
    if (GetFrameContext().pageCount <= 1) return false;
    if (doc.noThrow || doc.printing || doc.refusesBookclips) return false;
    return true;
}

}  // namespace kx
