/*
 * Reads a diagram's style and colour parts through SAX handlers, each start() choosing who handles
 * the element it is offered. DiagramStyleDef creates the label records and DiagramColorsDefReader
 * later installs those same records again, so one DiagramStyleLabel gathers style references from
 * one part and colour lists from the other. Both match labels through the model's styleLabels
 * names, which must be filled beforehand. Elements without a matching label are skipped with their
 * content.
 */
#include "ooxml/diagram/diagram_style_def.h"

#include "ooxml/sax/sax_attributes.h"

namespace kx {

namespace {

constexpr SaxNameTable kColorListElements{{
    SaxName<DiagramColorRole>{"fillClrLst", DiagramColorRole::Fill},
    {"linClrLst", DiagramColorRole::Line},
    {"effectClrLst", DiagramColorRole::Effect},
    {"txFillClrLst", DiagramColorRole::TextFill},
    {"txLinClrLst", DiagramColorRole::TextLine},
    {"txEffectClrLst", DiagramColorRole::TextEffect},
}};

// The array alternates names and values, so slot 1 holds the value of the first attribute. The
// attribute's name is not checked: a styleLbl is identified by whatever attribute comes first.
const char* FirstAttributeValue(const SaxElementRecord& record) {
    const char* const* attributes = record.element->attributes;
    return attributes && attributes[0] ? attributes[1] : nullptr;
}

}  // namespace

// A copy of a colour with its transforms, for a fill that must outlive nothing but itself.
std::unique_ptr<ColorChoice> CopyColor(const ColorChoice& color) {
    auto copy = std::make_unique<ColorChoice>(color.model());
    copy->base = color.base;
    copy->hslHue = color.hslHue;
    copy->hslSat = color.hslSat;
    copy->hslLum = color.hslLum;
    for (size_t i = 0; i < 3; ++i)
        copy->linear[i] = color.linear[i];
    copy->value = color.value;
    copy->setTransforms(color.transforms());
    return copy;
}

void DiagramColorList::readAttributes(const SaxElementRecord& record) {
    // Only the length decides: "ccw" has a third character and gives CounterClockwise, "cw" has
    // none and gives Clockwise. The && chain stops at the terminator, so a short value is not read
    // past its end.
    if (const char* hue = record.attribute("hueDir"))
        hueDir = hue[0] && hue[1] && hue[2] ? DiagramHueDirection::CounterClockwise
                                            : DiagramHueDirection::Clockwise;
    if (const char* method = record.attribute("meth"))
        meth = method[0] == 'c'   ? DiagramColorMethod::Cycle
               : method[0] == 's' ? DiagramColorMethod::Span
                                  : DiagramColorMethod::Repeat;
}

int DiagramColorList::start(SaxElementRecord& record) {
    // An element that is no colour is looked into: its children are offered to the list again.
    if (!IsColorElement(record.localName())) {
        record.install(this);
        return 1;
    }
    ColorChoice* color = CreateColorChoice(record);
    if (!color) return 1;
    // The list owns the colour before it becomes a handler. Colours sit behind pointers, so growth
    // of the vector does not move one that is already installed.
    colors.emplace_back(color);
    record.install(color);
    return 1;
}

std::unique_ptr<SolidFill> DiagramColorList::firstColorFill() const {
    if (colors.empty()) return nullptr;
    return std::make_unique<SolidFill>(context_, CopyColor(*colors[0]));
}

int DiagramStyleLabel::start(SaxElementRecord& record) {
    const std::string_view name = record.localName();
    if (name == "style") {
        style = std::make_unique<StyleMatrixRefs>(context_);
        record.install(style.get());
    } else if (const std::optional<DiagramColorRole> role = kColorListElements.lookup(name)) {
        auto& list = colorLists[static_cast<size_t>(*role)];
        list = std::make_unique<DiagramColorList>(context_);
        // The list's own start() reads no attributes, so they are taken here. A second list
        // element of the same role replaces the first.
        list->readAttributes(record);
        record.install(list.get());
    } else {
        record.skipContent();
    }
    return 1;
}

int DiagramStyleDef::start(SaxElementRecord& record) {
    const std::string_view name = record.localName();
    if (name == "styleDef") {
        record.install(this);
        return 1;
    }
    const char* labelName = name == "styleLbl" ? FirstAttributeValue(record) : nullptr;
    const int16_t id = labelName ? FindNameIndex(model.styleLabels, labelName) : -1;
    if (id < 0) {
        record.skipContent();
        return 1;
    }
    labels.push_back(std::make_unique<DiagramStyleLabel>(context_, id));
    record.install(labels.back().get());
    return 1;
}

DiagramStyleLabel* DiagramStyleDef::findLabel(int32_t labelId) const {
    // Style labels are appended without a check for duplicates; the first record with the id wins
    // and receives the colours.
    for (const std::unique_ptr<DiagramStyleLabel>& label : labels)
        if (label->labelId == labelId) return label.get();
    return nullptr;
}

DiagramStyleLabel* DiagramStyleDef::findLabelByName(std::string_view name) const {
    const int16_t id = FindNameIndex(model.styleLabels, name);
    return id < 0 ? nullptr : findLabel(id);
}

int DiagramColorsDefReader::start(SaxElementRecord& record) {
    const std::string_view name = record.localName();
    if (name == "colorsDef") {
        record.install(this);
        return 1;
    }
    const char* labelName = name == "styleLbl" ? FirstAttributeValue(record) : nullptr;
    DiagramStyleLabel* label = labelName ? styles.findLabelByName(labelName) : nullptr;
    if (!label) {
        record.skipContent();
        return 1;
    }
    record.install(label);
    return 1;
}

}  // namespace kx
