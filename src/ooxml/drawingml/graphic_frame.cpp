#include "ooxml/drawingml/graphic_frame.h"

#include "base/chars.h"
#include "base/units.h"
#include "ooxml/drawingml/drawingml_units.h"
#include "ooxml/sax/sax_attributes.h"

namespace kx {
namespace {

constexpr uint32_t kInGraphic = 37;

DiagramPartsLoader gDiagramPartsLoader = nullptr;

enum class GraphicElement { GraphicData, Table, Chart, OleObject, DiagramIds };
constexpr SaxNameTable kGraphicElements{{
    SaxName<GraphicElement>{"graphicData", GraphicElement::GraphicData},
    {"tbl", GraphicElement::Table},
    {"chart", GraphicElement::Chart},
    {"oleObj", GraphicElement::OleObject},
    {"relIds", GraphicElement::DiagramIds},
}};

OpcString Text(const char* value) {
    return OpcString(value ? value : "");
}

// The chart's relationship id, whatever prefix its id attribute carries.
OpcString ChartRelationshipId(const SaxElementRecord& record) {
    const char* const* attributes = record.element->attributes;
    for (size_t i = 0; attributes && attributes[i]; i += 2)
        if (SkipNamespacePrefix(attributes[i]) == "id") return OpcString(attributes[i + 1]);
    return {};
}

void ReadText(OpcString& field, const SaxElementRecord& record, std::string_view name) {
    if (const char* value = record.attribute(name)) field = OpcString(value);
}

}  // namespace

void SetDiagramPartsLoader(DiagramPartsLoader loader) {
    gDiagramPartsLoader = loader;
}

DiagramContent::~DiagramContent() = default;

int GraphicFrameData::start(SaxElementRecord& record) {
    record.skipContent();
    return 1;
}

void OleObjectFrameData::readAttributes(const SaxElementRecord& record) {
    partName = Text(record.partName);
    ReadText(relationshipId, record, "r:id");
    ReadText(name, record, "name");
    ReadText(progId, record, "progId");
    ReadText(spid, record, "spid");
    if (const char* h = record.attribute("imgH")) imageHeight = EmuToTwips(StrToDouble(h));
    if (const char* w = record.attribute("imgW")) imageWidth = EmuToTwips(StrToDouble(w));
    if (const char* icon = record.attribute("showAsIcon")) showAsIcon = uint8_t(StrToInt(icon));
}

GraphicFrameNode::GraphicFrameNode(DrawingContext context) : ShapeNode(context, ShapeNodeKind::GraphicFrame) {
    properties_ = std::make_unique<ShapeProperties>(context);
}

GraphicFrameNode::~GraphicFrameNode() = default;

void GraphicFrameNode::setPayload(std::unique_ptr<GraphicFrameData> payload) {
    payload_ = std::move(payload);
}

int GraphicFrameNode::start(SaxElementRecord& record) {
    if (record.state == kNonVisualState) return startNonVisual(record);
    if (record.state == kInGraphic) return startGraphic(record);
    if (record.state != 0) {
        record.skipContent();
        return 1;
    }
    const std::string_view name = record.localName();
    if (name == "nvGraphicFramePr") {
        record.state = kNonVisualState;
    } else if (name == "xfrm") {
        // The frame's xfrm reads as a shape's: its attributes, then off and ext.
        properties_->start(record);
        record.handler = properties_.get();
        if (xfrmFixed) record.skipContent();
    } else if (name == "graphic") {
        record.state = kInGraphic;
    } else {
        record.skipContent();
    }
    return 1;
}

int GraphicFrameNode::startGraphic(SaxElementRecord& record) {
    const std::optional<GraphicElement> element = kGraphicElements.lookup(record.localName());
    if (!element) return 1;  // wrappers such as alternate content: their children come here too
    switch (*element) {
        case GraphicElement::GraphicData:
            graphicUri = Text(record.attribute("uri"));
            return 1;
        case GraphicElement::Table: {
            auto data = std::make_unique<TableFrameData>(context_);
            record.handler = &data->table;
            payload_ = std::move(data);
            break;
        }
        case GraphicElement::Chart: {
            auto data = std::make_unique<ChartFrameData>(context_);
            data->partName = Text(record.partName);
            data->relationshipId = ChartRelationshipId(record);
            record.handler = data.get();
            payload_ = std::move(data);
            break;
        }
        case GraphicElement::OleObject: {
            // The choice and the fallback of alternate content describe the same object: the later
            // one completes the first. Another kind of payload is not reused as an object.
            if (!payload_ || payload_->kind() != GraphicFrameKind::OleObject)
                payload_ = std::make_unique<OleObjectFrameData>(context_);
            auto& data = static_cast<OleObjectFrameData&>(*payload_);
            data.readAttributes(record);
            record.handler = &data;
            break;
        }
        case GraphicElement::DiagramIds: {
            auto data = std::make_unique<DiagramFrameData>(context_, *this);
            ReadText(data->dataId, record, "r:dm");
            ReadText(data->layoutId, record, "r:lo");
            ReadText(data->styleId, record, "r:qs");
            ReadText(data->colorsId, record, "r:cs");
            record.skipContent();
            const bool shown = gDiagramPartsLoader && gDiagramPartsLoader(*data, record.partName);
            if (shown) {
                payload_ = std::move(data);
            } else {
                payload_.reset();
            }
            return 1;
        }
    }
    record.state = 0;
    return 1;
}

}  // namespace kx
