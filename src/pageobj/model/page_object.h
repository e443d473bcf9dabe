// PageObject: the common base of everything drawn on a page of the page-object model, the table of
// the seventeen kinds, and the factory that turns a kind code into a new, empty object.
//
// A kind code is one ASCII character; the same character tags the object's record in the page
// container. Objects are identified by GetKind() (the engine has no RTTI): ObjectAs<T> gives the
// typed object when the kind matches, and VisitPageObject (page_object_kinds.h) dispatches on it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "base/allocator.h"

namespace kx {

// kind name and code character. One list yields the enum, the factory and the dispatch.
#define KX_PAGE_OBJECT_KINDS(X) \
    X(TextBox, '7')             \
    X(Picture, '8')             \
    X(Primitive, '9')           \
    X(GridInfo, ':')            \
    X(PathCommand, '@')         \
    X(Anchor, 'N')              \
    X(LinkArea, 'O')            \
    X(TextString, '^')          \
    X(ListPicture, '`')         \
    X(DocumentPicture, 'b')     \
    X(Shape, 'e')               \
    X(ShapeGroup, 'f')          \
    X(PdfContent, 'i')          \
    X(Data, 'j')                \
    X(Value, 'k')               \
    X(Region, 'l')              \
    X(Label, 'm')

enum class ObjectKind : uint8_t {
#define KX_KIND_ENUM(name, code) name = code,  // NOLINT(bugprone-macro-parentheses): name is a declarator
    KX_PAGE_OBJECT_KINDS(KX_KIND_ENUM)
#undef KX_KIND_ENUM
};

// The kind of a code, or nothing for a code outside the table.
std::optional<ObjectKind> ObjectKindFromCode(uint32_t code);

inline constexpr int16_t kNoIndex = -1;

// Page coordinates of an object, in twips. For a straight line the four values are x1, y1, x2, y2.
struct ObjectBounds {
    int32_t left = 0, top = 0, width = 0, height = 0;
};

class PageObject : public HeapObject {
  public:
    explicit PageObject(ObjectKind kind) : kind_(kind) {}
    virtual ~PageObject() = default;
    PageObject(const PageObject&) = delete;
    PageObject& operator=(const PageObject&) = delete;

    ObjectKind GetKind() const { return kind_; }

    // The geometry to draw or hit-test with: in the reflow view (reflow true) a kind that the reflow
    // layout placed elsewhere answers with that placement; every other object with its page bounds.
    int32_t GetLeft(bool reflow) const { return Placement(reflow).left; }
    int32_t GetTop(bool reflow) const { return Placement(reflow).top; }
    int32_t GetWidth(bool reflow) const { return Placement(reflow).width; }
    int32_t GetHeight(bool reflow) const { return Placement(reflow).height; }
    ObjectBounds Placement(bool reflow) const { return reflow && reflowRect_ ? *reflowRect_ : bounds; }

    // Whether the kind can be placed by the reflow layout.
    bool HasReflowPlacement() const;
    // Stores the reflow placement (kinds without one ignore it). A shape refreshes its geometry.
    virtual void SetReflowRect(int32_t x, int32_t y, int32_t width, int32_t height);
    const ObjectBounds* ReflowRect() const { return reflowRect_.get(); }

    ObjectBounds bounds;

  protected:
    struct ReflowBox : ObjectBounds, HeapObject {};
    std::unique_ptr<ReflowBox> reflowRect_;

  private:
    const ObjectKind kind_;
};

using PageObjectPtr = std::unique_ptr<PageObject>;

// A new, empty object of the kind (null for a code outside the table).
PageObjectPtr PageObjectFactory(uint32_t code);
PageObjectPtr MakePageObject(ObjectKind kind);

// The typed object, or null when `object` is of another kind. Each kind class names its kinds in
// a static IsKind.
template <class T>
T* ObjectAs(PageObject* object) {
    return object && T::IsKind(object->GetKind()) ? static_cast<T*>(object) : nullptr;
}
template <class T>
const T* ObjectAs(const PageObject* object) {
    return object && T::IsKind(object->GetKind()) ? static_cast<const T*>(object) : nullptr;
}

}  // namespace kx
