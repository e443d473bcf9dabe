#include "frame/drawing/page_objects_drawer.h"

#include <algorithm>
#include <cmath>

#include "base/checked.h"
#include "base/no_yield_scope.h"
#include "base/yield.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_geometry.h"
#include "frame/document/screen_bitmap.h"
#include "graphics/device_context.h"
#include "pageobj/draw/page_draw_view.h"
#include "pageobj/draw/page_object_drawing.h"
#include "pageobj/model/drawn_objects.h"
#include "pageobj/model/marker_objects.h"
#include "pageobj/model/page_object_document.h"
#include "pageobj/model/page_object_page.h"
#include "pageobj/model/shape_objects.h"
#include "pageobj/model/text_objects.h"
#include "pdf/pdf_reader.h"
#include "shapes/preset_shape_geometry.h"

namespace kx {

namespace {

// Page twips map to pixels at this resolution when the view names none.
constexpr int32_t kPageDpi = 96;
// The page content layout of PDF documents, whose text strings serve search only.
constexpr uint8_t kPdfLayout = 12;
// Shape types the drawing treats apart.
constexpr uint16_t kBackgroundShape = 401, kPictureFrameShape = 75;
// A text box whose top lies this far below the area can still reach into it.
constexpr int32_t kTextBoxReach = 300;
// How far outside its bounds an object may still paint (half a thick pen, an arrowhead, a
// shadow, the corners of a turned shape): the area is widened by this much, so that an object
// next to a tile's edge is not cut at the seam.
constexpr int32_t kDrawingReach = 1440;
constexpr uint8_t kShowMasterObjects = 1;  // the page header's flag: master objects over the page
constexpr uint8_t kPathAdd = 1, kPathEnd = 3;

// The part of the page that the target shows, in twips.
Rect VisibleTwips(const PageDrawView& view, const Dib& target) {
    return {view.Px(view.origin.x), view.Px(view.origin.y), view.Px(view.origin.x + target.width()),
            view.Px(view.origin.y + target.height())};
}

// The coordinate `extent` twips from `edge`, held to the integers' range: a stored box may be as
// large as its fields allow.
int32_t EdgeAt(int32_t edge, int64_t extent) {
    return ClampToInt32(edge + extent);
}

Rect Normalised(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

bool Overlaps(const Rect& a, const Rect& b) {
    if (a == Rect{0, 0, 0, 0}) return false;
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// The box of a text box's four corners turned by its rotation about its centre.
Rect RotatedBox(const Rect& box, int32_t degrees) {
    const Point centre = RectCenter(box);
    Point corners[] = {
        {box.left, box.top}, {box.right, box.top}, {box.left, box.bottom}, {box.right, box.bottom}};
    for (Point& p : corners)
        RotatePoint(centre, p, degrees);
    return RectBoundingPoints(corners);
}

bool TextBoxMeetsArea(const PageTextBox& box, const Rect& area, bool reflow) {
    const ObjectBounds b = box.Placement(reflow);
    // The stored vertical position of a text box is its bottom edge.
    // In 64 bits: a damaged document's box or a far area may sit at the ends of the range.
    const int64_t left = b.left, bottom = b.top, top = bottom - b.height, right = left + b.width;
    if (left > area.right || top > int64_t{area.bottom} + kTextBoxReach) return false;
    const auto inside = [&](int64_t x, int64_t y) {
        return x >= area.left && x <= area.right && y >= area.top && y <= area.bottom;
    };
    if (inside(left, top) || inside(right, top)) return true;
    // A box without a size is measured by its text when it is drawn; let it through.
    if (b.width == 0 || b.height == 0) return true;
    Rect bounds =
        Normalised(ClampToInt32(left), ClampToInt32(top), ClampToInt32(right), ClampToInt32(bottom));
    if (box.rotation % 360 != 0) bounds = RotatedBox(bounds, box.rotation % 360);
    return Overlaps(bounds, area);
}

}  // namespace

bool ObjectIntersectsArea(const PageObject& object, const Rect& area, bool reflow) {
    const ObjectKind kind = object.GetKind();
    if (reflow && kind != ObjectKind::TextBox && kind != ObjectKind::Anchor && kind != ObjectKind::Picture &&
        kind != ObjectKind::Primitive && kind != ObjectKind::Shape)
        return false;
    const ObjectBounds b = object.Placement(reflow);
    switch (kind) {
        case ObjectKind::TextBox:
            return TextBoxMeetsArea(*ObjectAs<PageTextBox>(&object), area, reflow);
        case ObjectKind::Primitive:
            if (ObjectAs<PagePrimitive>(&object)->type == static_cast<uint8_t>(PrimitiveType::Line))
                return Overlaps(Normalised(b.left, b.top, b.width, b.height), area);
            break;
        case ObjectKind::PathCommand: {
            const uint8_t command = ObjectAs<PagePathCommand>(&object)->command;
            if (command >= kPathAdd && command <= kPathEnd) return true;
            break;
        }
        default:
            break;
    }
    return Overlaps(Normalised(b.left, b.top, EdgeAt(b.left, b.width), EdgeAt(b.top, b.height)), area);
}

namespace {

// Pictures and the shapes that paint pictures are hidden while the device context defers them.
bool IsDeferredObject(PageObject& object) {
    if (object.GetKind() == ObjectKind::Picture) return true;
    auto* shape = ObjectAs<PageShape>(&object);
    if (!shape) return false;
    const PresetShapeGeometry* geometry = shape->BuildGeometry(false, false);
    if (!geometry || shape->type == kPictureFrameShape) return true;
    const FillKind fill = geometry->fill.kind;
    return fill == FillKind::Pattern || fill == FillKind::Picture || fill == FillKind::TiledPicture;
}

struct DrawPass {
    const PageDrawRequest& request;
    const PageDrawView& view;
    DeviceContext& dc;
    Rect visible;  // the part of the page the target shows, twips
    Rect area;     // where an object may meet it

    bool reflow() const { return view.reflow(); }
    bool ShowsMasterObjects() const {
        return request.currentPage && (request.currentPage->header.pageFlags & kShowMasterObjects) != 0;
    }
    bool IsFullPageBackground(const PagePicture& picture) const {
        const FrameContext& frame = GetFrameContext();
        return picture.bounds.width == frame.defaultPageWidth &&
               picture.bounds.height == frame.defaultPageHeight;
    }

    // Whether the object is drawn at all, by its kind and the page it is on.
    bool Wanted(PageObject& object) const {
        switch (object.GetKind()) {
            case ObjectKind::TextBox:
                return !request.noThrow && ShowsWordsOf(*ObjectAs<PageTextBox>(&object));
            case ObjectKind::Picture:
                return !dc.suppressPictures;
            case ObjectKind::TextString:
                return request.document.info.sourceKind != kPdfLayout;
            case ObjectKind::Shape: {
                auto& shape = *ObjectAs<PageShape>(&object);
                if (shape.type == kBackgroundShape) return false;
                if (dc.suppressPictures && IsDeferredObject(object)) return false;
                return !reflow() || IsShapeDrawnInReflow(shape);
            }
            case ObjectKind::ShapeGroup:
                return !request.master || ShowsMasterObjects();
            case ObjectKind::Primitive:
            case ObjectKind::PathCommand:
            case ObjectKind::ListPicture:
            case ObjectKind::DocumentPicture:
                return true;
            case ObjectKind::PdfContent:
                // The page's own drawing has no place in the reflowed column.
                return !reflow();
            default:
                return false;
        }
    }

    // The kinds whose drawers keep drawing state across calls run without yielding.
    static bool YieldsInside(ObjectKind kind) {
        return kind == ObjectKind::Picture || kind == ObjectKind::DocumentPicture ||
               kind == ObjectKind::Shape;
    }

    // A picture on a master page shows beneath the page when it is the page's full-size
    // background, or when the page takes its master's objects; drawing it may yield.
    void DrawPictureObject(PagePicture& picture) const {
        if (request.master && !IsFullPageBackground(picture) && !ShowsMasterObjects()) return;
        DrawPageObject(view, picture, request.page);
    }

    void Draw(PageObject& object) const {
        if (auto* pdf = ObjectAs<PdfContentObject>(&object)) {
            DrawPdfContentObject(view, request.page, *pdf, visible);
            return;
        }
        if (auto* picture = ObjectAs<PagePicture>(&object);
            picture && object.GetKind() == ObjectKind::Picture)
            return DrawPictureObject(*picture);
        if (request.sameZoom)
            if (auto* box = ObjectAs<PageTextBox>(&object))
                for (const auto& line : box->runs)
                    line->advances.clear();
        if (YieldsInside(object.GetKind())) {
            DrawPageObject(view, object, request.page);
            return;
        }
        NoYieldScope noYield;
        // A master page's group is drawn whole over the page, outside the region its path
        // commands built.
        if (request.master && object.GetKind() == ObjectKind::ShapeGroup) {
            PageDrawView unclipped = view;
            unclipped.clipStack = nullptr;
            DrawPageObject(unclipped, object, request.page);
            return;
        }
        DrawPageObject(view, object, request.page);
    }
};

// The page's background shape (the first of type 401), or else the master page's: drawn under
// everything else, outside the reflow view.
void DrawPageBackground(const DrawPass& pass) {
    const PageDrawRequest& request = pass.request;
    if (pass.reflow() || !IsPagedSourceKind()) return;
    const auto drawBackgrounds = [&](const PageObjectPage& page, bool firstOnly) {
        bool drawn = false;
        for (size_t i = 0; i < page.GetObjectCount(); ++i) {
            auto* shape = ObjectAs<PageShape>(page.GetObject(i));
            if (!shape || shape->type != kBackgroundShape) continue;
            DrawPageObject(pass.view, *shape, page);
            drawn = true;
            if (firstOnly) break;
        }
        return drawn;
    };
    const PageObjectPage* own = request.currentPage ? request.currentPage : &request.page;
    if (drawBackgrounds(*own, true)) return;
    if (request.master && GetFrameContext().view.showMasterPage) drawBackgrounds(request.page, false);
}

void DrawIfVisible(const DrawPass& pass, PageObject& object) {
    if (object.GetKind() != ObjectKind::PdfContent && !ObjectIntersectsArea(object, pass.area, pass.reflow()))
        return;
    YieldPoint();
    pass.Draw(object);
}

// In the reflow view a paragraph's text is drawn where its first box stands: the row boxes of
// the paragraph box that took the text, or that box itself when it has none. What the reflow
// added is not drawn outside the reflow view.
void DrawReflowChain(const DrawPass& pass, const PageObjectPage& page, const PageTextBox& box, size_t index) {
    if (box.linkKind != ReflowLink::Merged) return;
    if (!pass.reflow()) return DrawIfVisible(pass, *page.GetObject(index));
    auto* paragraph =
        box.linkIndex >= 0 ? ObjectAs<PageTextBox>(page.GetObject(size_t(box.linkIndex))) : nullptr;
    if (!paragraph || paragraph->linkKind != ReflowLink::Paragraph || paragraph->linkIndex != int32_t(index))
        return;
    if (paragraph->rowBoxFirst < 0) return DrawIfVisible(pass, *paragraph);
    for (int32_t row = paragraph->rowBoxFirst; row <= paragraph->rowBoxLast; ++row)
        if (PageObject* rowBox = page.GetObject(size_t(row))) DrawIfVisible(pass, *rowBox);
}

}  // namespace

void DrawPageObjects(const PageDrawRequest& request) {
    DeviceContext dc;
    if (!dc.SelectBitmap(&request.target)) return;
    ClipStack clips;
    const PageDrawView view{.dc = &dc,
                            .document = &request.document,
                            .zoom = request.view.zoom,
                            .dpiX = request.view.dpiX ? request.view.dpiX : kPageDpi,
                            .dpiY = request.view.dpiY ? request.view.dpiY : kPageDpi,
                            .origin = {request.view.originX, request.view.originY},
                            .viewFlags = request.view.viewFlags,
                            .clipStack = &clips,
                            .documentCategory = static_cast<uint16_t>(GetFrameContext().documentCategory),
                            .layoutKind = request.document.info.sourceKind,
                            .documentType = static_cast<uint8_t>(GetFrameContext().documentType),
                            .drawPdfPage = &PdfDrawPageObject,
                            .lineMarks = request.lineMarks};
    const Rect visible = VisibleTwips(view, request.target);
    Rect area = visible;
    RectInflate(area, kDrawingReach, kDrawingReach);
    const DrawPass pass{request, view, dc, visible, area};
    // The background goes under the master page when there is one, else under the page.
    if (request.master || !request.backgroundDrawn) DrawPageBackground(pass);
    const PageObjectPage& page = request.page;
    for (size_t i = 0; i < page.GetObjectCount(); ++i) {
        PageObject* object = page.GetObject(i);
        if (!object || !pass.Wanted(*object)) continue;
        if (auto* box = ObjectAs<PageTextBox>(object); box && box->linkKind != ReflowLink::Ordinary) {
            DrawReflowChain(pass, page, *box, i);
            continue;
        }
        DrawIfVisible(pass, *object);
    }
}

}  // namespace kx
