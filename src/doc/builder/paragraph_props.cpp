// A paragraph's properties as the model's ParaProps: alignment, indents, line spacing with the
// section's line grid, spacing, tab stops, borders and shading.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "base/checked.h"
#include "base/units.h"
#include "doc/builder/doc_model_builder.h"
#include "doc/builder/shading.h"
#include "doc/file/doc_reader.h"
#include "wordproc/import/font_line_height.h"
#include "wordproc/import/line_spacing.h"
#include "wordproc/import/word_colors.h"
#include "wordproc/model/font_table.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"

namespace kx {

namespace {

// Type of this constant matters little in the code below, which widens or converts it before
// dividing; a dyaLine of 360 is therefore read as 1.5 lines.
constexpr int16_t kSingleLine = 240;  // dyaLine of single spacing
// Twips, so 14 points; paraPropsFromPap uses it where the file asks for automatic space before or
// after.
constexpr int32_t kAutoParagraphSpace = 280;
constexpr uint8_t kAlignmentBits = 0x0F;
constexpr uint8_t kKeepWordsWhole = 0x40;
constexpr uint8_t kWordWrap = 0x80;
// The face class that the builder takes for a Latin face missing from the class table.
constexpr int32_t kUnlistedLatinFaceClass = 49;
// A line this much taller than the grid pitch takes several pitches.
constexpr float kPitchOverflowPercent = 155.6f;
// Bounds the loop in gridLineHeight, which would otherwise run very long for a tiny pitch under a
// huge font.
constexpr int32_t kMaxGridPitches = 4096;

// jc 0..5: left, centre, right, justified, and the two distributed forms.
constexpr std::array<uint8_t, 6> kAlignmentOfJc = {0, 2, 1, 3, 6, 6};

// The model numbers these positions in its own order, so the value can't be copied across. Both 2
// and any value above 3 end as 1.
uint8_t VerticalAlignment(uint16_t wAlignFont) {
    switch (wAlignFont) {
        case 0:
            return 3;
        case 1:
            return 2;
        case 3:
            return 0;
        default:
            return 1;
    }
}

// The leader lies in bits 3 to 5 of the descriptor and the alignment in bits 0 to 2. A descriptor
// of 0x0A gives 1 here, so dots, and 2 in TabAlignment, so a right tab.
int32_t TabLeader(uint8_t tbd) {
    constexpr int32_t kDots = 46, kHyphens = 45, kHeavy = 0xA1A6;
    switch (tbd >> 3 & 7) {
        case 1:
        case 3:
        case 4:
            return kDots;
        case 2:
            return kHyphens;
        case 5:
            return kHeavy;
        default:
            return 0;
    }
}

// Kinds 5 to 7 give nothing, and tabsFromPap then leaves the kind that the props already hold.
std::optional<TabKind> TabAlignment(uint8_t tbd) {
    switch (tbd & 7) {
        case 0:
            return TabKind::Left;
        case 1:
            return TabKind::Centre;
        case 2:
            return TabKind::Right;
        case 3:
            return TabKind::Decimal;
        case 4:
            return TabKind::Bar;
        default:
            return std::nullopt;
    }
}

// Counts 1.5 as well as 1 and 2. The exact comparison holds because 240, 360 and 480 over 240 have
// exact float values.
bool IsWholeMultiple(float m) {
    return m == 1.0f || m == 1.5f || m == 2.0f;
}

}  // namespace

bool DocModelBuilder::onGrid(const Pap& pap) const {
    // A grid without a pitch has no lines to snap to.
    const Sep& sep = reader_.currentSep();
    return pap.fUsePgsuSettings && sep.clm != 0 && sep.dyaLinePitch > 0;
}

// The percentage comes from the face of the paragraph's largest text, so paragraph_ must be filled
// in before. A missing name becomes the empty string, whose first unit is 0, and so counts as
// Latin unless the text is East Asian.
double DocModelBuilder::lineHeightPercent() const {
    const TextAttr& attr = document_.textAttrTable.at(paragraph_.largestFontAttr);
    const uint16_t face = paragraph_.eastAsianText ? attr.eastAsianFace : attr.latinFace;
    const char16_t* name = document_.fontTable ? document_.fontTable->faceName(face) : nullptr;
    if (!name) name = u"";
    const bool latin = !paragraph_.eastAsianText && name[0] < 256;
    const int32_t fontClass = FontLineHeightClass(name, latin ? kUnlistedLatinFaceClass : kUnlistedFaceClass);
    return LineHeightPercent(static_cast<uint32_t>(fontClass));
}

DocModelBuilder::GridHeight DocModelBuilder::gridLineHeight(int32_t size, float factor,
                                                            double percent) const {
    // The height without a grid: a size of 200 at 120 % gives 240. It is the result in a cell
    // under layoutFlag1 and wherever the grid can't give a pitch.
    const float byPercent = static_cast<float>(size * percent / 100.0);
    if (paragraph_.inTableCell && reader_.dop().layoutFlag1()) return {byPercent, false};
    const Sep& sep = reader_.currentSep();
    float pitch = static_cast<float>(sep.dyaLinePitch);
    // The pitches that fit between the top and bottom margins, fraction included. The division
    // needs a pitch above 0, which the callers make sure of by asking onGrid first.
    const float lines = static_cast<float>(sep.yaPage - sep.dyaTop - sep.dyaBottom) / pitch;
    const float full = lines * pitch;
    const float height = static_cast<float>(size) + static_cast<float>(size) * factor;
    int32_t pitches = 1;
    // Each round makes the pitch the next multiple of the section's own. With a pitch of 312, a
    // height of 480 is 153.8 % and stays on one pitch; 520 is 166.7 %, takes 624, and at 83 % the
    // loop ends.
    while (height / pitch * 100.0f >= kPitchOverflowPercent && pitches < kMaxGridPitches) {
        ++pitches;
        pitch = full / (lines / static_cast<float>(pitches));
        // A page with no room between its margins makes both `lines` and `full` 0, and their
        // quotient NaN. The negated test catches NaN, which a plain `pitch <= 0` would let
        // through.
        if (!(pitch > 0.0f)) return {byPercent, false};
    }
    // Only a single pitch is compared with the font's own line height; several pitches stand as
    // they are and are flagged, since lineSpacing rounds them differently.
    if (pitches > 1) return {pitch, true};
    return {std::max(byPercent, pitch), false};
}

// The value's meaning follows the rule: a percentage of the font size for Proportional, the line's
// height for Exact, and the height added to the size for Additive.
DocLineSpacing DocModelBuilder::lineSpacing(const Pap& pap, int32_t size) const {
    // The size is a divisor below, so zero or less must be replaced first.
    if (size <= 0) size = kDefaultFontSize;
    const double pct = lineHeightPercent();
    DocLineSpacing out{SpacingRule::Proportional, pct};
    // Without the multiple flag dyaLine is a length, and its sign picks the rule: negative is an
    // exact height, zero or positive a least height.
    if (pap.fMultLinespace == 0) {
        const int32_t v = std::abs(static_cast<int32_t>(pap.dyaLine));
        if (pap.dyaLine < 0) {
            out = {SpacingRule::Exact, static_cast<double>(v)};
        } else if (onGrid(pap)) {
            // A zero length on the grid keeps the font's own percentage set above.
            if (v != 0) {
                const float g = gridLineHeight(size, 0.0f, pct).height;
                // The taller of grid line and wanted height, as a percentage of the size: a grid
                // line of 312, a length of 400 and a size of 210 give 190.5.
                out.value = std::max(g, static_cast<float>(v)) / static_cast<float>(size) * 100.0f;
            }
        } else {
            // An "at least" height adds to lines of the font's size what it exceeds that size by,
            // but never makes a line shorter than single spacing, the font's own line.
            const double single = size * pct / 100.0;
            // With size 200 and 120 %, single is 240: a length of 300 adds 100, and a length of 0
            // adds 40. The outer maximum matters when the font's percentage is below 100.
            out = {SpacingRule::Additive, std::max(0.0, std::max<double>(v, single) - size)};
        }
    } else {
        const float m = static_cast<float>(pap.dyaLine) / static_cast<float>(kSingleLine);
        const float fsize = static_cast<float>(size);
        // Headers and footers leave the grid for multiples only; the least heights above still use
        // it.
        if (onGrid(pap) && !paragraph_.headerOrFooter) {
            const GridHeight grid = gridLineHeight(size, 0.0f, pct);
            const float g = grid.height;
            // A grid height as a rounded percentage of the size: 312 over 210 gives 149, not
            // 148.57.
            const auto rounded = [&] { return MulDivRound(SaturateCast<int32_t>(g), 100, size); };
            if (!IsWholeMultiple(m)) {
                const float t = g * m;
                // A multiple below 1 can't make the line shorter than its grid height. With a grid
                // height of 312 and a size of 210, 0.8 falls back to 149, while 1.25 gives 390 and
                // so 185.7.
                out.value = t < g ? rounded() : t / fsize * 100.0f;
            } else {
                // A line that already takes several pitches isn't multiplied again, so 1, 1.5 and
                // 2 give the same height for it.
                out.value = grid.severalPitches ? rounded() : g * m / fsize * 100.0f;
            }
        } else if (pap.dyaLine % kSingleLine != 0) {
            const double h = size * pct / 100.0;
            // The multiple is cut to hundredths and carried as an integer, so 259 / 240 counts as
            // 107. For size 220, 120 % and a dyaLine of 300, 264 times 125 is 33000, which the
            // next line turns into 150.
            const int32_t scaled = SaturateCast<int32_t>(h * std::trunc(m * 100.0f));
            out.value = MulDivRound(scaled, 100, size) / 100;
        } else {
            // A dyaLine of 0 also comes here and gives 0, a value that the frame test below leaves
            // alone.
            out.value = pct * m;
        }
    }
    // The percentage gives way to a frame taller than its line; a length stays as the file says.
    if (paragraph_.anchoredFrameHeight > 0 && out.rule == SpacingRule::Proportional && out.value != 0.0) {
        // LineSpacingExtra counts from the font size, so the size is added back to compare whole
        // line heights.
        const double line = size + LineSpacingExtra(static_cast<int32_t>(out.rule), out.value, size);
        if (paragraph_.anchoredFrameHeight > line) out.value = 100.0;
    }
    return out;
}

void DocModelBuilder::tabsFromPap(ParaProps& props, const Pap& pap) const {
    std::fill(std::begin(props.tabPos), std::end(props.tabPos), 0);
    props.defaultTab = reader_.dop().dxaTab();
    // The two lists may differ in length, and the model has a fixed number of slots; only entries
    // present in both and within the slots are read.
    const size_t count =
        std::min<size_t>({pap.tabPositions.size(), pap.tabDescriptors.size(), kTabStopCount});
    if (count == 0) return;
    // In a table cell the first stop also replaces the document's default tab distance, and it is
    // taken before negative positions are changed below.
    if (paragraph_.inTableCell) props.defaultTab = pap.tabPositions[0];
    for (size_t i = 0; i < count; ++i) {
        // Unused slots hold 0, so a stop left of the margin becomes 1 to remain a stop.
        props.tabPos[i] = pap.tabPositions[i] < 0 ? 1 : pap.tabPositions[i];
        props.tabLeader[i] = TabLeader(pap.tabDescriptors[i]);
        if (const auto kind = TabAlignment(pap.tabDescriptors[i])) props.tabKind[i] = *kind;
    }
}

// A paragraph in a table cell records no shade of its own, even when its properties carry one.
void DocModelBuilder::shadingToBorderRecord(const std::optional<Shading>& shd, ParaProps& props) const {
    ShadeColours colours{.colour = kNoShade, .second = kNoShade, .pattern = kNoShadePattern};
    if (shd && !paragraph_.inTableCell) colours = ShadingColours(*shd, false);
    // The narrowing is part of the encoding: a pattern of -1, which ShadingColours gives for plain
    // colours, is stored as 255.
    props.shadePattern = static_cast<uint8_t>(colours.pattern);
    props.shadeColor = colours.colour;
    props.shadeBackColor = static_cast<uint32_t>(colours.second);
}

// The model keeps one style, width and colour for the whole paragraph, while the file has one per
// side. The last side drawn, in the order top, left, bottom, right, supplies them; each side keeps
// its own distance.
void DocModelBuilder::bordersFromPap(ParaProps& props, const Pap& pap) const {
    struct SideOf {
        const Border& border;
        uint8_t flag;
        int32_t ParaProps::*space;
    };
    const SideOf sides[] = {{pap.brcTop, BorderSide::kTop, &ParaProps::borderSpaceTop},
                            {pap.brcLeft, BorderSide::kLeft, &ParaProps::borderSpaceLeft},
                            {pap.brcBottom, BorderSide::kBottom, &ParaProps::borderSpaceBottom},
                            {pap.brcRight, BorderSide::kRight, &ParaProps::borderSpaceRight}};
    constexpr uint8_t kShadowedSide = 0x2F;
    props.borderSides = 0;
    props.borderSpaceTop = props.borderSpaceLeft = props.borderSpaceBottom = props.borderSpaceRight = 0;
    const Border* last = nullptr;
    for (const SideOf& side : sides) {
        if (side.border.type == 0) continue;
        // A shadowed side adds the shared value 0x2F in place of its own flag.
        props.borderSides |= side.border.shadow ? kShadowedSide : side.flag;
        // The file gives the distance in points and the model holds twips.
        props.*side.space = side.border.space * 20;
        last = &side.border;
    }
    if (!last) {
        props.borderStyle = 0;
        // Line style 0 with kind 1, the same pair that BorderStyleOfType gives for type 0.
        props.borderStyle2 = 1;
        props.borderWidth = 0;
        props.borderColor = 0;
    } else {
        const uint16_t style = BorderStyleOfType(last->type);
        props.borderStyle = static_cast<uint8_t>(style);
        props.borderStyle2 = static_cast<uint8_t>(style >> 8);
        props.borderWidth = MinBorderWidth(props.borderStyle2, last->width / 8 * 20);
        props.borderColor =
            last->colorIsIndex ? WordColorIndexToColor(static_cast<int32_t>(last->color)) : last->color;
    }
    shadingToBorderRecord(pap.shading, props);
}

// Overwrites a ParaProps that already holds defaults, and relies on paragraph_ describing this
// paragraph: its largest font, its place in a cell and whether another paragraph precedes it.
void DocModelBuilder::paraPropsFromPap(ParaProps& props, const Pap& pap) const {
    const uint8_t alignment = pap.jc < kAlignmentOfJc.size() ? kAlignmentOfJc[pap.jc] : 0;
    // Only the alignment and word-wrap bits are cleared first, so the other bits of the defaults
    // survive. An unknown jc counts as left.
    props.alignFlags = static_cast<uint8_t>((props.alignFlags & ~(kAlignmentBits | kWordWrap)) | alignment |
                                            kKeepWordsWhole | (pap.fWordWrap ? kWordWrap : 0));
    props.vertAlign = VerticalAlignment(pap.wAlignFont);
    props.firstIndent = pap.dxaLeft1;
    // For a hanging indent the model's left indent is where the first line starts: dxaLeft 720
    // with dxaLeft1 -360 gives 360. A positive first-line indent doesn't move it.
    props.leftIndent = pap.dxaLeft + std::min<int32_t>(pap.dxaLeft1, 0);
    props.rightIndent = pap.dxaRight;
    // Comes after the hanging indent is added, so that the hang moves to the right side together
    // with its indent.
    if (pap.fBiDi) std::swap(props.leftIndent, props.rightIndent);

    const DocLineSpacing spacing = lineSpacing(pap, paragraph_.largestFontSize);
    props.spacingRule = spacing.rule;
    props.lineSpacing = spacing.value;

    props.spaceBefore = pap.dyaBefore;
    // Automatic space overrides the stored value; it is 0 at the top of a cell and for a paragraph
    // with none before it.
    if (pap.fDyaBeforeAuto)
        props.spaceBefore =
            !paragraph_.firstInCell && paragraph_.hasPreviousParagraph ? kAutoParagraphSpace : 0;
    props.spaceAfter = pap.dyaAfter;
    if (pap.fDyaAfterAuto) props.spaceAfter = paragraph_.lastInCell ? 0 : kAutoParagraphSpace;

    const auto set = [&](uint8_t bit, bool on) {
        props.paraFlags = static_cast<uint8_t>(on ? props.paraFlags | bit : props.paraFlags & ~bit);
    };
    // The flag is only ever switched on here, and unlike onGrid this doesn't ask for a pitch.
    // Otherwise the default stands.
    if (pap.fUsePgsuSettings && reader_.currentSep().clm != 0) set(ParaFlag::kSnapToGrid, true);
    set(ParaFlag::kWidowControl, pap.fWidowControl);
    set(ParaFlag::kKeepWithNext, pap.fKeepFollow);
    set(ParaFlag::kKeepTogether, pap.fKeep);
    set(ParaFlag::kPageBreakBefore, pap.fPageBreakBefore);
    props.paraFlags2 = static_cast<uint8_t>(pap.fBiDi ? props.paraFlags2 | kRightToLeftParagraph
                                                      : props.paraFlags2 & ~kRightToLeftParagraph);
    tabsFromPap(props, pap);
    // Skips the shading too, since bordersFromPap writes both; while a text box is being sized the
    // props keep their defaults for them.
    if (!paragraph_.sizingTextBox) bordersFromPap(props, pap);
}

// Starting from the document's defaults matters because paraPropsFromPap leaves some fields and
// bits untouched. The result is the pool's index, not the props.
uint16_t DocModelBuilder::internParaProps(const Pap& pap) {
    ParaProps props = ParaProps::forDocument();
    paraPropsFromPap(props, pap);
    return document_.paraPropsPool.intern(props);
}

}  // namespace kx
