// PageObjectPage: one laid-out page of the page-object model: its header, its objects in drawing
// order, and the image lists that its pictures index.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "pageobj/model/page_image.h"
#include "pageobj/model/page_object.h"

namespace kx {

class PageGridInfo;

inline constexpr uint8_t kMasterDrawnUnder = 7;  // the master page's objects are drawn under the page

struct PageHeader {
    int32_t width = 0, height = 0;  // twips
    uint8_t pageFlags = kMasterDrawnUnder;
    int32_t headerWord = -1;
    int32_t masterId = -1;  // -1 none; master pages are matched by this id
};

// The six bounds of a text selection, as search and touch text keep them: objects, runs and
// characters, each from first (inclusive) to last (inclusive for objects, exclusive for the rest).
struct TextSelectionRange {
    int32_t firstObject = 0, firstRun = 0, firstChar = 0;
    int32_t lastObject = -1, endRun = 0, endChar = 0;
};

class PageObjectDocument;
struct GridRun;
enum class GridAxis : uint8_t;

class PageObjectPage : public HeapObject {
  public:
    PageObjectPage() = default;
    ~PageObjectPage() = default;
    PageObjectPage(const PageObjectPage&) = delete;
    PageObjectPage& operator=(const PageObjectPage&) = delete;

    // The page's size in twips: in the reflow view the size of its last reflow, when it has one.
    int32_t Width(bool reflow) const { return reflow && reflowRect ? reflowRect->width : header.width; }
    int32_t Height(bool reflow) const { return reflow && reflowRect ? reflowRect->height : header.height; }

    // Deletes every object and every image of the three image lists.
    void DestroyContents();

    size_t GetObjectCount() const { return objects.size(); }
    // Objects past n are destroyed; new positions stay empty until an object is put there.
    void SetObjectCount(size_t n);
    // The object at drawing position i: through the order map when there is one. Null when the
    // position or the mapped index is out of range.
    PageObject* GetObject(size_t i) const;
    PageObject* Append(PageObjectPtr object);

    size_t GetImageCount() const { return images.size(); }
    PageImage* GetImage(size_t i) const { return i < images.size() ? images[i].get() : nullptr; }

    // The page's grid information: the object at the grid-info index when it is one and the layout
    // kind (the document's source kind) scales grids; else the first grid object; else null.
    PageGridInfo* GetGridInfo(uint8_t layoutKind) const;
    void SetGridInfoToLast() { gridInfoIndex = static_cast<int32_t>(objects.size()) - 1; }
    int32_t GetCellFormatIndex(uint8_t layoutKind, uint32_t row, uint32_t column) const;
    // The row or column run of the page's grid that holds index; null when there is none.
    const GridRun* FindGridRun(uint8_t layoutKind, uint32_t index, GridAxis axis) const;

    // Clears the selection marks of the page's text (grid documents: cell selections too). Marks
    // inside `keep` survive unless clearAll.
    bool ClearSelectionMarks(PageObjectDocument& document, bool clearAll, const TextSelectionRange& keep);

    PageHeader header;
    Vector<PageObjectPtr> objects;    // drawing order
    Vector<PageImagePtr> images;      // indexed by '8' pictures and shape picture fills
    Vector<PageImagePtr> listImages;  // indexed by backquote pictures
    Vector<PageImagePtr> extraImages;
    std::optional<ObjectBounds> reflowRect;  // the page's size in the reflow view
    // What the last reflow of the page was made for; a grid page's objects are rebuilt only once.
    struct ReflowState {
        bool gridConverted = false, reflowed = false;
        int32_t zoom = 0, screenWidth = 0, screenHeight = 0;
    } reflowState;
    int32_t gridInfoIndex = -1;
    uint8_t hasSelectionMarks = 0;
    PageImagePtr background;
    uint32_t pageWord = 0;      // from the document's container argument; not stored
    Vector<uint32_t> orderMap;  // drawing position to object index; empty: the list order
};

using PageObjectPagePtr = std::unique_ptr<PageObjectPage>;

}  // namespace kx
