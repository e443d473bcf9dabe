// Shapes and shape groups through their built geometry, drawn by the shape layer: the shadow pass,
// then the shape, with the pictures of its fill and frame taken from the page's images.
#include "shapes/shape_drawing.h"

#include <algorithm>
#include <limits>

#include "base/units.h"
#include "graphics/device_context.h"
#include "pageobj/draw/page_draw_view.h"
#include "pageobj/draw/page_object_drawing.h"
#include "pageobj/draw/picture_decoding.h"
#include "pageobj/model/page_image.h"
#include "pageobj/model/page_object_page.h"
#include "pageobj/model/shape_objects.h"
#include "shapes/preset_shape_geometry.h"
#include "shapes/shape_type.h"

namespace kx {
namespace {

constexpr uint16_t kTextBoxShape = 202;
constexpr int32_t kMinLineAllowance = 2;

// The pictures that a shape's slots name, from the page's first image list, decoded at the size
// the shape layer asks for and kept with their image for the next tile.
class PagePictureSource final : public ShapePictureSource {
  public:
    PagePictureSource(const PageDrawView& view, const PageObjectPage& page) : view_(view), page_(page) {}

    PreparedPicture Prepare(const PictureSlot& slot, int32_t width, int32_t height, bool) override {
        if (slot.index < 0 || static_cast<size_t>(slot.index) >= page_.images.size()) return {};
        PageImage* image = page_.images[slot.index].get();
        if (!image) return {};
        PictureBitmap bitmap = DecodePictureForDrawing(view_, *image, {0, 0, width, height},
                                                       PictureUse::Shape, slot.transparentColor);
        const uint32_t key = bitmap.key != kNoColor ? bitmap.key : slot.transparentColor;
        PreparedPicture prepared;
        prepared.dib = bitmap.dib;
        prepared.owned = std::move(bitmap.owned);
        prepared.colorKey = static_cast<int32_t>(key);
        prepared.adjusted = bitmap.adjusted;
        return prepared;
    }

  private:
    const PageDrawView& view_;
    const PageObjectPage& page_;
};

// A page side as the page shows at the fit zoom, in even twips.
int32_t PageSideAtFitZoom(int32_t twips, int32_t zoom, int32_t dpi) {
    const int32_t side = PixelsToTwips(TwipsToPixels(twips, zoom, dpi), zoom, dpi);
    // An odd side rounds up, save the largest, which has no even side above it.
    return side == std::numeric_limits<int32_t>::max() ? side - 1 : side + (side & 1);
}

void DrawPass(const PageDrawView& view, PageShape& shape, const PageObjectPage& page, const Rect& box,
              Point offset, bool shadowPass) {
    view.drawShape(view,
                   {.shape = &shape, .page = &page, .box = box, .offset = offset, .shadowPass = shadowPass});
}

}  // namespace

void DrawShapeThroughGeometry(const PageDrawView& view, const ShapeDrawPass& pass) {
    const PresetShapeGeometry* geometry = pass.shape->Geometry();
    if (!geometry || !view.dc) return;
    PagePictureSource pictures(view, *pass.page);
    const ShapeDrawTarget target{.dc = view.dc, .dpiX = view.dpiX, .dpiY = view.dpiY, .zoom = view.zoom};
    ShapeDrawRequest request{.box = pass.box, .originX = pass.offset.x, .originY = pass.offset.y};
    // The geometry of a text-effect type is always a text-effect geometry.
    if (IsTextEffectType(geometry->shapeType)) {
        DrawUninterrupted(static_cast<const TextEffectGeometry&>(*geometry), target, &pictures, request,
                          pass.shadowPass);
        return;
    }
    request.shadowPass = pass.shadowPass;
    // The shadow pass is the fill's alone: a frame's picture casts no shadow of its own.
    const ShapePictures slots{.fill = &pictures, .frame = pass.shadowPass ? nullptr : &pictures};
    DrawShapeGeometry(*geometry, target, slots, request);
}

void DrawPageShape(const PageDrawView& view, PageShape& shape, const PageObjectPage& page) {
    if (!view.dc || !view.dc->target() || !view.drawShape) return;
    const ObjectBounds b = shape.Placement(view.reflow());
    const bool pageFilling = shape.type == kPageBackgroundShape ||
                             (b.width == page.header.width && b.height == page.header.height);
    PresetShapeGeometry* geometry = shape.BuildGeometry(view.reflow(), true);
    if (!geometry) return;
    if (pageFilling) {
        geometry->SetFrame(0, 0, PageSideAtFitZoom(page.header.width, view.minimumZoom, view.dpiX),
                           PageSideAtFitZoom(page.header.height, view.minimumZoom, view.dpiY));
        geometry->Build();
    }
    const Rect bounds = geometry->GetBounds();
    const int32_t allowance = std::max(kMinLineAllowance, view.Tx(2 * int32_t{geometry->line.width}));
    if (view.Tx(int64_t{bounds.right} - bounds.left) + allowance <= 0 ||
        view.Ty(int64_t{bounds.bottom} - bounds.top) + allowance <= 0)
        return;
    const Point offset{-view.origin.x, -view.origin.y};
    if (IsTextEffectType(geometry->shapeType)) {
        DrawPass(view, shape, page, bounds, offset, geometry->HasShadow());
        return;
    }
    if (geometry->HasShadow())
        DrawPass(view, shape, page, bounds,
                 {view.Tx(geometry->shadow.offsetX) + offset.x, view.Ty(geometry->shadow.offsetY) + offset.y},
                 true);
    DrawPass(view, shape, page, bounds, offset, false);
}

void DrawPageShapeGroup(const PageDrawView& view, PageShapeGroup& group, const PageObjectPage& page) {
    for (const auto& child : group.children)
        if (child) DrawPageShape(view, *child, page);
}

bool IsShapeDrawnInReflow(PageShape& shape) {
    if (shape.type != kTextBoxShape) return true;
    const PresetShapeGeometry* geometry = shape.Geometry();
    return geometry &&
           (geometry->fill.kind != FillKind::None || (geometry->line.dash && geometry->line.compound));
}

}  // namespace kx
