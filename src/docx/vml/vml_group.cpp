// A v:group: its members are read and built one by one into the group's frame, each mapped from the
// group's coordinate space (coordorigin and coordsize) into the box its style gives the group.
#include "base/checked.h"
#include "docx/vml/vml_builder.h"
#include "docx/vml/vml_records.h"
#include "docx/vml/vml_values.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"

namespace kx {
namespace {

// The order key that appends a frame to its list.
constexpr int32_t kAppendOrder = -99999;

// One axis of the group's space: origin and size of the coordinates, and the box they map onto.
struct AxisMap {
    int32_t origin, size;
    int32_t boxStart, boxSize, margin;

    // A group without a coordinate size maps its members at scale 1.
    double scale() const { return size == 0 ? 1.0 : double(boxSize) / size; }
    int32_t position(int32_t v) const {
        return ClampToInt32(int64_t{SaturateCast<int32_t>(boxStart + (double(v) - origin) * scale())} +
                            margin);
    }
    int32_t length(int32_t v) const { return v > 0 ? SaturateCast<int32_t>(v * scale()) : v; }
};

}  // namespace

VmlGroupRecord::VmlGroupRecord(DocxBuildContext* builder, bool inGroup)
    : VmlElementRecord(VmlElement::Group, builder, inGroup) {}

VmlGroupRecord::~VmlGroupRecord() = default;

std::unique_ptr<FrameNode> VmlGroupRecord::takeFrame() {
    return std::move(frame);
}

void VmlGroupRecord::mapChildStyle(VmlStyle& member) const {
    if (!style) return;
    const VmlStyle& g = *style;
    const AxisMap x{originX, coordWidth, g.left, g.width, g.marginLeft};
    const AxisMap y{originY, coordHeight, g.top, g.height, g.marginTop};
    member.left = x.position(member.left);
    member.top = y.position(member.top);
    member.width = x.length(member.width);
    member.height = y.length(member.height);
}

void VmlGroupRecord::mapLinePoints(VmlLineRecord& line) const {
    if (!style) return;
    const VmlStyle& g = *style;
    const AxisMap x{originX, coordWidth, g.left, g.width, g.marginLeft};
    const AxisMap y{originY, coordHeight, g.top, g.height, g.marginTop};
    line.fromX = x.position(line.fromX), line.toX = x.position(line.toX);
    line.fromY = y.position(line.fromY), line.toY = y.position(line.toY);
}

int VmlGroupRecord::startElement(SaxElementRecord& record) {
    record.handler = this;
    const std::string_view name = record.name();
    if (name == "v:shapetype") {
        if (const char* value = record.attribute("filled")) filledDefault = VmlBoolean(value);
        record.skipContent();
        return 1;
    }
    if (name == "w10:wrap") {
        if (const char* type = record.attribute("type")) wrap = VmlWrapCode(type);
        return 1;
    }
    std::unique_ptr<VmlElementRecord> member = MakeVmlRecord(name, builder, true, filledDefault);
    if (!member || !builder) {
        record.skipContent();
        return 1;
    }
    member->readAttributes(record);
    if (member->element == VmlElement::Group) {
        auto& group = static_cast<VmlGroupRecord&>(*member);
        if (group.style) mapChildStyle(*group.style);
        group.frame = VmlDrawingBuilder(*builder, record.partName).buildVmlGroup(group);
    } else {
        record.state = kVmlShapeChildState;
    }
    member_ = std::move(member);
    record.handler = member_.get();
    record.wantEnd();
    return 1;
}

int VmlGroupRecord::endElement(SaxElementRecord& record) {
    if (!member_ || record.handler != member_.get()) return 1;
    std::unique_ptr<VmlElementRecord> member = std::move(member_);
    if (!frame || !frame->members()) return 1;
    if (member->element == VmlElement::Line)
        mapLinePoints(static_cast<VmlLineRecord&>(*member));
    else if (member->element != VmlElement::Group && member->style)
        mapChildStyle(*member->style);
    std::unique_ptr<FrameNode> built = VmlDrawingBuilder(*builder, record.partName).buildMember(*member);
    if (!built) return 1;
    // A shape without a z-order of its own stands at its group's.
    if (member->element == VmlElement::Shape && style && style->zIndex != 0 &&
        (built->orderKey == 0 || built->orderKey == kAppendOrder))
        built->orderKey = style->zIndex;
    FrameNode* placed = built.release();
    frame->members()->insertOrdered(placed, placed->orderKey);
    return 1;
}

}  // namespace kx
