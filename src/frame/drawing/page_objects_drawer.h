// The frame's drawer of page objects: it turns a page-drawing request into the drawers' view of
// it and draws the page's objects in order, each only where it meets the part of the page being
// drawn, a PDF page's content through the PDF layer. Drawing yields between objects; the kinds
// whose drawers keep shared drawing state run to their end without yielding.
#pragma once

#include "base/geometry.h"

namespace kx {

struct PageDrawRequest;
class PageObject;

void DrawPageObjects(const PageDrawRequest& request);

// Whether the object's bounds (twips) meet the area; in the reflow view only the kinds that
// the reflow layout places can.
bool ObjectIntersectsArea(const PageObject& object, const Rect& area, bool reflow);

}  // namespace kx
