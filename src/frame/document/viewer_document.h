// The open document: its reader and content, the page table, and the view state that
// the frame keeps for it. At most one exists, from the open that makes it to the close
// that destroys it; it lives in the main heap, which the close releases whole.
#pragma once

#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "base/engine_state.h"
#include "base/geometry.h"
#include "base/wstring.h"
#include "frame/document/document_reader.h"
#include "frame/document/engine_request.h"
#include "frame/document/overview_state.h"
#include "frame/document/page_decorations.h"
#include "frame/document/text_state.h"
#include "frame/document/tile_set.h"
#include "frame/document/view_layout.h"
#include "pageobj/draw/text_line_marks.h"
#include "pageobj/draw/view_flag.h"
#include "pageobj/model/page_object_document.h"

namespace kx {

class SlideShowState;

inline constexpr uint16_t kDefaultViewFlags =
    static_cast<uint16_t>(ViewFlag::Base) | static_cast<uint16_t>(ViewFlag::Default3);

// The screen as last composed for the host, and the view it shows: a request that leaves that
// view as it was is sent these pixels again (SendDrawBitmap). Any other composition, and any
// request that may change the view, forgets it.
struct ShownScreen {
    const uint8_t* pixels = nullptr;  // null when nothing is kept
    int32_t width = 0;
    int32_t height = 0;
    int32_t page = 0;
    const PageObjectPage* pageObject = nullptr;
    int32_t zoom = 0;
    int32_t rotation = 0;
    Point origin;
    uint16_t viewFlags = 0;
};

// One page of the page table.
struct PageTableEntry {
    void* pageRecord = nullptr;
    void* thumbnail = nullptr;
    Rect boxRect;
    int32_t thumbnailFailures = 0;
    int32_t pageWidth = 0;
    int32_t pageHeight = 0;
    // The size of a record whose sub-records wait for their deflate (0 once deflated or none), and
    // when it was stored, as a count of stores: the oldest is deflated first.
    uint32_t undeflatedBytes = 0;
    uint32_t storeSerial = 0;
};

// Which way the view last scrolled (draw order only).
enum ScrollDirection : uint8_t { kScrollingRight = 1, kScrollingDown = 2 };

// The grid position of a grid page and its pixel offsets inside the first shown cell.
struct GridScrollState {
    int32_t firstRow = 0;
    int32_t firstColumn = 0;
    int32_t lastRow = 0;
    int32_t lastColumn = 0;
    int32_t cellOffsetX = 0;
    int32_t cellOffsetY = 0;
    int32_t contentWidth = 0;  // pixels
    int32_t contentHeight = 0;
    int32_t rows = 0;
    int32_t columns = 0;
    int32_t maxFirstRow = 0;  // the largest first row and column that still fill the view
    int32_t maxFirstColumn = 0;
};

// The notes text of one slide, kept once the host has asked for it.
struct SlideNote {
    int32_t key = 0;  // the slide, 1-based
    WString text;
};
using SlideNoteList = Vector<SlideNote>;

// The page table grows by this many entries beyond what is asked.
inline constexpr int32_t kPageTableSlack = 512;

class ViewerDocument : public HeapObject {
  public:
    ViewerDocument();
    ~ViewerDocument();
    ViewerDocument(const ViewerDocument&) = delete;
    ViewerDocument& operator=(const ViewerDocument&) = delete;
    // Releases the loaded content and the page it handed over, and closes the reader.
    void releaseDocumentContent();

    // The view as readers and drawers see it.
    ViewState viewState() const;
    bool hasContent() const { return content != nullptr; }
    bool hasViewFlag(ViewFlag flag) const { return HasViewFlag(viewFlags, flag); }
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
    bool pageWithoutText = false;  // the current page was converted to be drawn only
    // The screen picture: one block holding screenDib and, in the double layout, pageDib.
    // Both point into the block; see screen_bitmap.h.
    void* screenBlock = nullptr;
    size_t screenBlockCapacity = 0;  // pixels
    Dib* screenDib = nullptr;
    Dib* pageDib = nullptr;
    DibPtr ownScreenDib;   // GetScreenDib's own bitmap, when the block holds none of the size
    DibPtr swappedScreen;  // the composed screen, byte-swapped for the host
    DibPtr turnedScreen;   // the composed view turned by the rotation, as the host is sent it
    ShownScreen shownScreen;
    // The view's pixels served as the work memory of the last turn, so the host was last sent
    // turnedScreen: set by RotatePageBitmap, cleared when the view is handed out to be drawn.
    bool viewHeldTurn = false;
    DibPtr outputDib;            // the page drawn for printing
    TileSet tiles;               // the single-page view's tiles
    TextLineMarks lineMarks;     // where the page being drawn left its last underline and strike-out
    int32_t convertingPage = 0;  // the page being converted for the cache, 0 none
    int32_t currentPage = 0;
    char password[kOpenPasswordBytes] = {};
    PageTableEntry* pageTable = nullptr;
    int32_t pageTableEntries = 0;
    int32_t pageTableCount = 0;
    size_t undeflatedRecordBytes = 0;  // the sum of the entries' undeflatedBytes
    uint32_t recordsStored = 0;
    uint8_t mode = 0;
    int32_t rotation = 0;
    int32_t zoom = 100;  // percent
    uint16_t zoom2 = 100;
    uint16_t minZoom = 25;
    EngineOptions engineOptions;
    uint16_t viewFlags = kDefaultViewFlags;
    uint16_t initialViewFlags = kDefaultViewFlags;
    DocumentCategory category = DocumentCategory::Qdx;
    bool noThrow = false;
    bool printing = false;
    bool stateFlag = false;
    // The flowing layout stopped short of the document's end for want of memory: the page count
    // covers only what was read, and every page move says so.
    bool layoutStopped = false;
    uint8_t pageJobMode = 0;
    int32_t reflowZoom = 75;
    bool animateGif = false;
    uint32_t fileSize = 0;
    bool refusesBookclips = false;
    // Bookclips removed as stale while the host walked them by index.
    int8_t bookclipSkip = 0;
    // The info file as last seen: its record count and the open document's record.
    uint8_t infoRecordCount = 0;
    uint8_t infoRecordIndex = 0;

    // The view's geometry.
    Point scrollOrigin;  // the page pixel at the screen's top-left
    Point viewAnchor{-1, -1};
    // The part of the current page's height above the view's top, kept across a pivot or a
    // resize for the reflow view; below 0 when none is kept.
    float scrollFraction = -1.0f;
    int32_t basePageWidth = 1;  // pixels at 100 percent
    int32_t basePageHeight = 1;
    int32_t flowWidth = 0;  // twips
    int32_t flowHeight = 0;
    uint8_t scrollUnit = 0;  // ScrollUnit
    bool keepOrigin = false;
    // Which way the view last moved, ScrollDirection bits: the continuous layout draws the pages
    // coming into view first.
    uint8_t scrollDirection = 0;
    // The view moved by (dx, dy): each axis it moved along takes the way it went.
    void NoteScrollDirection(int32_t dx, int32_t dy);
    GridScrollState grid;
    Vector<PageObjectPage*> masterPages;  // borrowed from the reader's content
    int32_t previousZoom = 100;
    int32_t zoomStep = 25;
    uint16_t savedViewFlags = kDefaultViewFlags;  // the view to return to from reflow or text only
    Point savedOrigin;
    int32_t rememberedZoom = 0;  // the zoom before the screen turned away; 0 none
    bool holdZoom = false;
    ViewLayout layout;  // where the pages stand on the screen (PageView works on it)
    // The notes of the slides the host asked about (FindSlideNote).
    SlideNoteList slideNotes;
    // The highlight lines the host added, and how they are drawn.
    Vector<HighlightRecord> highlights;
    int32_t nextHighlightId = 0;
    HighlightPen highlightPen;
    // Text runs, search and touch selection.
    TextViewState text;
    // The slide show's state, from entering the mode to leaving it.
    std::unique_ptr<SlideShowState> slideShow;
    PageOverviewState overview;
    // The thumbnail size the page table keeps, and the zoom that fits a page into it.
    int32_t thumbnailWidth = 0;
    int32_t thumbnailHeight = 0;
    uint16_t thumbnailZoom = 0;
};

// The open document, or null.
ViewerDocument* GetCurrentDocument();
void SetCurrentDocument(ViewerDocument* document);
// Releases everything the open document owns, and the document; there is none afterwards.
void DestroyViewerDocument();
// Not paused, and a document with content exists.
bool IsDocumentReady();
// A ready document that is a picture.
bool IsImageDocument();

// No job state machine busy: no search, print or conversion; and, with a document open, its
// content loaded.
bool IsEngineIdle();

}  // namespace kx
