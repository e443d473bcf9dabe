// The drawn kinds other than text and shapes: pictures in their three variants, primitives
// (rectangles, ellipses, straight lines) and path commands (polygons to paint, or clip paths).
#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "pageobj/model/page_object.h"

namespace kx {

// Which image list a picture's index refers to follows from its kind: '8' the page's first list,
// backquote its second, 'b' the document's pictures.
class PagePicture : public PageObject {
  public:
    static constexpr bool IsKind(ObjectKind kind) {
        return kind == ObjectKind::Picture || kind == ObjectKind::ListPicture ||
               kind == ObjectKind::DocumentPicture;
    }
    explicit PagePicture(ObjectKind kind = ObjectKind::Picture) : PageObject(kind) {}

    int16_t imageIndex = kNoIndex;
    int16_t hyperlink = kNoIndex;
    uint8_t flipVertical = 0, flipHorizontal = 0;
    // Animation state of the view, never stored: the image index steps from the first frame's to
    // the last frame's while the picture is animated.
    int16_t firstFrame = -1, lastFrame = -1;
    int32_t frameState[4] = {0, -1, 0, -1};
    uint32_t animationWord = 0;
    bool IsAnimated() const { return firstFrame < lastFrame; }
    // The backquote variant only.
    int16_t listExtra1 = 0, listExtra2 = 0;
};

enum class PrimitiveType : uint8_t { Rectangle = 1, Ellipse = 3, Line = 20 };  // other values: ellipse

inline constexpr int8_t kOpaque = -1;  // 255

class PagePrimitive : public PageObject {
  public:
    static constexpr bool IsKind(ObjectKind kind) { return kind == ObjectKind::Primitive; }
    PagePrimitive() : PageObject(ObjectKind::Primitive) {}

    int16_t lineFormat = kNoIndex;
    uint8_t type = 0;  // a PrimitiveType
    int16_t hyperlink = kNoIndex;
    int8_t opacity = kOpaque;
};

enum class PathOperation : uint8_t { Paint = 0, AddToClip = 1, PushClip = 2, PopClip = 3 };

class PagePathCommand : public PageObject {
  public:
    static constexpr bool IsKind(ObjectKind kind) { return kind == ObjectKind::PathCommand; }
    PagePathCommand() : PageObject(ObjectKind::PathCommand) {}

    int16_t lineFormat = kNoIndex;
    uint8_t command = 0;  // a PathOperation
    uint8_t fillRule = 0;
    Vector<int16_t> pointCounts;  // one per polygon
    Vector<Point> points;         // twips, every polygon after the other
    int8_t opacity = kOpaque;
};

}  // namespace kx
