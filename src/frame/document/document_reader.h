// How the frame reaches the readers: one table by document category. A reader gets the
// document's path and a copy of the view state, never the viewer document itself; a
// category without a reader is refused with the unsupported-kind code.
#pragma once

#include <cstdint>
#include <memory>

#include "base/wstring.h"
#include "frame/document/document_kind.h"

namespace kx {

class PageObjectDocument;
class PageObjectPage;

// The view as a reader or drawer may see it: a copy, owning nothing.
struct ViewState {
    int32_t zoom = 100;  // percent
    int32_t dpiX = 0;
    int32_t dpiY = 0;
    int32_t originX = 0;
    int32_t originY = 0;
    int32_t rotation = 0;  // degrees
    uint16_t viewFlags = 0;
    // Grid pages: the cell the drawing starts in, and how far into that cell its origin lies
    // (pixels on grid documents outside the reflow view).
    int32_t firstRow = 0;
    int32_t firstColumn = 0;
    int32_t cellOffsetX = 0;
    int32_t cellOffsetY = 0;
};

struct ReaderOpenParameters {
    const char* path;
    const char* password;  // empty when the host gave none
    uint16_t openFlags;
    DocumentType type;
};

// A page asked of a reader, and what it answers. The conversion driver makes a fresh one for
// every page.
struct PageLoadRequest {
    int32_t page = 0;  // 1-based
    ViewState view;
    // In: the document the reader adds to (null before the first page). Out: the reader's
    // document, which becomes the viewer document's content.
    PageObjectDocument* content = nullptr;
    PageObjectPage* pageObject = nullptr;  // owned by the frame once returned
    // Presentations: the master page of the slide, kept by the viewer document when
    // wantMasterPage is still set after the call.
    PageObjectPage* masterPage = nullptr;
    bool wantMasterPage = false;
    const char* password = nullptr;  // PDF: the password given with the open
    // False for a page that is only drawn: a reader that finds its words in a pass of their own
    // (PDF) may leave them out, and says so in textLeftOut; such a page has no text to search,
    // select or touch.
    bool wantText = true;
    bool textLeftOut = false;
    // Out: a word the page table keeps with the page's record.
    uint32_t cacheWord = 0;
};

// The value a reader gives for its page count while it does not know it yet.
inline constexpr int32_t kPageCountUnknown = INT32_MAX;

class DocumentReader {
  public:
    virtual ~DocumentReader() = default;
    // 1 when the document opened, else a negative code (also stored as the last error).
    virtual int open(const ReaderOpenParameters& parameters) = 0;
    // The page-object document the reader owns; null until open succeeded.
    virtual PageObjectDocument* content() = 0;
    virtual int32_t pageCount() = 0;
    // 1 when request.pageObject was filled, else a negative code.
    virtual int loadPage(PageLoadRequest& request) = 0;
    // The notes text of a slide (1-based), read when asked; empty when it has none. The frame
    // asks on the host's stack while a page's conversion may wait at a yield point, so it may
    // neither yield nor change what that conversion reads. Only presentations have notes.
    virtual WString slideNotes(int32_t /*slide*/) { return {}; }
};

// The reader of a category, or null when the engine has none for it.
std::unique_ptr<DocumentReader> MakeDocumentReader(DocumentCategory category);

// Tests plant one reader for every category; null puts the table back.
using ReaderFactory = std::unique_ptr<DocumentReader> (*)();
void SetReaderFactoryForTesting(ReaderFactory factory);

}  // namespace kx
