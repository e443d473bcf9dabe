/*
 * Holds the one current document and manages the life of its resources, from the settings taken at
 * construction to the release of its bitmaps, page table and content. The destructor puts back the
 * engine options that the constructor saved. The free functions at the end answer for the current
 * document whether it can be used and whether a job is running.
 */
#include "frame/document/viewer_document.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/units.h"
#include "frame/document/frame_context.h"
#include "frame/document/slide_show.h"
#include "kxengine/porting.h"

namespace kx {

namespace {

// SetCurrentDocument only replaces this pointer and deletes nothing; DestroyViewerDocument deletes
// the document it points to.
ViewerDocument* gDocument = nullptr;

// A file whose information cannot be read counts as size 0.
uint32_t FileSizeOf(const char* path) {
    uint32_t size = 0;
    int64_t time = 0;
    return BGetFileInfo(path, &size, &time) == 0 ? size : 0;
}

}  // namespace

ViewerDocument::ViewerDocument() {
    const FrameContext& frame = GetFrameContext();
    dpiX = dpiY = static_cast<uint16_t>(GetScreenDpi());
    engineOptions = GetEngineState().engineOptions;
    category = frame.documentCategory;
    fileSize = FileSizeOf(frame.documentPath);
    ClearGesture();
}

// Each axis has one bit, set by a positive move and cleared by a negative one. A zero move keeps
// the last direction: (5, 0) sets the right bit and leaves the down bit alone.
void ViewerDocument::NoteScrollDirection(int32_t dx, int32_t dy) {
    const auto follow = [&](int32_t d, uint8_t bit) {
        if (d < 0) scrollDirection &= static_cast<uint8_t>(~bit);
        if (d > 0) scrollDirection |= bit;
    };
    follow(dx, kScrollingRight);
    follow(dy, kScrollingDown);
}

ViewerDocument::~ViewerDocument() {
    ClearGesture();
    GetEngineState().engineOptions = engineOptions;
    resizePageTable(0);
    tiles.Reset();
    FreeDibHandle(outputDib);
    FreeDibHandle(ownScreenDib);
    MemFree(screenBlock);
    releaseDocumentContent();
    WipeSecret(password, sizeof password);
}

void ViewerDocument::releaseDocumentContent() {
    // Pages a reader handed over may borrow from its document.
    ownedPage.reset();
    ownedContent.reset();
    // Reset along with the owner, or it could go on pointing at deleted content.
    content = nullptr;
    reader.reset();
}

ViewState ViewerDocument::viewState() const {
    return ViewState{.zoom = zoom,
                     .dpiX = dpiX,
                     .dpiY = dpiY,
                     .originX = viewRect.left,
                     .originY = viewRect.top,
                     .rotation = rotation,
                     .viewFlags = viewFlags,
                     .firstRow = grid.firstRow,
                     .firstColumn = grid.firstColumn,
                     .cellOffsetX = grid.cellOffsetX,
                     .cellOffsetY = grid.cellOffsetY};
}

void ViewerDocument::setPassword(const char* text) {
    // The whole buffer is wiped first, so that a shorter password does not leave the tail of a
    // longer one behind it.
    WipeSecret(password, sizeof password);
    CopyBoundedString(password, sizeof password, text, sizeof password);
}

// Returns false when memory is short, with the old table and its counts untouched. A count that
// fits the entries at hand changes only pageTableCount; a larger one moves the records into a new
// table, so pointers into the old table become invalid. Zero or less frees the table.
bool ViewerDocument::resizePageTable(int32_t count) {
    if (count <= 0) {
        MemFree(pageTable);
        pageTable = nullptr;
        pageTableEntries = pageTableCount = 0;
        undeflatedRecordBytes = 0;
        return true;
    }
    if (pageTable && count <= pageTableEntries) {
        pageTableCount = count;
        return true;
    }
    // The first table is exact and only growth adds slack: 10 pages take 10 entries, and going on
    // to 12 takes 12 + kPageTableSlack, so the next few pages need no new table.
    const int32_t entries = pageTable ? count + kPageTableSlack : count;
    auto* table =
        static_cast<PageTableEntry*>(MemCalloc(static_cast<size_t>(entries), sizeof(PageTableEntry)));
    if (!table) return false;
    // Zeroed memory does not run the records' member initializers, so each one is constructed in
    // place.
    for (int32_t i = 0; i < entries; ++i)
        new (&table[i]) PageTableEntry{};
    const int32_t kept = pageTable ? std::min(pageTableEntries, pageTableCount) : 0;
    undeflatedRecordBytes = 0;
    for (int32_t i = 0; i < kept; ++i) {
        table[i] = pageTable[i];
        // Page sizes are not carried into the new table; the rest of each record is, and the byte
        // total is summed again from the records kept.
        table[i].pageWidth = table[i].pageHeight = 0;
        undeflatedRecordBytes += table[i].undeflatedBytes;
    }
    MemFree(pageTable);
    pageTable = table;
    pageTableEntries = entries;
    pageTableCount = count;
    return true;
}

ViewerDocument* GetCurrentDocument() {
    return gDocument;
}

void SetCurrentDocument(ViewerDocument* document) {
    gDocument = document;
}

void DestroyViewerDocument() {
    delete gDocument;
    gDocument = nullptr;
}

// Looks at the pause but not at running jobs; IsEngineIdle does the opposite.
bool IsDocumentReady() {
    return GetEngineState().paused == 0 && gDocument && gDocument->hasContent();
}

bool IsImageDocument() {
    return IsDocumentReady() && gDocument->category == DocumentCategory::Image;
}

static bool Busy(const EngineState& state) {
    return state.searchJobState == SearchJobState::Searching ||
           state.searchJobState == SearchJobState::SearchingPage ||
           state.printJobState == PrintJobState::Busy || state.printJobState == PrintJobState::Printing ||
           state.convertJobState == ConvertJobState::Busy ||
           state.convertJobState == ConvertJobState::Converting;
}

// No document at all counts as idle, while a document still without content does not.
bool IsEngineIdle() {
    if (!gDocument) return true;
    return gDocument->hasContent() && !Busy(GetEngineState());
}

}  // namespace kx
