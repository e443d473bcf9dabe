// Builds the frames of VML drawings: a frame and a word-processing shape for each v:rect, v:roundrect,
// v:oval, v:shape, v:line and v:polyline, a picture frame for a shape with image data, and a group
// frame whose members are mapped from the group's coordinate space. Top-level frames are placed
// (inline or floating, with their wrap, z-order and shape id) and anchored in the text; members go
// into their group, which runs the group transforms when it ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/geometry.h"
#include "docx/vml/vml_properties.h"
#include "docx/vml/vml_records.h"

namespace kx {

class DocxBuildContext;
class FrameNode;

class VmlDrawingBuilder {
  public:
    VmlDrawingBuilder(DocxBuildContext& builder, std::string_view partName);

    // DocxDocumentBuilder::buildVmlElement: builds and anchors a top-level element.
    void buildVmlElement(VmlElementRecord& record);
    // A member of a group, not yet in the group's list; null when it builds nothing.
    std::unique_ptr<FrameNode> buildMember(VmlElementRecord& record);

    // The frame of a group, made when the group starts; null without a style.
    std::unique_ptr<FrameNode> buildVmlGroup(VmlGroupRecord& record);
    std::unique_ptr<FrameNode> buildVmlShape(VmlShapeRecord& record);
    std::unique_ptr<FrameNode> buildVmlPicture(const Rect& rect, VmlShapeRecord& record, bool inlineFrame);
    std::unique_ptr<FrameNode> buildVmlRect(VmlRectRecord& record);
    std::unique_ptr<FrameNode> buildVmlLine(VmlLineRecord& record);
    std::unique_ptr<FrameNode> buildVmlPolyline(VmlPolylineRecord& record);

    // DocxDocumentBuilder::applyVmlPlacement (docx_frame_placement.h) for a floating frame of that
    // style: position, wrap (kVmlNoWrap keeps the frame's), text anchor and wrap distances.
    void applyVmlPlacement(FrameNode& frame, const VmlStyle* style, int32_t wrap);

  private:
    // The frame's rectangle: in the group's space for members, at the origin at the top level.
    Rect shapeRect(const VmlElementRecord& record) const;
    std::unique_ptr<FrameNode> createFrame(uint8_t kind, const Rect& rect, bool inlineFrame,
                                           bool withContent);
    std::unique_ptr<FrameNode> createPictureFillFrame(const Rect& rect, const VmlFillRecord& fill);
    void applyTextLayout(FrameNode& frame, const VmlStyle& style);
    void applyTextBox(FrameNode& frame, VmlStyle& style);
    void place(FrameNode& frame, const VmlElementRecord& record);
    void applyZOrder(FrameNode& frame, const VmlStyle& style);
    void applyShapeId(FrameNode& frame, const VmlElementRecord& record);
    void finishShapeFrame(FrameNode& frame, const VmlElementRecord& record);
    void finishTopLevelGroup(FrameNode& frame, VmlGroupRecord& record);
    void applyTextInsets(FrameNode& frame, const VmlStyle* style);

    DocxBuildContext& builder_;
    std::string_view partName_;
    VmlPictureContext pictures_;
};

}  // namespace kx
