// How the open document's pages are placed on the screen. In single-page layout the frame's
// page geometry places the one page and the view keeps only its view rectangle; in
// continuous layout the pages stand one below the other with a gap between them, and the
// view keeps an entry for every page that is in or next to the view, sorted by page number.
//
// A PageView works on the layout that its document keeps (ViewLayout); it holds nothing of its
// own, so one is made wherever the view is worked on: PageView(doc).OnScroll(request).
#pragma once

#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "base/geometry.h"
#include "frame/document/page_geometry.h"
#include "frame/document/tile_set.h"
#include "frame/document/view_layout.h"
#include "kxengine/results.h"

namespace kx {

struct EngineRequest;
class PageObjectPage;
struct ScrollRequest;
class ViewerDocument;

// Why SwitchLayoutMode refused.
enum class LayoutSwitch : int {
    Switched = 1,
    AlreadyInMode = -1,
    DocumentMode = -2,
    OnePageDocument = -3,
    NotAllowed = -4,
};

// What a composition of the continuous screen gives: the pixels (null without a screen
// picture) and their size.
struct ViewScreen {
    const uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

// A position and size on the screen, pixels.
struct ScreenPosition {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

class PageView {
  public:
    explicit PageView(ViewerDocument& doc);
    // A view that only reads: its const operations leave the document as they find it.
    static const PageView Reading(const ViewerDocument& doc) {
        return PageView(const_cast<ViewerDocument&>(doc));
    }

    LayoutMode layoutMode() const { return layout_.mode; }
    bool continuous() const { return layout_.continuous(); }
    LayoutPreference preference() const { return layout_.preference; }
    void setPreference(LayoutPreference preference) { layout_.preference = preference; }
    int32_t pageGap() const { return layout_.pageGap; }
    const Rect& viewRect() const { return layout_.viewRect; }
    // The view becomes the screen for the document's rotation.
    void SetViewToRotatedScreen() { layout_.SetViewToRotatedScreen(doc_); }

    // The layout the preference asks for; automatic picks continuous except for
    // presentations turned away from their first orientation.
    LayoutMode GetPreferredLayoutMode() const;
    LayoutSwitch SwitchLayoutMode(LayoutMode mode);
    void ApplyPreferredLayout();
    // Clears the entries and stores the mode; continuous starts with the page's entry.
    void SetLayoutMode(int32_t page, LayoutMode mode);

    // Entries, ascending page numbers.
    size_t entryCount() const { return layout_.entryCount(); }
    PageViewEntry* entry(size_t i) const { return layout_.entry(i); }
    PageViewEntry* FindViewEntryForPage(int32_t page) const { return layout_.FindViewEntryForPage(page); }
    // Where the page's entry stands in the view; the empty rectangle when it has none.
    Rect GetViewEntryRect(int32_t page) const { return layout_.GetViewEntryRect(page); }
    PageViewEntry* InsertSorted(std::unique_ptr<PageViewEntry> entry);
    void RemovePage(int32_t page);
    void KeepRange(int32_t first, int32_t last);
    void RemoveOutside(const Rect& rect);
    void ClearEntries();
    // A converted page for the entry that shows it; false (the page not taken) without one.
    bool SetEntryPage(PageObjectPage* pageObject, int32_t page);
    // Deletes the page that the page's entry was handed, when it holds one.
    void ReleaseEntryPage(int32_t page);

    // --- Redraws of the continuous layout --------------------------------------------------
    // When the document turned out shorter than the pages the view shows (its layout ended
    // before them), the view goes to the last page, which becomes the current one; a worker
    // that was drawing the pages gone is ended first, unless the caller is that worker. True
    // when the view moved.
    bool ClampToPageCount();
    // The view is held to the page count (ClampToPageCount). With `all` the pages the entries
    // were handed are given up and every tile is drawn anew from pages converted again, since
    // what the pages hold changed; the worker, unless it is the caller, is ended first when the
    // view did not move, so that none draws from a page given up. True when the worker is to
    // draw the view: it moved, or `all`.
    bool ReleaseEntries(bool all);
    // Whether the worker draws the request's view without the pages' cached pictures: the
    // pictures are not in use at all, or the request changed what the pages show (their marks,
    // an animation's frame, a thumbnail pass).
    static bool IsFullRedrawRequest(const EngineRequest& request, const ViewerDocument& doc);
    // Whether a redraw of the area must go to the worker: an entry there still lacks its size or
    // its tiles, or the current page its object. False when the view can be sent as it stands.
    bool StartRedrawJob(const Rect& area) const;

    // The entry under the point, else the one whose centre is nearest; null without entries.
    PageViewEntry* FindEntryAtPoint(Point point) const;
    // Whether only the first entry fills the view (continuous layout, one page a row).
    bool IsOnlyOnePageShown(int32_t gap) const;

    // --- Continuous placement (pixels of the view; the view's top-left is (0, 0)) ----------
    // The gap between pages at a zoom, and the margin the first and last page keep from the
    // view's edges (half a gap at the fit zoom, else none).
    int32_t GapAtZoom(int32_t zoom) const;
    int32_t HalfGapAt(int32_t zoom) const;
    // The area the layout keeps entries for: the view, wider for documents whose neighbouring
    // pages are prepared before they scroll in.
    Rect GetViewRect() const;
    // Places one page against the reference page's entry (making its entry when it has none);
    // true when it meets the view.
    bool PlaceEntry(Point anchor, int32_t refPage, int32_t page, int32_t oldZoom, int32_t zoom);
    // Page 1 does not start below the view's top, nor the last page end above its bottom (each
    // keeping its margin at the fit zoom); the view is filled again both ways.
    void FixEnds(int32_t zoom, bool keepLastAtBottom = true);
    // Fills the view below (or above) the reference page with its neighbours.
    void LayoutFrom(bool downwards, Point anchor, int32_t refPage, int32_t oldZoom, int32_t zoom,
                    bool stopWhenHidden);
    // Lays the view out again about the page under the anchor, the anchor staying in place
    // while the zoom changes from oldZoom to zoom.
    void Relayout(Point anchor, int32_t oldZoom, int32_t zoom);
    void PositionEntry(PageViewEntry& entry);
    // Shows a page: its top at the view's top, the last page's bottom at the view's bottom.
    // For a PDF, a destination (its page and its height in points above the page's bottom)
    // brings that line of the page to the view's top instead.
    void GoToPage(int32_t page, int32_t previousPage, int32_t destPage, int32_t destY);
    // The same without a destination.
    void GoToPageSimple(int32_t page, int32_t previousPage) { GoToPage(page, previousPage, 0, 0); }
    // A page event in the continuous layout: the view moves to the page and the page becomes the
    // document's current page. The caller has the background page step give way first.
    void OnGoToPage(int32_t page, int32_t previousPage);
    // Continuous layout again after the single-page view moved the current page (a search
    // hit): the page's entry at `rect` with the single-page tiles, laid out about its centre.
    void StartContinuousAt(const Rect& rect, int32_t oldZoom);
    // The current page where the single-page view's drawing origin puts it, view pixels.
    Rect CurrentPageAtOrigin() const;
    // A page whose height changed after it was laid out again (reflow): the pages after it
    // (direction 1 with its top in the view) or before it (direction 1 with its top above
    // the view) move with it, so that what the reader looks at stays where it is.
    void ResizeEntry(int32_t direction, const Rect& viewRect, PixelSize newSize, int32_t page);
    // In the reflow view, the part of the current page that the stored scroll fraction names
    // goes above the view's top again (after a pivot or a resize).
    void RestoreReflowPosition();
    // The page that shows most of itself becomes the current page; true when it changed.
    bool ChooseCurrentPage();
    // Single page again, showing the current page where it stood.
    bool LeaveContinuousMode();
    // The screen pictures for a screen of that size (the document's block, reused when it holds
    // them); false, with no pictures, when the heap has no room.
    bool AllocScreenBuffers(int32_t width, int32_t height);
    // The view is the screen again (after a size change); single page when continuous
    // layout is no longer allowed.
    void ResetToScreen();

    // --- Scrolling, zooming and turning the continuous layout ------------------------------
    // The part of a move of the view by `delta` (view pixels; positive moves down the
    // document) that keeps the pages in reach: no page edge is passed sideways, and the
    // first and last pages keep their margin from the view's edges.
    Point GetScrollFlags(Point delta) const;
    // Moves every entry by (-dx, -dy), fills the view again and drops what left it.
    void ScrollBy(int32_t dx, int32_t dy);
    // The move of the view a scroll request asks for (a key step of the frame's scroll step or
    // of a whole view, or the host's drag turned into the view's frame), clamped as above.
    Point ScrollDeltaForRequest(const ScrollRequest& request) const;
    // A scroll request: the view moves by its clamped delta and the page that shows most of
    // itself becomes the current one. 1 when the view moved.
    int OnScroll(const ScrollRequest& request);
    // A tap in the page overview's box, at (shareX, shareY) of the page it shows: the view is
    // centred on that point of the current page, as far as the clamp lets it. 1 when it moved.
    int ScrollToOverviewPoint(double shareX, double shareY);
    // The zoom becomes `zoom`, the view point under the anchor staying in place.
    void ZoomAbout(Point anchor, int32_t oldZoom, int32_t zoom);
    // A zoom request: the zoom becomes `requested` inside the zoom range, about the view's
    // anchor, and the page that shows most of itself becomes the current one. Always 1.
    int OnZoom(int32_t requested);
    // A zoom to a rectangle of the view (already turned back by the rotation) at `zoom`: its
    // centre goes to the view's centre and the ends of the document stay at the view's edges.
    int ZoomToRect(const Rect& rect, int32_t zoom);
    // A turn of the view (to `angle`, or by it when relative): a view at its fit zoom stays at
    // the new fit zoom, another keeps its zoom unless that is below the new fit; the pages are
    // placed again about the current page's top-left.
    void OnZoomStep(int32_t angle, bool relative);
    // The frame's least zoom follows the continuous layout's fit zoom; when the fit changes,
    // the page table's pictures that are not of their page's size at the new fit are dropped,
    // since the view takes only pictures of that size.
    void UpdateFitZoom();
    // The screen changed size or turned and the document's zoom was chosen for it: the view is
    // the new screen, and a continuous layout is placed again about the current page's
    // top-left, its entries showing the pictures that fit the new zoom.
    void OnScreenResize(int32_t oldZoom);
    // After the view rectangle changed: placed again about the current page's top-left.
    void RelayoutAfterViewChange(int32_t oldZoom);
    // The host's screen event in continuous layout: the screen takes the new size and the view
    // turns by rotationDelta (never in the reduced frame); the zoom is at least the new fit and
    // the pages are placed again about the current page's top-left. 0, with the previous size
    // kept, when the new screen's picture cannot be made.
    int ChangeScreen(int32_t width, int32_t height, int32_t rotationDelta);
    // The host's pivot in continuous layout: the screen takes the new size and the zoom the
    // rules of a turn (`turned`: the device's orientation changed); the pages are placed again
    // about the current page's top-left, a new current page is reported, and the host is
    // answered at once with the screen composed from the tiles there are, while the relayout
    // posted for the worker draws the view anew. Null in the slide-show view or when the
    // screen's picture cannot be made.
    const uint8_t* Pivot(int32_t width, int32_t height, bool turned, KxResultCallback callback);
    // Where the view stands if the document were a column of equal pages without gaps: the
    // scroll origin and the column's size, pixels at the document zoom.
    ScreenPosition GetScreenPos() const;

    // --- Drawing of the continuous layout --------------------------------------------------
    // A redraw after a search stopped or a thumbnail pass changed draws every page's tiles anew:
    // what they show may hold marks that are gone.
    void OnRedrawEvent(uint16_t origin);
    // Called after each entry that PrepareVisibleEntries drew.
    using EntryDrawnHook = void (*)(void* context);
    // Loads and renders every entry of the view whose tiles do not cover its visible part, in
    // the order the view moves in, calling the hook after each; the current page is loaded
    // again afterwards, and the tiles the view left are released. False when a page could not
    // be loaded.
    bool PrepareVisibleEntries(EntryDrawnHook afterEntry = nullptr, void* context = nullptr);
    // The same for the current page's entry alone, so that the page being read shows first.
    bool PrepareCurrentEntry();
    // The first entry that shows on the view and whose tiles do not cover what shows of it, in
    // the order the view moves in, skipping the pages listed; null when there is none.
    PageViewEntry* FindEntryToPrepare(const Vector<int32_t>& skipped) const;
    // Drops the tiles of every entry that lie outside the layout's area, with their bitmaps, so
    // that a tall page scrolled through holds only the tiles around the view.
    void ReleaseHiddenTiles();
    // The screen composed from the entries' tiles, with their frames and the overlays, upright
    // in the view's shape (the tiles are first brought upright, each set met at its own zoom over
    // `zoom`).
    ViewScreen ComposeScreen(bool swapBytes, int32_t zoom);
    // The same at the document's zoom.
    ViewScreen ComposeScreenAtZoom(bool swapBytes);
    // The screen the host is sent: the view at the document's zoom, with a running slide show's
    // layers over it.
    ViewScreen ComposeScreenBuffer(bool swapBytes);
    // The screen composed turned by the document's rotation straight into the kept turned screen,
    // from tiles turned once (PageView::RotateTiles) rather than a picture turned every frame.
    // Null pixels, with nothing sent, where the frame must take the upright route: no rotation,
    // the reduced frame, or a tile set stretched as a preview.
    ViewScreen ComposeTurnedScreen(bool swapBytes);
    // Turns the tiles of the entries from firstIndex to lastIndex that meet the area (view
    // pixels; taken into each set's page by its zoom over `zoom`) to the rotation, with the
    // view's picture as the turns' memory. False when a tile could not be turned.
    bool RotateTiles(const Rect& area, size_t firstIndex, size_t lastIndex, int32_t rotation, int32_t zoom);
    // The first and last index of the run of entries that meet or touch the rectangle; false
    // when none does.
    bool FindVisibleRange(const Rect& rect, size_t& first, size_t& last) const;
    // An entry that has no tiles yet shows its page's cached picture (valid when it is the
    // page's size at the zoom, a stretched preview otherwise); a picture that is not of the
    // page's size at the fit zoom is dropped. Flag 2: only a picture of the right size is taken.
    void CheckCachedBitmap(PageViewEntry& entry, uint32_t flags);
    // The same for every entry in the layout's area, when the page overview is available.
    void CheckCachedBitmaps(uint32_t flags);
    // The pages of the entries meeting `area` that have no cached picture yet are drawn at the
    // fit zoom, scaled and kept in the page table; the current page's picture becomes the
    // overview's source when it has none. True when the overview image was built anew.
    bool CacheVisiblePageBitmaps(const Rect& area);

    // The largest page seen, in twips and in pixels at 100 percent; true when it grew.
    bool UpdateMaxPageSize(int32_t widthTwips, int32_t heightTwips, int32_t dpiX, int32_t dpiY);
    int32_t maxWidthPixels() const { return layout_.maxWidthPixels; }
    int32_t maxHeightPixels() const { return layout_.maxHeightPixels; }
    // The zoom at which the largest page fits the view whole (ViewLayout::ComputeFitZoom).
    int32_t ComputeFitZoom() const { return layout_.ComputeFitZoom(doc_); }

  private:
    int32_t FitZoom() const;
    size_t IndexOf(int32_t page) const;
    PageViewEntry* AddEntry(int32_t page, int32_t zoom, const Rect& rect);
    void OffsetAll(int32_t dx, int32_t dy);
    void ReleaseEntryPages();
    bool RenderEntry(PageViewEntry& entry);
    // What preparing one entry came to.
    enum class Prepared { Drawn, Moved, Failed };
    // Loads the entry's page (objectPage is the page that the current page object shows) and
    // renders its tiles; a page of another size than it was placed at moves the view instead.
    Prepared PrepareEntry(PageViewEntry& entry, int32_t& objectPage);
    bool EntryCoversView(const PageViewEntry& entry) const;
    // The frame of an entry at `rect` in the view, on a screen that shows the view turned by
    // the rotation.
    void DrawEntryFrame(Dib& screen, const Rect& rect, PixelSize view, int32_t rotation) const;
    // Whether the view can be composed turned: laid out for the turned screen, and each set that
    // shows at its entry's size.
    bool CanComposeTurned() const;
    // Draws the view onto the screen turned clockwise by the rotation: the background where the
    // first entry that shows leaves some, each entry's tiles and frame, then the overlays.
    void DrawScreen(Dib& screen, int32_t rotation);
    void InvalidateTiles();

    ViewerDocument& doc_;
    ViewLayout& layout_;
};

// The ways the view can scroll and whether there is a page before or after the one shown, as
// the configuration record carries them (kCanScroll..., turned by the rotation); 0 without content.
uint32_t GetScrollPossibilities(ViewerDocument& doc);

}  // namespace kx
