// The drawing of the continuous layout: each entry of the view is rendered into its own tiles
// while its page is the document's current page, and the screen is composed from the tiles of
// every entry that shows, with the page frames and the overlays on top.
#include <algorithm>
#include <optional>

#include "base/no_yield_scope.h"
#include "base/units.h"
#include "frame/document/conversion_driver.h"
#include "frame/document/frame_accessors.h"
#include "frame/document/frame_context.h"
#include "frame/document/grid_view.h"
#include "frame/document/page_cache.h"
#include "frame/document/page_decorations.h"
#include "frame/document/page_geometry.h"
#include "frame/document/screen_bitmap.h"
#include "frame/document/slide_show.h"
#include "frame/document/turned_screen.h"
#include "frame/document/view_geometry.h"
#include "frame/document/viewer_document.h"
#include "frame/drawing/page_overview.h"
#include "frame/drawing/page_thumbnails.h"
#include "frame/drawing/touch_selection.h"
#include "frame/view/page_view.h"
#include "frame/view/reflow_layout.h"
#include "frame/view/shown_page.h"
#include "graphics/bitmap/color.h"
#include "pageobj/model/page_object_page.h"

namespace kx {

namespace {

// A page that turns out larger or smaller than the layout assumed moves its neighbours; the
// layout settles after each page's size is known, so a few rounds always suffice.
constexpr int kMaxRelayoutRounds = 8;
// Before a page is drawn, only a cached picture of its exact size is taken for its tiles.
constexpr uint32_t kCachedPictureChecks = 3;

bool Meets(const Rect& a, const Rect& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// The part of the entry that the rectangle shows, in pixels of its page.
Rect OnPage(const PageViewEntry& entry, const Rect& viewArea) {
    Rect part;
    if (!RectIntersect(part, entry.rect, viewArea)) return kEmptyRect;
    RectOffset(part, -entry.rect.left, -entry.rect.top);
    return part;
}

void DrawTile(const ViewState& view, Dib& target, void* context) {
    OpenTileRefreshWindow();
    DrawPageContent(*static_cast<ViewerDocument*>(context), view, target);
}

// The page's size is remembered in the page table once it has been loaded, so that the layout
// places it at its own size before it is loaded again.
void RememberPageSize(ViewerDocument& doc, int32_t page) {
    const PageObjectPage* object = doc.currentPageObject;
    if (!object || page < 1 || page > doc.pageTableCount || !doc.pageTable) return;
    PageTableEntry& entry = doc.pageTable[page - 1];
    if (entry.pageWidth == 0 || entry.pageHeight == 0) {
        entry.pageWidth = object->header.width;
        entry.pageHeight = object->header.height;
    }
}

// Makes the page's object the document's current page object; `objectPage` is the page that
// object shows.
bool LoadPage(ViewerDocument& doc, int32_t page, int32_t& objectPage) {
    if (doc.currentPageObject && objectPage == page) {
        if ((doc.viewFlags & static_cast<uint16_t>(ViewFlag::Reflow)) &&
            !IsPageReflowedForView(doc, *doc.currentPageObject))
            ReflowPage(doc, *doc.currentPageObject, page);
        return true;
    }
    int32_t loaded = page;
    objectPage = 0;
    if (!ConvertDocument(doc, loaded) || loaded != page) return false;
    objectPage = page;
    RememberPageSize(doc, page);
    return true;
}

}  // namespace

bool PageView::CacheVisiblePageBitmaps(const Rect& area) {
    PageOverviewState& overview = doc_.overview;
    // The overview's thumbnail is made while the overview is on (turning it on makes it then).
    const bool overviewShows = doc_.hasViewFlag(ViewFlag::PageOverview);
    if (!IsPageOverviewAvailable(doc_))
        return overviewShows && overview.source && BuildPageOverviewImage(doc_, overview.source.get()) != 0;
    // Drawn without yielding: the entries stay as they are meanwhile.
    const NoYieldScope noYield;
    Vector<int32_t> pages;
    for (const auto& entry : layout_.entries)
        if (Meets(entry->rect, area)) pages.push_back(entry->page);
    bool built = false;
    for (const int32_t page : pages) {
        const PageTableEntry* cached = page <= doc_.pageTableCount ? &doc_.pageTable[page - 1] : nullptr;
        // The pictures are drawn beside the page the frame holds as current, which keeps its
        // object and the marks on it: that page from its object, any other from its stored record.
        if (cached && !cached->thumbnail) {
            if (page == doc_.currentPage && doc_.currentPageObject)
                MakePageThumbnail(doc_, doc_.currentPageObject, page);
            else if (IsStoredRecord(cached->pageRecord))
                MakePageThumbnailFromRecord(doc_, *static_cast<const PageRecordBlock*>(cached->pageRecord),
                                            page);
        }
        if (page != doc_.currentPage || (overview.source && overview.page == page)) continue;
        overview.source = LoadCachedPageImage(doc_, page);
        // Where the page table keeps no pictures, the current page is drawn for the overview.
        if (!overview.source && doc_.currentPageObject)
            overview.source = RenderPageBitmap(doc_, false, FitZoom());
        overview.page = page;
        overview.image.reset();
        built = overviewShows && overview.source && BuildPageOverviewImage(doc_, overview.source.get()) != 0;
    }
    return built;
}

bool PageView::RenderEntry(PageViewEntry& entry) {
    CheckCachedBitmap(entry, kCachedPictureChecks);
    const PixelSize size = GetPageSizePixels(doc_, doc_.zoom, entry.page);
    const Rect pageRect{0, 0, size.width - 1, size.height - 1};
    const Rect visible = OnPage(entry, layout_.viewRect);
    Rect area = GetViewRect();
    RectOffset(area, -entry.rect.left, -entry.rect.top);
    const TileSize tileSize{std::min(RectWidth(layout_.viewRect), size.width),
                            std::min(RectHeight(layout_.viewRect), size.height)};
    RenderContext context{
        .previousView = visible, .currentView = visible, .scrollDirection = doc_.scrollDirection};
    // After a scroll the part of the page that came into view is drawn first.
    if (const Rect& before = entry.tiles.renderedView(); !RectIsEmpty(before) && before != visible)
        ComputeScrollExposedRects(context, before, visible,
                                  {visible.left - before.left, visible.top - before.top});
    const uint32_t paper = GetFrameContext().view.textBackgroundColour;
    const TileRefreshScope refresh;
    // The page drawn is the one the document holds as current: a grid page's tiles know their cells.
    const PageGridInfo* grid = CurrentGridInfo(doc_);
    const std::optional<GridPlacement> placement =
        grid ? std::optional(GridPlacement{.doc = doc_, .grid = *grid}) : std::nullopt;
    const auto render = [&](TileSet& tiles) {
        if (placement) tiles.UpdateGridPositions(*placement, visible);
        return tiles.RenderTiles(context, doc_.viewState(), &DrawTile, &doc_, paper) != 0;
    };
    const auto update = [&](TileSet& tiles) {
        tiles.Update(doc_.zoom, tileSize, pageRect, area, placement ? &*placement : nullptr, paper);
    };
    // Tiles stand on the page: a new tile size alone (the view turned or resized) keeps them.
    const bool sameGeometry =
        entry.tiles.laidOut() && entry.tiles.zoom() == doc_.zoom && entry.tiles.pageWidth() == size.width &&
        entry.tiles.pageHeight() == size.height && entry.tiles.grid() == (grid != nullptr);
    if (sameGeometry) {
        entry.tiles.ReleaseOutsideArea(entry.rect, GetViewRect());
        return render(entry.tiles);
    }
    // At the zoom the tiles were drawn at, the set is laid out anew keeping what its tiles show.
    if (entry.tiles.zoom() == doc_.zoom) {
        update(entry.tiles);
        return render(entry.tiles);
    }
    // At another zoom the old tiles stay shown until the new set is complete; a set that could
    // not be completed keeps them stretched where the new tiles are missing.
    TileSet fresh;
    update(fresh);
    if (render(fresh)) {
        entry.tiles.TakeTiles(fresh);
        return true;
    }
    fresh.Reset();
    update(entry.tiles);
    return render(entry.tiles);
}

bool PageView::EntryCoversView(const PageViewEntry& entry) const {
    const Rect visible = OnPage(entry, layout_.viewRect);
    if (RectIsEmpty(visible)) return true;
    const PixelSize size = GetPageSizePixels(doc_, doc_.zoom, entry.page);
    return entry.tiles.zoom() == doc_.zoom && entry.tiles.pageWidth() == size.width &&
           entry.tiles.pageHeight() == size.height && entry.tiles.CoversArea(visible);
}

PageViewEntry* PageView::FindEntryToPrepare(const Vector<int32_t>& skipped) const {
    // Scrolling down, the pages coming into view at the bottom are drawn first.
    const bool fromBottom = (doc_.scrollDirection & kScrollingDown) != 0;
    for (size_t n = 0; n < layout_.entries.size(); ++n) {
        PageViewEntry& entry = *layout_.entries[fromBottom ? layout_.entries.size() - 1 - n : n];
        if (std::find(skipped.begin(), skipped.end(), entry.page) != skipped.end()) continue;
        if (!EntryCoversView(entry)) return &entry;
    }
    return nullptr;
}

PageView::Prepared PageView::PrepareEntry(PageViewEntry& entry, int32_t& objectPage) {
    if (!LoadPage(doc_, entry.page, objectPage)) return Prepared::Failed;
    const PageObjectPage& page = *doc_.currentPageObject;
    const bool grew = UpdateMaxPageSize(page.header.width, page.header.height, doc_.dpiX, doc_.dpiY);
    const PixelSize loaded = GetPageSizePixels(doc_, doc_.zoom, entry.page);
    if (grew || loaded.width != RectWidth(entry.rect) || loaded.height != RectHeight(entry.rect)) {
        // The page is not the size it was placed at: place the view again.
        Relayout({0, 0}, doc_.zoom, doc_.zoom);
        return Prepared::Moved;
    }
    RenderEntry(entry);
    return Prepared::Drawn;
}

bool PageView::PrepareVisibleEntries(EntryDrawnHook afterEntry, void* context) {
    if (!continuous()) return true;
    // A page not drawn yet whose cached picture is of its size at this zoom needs no drawing.
    CheckCachedBitmaps(kCachedPictureChecks);
    // Which page the current page object shows is not known here, save for a page held with its
    // marks: otherwise the first page drawn is loaded.
    int32_t objectPage = layout_.markedPage == doc_.currentPage ? layout_.markedPage : 0;
    // Each entry is drawn once a layout; one whose tiles stay short of its view is not tried again.
    Vector<int32_t> drawn;
    for (int moves = 0; PageViewEntry* entry = FindEntryToPrepare(drawn);) {
        const Prepared prepared = PrepareEntry(*entry, objectPage);
        if (prepared == Prepared::Failed) return false;
        if (prepared == Prepared::Moved) {
            if (++moves >= kMaxRelayoutRounds) break;
            drawn.clear();
            continue;
        }
        drawn.push_back(entry->page);
        if (afterEntry) afterEntry(context);
    }
    RemoveOutside(GetViewRect());
    ReleaseHiddenTiles();
    ChooseCurrentPage();
    FollowCurrentPage(doc_);
    layout_.markedPage = 0;
    // The current page's object is the one the rest of the frame looks up.
    return LoadPage(doc_, doc_.currentPage, objectPage);
}

bool PageView::PrepareCurrentEntry() {
    if (!continuous()) return true;
    CheckCachedBitmaps(kCachedPictureChecks);
    int32_t objectPage = layout_.markedPage == doc_.currentPage ? layout_.markedPage : 0;
    for (int moves = 0; moves < kMaxRelayoutRounds; ++moves) {
        PageViewEntry* entry = FindViewEntryForPage(doc_.currentPage);
        if (!entry || EntryCoversView(*entry)) break;
        const Prepared prepared = PrepareEntry(*entry, objectPage);
        if (prepared == Prepared::Failed) return false;
        if (prepared == Prepared::Drawn) break;
    }
    return LoadPage(doc_, doc_.currentPage, objectPage);
}

void PageView::ReleaseHiddenTiles() {
    const Rect area = GetViewRect();
    for (const auto& entry : layout_.entries)
        entry->tiles.ReleaseOutsideArea(entry->rect, area);
}

// A page that does not fill the view gets its border and shadow; in the reflow view, where
// pages run on as one column, a line below each page marks where the next begins.
void PageView::DrawEntryFrame(Dib& screen, const Rect& r, PixelSize view, int32_t rotation) const {
    if (RectContainsRect(r, layout_.viewRect)) return;
    if (doc_.viewFlags & static_cast<uint16_t>(ViewFlag::Reflow)) {
        const int32_t y = r.bottom + GapAtZoom(doc_.zoom);
        if (y < 0 || y >= view.height) return;
        const int32_t left = std::max(r.left, 0), right = std::min(r.right, view.width - 1);
        if (left > right) return;
        const Rect line = TurnPixelRect({left, y, right, y}, rotation, {view.width, view.height});
        const uint16_t pixel = ColorToRgb565(GetViewColour(ViewColour::FrameLine));
        for (int32_t row = line.top; row <= line.bottom; ++row)
            std::fill(DibRow16(screen, row) + line.left, DibRow16(screen, row) + line.right + 1, pixel);
        return;
    }
    if (doc_.noThrow) return;
    DrawPageBorderAndShadow(screen,
                            {.viewWidth = view.width,
                             .viewHeight = view.height,
                             .pageWidth = RectWidth(r),
                             .pageHeight = RectHeight(r),
                             .x = r.left,
                             .y = r.top},
                            rotation);
}

bool PageView::FindVisibleRange(const Rect& rect, size_t& first, size_t& last) const {
    bool found = false;
    for (size_t i = 0; i < layout_.entries.size(); ++i) {
        if (!Meets(layout_.entries[i]->rect, rect)) {
            if (found) break;
            continue;
        }
        if (!found) first = i;
        last = i;
        found = true;
    }
    return found;
}

bool PageView::RotateTiles(const Rect& area, size_t firstIndex, size_t lastIndex, int32_t rotation,
                           int32_t zoom) {
    Dib* work = nullptr;
    bool turned = true;
    for (size_t i = firstIndex; i <= lastIndex && i < layout_.entries.size(); ++i) {
        PageViewEntry& entry = *layout_.entries[i];
        Rect part = OnPage(entry, area);
        if (RectIsEmpty(part) || !entry.tiles.HasBitmap()) continue;
        // A set at another zoom is met a pixel wider, so that no tile the rounding touches is missed.
        const int32_t setZoom = entry.tiles.zoom();
        if (zoom > 0 && setZoom > 0 && setZoom != zoom)
            part = {MulDivRound(part.left, setZoom, zoom) - 1, MulDivRound(part.top, setZoom, zoom) - 1,
                    MulDivRound(part.right, setZoom, zoom) + 1, MulDivRound(part.bottom, setZoom, zoom) + 1};
        // The view's picture is drawn afresh before it is shown again, so it serves as the turns'
        // memory; the host's last picture is then the kept turned one.
        if (!work) work = GetScreenDib(doc_);
        turned = entry.tiles.RotateTiles(part, rotation, work) && turned;
    }
    if (work) doc_.viewHeldTurn = true;
    return turned;
}

namespace {

// The first entry that shows covers the whole view: nothing of the background is left to clear.
bool FirstEntryFillsView(const Vector<std::unique_ptr<PageViewEntry>>& entries, const Rect& view) {
    for (const auto& entry : entries)
        if (Meets(entry->rect, view)) return RectContainsRect(entry->rect, view);
    return false;
}

// The screen's pixels as the host takes them: with swapBytes, a copy with the bytes swapped.
ViewScreen ScreenPixels(ViewerDocument& doc, Dib& screen, bool swapBytes) {
    const Dib* out = &screen;
    if (swapBytes && !(out = SwappedScreenCopy(doc, screen))) return {};
    return {GetDibBits(*out), out->width(), out->height()};
}

}  // namespace

void PageView::DrawScreen(Dib& screen, int32_t rotation) {
    if (!FirstEntryFillsView(layout_.entries, layout_.viewRect)) ClearPageBitmap(doc_, screen);
    const uint32_t paper = GetFrameContext().view.textBackgroundColour;
    const PixelSize view{RectWidth(layout_.viewRect), RectHeight(layout_.viewRect)};
    for (const auto& entry : layout_.entries) {
        if (!Meets(entry->rect, layout_.viewRect)) continue;
        entry->tiles.BlitTo(screen, entry->rect, layout_.viewRect, paper, rotation);
        DrawEntryFrame(screen, entry->rect, view, rotation);
    }
    PreDrawPageHook(doc_);
    DrawPageOverview(doc_, screen, rotation);
    PostDrawPageHook(doc_);
    DrawHighlightRects(doc_, screen);
    DrawPageExtrasHook(doc_, screen);
    DrawTouchSelection(doc_, screen, rotation);
}

ViewScreen PageView::ComposeScreen(bool swapBytes, int32_t zoom) {
    // The view is composed upright: tiles turned for an earlier frame are brought back first,
    // while the view's picture is still free to serve as the turn's memory.
    if (size_t first = 0, last = 0; FindVisibleRange(layout_.viewRect, first, last))
        RotateTiles(layout_.viewRect, first, last, 0, zoom);
    Dib* screen = GetScreenDib(doc_);
    if (!screen) return {};
    DrawScreen(*screen, 0);
    return ScreenPixels(doc_, *screen, swapBytes);
}

ViewScreen PageView::ComposeScreenAtZoom(bool swapBytes) {
    return ComposeScreen(swapBytes, doc_.zoom);
}

ViewScreen PageView::ComposeScreenBuffer(bool swapBytes) {
    // The layers go over the upright view; the bytes are swapped once they are drawn.
    if (!ComposeScreenAtZoom(false).pixels) return {};
    Dib* screen = GetScreenDib(doc_);
    if (!screen) return {};
    DrawSlideShowLayer(doc_, *screen);
    DrawSlideShowFrame(doc_, *screen);
    return ScreenPixels(doc_, *screen, swapBytes);
}

bool PageView::CanComposeTurned() const {
    if (doc_.rotation % 360 == 0 || GetFrameContext().reducedFrame() || layout_.entries.empty()) return false;
    // The view must be laid out for this turn's screen, whose shape the turned picture takes.
    const PixelSize screen = GetRotatedScreenSize(doc_);
    if (RectWidth(layout_.viewRect) != screen.width || RectHeight(layout_.viewRect) != screen.height)
        return false;
    for (const auto& entry : layout_.entries)
        if (Meets(entry->rect, layout_.viewRect) && !entry->tiles.ShowsOneToOne(entry->rect)) return false;
    return true;
}

ViewScreen PageView::ComposeTurnedScreen(bool swapBytes) {
    if (!CanComposeTurned()) return {};
    const int32_t rotation = doc_.rotation;
    size_t first = 0, last = 0;
    if (FindVisibleRange(layout_.viewRect, first, last) &&
        !RotateTiles(layout_.viewRect, first, last, rotation, doc_.zoom))
        return {};
    Dib* screen = GetTurnedScreenDib(doc_);
    if (!screen) return {};
    DrawScreen(*screen, rotation);
    // The host is sent the turned screen; the view's picture held only the turns' memory.
    doc_.viewHeldTurn = true;
    return ScreenPixels(doc_, *screen, swapBytes);
}

}  // namespace kx
