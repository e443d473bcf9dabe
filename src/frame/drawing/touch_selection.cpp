#include "frame/drawing/touch_selection.h"

#include <optional>

#include "base/units.h"
#include "frame/document/page_geometry.h"
#include "frame/document/view_geometry.h"
#include "frame/document/viewer_document.h"
#include "frame/view/page_view.h"

namespace kx {

namespace {

// Rows are drawn a sixth of their height inside the marked characters' rectangles.
constexpr int32_t kRowInset = 6;

std::optional<Point> TouchPageOrigin(const ViewerDocument& doc, int32_t page) {
    if (doc.layout.continuous()) {
        // The entries hold no page of their own while the current page object is the entry's.
        const PageViewEntry* entry = doc.layout.FindViewEntryForPage(page);
        const bool loaded =
            entry && (entry->pageObject || (page == doc.currentPage && doc.currentPageObject));
        if (!loaded) return std::nullopt;
        return Point{entry->rect.left, entry->rect.top};
    }
    if (page != doc.currentPage || !doc.currentPageObject) return std::nullopt;
    const Rect r = ComputePageScreenRect(doc, GetPageSizePixels(doc, doc.zoom, doc.currentPage));
    return Point{r.left, r.top};
}

int16_t Short(int32_t v) {
    return static_cast<int16_t>(v);
}

}  // namespace

void DrawTouchSelection(const ViewerDocument& doc, Dib& dib, int32_t turnedBy) {
    const TouchState& touch = doc.text.touch;
    if (touch.touchStringPage == 0 || doc.mode != 0) return;
    const std::optional<Point> p = TouchPageOrigin(doc, touch.touchStringPage);
    if (!p) return;
    const auto px = [&](int32_t v) { return TwipsToPixels(v, doc.zoom, doc.dpiX); };
    const auto py = [&](int32_t v) { return TwipsToPixelsEx(v, doc.zoom, false, doc.dpiY); };
    const Rect& s = touch.startMark;
    const Rect& e = touch.endMark;
    const int32_t d = (s.top - s.bottom) / kRowInset, d2 = (e.top - e.bottom) / kRowInset;
    Rect boxes[3];
    size_t count = 0;
    const int32_t startBottom = p->y + py(s.bottom) - py(d);
    boxes[count++] = {Short(p->x + px(s.left)), Short(p->y + py(s.top) + py(d)), Short(p->x + px(s.right)),
                      Short(startBottom)};
    if (e.right > 0) {
        const int32_t endTop = p->y + py(e.top) + py(d2);
        boxes[count++] = {0, Short(startBottom), Short(GetRotatedScreenSize(doc).width), Short(endTop)};
        boxes[count++] = {0, Short(endTop), Short(p->x + px(e.right)), Short(p->y + py(e.bottom) - py(d2))};
    }
    // The boxes are filled as shapes, edges between pixels: on a screen composed turned, the
    // shapes turn with the view.
    if (turnedBy != 0) {
        const PixelSize view = GetRotatedScreenSize(doc);
        for (size_t i = 0; i < count; ++i)
            boxes[i] = RotateRectInPage(boxes[i], turnedBy, {view.width, view.height});
    }
    FillSelectionBoxes(dib, {boxes, count});
}

}  // namespace kx
