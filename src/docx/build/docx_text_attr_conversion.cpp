// Run properties into character attributes, and styles into the model's style records.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/checked.h"
#include "base/code_page.h"
#include "docx/build/docx_format_builder.h"
#include "docx/parts/docx_colors.h"
#include "docx/parts/docx_paragraph_properties.h"
#include "docx/parts/docx_property_store.h"
#include "docx/parts/docx_run_properties.h"
#include "docx/parts/docx_value_codes.h"
#include "ooxml/drawingml/theme.h"
#include "wordproc/model/font_table.h"
#include "wordproc/model/style_table.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"

namespace kx {
namespace {

// The face a run without one takes: Malgun Gothic, as its Korean name.
constexpr char16_t kDefaultFaceName[] = u"\uB9D1\uC740 \uACE0\uB515";

// Grey levels of the pctNN shading values, in thousandths of white.
struct ShadeLevel {
    int32_t percent;
    int32_t thousandths;
};
// Each level is 1000 less ten times the percentage, except that 12, 37, 62 and 87 hold the level
// of the half percent above them: 12 gives 875, not 880.
constexpr ShadeLevel kShadeLevels[] = {
    {5, 950},  {10, 900}, {12, 875}, {15, 850}, {20, 800}, {25, 750}, {30, 700}, {35, 650},
    {37, 625}, {40, 600}, {45, 550}, {50, 500}, {55, 450}, {60, 400}, {62, 375}, {65, 350},
    {70, 300}, {75, 250}, {80, 200}, {85, 150}, {87, 125}, {90, 100}, {95, 50},
};

constexpr uint32_t kWhite = 0xFFFFFF;

// The match is exact and an empty text is not automatic, so a missing value needs a test of its
// own.
bool IsAuto(std::string_view text) {
    return text == "auto";
}

// An attribute that was not given reads as an empty view, whatever its string holds. The view
// borrows the string, so the shading must outlive it.
std::string_view Text(const OpcString& text, bool given) {
    return given ? std::string_view(text) : std::string_view();
}

// A twentieths-of-a-point size from half-points; the default for 0 or less.
uint16_t SizeOf(int32_t halfPoints) {
    // Widened before multiplying so that a huge size cannot overflow. 24 half-points give 240, and
    // anything from 6554 up is held at 65535.
    const int64_t size = int64_t(halfPoints) * 10;
    return size <= 0 ? kDefaultFontSize : uint16_t(std::min<int64_t>(size, UINT16_MAX));
}

// The toggles that become bits of the attribute's style. SmallCaps and Caps are not among them:
// fillTextAttr keeps those in the flags.
struct ToggleStyle {
    DocxToggle toggle;
    uint16_t bit;
};
constexpr ToggleStyle kToggleStyles[] = {
    {DocxToggle::Bold, TextStyle::kBold},           {DocxToggle::Italic, TextStyle::kItalic},
    {DocxToggle::Underline, TextStyle::kUnderline}, {DocxToggle::Strike, TextStyle::kStrike},
    {DocxToggle::Shadow, TextStyle::kShadow},       {DocxToggle::Outline, TextStyle::kOutline},
    {DocxToggle::Emboss, TextStyle::kEmboss},       {DocxToggle::Imprint, TextStyle::kEngrave},
};

void WideName(std::string_view utf8, char16_t (&out)[kDocxFaceUnits]) {
    const int n = Utf8DecodeStrict(reinterpret_cast<const uint8_t*>(utf8.data()), int(utf8.size()), out,
                                   int(kDocxFaceUnits - 1));
    // One unit was held back above for this terminator. A negative count leaves an empty name.
    out[n < 0 ? 0 : n] = 0;
}

}  // namespace

// Only the grey levels of the table are shades; a percentage without one gives none.
std::optional<uint32_t> DocxFormatBuilder::shadeGrey(std::string_view val) {
    if (val.substr(0, 3) != "pct") return std::nullopt;
    int32_t percent = 0;
    for (char c : val.substr(3)) {
        if (c < '0' || c > '9') break;
        // The cap keeps a long run of digits from overflowing, as one more step reaches 10009 at
        // most.
        percent = std::min(percent * 10 + (c - '0'), 1000);
    }
    for (const ShadeLevel& level : kShadeLevels)
        if (level.percent == percent) {
            // For pct12 the level is 875, so 223.125 rounds to 223 and the result is 0xDFDFDF. The
            // three bytes are equal, so their order does not matter.
            const uint32_t grey = uint32_t(std::lround(255.0 * level.thousandths / 1000.0));
            return grey | (grey << 8) | (grey << 16);
        }
    return std::nullopt;
}

DocxFormatBuilder::DocxFormatBuilder(WpDocument& document, DocxPropertyStore& store)
    : document_(document), store_(store) {}

// Decides whether automatic text on this colour turns white. The bytes do not weigh the same:
// 0x0000FF is dark, 0xFF0000 is not because x2 may reach only 203 when it stands alone, and
// 0x006400 is dark because its x1 of 100 is within 103.
bool DocxFormatBuilder::isDarkColor(uint32_t value) {
    const uint32_t x0 = value & 0xFF, x1 = (value >> 8) & 0xFF, x2 = (value >> 16) & 0xFF;
    if (x0 <= 60 && x1 <= 60 && x2 <= 60) return true;
    // Has to come before the last test, where the alternatives for an x2 of 0 or 1 set no limit on
    // x1 themselves.
    if (x1 > 103) return false;
    return (x1 <= 35 && x2 <= 35) || (x1 == 0 && x0 == 0 && x2 <= 203) || (x2 == 0 && x0 <= 1) ||
           (x2 == 1 && x0 == 0);
}

// A pctNN pattern is judged by its colour, or by its percentage when that colour is automatic. Any
// other value except "nil", an empty one included, is judged by the fill.
bool DocxFormatBuilder::isDarkShading(std::string_view color, std::string_view fill, std::string_view val) {
    if (val == "nil") return false;
    if (val.substr(0, 3) == "pct") {
        if (IsAuto(color)) {
            int32_t percent = 0;
            for (char c : val.substr(3)) {
                if (c < '0' || c > '9') break;
                percent = std::min(percent * 10 + (c - '0'), 1000);
            }
            // So pct80 counts as dark and pct75 does not.
            return percent > 79;
        }
        return isDarkColor(ParseWordColor(color));
    }
    // Without a fill colour there is nothing dark behind the text, and "auto" must not reach the
    // colour parser as if it were a colour.
    if (fill.empty() || IsAuto(fill)) return false;
    return isDarkColor(ParseWordColor(fill));
}

bool DocxFormatBuilder::paintsShading(const DocxShading* shading) {
    if (!shading) return false;
    const std::string_view val = Text(shading->val, shading->valGiven);
    // "nil" is no shading; "clear" shows only the fill, so an automatic or absent fill shows nothing.
    if (val == "nil") return false;
    if (val == "clear" && (!shading->fillGiven || IsAuto(shading->fill))) return false;
    // A value that was not given reads as empty, matches neither test above and so paints.
    return true;
}

// White is the answer for no shading as well as for a white one. To tell them apart a caller asks
// paintsShading first, as fillTextAttr does.
uint32_t DocxFormatBuilder::shadingColor(const DocxShading* shading) {
    if (!shading) return kWhite;
    const std::string_view val = Text(shading->val, shading->valGiven);
    const std::string_view color = Text(shading->color, shading->colorGiven);
    const std::string_view fill = Text(shading->fill, shading->fillGiven);
    uint32_t result = color.empty() || IsAuto(color) ? kWhite : ParseWordColor(color);
    if (val == "clear") {
        if (!(IsAuto(color) && IsAuto(fill)) && !fill.empty()) result = ParseWordColor(fill);
    } else if (val.substr(0, 3) == "pct" && IsAuto(color)) {
        // The result is still white here, so a percentage without a grey level stays white, while
        // pct20 gives 0xCCCCCC.
        if (const auto grey = shadeGrey(val)) result = *grey;
    }
    return result;
}

// The name must be one that isThemeFontName accepts, as chooseFace checks first: its first five
// characters pick the font set and the rest the script. A shorter name would make substr(5) throw.
OpcString DocxFormatBuilder::themeFontName(std::string_view name) const {
    const ThemePartReader* theme = store_.theme;
    if (!theme) return {};
    const bool major = name.substr(0, 5) == "major";
    const TypefaceSet* set = major ? theme->majorFont() : theme->minorFont();
    if (!set) return {};
    const std::string_view script = name.substr(5);
    const OpcString& chosen = script == "EastAsia" ? set->eastAsian
                              : script == "Bidi"   ? set->complexScript
                                                   : set->latin;
    // A script without a typeface takes the Latin one, which may be empty too.
    return chosen.empty() ? set->latin : chosen;
}

// Gives 0 for a null or empty name and for a document without a font table.
uint16_t DocxFormatBuilder::faceIndex(const char16_t* name) const {
    if (!name || !name[0] || !document_.fontTable) return 0;
    return document_.fontTable->indexOf(name);
}

uint16_t DocxFormatBuilder::defaultFace() const {
    return faceIndex(kDefaultFaceName);
}

// Tries the face's own name, then the theme's, then the default. False comes only from the theme
// step, when it yields no name; `out` is then an empty string, which fillTextAttr turns into the
// default face.
bool DocxFormatBuilder::chooseFace(const DocxFontNames& names, DocxFontNames::Face face,
                                   char16_t (&out)[kDocxFaceUnits]) const {
    if (names.hasFace(face)) {
        memcpy(out, names.faces[face], sizeof out);
        return true;
    }
    if (store_.theme && DocxValueCodes::isThemeFontName(names.theme(face))) {
        // The string returned by themeFontName lives until the end of this statement, long enough
        // for WideName to read it through its view.
        WideName(themeFontName(names.theme(face)), out);
        return out[0] != 0;
    }
    memcpy(out, kDefaultFaceName, sizeof kDefaultFaceName);
    return true;
}

void DocxFormatBuilder::fillTextAttr(TextAttr& attr, const DocxRunProperties& run) {
    char16_t face[kDocxFaceUnits];
    chooseFace(run.fontNames, DocxFontNames::EastAsia, face);
    // One buffer serves both faces, so this index is taken before the Ascii name overwrites it.
    attr.eastAsianFace = attr.latinFace = face[0] ? faceIndex(face) : defaultFace();
    chooseFace(run.fontNames, DocxFontNames::Ascii, face);
    attr.latinFace = face[0] ? faceIndex(face) : defaultFace();

    attr.size = attr.smallCapsSize = SizeOf(run.size);
    // Cleared, like the style below, because later steps only add bits and fillStyleRecord passes
    // in a record that already exists.
    attr.flags = 0;
    if (run.toggle(DocxToggle::SmallCaps)) {
        attr.flags |= TextFlag::kSmallCaps;
        attr.smallCapsSize = SmallCapitalSize(attr.size);
    }
    // Must follow the small-capitals step, whose reduced size it undoes. With both toggles on,
    // both flags stay set.
    if (run.toggle(DocxToggle::Caps)) {
        // Capitals win over small capitals: every letter at the full size.
        attr.flags |= TextFlag::kAllCaps;
        attr.smallCapsSize = attr.size;
    }

    attr.style = 0;
    for (const ToggleStyle& t : kToggleStyles)
        if (run.toggle(t.toggle)) attr.style |= t.bit;
    // The mask keeps the alignment value from setting bits outside the vertical position.
    attr.style |= uint16_t(run.verticalAlign) & TextStyle::kVerticalPosition;

    // Scale and spacing are held to their fields' ranges before narrowing: a scale of 70000 would
    // otherwise wrap to 4464, and a spacing of 40000 would turn negative.
    attr.scale = attr.scale2 = uint16_t(std::clamp<int32_t>(run.scale, 0, UINT16_MAX));
    attr.spacing = int16_t(std::clamp<int32_t>(run.spacing, INT16_MIN, INT16_MAX));
    if (attr.spacing) attr.flags |= TextFlag::kSpacingInTwips;
    attr.value20 = attr.value22 = 0;

    const std::string_view highlight = run.highlight;
    if (paintsShading(run.shading.get())) {
        attr.background = shadingColor(run.shading.get());
        attr.hasBackground = 1;
    } else if (run.highlightSet && !highlight.empty() && highlight != "none") {
        attr.background = ParseWordColor(highlight);
        attr.hasBackground = 1;
    } else {
        attr.background = kNoBackground;
        attr.hasBackground = 0;
    }
    attr.color = ParseWordColor(run.color);
    // Embossed and engraved text on nothing would vanish in white.
    if (attr.color == kWhite && attr.background == kWhite &&
        (run.toggle(DocxToggle::Emboss) || run.toggle(DocxToggle::Imprint)))
        attr.color = 0;
}

uint16_t DocxFormatBuilder::internRunProperties(const DocxRunProperties& run) {
    TextAttr attr;
    fillTextAttr(attr, run);
    return document_.textAttrTable.intern(attr);
}

// Settles an automatic colour before interning, because the index stands for the finished
// attributes. The colour and the index are written back into the run; a colour given outright is
// left alone.
uint16_t DocxFormatBuilder::resolveRunProperties(DocxRunProperties& run, bool inHyperlink,
                                                 DocxParagraphState& paragraph) {
    if (IsAuto(run.color)) {
        // A shaded cell decides alone: even when its shading is light, the text box's fill is not
        // consulted.
        if (paragraph.inCell && paragraph.cellShading) {
            const DocxShading& cell = *paragraph.cellShading;
            if (isDarkShading(Text(cell.color, cell.colorGiven), Text(cell.fill, cell.fillGiven),
                              Text(cell.val, cell.valGiven)))
                strcpy(run.color, "FFFFFF");
        } else if (paragraph.textBoxFill && isDarkShading("auto", paragraph.textBoxFill, {})) {
            strcpy(run.color, "FFFFFF");
        }
        // A link drawn without its underline still reads as a link when it is not plain black.
        if (inHyperlink && run.underlineSet && std::string_view(run.underline) == "none")
            strcpy(run.color, "010101");
    }
    run.attrIndex = internRunProperties(run);
    // The first run is taken whatever its size and a later one only if it is larger, so sizes 20,
    // 24, 24 leave the second run's index.
    if (paragraph.tallestAttr == DocxParagraphState::kNoRun || run.size > paragraph.largestRunSize) {
        paragraph.largestRunSize = run.size;
        paragraph.tallestAttr = run.attrIndex;
    }
    return run.attrIndex;
}

uint16_t DocxFormatBuilder::internResized(uint16_t index, int32_t halfPoints) {
    // Works on a copy, since other runs may hold the same index and must keep their size.
    TextAttr attr = document_.textAttrTable.at(index);
    attr.size = attr.smallCapsSize = SizeOf(halfPoints);
    return document_.textAttrTable.intern(attr);
}

void DocxFormatBuilder::fillStyleRecord(StyleRecord& style, const DocxStyle& parsed, const WString&) {
    style.styleName = parsed.name;
    // Stands in for a style without run properties. It is a named local because `run` may refer to
    // it until the function ends.
    const DocxRunProperties fallback;
    const DocxRunProperties& run = parsed.runProperties() ? *parsed.runProperties() : fallback;
    char16_t face[kDocxFaceUnits];
    chooseFace(run.fontNames, DocxFontNames::EastAsia, face);
    style.eastAsianFontName = WString::FromUnits(face, std::char_traits<char16_t>::length(face));
    chooseFace(run.fontNames, DocxFontNames::Ascii, face);
    style.latinFontName = WString::FromUnits(face, std::char_traits<char16_t>::length(face));
    if (const DocxParagraphProperties* pPr = parsed.paragraphProperties()) {
        // fillParaProps wants a paragraph's state and a style has no paragraph, so a scratch one
        // is passed and dropped.
        DocxParagraphState state;
        fillParaProps(style.paraProps, *pPr, state, false);
    }
    fillTextAttr(style.charProps, run);
    // The parsed style's links to other styles are not read here; both leave as -1.
    style.basedOn = -1;
    style.nextStyle = -1;
    // A style of the file defines every property: its properties are complete once filled.
    style.charMask = kEveryStyleProperty;
    style.paraMask = kEveryStyleProperty;
}

}  // namespace kx
