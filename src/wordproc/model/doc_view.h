// WpDocView: the document's view state (resolution, zoom, the page extents and per-page offsets that
// place pages one below the other) and the place where inserted text goes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/allocator.h"
#include "base/geometry.h"
#include "wordproc/model/view_option_bits.h"

namespace kx {

class FrameNode;
class ParagraphList;
class ParagraphNode;
class PageList;
class TableContent;
class WpCursor;
class WpDocument;
class WpPage;

// The table the cursor stands in: its key, shared by the pieces of a table cut across pages, and the
// piece itself, which joining it into the piece above hands on to that one.
struct WpCurrentTable {
    void setCurrent(int32_t tableKey, FrameNode* tableFrame);
    void clearCurrent();
    // When the current table is `piece`, the replacement becomes current.
    void replaceCached(const TableContent* piece, TableContent* replacement);

    TableContent* table = nullptr;
    int32_t key = -1;
};

class WpDocView : public HeapObject {
  public:
    // Pages stand this far from the view's edge and from each other.
    static constexpr int32_t kPageMargin = 120;

    WpDocView();
    WpDocView(const WpDocView&) = delete;
    WpDocView& operator=(const WpDocView&) = delete;
    virtual ~WpDocView();

    void reset(bool keepPageBox);
    // Becomes the document's view and its cursor's.
    void attach(WpDocument* document);

    // The offset of page n (1-based); the first offset for 0 or a page beyond the list.
    Point pageOffset(int32_t n) const;
    int32_t pageOffsetX(int32_t n) const { return pageOffset(n).x; }
    int32_t pageOffsetY(int32_t n) const { return pageOffset(n).y; }
    // The widest page and the tallest page over the main list, each with its offset and margin.
    void updatePageExtent();
    // The same after pages from n on were added, removed, moved or resized: the extent of the pages
    // before n is kept, so that a page added at the end costs one page, not the whole list. The last
    // page is always measured anew, since a reader sizes it after adding it.
    void updatePageExtentFrom(int32_t n);
    void computeStackedExtent();
    // One offset for each page of the list: new ones (0, 0), extra ones dropped.
    void resizePageOffsets(const PageList& pages);
    // A page rectangle in pixels of the view.
    Rect toPixels(const WpPage& page, const Rect& rect) const;
    WpPage* firstPage() const;

    // Inserts units at the cursor as new paragraphs (line feeds end them, carriage returns drop).
    void insertText(const char16_t* units, size_t count);
    bool insertParagraphs(ParagraphList& list);

    // Makes a page's body frames match its page setup, keeping their ids and content.
    void rebuildPageBody(WpPage& page);

    // The paragraph and cell of numbered cell `value` of a kind: 1 footnote and 4 endnote references
    // (their cells), 2 and 8 footnote and endnote text (their first paragraphs).
    bool findNumberedCell(int kind, int32_t value, ParagraphNode*& paragraph, int32_t& index) const;
    // The position of footnote reference `value` among those of its page, from 1; 1 when not found.
    int32_t referenceOrdinal(int32_t value) const;

    WpDocument* document = nullptr;
    WpCursor* cursor = nullptr;
    WpCurrentTable currentTable;
    int32_t dpiX = 0;
    int32_t dpiY = 0;
    ViewOptionBits viewOptions;
    int32_t zoom = 100;
    int32_t stackedHeight = 0;
    int32_t stackedWidth = 0;
    uint8_t stackedValid = 0;
    int32_t pageExtentWidth = 0;
    int32_t pageExtentHeight = 0;
    int32_t originX = 0;
    int32_t originY = 0;
    Vector<Point> pageOffsets;  // index = page number; entry 0 stands for pages without one
    // Entry k: the extent of pages 1..k+1 (every page but the last at most).
    Vector<Point> pageExtentPrefix;
    int32_t insertMode = 0;
    int32_t previousInsertCount = 0;
    int32_t insertCount = 0;
};

}  // namespace kx
