// Where a floating object sits: its position codes (relative-from and alignment, as the table, VML
// and DrawingML readers pass them) resolved into the frame's reference codes and offsets on the page.
#pragma once

#include <cstdint>

#include "base/geometry.h"

namespace kx {

// The page the object is placed on: its size and margins, in twips.
struct DocxPageBox {
    int32_t width = 0, height = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct DocxAnchorRequest {
    int32_t offsetX = 0, offsetY = 0;  // the offsets given, for an alignment of 0
    uint8_t horizontalAlign = 0;       // 0 none, 1 left, 3 right, 5 centre, 6 inside, 7 outside
    uint8_t verticalAlign = 0;         // 0 none, 2 top, 4 bottom, 5 centre, 6 inside, 7 outside
    uint8_t horizontalFrom = 0;        // 0 margin, 1 page, 2 column, 3 character, 5 left, 6 right margin
    uint8_t verticalFrom = 0;          // 0 margin, 1 page, 2 paragraph, 4 line, 7 top, 8 bottom margin
    Rect rect{0, 0, 0, 0};             // the object's own rectangle, for its width and height
};

struct DocxAnchorPlacement {
    uint8_t horizontalReference = 0;  // the model's codes: 0 page, 1 margin, 2 column, 3 character
    uint8_t verticalReference = 0;    // 0 page, 1 margin, 2 paragraph, 3 line
    int32_t x = 0, y = 0;
};

// Resolves the request's codes on the page. `placement` holds the values passed in: an alignment or
// relative-from code without a rule leaves its reference code and position as they are.
void ResolveAnchorPosition(const DocxPageBox& page, const DocxAnchorRequest& request,
                           DocxAnchorPlacement& placement);

}  // namespace kx
