// A v:shape with image data: a picture frame showing the part its relationship names, with the crop,
// brightness and contrast of the image data and the outline of the shape's top border.
#include "base/checked.h"
#include "base/units.h"
#include "docx/frames/docx_drawing_frames.h"
#include "docx/parts/docx_colors.h"
#include "docx/vml/vml_builder.h"
#include "docx/vml/vml_values.h"
#include "wordproc/model/drawing_object.h"
#include "wordproc/model/frame_node.h"

namespace kx {
namespace {

// The picture of a shape frame: a drawing object with a picture fill.
constexpr uint8_t kPictureShapeKind = 6;
constexpr double kFixedOne = 65536;
// blacklevel is a 16.16 share of the full range; the model's brightness is percent, and 327 is
// 65536 / 200, so that the share +-0.5 gives +-100.
constexpr int32_t kBlackLevelPerPercent = 327;

// A crop given as a fraction ("0.1") or a 16.16 value ("6554f").
double CropShare(std::string_view text) {
    return VmlFixedValue(text) / kFixedOne;
}

// The contrast of a gain, on the model's -100..100 scale: a gain of 1 leaves the picture, a gain
// below 1 flattens it in proportion (0.3 is -70) and one above steepens it (2 is +50).
int32_t ContrastOfGain(std::string_view text) {
    if (VmlTrim(text).empty()) return 0;
    const double gain = VmlFixedValue(text) / kFixedOne;
    if (gain <= 0) return -100;
    return SaturateCast<int32_t>(RoundHalfAwayDouble(gain <= 1 ? 100 * gain - 100 : 100 - 100 / gain));
}

}  // namespace

std::unique_ptr<FrameNode> VmlDrawingBuilder::buildVmlPicture(const Rect& rect, VmlShapeRecord& record,
                                                              bool inlineFrame) {
    const VmlImageDataRecord& image = *record.picture;
    const DocxPictureRequest request{
        .rect = rect,
        .partName = partName_,
        .relationshipId = image.relationshipId,
        .inlineFrame = inlineFrame,
        .crop = {.left = CropShare(image.cropLeft),
                 .top = CropShare(image.cropTop),
                 .right = CropShare(image.cropRight),
                 .bottom = CropShare(image.cropBottom)},
        .brightness = VmlFixedValue(image.blackLevel) / kBlackLevelPerPercent,
        .contrast = ContrastOfGain(image.gain),
        .kind = kPictureShapeKind,
    };
    std::unique_ptr<FrameNode> frame(DocxDrawingFrames(builder_).createPictureFrame(request));
    if (!frame) return nullptr;
    if (DrawingObject* drawing = frame->drawing()) {
        // A picture has no outline unless its border says so.
        drawing->line().dash = 0;
        drawing->fill().kind = int32_t(WpFillKind::Picture);
        if (record.style && record.style->rotation != 0) drawing->rotation = record.style->rotation;
        if (!record.borderColor.empty())
            drawing->line().color = static_cast<int32_t>(ParseWordColor(record.borderColor));
        if (!record.borderType.empty()) ApplyVmlBorderTop(drawing->line(), record);
    }
    // A picture without a style floats where the anchor arithmetic puts it.
    if (record.style)
        place(*frame, record);
    else if (!record.inGroup)
        applyVmlPlacement(*frame, nullptr, record.wrap);
    if (record.style) applyZOrder(*frame, *record.style);
    return frame;
}

}  // namespace kx
