/*
 * Reads the CSS-like style text of a VML shape into the fields of VmlStyle. parse cuts the text at
 * semicolons, and parseDeclaration splits each piece at its colon, looks up the name and converts
 * the value to a length, a number, a flag or a code from the keyword tables. Unknown names are
 * passed over, and an unknown keyword leaves its field alone. A later declaration usually
 * overrides an earlier one, but flips add up and hiding cannot be undone. Settings for the text
 * inside the shape go to a separate layout that may not exist. The style also holds the paragraphs
 * of the text box until they are taken.
 */
#include "docx/vml/vml_style.h"

#include "base/checked.h"
#include "docx/vml/vml_values.h"
#include "ooxml/sax/sax_attributes.h"
#include "wordproc/model/paragraph_node.h"

namespace kx {
namespace {

enum class StyleName {
    Position,
    MarginLeft,
    MarginTop,
    Left,
    Top,
    Width,
    Height,
    ZIndex,
    HorizontalAlign,
    HorizontalFrom,
    VerticalAlign,
    VerticalFrom,
    TextAnchor,
    WrapLeft,
    WrapTop,
    WrapRight,
    WrapBottom,
    Flip,
    Rotation,
    Visibility,
    LayoutFlow,
    FitShapeToText,
};

constexpr SaxNameTable kStyleNames{{
    SaxName<StyleName>{"position", StyleName::Position},
    {"margin-left", StyleName::MarginLeft},
    {"margin-top", StyleName::MarginTop},
    {"left", StyleName::Left},
    {"top", StyleName::Top},
    {"width", StyleName::Width},
    {"height", StyleName::Height},
    {"z-index", StyleName::ZIndex},
    {"mso-position-horizontal", StyleName::HorizontalAlign},
    {"mso-position-horizontal-relative", StyleName::HorizontalFrom},
    {"mso-position-vertical", StyleName::VerticalAlign},
    {"mso-position-vertical-relative", StyleName::VerticalFrom},
    {"v-text-anchor", StyleName::TextAnchor},
    {"mso-wrap-distance-left", StyleName::WrapLeft},
    {"mso-wrap-distance-top", StyleName::WrapTop},
    {"mso-wrap-distance-right", StyleName::WrapRight},
    {"mso-wrap-distance-bottom", StyleName::WrapBottom},
    {"flip", StyleName::Flip},
    {"rotation", StyleName::Rotation},
    {"visibility", StyleName::Visibility},
    {"layout-flow", StyleName::LayoutFlow},
    {"mso-fit-shape-to-text", StyleName::FitShapeToText},
}};

constexpr SaxNameTable kPositions{{
    SaxName<VmlPosition>{"absolute", VmlPosition::Absolute},
    {"relative", VmlPosition::Relative},
    {"static", VmlPosition::Static},
}};

constexpr SaxNameTable kHorizontalAligns{{SaxName<int32_t>{"absolute", 0},
                                          {"left", 1},
                                          {"right", 3},
                                          {"center", 5},
                                          {"inside", 6},
                                          {"outside", 7}}};
// The left and inner margin areas share code 5, the right and outer ones code 6, so the field no
// longer tells which word the document used.
constexpr SaxNameTable kHorizontalFroms{{
    SaxName<int32_t>{"margin", 0},
    {"page", 1},
    {"text", 2},
    {"char", 3},
    {"left-margin-area", 5},
    {"inner-margin-area", 5},
    {"right-margin-area", 6},
    {"outer-margin-area", 6},
}};
constexpr SaxNameTable kVerticalAligns{{SaxName<int32_t>{"absolute", 0},
                                        {"top", 2},
                                        {"bottom", 4},
                                        {"center", 5},
                                        {"inside", 6},
                                        {"outside", 7}}};
// Not interchangeable with the horizontal table: the line is 4 here where the character is 3
// there, and the margin areas are 7 and 8 instead of 5 and 6.
constexpr SaxNameTable kVerticalFroms{{
    SaxName<int32_t>{"margin", 0},
    {"page", 1},
    {"text", 2},
    {"line", 4},
    {"top-margin-area", 7},
    {"inner-margin-area", 7},
    {"bottom-margin-area", 8},
    {"outer-margin-area", 8},
}};
constexpr SaxNameTable kTextAnchors{{SaxName<int32_t>{"top", 0}, {"middle", 1}, {"bottom", 2}}};

template <class Table, class Value>
void SetFrom(const Table& table, std::string_view value, Value& field) {
    // A word missing from the table leaves the field as it was, either its default or the value of
    // an earlier declaration.
    if (auto code = table.lookup(value)) field = *code;
}

// Used for the wrap distances, whose number is read as points: 9 gives 180 twips.
int32_t PointsToTwips(std::string_view value) {
    return PtToTwips(VmlNumber(value));
}

}  // namespace

VmlStyle::VmlStyle(DocxBuildContext* builder) : builder(builder) {}

VmlStyle::~VmlStyle() {
    // A text box whose end never came (a cut document) gives the builder its own flow back, so that
    // nothing writes into the paragraphs that go with this style.
    if (insideTextBox_ && builder) leaveTextBox();
}

// A null layout means that nothing has asked for text settings yet; parseDeclaration relies on
// that for layout-flow and mso-fit-shape-to-text.
VmlTextBoxLayout& VmlStyle::ensureTextLayout() {
    if (!textLayout) textLayout = std::make_unique<VmlTextBoxLayout>();
    return *textLayout;
}

// Hands the list over for good: a second call gets null.
std::unique_ptr<ParagraphList> VmlStyle::takeTextBoxParagraphs() {
    return std::move(textBoxParagraphs_);
}

void VmlStyle::parse(std::string_view text) {
    while (!text.empty()) {
        const size_t end = text.find(';');
        parseDeclaration(text.substr(0, end));
        // The last piece has no semicolon after it. Without this break, npos + 1 would wrap to 0,
        // nothing would be removed and the loop would not end. In "width:10pt;height:5pt" the
        // semicolon is at 10, so 11 characters go and "height:5pt" is left for the last round. An
        // empty piece, as between two semicolons, has no colon and is dropped by parseDeclaration.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

void VmlStyle::parseDeclaration(std::string_view declaration) {
    const size_t colon = declaration.find(':');
    if (colon == std::string_view::npos) return;
    const auto name = kStyleNames.lookup(VmlTrim(declaration.substr(0, colon)));
    if (!name) return;
    std::string_view value = declaration.substr(colon + 1);
    // The value ends at a second colon, if there is one: "left:1pt:2pt" gives "1pt".
    value = VmlTrim(value.substr(0, value.find(':')));
    switch (*name) {
        case StyleName::Position:
            SetFrom(kPositions, value, position);
            break;
        case StyleName::MarginLeft:
            marginLeft = VmlStyleLength(value);
            break;
        case StyleName::MarginTop:
            marginTop = VmlStyleLength(value);
            break;
        case StyleName::Left:
            left = VmlStyleLength(value);
            break;
        case StyleName::Top:
            top = VmlStyleLength(value);
            break;
        case StyleName::Width:
            width = VmlStyleLength(value);
            break;
        case StyleName::Height:
            height = VmlStyleLength(value);
            break;
        case StyleName::ZIndex:
            // A number too large for int32_t is held at the limit, so it keeps its sign and does
            // not wrap to the other end of the stacking order.
            zIndex = SaturateCast<int32_t>(VmlNumber(value));
            break;
        case StyleName::HorizontalAlign:
            SetFrom(kHorizontalAligns, value, horizontalAlign);
            break;
        case StyleName::HorizontalFrom:
            SetFrom(kHorizontalFroms, value, horizontalFrom);
            break;
        case StyleName::VerticalAlign:
            SetFrom(kVerticalAligns, value, verticalAlign);
            break;
        case StyleName::VerticalFrom:
            SetFrom(kVerticalFroms, value, verticalFrom);
            break;
        case StyleName::TextAnchor:
            // The layout is made even when the word is unknown, because ensureTextLayout runs
            // before the lookup. The two text settings below then have a layout to write to.
            SetFrom(kTextAnchors, value, ensureTextLayout().anchor);
            break;
        case StyleName::WrapLeft:
            wrapLeft = PointsToTwips(value);
            break;
        case StyleName::WrapTop:
            wrapTop = PointsToTwips(value);
            break;
        case StyleName::WrapRight:
            wrapRight = PointsToTwips(value);
            break;
        case StyleName::WrapBottom:
            wrapBottom = PointsToTwips(value);
            break;
        case StyleName::Flip:
            // Each axis is looked for by its letter, so "x y" and "xy" both set the two flips, and
            // an axis set by an earlier declaration stays set.
            flipY = flipY || value.find('y') != std::string_view::npos;
            flipX = flipX || value.find('x') != std::string_view::npos;
            break;
        case StyleName::Rotation:
            rotation = VmlRotation(value);
            break;
        case StyleName::Visibility:
            // Works one way only: a later "visible" does not show a shape that was hidden before.
            if (value == "hidden") visible = false;
            break;
        case StyleName::LayoutFlow:
            // Counts only when a layout already exists, so its place in the text matters: a
            // v-text-anchor must come earlier unless the layout was made elsewhere. Other flow
            // words leave the flag alone.
            if (textLayout && (value == "vertical" || value == "vertical-ideographic"))
                textLayout->vertical = true;
            break;
        case StyleName::FitShapeToText:
            // Needs an existing layout in the same way. Only "t" sets the flag, and no value
            // clears it.
            if (textLayout && value == "t") textLayout->fitShapeToText = true;
            break;
    }
}

}  // namespace kx
