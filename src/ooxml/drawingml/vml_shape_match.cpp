/*
 * Walks a VML drawing for the shape with the given id and records what its children hold. A
 * matching id puts the shape's record into a state that sends its child elements to onShapeChild,
 * while elements of no interest are skipped with their content. The anchor is plain text, so its
 * numbers are parsed only when the Anchor element ends.
 */
#include "ooxml/drawingml/vml_shape_match.h"

#include <cstdlib>
#include <cstring>

#include "base/chars.h"

namespace kx {
namespace {

// The two equal values do not clash: this one is held in a record's state, the next in its wordA.
constexpr uint32_t kInMatchedShape = 38;
constexpr uint32_t kAnchorWord = 38;

// In "width:96pt;height:48.5pt" the key "height:" gives 48.5. Text that does not start with a
// number gives 0.
double NumberBeforePoints(std::string_view style, std::string_view key) {
    const size_t at = style.find(key);
    if (at == std::string_view::npos) return 0;
    const std::string_view rest = style.substr(at + key.size());
    const size_t points = rest.find("pt");
    if (points == std::string_view::npos) return 0;
    // strtod needs a terminated string, which a view does not promise, so at most 63 characters
    // are copied.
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

int VmlShapeMatch::onStartElement(SaxElementRecord& record) {
    if (record.state == kInMatchedShape) {
        onShapeChild(record);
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

void VmlShapeMatch::onShapeChild(SaxElementRecord& record) {
    const std::string_view name = record.localName();
    if (name == "imagedata") {
        if (const char* id = record.attribute("o:relid")) relationshipId_ = OpcString(id);
        record.skipContent();
    } else if (name == "Anchor") {
        // Marks the record so that onEndElement parses only an Anchor inside the matched shape.
        record.wordA = kAnchorWord;
        record.wantEnd();
    } else if (name != "ClientData") {
        // ClientData is let through unskipped because the Anchor may lie inside it.
        record.skipContent();
    }
}

// Columns and rows keep the full value, offsets only the low 16 bits, so an offset of 65537
// becomes 1.
void VmlShapeMatch::setAnchorField(size_t n, int32_t value) {
    switch (n) {
        case 0:
            anchor_.leftColumn = value;
            break;
        case 1:
            anchor_.leftOffset = uint16_t(value);
            break;
        case 2:
            anchor_.topRow = value;
            break;
        case 3:
            anchor_.topOffset = uint16_t(value);
            break;
        case 4:
            anchor_.rightColumn = value;
            break;
        case 5:
            anchor_.rightOffset = uint16_t(value);
            break;
        case 6:
            anchor_.bottomRow = value;
            break;
        case 7:
            anchor_.bottomOffset = uint16_t(value);
            break;
        default:
            break;
    }
}

int VmlShapeMatch::onEndElement(SaxElementRecord& record) {
    if (record.wordA != kAnchorWord || record.localName() != "Anchor") return 1;
    // Cleared first, so that a text with fewer than eight numbers leaves the remaining fields 0.
    anchor_ = {};
    size_t field = 0;
    int64_t number = 0;
    for (const char c : record.text()) {
        if (c == ',') {
            setAnchorField(field++, int32_t(number));
            // Characters other than digits and commas are passed over, so "1, 15, 2" gives left
            // column 1, left offset 15 and top row 2. Digits stop counting once the number reaches
            // 214748364, which keeps the result within int32_t.
            number = 0;
        } else if (IsDigitChar(c) && number < INT32_MAX / 10) {
            number = number * 10 + (c - '0');
        }
    }
    // No comma follows the last number, so it is stored here.
    setAnchorField(field, int32_t(number));
    return 1;
}

}  // namespace kx
