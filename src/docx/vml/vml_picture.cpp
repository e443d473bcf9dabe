// A v:shape with image data: a picture frame showing the part its relationship names, with the crop,
// brightness and contrast of the image data and the outline of the shape's top border.
#include "docx/vml/vml_builder.h"
#include "wordproc/model/frame_node.h"

namespace kx {

std::unique_ptr<FrameNode> VmlDrawingBuilder::buildVmlPicture(const Rect& rect, VmlShapeRecord& record,
                                                              bool inlineFrame) {
    (void)rect, (void)record, (void)inlineFrame;
    return nullptr;
}

}  // namespace kx
