// Where a floating frame sits and how the text flows round it. Three sources say so in a .docx
// document: a DrawingML anchor, the style of a VML element and a paragraph's frame properties. Each
// is turned here into the frame's reference codes and offsets (through the anchor arithmetic of
// docx_anchor_position.h, on the builder's current page), its wrap code, behind-text flag, text
// anchor and insets, and its wrap distances.
#pragma once

#include <cstdint>
#include <optional>

#include "base/geometry.h"
#include "docx/frames/docx_anchor_position.h"

namespace kx {

class DocxBuildContext;
class DocxParagraphProperties;
class FrameNode;
class ParagraphFrameProps;

// The text insets of a shape that gives none: 2 mm left and right, 0.635 mm top and bottom.
inline constexpr Rect kDocxDefaultTextInsets{113, 36, 113, 36};

// The model's wrap codes, the frame's two-bit wrap field.
enum class FrameWrap : uint8_t { None = 0, Around = 1, TopAndBottom = 2 };

// The wrap element of a DrawingML anchor, as the anchor handler codes it.
enum class DrawingWrap : int32_t {
    NotGiven = 0,
    TopAndBottom = 1,
    Square = 2,
    None = 3,
    Tight = 4,
    Through = 5
};

// The wrap distances of an anchor, which are not read from the document (left, top, right, bottom).
inline constexpr Rect kDrawingWrapDistances{180, 0, 180, 0};

// What a DrawingML anchor says of its frame's place, as the drawing reader collects it.
struct DrawingPlacement {
    bool anchored = false;                             // wp:anchor rather than wp:inline
    uint8_t horizontalFrom = 0, verticalFrom = 0;      // relativeFrom codes (docx_anchor_position.h)
    uint8_t horizontalAlign = 0, verticalAlign = 0;    // wp:align codes; 0 when an offset is given
    int32_t horizontalOffset = 0, verticalOffset = 0;  // twips
    DrawingWrap wrap = DrawingWrap::NotGiven;
    bool behindDocument = false;
    int32_t relativeHeight = 0;  // the z-order
    Rect wrapDistances = kDrawingWrapDistances;
    Rect effectExtent{0, 0, 0, 0};       // twips: l, t, r, b
    int32_t extentX = -1, extentY = -1;  // EMU as read; twips once a diagram converted them
    bool extentInTwips = false;
    bool allowOverlap = true;
};

// What the style of a VML element says of its place, as the VML reader hands it over. The codes are
// those of DocxAnchorRequest; lengths are twips.
struct DocxVmlPlacement {
    int32_t marginLeft = 0, marginTop = 0;
    uint8_t horizontalAlign = 0, verticalAlign = 0;  // mso-position-horizontal, -vertical
    uint8_t horizontalFrom = 0, verticalFrom = 0;    // mso-position-horizontal-relative, -vertical-relative
    // The style's text layout (v-text-anchor, the text box's inset, mso-fit-shape-to-text).
    struct TextLayout {
        uint8_t anchor = 0;  // 0 top, 1 middle, 2 bottom
        Rect insets = kDocxDefaultTextInsets;
        bool fitShapeToText = false;
    };
    std::optional<TextLayout> textLayout;
    int32_t wrapLeft = 0, wrapTop = 0, wrapRight = 0, wrapBottom = 0;  // mso-wrap-distance-*
};

// The placement operations of the builder; they keep no state of their own.
class DocxFramePlacement {
  public:
    explicit DocxFramePlacement(DocxBuildContext& builder) : builder_(builder) {}

    // The builder's current page as the anchor arithmetic sees it (A4 with 1-inch margins without one).
    DocxPageBox pageBox() const;

    // The anchor arithmetic for the builder's paragraph frame with the frame properties' x, y,
    // alignments and anchors; `placement` is left without frame properties or paragraph frame.
    void positionFromFrameProps(const ParagraphFrameProps* props, DocxAnchorPlacement& placement) const;
    // The same for a VML frame with the style's margins and position codes; left without either.
    void positionFromVmlStyle(const FrameNode* frame, const DocxVmlPlacement* style,
                              DocxAnchorPlacement& placement) const;

    // A paragraph frame's position and wrap; its size from its last paragraph's text when the
    // properties give no width or height. Sizing runs first when a frame paragraph completes.
    void placeParagraphFrame(const DocxParagraphProperties* properties);
    void sizeParagraphFrame(const DocxParagraphProperties* properties);

    // A floating VML frame: position, wrap (the element's w10:wrap as a FrameWrap, or -1 for none
    // given), behind text in headers and footers, text anchor, insets and wrap distances. Returns 1.
    int applyVmlPlacement(FrameNode* frame, const DocxVmlPlacement* style, int32_t wrap);
    // An anchored DrawingML frame: position, overlap, wrap, behind text and wrap distances.
    void applyDrawingAnchoring(FrameNode* frame, const DrawingPlacement* anchor);

  private:
    DocxBuildContext& builder_;
};

}  // namespace kx
