// Where the open document's pages stand on the screen, as the document keeps it: the layout
// mode, the view rectangle, the largest page seen and, in continuous layout, an entry for every
// page that is in or next to the view, sorted by page number. The view (PageView) places the
// entries and draws them; the rest of the frame reads here where a page is shown.
//
// One ViewLayout belongs to each ViewerDocument and lives as long as it does.
#pragma once

#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "base/geometry.h"
#include "frame/document/tile_set.h"

namespace kx {

class PageObjectDocument;
class PageObjectPage;
class ViewerDocument;

enum class LayoutMode : int32_t { SinglePage = 0, Continuous = 1 };
enum class LayoutPreference : int32_t { SinglePage = 0, Continuous = 1, Automatic = 2 };

// One laid-out page of the continuous layout: where it stands in the view and the tiles that
// show it. It owns a page handed to it with PageView::SetEntryPage; pages the conversion driver
// loads for drawing stay the driver's.
struct PageViewEntry : HeapObject {
    PageViewEntry(int32_t page, int32_t zoom, const Rect& rect) : page(page), zoom(zoom), rect(rect) {}
    ~PageViewEntry();
    PageViewEntry(const PageViewEntry&) = delete;
    PageViewEntry& operator=(const PageViewEntry&) = delete;
    // Deletes the page handed to the entry; the document's current page object, when it was
    // that page, becomes none.
    void ReleasePage(ViewerDocument& doc);
    // Clears every selection mark of the entry's page, when it holds one.
    void ClearSelection(PageObjectDocument& content);

    int32_t page;  // 1-based
    int32_t zoom;  // the zoom the entry was laid out at
    Rect rect;     // view coordinates, inclusive edges
    PageObjectPage* pageObject = nullptr;
    TileSet tiles;  // page pixels at tiles.zoom()
};

struct ViewLayout {
    // The view is the host's screen; the gap between pages grows with the page shadow it draws.
    ViewLayout();
    // A layout is moved whole (the entries with it), never copied.
    ViewLayout(ViewLayout&&) = default;
    ViewLayout& operator=(ViewLayout&&) = default;

    bool continuous() const { return mode == LayoutMode::Continuous; }
    size_t entryCount() const { return entries.size(); }
    PageViewEntry* entry(size_t i) const { return i < entries.size() ? entries[i].get() : nullptr; }
    PageViewEntry* FindViewEntryForPage(int32_t page) const;
    // Where the page's entry stands in the view; the empty rectangle when it has none.
    Rect GetViewEntryRect(int32_t page) const;
    // The view becomes the screen for the document's rotation.
    void SetViewToRotatedScreen(const ViewerDocument& doc);
    // The zoom at which the largest page fits the view whole, both ways, inside the frame's
    // fit margin (and the slide show's inset); 0 while no page size is known.
    int32_t ComputeFitZoom(const ViewerDocument& doc) const;

    LayoutPreference preference = LayoutPreference::Automatic;
    LayoutMode mode = LayoutMode::SinglePage;
    int32_t pageGap = 8;
    Rect viewRect;
    Vector<std::unique_ptr<PageViewEntry>> entries;  // ascending page numbers
    int32_t maxWidthTwips = 0, maxHeightTwips = 0;
    int32_t maxWidthPixels = 0, maxHeightPixels = 0;
    // The page whose object the frame holds with the marks of a search hit or a text run that
    // PageView::StartContinuousAt brought into view (0 none): the next drawing takes that object
    // as it is and not the page's cached picture, since a fresh conversion or the picture lacks
    // the marks.
    int32_t markedPage = 0;
    // The fit zoom that the page table's pictures were last held to (PageView::UpdateFitZoom).
    int32_t picturesFitZoom = 0;
    // While the worker draws a request that changed what the pages show, their cached pictures
    // are not put on the tiles (PageView::IsFullRedrawRequest).
    bool withoutCachedPictures = false;
};

// Whether the document may be shown in continuous layout at all.
bool CanUseContinuousLayout(const ViewerDocument& doc);

}  // namespace kx
