/*
 * Checks paragraph formatting at two stages: the values a w:pPr handler holds after parsing, and
 * the ParaProps record the format builder makes from them. Read serves the first stage, and
 * Convert goes on from it, interning the properties and fetching the record from the document's
 * pool. What surrounds the paragraph, such as a cell, a grid or its largest run, is passed apart
 * from the XML in a DocxParagraphState, so the same w:pPr can give different records. Indents, tab
 * positions and space before and after are in twips; line spacing is twips or a percentage,
 * depending on the rule.
 */
#include "docx/parts/docx_paragraph_properties.h"

#include <gtest/gtest.h>

#include "docx/docx_props_fixture.h"
#include "docx/parts/docx_numbering.h"
#include "docx/parts/docx_value_codes.h"
#include "wordproc/model/para_props.h"

namespace kx {
namespace {

class DocxParagraphPropertiesTest : public test::DocxPropsTest {
  protected:
    // Clearing is a step of its own after the parse: a "clear" tab can follow the stop it removes,
    // so the list is settled only once the whole w:pPr is read.
    std::unique_ptr<DocxParagraphProperties> Read(std::string_view pPr) {
        auto props = std::make_unique<DocxParagraphProperties>(store.get(), true, true);
        Parse(*props, "<w:pPr>" + std::string(pPr) + "</w:pPr>", kDocxParagraphPropsState);
        props->removeClearedTabStops();
        return props;
    }
    // The record is returned by value, so it can still be compared after later conversions add to
    // the pool.
    ParaProps Convert(std::string_view pPr, DocxParagraphState paragraph = {}) {
        const auto props = Read(pPr);
        return document->paraPropsPool.at(builder->internParagraphProps(props.get(), paragraph));
    }
};

TEST_F(DocxParagraphPropertiesTest, IndentsTogglesAndTabStopsAsRead) {
    auto p = Read(R"(<w:ind w:firstLine="720" w:hanging="360"/><w:ind w:left="20000"/><w:keepNext/>
        <w:suppressAutoHyphens/><w:widowControl w:val="0"/><w:pageBreakBefore w:val="true"/>
        <w:tabs><w:tab w:val="left" w:pos="720"/><w:tab w:val="left" w:pos="2160"/>
          <w:tab w:val="right" w:pos="2160"/><w:tab w:val="clear" w:pos="720"/></w:tabs>)");
    // A hanging indent beats a first-line indent in the same element, so the 720 is dropped. The
    // second w:ind gives neither and leaves the 360 alone.
    EXPECT_EQ(p->firstLine, 0);
    EXPECT_EQ(p->hanging, 360);
    EXPECT_EQ(p->left, 0);  // 20000 is past the limit
    EXPECT_EQ(p->keepNext, 1);
    EXPECT_EQ(p->suppressAutoHyphens, 0);
    EXPECT_EQ(p->widowControl, 0);
    EXPECT_EQ(p->pageBreakBefore, 1);
    // Four tab elements leave one stop: the clear removes 720, and the second stop at 2160
    // replaces the first, turning left into right.
    ASSERT_EQ(p->tabStops.size(), 1u);
    EXPECT_EQ(p->tabStops[0].position, 2160);
    EXPECT_STREQ(p->tabStops[0].kind, "right");
}

// The indents come before w:numPr here, so they have already been read when the zero id resets
// them.
TEST_F(DocxParagraphPropertiesTest, NumberingIdZeroClearsTheListIndents) {
    auto p = Read(
        R"(<w:ind w:left="720" w:hanging="360"/><w:numPr><w:ilvl w:val="0"/><w:numId w:val="0"/></w:numPr>)");
    EXPECT_FALSE(p->numbering);
    EXPECT_EQ(p->left, 0);
    EXPECT_EQ(p->hanging, 0);
}

// w:pPrChange wraps the former properties in a w:pPr with the same element names. Were its
// children read as current ones, right alignment and the 1440 indent would replace the centring.
TEST_F(DocxParagraphPropertiesTest, TrackedChangesKeepTheCurrentFormatting) {
    auto p = Read(R"(<w:jc w:val="center"/><w:pPrChange w:id="3"><w:pPr><w:jc w:val="right"/>
        <w:ind w:left="1440"/></w:pPr></w:pPrChange>)");
    EXPECT_EQ(p->justification, 2);
    EXPECT_EQ(p->left, 0);
}

TEST_F(DocxParagraphPropertiesTest, IndentsSpacingAndFlagsIntoTheRecord) {
    const ParaProps props = Convert(R"(<w:ind w:left="720" w:hanging="360"/><w:jc w:val="both"/>
        <w:spacing w:before="120" w:after="240" w:line="360" w:lineRule="exact"/><w:keepLines/>)");
    // The hanging part becomes a negative first indent and is also taken off the left one: 720 -
    // 360 = 360.
    EXPECT_EQ(props.firstIndent, -360);
    EXPECT_EQ(props.leftIndent, 360);
    EXPECT_EQ(props.alignFlags & 0x0F, 3);
    EXPECT_EQ(props.spacingRule, SpacingRule::Exact);
    EXPECT_EQ(props.lineSpacing, 360.0);
    EXPECT_EQ(props.spaceBefore, 120);
    EXPECT_EQ(props.spaceAfter, 240);
    EXPECT_TRUE(props.paraFlags & ParaFlag::kKeepTogether);
    // The XML does not mention widow control, so it is on by default.
    EXPECT_TRUE(props.paraFlags & ParaFlag::kWidowControl);
    EXPECT_EQ(props.defaultTab, 360);
    // An exact height is its size whatever its sign: a negative one would fold the lines over
    // each other.
    EXPECT_EQ(Convert(R"(<w:spacing w:line="-360" w:lineRule="exact"/>)").lineSpacing, 360.0);

    // At-least spacing is the model's additive rule, adding what the height exceeds the font size
    // by; a height below single spacing (here 131 percent of the 12-point size) keeps the single
    // line, and one below the font size too.
    const ParaProps single = Convert(R"(<w:spacing w:line="240" w:lineRule="auto"/>)");
    // Asserted, because the sums below rest on it: 131 percent of 240 twips is 314.4, which is
    // 74.4 above the font size.
    ASSERT_EQ(single.spacingRule, SpacingRule::Proportional);
    ASSERT_DOUBLE_EQ(single.lineSpacing, 131.0);
    // A largest run of 24 half-points is 240 twips. 400 adds 400 - 240 = 160; 300 exceeds the font
    // size but not the 314.4 of a single line, so it adds 74.4, as 200 does.
    const std::pair<const char*, double> atLeastCases[] = {{"400", 160.0}, {"300", 74.4}, {"200", 74.4}};
    for (const auto& [line, added] : atLeastCases) {
        // w:lineRule stands before w:line here and after it in the other cases, so the result must
        // not depend on attribute order.
        const ParaProps atLeast =
            Convert(std::string(R"(<w:spacing w:lineRule="atLeast" w:line=")") + line + R"("/>)",
                    {.largestRunSize = 24});
        EXPECT_EQ(atLeast.spacingRule, SpacingRule::Additive);
        EXPECT_DOUBLE_EQ(atLeast.lineSpacing, added) << line;
    }
    // Automatic spacing vanishes at the top of a cell.
    EXPECT_EQ(Convert(R"(<w:spacing w:beforeAutospacing="1"/>)").spaceBefore, 280);
    EXPECT_EQ(Convert(R"(<w:spacing w:beforeAutospacing="1"/>)", {.firstInCell = true}).spaceBefore, 0);
}

TEST_F(DocxParagraphPropertiesTest, TenTabStopsAndTheLastBorderSide) {
    std::string tabs = "<w:tabs>";
    // One stop more than the record has room for: the eleventh, at 1100, is dropped and the last
    // slot keeps the tenth, at 1000.
    for (int i = 1; i <= 11; ++i)
        tabs += "<w:tab w:val=\"decimal\" w:leader=\"dot\" w:pos=\"" + std::to_string(i * 100) + "\"/>";
    tabs += "</w:tabs>";
    const ParaProps props = Convert(tabs + R"(<w:pBdr><w:top w:val="single" w:sz="4" w:color="FF0000"/>
        <w:bottom w:val="double" w:sz="8" w:color="0000FF"/><w:left w:val="nil"/></w:pBdr>)");
    EXPECT_EQ(props.tabPos[kTabStopCount - 1], 1000);
    EXPECT_EQ(props.tabKind[0], TabKind::Decimal);
    EXPECT_EQ(props.tabLeader[0], '.');
    // A side whose value is "nil" sets no bit.
    EXPECT_EQ(props.borderSides, BorderSide::kTop | BorderSide::kBottom);
    // The record has one colour, width and style for all its sides, and the last drawn side, the
    // bottom, supplies them. Its 0000FF is stored with blue in the high byte.
    EXPECT_EQ(props.borderColor, 0xFF0000u);
    // w:sz counts eighths of a point: 8 is one point, or 20 twips. The top border would have given
    // 10.
    EXPECT_EQ(props.borderWidth, 20);
    EXPECT_EQ(props.borderStyle2, 2);
}

TEST_F(DocxParagraphPropertiesTest, ParagraphShading) {
    // Colours are stored with red in the low byte, so FFFF00 becomes 0x00FFFF. A clear shade takes
    // its fill, and a pattern with a colour keeps both colour and pattern number. With everything
    // automatic, pct25 is mixed into a plain grey instead: 255 less a quarter is 191, or 0xBF.
    const struct {
        const char* shd;
        int32_t fore;
        uint8_t pattern;
    } cases[] = {
        {R"(<w:shd w:val="nil" w:color="auto" w:fill="auto"/>)", kNoShadeColor, kNoShadePattern},
        {R"(<w:shd w:val="clear" w:color="000000" w:fill="auto"/>)", kNoShadeColor, kNoShadePattern},
        {R"(<w:shd w:val="clear" w:color="auto" w:fill="FFFF00"/>)", 0x00FFFF, kNoShadePattern},
        {R"(<w:shd w:val="pct25" w:color="FF0000" w:fill="auto"/>)", 0x0000FF, 4},
        {R"(<w:shd w:val="pct25" w:color="auto" w:fill="auto"/>)", 0xBFBFBF, kNoShadePattern},
        {R"(<w:shd w:val="diagCross" w:color="00FF00" w:fill="FFFFFF"/>)", 0x00FF00, 15},
    };
    for (const auto& [shd, fore, pattern] : cases) {
        const ParaProps props = Convert(shd);
        EXPECT_EQ(props.shadeColor, fore) << shd;
        EXPECT_EQ(props.shadePattern, pattern) << shd;
    }
    EXPECT_EQ(Convert(R"(<w:shd w:val="solid" w:color="auto"/>)", {.inCell = true}).shadeColor,
              kNoShadeColor);
}

TEST_F(DocxParagraphPropertiesTest, LinesSnapToTheDocumentGrid) {
    const DocxDocumentGrid grid{.linePitch = 360};
    // The state holds only a pointer to the grid, so the grid has to outlive it.
    const DocxParagraphState onGrid{.grid = &grid, .largestRunSize = 24};
    const ParaProps snapped = Convert(R"(<w:spacing w:line="240" w:lineRule="auto"/>)", onGrid);
    EXPECT_EQ(snapped.spacingRule, SpacingRule::Proportional);
    EXPECT_DOUBLE_EQ(snapped.lineSpacing, 150.0);  // one 360-twip grid line for a 240-twip font
    EXPECT_TRUE(snapped.paraFlags & ParaFlag::kSnapToGrid);
    // An exact height is not rounded to the grid: 300 stays 300 rather than growing to the 360
    // pitch.
    const ParaProps exact = Convert(R"(<w:spacing w:line="-300" w:lineRule="exact"/>)", onGrid);
    EXPECT_EQ(exact.spacingRule, SpacingRule::Exact);
    EXPECT_DOUBLE_EQ(exact.lineSpacing, 300.0);
    // Off the grid, an at-least height adds what it exceeds the font size by, and never less than
    // single spacing does.
    const std::pair<const char*, double> atLeastCases[] = {{"400", 160.0}, {"200", 74.4}};
    for (const auto& [line, added] : atLeastCases) {
        // The paragraph opts out of the grid itself while the state still carries one, and gets
        // the same figures as with no grid at all.
        const std::string pPr = std::string(R"(<w:snapToGrid w:val="0"/><w:spacing w:line=")") + line +
                                R"(" w:lineRule="atLeast"/>)";
        const ParaProps atLeast = Convert(pPr, onGrid);
        EXPECT_EQ(atLeast.spacingRule, SpacingRule::Additive);
        EXPECT_DOUBLE_EQ(atLeast.lineSpacing, added) << line;
    }
    // Without a pitch there is no grid, and nothing divides by it.
    const DocxDocumentGrid none{.linePitch = 0};
    EXPECT_FALSE(Convert("", {.grid = &none}).paraFlags & ParaFlag::kSnapToGrid);
}

TEST_F(DocxParagraphPropertiesTest, HeightHelpers) {
    ParaProps props = ParaProps::forDocument();
    props.spacingRule = SpacingRule::Proportional;
    props.lineSpacing = 150.0;
    props.spaceBefore = 100;
    const uint16_t index = builder->internParaPropsCopy(props);
    // The size is in half-points: 24 is 240 twips, and 150 percent of that is 360, so the extra is
    // 120.
    EXPECT_EQ(builder->extraLeading(index, 24), 120);
    // Font size, extra leading and space before: 240 + 120 + 100 = 460.
    EXPECT_EQ(builder->paragraphHeight(index, 24), 460);
}

}  // namespace
}  // namespace kx
