// The bitmap of a page image for one draw: what pictures stretch into their rectangle and what
// shapes fill with or frame. A decode is kept with its image for the next tile at the same size;
// a picture that a reader's source decodes is asked of the source, which keeps its own copy.
#pragma once

#include <cstdint>
#include <span>

#include "base/geometry.h"
#include "graphics/bitmap/color.h"
#include "graphics/bitmap/dib.h"

namespace kx {

class PageImage;
struct PageDrawView;

struct PictureBitmap {
    const Dib* dib = nullptr;  // the image's bytes, its kept decode, its source's copy, or `owned`
    DibPtr owned;
    uint32_t key = kNoColor;     // the transparent colour of the bitmap
    bool drawnDirectly = false;  // the source drew the picture into the context itself
    bool adjusted = false;       // the source applied the picture's stored adjustments
};

// A bitmap stored whole in a document's bytes, once its header has been held against their length;
// null for anything else.
const Dib* StoredDib(std::span<const uint8_t> data);

// Who asks: a picture may be drawn into the context by its source (a metafile plays there); a
// shape's fill or frame needs the bitmap itself.
enum class PictureUse : uint8_t { Picture, Shape };

// The bitmap for a draw into `target` (pixels of the view's context); empty when the image has no
// picture that can be had. `wantedKey` is the transparent colour the caller asks of a source
// (kNoColor: the picture's own), and the key a bitmap stored whole is drawn with.
PictureBitmap DecodePictureForDrawing(const PageDrawView& view, PageImage& image, const Rect& target,
                                      PictureUse use, uint32_t wantedKey = kNoColor);

}  // namespace kx
