/*
 * Reads styles parts from inline markup and checks what the style store and the builder make of
 * them. ParseStyles fills the store, after which a style's run and paragraph properties already
 * include what it inherits through its basedOn chain and the document defaults. Run and paragraph
 * properties constructed on the store draw on those styles, and the builder turns them into the
 * model's text attributes and style records. The store therefore has to be filled before
 * properties are constructed or styles are looked up.
 */
#include "docx/parts/docx_styles.h"

#include <gtest/gtest.h>

#include "docx/docx_props_fixture.h"
#include "docx/parts/docx_paragraph_properties.h"
#include "docx/parts/docx_run_properties.h"
#include "ooxml/drawingml/theme.h"
#include "wordproc/model/font_table.h"
#include "wordproc/model/style_table.h"
#include "wordproc/model/text_attr.h"

namespace kx {
namespace {

// Each layer sets something different, so a test can tell where a value came from: size 22 and 160
// after come from the document defaults, justification "both" (read as 3) from Normal.
constexpr const char* kDefaults = R"(
    <w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val="22"/></w:rPr></w:rPrDefault>
      <w:pPrDefault><w:pPr><w:spacing w:after="160"/></w:pPr></w:pPrDefault></w:docDefaults>
    <w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/>
      <w:pPr><w:jc w:val="both"/></w:pPr></w:style>)";

class DocxStylesTest : public test::DocxPropsTest {
  protected:
    // Looks the style up in the filled store and names the id in the failure when it is not there.
    const DocxStyle& Style(const char* id) {
        const DocxStyle* style = store->findStyle(id);
        EXPECT_TRUE(style) << id;
        return *style;
    }
};

// Child stands before its Parent in the part, so its chain cannot be resolved while Child is being
// read. It ends up with its own italic, Parent's bold, size 28 and indent 720, Normal's
// justification 3 and the defaults' 160 after.
TEST_F(DocxStylesTest, ChainsResolveOnceThePartIsRead) {
    ParseStyles(std::string(kDefaults) + R"(
        <w:style w:type="paragraph" w:styleId="Child"><w:basedOn w:val="Parent"/>
          <w:rPr><w:i/></w:rPr></w:style>
        <w:style w:type="paragraph" w:styleId="Parent"><w:basedOn w:val="Normal"/>
          <w:pPr><w:ind w:left="720"/></w:pPr><w:rPr><w:b/><w:sz w:val="28"/></w:rPr></w:style>
        <w:style w:type="paragraph" w:styleId="Self"><w:basedOn w:val="Self"/><w:rPr><w:caps/></w:rPr></w:style>
        <w:style w:type="paragraph" w:styleId="A"><w:basedOn w:val="B"/><w:rPr><w:sz w:val="40"/></w:rPr></w:style>
        <w:style w:type="paragraph" w:styleId="B"><w:basedOn w:val="A"/><w:rPr><w:i/></w:rPr></w:style>)");

    // A parent defined later is followed, and the default paragraph style lies beneath the chain.
    const DocxStyle& child = Style("Child");
    ASSERT_TRUE(child.runProperties() && child.paragraphProperties());
    EXPECT_TRUE(child.runProperties()->toggle(DocxToggle::Bold));
    EXPECT_TRUE(child.runProperties()->toggle(DocxToggle::Italic));
    EXPECT_EQ(child.runProperties()->size, 28);
    EXPECT_EQ(child.paragraphProperties()->left, 720);
    EXPECT_EQ(child.paragraphProperties()->justification, 3);
    EXPECT_EQ(child.paragraphProperties()->spaceAfter, 160);

    // A style based on itself, and a loop of two, end where they come back.
    const DocxStyle& self = Style("Self");
    // With nothing to inherit from but itself, Self still gets the default size 22 beside its own
    // caps.
    EXPECT_TRUE(self.runProperties()->toggle(DocxToggle::Caps));
    EXPECT_EQ(self.runProperties()->size, 22);
    // The loop resolves unevenly: A keeps its 40 and takes B's italic, but B does not take A's 40
    // and shows the default 22.
    EXPECT_EQ(Style("A").runProperties()->size, 40);
    EXPECT_TRUE(Style("A").runProperties()->toggle(DocxToggle::Italic));
    EXPECT_EQ(Style("B").runProperties()->size, 22);  // the loop is cut where it came back
}

TEST_F(DocxStylesTest, AHyperlinkStyleInAHeadingKeepsTheHeadingsSize) {
    ParseStyles(std::string(kDefaults) + R"(
        <w:style w:type="paragraph" w:styleId="Heading1"><w:basedOn w:val="Normal"/>
          <w:rPr><w:b/><w:sz w:val="32"/></w:rPr></w:style>
        <w:style w:type="character" w:styleId="Hyperlink">
          <w:rPr><w:color w:val="0563C1"/><w:u w:val="single"/></w:rPr></w:style>)");
    // Parsing the paragraph properties also yields the paragraph mark's run properties, which
    // carry the heading style's bold and size 32.
    DocxParagraphProperties heading(store.get(), true, true);
    Parse(heading, R"(<w:pPr><w:pStyle w:val="Heading1"/></w:pPr>)", kDocxParagraphPropsState);
    ASSERT_TRUE(heading.markProperties);

    DocxRunProperties link(store.get(), true);
    // The heading's properties go in before the run's own are parsed, so the character style is
    // applied over them. Hyperlink names no size, and the default 22 must not replace the
    // heading's 32 on its account.
    link.merge(*heading.markProperties);
    Parse(link, R"(<w:rPr><w:rStyle w:val="Hyperlink"/></w:rPr>)", kDocxRunPropsState);
    DocxParagraphState paragraph;
    const TextAttr& attr = document->textAttrTable.at(builder->resolveRunProperties(link, true, paragraph));
    // Sizes are read in half points and stored in twentieths of a point, so 32 becomes 320. The
    // colour is stored with its bytes reversed: 0563C1 becomes 0xC16305.
    EXPECT_EQ(attr.size, 320);
    EXPECT_TRUE(attr.style & TextStyle::kBold);
    EXPECT_TRUE(attr.style & TextStyle::kUnderline);
    EXPECT_EQ(attr.color, 0xC16305u);

    // A body paragraph gets the defaults beneath its style.
    DocxRunProperties body(store.get(), true);
    EXPECT_EQ(body.size, 22);
}

// Bold belongs to the first row's format and italic to one of an unknown type, so neither may
// reach the style's own run properties. The store counts two styles, Normal and Grid; the latent
// exception adds none.
TEST_F(DocxStylesTest, TableStyleFormatsDoNotLeakIntoTheStyle) {
    ParseStyles(std::string(kDefaults) + R"(
        <w:style w:type="table" w:styleId="Grid"><w:rPr><w:sz w:val="18"/></w:rPr>
          <w:tblStylePr w:type="firstRow"><w:rPr><w:b/></w:rPr></w:tblStylePr>
          <w:tblStylePr w:type="bogus"><w:rPr><w:i/></w:rPr></w:tblStylePr></w:style>
        <w:latentStyles><w:lsdException w:name="Normal"/></w:latentStyles>)");
    const DocxStyle& grid = Style("Grid");
    EXPECT_EQ(grid.runProperties()->size, 18);
    EXPECT_FALSE(grid.runProperties()->toggle(DocxToggle::Bold));
    EXPECT_FALSE(grid.runProperties()->toggle(DocxToggle::Italic));
    EXPECT_EQ(store->styles().size(), 2u);
}

TEST_F(DocxStylesTest, StyleRecordsTakeNamesFacesAndProperties) {
    ParseStyles(std::string(kDefaults) + R"(
        <w:style w:type="paragraph" w:styleId="Title"><w:name w:val="Title"/><w:basedOn w:val="Normal"/>
          <w:rPr><w:rFonts w:ascii="Georgia"/><w:sz w:val="56"/></w:rPr></w:style>)");
    StyleRecord record;
    builder->fillStyleRecord(record, Style("Title"), Style("Title").styleId);
    EXPECT_TRUE(record.styleName.EqualsCStr("Title"));
    EXPECT_TRUE(record.latinFontName.EqualsCStr("Georgia"));
    // The style's own 56 half points become 560, while the justification in the low four bits
    // comes from Normal.
    EXPECT_EQ(record.charProps.size, 560);
    EXPECT_EQ(record.paraProps.alignFlags & 0x0F, 3);
    // Title names Normal as its base, yet the record filled here carries no base index.
    EXPECT_EQ(record.basedOn, -1);
}

TEST_F(DocxStylesTest, ThemeFontsFallBackToTheLatinFace) {
    ThemePartReader theme(nullptr);
    Parse(theme, R"(<a:theme><a:themeElements><a:fontScheme>
        <a:majorFont><a:latin typeface="Major Latin"/><a:ea typeface=""/></a:majorFont>
        <a:minorFont><a:latin typeface="Minor Latin"/><a:ea typeface="Minor East"/></a:minorFont>
        </a:fontScheme></a:themeElements></a:theme>)");
    // The store keeps a bare pointer to a reader that lives on this test's stack, which is why it
    // is cleared again at the end.
    store->theme = &theme;
    EXPECT_EQ(builder->themeFontName("minorEastAsia"), "Minor East");
    // The major East Asian typeface is empty, so the name falls back to the major Latin face.
    EXPECT_EQ(builder->themeFontName("majorEastAsia"), "Major Latin");
    // The index taken here is what both faces of the run must resolve to, since the lookup by name
    // has to find this entry again.
    const uint16_t major = document->fontTable->addByName(u"Major Latin");

    DocxRunProperties run(store.get(), false);
    Parse(run, R"(<w:rPr><w:rFonts w:asciiTheme="majorHAnsi" w:eastAsiaTheme="majorEastAsia"/></w:rPr>)",
          kDocxRunPropsState);
    TextAttr attr;
    builder->fillTextAttr(attr, run);
    EXPECT_EQ(attr.latinFace, major);
    EXPECT_EQ(attr.eastAsianFace, major);
    store->theme = nullptr;
}

}  // namespace
}  // namespace kx
