// The open document: its reader and content, the page table, and the view state that
// the frame keeps for it. At most one exists, from the open that makes it to the close
// that destroys it; it lives in the main heap, which the close releases whole.
#pragma once

#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "base/engine_state.h"
#include "base/geometry.h"
#include "frame/document_reader.h"
#include "frame/engine_request.h"
#include "frame/view/tile_set.h"
#include "pageobj/model/page_object_document.h"

namespace kx {

// View flags of the document.
enum class ViewFlag : uint16_t {
    Base = 1 << 0,
    Reflow = 1 << 1,
    TextOnly = 1 << 2,
    Default3 = 1 << 3,
    PageOverview = 1 << 4,
    SlideShow = 1 << 5,
};
inline constexpr uint16_t kDefaultViewFlags = 9;  // Base | Default3

// One page of the page table.
struct PageTableEntry {
    void* pageRecord = nullptr;
    void* thumbnail = nullptr;
    Rect boxRect;
    int32_t thumbnailFailures = 0;
    int32_t pageWidth = 0;
    int32_t pageHeight = 0;
};

// The page table grows by this many entries beyond what is asked.
inline constexpr int32_t kPageTableSlack = 512;

class ViewerDocument : public HeapObject {
  public:
    ViewerDocument();
    ~ViewerDocument();
    ViewerDocument(const ViewerDocument&) = delete;
    ViewerDocument& operator=(const ViewerDocument&) = delete;

    // The view as readers and drawers see it.
    ViewState viewState() const;
    bool hasContent() const { return content != nullptr; }
    void setPassword(const char* text);
    // Sizes the page table for `count` pages; false (the table unchanged) when it cannot
    // grow. 0 releases it.
    bool resizePageTable(int32_t count);

    uint16_t dpiX = 0;
    uint16_t dpiY = 0;
    Rect viewRect{-1, -1, -1, -1};
    std::unique_ptr<DocumentReader> reader;
    PageObjectDocument* content = nullptr;  // the reader's, or ownedContent; set once it opened
    PageObjectPage* currentPageObject = nullptr;
    // The frame owns the content of QDX files and pictures, and the pages readers hand over.
    std::unique_ptr<PageObjectDocument> ownedContent;
    PageObjectPagePtr ownedPage;
    // The screen picture: one block holding screenDib and, in the double layout, pageDib.
    // Both point into the block; see screen_bitmap.h.
    void* screenBlock = nullptr;
    size_t screenBlockCapacity = 0;  // pixels
    Dib* screenDib = nullptr;
    Dib* pageDib = nullptr;
    DibPtr ownScreenDib;         // GetScreenDib's own bitmap, when the block holds none of the size
    DibPtr outputDib;            // the page drawn for printing
    TileSet tiles;               // the single-page view's tiles
    int32_t convertingPage = 0;  // the page being converted for the cache, 0 none
    int32_t currentPage = 0;
    char password[kOpenPasswordBytes] = {};
    PageTableEntry* pageTable = nullptr;
    int32_t pageTableEntries = 0;
    int32_t pageTableCount = 0;
    uint8_t mode = 0;
    int32_t rotation = 0;
    uint16_t zoom = 100;
    uint16_t zoom2 = 100;
    uint16_t minZoom = 25;
    EngineOptions engineOptions;
    uint16_t viewFlags = kDefaultViewFlags;
    uint16_t initialViewFlags = kDefaultViewFlags;
    DocumentCategory category = DocumentCategory::Qdx;
    bool noThrow = false;
    bool printing = false;
    bool stateFlag = false;
    uint8_t pageJobMode = 0;
    int32_t reflowZoom = 75;
    bool animateGif = false;
    uint32_t fileSize = 0;
    bool refusesBookclips = false;
};

// The open document, or null.
ViewerDocument* GetCurrentDocument();
void SetCurrentDocument(ViewerDocument* document);
// Not paused, and a document with content exists.
bool IsDocumentReady();

}  // namespace kx
