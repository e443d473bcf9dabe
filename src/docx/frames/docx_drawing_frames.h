// The frames that every drawing of a .docx document is built into, made and inserted the same way by
// the DrawingML and the VML builders: picture frames whose picture is read from its package part only
// when a page is drawn, the grey box that stands for content that cannot be shown, and the one path
// by which a made frame enters the model.
//
// Inserting a frame: an inline frame (one that flows with its paragraph's text) adds its height to the
// page being filled, unless it is a group's member; a floating one takes its z-order as its order
// key. Both are then anchored in the current paragraph and put into the document's floating-frame
// list, which keeps them by order key and finds them by id through its index, with no scan.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/geometry.h"
#include "graphics/bitmap/crop.h"

namespace kx {

class DocxBuildContext;
class FrameNode;

// The kind code of a bare picture frame among the frame kinds the builders ask for.
inline constexpr uint8_t kDocxPictureFrameKind = 50;
// Content that cannot be shown (charts, objects without a preview) is a box of this light grey.
inline constexpr uint32_t kDocxPlaceholderColor = 0xF0F0F0;

struct DocxPictureRequest {
    Rect rect{0, 0, 0, 0};
    std::string_view partName;        // the part whose relationship names the picture
    std::string_view relationshipId;  // r:embed, r:id or r:link
    bool inlineFrame = false;
    CropFractions crop{};                  // the shares cut off each side
    int32_t brightness = 0, contrast = 0;  // percent; 0 leaves the picture as it is
    // 6: a shape frame with content; kDocxPictureFrameKind: a picture frame, or a shape frame while
    // the builder draws pictures as fills; any other kind as it stands, without content.
    uint8_t kind = kDocxPictureFrameKind;
};

class DocxDrawingFrames {
  public:
    explicit DocxDrawingFrames(DocxBuildContext& builder) : builder_(builder) {}

    // A picture frame on the current page; null when it cannot be made.
    FrameNode* createPictureFrame(const DocxPictureRequest& request);
    // A rectangle of kDocxPlaceholderColor without outline; null when it cannot be made.
    FrameNode* buildPlaceholder(const Rect& rect, bool inlineFrame);

    // An inline frame that is no group's member counts its height against the page being filled.
    void countInlineHeight(const FrameNode& frame);
    // Anchors the frame in the text with its order key (-99999: in front, appended).
    void insertFrame(FrameNode* frame, int32_t orderKey);

  private:
    DocxBuildContext& builder_;
};

}  // namespace kx
