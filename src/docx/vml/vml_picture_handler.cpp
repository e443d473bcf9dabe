/*
 * Turns each VML shape element into a record that reads its own subtree, and builds frames from it
 * when the element ends. The start step hands the record over as handler of the subtree and asks
 * for the end event, which end() needs to finish the work. open_ owns one such record at a time.
 */
#include "docx/vml/vml_picture_handler.h"

#include "docx/frames/docx_build_context.h"
#include "docx/vml/vml_builder.h"
#include "docx/vml/vml_records.h"
#include "docx/vml/vml_values.h"
#include "wordproc/model/frame_node.h"

namespace kx {

VmlPictureHandler::VmlPictureHandler(DocxBuildContext& builder) : builder_(builder) {}

VmlPictureHandler::~VmlPictureHandler() = default;

int VmlPictureHandler::startVmlElement(SaxElementRecord& record) {
    record.handler = this;
    const std::string_view name = record.name();
    if (name == "v:shapetype") {
        // Only its filled attribute counts; the paths of shape types are not read.
        if (const char* value = record.attribute("filled")) filledDefault_ = VmlBoolean(value);
        record.skipContent();
        return 1;
    }
    std::unique_ptr<VmlElementRecord> shape = MakeVmlRecord(name, &builder_, false, filledDefault_);
    if (!shape) {
        // An o:OLEObject shows through the shape before it; anything else has nothing to show.
        record.skipContent();
        return 1;
    }
    shape->readAttributes(record);
    if (shape->element == VmlElement::Group) {
        auto& group = static_cast<VmlGroupRecord&>(*shape);
        // A group's frame is made here from its attributes, before its children are read; other
        // shapes wait for end().
        group.frame = VmlDrawingBuilder(builder_, record.partName).buildVmlGroup(group);
    } else {
        record.state = kVmlShapeChildState;
    }
    open_ = std::move(shape);
    record.handler = open_.get();
    record.wantEnd();
    return 1;
}

int VmlPictureHandler::end(SaxElementRecord& record) {
    // Only the element whose record is open may build it. Moving it out leaves open_ empty for the
    // next shape.
    if (!open_ || record.handler != open_.get()) return 1;
    const std::unique_ptr<VmlElementRecord> shape = std::move(open_);
    VmlDrawingBuilder(builder_, record.partName).buildVmlElement(*shape);
    return 1;
}

}  // namespace kx
