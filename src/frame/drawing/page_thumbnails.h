// Page thumbnails: a small picture of each page that the page table keeps compressed, made when a
// page is converted, so that the overview, the continuous view and the thumbnail screens show it
// instead of drawing the page again. A thumbnail is rendered on the page given, never on the view
// the user sees, and an entry that failed twice is not tried again.
#pragma once

#include <cstdint>

namespace kx {

struct Dib;
class PageObjectPage;
class ViewerDocument;
struct PageRecordBlock;

void MakePageThumbnail(ViewerDocument& doc, PageObjectPage* page, int32_t number);
void MakePageThumbnailFromRecord(ViewerDocument& doc, const PageRecordBlock& record, int32_t number);
// Converts page `number` into the page table without showing it, its thumbnail made on the way
// (ConvertPageIntoTable); 1 when the page's record is in the table afterwards.
int ConvertPageForCache(ViewerDocument& doc, int32_t number);
// Stores the picture as page `number`'s thumbnail; without one, makes it from the current page.
void StoreGivenPageThumbnail(ViewerDocument& doc, int32_t number, const Dib* picture);

// The zoom at which a thumbnail of the given size shows the whole base page, inside the fit margin.
int32_t ThumbnailZoom(int32_t thumbnailWidth, int32_t thumbnailHeight, int32_t margin, int32_t pageWidth,
                      int32_t pageHeight);

}  // namespace kx
