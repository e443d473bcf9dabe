// The frame's drawer of page objects: it draws one page's objects in their drawing order through
// the page-object drawers, on a device context over the target, at the view's zoom and origin.
#pragma once

#include "frame/screen_bitmap.h"

namespace kx {

// Draws every object of the request's page. Yields between objects; a cancel raises from there.
void DrawPageObjects(const PageDrawRequest& request);

}  // namespace kx
