/*
 * Turns kind codes into page objects and decides which kinds can carry a reflow placement.
 * PageObjectFactory checks the code with ObjectKindFromCode, then MakePageObject picks the class
 * that implements the kind. The caller owns the new object, whose kind is fixed from then on. A
 * rectangle stored by SetReflowRect is what Placement(true) answers with in place of the page
 * bounds.
 */
#include "pageobj/model/page_object.h"

#include "pageobj/model/page_object_kinds.h"

namespace kx {

// The switch compares the full 32-bit code before anything is narrowed to the 8-bit enum: '7'
// (0x37) gives TextBox, while 0x137, which has the same low byte, matches no case and gives
// nothing.
std::optional<ObjectKind> ObjectKindFromCode(uint32_t code) {
    switch (code) {
#define KX_KIND_CASE(name, character) \
    case character:                   \
        return ObjectKind::name;
        KX_PAGE_OBJECT_KINDS(KX_KIND_CASE)
#undef KX_KIND_CASE
    }
    return std::nullopt;
}

bool PageObject::HasReflowPlacement() const {
    switch (kind_) {
        case ObjectKind::TextBox:
        case ObjectKind::Picture:
        case ObjectKind::Primitive:
        case ObjectKind::Anchor:
        case ObjectKind::TextString:
        case ObjectKind::ListPicture:
        case ObjectKind::DocumentPicture:
        case ObjectKind::Shape:
            return true;
        default:
            return false;
    }
}

void PageObject::SetReflowRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!HasReflowPlacement()) return;
    // Allocated on the first placement and overwritten by later ones, so an object never reflowed
    // holds just a null pointer, and Placement(true) then falls back to its bounds.
    if (!reflowRect_) reflowRect_ = std::make_unique<ReflowBox>();
    reflowRect_->left = x;
    reflowRect_->top = y;
    reflowRect_->width = width;
    reflowRect_->height = height;
}

PageObjectPtr MakePageObject(ObjectKind kind) {
    switch (kind) {
        case ObjectKind::TextBox:
            return std::make_unique<PageTextBox>();
        // One class serves these three kinds, so it must be told which one it is; GetKind() is
        // what later separates them.
        case ObjectKind::Picture:
        case ObjectKind::ListPicture:
        case ObjectKind::DocumentPicture:
            return std::make_unique<PagePicture>(kind);
        case ObjectKind::Primitive:
            return std::make_unique<PagePrimitive>();
        case ObjectKind::GridInfo:
            return std::make_unique<PageGridInfo>();
        case ObjectKind::PathCommand:
            return std::make_unique<PagePathCommand>();
        case ObjectKind::Anchor:
            return std::make_unique<PageAnchor>();
        case ObjectKind::LinkArea:
            return std::make_unique<PageLinkArea>();
        case ObjectKind::TextString:
            return std::make_unique<PageTextString>();
        case ObjectKind::Shape:
            return std::make_unique<PageShape>();
        case ObjectKind::ShapeGroup:
            return std::make_unique<PageShapeGroup>();
        case ObjectKind::PdfContent:
            return std::make_unique<PdfContentObject>();
        case ObjectKind::Data:
            return std::make_unique<PageDataObject>();
        case ObjectKind::Value:
            return std::make_unique<PageValueObject>();
        case ObjectKind::Region:
            return std::make_unique<PageRegionObject>();
        case ObjectKind::Label:
            return std::make_unique<PageLabelObject>();
    }
    return nullptr;
}

PageObjectPtr PageObjectFactory(uint32_t code) {
    const auto kind = ObjectKindFromCode(code);
    return kind ? MakePageObject(*kind) : nullptr;
}

}  // namespace kx
