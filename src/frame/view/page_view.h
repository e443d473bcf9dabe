// How the open document's pages are placed on the screen. In single-page layout the frame's
// page geometry places the one page and the view keeps only its view rectangle; in
// continuous layout the pages stand one below the other with a gap between them, and the
// view keeps an entry for every page that is in or next to the view, sorted by page number.
//
// One PageView belongs to each ViewerDocument and lives as long as it does.
#pragma once

#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "base/geometry.h"

namespace kx {

class PageObjectPage;
class ViewerDocument;

enum class LayoutMode : int32_t { SinglePage = 0, Continuous = 1 };
enum class LayoutPreference : int32_t { SinglePage = 0, Continuous = 1, Automatic = 2 };

// Why SwitchLayoutMode refused.
enum class LayoutSwitch : int {
    Switched = 1,
    AlreadyInMode = -1,
    DocumentMode = -2,
    OnePageDocument = -3,
    NotAllowed = -4,
};

// One laid-out page of the continuous layout. It owns its loaded page.
struct PageViewEntry : HeapObject {
    PageViewEntry(int32_t page, int32_t zoom, const Rect& rect) : page(page), zoom(zoom), rect(rect) {}
    ~PageViewEntry();
    PageViewEntry(const PageViewEntry&) = delete;
    PageViewEntry& operator=(const PageViewEntry&) = delete;

    int32_t page;  // 1-based
    int32_t zoom;  // the zoom the entry was laid out at
    Rect rect;     // view coordinates, inclusive edges
    PageObjectPage* pageObject = nullptr;
};

class PageView : public HeapObject {
  public:
    explicit PageView(ViewerDocument& doc);
    PageView(const PageView&) = delete;
    PageView& operator=(const PageView&) = delete;

    LayoutMode layoutMode() const { return mode_; }
    bool continuous() const { return mode_ == LayoutMode::Continuous; }
    LayoutPreference preference() const { return preference_; }
    void setPreference(LayoutPreference preference) { preference_ = preference; }
    int32_t pageGap() const { return pageGap_; }
    const Rect& viewRect() const { return viewRect_; }
    // The view becomes the screen for the document's rotation.
    void SetViewToRotatedScreen();

    // The layout the preference asks for; automatic picks continuous except for
    // presentations turned away from their first orientation.
    LayoutMode GetPreferredLayoutMode() const;
    LayoutSwitch SwitchLayoutMode(LayoutMode mode);
    void ApplyPreferredLayout();
    // Clears the entries and stores the mode; continuous starts with the page's entry.
    void SetLayoutMode(int32_t page, LayoutMode mode);

    // Entries, ascending page numbers.
    size_t entryCount() const { return entries_.size(); }
    PageViewEntry* entry(size_t i) const { return i < entries_.size() ? entries_[i].get() : nullptr; }
    PageViewEntry* FindPage(int32_t page) const;
    PageViewEntry* InsertSorted(std::unique_ptr<PageViewEntry> entry);
    void RemovePage(int32_t page);
    void KeepRange(int32_t first, int32_t last);
    void RemoveOutside(const Rect& rect);
    void ClearEntries();
    // A converted page for the entry that shows it; false (the page not taken) without one.
    bool SetEntryPage(PageObjectPage* pageObject, int32_t page);

    // The entry under the point, else the one whose centre is nearest; null without entries.
    PageViewEntry* FindEntryAtPoint(Point point) const;
    // Whether only the first entry fills the view (continuous layout, one page a row).
    bool IsOnlyOnePageShown(int32_t gap) const;

    // The largest page seen, in twips and in pixels at 100 percent; true when it grew.
    bool UpdateMaxPageSize(int32_t widthTwips, int32_t heightTwips, int32_t dpiX, int32_t dpiY);
    int32_t maxWidthPixels() const { return maxWidthPixels_; }
    int32_t maxHeightPixels() const { return maxHeightPixels_; }

  private:
    ViewerDocument& doc_;
    int32_t maxWidthTwips_ = 0, maxHeightTwips_ = 0;
    int32_t maxWidthPixels_ = 0, maxHeightPixels_ = 0;
    LayoutPreference preference_ = LayoutPreference::Automatic;
    LayoutMode mode_ = LayoutMode::SinglePage;
    int32_t pageGap_ = 8;
    Rect viewRect_;
    Vector<std::unique_ptr<PageViewEntry>> entries_;
};

// Whether the document may be shown in continuous layout at all.
bool CanUseContinuousLayout(const ViewerDocument& doc);

}  // namespace kx
