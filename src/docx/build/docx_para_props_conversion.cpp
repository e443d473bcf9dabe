// Paragraph properties into paragraph records, and the height helpers of the page count.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/checked.h"
#include "docx/build/docx_format_builder.h"
#include "docx/parts/docx_colors.h"
#include "docx/parts/docx_paragraph_properties.h"
#include "docx/parts/docx_property_store.h"
#include "docx/parts/docx_value_codes.h"
#include "wordproc/import/font_line_height.h"
#include "wordproc/model/font_table.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/style_table.h"
#include "wordproc/model/wp_document.h"

namespace kx {
namespace {

// The line-height class of a face the table does not know, East Asian and Latin.
constexpr int32_t kUnknownFaceClass = 91;
// Taken only when latinOnly_ is set and the face name begins with a unit below 256; other unknown
// faces fall back to class 91.
constexpr int32_t kUnknownLatinFaceClass = 49;
// Automatic spacing before or after a paragraph, as browsers give HTML paragraphs.
constexpr int32_t kAutoSpacing = 280;
// A single line in w:spacing w:line.
constexpr double kSingleLine = 240.0;
constexpr int32_t kDefaultTabStop = 360;
// alignFlags packs four things into one byte: the justification code in the low four bits, two
// bits carried over from the incoming record, the Latin word bit and the word wrap bit.
constexpr uint8_t kAlignCodeMask = 0x0F;
constexpr uint8_t kReaderAlignBits = 0x30;
constexpr uint8_t kKeepLatinWords = 0x40;
constexpr uint8_t kWordWrap = 0x80;
constexpr uint16_t kMiddleDotLeader = 0xA1A4;  // the middle dot of the Korean double-byte set
constexpr uint32_t kNoColor = 0xFFFFFFFF;
constexpr uint32_t kWhite = 0xFFFFFF;

struct NamedValue {
    std::string_view name;
    int32_t value;
};

constexpr NamedValue kVerticalAlignments[] = {
    {"top", 3}, {"center", 2}, {"bottom", 0}, {"baseline", 1}, {"auto", 1},
};
constexpr NamedValue kTabKinds[] = {
    {"left", 0}, {"start", 0}, {"center", 2}, {"right", 1}, {"end", 1}, {"decimal", 3}, {"bar", 4},
};
constexpr NamedValue kTabLeaders[] = {
    {"dot", '.'}, {"heavy", '.'}, {"hyphen", '-'}, {"underscore", '_'}, {"middleDot", kMiddleDotLeader},
};
constexpr NamedValue kShadePatterns[] = {
    {"horzStripe", 10},     {"vertStripe", 11},     {"reverseDiagStripe", 39},
    {"diagStripe", 40},     {"horzCross", 14},      {"diagCross", 15},
    {"thinHorzStripe", 16}, {"thinVertStripe", 17}, {"thinReverseDiagStripe", 18},
    {"thinDiagStripe", 19}, {"thinHorzCross", 20},  {"thinDiagCross", 21},
};
// The fill pattern of a coloured pctNN shading.
constexpr NamedValue kPercentPatterns[] = {
    {"5", 1},  {"10", 2},  {"12", 2},  {"15", 2},  {"20", 3},  {"25", 4},  {"30", 5},  {"35", 6},
    {"37", 6}, {"40", 6},  {"45", 6},  {"50", 7},  {"55", 7},  {"60", 26}, {"62", 26}, {"65", 26},
    {"70", 8}, {"75", 27}, {"80", 28}, {"85", 29}, {"87", 29}, {"90", 29}, {"95", 29},
};

// A linear, case-sensitive search in which the first match wins. A missing name gives nullopt
// rather than 0, because 0 is a real code in these tables, as for "bottom" and "left".
template <size_t N>
std::optional<int32_t> Lookup(const NamedValue (&table)[N], std::string_view name) {
    for (const NamedValue& entry : table)
        if (entry.name == name) return entry.value;
    return std::nullopt;
}

// Halves go up, towards positive infinity: 2.5 gives 3 and -2.5 gives -2. Results beyond the
// int32_t range saturate.
int32_t Round(double value) {
    return SaturateCast<int32_t>(std::floor(value + 0.5));
}

bool IsAuto(std::string_view text) {
    return text == "auto";
}

// The model's additive rule adds its value to every line of the font's size. An at-least height
// never makes a line shorter than single spacing (the font's own line, `percent` of its size), so
// the addition is what the larger of the two exceeds the font size by.
double AtLeastAddition(int32_t line, double fontSize, double percent) {
    // The percentage is rounded to a whole number first. With a font size of 200 and 130 percent a
    // single line is 260, so a line of 300 adds 100, while a line of 240 is raised to 260 and adds
    // 60.
    const double single = fontSize * std::trunc(percent + 0.5) / 100.0;
    return std::max(0.0, std::max(std::abs(double(line)), single) - fontSize);
}

// The justification as the page shows it: a right-to-left paragraph's "left" and "right" name the
// edges where its lines start and end.
uint8_t PageJustification(const DocxParagraphProperties& pPr) {
    constexpr uint8_t kLeft = 0, kRight = 1;
    // Only the left and right codes trade places, and only in right-to-left paragraphs; every
    // other code passes through as it is.
    if (!pPr.rightToLeft) return pPr.justification;
    if (pPr.justification == kLeft) return kRight;
    if (pPr.justification == kRight) return kLeft;
    return pPr.justification;
}

}  // namespace

// The percentage comes from the face of the paragraph's tallest run: the Latin face when
// latinOnly_ is set, otherwise the East Asian one. With no run, no font table or no face name, the
// unknown class stands.
double DocxFormatBuilder::lineHeightPercent(const DocxParagraphState& paragraph) const {
    int32_t lineClass = kUnknownFaceClass;
    if (paragraph.tallestAttr != DocxParagraphState::kNoRun && document_.fontTable) {
        const TextAttr& attr = document_.textAttrTable.at(paragraph.tallestAttr);
        const char16_t* face =
            document_.fontTable->faceName(latinOnly_ ? attr.latinFace : attr.eastAsianFace);
        if (face) {
            int32_t byDefault = kUnknownFaceClass;
            if (latinOnly_ && face[0] < 256) byDefault = kUnknownLatinFaceClass;
            lineClass = FontLineHeightClass(face, byDefault);
        }
    }
    return LineHeightPercent(uint32_t(lineClass));
}

// Returns false before anything in props has changed when there is no grid, its pitch is not
// positive, or no usable font size is found. fillLineSpacing relies on this to go on with its
// gridless rules.
bool DocxFormatBuilder::gridLineSpacing(ParaProps& props, const DocxParagraphProperties& pPr,
                                        const DocxParagraphState& paragraph) {
    if (!paragraph.grid || paragraph.grid->linePitch <= 0) return false;
    const double percent = lineHeightPercent(paragraph);
    // largestRunSize is in half-points, and times 10 gives twentieths of a point, the unit of the
    // line heights: 21 becomes 210. Without it the tallest run's own size is used, and the default
    // size if there is no such run.
    double size = paragraph.largestRunSize > 0 ? paragraph.largestRunSize * 10.0 : kDefaultFontSize;
    if (paragraph.largestRunSize <= 0 && paragraph.tallestAttr != DocxParagraphState::kNoRun)
        size = document_.textAttrTable.at(paragraph.tallestAttr).size;
    if (size <= 0) return false;
    const DocxGridLine grid =
        DocxValueCodes::gridLineHeight(*paragraph.grid, size, 1.0, percent, paragraph.inCell);
    // The line value may be negative, so the exact and at-least rules work with its magnitude.
    const double line = std::abs(double(pPr.line));
    switch (pPr.lineRule) {
        case DocxLineRule::Exact:
            props.spacingRule = SpacingRule::Exact;
            props.lineSpacing = line;
            return true;
        case DocxLineRule::AtLeast:
            // Without snapping, the at-least rule is the same addition as in a document with no
            // grid.
            if (!pPr.snapToGrid) {
                props.spacingRule = SpacingRule::Additive;
                props.lineSpacing = AtLeastAddition(pPr.line, size, percent);
            } else {
                props.spacingRule = SpacingRule::Proportional;
                props.lineSpacing = line == 0 ? percent : std::max(grid.height, line) / size * 100.0;
            }
            return true;
        case DocxLineRule::Auto:
            break;
    }
    // An automatic line counts in 240ths of a single line, so 360 is a multiple of 1.5.
    const double multiple = pPr.line / kSingleLine;
    props.spacingRule = SpacingRule::Proportional;
    if (pPr.snapToGrid && !paragraph.gridOverride) {
        // Comparing doubles for equality works here because 240, 360 and 480 divided by 240 are
        // exact in binary.
        const bool plain = multiple == 1.0 || multiple == 1.5 || multiple == 2.0;
        // The second condition holds for multiples below 1, which are kept at a full grid line
        // instead of shrinking it. With grid height 312 and size 200 this branch gives 156
        // percent; a multiple of 1.25 goes to the other branch and gives 195.
        if ((plain && grid.snapped) || grid.height * multiple < grid.height)
            props.lineSpacing = Round(grid.height * 100.0 / size);
        else
            props.lineSpacing = grid.height * multiple / size * 100.0;
    } else if (pPr.line % 240 == 0) {
        // Whole multiples use the font's percentage directly, so no rounding enters.
        props.lineSpacing = percent * multiple;
    } else {
        props.lineSpacing =
            Round(size * percent / 100.0 * std::trunc(multiple * 100.0) * 100.0 / size) / 100.0;
    }
    return true;
}

// The grid gets the first say when useGrid is set; if it declines, the spacing rests on the font's
// percentage alone. Either way the rule and its value are written together, since lineSpacing is a
// percentage, an addition or a height depending on spacingRule.
bool DocxFormatBuilder::fillLineSpacing(ParaProps& props, const DocxParagraphProperties& pPr,
                                        const DocxParagraphState& paragraph, bool useGrid) {
    if (useGrid && gridLineSpacing(props, pPr, paragraph)) return true;
    const double percent = lineHeightPercent(paragraph);
    switch (pPr.lineRule) {
        case DocxLineRule::Auto:
            props.spacingRule = SpacingRule::Proportional;
            // The font's percentage is made whole before it is multiplied: at 129.6 percent a line
            // of 360 gives 1.5 times 130, which is 195.
            props.lineSpacing = pPr.line / kSingleLine * std::trunc(percent + 0.5);
            break;
        case DocxLineRule::AtLeast: {
            // The size is chosen in the same order as in gridLineSpacing: largest run, then
            // tallest run, then the default.
            double size = paragraph.largestRunSize > 0 ? paragraph.largestRunSize * 10.0 : kDefaultFontSize;
            if (paragraph.largestRunSize <= 0 && paragraph.tallestAttr != DocxParagraphState::kNoRun)
                size = document_.textAttrTable.at(paragraph.tallestAttr).size;
            props.spacingRule = SpacingRule::Additive;
            props.lineSpacing = AtLeastAddition(pPr.line, size, percent);
            break;
        }
        case DocxLineRule::Exact:
            props.spacingRule = SpacingRule::Exact;
            props.lineSpacing = std::abs(double(pPr.line));
            break;
    }
    return true;
}

// The caller must have set shadePattern beforehand, because the nil, solid and clear branches
// write only the two colours. A paragraph in a cell has its shading cleared, and one without a
// shading element keeps what the record holds.
void DocxFormatBuilder::paragraphShading(const DocxShading* shading, bool inCell, ParaProps& props) {
    if (inCell) {
        props.shadePattern = kNoShadePattern;
        props.shadeColor = kNoShadeColor;
        props.shadeBackColor = kNoColor;
        return;
    }
    if (!shading) return;
    const std::string_view val = shading->valGiven ? std::string_view(shading->val) : std::string_view();
    const bool colorAuto = shading->colorGiven && IsAuto(shading->color);
    const bool fillAuto = shading->fillGiven && IsAuto(shading->fill);
    // An absent colour and an automatic one both become white here, so the branches below still
    // test colorAuto, fillAuto and the given flags to tell them apart.
    const uint32_t color = shading->colorGiven && !colorAuto ? ParseWordColor(shading->color) : kWhite;
    const uint32_t fill = shading->fillGiven && !fillAuto ? ParseWordColor(shading->fill) : kWhite;
    int32_t fore;
    uint32_t back;
    if (val == "nil") {
        fore = kNoShadeColor;
        back = kNoColor;
    } else if (val == "solid") {
        // A solid pattern shows its foreground: black when the colour is automatic, and the fill
        // when no colour is given. The back colour stays as the record has it.
        fore = colorAuto ? 0 : int32_t(shading->colorGiven ? color : fill);
        back = props.shadeBackColor;
    } else if (val == "clear") {
        // Only the fill shows through a clear pattern: an automatic fill is no shading.
        if ((colorAuto && fillAuto) || fillAuto) {
            fore = kNoShadeColor;
            back = kNoColor;
        } else if (shading->fillGiven) {
            // The fill goes into the foreground slot, because a clear pattern is stored as one
            // plain colour with no back colour.
            fore = int32_t(fill);
            back = kNoColor;
        } else {
            fore = kNoShadeColor;
            back = color;
        }
    } else {
        // For patterned shading an automatic colour means black lines and an automatic fill means
        // a white ground.
        fore = colorAuto ? 0 : int32_t(color);
        back = fillAuto ? kWhite : fill;
        // A pattern that finds no code keeps -1, which the cast to uint8_t below stores as 255.
        int32_t pattern = -1;
        if (const auto named = Lookup(kShadePatterns, val)) {
            pattern = *named;
        } else if (val.substr(0, 3) == "pct" && !colorAuto) {
            // The digits after "pct" are the key, so a coloured "pct12" looks up "12" and gets
            // pattern 2.
            pattern = Lookup(kPercentPatterns, val.substr(3)).value_or(-1);
        } else if (val.substr(0, 3) == "pct") {
            // With an automatic colour a percentage becomes a flat grey in the foreground instead
            // of a pattern, so pattern stays -1.
            if (const auto grey = shadeGrey(val)) fore = int32_t(*grey);
        }
        props.shadePattern = uint8_t(pattern);
    }
    props.shadeColor = fore;
    props.shadeBackColor = back;
}

// Writes over a record the caller has already initialised. Some values survive from it: the two
// kept alignment bits, a vertical alignment whose name is unknown, the other bits of paraFlags2,
// and for section breaks the borders and shading.
void DocxFormatBuilder::fillParaProps(ParaProps& props, const DocxParagraphProperties& pPr,
                                      const DocxParagraphState& paragraph, bool useGrid) {
    props.alignFlags =
        uint8_t((props.alignFlags & kReaderAlignBits) | (PageJustification(pPr) & kAlignCodeMask) |
                kKeepLatinWords | (pPr.wordWrap ? kWordWrap : 0));
    if (const auto v = Lookup(kVerticalAlignments, pPr.textAlignment)) props.vertAlign = uint8_t(*v);
    // A hanging indent wins over a first-line indent and is stored as a negative first indent.
    props.firstIndent = pPr.hanging != 0 ? -pPr.hanging : pPr.firstLine;
    // With a hanging indent the left indent is moved out to where the first line starts: left 720
    // and hanging 360 give a first indent of -360 and a left indent of 360. A positive first
    // indent leaves it alone.
    props.leftIndent = pPr.left + std::min(props.firstIndent, 0);
    props.rightIndent = pPr.right;
    // A right-to-left paragraph's left indent is the one at its start, on the right.
    if (pPr.rightToLeft) std::swap(props.leftIndent, props.rightIndent);
    props.paraFlags2 = uint8_t(pPr.rightToLeft ? props.paraFlags2 | kRightToLeftParagraph
                                               : props.paraFlags2 & ~kRightToLeftParagraph);

    fillLineSpacing(props, pPr, paragraph, useGrid);
    props.spaceBefore = pPr.spaceBefore;
    // Automatic spacing replaces the explicit value, and drops to 0 at the top of a cell or for
    // the first paragraph.
    if (pPr.beforeAutospacing)
        props.spaceBefore = paragraph.firstInCell || paragraph.firstParagraph ? 0 : kAutoSpacing;
    props.spaceAfter = pPr.spaceAfter;
    if (pPr.afterAutospacing) props.spaceAfter = paragraph.endOfCell ? 0 : kAutoSpacing;
    // True only when the automatic space was really applied, so it is false at the end of a cell.
    // It is set anew for each paragraph filled here.
    autoSpacedAfter_ = pPr.afterAutospacing && !paragraph.endOfCell;

    props.paraFlags = 0;
    // The snap flag needs a grid with a positive pitch, the same test that gridLineSpacing makes;
    // the paragraph's own setting is not enough.
    if (paragraph.grid && paragraph.grid->linePitch > 0 && pPr.snapToGrid)
        props.paraFlags |= ParaFlag::kSnapToGrid;
    if (pPr.widowControl) props.paraFlags |= ParaFlag::kWidowControl;
    if (pPr.keepNext) props.paraFlags |= ParaFlag::kKeepWithNext;
    if (pPr.keepLines) props.paraFlags |= ParaFlag::kKeepTogether;
    if (pPr.pageBreakBefore) props.paraFlags |= ParaFlag::kPageBreakBefore;

    // All slots are wiped first, so that those past the last stop do not keep values from the
    // incoming record.
    std::fill(std::begin(props.tabPos), std::end(props.tabPos), 0);
    std::fill(std::begin(props.tabLeader), std::end(props.tabLeader), 0);
    std::fill(std::begin(props.tabKind), std::end(props.tabKind), TabKind::Left);
    // slot moves only when a stop is stored, so "clear" entries leave no gap: left, clear, right
    // fill slots 0 and 1. Stops beyond kTabStopCount are dropped.
    int slot = 0;
    for (size_t i = 0; i < pPr.tabStops.size() && slot < kTabStopCount; ++i) {
        const DocxTabStop& stop = pPr.tabStops[i];
        if (std::string_view(stop.kind) == "clear") continue;
        props.tabPos[slot] = stop.position;
        // An unknown leader name means no leader, and an unknown kind below means a left tab.
        props.tabLeader[slot] = Lookup(kTabLeaders, stop.leader).value_or(0);
        props.tabKind[slot] = TabKind(Lookup(kTabKinds, stop.kind).value_or(0));
        ++slot;
    }
    props.defaultTab = store_.settings() ? store_.settings()->defaultTabStop : kDefaultTabStop;

    // Properties that carry a section break end here, leaving borders and shading as the record
    // came.
    if (pPr.sectionBreak) return;
    fillBorders(props, pPr);
    // Reset before the call because paragraphShading does not write the pattern in every branch.
    props.shadePattern = kNoShadePattern;
    paragraphShading(pPr.shading.get(), paragraph.inCell, props);
}

// The record has one style, width and colour for all four sides, so the last visible side in
// kReadOrder decides them. With a red left border and a blue bottom one, both side bits are set
// and the colour is blue.
void DocxFormatBuilder::fillBorders(ParaProps& props, const DocxParagraphProperties& pPr) {
    struct Side {
        DocxBorderSide side;
        uint8_t bit;
    };
    static constexpr Side kReadOrder[] = {{DocxBorderSide::Left, BorderSide::kLeft},
                                          {DocxBorderSide::Right, BorderSide::kRight},
                                          {DocxBorderSide::Top, BorderSide::kTop},
                                          {DocxBorderSide::Bottom, BorderSide::kBottom}};
    props.borderSides = 0;
    props.borderStyle = 0;
    props.borderStyle2 = 1;
    props.borderWidth = 0;
    props.borderColor = 0;
    for (const Side& side : kReadOrder) {
        const DocxBorder* border = pPr.borders[size_t(side.side)].get();
        if (!border) continue;
        const std::string_view style = border->style;
        // A side without a line neither sets its bit nor disturbs the style taken from an earlier
        // side.
        if (style == "nil" || style == "none") continue;
        props.borderSides |= side.bit;
        int32_t dash = 1, lineStyle = 1;
        DocxValueCodes::borderStyleCodes(border->style, dash, lineStyle);
        props.borderStyle = uint8_t(dash);
        props.borderStyle2 = uint8_t(lineStyle);
        // Border sizes are in eighths of a point and are stored in twentieths: 4 becomes 10, and 1
        // becomes 2.5, rounded to 3.
        props.borderWidth = Round(border->size * 20.0 / 8.0);
        props.borderColor = ParseWordColor(border->color);
    }
}

// With null properties the record stays exactly as the caller made it.
void DocxFormatBuilder::fillParagraphProps(ParaProps& props, const DocxParagraphProperties* pPr,
                                           const DocxParagraphState& paragraph, bool useGrid) {
    if (pPr) fillParaProps(props, *pPr, paragraph, useGrid);
}

uint16_t DocxFormatBuilder::internParagraphProps(const DocxParagraphProperties* pPr,
                                                 const DocxParagraphState& paragraph) {
    // Starting from the document's default record means that a paragraph without properties
    // interns that default.
    ParaProps props = ParaProps::forDocument();
    fillParagraphProps(props, pPr, paragraph, true);
    return internParaPropsCopy(props);
}

// The pool is searched before anything is appended, so equal paragraphs share one record and one
// index. A negative search result means there is no equal record.
uint16_t DocxFormatBuilder::internParaPropsCopy(const ParaProps& props) {
    const int32_t found = findParaProps(props);
    return found >= 0 ? static_cast<uint16_t>(found) : adoptParaProps(props);
}

int32_t DocxFormatBuilder::findParaProps(const ParaProps& props) {
    return document_.paraPropsPool.find(props);
}

// A full pool answers the default record's index.
uint16_t DocxFormatBuilder::adoptParaProps(const ParaProps& props) {
    return document_.paraPropsPool.append(props);
}

// For proportional spacing this is the rounded line height less the font height: 20 half-points at
// 150 percent give 300 - 200 = 100. Under the exact rule the result can be negative, as a line of
// 180 for the same font gives -20.
int32_t DocxFormatBuilder::extraLeading(uint16_t index, int32_t halfPoints) const {
    const ParaProps& props = document_.paraPropsPool.at(index);
    const double h = halfPoints * 10.0;
    const double value = props.lineSpacing;
    switch (props.spacingRule) {
        case SpacingRule::Proportional:
            return SaturateCast<int32_t>(h * value / 100.0 + 0.5) - SaturateCast<int32_t>(h);
        case SpacingRule::Exact:
            return SaturateCast<int32_t>(value - h);
        case SpacingRule::Additive:
            return value > h ? SaturateCast<int32_t>(value - h) : 0;
        default:
            return 0;
    }
}

// The height of one line plus the space before and after, with no count of wrapped lines. At 20
// half-points, 150 percent and 100 before, it is 300 + 100 = 400.
int32_t DocxFormatBuilder::paragraphHeight(uint16_t index, int32_t halfPoints) const {
    const ParaProps& props = document_.paraPropsPool.at(index);
    const double h = halfPoints * 10.0;
    const int32_t line = props.spacingRule == SpacingRule::Proportional
                             ? Round(h * props.lineSpacing / 100.0)
                             : SaturateCast<int32_t>(props.lineSpacing);
    // The sum is made in 64 bits, so large spacings cannot overflow before the clamp.
    return ClampToInt32(int64_t(line) + props.spaceBefore + props.spaceAfter);
}

// The two style tables meet by name: the document's id leads to the parsed style, and its name to
// the model's record. If any step fails the answer is 0.
int32_t DocxFormatBuilder::styleIdForName(const WString& styleId) const {
    const DocxStyle* parsed = store_.findStyle(styleId);
    if (!parsed || parsed->name.IsEmpty() || !document_.styleTable) return 0;
    const StyleRecord* style = document_.styleTable->findByName(parsed->name);
    return style ? style->styleId : 0;
}

}  // namespace kx
