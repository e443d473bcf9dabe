/*
 * Checks the height estimate for a paragraph, the extra line spacing looked up by paragraph index,
 * and the removal of the symbol font offset from a character code. The tests intern properties or
 * attributes in the fixture's document and pass the resulting indices on, so the functions must
 * resolve them through its tables. Each test gets a new document, so nothing interned in one is
 * seen by another.
 */
#include "wordproc/import/paragraph_height.h"

#include <gtest/gtest.h>

#include "wordproc/import/line_spacing.h"
#include "wordproc/import/word_chars.h"
#include "wordproc/model/font_table.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"

namespace kx {
namespace {

class ImportWithDocument : public ::testing::Test {
  protected:
    // The result is an index into the document's attribute table, valid only together with this
    // document.
    uint16_t attrWithLatinFace(const char16_t* face) {
        TextAttr attr;
        attr.latinFace = document.fontTable->addByName(face);
        return document.textAttrTable.intern(attr);
    }
    // An anchor cell naming a new frame of the given height, inline or floating.
    CharCell anchorOfFrame(int32_t height, bool inlineFrame) {
        auto* frame = new FrameNode(FrameKind::Shape);
        frame->setId(document.newFrameId());
        frame->rect = {0, 0, 300, height};
        // Bit 0 of flags1 marks the frame as inline; with it clear, the estimate leaves the
        // frame's height out.
        if (inlineFrame) frame->flags1 |= 1;
        CharCell cell{};
        cell.withAttrKind(CellKind::Anchor, 0);
        cell.setAnchor(&document, frame);
        return cell;
    }

    WpDocument document;
};

TEST_F(ImportWithDocument, EstimateParagraphHeight) {
    ParaProps single;
    single.spacingRule = SpacingRule::Proportional;
    single.lineSpacing = 100.0;
    const int32_t singleIndex = document.paraPropsPool.intern(single);
    ParaProps spaced = single;
    spaced.lineSpacing = 150.0;
    spaced.spaceBefore = 120;
    spaced.spaceAfter = 60;
    const int32_t spacedIndex = document.paraPropsPool.intern(spaced);
    const CharCell first{0, 0};  // the stored size of the default attributes, 200

    ParagraphNode plain;
    plain.cells().append(first);
    // A starting value that no expected result has, so a call that failed to write the output
    // would show.
    double extra = -1;
    EXPECT_EQ(EstimateParagraphHeight(plain, singleIndex, first, extra), 200);
    EXPECT_EQ(extra, 0.0);
    // The line's 200 gains 100 from 150 percent spacing, then 120 before and 60 after, 480 in all;
    // extra reports the spacing part alone.
    EXPECT_EQ(EstimateParagraphHeight(plain, spacedIndex, first, extra), 200 + 100 + 120 + 60);
    EXPECT_EQ(extra, 100.0);

    ParagraphNode withFloating;
    withFloating.cells().append(first);
    withFloating.cells().append(anchorOfFrame(500, false));
    EXPECT_EQ(EstimateParagraphHeight(withFloating, singleIndex, first, extra), 200);

    ParagraphNode withInline;
    withInline.cells().append(first);
    withInline.cells().append(anchorOfFrame(500, true));
    withInline.cells().append(anchorOfFrame(400, true));  // a later inline frame replaces the first
    // Neither the sum, 900, nor the tallest, 500: the last inline frame decides, here also
    // replacing the text's 200.
    EXPECT_EQ(EstimateParagraphHeight(withInline, singleIndex, first, extra), 400);
}

TEST_F(ImportWithDocument, LineSpacingOfAParagraphIndex) {
    EXPECT_EQ(ParaLineSpacingExtra(9999, 200), 100.0);  // the pool's default: 150 percent
    ParaProps exact;
    exact.spacingRule = SpacingRule::Exact;
    exact.lineSpacing = 240;
    // Exact spacing gives the difference from the line's own size, 240 - 200 = 40.
    EXPECT_EQ(ParaLineSpacingExtra(document.paraPropsPool.intern(exact), 200), 40.0);
}

TEST_F(ImportWithDocument, StripSymbolFontOffset) {
    // Face names must match exactly, case included. For a match 0xF041 loses 0xF000 and becomes
    // 0x041; otherwise the code comes back unchanged.
    const struct {
        const char16_t* face;
        uint32_t result;
    } cases[] = {{u"Symbol", 0x041}, {u"Wingdings", 0x041}, {u"Wingdings 3", 0x041}, {u"Webdings", 0x041},
                 {u"Arial", 0xF041}, {u"symbol", 0xF041},   {u"Wingdings 4", 0xF041}};
    for (const auto& [face, result] : cases)
        EXPECT_EQ(StripSymbolFontOffset(0xF041, attrWithLatinFace(face)), result);
    EXPECT_EQ(StripSymbolFontOffset(0xF041, 60000), 0xF041u);  // an attribute index past the table
}

}  // namespace
}  // namespace kx
