// Paragraphs of text in shapes: their DrawingML paragraph properties into paragraph records, and
// their bullets into list definitions.
#include <algorithm>

#include "docx/build/docx_format_builder.h"
#include "docx/parts/docx_attribute_values.h"
#include "ooxml/drawingml/text_body.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/list_definition.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"

namespace kx {
namespace {

// Turns a shape paragraph's properties into an interned ParaProps record and its bullet into a
// list definition, with a label cell when the bullet is a character. buildDrawingBullet drives the
// work: it stores the paragraph index, interns the run's attributes, notes their size in the
// paragraph state, then fills a definition and hands it to adoptListDefinition. The paragraph
// record is set before the bullet is looked at, so a paragraph without one still gets its
// properties.
constexpr uint8_t kDocxListKind = 11;
constexpr uint32_t kLabelAttrMask =
    TextAttrMask::kEastAsianFace | TextAttrMask::kLatinFace | ListDefinition::kInvertedMaskBit;
constexpr uint16_t kBulletFormat = 127;
constexpr uint16_t kPictureBulletFormat = 126;
constexpr uint8_t kAlignCodeMask = 0x0F;
constexpr uint8_t kKeepLatinWords = 0x40;
constexpr uint8_t kWordWrap = 0x80;

// An absent alignment gives 0, the same as left; a value without a case of its own gives 2.
uint8_t AlignCode(std::optional<TextAlign> align) {
    if (!align) return 0;
    switch (*align) {
        case TextAlign::Left:
            return 0;
        case TextAlign::Right:
            return 1;
        case TextAlign::Justified:
            return 3;
        case TextAlign::Distributed:
            return 6;
        default:
            return 2;
    }
}

// Absent, automatic and baseline share code 1; what remains after bottom and center gives 3.
uint8_t VerticalCode(std::optional<FontAlign> align) {
    if (!align || *align == FontAlign::Auto || *align == FontAlign::Baseline) return 1;
    if (*align == FontAlign::Bottom) return 0;
    if (*align == FontAlign::Center) return 2;
    return 3;
}

// Holds the value to 16 bits instead of letting it wrap: 40000 becomes 32767.
int16_t Indent(int32_t twips) {
    return int16_t(std::clamp<int32_t>(twips, INT16_MIN, INT16_MAX));
}

}  // namespace

void DocxFormatBuilder::fillDrawingParaProps(ParaProps& props, const ParagraphProperties& pPr) {
    // An absent setting counts as on, so the wrap bit stays clear only when both settings are
    // given as false.
    const bool wrap = pPr.eastAsianLineBreak.value_or(true) || pPr.latinLineBreak.value_or(true);
    // The old alignment code and wrap bit must be cleared first, or the new ones would be mixed
    // into them; bits 0x10 and 0x20 pass through unchanged.
    props.alignFlags = uint8_t((props.alignFlags & ~(kAlignCodeMask | kWordWrap)) | AlignCode(pPr.align) |
                               kKeepLatinWords | (wrap ? kWordWrap : 0));
    props.vertAlign = VerticalCode(pPr.fontAlign);
    if (pPr.indent) props.firstIndent = *pPr.indent;
    const bool rightToLeft = pPr.rtl.value_or(false);
    // Right-to-left text swaps the sides, so a marginRight of 720 lands in leftIndent. An absent
    // margin leaves the record's value alone.
    const std::optional<int32_t> left = rightToLeft ? pPr.marginRight : pPr.marginLeft;
    const std::optional<int32_t> right = rightToLeft ? pPr.marginLeft : pPr.marginRight;
    if (left) props.leftIndent = *left;
    if (right) props.rightIndent = *right;
}

// Null properties still yield a valid index, that of the document's default record.
uint16_t DocxFormatBuilder::internDrawingParaProps(const ParagraphProperties* pPr) {
    ParaProps props = ParaProps::forDocument();
    if (pPr) fillDrawingParaProps(props, *pPr);
    return document_.paraPropsPool.intern(props);
}

bool DocxFormatBuilder::buildDrawingBullet(ParagraphNode& paragraph, const ParagraphProperties& pPr,
                                           const RunProperties* run, const StyleMatrixRefs* styleRef,
                                           DocxParagraphState& state) {
    paragraph.paraIndex = internDrawingParaProps(&pPr);
    const BulletProps* bullet = pPr.bullet.get();
    if (!bullet || bullet->none) return false;
    TextAttr runAttr;
    if (run) fillDrawingTextAttr(runAttr, *run, styleRef);
    const uint16_t attr = document_.textAttrTable.intern(runAttr);
    // The attribute's size is in twentieths of a point and largestRunSize in half points, hence
    // the factor of 10: 18 pt is 360 here and 36 in the state.
    if (state.tallestAttr == DocxParagraphState::kNoRun || runAttr.size > state.largestRunSize * 10) {
        state.tallestAttr = attr;
        state.largestRunSize = runAttr.size / 10;
    }

    const bool character = bullet->kind == BulletKind::Character;
    const uint16_t format = bullet->kind == BulletKind::Picture ? kPictureBulletFormat : kBulletFormat;
    // The label cell goes in front of cells already there; a bullet that is not a character gets a
    // definition but no cell.
    if (character && bullet->character)
        paragraph.cells().insertAt(
            0, CharCell::make(bullet->character, attr, CellKind::Text, CellFlag::kLabelText));
    paragraph.setListLevel(0);

    auto definition = std::make_unique<ListDefinition>();
    definition->header2 = kDocxListKind;
    definition->attrMask = kLabelAttrMask;
    definition->levelCount = uint8_t(character ? 1 : kMaxListLevels);
    definition->labelAttr = runAttr;
    const WString face = Utf8Text(bullet->typeface.c_str());
    definition->setFirstName(face);
    definition->setSecondName(face);
    for (int i = 0; i < definition->levelCount; ++i) {
        auto level = std::make_unique<ListLevel>();
        // A negative margin is stored as 0, while the paragraph's indent keeps its sign, so -360
        // stays -360.
        level->indent0 = Indent(std::max(pPr.marginLeft.value_or(0), 0));
        level->indent1 = Indent(pPr.indent.value_or(0));
        level->bulletChar = character ? bullet->character : 0;
        level->numberStyle = format;
        definition->setLevel(i, std::move(level));
    }
    paragraph.listRef = adoptListDefinition(std::move(definition));
    return true;
}

}  // namespace kx
