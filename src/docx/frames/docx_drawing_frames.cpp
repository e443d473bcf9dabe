#include "docx/frames/docx_drawing_frames.h"

#include <algorithm>
#include <climits>

#include "docx/frames/docx_build_context.h"
#include "ooxml/opc/opc_picture_part.h"
#include "wordproc/model/drawing_object.h"
#include "wordproc/model/fill_props.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/picture_store.h"
#include "wordproc/model/shape_factory.h"

namespace kx {
namespace {

constexpr uint8_t kShapeFrameKind = uint8_t(FrameKind::Shape);
constexpr uint8_t kPictureFill = 0x80;  // flags1

bool HasCrop(const CropFractions& crop) {
    return crop.left != 0 || crop.top != 0 || crop.right != 0 || crop.bottom != 0;
}

}  // namespace

FrameNode* DocxDrawingFrames::createPictureFrame(const DocxPictureRequest& request) {
    // The page output draws a picture as the fill of its frame: a bare picture frame is a shape
    // frame whose drawing object is filled with the picture.
    uint8_t kind = request.kind;
    if (kind == kDocxPictureFrameKind)
        kind = builder_.drawingState().pictureFillFrame ? uint8_t(FrameKind::TextBox) : kShapeFrameKind;
    FrameNode* frame = builder_.docxCreateShape(kind, request.rect, request.inlineFrame, true);
    if (!frame) return nullptr;
    if (!frame->content() && (kind == kShapeFrameKind || kind == uint8_t(FrameKind::TextBox)))
        frame->setContent(FrameNode::createContent(frame, FrameKind(kind)));
    PictureFrameNode& picture = *frame->asPictureFrame();
    picture.source = &OpcPicturePart::findOrCreate(builder_.package(), request.partName,
                                                   request.relationshipId, request.crop);
    if (HasCrop(request.crop))
        picture.crop = {.given = true,
                        .left = request.crop.left,
                        .top = request.crop.top,
                        .right = request.crop.right,
                        .bottom = request.crop.bottom};
    picture.brightness = request.brightness;
    picture.brightnessSet = request.brightness != 0;
    picture.contrast = request.contrast;
    picture.contrastSet = request.contrast != 0;
    frame->flags1 |= kPictureFill;
    if (DrawingObject* drawing = frame->drawing()) drawing->fill().kind = int32_t(WpFillKind::Picture);
    return frame;
}

FrameNode* DocxDrawingFrames::buildPlaceholder(const Rect& rect, bool inlineFrame) {
    FrameNode* frame = builder_.docxCreateShape(uint8_t(FrameKind::TextBox), rect, inlineFrame);
    if (!frame) return nullptr;
    // The box stands for what is not shown: it holds no text.
    frame->setContent(nullptr);
    std::unique_ptr<ShapeBase> shape = ShapeFactory(1, rect, 0, 0);
    if (shape) {
        shape->fill().setColor(kDocxPlaceholderColor);
        shape->line().compound = 0;
        shape->line().lineState = kLineOff;
        frame->setShape(std::move(shape));
    }
    return frame;
}

void DocxDrawingFrames::countInlineHeight(const FrameNode& frame) {
    if (frame.positionFlags() != 1 || (frame.ownerList && frame.ownerList->ownerFrame)) return;
    int32_t& height = builder_.runningHeight();
    height =
        static_cast<int32_t>(std::min<int64_t>(int64_t{height} + frame.extentY(false, false), INT32_MAX));
}

void DocxDrawingFrames::insertFrame(FrameNode* frame, int32_t orderKey) {
    if (!frame) return;
    frame->orderKey = orderKey;
    builder_.anchorFrame(frame);
}

}  // namespace kx
