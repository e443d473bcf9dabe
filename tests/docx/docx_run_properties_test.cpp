/*
 * Checks how run formatting becomes the TextAttr record in the document's table. RunAttr goes the
 * whole way from w:rPr children through the handler and the builder to a copy of that record. The
 * tests of merging stop at DocxRunProperties, and the one for shapes starts from a drawing run
 * with no XML. A toggle has three states, on, off and unset, and much of what is checked depends
 * on keeping off and unset apart. Sizes arrive in half-points and are stored in twips; colours
 * arrive as RRGGBB and are stored with red in the low byte.
 */
#include "docx/parts/docx_run_properties.h"

#include <gtest/gtest.h>

#include "docx/docx_props_fixture.h"
#include "docx/parts/docx_paragraph_properties.h"
#include "ooxml/drawingml/text_body.h"
#include "wordproc/model/text_attr.h"

namespace kx {
namespace {

class DocxRunPropertiesTest : public test::DocxPropsTest {
  protected:
    // The attributes of a run read from `rPr` (the children of a w:rPr) over `base`.
    TextAttr RunAttr(std::string_view rPr, const DocxRunProperties* base = nullptr) {
        DocxRunProperties run(store.get(), false);
        // The base goes in before the parse, so that what the XML states lands on top of it.
        if (base) run.merge(*base);
        Parse(run, "<w:rPr>" + std::string(rPr) + "</w:rPr>", kDocxRunPropsState);
        // Resolving a run also writes to the paragraph state, so each call starts with a new one.
        DocxParagraphState paragraph;
        return document->textAttrTable.at(builder->resolveRunProperties(run, false, paragraph));
    }
};

TEST_F(DocxRunPropertiesTest, ToggleValuesFollowXsdBoolean) {
    // An element without w:val counts as on.
    const struct {
        const char* element;
        bool on;
    } cases[] = {
        {"<w:b/>", true},
        {"<w:b w:val=\"true\"/>", true},
        {"<w:b w:val=\"1\"/>", true},
        {"<w:b w:val=\"on\"/>", true},
        {"<w:b w:val=\"false\"/>", false},
        {"<w:b w:val=\"0\"/>", false},
        {"<w:b w:val=\"off\"/>", false},
    };
    for (const auto& [element, on] : cases)
        EXPECT_EQ((RunAttr(element).style & TextStyle::kBold) != 0, on) << element;
}

TEST_F(DocxRunPropertiesTest, AnExplicitOffClearsWhatAStyleTurnedOn) {
    // The style has to be in the store before a run that names it is resolved.
    ParseStyles(R"(<w:style w:type="character" w:styleId="Loud"><w:rPr>
        <w:b/><w:i/><w:caps/><w:strike/><w:smallCaps/><w:shadow/></w:rPr></w:style>)");
    const TextAttr styled = RunAttr(R"(<w:rStyle w:val="Loud"/>)");
    EXPECT_EQ(
        styled.style & (TextStyle::kBold | TextStyle::kItalic | TextStyle::kStrike | TextStyle::kShadow),
        TextStyle::kBold | TextStyle::kItalic | TextStyle::kStrike | TextStyle::kShadow);
    EXPECT_EQ(styled.flags & (TextFlag::kAllCaps | TextFlag::kSmallCaps),
              TextFlag::kAllCaps | TextFlag::kSmallCaps);

    // Bold is the one toggle of the style the run does not mention, so it alone survives.
    const TextAttr cleared = RunAttr(R"(<w:rStyle w:val="Loud"/><w:i w:val="0"/><w:caps w:val="false"/>
        <w:strike w:val="off"/><w:smallCaps w:val="0"/><w:shadow w:val="0"/>)");
    EXPECT_EQ(
        cleared.style & (TextStyle::kBold | TextStyle::kItalic | TextStyle::kStrike | TextStyle::kShadow),
        TextStyle::kBold);
    EXPECT_EQ(cleared.flags & (TextFlag::kAllCaps | TextFlag::kSmallCaps), 0);
    // With small caps off, the small-caps size is the full size, not a reduced one.
    EXPECT_EQ(cleared.smallCapsSize, cleared.size);
}

TEST_F(DocxRunPropertiesTest, AnOffInAMergedRecordOverwritesButAnUnsetToggleKeepsTheValueBeneath) {
    // The upper record says nothing of bold and turns italic off: after the merge bold is still
    // on, italic is off and the size of 30 is taken over.
    DocxRunProperties bold;
    Parse(bold, "<w:rPr><w:b/><w:i/></w:rPr>", kDocxRunPropsState);
    DocxRunProperties over;
    Parse(over, R"(<w:rPr><w:i w:val="0"/><w:sz w:val="30"/></w:rPr>)", kDocxRunPropsState);
    bold.merge(over);
    EXPECT_TRUE(bold.toggle(DocxToggle::Bold));
    EXPECT_FALSE(bold.toggle(DocxToggle::Italic));
    EXPECT_EQ(bold.size, 30);

    // Filling works the other way round from merging: italic is already set here, so the off in
    // `over` does not touch it, and only the missing size is copied.
    DocxRunProperties filled;
    Parse(filled, R"(<w:rPr><w:i/></w:rPr>)", kDocxRunPropsState);
    filled.fillUnset(over);  // only what `filled` lacks
    EXPECT_TRUE(filled.toggle(DocxToggle::Italic));
    EXPECT_EQ(filled.size, 30);
}

// The former formatting sits in a nested w:rPr with the same element names. If it were read as
// current, the run would turn italic and its size would be 480.
TEST_F(DocxRunPropertiesTest, TrackedPropertyChangesKeepTheCurrentFormatting) {
    const TextAttr attr =
        RunAttr(R"(<w:b/><w:rPrChange w:id="1"><w:rPr><w:i/><w:sz w:val="48"/></w:rPr></w:rPrChange>)");
    EXPECT_TRUE(attr.style & TextStyle::kBold);
    EXPECT_FALSE(attr.style & TextStyle::kItalic);
    EXPECT_EQ(attr.size, kDefaultFontSize);
}

TEST_F(DocxRunPropertiesTest, SizesColoursAndPositions) {
    // 21 half-points are 10.5 points, or 210 twips.
    EXPECT_EQ(RunAttr(R"(<w:sz w:val="21"/>)").size, 210);
    // A size of zero counts as no size, so the default applies.
    EXPECT_EQ(RunAttr(R"(<w:sz w:val="0"/>)").size, kDefaultFontSize);
    const TextAttr small = RunAttr(R"(<w:sz w:val="24"/><w:smallCaps/>)");
    EXPECT_EQ(small.size, 240);
    // Small capitals are four fifths of the size: 240 * 0.8 = 192.
    EXPECT_EQ(small.smallCapsSize, 192);
    EXPECT_EQ(RunAttr(R"(<w:color w:val="FF0000"/>)").color, 0x0000FFu);
    // The vertical position is a small number held in the style bits, not a single flag, so it is
    // compared by value.
    EXPECT_EQ(RunAttr(R"(<w:vertAlign w:val="subscript"/>)").style & TextStyle::kVerticalPosition, 2);
    // A double strike sets the same bit as a single one.
    EXPECT_TRUE(RunAttr(R"(<w:dstrike/>)").style & TextStyle::kStrike);
    const TextAttr none = RunAttr(R"(<w:u w:val="none"/>)");
    EXPECT_FALSE(none.style & TextStyle::kUnderline);
    const TextAttr spaced = RunAttr(R"(<w:spacing w:val="-20"/>)");
    EXPECT_EQ(spaced.spacing, -20);
    // The flag tells readers of the record which unit the spacing is in.
    EXPECT_TRUE(spaced.flags & TextFlag::kSpacingInTwips);
    // Embossed text on no background would vanish in white.
    EXPECT_EQ(RunAttr(R"(<w:emboss/><w:color w:val="FFFFFF"/>)").color, 0u);
}

TEST_F(DocxRunPropertiesTest, ShadingAndHighlightBehindText) {
    // "nil" paints nothing even with a fill given, and "clear" ignores the pattern colour and
    // paints only a real fill. pct12 means 12.5 percent of black on white: 255 less an eighth is
    // 223, or 0xDF. pct13 is not a pattern the format defines, and it paints white rather than
    // nothing.
    const struct {
        const char* rPr;
        bool painted;
        uint32_t background;
    } cases[] = {
        {R"(<w:shd w:val="nil" w:color="auto" w:fill="000000"/>)", false, kNoBackground},
        {R"(<w:shd w:val="clear" w:color="000000" w:fill="auto"/>)", false, kNoBackground},
        {R"(<w:shd w:val="clear" w:color="auto" w:fill="auto"/>)", false, kNoBackground},
        {R"(<w:shd w:val="clear" w:color="auto" w:fill="FFFF00"/>)", true, 0x00FFFF},
        {R"(<w:shd w:val="pct12" w:color="auto" w:fill="auto"/>)", true, 0xDFDFDF},
        {R"(<w:shd w:val="pct13" w:color="auto" w:fill="auto"/>)", true, 0xFFFFFF},
        {R"(<w:highlight w:val="darkMagenta"/>)", true, 0x800080},
        {R"(<w:highlight w:val="none"/>)", false, kNoBackground},
    };
    for (const auto& [rPr, painted, background] : cases) {
        const TextAttr attr = RunAttr(rPr);
        EXPECT_EQ(attr.hasBackground != 0, painted) << rPr;
        EXPECT_EQ(attr.background, background) << rPr;
    }
}

// Automatic text is black until the shading behind it is dark enough to hide it; the switch to
// white falls between 75 and 80 percent.
TEST_F(DocxRunPropertiesTest, AutomaticColourOnDarkCellsAndInLinks) {
    const struct {
        const char* val;
        uint32_t color;
    } cells[] = {{"pct80", 0xFFFFFF}, {"pct75", 0x000000}};
    for (const auto& [val, color] : cells) {
        DocxShading shading;
        // Each shading value has a flag beside it saying it was given. No parser runs here, so the
        // test sets both.
        shading.val = val, shading.valGiven = true;
        shading.color = "auto", shading.colorGiven = true;
        // The state only points to the shading, which has to live until the run is resolved.
        DocxParagraphState paragraph{.inCell = true, .cellShading = &shading};
        DocxRunProperties run(store.get(), false);
        EXPECT_EQ(document->textAttrTable.at(builder->resolveRunProperties(run, false, paragraph)).color,
                  color)
            << val;
    }
    DocxRunProperties link(store.get(), false);
    Parse(link, R"(<w:rPr><w:u w:val="none"/></w:rPr>)", kDocxRunPropsState);
    DocxParagraphState paragraph;
    // The second argument is true for a link, and automatic colour then comes out as 0x010101,
    // which can be told from the pure black of ordinary text.
    EXPECT_EQ(document->textAttrTable.at(builder->resolveRunProperties(link, true, paragraph)).color,
              0x010101u);
    // Resolving stores the table index in the run and, as this is the paragraph's first run,
    // records it as the tallest too.
    EXPECT_EQ(paragraph.tallestAttr, link.attrIndex);
}

TEST_F(DocxRunPropertiesTest, FontNamesOfARunReplaceTheThemeFontsOfTheStyle) {
    DocxRunProperties style;
    Parse(style, R"(<w:rPr><w:rFonts w:eastAsiaTheme="minorEastAsia" w:ascii="Arial"/></w:rPr>)",
          kDocxRunPropsState);
    DocxRunProperties run;
    Parse(run, R"(<w:rPr><w:rFonts w:eastAsia="Batang"/></w:rPr>)", kDocxRunPropsState);
    // Naming an East Asian face must also drop the theme font set for that script, or both would
    // claim it. The run says nothing about the Ascii face, so Arial stays.
    style.merge(run);
    EXPECT_EQ(std::u16string_view(style.fontNames.faces[DocxFontNames::EastAsia]), u"Batang");
    EXPECT_EQ(style.fontNames.theme(DocxFontNames::EastAsia), "");
    EXPECT_EQ(std::u16string_view(style.fontNames.faces[DocxFontNames::Ascii]), u"Arial");
}

TEST_F(DocxRunPropertiesTest, TextInShapesSaysOffWithZero) {
    RunProperties run(nullptr);
    // Bold is given as off here, not left unset, and "noStrike" is a value that means no strike.
    // Neither may set a bit, which is why the whole style is compared below.
    run.bold = false;
    run.italic = true;
    run.size = 12;
    run.strike = "noStrike";
    run.baseline = -25;
    const TextAttr& attr = document->textAttrTable.at(builder->internDrawingRun(run, nullptr));
    // The 2 is the subscript position, which comes from the negative baseline.
    EXPECT_EQ(attr.style, TextStyle::kItalic | 2);
    // Sizes of drawing text are in points, not half-points: 12 * 20 = 240.
    EXPECT_EQ(attr.size, 240);
    RunProperties plain(nullptr);
    // A drawing run without a size gets 18 points, or 360 twips.
    EXPECT_EQ(document->textAttrTable.at(builder->internDrawingRun(plain, nullptr)).size, 360);
}

}  // namespace
}  // namespace kx
