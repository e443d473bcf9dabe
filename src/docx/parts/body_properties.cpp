/*
 * Reads run and paragraph property elements into plain records and lays run formats over text
 * attributes. The two start handlers receive the elements; the paragraph handler passes the
 * paragraph mark's run properties on to a run handler of its own. Most run fields are optional, so
 * "not given" stays distinct from "switched off": merge lets a later format replace just what it
 * states, and toTextAttr changes just those parts of the base attributes.
 */
#include "docx/parts/body_properties.h"

#include <algorithm>

#include "base/chars.h"
#include "docx/parts/docx_section.h"
#include "ooxml/sax/sax_attributes.h"

namespace kx {
namespace {

enum class RunElement {
    Bold,
    Italic,
    Underline,
    Strike,
    Caps,
    SmallCaps,
    Hidden,
    Size,
    Color,
    VertAlign,
    Deleted
};

constexpr SaxNameTable kRunElements{{
    SaxName<RunElement>{"w:b", RunElement::Bold},
    {"w:i", RunElement::Italic},
    {"w:u", RunElement::Underline},
    {"w:strike", RunElement::Strike},
    {"w:caps", RunElement::Caps},
    {"w:smallCaps", RunElement::SmallCaps},
    {"w:vanish", RunElement::Hidden},
    {"w:sz", RunElement::Size},
    {"w:color", RunElement::Color},
    {"w:vertAlign", RunElement::VertAlign},
    {"w:del", RunElement::Deleted},
}};

// The largest font size Word accepts, in half-points.
constexpr int32_t kMaxHalfPoints = 3276;

// "RRGGBB" as 0x00BBGGRR; "auto" and malformed values give nothing.
std::optional<uint32_t> ParseHexColor(const char* value) {
    // The length test turns away "auto" and short forms, and the digit test below keeps other text
    // from reaching the conversion.
    if (!value || std::string_view(value).size() != 6) return std::nullopt;
    for (int i = 0; i < 6; ++i)
        if (!IsHexDigitChar(value[i])) return std::nullopt;
    const auto rgb = static_cast<uint32_t>(HexStrToInt(value));
    // Swaps the outer bytes and keeps green in place: "FF8000" is read as 0xFF8000 and returned as
    // 0x000080FF.
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// An absent value leaves the bit as the base has it, while an explicit false clears it; that is
// how a run turns off bold that its base turned on.
void SetStyleBit(uint16_t& style, uint16_t bit, std::optional<bool> on) {
    if (!on) return;
    style = static_cast<uint16_t>(*on ? style | bit : style & ~bit);
}

void SetFlagBit(uint16_t& flags, uint16_t bit, std::optional<bool> on) {
    if (!on) return;
    flags = static_cast<uint16_t>(*on ? flags | bit : flags & ~bit);
}

void ReadRunElement(RunElement element, const SaxElementRecord& record, DocxRunFormat& format) {
    const char* value = record.attribute("w:val");
    switch (element) {
        case RunElement::Bold:
            format.bold = ParseOnOff(value);
            break;
        case RunElement::Italic:
            format.italic = ParseOnOff(value);
            break;
        case RunElement::Underline:
            // Every underline kind becomes the same plain flag, and an element without a value
            // counts as underlined. "none" stores false rather than nothing, so it can cancel an
            // underline from the base.
            format.underline = !value || std::string_view(value) != "none";
            break;
        case RunElement::Strike:
            format.strike = ParseOnOff(value);
            break;
        case RunElement::Caps:
            format.caps = ParseOnOff(value);
            break;
        case RunElement::SmallCaps:
            format.smallCaps = ParseOnOff(value);
            break;
        case RunElement::Hidden:
            format.hidden = ParseOnOff(value);
            break;
        case RunElement::Size:
            // The upper bound also protects toTextAttr, which multiplies by 10 into 16 bits: 3276
            // becomes 32760, which still fits.
            if (value) format.halfPoints = std::clamp(StrToInt(value), 1, kMaxHalfPoints);
            break;
        case RunElement::Color:
            if (auto color = ParseHexColor(value)) format.color = *color;
            break;
        case RunElement::VertAlign:
            if (value) {
                const std::string_view v(value);
                // Any other value, such as "baseline", stores 0. That is a given value and so
                // removes a raised or lowered position when merged or applied.
                format.verticalPosition = v == "superscript" ? 1 : v == "subscript" ? 2 : 0;
            }
            break;
        case RunElement::Deleted:
            // The element's presence is enough; its value is not looked at.
            format.deleted = true;
            break;
    }
}

}  // namespace

bool IsPropertyChangeRecord(std::string_view name) {
    constexpr std::string_view kSuffix = "PrChange";
    // The name must be longer than the suffix: "w:rPrChange" matches, a bare "PrChange" does not.
    return name.size() > kSuffix.size() && name.substr(name.size() - kSuffix.size()) == kSuffix;
}

void DocxRunFormat::merge(const DocxRunFormat& over) {
    // Copies a field only when the overlaying format gives it, so formats must be merged from the
    // most general to the most specific.
    auto take = [](auto& mine, const auto& theirs) {
        if (theirs) mine = theirs;
    };
    take(bold, over.bold);
    take(italic, over.italic);
    take(underline, over.underline);
    take(strike, over.strike);
    take(caps, over.caps);
    take(smallCaps, over.smallCaps);
    take(hidden, over.hidden);
    take(halfPoints, over.halfPoints);
    take(color, over.color);
    take(verticalPosition, over.verticalPosition);
    // A plain bool has no "not given" state, so the mark is combined: once set, no later format
    // takes it away.
    deleted = deleted || over.deleted;
}

TextAttr DocxRunFormat::toTextAttr(const TextAttr& base) const {
    TextAttr attr = base;
    SetStyleBit(attr.style, TextStyle::kBold, bold);
    SetStyleBit(attr.style, TextStyle::kItalic, italic);
    SetStyleBit(attr.style, TextStyle::kUnderline, underline);
    SetStyleBit(attr.style, TextStyle::kStrike, strike);
    SetFlagBit(attr.flags, TextFlag::kAllCaps, caps);
    SetFlagBit(attr.flags, TextFlag::kSmallCaps, smallCaps);
    // Half-points times 10 gives twentieths of a point: 24 half-points, or 12 pt, become 240.
    if (halfPoints) attr.size = attr.smallCapsSize = static_cast<uint16_t>(*halfPoints * 10);
    // Runs after the size is set because it halves the final size, the run's own or the base's:
    // 240 gives 120.
    if (smallCaps.value_or(false)) attr.smallCapsSize = static_cast<uint16_t>(attr.size / 2);
    if (color) attr.color = *color;
    // The old position is cleared first; otherwise subscript (2) over an inherited superscript (1)
    // would combine to 3.
    if (verticalPosition)
        attr.style = static_cast<uint16_t>((attr.style & ~TextStyle::kVerticalPosition) | *verticalPosition);
    // Hidden text takes no room.
    if (hidden.value_or(false)) attr.size = 0;
    return attr;
}

int DocxBodyRunProperties::start(SaxElementRecord& record) {
    record.handler = this;
    // A change record holds the properties from before a tracked change. Its content is skipped
    // because the old values would otherwise be read by the same handlers and overwrite the
    // current ones.
    if (IsPropertyChangeRecord(record.name())) {
        record.skipContent();
        return 1;
    }
    if (const auto element = kRunElements.lookup(record.name())) ReadRunElement(*element, record, format);
    return 1;
}

int DocxBodyParagraphProperties::start(SaxElementRecord& record) {
    record.handler = this;
    const std::string_view name = record.name();
    if (IsPropertyChangeRecord(name)) {
        record.skipContent();
    } else if (name == "w:sectPr") {
        // The section itself was read by the pre-scan.
        sectionBreak = true;
        record.skipContent();
    } else if (name == "w:rPr") {
        // Made on first need and kept by this object, since the record receives only a bare
        // pointer to it. A repeated element adds to the same format.
        if (!markRun) markRun = std::make_unique<DocxBodyRunProperties>();
        record.install(markRun.get());
        record.state = 8;
    } else if (name == "w:numPr") {
        hasNumbering = true;
        record.skipContent();
    } else if (name == "w:framePr") {
        hasFrame = true;
    } else if (name == "w:pageBreakBefore") {
        // An optional result, as with the run switches, where the numbering and frame marks are
        // set by the element's mere presence.
        pageBreakBefore = ParseOnOff(record.attribute("w:val"));
    } else if (name == "w:pStyle") {
        if (const char* id = record.attribute("w:val")) styleId = id;
    }
    return 1;
}

}  // namespace kx
