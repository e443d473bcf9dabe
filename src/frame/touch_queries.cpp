// The host's questions about where things are: a touched screen point on a page and back, and
// where the current page stands on the screen. They run on the host's thread between ticks,
// change nothing in the view, and keep the running task from switching while they read it.
#include <algorithm>
#include <cstdint>

#include "base/checked.h"
#include "base/no_yield_scope.h"
#include "base/task.h"
#include "base/units.h"
#include "frame/document/page_geometry.h"
#include "frame/document/viewer_document.h"
#include "frame/view/page_view.h"
#include "kxengine/kxengine.h"

namespace kx {

namespace {

constexpr uint8_t kOwnPagesMode = 1, kPageImageMode = 3;

ViewerDocument* ReadyDocument() {
    return IsDocumentReady() ? GetCurrentDocument() : nullptr;
}

bool ScreenToPage(int mode) {
    return (mode & KX_TOUCH_DIRECTION_MASK) != 0;
}

bool AcceptsOutside(int mode) {
    return (mode & KX_TOUCH_OUTSIDE_PAGE) != 0;
}

// Right and bottom edges exclusive, as a touch falls on a pixel.
bool Inside(int64_t x, int64_t y, int64_t left, int64_t top, int64_t right, int64_t bottom) {
    return x >= left && x < right && y >= top && y < bottom;
}

bool IsContinuous(const ViewerDocument& doc) {
    return doc.layout.continuous();
}

int TouchContinuous(const ViewerDocument& doc, int& x, int& y, int& page, int mode) {
    const PageView view = PageView::Reading(doc);
    if (!ScreenToPage(mode)) {
        const PageViewEntry* entry = view.FindViewEntryForPage(page);
        if (!entry) return 0;
        x = ClampToInt32(int64_t{entry->rect.left} + TwipsToPixels(x, doc.zoom, doc.dpiX));
        y = ClampToInt32(int64_t{entry->rect.top} + TwipsToPixelsEx(y, doc.zoom, false, doc.dpiY));
        return 1;
    }
    const int64_t band = view.GapAtZoom(doc.zoom);
    const int64_t screenWidth = RectWidth(view.viewRect());
    for (size_t i = 0; i < view.entryCount(); ++i) {
        const PageViewEntry& entry = *view.entry(i);
        const Rect& r = entry.rect;
        const bool hit = Inside(x, y, r.left, r.top, int64_t{r.right} + 1, int64_t{r.bottom} + 1) ||
                         (AcceptsOutside(mode) &&
                          Inside(x, y, std::min(r.left, 0), r.top - band,
                                 std::max<int64_t>(int64_t{r.right} + 1, screenWidth), r.bottom + 1 + band));
        if (!hit) continue;
        x = PixelsToTwips(ClampToInt32(int64_t{x} - r.left), doc.zoom, doc.dpiX);
        y = PixelsToTwips(ClampToInt32(int64_t{y} - r.top), doc.zoom, doc.dpiY);
        page = entry.page;
        return 1;
    }
    return 0;
}

// The current page's rectangle on the screen, as the single-page screen draws it.
Rect SinglePageRect(const ViewerDocument& doc) {
    const PixelSize size = GetPageSizePixels(doc, doc.zoom, doc.currentPage);
    return ComputePageScreenRect(doc, size);
}

int TouchSinglePage(const ViewerDocument& doc, int& x, int& y, int& page, int mode) {
    if (!doc.currentPageObject) return 0;
    const Rect r = SinglePageRect(doc);
    page = doc.currentPage;
    if (!ScreenToPage(mode)) {
        x = ClampToInt32(int64_t{r.left} + TwipsToPixels(x, doc.zoom, doc.dpiX));
        y = ClampToInt32(int64_t{r.top} + TwipsToPixelsEx(y, doc.zoom, false, doc.dpiY));
        return 1;
    }
    if (!Inside(x, y, r.left, r.top, int64_t{r.right} + 1, int64_t{r.bottom} + 1) && !AcceptsOutside(mode))
        return 0;
    x = PixelsToTwips(ClampToInt32(int64_t{x} - r.left), doc.zoom, doc.dpiX);
    y = PixelsToTwips(ClampToInt32(int64_t{y} - r.top), doc.zoom, doc.dpiY);
    return 1;
}

enum class PositionOrigin { ScrollOrigin, PageOnScreen };

// The page overview's box, while the overview is on; its right and bottom lie outside it.
void FillOverviewBox(const ViewerDocument& doc, KxScreenPosRecord& record) {
    if (!doc.hasViewFlag(ViewFlag::PageOverview)) return;
    const Rect& box = doc.overview.box;
    if (box.right < box.left || box.bottom < box.top) return;
    record.overviewX = box.left;
    record.overviewY = box.top;
    record.overviewWidth = ClampToInt32(int64_t{box.right} - box.left);
    record.overviewHeight = ClampToInt32(int64_t{box.bottom} - box.top);
}

int FillScreenPos(KxScreenPosRecord* record, PositionOrigin origin) {
    if (!record) return 0;
    *record = KxScreenPosRecord{};
    ViewerDocument* doc = ReadyDocument();
    if (!doc) return 0;
    if (doc->mode == kOwnPagesMode || doc->mode == kPageImageMode) return doc->mode;
    const NoYieldScope scope;
    if (IsContinuous(*doc)) {
        const ScreenPosition at = PageView(*doc).GetScreenPos();
        record->x = at.x;
        record->y = at.y;
        record->width = at.width;
        record->height = at.height;
        FillOverviewBox(*doc, *record);
        return 1;
    }
    if (!doc->currentPageObject) return 0;
    record->width = GetPageWidthPixels(*doc, doc->zoom);
    record->height = GetPageHeightPixels(*doc, doc->zoom);
    if (origin == PositionOrigin::ScrollOrigin) {
        record->x = doc->scrollOrigin.x;
        record->y = doc->scrollOrigin.y;
    } else {
        const Rect r = SinglePageRect(*doc);
        record->x = r.left;
        record->y = r.top;
    }
    FillOverviewBox(*doc, *record);
    return 1;
}

}  // namespace

}  // namespace kx

extern "C" int DvGetTouchInfo(int* x, int* y, int* page, int mode) {
    using namespace kx;
    ViewerDocument* doc = ReadyDocument();
    if (!doc || !x || !y || !page) return 0;
    const NoYieldScope scope;
    return IsContinuous(*doc) ? TouchContinuous(*doc, *x, *y, *page, mode)
                              : TouchSinglePage(*doc, *x, *y, *page, mode);
}

extern "C" int DvGetTouchInfoEX(int* x, int* y, int mode, int left, int top, int width, int height,
                                int zoom) {
    using namespace kx;
    if (!ReadyDocument() || !x || !y) return 0;
    const int32_t dpi = GetScreenDpi();
    if (!ScreenToPage(mode)) {
        *x = ClampToInt32(int64_t{TwipsToPixels(*x, zoom, dpi)} + left);
        *y = ClampToInt32(int64_t{TwipsToPixelsEx(*y, zoom, false, dpi)} + top);
        return 1;
    }
    if (!Inside(*x, *y, left, top, int64_t{left} + width, int64_t{top} + height) && !AcceptsOutside(mode))
        return 0;
    *x = PixelsToTwips(ClampToInt32(int64_t{*x} - left), zoom, dpi);
    *y = PixelsToTwips(ClampToInt32(int64_t{*y} - top), zoom, dpi);
    return 1;
}

extern "C" int DvGetScreenPos(KxScreenPosRecord* record) {
    return kx::FillScreenPos(record, kx::PositionOrigin::ScrollOrigin);
}

extern "C" int DvGetScreenPosFromLCDRoot(KxScreenPosRecord* record) {
    return kx::FillScreenPos(record, kx::PositionOrigin::PageOnScreen);
}
