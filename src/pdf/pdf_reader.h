// The PDF reader as the frame's reader table uses it: it opens the document (with its password
// once one fits), keeps the page-object document that stands for it, and converts a page into a
// page holding one PDF content object. The page's pixels come from poppler when the object is
// drawn, through PdfDrawPageObject. The frame loads pages through PdfLoadPage and closes the
// document with PdfCloseDocument.
#pragma once

#include <cstdint>
#include <memory>

#include "pageobj/model/page_object_document.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_outline.h"

namespace kx {

class PageObjectPage;
struct PageDrawView;
struct Rect;

// Whether a converted page carries its words. Gathering them takes a second pass of poppler over
// the page, which a page that is only drawn (a print job) does without.
enum class PdfPageWords : uint8_t { Gathered, Skipped };

// What the frame keeps for the loading PDF: the password the user gave, what a page load hands
// back, and whether the page is to carry its words.
struct PdfLoadRequest {
    PageObjectDocument* content = nullptr;  // out: the document that stands for the PDF
    PageObjectPage* page = nullptr;         // out: the page converted, owned by the caller
    const char* password = "";              // empty when the user gave none
    PdfPageWords words = PdfPageWords::Gathered;
};

class PdfReader {
  public:
    PdfReader();
    ~PdfReader();
    PdfReader(const PdfReader&) = delete;
    PdfReader& operator=(const PdfReader&) = delete;

    // 1 when the document opened and is readable, else the error word: -4 when poppler cannot
    // read it or it has no pages, -5 while no given password fits. After -5 the document stays
    // open, and a later call with another password retries.
    int open(const char* path, const char* password);
    // Null until the document is readable.
    PageObjectDocument* content() { return ready() ? content_.get() : nullptr; }
    // A new page for the 1-based number (the last page above the range, the first below it),
    // owned by the caller; null with the error word as for open. The page holds its content
    // object and, unless `words` skips them, its words as text boxes.
    PageObjectPage* loadPage(int32_t page, const char* password, int* error,
                             PdfPageWords words = PdfPageWords::Gathered);

    PdfDocument* document() { return document_.get(); }
    // The document's outline, listed one level at a time; null until the document is readable.
    // Its handles stay valid until the reader closes.
    PdfOutline* outline();

  private:
    friend void PdfCloseDocument(PdfReader& reader);
    friend int32_t PdfGetPageCount(const PdfReader& reader);
    friend double GetPdfPageHeight(const PdfReader& reader, int32_t index);
    bool ready() const { return document_ && !document_->needsPassword(); }
    int unlock(const char* password);

    std::unique_ptr<PdfDocument> document_;
    std::unique_ptr<PageObjectDocument> content_;
    std::unique_ptr<PdfOutline> outline_;
};

// Opens the document at `path` on the first call (and, while it waits for its password, tries the
// request's), then converts the 1-based `page` (the first page for a number out of range). True
// with the request's content document and page filled; false with the engine's error word set:
// -4 when poppler cannot read the file or it has no pages, -5 while no given password fits.
bool PdfLoadPage(PdfReader& reader, const char* path, int32_t page, PdfLoadRequest& request);
// Closes the open document: its page-object document, its outline and poppler's document. The
// view draws none of its pages after it.
void PdfCloseDocument(PdfReader& reader);
// The pages of the open document; 0 until it is readable.
int32_t PdfGetPageCount(const PdfReader& reader);
// The height in points of page `index` (0-based), its own rotation applied; 0 until the document
// is readable, and for a page it does not have.
double GetPdfPageHeight(const PdfReader& reader, int32_t index);

// The reader whose pages the view draws now; the frame sets it while a PDF is open.
void SetDrawnPdfReader(PdfReader* reader);

// The page-drawing hook: renders page `pdfPage` (1-based) of the drawn reader's document into the
// view's target, where the view's zoom, resolution and origin put it, reading the content streams
// that the converted `page` keeps decoded.
void PdfDrawPageObject(const PageDrawView& view, const PageObjectPage& page, uint32_t pdfPage,
                       const Rect& visibleTwips);

}  // namespace kx
