// The conversion driver: the one place that knows where a page of the open document comes
// from. It takes the page from the page table when it was converted before, from the QDX
// container, from the decoded picture, or from the reader of the document's category, and
// makes it the viewer document's current page.
#pragma once

#include <cstdint>

namespace kx {

class ViewerDocument;
class PageObjectPage;
struct ImageInfo;
struct PageRecordBlock;

// Makes page `page` (1-based) current, as its source gives it (the view lays it out for the
// reflow view: ConvertDocument). The page number is lowered when the document turns out to have
// fewer pages. Returns the page, or null with lastError set; when a document is already showing,
// a failure raises instead.
PageObjectPage* ConvertPage(ViewerDocument& document, int32_t& page);

// Forgets the current page object (a page the frame owns is freed); the next view of the
// current page converts it again.
void ReleaseCurrentPage(ViewerDocument& document);
// Forgets the current page when it was converted for a print job without its text, so that
// whatever comes after the print converts it whole.
void DropPageWithoutText(ViewerDocument& document);

// While one lives, a page that its reader refuses is a null page with lastError set, not a
// raise: the walks over the document's pages (search, text runs) pass over such a page, and a
// raise on a task would end the engine.
class PassOverRefusedPages {
  public:
    PassOverRefusedPages();
    ~PassOverRefusedPages();
    PassOverRefusedPages(const PassOverRefusedPages&) = delete;
    PassOverRefusedPages& operator=(const PassOverRefusedPages&) = delete;

  private:
    bool outer_;
};

// Converts page `page` into the page table without showing it; 1 when the page's record is
// in the table afterwards, else 0, also when memory is too low to convert a page out of sight.
// jobState and convertingPage are at rest again on every way out, a raise included.
// The page's thumbnail is made while the page is at hand, by the maker given (the drawing's).
struct PageThumbnailMaker {
    void (*fromPage)(ViewerDocument& document, PageObjectPage* page, int32_t number);
    void (*fromRecord)(ViewerDocument& document, const PageRecordBlock& record, int32_t number);
};
int ConvertPageIntoTable(ViewerDocument& document, int32_t page, const PageThumbnailMaker& thumbnails);

// What the open picture's file says of itself: size in pixels and resolution. False when it
// cannot be read.
bool GetImageDocumentInfo(ImageInfo& info);

// For a QDX document: reads the container's document record, page count and master pages
// into the content the frame owns. 1, or 0 with lastError set.
int OpenQdxContent(ViewerDocument& document, const char* path);

}  // namespace kx
