// The continuous layout: pages stacked top to bottom with a gap, each centred on the page it
// was placed against, the view filled from a reference page outwards, and the entries that
// leave the view dropped after every step.
#include <algorithm>
#include <cmath>
#include <optional>

#include "base/checked.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_geometry.h"
#include "frame/document/pdf_document_reader.h"
#include "frame/document/viewer_document.h"
#include "frame/document/zoom.h"
#include "frame/view/page_view.h"
#include "kxengine/events.h"

namespace kx {

namespace {

// Content layout kinds whose neighbouring pages are prepared before they scroll in.
constexpr uint8_t kPdfLayout = 12, kGridLayoutA = 10, kGridLayoutB = 19;

bool IsReflowView(const ViewerDocument& doc) {
    return (doc.viewFlags & static_cast<uint16_t>(ViewFlag::Reflow)) != 0;
}

bool Meets(const Rect& a, const Rect& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Every placed page is at least a pixel on each side, so that filling a view always ends
// within as many pages as the view has pixels, whatever sizes a document gives.
Rect WithSize(Point topLeft, PixelSize size) {
    return {topLeft.x, topLeft.y, topLeft.x + std::max(size.width, 1) - 1,
            topLeft.y + std::max(size.height, 1) - 1};
}

// v scaled about the anchor's coordinate a by zoom / oldZoom, rounded half away from zero.
int32_t ScaleAbout(int32_t v, int32_t a, int32_t oldZoom, int32_t zoom) {
    if (oldZoom <= 0 || oldZoom == zoom) return v;
    const double scaled = a + (static_cast<double>(v) - a) * zoom / oldZoom;
    return SaturateCast<int32_t>(std::round(scaled));
}

int32_t PageCount() {
    return std::max(GetFrameContext().pageCount, 1);
}

}  // namespace

int32_t PageView::FitZoom() const {
    return std::max(GetZoomRange(doc_).min, 1);
}

int32_t PageView::GapAtZoom(int32_t zoom) const {
    return static_cast<int32_t>(static_cast<double>(layout_.pageGap) * zoom / FitZoom());
}

int32_t PageView::HalfGapAt(int32_t zoom) const {
    return !IsReflowView(doc_) && zoom == FitZoom() ? layout_.pageGap / 2 : 0;
}

Rect PageView::GetViewRect() const {
    const uint8_t kind = GetFrameContext().sourceKind;
    const bool grid = (kind == kGridLayoutA || kind == kGridLayoutB) && !IsReflowView(doc_);
    if (kind != kPdfLayout && !grid) return layout_.viewRect;
    Rect area = layout_.viewRect;
    const int32_t width = RectWidth(layout_.viewRect), height = RectHeight(layout_.viewRect);
    RectInflateSides(area, width, height, width, IsReflowView(doc_) ? 2 * height : height);
    return area;
}

size_t PageView::IndexOf(int32_t page) const {
    for (size_t i = 0; i < layout_.entries.size(); ++i)
        if (layout_.entries[i]->page == page) return i;
    return layout_.entries.size();
}

PageViewEntry* PageView::AddEntry(int32_t page, int32_t zoom, const Rect& rect) {
    return InsertSorted(std::make_unique<PageViewEntry>(page, zoom, rect));
}

void PageView::OffsetAll(int32_t dx, int32_t dy) {
    for (const auto& entry : layout_.entries)
        RectOffset(entry->rect, dx, dy);
}

void PageView::InvalidateTiles() {
    for (const auto& entry : layout_.entries)
        entry->tiles.InvalidateAll();
}

void PageView::OnRedrawEvent(uint16_t origin) {
    if (origin == KX_EVENT_STOP_SEARCH || origin == KX_EVENT_THUMBNAILS) InvalidateTiles();
}

bool PageView::PlaceEntry(Point anchor, int32_t refPage, int32_t page, int32_t oldZoom, int32_t zoom) {
    const int32_t gap = GapAtZoom(zoom);
    const PixelSize size = GetPageSizePixels(doc_, zoom, page);
    PageViewEntry* entry = FindViewEntryForPage(page);
    const PageViewEntry* reference = FindViewEntryForPage(refPage);
    if (entry) {
        const Point corner{ScaleAbout(entry->rect.left, anchor.x, oldZoom, zoom),
                           ScaleAbout(entry->rect.top, anchor.y, oldZoom, zoom)};
        entry->rect = WithSize(corner, size);
        entry->zoom = zoom;
        PositionEntry(*entry);
    } else {
        if (!reference) return false;
        entry = AddEntry(page, zoom, WithSize({reference->rect.left, reference->rect.top}, size));
        reference = FindViewEntryForPage(refPage);
    }
    if (!IsReflowView(doc_) && reference && reference != entry) {
        const int32_t width = RectWidth(entry->rect), refWidth = RectWidth(reference->rect);
        const int32_t left = width == refWidth
                                 ? reference->rect.left
                                 : reference->rect.left + static_cast<int32_t>((refWidth - width) * 0.5);
        RectOffset(entry->rect, left - entry->rect.left, 0);
    }
    if (page < refPage) {
        if (const PageViewEntry* after = FindViewEntryForPage(page + 1))
            RectOffset(entry->rect, 0, after->rect.top - gap - 1 - entry->rect.bottom);
    } else if (page > refPage) {
        if (const PageViewEntry* before = FindViewEntryForPage(page - 1))
            RectOffset(entry->rect, 0, before->rect.bottom + 1 + gap - entry->rect.top);
    }
    return Meets(entry->rect, GetViewRect());
}

void PageView::LayoutFrom(bool downwards, Point anchor, int32_t refPage, int32_t oldZoom, int32_t zoom,
                          bool stopWhenHidden) {
    if (!FindViewEntryForPage(refPage)) return;
    const int32_t gap = GapAtZoom(zoom);
    const Rect view = layout_.viewRect;
    const int32_t step = downwards ? 1 : -1;
    int32_t placed = refPage;
    // The entries already beyond the reference page follow it; a missing page is placed first.
    for (size_t i = IndexOf(refPage);;) {
        const size_t next = downwards ? i + 1 : i - 1;
        if ((downwards && next >= layout_.entries.size()) || (!downwards && i == 0)) break;
        const int32_t successor = placed + step;
        const bool contiguous = layout_.entries[next]->page == successor;
        const bool visible = PlaceEntry(anchor, contiguous ? refPage : placed, successor, oldZoom, zoom);
        placed = successor;
        i = IndexOf(placed);
        if (!visible && stopWhenHidden) break;
    }
    if (downwards)
        KeepRange(layout_.entries.front()->page, placed);
    else
        KeepRange(placed, layout_.entries.back()->page);
    if (layout_.entries.empty()) return;
    if (downwards) {
        while (layout_.entries.back()->rect.bottom < view.bottom - gap &&
               layout_.entries.back()->page < PageCount()) {
            const int32_t last = layout_.entries.back()->page;
            if (!PlaceEntry(anchor, last, last + 1, zoom, zoom) &&
                layout_.entries.back()->rect.bottom >= view.bottom - gap)
                break;
        }
    } else {
        while (layout_.entries.front()->rect.top > view.top + gap && layout_.entries.front()->page > 1) {
            const int32_t first = layout_.entries.front()->page;
            if (!PlaceEntry(anchor, first, first - 1, zoom, zoom) &&
                layout_.entries.front()->rect.top <= view.top + gap)
                break;
        }
    }
}

// At the ends of the document the first and last pages keep their margin from the view's edges.
void PageView::FixEnds(int32_t zoom, bool keepLastAtBottom) {
    if (layout_.entries.empty()) return;
    const int32_t half = HalfGapAt(zoom);
    const Point anchor{0, 0};
    if (!IsReflowView(doc_) && keepLastAtBottom) {
        const PageViewEntry& last = *layout_.entries.back();
        const int32_t bottom = layout_.viewRect.bottom - half;
        if (last.page >= PageCount() && last.rect.bottom < bottom) OffsetAll(0, bottom - last.rect.bottom);
    }
    LayoutFrom(false, anchor, layout_.entries.front()->page, zoom, zoom, true);
    if (layout_.entries.empty()) return;
    if (layout_.entries.front()->page == 1 && layout_.entries.front()->rect.top > layout_.viewRect.top + half)
        OffsetAll(0, layout_.viewRect.top + half - layout_.entries.front()->rect.top);
    LayoutFrom(true, anchor, layout_.entries.back()->page, zoom, zoom, true);
}

void PageView::Relayout(Point anchor, int32_t oldZoom, int32_t zoom) {
    if (layout_.entries.empty()) return;
    const int32_t reference = FindEntryAtPoint(anchor)->page;
    PlaceEntry(anchor, reference, reference, oldZoom, zoom);
    if (continuous()) {
        LayoutFrom(false, anchor, reference, oldZoom, zoom, true);
        LayoutFrom(true, anchor, reference, oldZoom, zoom, true);
        FixEnds(zoom);
    } else {
        PositionEntry(*layout_.entries.front());
    }
    if (oldZoom != zoom) InvalidateTiles();
    RemoveOutside(GetViewRect());
}

void PageView::PositionEntry(PageViewEntry& entry) {
    Rect& r = entry.rect;
    const Rect& view = layout_.viewRect;
    const int32_t width = RectWidth(r), height = RectHeight(r);
    if (continuous()) {
        if (width < RectWidth(view))
            RectOffset(r, view.left + (RectWidth(view) - width) / 2 - r.left, 0);
        else if (r.left > view.left)
            RectOffset(r, view.left - r.left, 0);
        else if (r.right < view.right)
            RectOffset(r, view.right - r.right, 0);
        return;
    }
    if (width >= RectWidth(view) && height >= RectHeight(view)) {
        if (r.left > view.left) RectOffset(r, view.left - r.left, 0);
        if (r.right < view.right) RectOffset(r, view.right - r.right, 0);
        if (r.top > view.top) RectOffset(r, 0, view.top - r.top);
        if (r.bottom < view.bottom) RectOffset(r, 0, view.bottom - r.bottom);
    } else {
        r = WithSize({view.left + std::max(RectWidth(view) - width, 0) / 2,
                      view.top + std::max(RectHeight(view) - height, 0) / 2},
                     {width, height});
    }
    if (IsReflowView(doc_)) {
        r.left = view.left;
        r.right = view.right;
        if (r.bottom < view.bottom || r.top > view.top) RectOffset(r, 0, view.top - r.top);
    }
}

namespace {

// Where a PDF destination puts its page's top: the line destY points above the page's bottom
// comes to the view's top. None when the reader does not know the page.
std::optional<int32_t> PdfDestinationTop(const ViewerDocument& doc, int32_t destPage, int32_t destY,
                                         int32_t pageHeight) {
    if (GetFrameContext().documentType != DocumentType::Pdf || !doc.reader ||
        doc.category != DocumentCategory::Pdf)
        return std::nullopt;
    auto& reader = static_cast<PdfDocumentReader&>(*doc.reader);
    const int32_t index = (destPage > 0 ? destPage : doc.currentPage) - 1;
    const double h = reader.getPdfPageHeightAt(index);
    if (!(h > 0)) return std::nullopt;
    const double above = reader.isPdfPageQuarterTurnedAt(index) ? -destY / h : (destY - h) / h;
    return SaturateCast<int32_t>(std::trunc(above * pageHeight));
}

}  // namespace

void PageView::OnGoToPage(int32_t page, int32_t previousPage) {
    GoToPageSimple(page, previousPage);
    doc_.currentPage = page;
}

void PageView::GoToPage(int32_t page, int32_t previousPage, int32_t destPage, int32_t destY) {
    const int32_t zoom = doc_.zoom;
    if (continuous()) {
        const PixelSize size = GetPageSizePixels(doc_, zoom, page);
        const int32_t x =
            layout_.entries.empty() ? layout_.viewRect.left : layout_.entries.front()->rect.left;
        const int32_t half = HalfGapAt(zoom);
        const bool last = page >= PageCount();
        Rect rect = last && !IsReflowView(doc_)
                        ? WithSize({x, layout_.viewRect.bottom - half - size.height + 1}, size)
                        : WithSize({x, layout_.viewRect.top + half}, size);
        if (destPage != 0 || destY != 0)
            if (const auto top = PdfDestinationTop(doc_, destPage, destY, size.height))
                rect = WithSize({x, layout_.viewRect.top + *top}, size);
        PageViewEntry* entry = FindViewEntryForPage(page);
        if (!entry) entry = AddEntry(page, zoom, rect);
        entry->rect = rect;
        entry->zoom = zoom;
        PositionEntry(*entry);
        // The other entries are placed again against the page.
        KeepRange(page, page);
        LayoutFrom(false, {0, 0}, page, zoom, zoom, true);
        if (!last) LayoutFrom(true, {0, 0}, page, zoom, zoom, true);
        FixEnds(zoom, !last);
    } else if (page != previousPage && !layout_.entries.empty()) {
        const Rect rect = layout_.entries.front()->rect;
        ClearEntries();
        AddEntry(page, zoom, rect);
    }
    RemoveOutside(GetViewRect());
    if (doc_.stateFlag) ReleaseEntryPages();
}

void PageView::ReleaseEntryPages() {
    for (const auto& entry : layout_.entries)
        entry->ReleasePage(doc_);
}

void PageView::StartContinuousAt(const Rect& rect, int32_t oldZoom) {
    ClearEntries();
    layout_.mode = LayoutMode::Continuous;
    doc_.ownScreenDib.reset();
    PageViewEntry* entry = AddEntry(doc_.currentPage, doc_.zoom, rect);
    entry->tiles.TakeTiles(doc_.tiles);
    Relayout(RectCenter(rect), oldZoom, doc_.zoom);
    layout_.markedPage = doc_.currentPageObject ? doc_.currentPage : 0;
}

Rect PageView::CurrentPageAtOrigin() const {
    return WithSize({-doc_.scrollOrigin.x, -doc_.scrollOrigin.y},
                    GetPageSizePixels(doc_, doc_.zoom, doc_.currentPage));
}

void PageView::ResizeEntry(int32_t direction, const Rect& viewRect, PixelSize newSize, int32_t page) {
    const size_t index = IndexOf(page);
    if (index == layout_.entries.size()) return;
    Rect& r = layout_.entries[index]->rect;
    const int32_t height = std::max(newSize.height, 1);
    const int32_t dh = height - RectHeight(r);
    if (IsReflowView(doc_)) {
        r.left = 0;
        r.right = std::max(newSize.width, 1) - 1;
    }
    if (direction == 1 && r.top >= 0) {
        r.bottom = r.top + height - 1;
        for (size_t i = index + 1; i < layout_.entries.size(); ++i)
            RectOffset(layout_.entries[i]->rect, 0, dh);
    } else if (direction == 1) {
        r.top -= dh;
        for (size_t i = 0; i < index; ++i)
            RectOffset(layout_.entries[i]->rect, 0, -dh);
    } else {
        r.bottom = r.top + height - 1;
    }
    const bool anyShows = std::any_of(layout_.entries.begin(), layout_.entries.end(),
                                      [&](const auto& e) { return Meets(e->rect, viewRect); });
    if (!anyShows) OffsetAll(0, -layout_.entries.front()->rect.top);
}

void PageView::RestoreReflowPosition() {
    const float fraction = doc_.scrollFraction;
    if (!(fraction >= 0) || !IsReflowView(doc_)) return;
    const PageViewEntry* current = FindViewEntryForPage(doc_.currentPage);
    if (!current) return;
    const auto hidden = static_cast<int32_t>(std::trunc(double(RectHeight(current->rect)) * fraction));
    OffsetAll(0, -hidden - current->rect.top);
    Relayout(GetViewAnchorPoint(doc_), doc_.zoom, doc_.zoom);
}

bool PageView::ChooseCurrentPage() {
    const PageViewEntry* best = nullptr;
    double bestScore = -1;
    for (const auto& entry : layout_.entries) {
        Rect visible;
        if (!Meets(entry->rect, layout_.viewRect) || !RectIntersect(visible, entry->rect, layout_.viewRect)) {
            if (best) break;
            continue;
        }
        if (IsReflowView(doc_)) {
            best = entry.get();
            break;
        }
        const double score = static_cast<double>(RectHeight(visible)) /
                             std::max(GetPageSizePixels(doc_, doc_.zoom, entry->page).height, 1);
        if (score > bestScore || (score == bestScore && entry->page >= PageCount())) {
            best = entry.get();
            bestScore = score;
        }
    }
    if (!best || best->page == doc_.currentPage) return false;
    doc_.currentPage = best->page;
    GetFrameContext().currentPage = best->page;
    doc_.overview.behindPage = true;
    return true;
}

}  // namespace kx
