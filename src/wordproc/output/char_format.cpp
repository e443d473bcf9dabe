// Character formats of the page objects from the model's character attributes.
#include <algorithm>
#include <cmath>

#include "pageobj/model/page_records.h"
#include "wordproc/model/field_table.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/output/face_names.h"
#include "wordproc/output/frame_text.h"
#include "wordproc/output/page_output.h"

namespace kx {
namespace {

// The model's value for "no colour chosen". It is written as 0, and it lets a link take its own
// colour.
constexpr uint32_t kAutomaticColor = 0xFF000000;
constexpr int32_t kLinkBlue = 0xFF0000;
constexpr int32_t kDarkShading = 0x808080, kLightShading = 0xC0C0C0;
constexpr uint16_t kNormalWidth = 100;

// Two Korean faces are drawn narrower than the faces that stand in for them.
struct NarrowFace {
    std::u16string_view name;
    double factor;
    uint16_t percent;
};
constexpr NarrowFace kNarrowFaces[] = {
    {u"\uC11C\uC6B8\uB3C4\uC2DC", 0.81, 81},
    {u"-\uC724\uBA85\uC870"
     u"130",
     0.77, 77},
};

// A scale of 0 counts as 100. Only East Asian text in one of the two narrow faces is changed:
// scale 100 gives the table's percentage as it stands, another scale is multiplied and rounded, so
// 90 in the first face gives 90 * 0.81 = 72.9, hence 73.
uint16_t WidthPercent(const TextAttr& attr, std::u16string_view face, bool eastAsian) {
    const uint16_t scale = attr.scale ? attr.scale : kNormalWidth;
    if (!eastAsian) return scale;
    for (const NarrowFace& narrow : kNarrowFaces)
        if (face == narrow.name)
            return scale == kNormalWidth ? narrow.percent
                                         : static_cast<uint16_t>(std::lround(scale * narrow.factor));
    return scale;
}

// Null is allowed and is no link. The cast is valid only after isHyperlink(), and the kind must
// lie between InDocument and MailAddress, both included, so the order of those enumerators matters
// here.
bool IsLinkRecord(const FieldRecord* field) {
    if (!field || !field->isHyperlink()) return false;
    const int32_t kind = static_cast<const HyperlinkField*>(field)->linkKind;
    return kind >= HyperlinkField::InDocument && kind <= HyperlinkField::MailAddress;
}

}  // namespace

// The limits rise from test to test, so each line needs only its upper end; moving a line changes
// the ranges after it. For example 4352 to 4607 is East Asian, and 12256 to 12351 falls back to
// Latin. The test sees one UTF-16 unit, so either half of a surrogate pair counts as Latin.
ScriptFace ScriptFaceOf(char16_t c) {
    if (c <= 4351) return ScriptFace::Latin;
    if (c <= 4607) return ScriptFace::EastAsian;
    if (c <= 11903) return ScriptFace::Latin;
    if (c < 12256) return ScriptFace::EastAsian;
    if (c <= 12351) return ScriptFace::Latin;
    if (c <= 55203) return ScriptFace::EastAsian;
    if (c <= 63743) return ScriptFace::Latin;
    if (c <= 64255) return ScriptFace::EastAsian;
    if (c <= 65071) return ScriptFace::Latin;
    return c <= 65103 ? ScriptFace::EastAsian : ScriptFace::Latin;
}

uint16_t EmitCharFormat(WpPageOutput& output, const WpDocument& document, const TextAttr& attr,
                        ScriptFace face) {
    const bool labelText = attr.kind == CellKind::Text && (attr.cellFlags & CellFlag::kLabelText);
    // Label text takes the Latin face, size and width even when the caller asks for the East Asian
    // side.
    const bool eastAsian = face == ScriptFace::EastAsian && !labelText;
    const std::u16string_view name =
        DocumentFaceName(document, eastAsian ? attr.eastAsianFace : attr.latinFace);
    CharFormatRecord format;
    // A longer name is cut, and the last element of the array is never written.
    std::copy_n(name.data(), std::min(name.size(), format.faceName.size() - 1), format.faceName.begin());
    int32_t size = eastAsian ? attr.size : attr.smallCapsSize;
    // The default has to be set before the halving below, so that raised or lowered text without a
    // size gets half the default and not 0.
    if (size == 0) size = kDefaultFontSize;
    const uint16_t position = attr.style & TextStyle::kVerticalPosition;
    if (position == 1 || position == 2) size /= 2;
    // The limit comes after the halving because the record holds 16 bits: 40000 at position 1
    // becomes 20000 and fits, at position 0 it becomes 32767.
    format.size = static_cast<int16_t>(std::min(size, 0x7FFF));
    format.widthPercent = WidthPercent(attr, name, eastAsian);
    format.bold = (attr.style & TextStyle::kBold) != 0;
    format.italic = (attr.style & TextStyle::kItalic) != 0;
    format.underline = (attr.style & TextStyle::kUnderline) != 0;
    format.strikeout = (attr.style & TextStyle::kStrike) != 0;
    format.emboss = (attr.style & TextStyle::kEmboss) != 0;
    format.extraFlag = (attr.style & TextStyle::kEngrave) != 0;
    format.verticalPosition = static_cast<uint8_t>(position <= 2 ? position : 0);
    format.color = attr.color == kAutomaticColor ? 0 : static_cast<int32_t>(attr.color);
    // Link colours go only to field cells that have neither a colour nor an underline of their
    // own; a colour of 0 counts as none. The link is read from output.currentField, so the caller
    // must have set it for this cell beforehand.
    if (attr.kind == CellKind::Field && (attr.color == kAutomaticColor || attr.color == 0) &&
        !format.underline && IsLinkRecord(output.currentField)) {
        format.color = kLinkBlue;
        format.underline = 1;
    }
    // Here and for the shadow, -1 means none, since 0 is a real colour (black).
    format.backgroundColor = attr.hasBackground ? static_cast<int32_t>(attr.background) : -1;
    const bool shadow = attr.style & TextStyle::kShadow, shadowDark = attr.style & TextStyle::kMergeBit0400;
    format.shadowColor = shadow ? (shadowDark ? kDarkShading : kLightShading) : -1;
    // Equal formats share one entry of the output's table. When no index comes back, the text uses
    // format 0.
    return output.findOrAddCharFormat(format).value_or(0);
}

}  // namespace kx
