// The reflow view: the current page re-laid as one column the width of the screen, so that it
// reads without horizontal scrolling. Text boxes are broken into rows that fit the screen's
// width, paragraphs are laid out anew with their indents and alignment, pictures and picture
// shapes are scaled down to fit, and the rest is hidden; objects between the opening and closing
// marks of a kept region keep their places relative to each other. The layout is stored on the
// objects as their reflow placement (PageObject::ReflowRect) and, for text boxes, their reflow
// rows; the page's reflow size is the column's.
#pragma once

#include <cstdint>

namespace kx {

class ViewerDocument;
class PageObjectPage;

// Re-flows the page at the document's zoom (raised to the reflow zoom) for the rotated screen.
// The boxes an earlier reflow added are removed first, so the page can be re-flowed any number of
// times. Grid documents have their page's objects rebuilt into text once. In continuous layout
// the entry of `pageNumber` (0: the current page) takes the page's new size.
void ReflowPage(ViewerDocument& doc, PageObjectPage& page, int32_t pageNumber = 0);

// Removes what the reflow added to the page: the paragraph and row boxes, and the links of the
// boxes that gave them their text.
void PrepareReflowObjects(PageObjectPage& page);

// Whether the page was re-flowed for the document's zoom and screen as they are now.
bool IsPageReflowedForView(const ViewerDocument& doc, const PageObjectPage& page);

}  // namespace kx
