// Moving the continuous layout: the clamp that keeps a scroll inside the document, the scroll
// itself, zooming about a point, the re-layout after the view changes shape, and the position
// report of the screen-position queries.
#include <algorithm>
#include <cstdlib>

#include "base/checked.h"
#include "base/units.h"
#include "frame/document/engine_request.h"
#include "frame/document/frame_accessors.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_cache.h"
#include "frame/document/page_geometry.h"
#include "frame/document/view_geometry.h"
#include "frame/document/viewer_document.h"
#include "frame/document/zoom.h"
#include "frame/view/page_view.h"

namespace kx {

namespace {

bool Meets(const Rect& a, const Rect& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

int32_t PageCount() {
    return std::max(GetFrameContext().pageCount, 1);
}

int64_t PageHeightAt(const ViewerDocument& doc, int32_t zoom, int32_t page) {
    return std::max(GetPageSizePixels(doc, zoom, page).height, 1);
}

}  // namespace

Point PageView::GetScrollFlags(Point delta) const {
    Point clamped{0, 0};
    if (layout_.entries.empty()) return clamped;
    const Rect& view = layout_.viewRect;
    // Sideways: no visible page may show past its left or right edge; the page that limits
    // the move least decides.
    for (const auto& entry : layout_.entries) {
        const Rect& r = entry->rect;
        if (!Meets(r, view)) continue;
        const int64_t hidden = std::max(0, view.left - r.left);
        const int64_t visible = std::min(r.right, view.right) - std::max(r.left, view.left) + 1;
        const int64_t width = RectWidth(r);
        int64_t candidate = delta.x;
        if (hidden + delta.x < 0)
            candidate = -hidden;
        else if (hidden + delta.x + visible > width)
            candidate = width - hidden - visible;
        if (std::llabs(candidate) >= std::abs(clamped.x)) clamped.x = static_cast<int32_t>(candidate);
    }
    const int32_t zoom = doc_.zoom;
    const int64_t gap = GapAtZoom(zoom), half = HalfGapAt(zoom);
    const PageViewEntry* first = nullptr;
    const PageViewEntry* last = nullptr;
    for (const auto& entry : layout_.entries) {
        if (!Meets(entry->rect, view)) continue;
        if (!first) first = entry.get();
        last = entry.get();
    }
    if (!first) first = last = layout_.entries.front().get();
    if (delta.y < 1) {
        // The room above, negative: how far the view may still move up.
        int64_t room =
            first->page == 1 ? first->rect.top - view.top - half : -std::max(0, view.top - first->rect.top);
        for (int32_t page = first->page - 1; page >= 1 && room > delta.y; --page) {
            room -= PageHeightAt(doc_, zoom, page) + gap;
            if (page == 1) room -= half;
        }
        clamped.y = static_cast<int32_t>(std::max<int64_t>(delta.y, std::min<int64_t>(room, 0)));
    } else {
        const int32_t count = PageCount();
        int64_t room = last->rect.bottom - view.bottom + (last->page >= count ? half : 0);
        for (int32_t page = last->page + 1; page <= count && room < delta.y; ++page) {
            room += PageHeightAt(doc_, zoom, page) + gap;
            if (page == count) room += half;
        }
        clamped.y = static_cast<int32_t>(std::min<int64_t>(delta.y, std::max<int64_t>(room, 0)));
    }
    return clamped;
}

void PageView::ScrollBy(int32_t dx, int32_t dy) {
    if (layout_.entries.empty() || (dx == 0 && dy == 0)) return;
    OffsetAll(-dx, -dy);
    if (continuous()) {
        // The clamp measured the pages above the view by an estimate; the first page laid out at
        // its own height comes back to the view's top.
        FixEnds(doc_.zoom, false);
    }
    RemoveOutside(GetViewRect());
    // A move that carried every page out of the area cannot happen after GetScrollFlags; a
    // caller that skipped it still gets a view.
    if (layout_.entries.empty()) GoToPageSimple(std::max(doc_.currentPage, 1), 0);
}

Point PageView::ScrollDeltaForRequest(const ScrollRequest& request) const {
    if (request.mode != ScrollMode::Key) {
        // The host's words move the content; the view moves the other way.
        const Point drag = TurnDelta(request.dx, request.dy, doc_.rotation);
        return GetScrollFlags({-drag.x, -drag.y});
    }
    const ScrollKey key = TurnKey(static_cast<ScrollKey>(request.keyCode), doc_.rotation);
    const bool horizontal = key == ScrollKey::Left || key == ScrollKey::Right;
    const int32_t amount = request.pageWise == 0 ? GetFrameContext().scrollStep
                           : horizontal          ? RectWidth(layout_.viewRect)
                                                 : RectHeight(layout_.viewRect);
    switch (key) {
        case ScrollKey::Up:
            return GetScrollFlags({0, -amount});
        case ScrollKey::Down:
            return GetScrollFlags({0, amount});
        case ScrollKey::Left:
            return GetScrollFlags({-amount, 0});
        case ScrollKey::Right:
            return GetScrollFlags({amount, 0});
    }
    return {0, 0};
}

int PageView::OnScroll(const ScrollRequest& request) {
    const Point delta = ScrollDeltaForRequest(request);
    if (delta.x == 0 && delta.y == 0) return 0;
    doc_.NoteScrollDirection(delta.x, delta.y);
    ScrollBy(delta.x, delta.y);
    ChooseCurrentPage();
    return 1;
}

int PageView::ScrollToOverviewPoint(double shareX, double shareY) {
    const PageViewEntry* entry = FindViewEntryForPage(doc_.currentPage);
    if (!entry) return 0;
    const PixelSize view = GetRotatedScreenSize(doc_);
    const Point point{entry->rect.left + SaturateCast<int32_t>(shareX * RectWidth(entry->rect)),
                      entry->rect.top + SaturateCast<int32_t>(shareY * RectHeight(entry->rect))};
    const Point delta = GetScrollFlags({point.x - view.width / 2, point.y - view.height / 2});
    if (delta.x == 0 && delta.y == 0) return 0;
    ScrollBy(delta.x, delta.y);
    ChooseCurrentPage();
    return 1;
}

void PageView::ZoomAbout(Point anchor, int32_t oldZoom, int32_t zoom) {
    if (layout_.entries.empty()) return;
    Relayout(anchor, oldZoom, zoom);
    if (layout_.entries.empty()) GoToPageSimple(std::max(doc_.currentPage, 1), 0);
}

int PageView::OnZoom(int32_t requested) {
    const ZoomRange range = GetZoomRange(doc_);
    const int32_t zoom = std::clamp(requested, std::max(range.min, 1), std::max(range.max, 1));
    const int32_t old = doc_.zoom;
    if (zoom == old) return 1;
    doc_.previousZoom = old;
    doc_.zoom = zoom;
    ZoomAbout(GetViewAnchorPoint(doc_), old, zoom);
    ChooseCurrentPage();
    return 1;
}

int PageView::ZoomToRect(const Rect& rect, int32_t zoom) {
    const PixelSize screen = GetRotatedScreenSize(doc_);
    const Point centre = RectCenter(rect);
    ScrollBy(centre.x - screen.width / 2, centre.y - screen.height / 2);
    const int done = OnZoom(zoom);
    // The first page does not start below the view's top, nor the last end above its bottom,
    // wherever the rectangle's centre took them.
    FixEnds(doc_.zoom);
    ChooseCurrentPage();
    return done;
}

void PageView::OnZoomStep(int32_t angle, bool relative) {
    const int32_t oldZoom = doc_.zoom;
    const bool fitted = oldZoom == GetZoomRange(doc_).min;
    SetViewRotation(doc_, angle, relative);
    const int32_t fit = GetZoomRange(doc_).min;
    doc_.zoom = fitted ? fit : std::max(oldZoom, fit);
    RelayoutAfterViewChange(oldZoom);
    UpdateFitZoom();
}

void PageView::OnScreenResize(int32_t oldZoom) {
    constexpr uint32_t kCachedPictureChecks = 3;
    if (!continuous() || !CanUseContinuousLayout(doc_)) {
        ResetToScreen();
        return;
    }
    // The pages are placed again about the current page's top-left, so the place read stays.
    SetViewToRotatedScreen();
    doc_.viewAnchor = {-1, -1};
    RelayoutAfterViewChange(oldZoom);
    CheckCachedBitmaps(kCachedPictureChecks);
    UpdateFitZoom();
}

void PageView::UpdateFitZoom() {
    if (!continuous() || doc_.hasViewFlag(ViewFlag::Reflow) || !CanUseContinuousLayout(doc_)) return;
    // The frame's own zoom operations refresh its least zoom as well, so the fit the pictures
    // were checked against is the view's to remember.
    const int32_t fit = FitZoom();
    GetFrameContext().minZoom = fit;
    if (fit == layout_.picturesFitZoom) return;
    layout_.picturesFitZoom = fit;
    // Pictures made at the host's thumbnail size are its thumbnails, not the view's: kept.
    if (doc_.thumbnailWidth > 0 && doc_.thumbnailHeight > 0) return;
    for (int32_t page = 1; page <= doc_.pageTableCount; ++page) {
        int32_t width = 0, height = 0;
        if (!GetCachedPageImageSize(doc_, page, width, height)) continue;
        const PixelSize size = GetPageSizePixels(doc_, fit, page);
        if (width != size.width || height != size.height) ReleasePageCacheEntry(doc_, page, true);
    }
}

void PageView::RelayoutAfterViewChange(int32_t oldZoom) {
    if (layout_.entries.empty()) return;
    const PageViewEntry* current = FindViewEntryForPage(doc_.currentPage);
    if (!current) current = layout_.entries.front().get();
    const Point anchor{current->rect.left, current->rect.top};
    Relayout(anchor, oldZoom, doc_.zoom);
    if (layout_.entries.empty()) GoToPageSimple(std::max(doc_.currentPage, 1), 0);
}

ScreenPosition PageView::GetScreenPos() const {
    const PageViewEntry* first = nullptr;
    for (const auto& entry : layout_.entries)
        if (Meets(entry->rect, layout_.viewRect)) {
            first = entry.get();
            break;
        }
    if (!first) return {};
    const int64_t height = PageHeightAt(doc_, doc_.zoom, first->page);
    int32_t width = 0;
    for (const auto& entry : layout_.entries)
        if (Meets(entry->rect, layout_.viewRect)) width = std::max(width, RectWidth(entry->rect));
    const int64_t above = std::max(0, layout_.viewRect.top - first->rect.top) + height * (first->page - 1);
    return {.x = std::max(0, layout_.viewRect.left - first->rect.left),
            .y = static_cast<int32_t>(std::min<int64_t>(above, INT32_MAX)),
            .width = width,
            .height = static_cast<int32_t>(std::min<int64_t>(height * PageCount(), INT32_MAX))};
}

void PageView::CheckCachedBitmap(PageViewEntry& entry, uint32_t flags) {
    constexpr uint32_t kOnlyExactSize = 2;
    int32_t imageWidth = 0, imageHeight = 0;
    if (entry.page == layout_.markedPage || layout_.withoutCachedPictures || !IsPageOverviewAvailable(doc_) ||
        !GetCachedPageImageSize(doc_, entry.page, imageWidth, imageHeight))
        return;
    // A set not laid out yet is measured by the place its page was given.
    const bool laidOut = entry.tiles.pageWidth() > 0 && entry.tiles.pageHeight() > 0;
    const int32_t setWidth = laidOut ? entry.tiles.pageWidth() : RectWidth(entry.rect);
    const int32_t setHeight = laidOut ? entry.tiles.pageHeight() : RectHeight(entry.rect);
    const bool sameSize = imageWidth == setWidth && imageHeight == setHeight;
    const bool anyBitmap = entry.tiles.HasBitmap();
    if (anyBitmap && sameSize) return;
    if (!anyBitmap && !((flags & kOnlyExactSize) && !sameSize) && setWidth > 0) {
        if (DibPtr image = LoadCachedPageImage(doc_, entry.page)) {
            const int32_t zoom = MulDivRound(imageWidth, doc_.zoom, setWidth);
            TileSet cached(std::move(image), zoom, sameSize);
            entry.tiles.TakeTiles(cached);
        }
        if (sameSize) return;
    }
    // Pictures made at the host's thumbnail size are its thumbnails, not the view's: kept.
    if (doc_.thumbnailWidth > 0 && doc_.thumbnailHeight > 0) return;
    const PixelSize fit = GetPageSizePixels(doc_, FitZoom(), entry.page);
    if (imageWidth != fit.width || imageHeight != fit.height) ReleasePageCacheEntry(doc_, entry.page, true);
}

void PageView::CheckCachedBitmaps(uint32_t flags) {
    if (!IsPageOverviewAvailable(doc_)) return;
    const Rect area = GetViewRect();
    for (const auto& entry : layout_.entries)
        if (Meets(entry->rect, area)) CheckCachedBitmap(*entry, flags);
}

namespace {

// The continuous layout can move wherever its own clamp of a one-pixel move lets it.
uint32_t ContinuousScrollPossibilities(const PageView& view) {
    const Point back = view.GetScrollFlags({-1, -1});
    const Point forward = view.GetScrollFlags({1, 1});
    uint32_t bits = 0;
    if (back.x < 0) bits |= kCanScrollLeft;
    if (back.y < 0) bits |= kCanScrollUp;
    if (forward.x > 0) bits |= kCanScrollRight;
    if (forward.y > 0) bits |= kCanScrollDown;
    return bits;
}

}  // namespace

uint32_t GetScrollPossibilities(ViewerDocument& doc) {
    if (!doc.content) return 0;
    const bool continuous = doc.layout.continuous();
    if (!doc.currentPageObject && !continuous) return 0;
    uint32_t pageBits = 0;
    uint32_t directions;
    if (IsFlowLayoutPage(doc) && doc.mode == 2)
        directions = GridScrollPossibilities(doc, pageBits);
    else if (continuous)
        directions = ContinuousScrollPossibilities(PageView(doc));
    else
        directions = SinglePageScrollPossibilities(doc, pageBits);
    return RotateScrollBits(directions, doc.rotation) | pageBits;
}

}  // namespace kx
