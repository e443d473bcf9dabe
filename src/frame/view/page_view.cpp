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

constexpr int32_t kMinPageGap = 8;
constexpr int32_t kGapPerShadowPixel = 3;

bool IsPresentationType(DocumentType type) {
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

PageViewEntry::~PageViewEntry() {
    delete pageObject;
}

PageView::PageView(ViewerDocument& doc) : doc_(doc) {
    pageGap_ = std::max<int32_t>(kGapPerShadowPixel * GetFrameContext().view.pageShadowWidth, kMinPageGap);
    viewRect_ = {0, 0, GetScreenWidth() - 1, GetScreenHeight() - 1};
    doc_.viewAnchor = {-1, -1};
}

void PageView::SetViewToRotatedScreen() {
    const PixelSize screen = GetRotatedScreenSize(doc_);
    viewRect_ = {0, 0, screen.width - 1, screen.height - 1};
}

LayoutMode PageView::GetPreferredLayoutMode() const {
    switch (preference_) {
        case LayoutPreference::SinglePage:
            return LayoutMode::SinglePage;
        case LayoutPreference::Continuous:
            return LayoutMode::Continuous;
        case LayoutPreference::Automatic:
            break;
    }
    if (!IsPresentationType(GetFrameContext().documentType)) return LayoutMode::Continuous;
    const bool reflow = (doc_.viewFlags & static_cast<uint16_t>(ViewFlag::Reflow)) != 0;
    return reflow || GetFrameContext().orientation == 0 ? LayoutMode::Continuous : LayoutMode::SinglePage;
}

LayoutSwitch PageView::SwitchLayoutMode(LayoutMode mode) {
    if (mode == mode_) return LayoutSwitch::AlreadyInMode;
    if (doc_.mode != 0) return LayoutSwitch::DocumentMode;
    if (mode == LayoutMode::Continuous) {
        if (GetFrameContext().pageCount <= 1) return LayoutSwitch::OnePageDocument;
        if (!CanUseContinuousLayout(doc_)) return LayoutSwitch::NotAllowed;
    }
    if (mode == LayoutMode::SinglePage) {
        LeaveContinuousMode();
        return LayoutSwitch::Switched;
    }
    mode_ = mode;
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
    RemoveOutside(viewRect_);
    constexpr uint32_t kCachedPictureChecks = 3;
    CheckCachedBitmaps(kCachedPictureChecks);
    return LayoutSwitch::Switched;
}

bool PageView::LeaveContinuousMode() {
    PageViewEntry* entry = FindViewEntryForPage(doc_.currentPage);
    if (!entry && !entries_.empty()) entry = entries_.front().get();
    if (entry) {
        const PixelSize page = GetPageSizePixels(doc_, doc_.zoom, entry->page);
        const PixelSize view{RectWidth(viewRect_), RectHeight(viewRect_)};
        // Where the page is larger than the view it keeps its offset, pulled back so that no
        // gap shows at the far edge; elsewhere it is centred, which the origin 0 gives.
        const auto originOn = [](int32_t offset, int32_t pageLength, int32_t viewLength) {
            if (pageLength < viewLength) return 0;
            return std::clamp(-offset, 0, pageLength - viewLength);
        };
        doc_.scrollOrigin = {originOn(entry->rect.left - viewRect_.left, page.width, view.width),
                             originOn(entry->rect.top - viewRect_.top, page.height, view.height)};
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
    mode_ = LayoutMode::SinglePage;
    return AllocScreenBitmap(doc_, false, GetScreenWidth(), GetScreenHeight());
}

void PageView::ResetToScreen() {
    SetViewToRotatedScreen();
    doc_.viewAnchor = {-1, -1};
    if (!CanUseContinuousLayout(doc_)) {
        ClearEntries();
        mode_ = LayoutMode::SinglePage;
        return;
    }
    if (!continuous()) return;
    PageViewEntry* entry = FindViewEntryForPage(doc_.currentPage);
    if (!entry) entry = InsertSorted(std::make_unique<PageViewEntry>(doc_.currentPage, doc_.zoom, Rect{}));
    const PixelSize size = GetPageSizePixels(doc_, doc_.zoom, entry->page);
    const int32_t left = viewRect_.left + std::max(RectWidth(viewRect_) - size.width, 0) / 2;
    const int32_t top = viewRect_.top + HalfGapAt(doc_.zoom);
    entry->rect = {left, top, left + size.width - 1, top + size.height - 1};
    Relayout(RectCenter(entry->rect), doc_.zoom, doc_.zoom);
}

void PageView::ApplyPreferredLayout() {
    const bool reflow = (doc_.viewFlags & static_cast<uint16_t>(ViewFlag::Reflow)) != 0;
    if (IsPresentationType(GetFrameContext().documentType) && !reflow)
        SwitchLayoutMode(GetPreferredLayoutMode());
}

void PageView::SetLayoutMode(int32_t page, LayoutMode mode) {
    ClearEntries();
    mode_ = mode;
    if (mode == LayoutMode::Continuous)
        InsertSorted(std::make_unique<PageViewEntry>(page, 0, Rect{0, 0, 0, 0}));
}

PageViewEntry* PageView::FindViewEntryForPage(int32_t page) const {
    for (const auto& entry : entries_)
        if (entry->page == page) return entry.get();
    return nullptr;
}

Rect PageView::GetViewEntryRect(int32_t page) const {
    const PageViewEntry* entry = FindViewEntryForPage(page);
    return entry ? entry->rect : kEmptyRect;
}

PageViewEntry* PageView::InsertSorted(std::unique_ptr<PageViewEntry> entry) {
    auto at =
        std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e->page > entry->page; });
    return entries_.insert(at, std::move(entry))->get();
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
    EraseEntries(entries_, doc_, [&](const PageViewEntry& e) { return e.page == page; });
}

void PageView::KeepRange(int32_t first, int32_t last) {
    EraseEntries(entries_, doc_, [&](const PageViewEntry& e) { return e.page < first || e.page > last; });
}

void PageView::RemoveOutside(const Rect& rect) {
    EraseEntries(entries_, doc_, [&](const PageViewEntry& e) { return !Overlaps(e.rect, rect); });
}

void PageView::ClearEntries() {
    EraseEntries(entries_, doc_, [](const PageViewEntry&) { return true; });
    markedPage_ = 0;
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
    for (const auto& entry : entries_) {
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
    if (entries_.empty()) return false;
    const Rect& r = entries_.front()->rect;
    Rect inset = viewRect_;
    RectInflate(inset, -gap, -gap);
    if (!Overlaps(r, inset)) return false;
    const bool coversInset = RectWidth(r) >= RectWidth(inset) && RectHeight(r) >= RectHeight(inset);
    const bool withinView = RectWidth(r) <= RectWidth(viewRect_) || RectHeight(r) <= RectHeight(viewRect_);
    return coversInset && withinView;
}

bool PageView::UpdateMaxPageSize(int32_t widthTwips, int32_t heightTwips, int32_t dpiX, int32_t dpiY) {
    bool grew = false;
    if (widthTwips > maxWidthTwips_) {
        maxWidthTwips_ = widthTwips;
        maxWidthPixels_ = RoundUpToEven(TwipsToPixels(widthTwips, 100, dpiX));
        grew = true;
    }
    if (heightTwips > maxHeightTwips_) {
        maxHeightTwips_ = heightTwips;
        maxHeightPixels_ = RoundUpToEven(TwipsToPixelsEx(heightTwips, 100, false, dpiY));
        grew = true;
    }
    return grew;
}

bool CanUseContinuousLayout(const ViewerDocument& doc) {
    const auto kind = static_cast<SourceKind>(GetFrameContext().sourceKind);
    if (kind == SourceKind::GridDocument || kind == SourceKind::FlowingOther) return false;
    if (GetFrameContext().pageCount <= 1) return false;
    if (doc.noThrow || doc.printing || doc.refusesBookclips) return false;
    return true;
}

}  // namespace kx
