// The dispatch of page drawing: each drawn kind to its drawer, with the clip region that path
// commands built applied to the kinds that it clips.
#include "pageobj/draw/page_object_drawing.h"

#include "graphics/clip_region.h"
#include "graphics/device_context.h"
#include "pageobj/draw/page_draw_view.h"
#include "pageobj/model/page_object_kinds.h"

namespace kx {
namespace {

// Text and backquote pictures are not clipped by path commands.
bool IsClippedKind(ObjectKind kind) {
    switch (kind) {
        case ObjectKind::Primitive:
        case ObjectKind::Shape:
        case ObjectKind::ShapeGroup:
        case ObjectKind::Picture:
        case ObjectKind::DocumentPicture:
            return true;
        default:
            return false;
    }
}

}  // namespace

ClipRegionScope::ClipRegionScope(DeviceContext& dc, ClipRegion* region) : dc_(dc), region_(region) {
    if (region_) previous_ = dc.SelectClipRegion(region);
}

ClipRegionScope::~ClipRegionScope() {
    if (region_) dc_.SelectClipRegion(previous_);
}

void DrawPageObject(const PageDrawView& view, PageObject& object, const PageObjectPage& page) {
    if (!view.dc || !view.dc->target() || !view.document) return;
    ClipRegion* region =
        view.clipStack && IsClippedKind(object.GetKind()) ? view.clipStack->Current() : nullptr;
    const ClipRegionScope clip(*view.dc, region);
    VisitPageObject(object, [&]<class T>(T& typed) {
        if constexpr (std::is_same_v<T, PageTextBox>)
            DrawPageTextBox(view, typed);
        else if constexpr (std::is_same_v<T, PageTextString>)
            DrawPageTextString(view, typed);
        else if constexpr (std::is_same_v<T, PagePrimitive>)
            DrawPagePrimitive(view, typed);
        else if constexpr (std::is_same_v<T, PagePathCommand>)
            DrawPagePathCommand(view, typed);
        else if constexpr (std::is_same_v<T, PageShape>)
            DrawPageShape(view, typed, page);
        else if constexpr (std::is_same_v<T, PageShapeGroup>)
            DrawPageShapeGroup(view, typed, page);
        else if constexpr (std::is_same_v<T, PagePicture>)
            DrawPagePicture(view, typed, page);
        // PDF content is drawn by the page-background pass, with the visible area it computes; the
        // other kinds serve navigation and hit testing only.
    });
}

}  // namespace kx
