// Every page-object kind, and the one dispatch on kind that drawing and other walkers use:
// VisitPageObject calls the visitor with the object as its own class.
#pragma once

#include "pageobj/model/drawn_objects.h"
#include "pageobj/model/grid_info.h"
#include "pageobj/model/marker_objects.h"
#include "pageobj/model/page_object.h"
#include "pageobj/model/shape_objects.h"
#include "pageobj/model/text_objects.h"

namespace kx {

// Switches on GetKind() and hands the visitor a reference to the concrete class, const when the
// object is const: a const object of kind Anchor arrives as const PageAnchor&. The visitor must
// accept each class listed, and its result type must be the same for all of them, since
// decltype(auto) deduces one return type from every case. The result passes through unchanged,
// references included.
template <class Object, class Visitor>
decltype(auto) VisitPageObject(Object& object, Visitor&& visit) {
    constexpr bool kConst = std::is_const_v<Object>;
    // The cast is unchecked, so it relies on each kind being paired with the class that
    // MakePageObject creates for it. A change to one switch has to be made in the other.
    auto as = [&]<class T>() -> std::conditional_t<kConst, const T&, T&> {
        return static_cast<std::conditional_t<kConst, const T&, T&>>(object);
    };
    switch (object.GetKind()) {
        case ObjectKind::TextBox:
            return visit(as.template operator()<PageTextBox>());
        case ObjectKind::Picture:
        case ObjectKind::ListPicture:
        case ObjectKind::DocumentPicture:
            return visit(as.template operator()<PagePicture>());
        case ObjectKind::Primitive:
            return visit(as.template operator()<PagePrimitive>());
        case ObjectKind::GridInfo:
            return visit(as.template operator()<PageGridInfo>());
        case ObjectKind::PathCommand:
            return visit(as.template operator()<PagePathCommand>());
        case ObjectKind::Anchor:
            return visit(as.template operator()<PageAnchor>());
        case ObjectKind::LinkArea:
            return visit(as.template operator()<PageLinkArea>());
        case ObjectKind::TextString:
            return visit(as.template operator()<PageTextString>());
        case ObjectKind::Shape:
            return visit(as.template operator()<PageShape>());
        case ObjectKind::ShapeGroup:
            return visit(as.template operator()<PageShapeGroup>());
        case ObjectKind::PdfContent:
            return visit(as.template operator()<PdfContentObject>());
        case ObjectKind::Data:
            return visit(as.template operator()<PageDataObject>());
        case ObjectKind::Value:
            return visit(as.template operator()<PageValueObject>());
        case ObjectKind::Region:
            return visit(as.template operator()<PageRegionObject>());
        case ObjectKind::Label:
            return visit(as.template operator()<PageLabelObject>());
    }
    // Tells the compiler that the cases cover every kind. Arriving here is undefined behaviour,
    // not a harmless no-op, so a kind added to KX_PAGE_OBJECT_KINDS needs a case above before such
    // an object is visited.
    __builtin_unreachable();
}

}  // namespace kx
