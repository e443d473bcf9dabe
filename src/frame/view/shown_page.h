// Bringing a page to the screen: its conversion, laid out anew for the screen in the reflow view,
// and the single-page view's move to it.
#pragma once

#include <cstdint>

namespace kx {

class PageObjectPage;
class ViewerDocument;

// Makes page `page` (1-based) current; in the reflow view (but for slide shows and pictures) the
// page is laid out anew for the screen. The page number is lowered when the document turns out
// to have fewer pages. Returns the page, or null with lastError set; when a document is already
// showing, a failure raises instead.
PageObjectPage* ConvertDocument(ViewerDocument& document, int32_t& page, int reflow = 0);

// The current page made ready for the view the flags name: a page the reflow view shows is
// converted and reflowed again, and one shown in the slide show is seen whole (converted again
// when it was laid out for the reflow view), the zoom fitting it to the screen. Null when the
// page could not be had again (a document already showing raises instead).
ViewerDocument* PrepareSlideShowPage(ViewerDocument& doc);

// Shows another page (kLastPage: the last); 1, or 0 when refused or when it cannot be loaded.
// With resetPosition the view starts at the page's content, else it keeps its place.
inline constexpr int32_t kLastPage = 0x7FFFFFFF;
int GoToPage(ViewerDocument& doc, int32_t page, bool resetPosition);

}  // namespace kx
