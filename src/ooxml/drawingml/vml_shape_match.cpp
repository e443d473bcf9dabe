#include "ooxml/drawingml/vml_shape_match.h"

#include <cstdlib>
#include <cstring>

#include "base/chars.h"

namespace kx {
namespace {

constexpr uint32_t kInMatchedShape = 38;
constexpr uint32_t kAnchorWord = 38;
constexpr size_t kAnchorFields = 8;

double NumberBeforePoints(std::string_view style, std::string_view key) {
    const size_t at = style.find(key);
    if (at == std::string_view::npos) return 0;
    const std::string_view rest = style.substr(at + key.size());
    const size_t points = rest.find("pt");
    if (points == std::string_view::npos) return 0;
    char buffer[64];
    const size_t n = std::min(points, sizeof buffer - 1);
    std::memcpy(buffer, rest.data(), n);
    buffer[n] = '\0';
    return std::strtod(buffer, nullptr);
}

}  // namespace

VmlStyleBox ReadVmlStyleBox(std::string_view style) {
    return {.marginLeft = NumberBeforePoints(style, "margin-left:"),
            .marginTop = NumberBeforePoints(style, "margin-top:"),
            .width = NumberBeforePoints(style, "width:"),
            .height = NumberBeforePoints(style, "height:")};
}

int VmlShapeMatch::start(SaxElementRecord& record) {
    if (record.state == kInMatchedShape) {
        startShapeChild(record);
        return 1;
    }
    if (record.state != 0) {
        record.skipContent();
        return 1;
    }
    const std::string_view name = record.localName();
    if (name == "xml") return 1;
    if (name == "shape") {
        startShape(record);
    } else {
        record.skipContent();
    }
    return 1;
}

// The attributes are taken in order: a style met before the id is the box of a shape that is
// not the one sought, and ends the look at this shape.
void VmlShapeMatch::startShape(SaxElementRecord& record) {
    const char* const* attributes = record.element->attributes;
    for (size_t i = 0; attributes && attributes[i]; i += 2) {
        const std::string_view attribute = attributes[i];
        if ((attribute == "id" || attribute == "o:spid") && shapeId_ == attributes[i + 1]) {
            record.state = kInMatchedShape;
            return;
        }
        if (attribute == "style") {
            box_ = ReadVmlStyleBox(attributes[i + 1]);
            return;
        }
    }
    record.skipContent();
}

void VmlShapeMatch::startShapeChild(SaxElementRecord& record) {
    const std::string_view name = record.localName();
    if (name == "imagedata") {
        if (const char* id = record.attribute("o:relid")) relationshipId_ = OpcString(id);
        record.skipContent();
    } else if (name == "Anchor") {
        record.wordA = kAnchorWord;
        record.wantEnd();
    } else if (name != "ClientData") {
        record.skipContent();
    }
}

int VmlShapeMatch::end(SaxElementRecord& record) {
    if (record.wordA != kAnchorWord || record.localName() != "Anchor") return 1;
    int32_t values[kAnchorFields] = {};
    size_t field = 0;
    int64_t number = 0;
    for (const char c : record.text()) {
        if (c == ',') {
            if (field < kAnchorFields) values[field] = int32_t(number);
            ++field;
            number = 0;
        } else if (IsDigitChar(c) && number < INT32_MAX / 10) {
            number = number * 10 + (c - '0');
        }
    }
    if (field < kAnchorFields) values[field] = int32_t(number);
    anchor_ = {.leftColumn = values[0],
               .rightColumn = values[4],
               .topRow = values[2],
               .bottomRow = values[6],
               .leftOffset = uint16_t(values[1]),
               .topOffset = uint16_t(values[3]),
               .rightOffset = uint16_t(values[5]),
               .bottomOffset = uint16_t(values[7])};
    return 1;
}

}  // namespace kx
