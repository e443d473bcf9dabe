#include "frame/view/page_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/units.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_geometry.h"
#include "frame/document/screen_bitmap.h"
#include "frame/document/viewer_document.h"
#include "pageobj/model/page_object_page.h"
#include "pageobj/model/page_records.h"

namespace kx {

namespace {

bool IsPresentationDocument(DocumentType type) {
    return type == DocumentType::Ppt || type == DocumentType::Pptx;
}

int32_t RoundUpToEven(int32_t n) {
    return static_cast<int32_t>(
        std::min<int64_t>((static_cast<int64_t>(n) + 1) & ~int64_t{1}, std::numeric_limits<int32_t>::max()));
}

bool Overlaps(const Rect& a, const Rect& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

}  // namespace

PageView::PageView(ViewerDocument& doc) : doc_(doc), layout_(doc.layout) {}

LayoutMode PageView::GetPreferredLayoutMode() const {
    switch (layout_.preference) {
        case LayoutPreference::SinglePage:
            return LayoutMode::SinglePage;
        case LayoutPreference::Continuous:
            return LayoutMode::Continuous;
        case LayoutPreference::Automatic:
            break;
    }
    if (!IsPresentationDocument(GetFrameContext().documentType)) return LayoutMode::Continuous;
    const bool reflow = (doc_.viewFlags & static_cast<uint16_t>(ViewFlag::Reflow)) != 0;
    return reflow || GetFrameContext().orientation == 0 ? LayoutMode::Continuous : LayoutMode::SinglePage;
}

LayoutSwitch PageView::SwitchLayoutMode(LayoutMode mode) {
    if (mode == layout_.mode) return LayoutSwitch::AlreadyInMode;
    if (doc_.mode != 0) return LayoutSwitch::DocumentMode;
    if (mode == LayoutMode::Continuous) {
        if (GetFrameContext().pageCount <= 1) return LayoutSwitch::OnePageDocument;
        if (!CanUseContinuousLayout(doc_)) return LayoutSwitch::NotAllowed;
    }
    if (mode == LayoutMode::SinglePage) {
        LeaveContinuousMode();
        return LayoutSwitch::Switched;
    }
    layout_.mode = mode;
    ClearEntries();
    SetViewToRotatedScreen();
    // The single-page view's own screen picture has no use in the continuous layout.
    doc_.ownScreenDib.reset();
    if (const PageObjectPage* page = doc_.currentPageObject)
        UpdateMaxPageSize(page->header.width, page->header.height, doc_.dpiX, doc_.dpiY);
    // The current page stays where the single-page view showed it, with the tiles it had.
    const PixelSize size = GetPageSizePixels(doc_, doc_.zoom, doc_.currentPage);
    const Rect rect = ComputePageScreenRect(doc_, size);
    PageViewEntry* entry = InsertSorted(std::make_unique<PageViewEntry>(doc_.currentPage, doc_.zoom, rect));
    entry->tiles.TakeTiles(doc_.tiles);
    Relayout(RectCenter(rect), doc_.zoom, doc_.zoom);
    RemoveOutside(layout_.viewRect);
    constexpr uint32_t kCachedPictureChecks = 3;
    CheckCachedBitmaps(kCachedPictureChecks);
    ReleaseHiddenTiles();
    return LayoutSwitch::Switched;
}

bool PageView::LeaveContinuousMode() {
    PageViewEntry* entry = FindViewEntryForPage(doc_.currentPage);
    if (!entry && !layout_.entries.empty()) entry = layout_.entries.front().get();
    if (entry) {
        const PixelSize page = GetPageSizePixels(doc_, doc_.zoom, entry->page);
        const PixelSize view{RectWidth(layout_.viewRect), RectHeight(layout_.viewRect)};
        // Where the page is larger than the view it keeps its offset, pulled back so that no
        // gap shows at the far edge; elsewhere it is centred, which the origin 0 gives.
        const auto originOn = [](int32_t offset, int32_t pageLength, int32_t viewLength) {
            if (pageLength < viewLength) return 0;
            return std::clamp(-offset, 0, pageLength - viewLength);
        };
        doc_.scrollOrigin = {originOn(entry->rect.left - layout_.viewRect.left, page.width, view.width),
                             originOn(entry->rect.top - layout_.viewRect.top, page.height, view.height)};
        doc_.currentPage = entry->page;
        // The single-page view composes its tiles upright.
        if (entry->tiles.HasTurnedBitmap()) {
            const Rect wholeSet{0, 0, entry->tiles.pageWidth() - 1, entry->tiles.pageHeight() - 1};
            entry->tiles.RotateTiles(wholeSet, 0, GetScreenDib(doc_));
            doc_.viewHeldTurn = true;
        }
        doc_.tiles.TakeTiles(entry->tiles);
    }
    ClearEntries();
    layout_.mode = LayoutMode::SinglePage;
    return AllocScreenBuffers(GetScreenWidth(), GetScreenHeight());
}

bool PageView::AllocScreenBuffers(int32_t width, int32_t height) {
    return AllocScreenBitmap(doc_, false, width, height);
}

void PageView::ResetToScreen() {
    SetViewToRotatedScreen();
    doc_.viewAnchor = {-1, -1};
    if (!CanUseContinuousLayout(doc_)) {
        ClearEntries();
        layout_.mode = LayoutMode::SinglePage;
        return;
    }
    if (!continuous()) return;
    PageViewEntry* entry = FindViewEntryForPage(doc_.currentPage);
    if (!entry) entry = InsertSorted(std::make_unique<PageViewEntry>(doc_.currentPage, doc_.zoom, Rect{}));
    const PixelSize size = GetPageSizePixels(doc_, doc_.zoom, entry->page);
    const int32_t left = layout_.viewRect.left + std::max(RectWidth(layout_.viewRect) - size.width, 0) / 2;
    const int32_t top = layout_.viewRect.top + HalfGapAt(doc_.zoom);
    entry->rect = {left, top, left + size.width - 1, top + size.height - 1};
    Relayout(RectCenter(entry->rect), doc_.zoom, doc_.zoom);
}

void PageView::ApplyPreferredLayout() {
    // The slide show shows one page whole, and the continuous layout would take none of its
    // commands, the one that leaves it among them: a turn during the show keeps the layout.
    if (doc_.hasViewFlag(ViewFlag::SlideShow)) return;
    const bool reflow = (doc_.viewFlags & static_cast<uint16_t>(ViewFlag::Reflow)) != 0;
    if (IsPresentationDocument(GetFrameContext().documentType) && !reflow)
        SwitchLayoutMode(GetPreferredLayoutMode());
}

void PageView::SetLayoutMode(int32_t page, LayoutMode mode) {
    ClearEntries();
    layout_.mode = mode;
    if (mode == LayoutMode::Continuous)
        InsertSorted(std::make_unique<PageViewEntry>(page, 0, Rect{0, 0, 0, 0}));
}

PageViewEntry* PageView::InsertSorted(std::unique_ptr<PageViewEntry> entry) {
    auto at = std::find_if(layout_.entries.begin(), layout_.entries.end(),
                           [&](const auto& e) { return e->page > entry->page; });
    return layout_.entries.insert(at, std::move(entry))->get();
}

namespace {

template <class Predicate>
void EraseEntries(Vector<std::unique_ptr<PageViewEntry>>& entries, ViewerDocument& doc, Predicate drop) {
    auto end = std::remove_if(entries.begin(), entries.end(), [&](const auto& entry) {
        if (!drop(*entry)) return false;
        if (entry->pageObject && entry->pageObject == doc.currentPageObject) doc.currentPageObject = nullptr;
        return true;
    });
    entries.erase(end, entries.end());
}

}  // namespace

void PageView::RemovePage(int32_t page) {
    EraseEntries(layout_.entries, doc_, [&](const PageViewEntry& e) { return e.page == page; });
}

void PageView::KeepRange(int32_t first, int32_t last) {
    EraseEntries(layout_.entries, doc_,
                 [&](const PageViewEntry& e) { return e.page < first || e.page > last; });
}

void PageView::RemoveOutside(const Rect& rect) {
    EraseEntries(layout_.entries, doc_, [&](const PageViewEntry& e) { return !Overlaps(e.rect, rect); });
}

void PageView::ClearEntries() {
    EraseEntries(layout_.entries, doc_, [](const PageViewEntry&) { return true; });
    layout_.markedPage = 0;
}

bool PageView::SetEntryPage(PageObjectPage* pageObject, int32_t page) {
    PageViewEntry* entry = FindViewEntryForPage(page);
    if (!entry) return false;
    if (entry->pageObject != pageObject) {
        entry->ReleasePage(doc_);
        entry->pageObject = pageObject;
    }
    return true;
}

PageViewEntry* PageView::FindEntryAtPoint(Point point) const {
    PageViewEntry* nearest = nullptr;
    int64_t nearestDistance = std::numeric_limits<int64_t>::max();
    for (const auto& entry : layout_.entries) {
        const Rect& r = entry->rect;
        if (point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom)
            return entry.get();
        const Point centre = RectCenter(r);
        const double dx = static_cast<double>(centre.x) - point.x,
                     dy = static_cast<double>(centre.y) - point.y;
        const auto distance = static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = entry.get();
        }
    }
    return nearest;
}

bool PageView::IsOnlyOnePageShown(int32_t gap) const {
    if (layout_.entries.empty()) return false;
    const Rect& r = layout_.entries.front()->rect;
    Rect inset = layout_.viewRect;
    RectInflate(inset, -gap, -gap);
    if (!Overlaps(r, inset)) return false;
    const bool coversInset = RectWidth(r) >= RectWidth(inset) && RectHeight(r) >= RectHeight(inset);
    const bool withinView =
        RectWidth(r) <= RectWidth(layout_.viewRect) || RectHeight(r) <= RectHeight(layout_.viewRect);
    return coversInset && withinView;
}

bool PageView::UpdateMaxPageSize(int32_t widthTwips, int32_t heightTwips, int32_t dpiX, int32_t dpiY) {
    bool grew = false;
    if (widthTwips > layout_.maxWidthTwips) {
        layout_.maxWidthTwips = widthTwips;
        layout_.maxWidthPixels = RoundUpToEven(TwipsToPixels(widthTwips, 100, dpiX));
        grew = true;
    }
    if (heightTwips > layout_.maxHeightTwips) {
        layout_.maxHeightTwips = heightTwips;
        layout_.maxHeightPixels = RoundUpToEven(TwipsToPixelsEx(heightTwips, 100, false, dpiY));
        grew = true;
    }
    return grew;
}

}  // namespace kx
