// The frame's drawer of page objects: it turns a page-drawing request into the drawers' view of
// it and draws the page's objects in order, a PDF page's content through the PDF layer.
#pragma once

namespace kx {

struct PageDrawRequest;

void DrawPageObjects(const PageDrawRequest& request);

}  // namespace kx
