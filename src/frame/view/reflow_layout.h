// The reflow view: the current page re-laid as one column the width of the screen, so that it
// reads without horizontal scrolling. Text boxes are broken into rows that fit the screen's
// width, pictures and picture shapes are scaled down to fit it, and the rest is hidden; objects
// between the opening and closing marks of a kept region keep their places relative to each
// other. The layout is stored on the objects as their reflow placement (PageObject::ReflowRect)
// and, for text boxes, their reflow rows; the page's reflow size is the column's.
#pragma once

namespace kx {

class ViewerDocument;
class PageObjectPage;

// Re-flows the page at the document's zoom (raised to the reflow zoom) for the rotated screen.
void ReflowPage(ViewerDocument& doc, PageObjectPage& page);

}  // namespace kx
