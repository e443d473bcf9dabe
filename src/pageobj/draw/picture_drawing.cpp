// Pictures of the three lists: decoded at the size they are drawn, kept with their image for the
// next tile at that size, and stretched into their rectangle with the picture's flips.
#include <span>

#include "base/engine_state.h"
#include "graphics/bitmap/color.h"
#include "graphics/bitmap/dib.h"
#include "graphics/device_context.h"
#include "graphics/pen.h"
#include "graphics/raster_ops.h"
#include "pageobj/draw/page_draw_view.h"
#include "pageobj/draw/page_object_drawing.h"
#include "pageobj/draw/picture_decoding.h"
#include "pageobj/model/drawn_objects.h"
#include "pageobj/model/page_object_document.h"
#include "pageobj/model/page_object_page.h"

namespace kx {
namespace {

constexpr uint32_t kPlaceholderColor = 0xF0F0F0;
constexpr uint16_t kImageDocumentCategory = 16;
// The error word of an animation frame that could not be drawn.
constexpr int32_t kFrameNotDrawn = 16;

// Categories whose pictures are never mirrored.
bool KeepsPictureUpright(uint16_t category, const PagePicture& picture) {
    switch (category) {
        case 16:
        case 128:
        case 257:
            return true;
        case 256:
            return !picture.flipHorizontal && !picture.flipVertical;
        default:
            return false;
    }
}

int32_t EvenUp(int32_t v) {
    return v + (v & 1);
}

void DrawPlaceholder(const PageDrawView& view, const PagePicture& picture) {
    const ObjectBounds b = picture.Placement(view.reflow());
    DeviceContext& dc = *view.dc;
    PatternPen pen;
    pen.Set(1, view.Tx(1), kPlaceholderColor);
    pen.SetLineStyle(1);
    PatternPen* previous = dc.SelectPen(&pen);
    const int32_t x = view.X(b.left), y = view.Y(b.top);
    dc.FrameRect(x, y, x + view.Tx(b.width), y + view.Ty(b.height));
    dc.SelectPen(previous);
}

void DrawPictureImage(const PageDrawView& view, const PagePicture& picture, PageImage& image,
                      uint32_t key = kNoColor) {
    const ObjectBounds b = picture.Placement(view.reflow());
    int32_t x = view.X(b.left), y = view.Y(b.top);
    int32_t width = EvenUp(view.Tx(b.width)), height = EvenUp(view.Ty(b.height));
    if (width <= 0 || height <= 0) return;
    const PictureBitmap bitmap =
        DecodePictureForDrawing(view, image, {x, y, x + width, y + height}, PictureUse::Picture, key);
    if (!bitmap.dib) return;
    if (!KeepsPictureUpright(view.documentCategory, picture)) {
        if (picture.flipHorizontal) x += width, width = -width;
        if (picture.flipVertical) y += height, height = -height;
    }
    view.dc->StretchDibBits(x, y, width, height, bitmap.dib, 0, 0, bitmap.dib->width(), bitmap.dib->height(),
                            bitmap.key, RasterOp::SrcCopy, 0);
}

// An animation's image holds its current frame, already composed: stretched as it is, without
// yielding, so that a frame is never shown half drawn.
bool DrawAnimatedPictureFrame(const PageDrawView& view, const PagePicture& picture, const PageImage* image) {
    const ObjectBounds b = picture.Placement(view.reflow());
    const int32_t width = view.Tx(b.width), height = view.Ty(b.height);
    const Dib* frame = image ? StoredDib(image->Data()) : nullptr;
    if (!frame || width < 1 || height < 1) {
        GetEngineState().lastError = kFrameNotDrawn;
        NoteNotDrawn(NotDrawnCause::Picture);
        return false;
    }
    return view.dc->StretchDibBitsNoCancel(view.X(b.left), view.Y(b.top), width, height, frame, 0, 0,
                                           frame->width(), frame->height(), kNoColor, RasterOp::SrcCopy, 0);
}

PageImage* ImageAt(const Vector<PageImagePtr>& list, int16_t index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return list[index].get();
}

bool CanDrawPictures(const PageDrawView& view) {
    return view.dc && view.dc->target() && view.document && !view.textOnly();
}

// A picture of a list that has no placeholder, animation or picture-document form.
void DrawListedPicture(const PageDrawView& view, const PagePicture& picture,
                       const Vector<PageImagePtr>& list) {
    if (PageImage* image = ImageAt(list, picture.imageIndex)) DrawPictureImage(view, picture, *image);
}

// A picture document's bitmap was decoded whole, and its image word holds the colour the decoder
// left where the picture has nothing: the paper shows there.
void DrawImageDocumentPicture(const PageDrawView& view, const PagePicture& picture,
                              const PageObjectPage& page) {
    if (PageImage* image = ImageAt(page.images, picture.imageIndex))
        DrawPictureImage(view, picture, *image, static_cast<uint32_t>(image->imageWord));
}

}  // namespace

void DrawPagePicture(const PageDrawView& view, const PagePicture& picture, const PageObjectPage& page) {
    switch (picture.GetKind()) {
        case ObjectKind::DocumentPicture:
            DrawDocumentPicture(view, picture);
            return;
        case ObjectKind::ListPicture:
            DrawPagePictureAlt(view, picture, page);
            return;
        case ObjectKind::Picture:
            break;
        default:
            return;
    }
    if (!CanDrawPictures(view)) return;
    if (picture.imageIndex != kNoIndex && static_cast<size_t>(picture.imageIndex) >= page.images.size())
        return;
    if (view.documentCategory == kImageDocumentCategory) {
        DrawImageDocumentPicture(view, picture, page);
        return;
    }
    if (picture.IsAnimated()) {
        const bool drawn = DrawAnimatedPictureFrame(view, picture, ImageAt(page.images, picture.imageIndex));
        if (view.animationFrameDrawn) *view.animationFrameDrawn = drawn;
        return;
    }
    if (picture.imageIndex == kNoIndex) {
        DrawPlaceholder(view, picture);
        return;
    }
    DrawListedPicture(view, picture, page.images);
}

void DrawDocumentPicture(const PageDrawView& view, const PagePicture& picture) {
    if (CanDrawPictures(view)) DrawListedPicture(view, picture, view.document->pictures);
}

void DrawPagePictureAlt(const PageDrawView& view, const PagePicture& picture, const PageObjectPage& page) {
    if (CanDrawPictures(view)) DrawListedPicture(view, picture, page.listImages);
}

}  // namespace kx
