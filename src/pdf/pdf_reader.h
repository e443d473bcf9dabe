// The PDF reader as the frame's reader table uses it: it opens the document (with its password
// once one fits), keeps the page-object document that stands for it, and converts a page into a
// page holding one PDF content object. The page's pixels come from poppler when the object is
// drawn, through DrawPdfContentPage.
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
    int32_t pageCount() const { return ready() ? document_->pageCount() : 0; }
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
    bool ready() const { return document_ && !document_->needsPassword(); }
    int unlock(const char* password);

    std::unique_ptr<PdfDocument> document_;
    std::unique_ptr<PageObjectDocument> content_;
    std::unique_ptr<PdfOutline> outline_;
};

// The reader whose pages the view draws now; the frame sets it while a PDF is open.
void SetDrawnPdfReader(PdfReader* reader);

// The page-drawing hook: renders page `pdfPage` (1-based) of the drawn reader's document into the
// view's target, where the view's zoom, resolution and origin put it.
void DrawPdfContentPage(const PageDrawView& view, uint32_t pdfPage, const Rect& visibleTwips);

}  // namespace kx
