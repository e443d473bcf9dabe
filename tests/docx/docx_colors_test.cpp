/*
 * Checks how Word and VML colour strings, the font table and the settings part turn into engine
 * values. The colour tests call the parsers directly and need no document. The fixture tests feed
 * XML through a handler into the shared store; for fonts the builder then makes the document's
 * font table from it, so parsing has to come first.
 */
#include "docx/parts/docx_colors.h"

#include <gtest/gtest.h>

#include "docx/docx_props_fixture.h"
#include "docx/parts/docx_attribute_values.h"
#include "docx/parts/docx_font_table.h"
#include "wordproc/model/font_table.h"

namespace kx {
namespace {

// Results hold red in the low byte and blue in the third, so FF0000 comes back as 0x0000FF. A
// short string is read as a right-aligned hex number: 12 means blue 0x12, hence 0x120000. A word
// that is neither a known name nor hex gives white.
TEST(DocxColors, WordColours) {
    const struct {
        const char* text;
        uint32_t color;
    } cases[] = {
        {"FF0000", 0x0000FF}, {"#FF0000", 0x0000FF},    {"#f00", 0x0000FF}, {"#00ff00 [3]", 0x00FF00},
        {"auto", 0x000000},   {"darkYellow", 0x008080}, {"zzz", 0xFFFFFF},  {"12", 0x120000},
    };
    for (const auto& [text, color] : cases)
        EXPECT_EQ(ParseWordColor(text), color) << text;
}

TEST(DocxColors, VmlFillModifiers) {
    const uint32_t base = 64 | (128 << 8) | (255 << 16);
    // Darkening scales each channel by the argument over 255: 64 * 128 / 255 gives 32, 128 gives
    // 64 and 255 gives 128.
    EXPECT_EQ(ParseVmlFillColor("fill darken(128)", base), 32u | (64u << 8) | (128u << 16));
    EXPECT_EQ(ParseVmlFillColor("fill lighten(0)", base), 0xFFFFFFu);
    EXPECT_EQ(ParseVmlFillColor("fill", base), base);
    // An unknown modifier yields black, while a bare "fill" keeps the base and a colour name
    // ignores it.
    EXPECT_EQ(ParseVmlFillColor("fill blur(3)", base), 0u);
    EXPECT_EQ(ParseVmlFillColor("red", base), 0x0000FFu);
}

TEST(DocxColors, DarkColours) {
    EXPECT_TRUE(DocxFormatBuilder::isDarkColor(0x3C3C3C));
    // Pure red counts as dark and pure green does not, so the channels do not weigh the same.
    EXPECT_TRUE(DocxFormatBuilder::isDarkColor(0x0000FF));
    EXPECT_FALSE(DocxFormatBuilder::isDarkColor(0x00FF00));
}

class DocxFontTableTest : public test::DocxPropsTest {
  protected:
    void ParseFonts(std::string_view body) {
        DocxFontTableHandler handler(*store);
        Parse(handler, "<w:fonts>" + std::string(body) + "</w:fonts>");
    }
};

TEST_F(DocxFontTableTest, TheFirstFaceIsNoSymbolFontAndSerifIsDropped) {
    ParseFonts(R"(<w:font w:name="Wingdings"><w:charset w:val="02"/></w:font>
        <w:font w:name="Serif"/>
        <w:font w:name="Calibri"><w:family w:val="swiss"/><w:pitch w:val="variable"/></w:font>)");
    ASSERT_TRUE(builder->buildFontTable());
    const FontTable& fonts = *document->fontTable;
    ASSERT_EQ(fonts.count(), 3u);  // the engine's default face stays first
    EXPECT_EQ(std::u16string_view(fonts.faceName(1)), u"Calibri");
    EXPECT_EQ(fonts.at(1)->pitchAndFamily, 2);
    EXPECT_EQ(std::u16string_view(fonts.faceName(2)), u"Wingdings");
    EXPECT_EQ(fonts.at(2)->charSet, 2);
    EXPECT_EQ(builder->faceIndex(u"Calibri"), 1);
    // An unknown name falls back to index 0, the default face, so 0 alone does not tell whether a
    // font was found.
    EXPECT_EQ(builder->faceIndex(u"Missing"), 0);
}

TEST_F(DocxFontTableTest, AnEmptyFontTableLeavesTheEnginesFonts) {
    const size_t before = document->fontTable->count();
    ParseFonts("");
    EXPECT_TRUE(builder->buildFontTable());
    EXPECT_EQ(document->fontTable->count(), before);
}

TEST_F(DocxFontTableTest, Settings) {
    DocxSettings& settings = store->ensureSettings();
    Parse(settings, R"(<w:settings><w:evenAndOddHeaders w:val="0"/><w:defaultTabStop w:val="720"/>
        <w:documentProtection w:edit="readOnly" w:salt="abc"/>
        <w:compat><w:balanceSingleByteDoubleByteWidth/></w:compat>
        <w:footnotePr><w:numStart w:val="3"/></w:footnotePr><w:rsids><w:gutterAtTop/></w:rsids>
        <w:clrSchemeMapping w:bg1="light1" w:t1="dark1" w:accent1="accent1"/></w:settings>)");
    EXPECT_TRUE(settings.evenAndOddHeaders);
    EXPECT_EQ(settings.defaultTabStop, 720);
    EXPECT_TRUE(settings.readOnly);
    EXPECT_TRUE(settings.passwordSet);
    EXPECT_TRUE(settings.balanceSingleByteDoubleByteWidth);
    EXPECT_EQ(settings.footnoteStart, 3);
    EXPECT_FALSE(settings.gutterAtTop);  // inside an element that is skipped
    ASSERT_EQ(settings.colorMappingCount, 3u);
    EXPECT_STREQ(settings.colorMapping.entries[0].name, "bg1");
    EXPECT_EQ(settings.colorMapping.entries[0].slot, SchemeSlot::Light1);
    // The attribute t1 is stored under the name tx1; entries keep the order of the attributes.
    EXPECT_STREQ(settings.colorMapping.entries[1].name, "tx1");
    EXPECT_EQ(settings.colorMapping.entries[1].slot, SchemeSlot::Dark1);

    // Layout adds the tab stop to a position on the line.
    for (const char* tab : {"2147483647", "-2147483648"}) {
        // These are the two ends of the signed 32-bit range, where a later addition could
        // overflow.
        Parse(settings, std::string("<w:settings><w:defaultTabStop w:val=\"") + tab + "\"/></w:settings>");
        EXPECT_GE(settings.defaultTabStop, 0) << tab;
        EXPECT_LE(settings.defaultTabStop, kDocxMaxPageSide) << tab;
    }
}

}  // namespace
}  // namespace kx
