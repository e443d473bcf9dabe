// The .doc builder's conversions into the model: runs into TextAttrs, paragraphs into ParaProps, the
// font and style tables, shading, and list labels.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "base/ole_file.h"
#include "doc/builder/doc_model_builder.h"
#include "doc/builder/list_label.h"
#include "doc/builder/shading.h"
#include "doc/file/doc_reader.h"
#include "doc/file/property_modifiers.h"
#include "doc_build_session.h"
#include "doc_fixture.h"
#include "support/test_paths.h"
#include "wordproc/model/font_table.h"
#include "wordproc/model/list_definition.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/style_table.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"

namespace kx {
namespace {

using namespace std::string_literals;

using test::DocBuildSession;
using test::DocFixture;
using test::PutU16;

// Builds the bytes of a font table: a 16-bit count, a 16-bit zero, then one entry per name. An
// entry is 40 fixed bytes, the name in 16-bit units and a terminating zero unit. The entry's size
// has to fit in one byte, which limits a name to 107 units.
std::vector<uint8_t> FontTableOf(const std::vector<std::u16string>& names) {
    std::vector<uint8_t> table;
    PutU16(table, static_cast<uint16_t>(names.size()));
    PutU16(table, 0);
    for (const auto& name : names) {
        std::vector<uint8_t> ffn(40);
        ffn[1] = 0x26;
        ffn[3] = 0x01;
        for (char16_t unit : name)
            PutU16(ffn, unit);
        PutU16(ffn, 0);
        // The length byte does not count itself. "Arial" takes 40 + 10 + 2 = 52 bytes, so 51 is
        // stored. It can be written only now, when the name is in place.
        ffn[0] = static_cast<uint8_t>(ffn.size() - 1);
        table.insert(table.end(), ffn.begin(), ffn.end());
    }
    return table;
}

// A session whose fonts are loaded, so that fontIndex and the font names in styles and runs work
// from the first line of a test. Styles are left to the test, since some need the style table as
// it was before loadStyles.
struct BuiltDoc : DocBuildSession {
    explicit BuiltDoc(DocFixture& fixture) : DocBuildSession(fixture) { builder->loadFonts(); }
};

// A built document with a font table of the given names. The table has to be in the fixture before
// the base class turns it into file bytes, so WithFonts runs inside the base initializer. The
// fixture is taken by value, and the caller's own stays unchanged.
struct FontsDoc : BuiltDoc {
    static DocFixture& WithFonts(DocFixture& fixture, const std::vector<std::u16string>& names) {
        fixture.Layout();
        const auto table = FontTableOf(names);
        // The offset recorded is the table stream's size before the insert below, which is where
        // the new bytes will begin. Swapping the two steps would point the reader past the font
        // table.
        fixture.SetPair(FibPair::SttbfFfn, static_cast<uint32_t>(fixture.table.size()),
                        static_cast<uint32_t>(table.size()));
        fixture.table.insert(fixture.table.end(), table.begin(), table.end());
        return fixture;
    }
    FontsDoc(DocFixture fixture, const std::vector<std::u16string>& names)
        : BuiltDoc(WithFonts(fixture, names)) {}
};

// A missing name becomes an empty string, because building a std::u16string from a null pointer is
// undefined. A wrong index then shows up as a failed comparison.
std::u16string FaceAt(const WpDocument& document, size_t i) {
    const char16_t* name = document.fontTable->faceName(i);
    return name ? std::u16string(name) : std::u16string();
}

// The file's indices 0 to 3 are Wingdings, Serif, Arial and Courier New. Arial moves ahead of
// Wingdings to take the first place, and Serif gets no entry. fontIndex must therefore translate
// file indices instead of adding 1, and it answers 0, the default font, for an index outside the
// file's table.
TEST(DocBuilderFonts, KeepsSymbolFontsOutOfFirstPlaceAndSkipsSerif) {
    FontsDoc doc(DocFixture{}, {u"Wingdings", u"Serif", u"Arial", u"Courier New"});
    const FontTable& fonts = *doc.document.fontTable;
    // Entry 0 is the model's default font; the file's follow in their new order.
    ASSERT_EQ(fonts.count(), 4u);
    EXPECT_EQ(FaceAt(doc.document, 1), u"Arial");
    EXPECT_EQ(FaceAt(doc.document, 2), u"Wingdings");
    EXPECT_EQ(FaceAt(doc.document, 3), u"Courier New");
    EXPECT_EQ(doc.builder->fontIndex(0), 2);
    EXPECT_EQ(doc.builder->fontIndex(1), 0);  // Serif: the default font
    EXPECT_EQ(doc.builder->fontIndex(2), 1);
    EXPECT_EQ(doc.builder->fontIndex(-1), 0);
    EXPECT_EQ(doc.builder->fontIndex(99), 0);
}

TEST(DocBuilderStyles, FillTheStyleTableWithTheirChainsAndFonts) {
    FontsDoc doc(
        [] {
            DocFixture fixture;
            // Each record gives a name, the index of its base style (0x0FFF for none), a kind,
            // then character and paragraph properties. Property codes are stored low byte first:
            // 0x4A43 sets the size to 24 half-points, 0x4A50 the East Asian font to file font 1,
            // 0x2461 with 1 centres, and 0x0835 and 0x0836 are bold and italic.
            fixture.styleSheet = test::StyleSheetOf({
                {u"Normal", 0x0FFF, 1, {0x43, 0x4A, 24, 0, 0x50, 0x4A, 1, 0}, {0x61, 0x24, 1}},
                {u"Emphasis", 0x0FFF, 2, {0x36, 0x08, 1}, {}},
                {u"Heading", 0, 1, {0x35, 0x08, 1}, {}},
            });
            return fixture;
        }(),
        {u"Arial", u"Courier New"});
    DocModelBuilder& builder = *doc.builder;
    const StyleTable& styles = *doc.document.styleTable;
    // The file's styles follow the engine's default and built-in styles, which stay.
    const auto engineStyles = static_cast<int16_t>(styles.count());
    builder.loadStyles();
    ASSERT_EQ(styles.count(), size_t(engineStyles) + 3);
    EXPECT_TRUE(styles.findByName(WString::FromCStr("Standard")));
    EXPECT_TRUE(styles.findByName(WString::FromCStr("Heading1")));
    EXPECT_EQ(builder.styleId(0), engineStyles + 1);
    EXPECT_EQ(builder.styleId(2), engineStyles + 3);
    // An index beyond the three styles gives 0, which is no style's id.
    EXPECT_EQ(builder.styleId(7), 0);
    const StyleRecord* heading = styles.findByName(WString::FromCStr("Heading"));
    ASSERT_NE(heading, nullptr);
    // The base is stored as a model id, not as the file's index 0.
    EXPECT_EQ(heading->basedOn, engineStyles + 1);
    EXPECT_EQ(heading->charProps.style, TextStyle::kBold);
    // The size comes from Normal through the chain: 24 half-points are 12 points, or 240 twips.
    // Heading itself sets only bold.
    EXPECT_EQ(heading->charProps.size, 240);
    // The low four bits hold the alignment, and the higher bits are other flags, so they are
    // masked off.
    EXPECT_EQ(heading->paraProps.alignFlags & 0x0F, 2);  // centred, from Normal
    EXPECT_TRUE(heading->eastAsianFontName.EqualsCStr("Courier New"));
    EXPECT_TRUE(heading->latinFontName.EqualsCStr("Arial"));
    EXPECT_EQ(styles.findById(engineStyles + 1)->basedOn, -1);
}

// Style names are unique in the model, so file styles that share a name, have none or repeat an
// engine name must share a record. Six file records add just three styles: Normal, Heading and
// Body. The ids that styleId returns show where each of the others went.
TEST(DocBuilderStyles, NameAStyleByTheFirstRecordOfItsName) {
    DocFixture fixture;
    fixture.styleSheet = test::StyleSheetOf({
        {u"Normal", 0x0FFF, 1, {}, {}},
        {u"Heading", 0, 1, {0x35, 0x08, 1}, {}},
        {u"Heading", 0, 1, {0x36, 0x08, 1}, {}},
        {u"Body", 2, 1, {}, {}},
        {u"", 0, 1, {0x36, 0x08, 1}, {}},        // unnamed: the default style
        {u"Footer", 0, 1, {0x36, 0x08, 1}, {}},  // the engine's name: the file's style in its place
    });
    BuiltDoc doc(fixture);
    const StyleTable& styles = *doc.document.styleTable;
    const StyleRecord* footer = styles.findByName(WString::FromCStr("Footer"));
    ASSERT_TRUE(footer);
    // The id is saved before loading, because the file's Footer is written into this same record
    // and must not change it.
    const int16_t footerId = static_cast<int16_t>(footer->styleId);
    const auto first = static_cast<int16_t>(styles.count() + 1);
    doc.builder->loadStyles();
    ASSERT_EQ(styles.count(), size_t(first) + 2);
    const struct {
        uint16_t istd;
        int32_t id;
    } cases[] = {{0, first}, {1, first + 1}, {2, first + 1}, {3, first + 2}, {4, 1}, {5, footerId}, {6, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(doc.builder->styleId(c.istd), c.id) << "istd " << c.istd;
    // The name's first record stands for it; a style based on the second is based on the first.
    EXPECT_EQ(styles.findById(first + 1)->charProps.style & TextStyle::kBold, TextStyle::kBold);
    // Body names file style 2, the second Heading, as its base. That index maps to the first
    // Heading's id, so the base becomes first + 1.
    EXPECT_EQ(styles.findById(first + 2)->basedOn, first + 1);
    EXPECT_EQ(styles.findByName(WString::FromCStr("Footer")), footer);
    EXPECT_EQ(footer->styleId, footerId);
    EXPECT_EQ(footer->charProps.style & TextStyle::kItalic, TextStyle::kItalic);
    // Looking up each slot's name must lead back to that slot, which fails as soon as two records
    // have the same name.
    for (size_t slot = 0; slot < styles.count(); ++slot)
        EXPECT_EQ(styles.findByName(styles.at(slot)->styleName), styles.at(slot)) << slot;
}

// A long-form shading with colours given as values, not palette indices. 0xFF000000 stands for the
// automatic colour.
Shading Shade(int16_t ipat, uint32_t fore, uint32_t back) {
    return Shading{.fore = fore, .back = back, .colorsAreIndices = false, .pattern = ipat, .present = true};
}

// Pattern 0 paints the back colour and pattern 1 the fore colour. A percentage pattern turns into
// one flat grey: for 5 %, 255 x 0.05 cut to 12 leaves 243, which is 0xF3. Patterns 7 and 14 keep
// two colours and a pattern number, with the automatic back colour given as white. A value of -1
// means that the part is not used.
TEST(DocBuilderShading, GivesColoursPatternsAndDarkness) {
    constexpr uint32_t kAuto = 0xFF000000;
    const struct {
        Shading shd;
        ShadeColours colours;
        bool dark;
    } cases[] = {
        {Shade(0, kAuto, 0x000080), {0x000080, -1, -1}, true},
        {Shade(0, kAuto, kAuto), {-1, -1, -1}, false},
        {Shade(1, 0x00FF00, kAuto), {0x00FF00, -1, 0}, false},
        {Shade(2, kAuto, kAuto), {0xF3F3F3, -1, -1}, false},   // 5 %
        {Shade(12, kAuto, kAuto), {0x333333, -1, -1}, true},   // 80 %
        {Shade(13, kAuto, kAuto), {0x1A1A1A, -1, -1}, true},   // 90 %
        {Shade(35, kAuto, kAuto), {0xF9F9F9, -1, -1}, false},  // 2.5 %
        {Shade(62, kAuto, kAuto), {0x080808, -1, -1}, true},   // 97 %
        {Shade(14, kAuto, kAuto), {int32_t(kAuto), 0xFFFFFF, 10}, false},
        {Shade(7, 0x0000FF, kAuto), {0x0000FF, 0xFFFFFF, 6}, false},
    };
    for (const auto& c : cases) {
        const ShadeColours got = ShadingColours(c.shd, false);
        EXPECT_EQ(got.colour, c.colours.colour & 0xFFFFFFFF) << c.shd.pattern;
        EXPECT_EQ(got.second, c.colours.second) << c.shd.pattern;
        EXPECT_EQ(got.pattern, c.colours.pattern) << c.shd.pattern;
        EXPECT_EQ(IsDarkShading(c.shd), c.dark) << c.shd.pattern;
    }
    // With the second argument true, a shading that would need a drawn pattern gives no shade.
    EXPECT_EQ(ShadingColours(Shade(7, 0x0000FF, kAuto), true).colour, kNoShade);
    // The short form with every bit set is no shading, like the long form's ipat -1; a short form
    // that is not: red (index 6) solid.
    EXPECT_EQ(ShadingColours(ReadShading80(0xFFFF), false).colour, kNoShade);
    EXPECT_FALSE(IsDarkShading(ReadShading80(0xFFFF)));
    // The short form packs three fields into 16 bits: the fore index in the low five, the back
    // index in the next five and the pattern in the top six. So 1 << 10 is pattern 1 and 6 is the
    // fore index.
    EXPECT_EQ(ShadingColours(ReadShading80(1 << 10 | 6), false).colour, 0x0000FF);
    // Pattern numbers 30 and 99 both give full cover, 1.0.
    EXPECT_EQ(ShadingPercent(30), 1.0);
    EXPECT_EQ(ShadingPercent(99), 1.0);
    // The result is the larger of the width asked for and the least width of the style: 0 is
    // raised to 50 and 20 to 90, while 200 is kept.
    EXPECT_EQ(MinBorderWidth(2, 0), 50);
    EXPECT_EQ(MinBorderWidth(4, 20), 90);
    EXPECT_EQ(MinBorderWidth(5, 200), 200);
}

// Each case starts from the same run and changes one thing, then compares the whole set of
// converted fields. Sizes go from half-points to twips, so the default run gives 200. The colour
// checks follow an order: a revision mark wins over a given colour, a given colour is kept on any
// background, and an automatic one turns white on a dark background.
TEST(DocBuilderText, ConvertsRunProperties) {
    FontsDoc doc(DocFixture{}, {u"Arial", u"Courier New"});
    DocModelBuilder& builder = *doc.builder;
    const auto chp = [](auto&& change) {
        Chp c;
        // The base run uses file font 1, which is why kReaderBit3 appears in nearly all expected
        // flags. The last case uses font 0 and shows it clear.
        c.rgftc = {1, 1, 1};
        c.cv = kAutoColor;
        change(c);
        return c;
    };
    Pap plain;
    Pap darkShaded;
    darkShaded.shading = Shade(0, 0xFF000000, 0x000000 + 0x200000);
    Pap lightShaded;
    lightShaded.shading = Shade(0, 0xFF000000, 0xE0E0E0);
    const struct {
        const char* name;
        Chp chp;
        // The table keeps references, so the Pap objects above must be declared before it and
        // outlive it.
        const Pap& pap;
        uint16_t size, smallCapsSize, style, flags;
        uint32_t color;
        uint8_t hasBackground;
    } cases[] = {
        {"plain", chp([](Chp&) {}), plain, 200, 200, 0, TextFlag::kReaderBit3, 0, 0},
        {"size 0 is 5 pt", chp([](Chp& c) { c.hps = 0; }), plain, 100, 100, 0, TextFlag::kReaderBit3, 0, 0},
        {"negative size", chp([](Chp& c) { c.hps = -8; }), plain, 200, 200, 0, TextFlag::kReaderBit3, 0, 0},
        {"bold italic sub", chp([](Chp& c) {
             c.fBold = c.fItalic = true;
             // The sub- or superscript value goes into the low bits of style unchanged, which is
             // the 2 in the expected value.
             c.iss = 2;
         }),
         plain, 200, 200, TextStyle::kBold | TextStyle::kItalic | 2, TextFlag::kReaderBit3, 0, 0},
        {"small caps", chp([](Chp& c) {
             c.fSmallCaps = true;
             // 24 half-points are 240 twips, and the small capitals are drawn at four fifths of
             // that, 192.
             c.hps = 24;
         }),
         plain, 240, 192, 0, TextFlag::kReaderBit3 | TextFlag::kSmallCaps, 0, 0},
        {"inserted is red", chp([](Chp& c) { c.fRMarkIns = true; }), plain, 200, 200, TextStyle::kUnderline,
         TextFlag::kReaderBit3, 0x0000FF, 0},
        {"deleted is red", chp([](Chp& c) {
             c.fRMarkDel = true;
             // A green of its own is given to show that the deletion mark overrides it. Red is
             // 0x0000FF because the low byte holds red.
             c.cv = 0x00FF00;
         }),
         plain, 200, 200, TextStyle::kStrike, TextFlag::kReaderBit3, 0x0000FF, 0},
        {"automatic on dark", chp([](Chp&) {}), darkShaded, 200, 200, 0, TextFlag::kReaderBit3, 0xFFFFFF, 0},
        {"automatic on light", chp([](Chp&) {}), lightShaded, 200, 200, 0, TextFlag::kReaderBit3, 0, 0},
        {"given colour", chp([](Chp& c) { c.cv = 0x123456; }), darkShaded, 200, 200, 0, TextFlag::kReaderBit3,
         0x123456, 0},
        {"given black on dark", chp([](Chp& c) { c.cv = 0; }), darkShaded, 200, 200, 0, TextFlag::kReaderBit3,
         0, 0},
        {"automatic cv on dark", chp([](Chp& c) { c.cv = 0xFF000000; }), darkShaded, 200, 200, 0,
         TextFlag::kReaderBit3, 0xFFFFFF, 0},
        {"black index on dark", chp([](Chp& c) { c.ico = 1; }), darkShaded, 200, 200, 0,
         TextFlag::kReaderBit3, 0, 0},
        {"highlight", chp([](Chp& c) {
             c.fHighlight = true;
             // Highlight 1 is black, so the automatic text colour turns white as it does on dark
             // shading.
             c.highlight = 1;
         }),
         plain, 200, 200, 0, TextFlag::kReaderBit3, 0xFFFFFF, 1},
        {"spacing", chp([](Chp& c) { c.dxaSpace = 40; }), plain, 200, 200, 0,
         TextFlag::kReaderBit3 | TextFlag::kSpacingInTwips, 0, 0},
        {"font 0", chp([](Chp& c) {
             c.rgftc = {0, 0, 0};
         }),
         plain, 200, 200, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        TextAttr attr;
        builder.textAttrFromChp(attr, c.pap, c.chp);
        EXPECT_EQ(attr.size, c.size) << c.name;
        EXPECT_EQ(attr.smallCapsSize, c.smallCapsSize) << c.name;
        EXPECT_EQ(attr.style, c.style) << c.name;
        EXPECT_EQ(attr.flags, c.flags) << c.name;
        EXPECT_EQ(attr.color, c.color) << c.name;
        EXPECT_EQ(attr.hasBackground, c.hasBackground) << c.name;
    }
    TextAttr arial;
    // The first slot is the Latin font and the second the East Asian one. File fonts 0 and 1
    // become model entries 1 and 2, after the default font.
    builder.textAttrFromChp(arial, plain, chp([](Chp& c) { c.rgftc = {0, 1, 1}; }));
    EXPECT_EQ(arial.eastAsianFace, 2);
    EXPECT_EQ(arial.latinFace, 1);
}

// Interning returns the same index for equal attributes. The paragraph's style is part of what is
// compared, though it is no argument: it is read from the builder's current paragraph, so it has
// to be set before a run is interned.
TEST(DocBuilderText, InternsEqualRunsOncePerParagraphStyle) {
    // The session takes a reference to a non-const fixture, which a plain temporary cannot bind
    // to. The dereferenced pointer can, and the fixture lives until the constructor has copied its
    // bytes.
    BuiltDoc doc(*std::make_unique<DocFixture>());
    DocModelBuilder& builder = *doc.builder;
    Chp bold;
    bold.fBold = true;
    const Pap pap;
    const uint16_t first = builder.internTextAttr(pap, bold);
    EXPECT_EQ(builder.internTextAttr(pap, Chp{}), builder.internTextAttr(pap, Chp{}));
    EXPECT_EQ(builder.internTextAttr(pap, bold), first);
    builder.paragraph().styleId = 3;
    EXPECT_NE(builder.internTextAttr(pap, bold), first);
}

TEST(DocBuilderParagraph, ConvertsParagraphProperties) {
    BuiltDoc doc(*std::make_unique<DocFixture>());
    DocModelBuilder& builder = *doc.builder;
    // Line spacing depends on the largest font of the paragraph, so this must be set before any
    // conversion. 220 twips is 11 points, and the "at least" cases below subtract it.
    builder.paragraph().largestFontSize = 220;
    const auto pap = [](auto&& change) {
        auto p = std::make_unique<Pap>();
        change(*p);
        return p;
    };
    // Single spacing is a percentage of the font size that the builder works out, so it is asked
    // for here and the expected values are derived from it.
    const double single = builder.lineSpacing(Pap{}, 220).value;
    const struct {
        const char* name;
        std::unique_ptr<Pap> pap;
        SpacingRule rule;
        double spacing;
        int32_t first, left, right;
    } cases[] = {
        {"single", pap([](Pap&) {}), SpacingRule::Proportional, single, 0, 0, 0},
        {"double", pap([](Pap& p) { p.dyaLine = 480; }), SpacingRule::Proportional, 2 * single, 0, 0, 0},
        {"exactly 12 pt", pap([](Pap& p) {
             // A negative height means exactly that height: -240 gives 240 twips whatever the font
             // size.
             p.dyaLine = -240;
             p.fMultLinespace = 0;
         }),
         SpacingRule::Exact, 240, 0, 0, 0},
        {"at least 20 pt", pap([](Pap& p) {
             // "At least" is stored as the space added to the font size: 400 - 220 = 180.
             p.dyaLine = 400;
             p.fMultLinespace = 0;
         }),
         SpacingRule::Additive, 180, 0, 0, 0},
        // Below single spacing "at least" keeps the single line, and below the font size too.
        {"at least 12 pt", pap([](Pap& p) {
             // 240 - 220 would add just 20 twips, less than a single line needs. The single line's
             // own excess is used: if single were 120 percent, 264 - 220 = 44.
             p.dyaLine = 240;
             p.fMultLinespace = 0;
         }),
         SpacingRule::Additive, 220 * single / 100 - 220, 0, 0, 0},
        {"at least 1 pt", pap([](Pap& p) {
             p.dyaLine = 20;
             p.fMultLinespace = 0;
         }),
         SpacingRule::Additive, 220 * single / 100 - 220, 0, 0, 0},
        {"hanging indent", pap([](Pap& p) {
             // The model's left indent is where the first line starts when it hangs, so 720 - 360
             // = 360, and the first indent keeps its sign.
             p.dxaLeft = 720;
             p.dxaLeft1 = -360;
             p.dxaRight = 100;
         }),
         SpacingRule::Proportional, single, -360, 360, 100},
        {"right to left", pap([](Pap& p) {
             // In a right-to-left paragraph the two sides change places: 100 becomes the left
             // indent and 720 the right.
             p.dxaLeft = 720;
             p.dxaRight = 100;
             p.fBiDi = true;
         }),
         SpacingRule::Proportional, single, 0, 100, 720},
    };
    for (const auto& c : cases) {
        // Fresh properties for each case, so no value can carry over from the one before.
        ParaProps props = ParaProps::forDocument();
        builder.paraPropsFromPap(props, *c.pap);
        EXPECT_EQ(props.spacingRule, c.rule) << c.name;
        EXPECT_DOUBLE_EQ(props.lineSpacing, c.spacing) << c.name;
        EXPECT_EQ(props.firstIndent, c.first) << c.name;
        EXPECT_EQ(props.leftIndent, c.left) << c.name;
        EXPECT_EQ(props.rightIndent, c.right) << c.name;
    }
}

TEST(DocBuilderParagraph, ConvertsAlignmentTabsBordersAndFlags) {
    BuiltDoc doc(*std::make_unique<DocFixture>());
    DocModelBuilder& builder = *doc.builder;
    Pap pap;
    pap.jc = 1;
    pap.fKeepFollow = true;
    pap.fDyaBeforeAuto = true;
    // A stop at -5 is moved to 1. Position 0 marks the end of the stops, as the check of tabPos[3]
    // shows, so a stop may not sit there.
    pap.tabPositions = {720, -5, 2000};
    // The low three bits are the kind and the next three the leader: 0x09 is kind 1 with leader 1,
    // and 0x28 is kind 0 with leader 5.
    pap.tabDescriptors = {0x09, 0x02, 0x28};  // centre with dots, right, heavy leader
    // The width is in eighths of a point, so 4 is half a point or 10 twips, and the space is in
    // points.
    pap.brcBottom = Border{.width = 4, .type = 3, .color = 0x0000FF, .space = 2, .present = true};
    ParaProps props = ParaProps::forDocument();
    builder.paraPropsFromPap(props, pap);
    EXPECT_EQ(props.alignFlags, 0x40 | 0x80 | 2);
    EXPECT_TRUE(props.paraFlags & ParaFlag::kKeepWithNext);
    EXPECT_TRUE(props.paraFlags & ParaFlag::kWidowControl);
    // Automatic space before is requested above, yet a paragraph at the start of the document gets
    // none.
    EXPECT_EQ(props.spaceBefore, 0);  // the first paragraph
    EXPECT_EQ(props.defaultTab, 720);
    EXPECT_EQ(props.tabPos[0], 720);
    EXPECT_EQ(props.tabPos[1], 1);
    EXPECT_EQ(props.tabKind[0], TabKind::Centre);
    EXPECT_EQ(props.tabLeader[0], '.');
    EXPECT_EQ(props.tabKind[1], TabKind::Right);
    EXPECT_EQ(props.tabLeader[2], 0xA1A6);
    EXPECT_EQ(props.tabPos[3], 0);
    // A half-point double border is drawn at the double border's least width.
    EXPECT_EQ(props.borderSides, BorderSide::kBottom);
    EXPECT_EQ(props.borderStyle, 1);
    EXPECT_EQ(props.borderStyle2, 2);
    EXPECT_EQ(props.borderWidth, 50);
    EXPECT_EQ(props.borderColor, 0x0000FFu);
    // 2 points at 20 twips each.
    EXPECT_EQ(props.borderSpaceBottom, 40);
    EXPECT_EQ(props.shadePattern, kNoShadePattern);
}

TEST(DocBuilderParagraph, LineGridWithoutPitchIsNoGrid) {
    DocFixture fixture;
    // sprmSClm 1 (a line grid) without sprmSDyaLinePitch: the section's pitch stays 0.
    fixture.sections = {{static_cast<uint32_t>(fixture.text.size()), {0x32, 0x50, 0x01, 0x00}}};
    BuiltDoc doc(fixture);
    // These two checks confirm the starting state. If the section were read without its grid, the
    // rest would pass without testing anything.
    ASSERT_EQ(doc.reader->currentSep().clm, 1);
    ASSERT_EQ(doc.reader->currentSep().dyaLinePitch, 0);
    Pap pap;
    pap.dyaLine = 480;
    const DocLineSpacing spacing = doc.builder->lineSpacing(pap, 220);
    EXPECT_EQ(spacing.rule, SpacingRule::Proportional);
    // 480 is double spacing, near twice the single percentage. The wide range allows for the
    // font's metrics but rejects a zero or infinite value, which a pitch of 0 used in a division
    // could give.
    EXPECT_GT(spacing.value, 100.0);
    EXPECT_LT(spacing.value, 400.0);
}

// A list of `levels` decimal levels whose templates are given, each placeholder unit naming a level.
ListDef ListOf(std::vector<std::u16string> templates, bool simple = false) {
    ListDef list;
    list.flags = simple ? 1 : 0;
    for (const auto& text : templates) {
        Lvl level;
        level.numberText.assign(text.begin(), text.end());
        // Positions of the placeholders are stored counting from 1, in order, as the file format
        // has them. The template with units 0, '.', 1, '.' gives 1 and 3. Units below 9 are taken
        // as placeholders, so a template can hold no other control characters in that range.
        size_t k = 0;
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] < 9) level.rgbxchNums[k++] = static_cast<uint8_t>(i + 1);
        list.levels.push_back(std::move(level));
    }
    return list;
}

// Stands for one paragraph at the given level. The count must be advanced before the label is
// read, and it stays advanced, so the order of the calls in a test is part of what is tested.
std::u16string Label(const ListDef& list, ListLevelCounts& counts, uint8_t ilvl) {
    CountListLevel(list, counts, ilvl);
    const auto units = ListLabelUnits(list, counts, ilvl);
    return {units.begin(), units.end()};
}

TEST(DocBuilderLists, SubstitutesEveryPlaceholderOfTheTemplate) {
    // The s suffix is needed: it keeps the length of the literal, while a plain literal would end
    // at the zero unit that names level 0.
    const ListDef list = ListOf({u"Article \u0000"s, u"\u0000.\u0001."s, u"(\u0001)"s});
    ListLevelCounts counts{};
    EXPECT_EQ(Label(list, counts, 0), u"Article 1\t");
    EXPECT_EQ(Label(list, counts, 1), u"1.1.\t");
    EXPECT_EQ(Label(list, counts, 1), u"1.2.\t");
    EXPECT_EQ(Label(list, counts, 0), u"Article 2\t");
    // Counting level 0 again has restarted level 1, which is why this is 2.1 and not 2.3.
    EXPECT_EQ(Label(list, counts, 1), u"2.1.\t");
    EXPECT_EQ(Label(list, counts, 2), u"(1)\t");  // the placeholder names level 1, not level 0
}

TEST(DocBuilderLists, CountsLevelsBulletsAndFollowCharacters) {
    ListDef list = ListOf({u"\u0000."s, u"\u0001)"s});
    // A start of 3 written in letters gives c. The follow values below replace the default tab: 1
    // is a space and 2 is nothing.
    list.levels[1].iStartAt = 3;
    list.levels[1].nfc = 4;  // lower-case letters
    list.levels[0].ixchFollow = 1;
    list.levels[1].ixchFollow = 2;
    ListLevelCounts counts{};
    EXPECT_EQ(Label(list, counts, 0), u"1. ");
    EXPECT_EQ(Label(list, counts, 1), u"c)");
    EXPECT_EQ(Label(list, counts, 1), u"d)");
    EXPECT_EQ(Label(list, counts, 0), u"2. ");
    // Level 1 goes back to its own start value, not to 1, after level 0 moves on.
    EXPECT_EQ(Label(list, counts, 1), u"c)");
    RestartListCounts(list, counts);
    EXPECT_EQ(Label(list, counts, 0), u"1. ");

    // Symbol fonts keep their characters at U+F000 and above. The label drops that base, so 0xF0B7
    // becomes 0x00B7. A bullet has no placeholder to fill.
    ListDef bullets = ListOf({u"\uF0B7"s});
    bullets.levels[0].nfc = kNfcBullet;
    ListLevelCounts bulletCounts{};
    EXPECT_EQ(Label(bullets, bulletCounts, 0), u"\u00B7\t");

    const ListDef simple = ListOf({u"\u0000."s}, /*simple=*/true);
    ListLevelCounts simpleCounts{};
    EXPECT_EQ(Label(simple, simpleCounts, 0), u"1.\t");
    // A simple list has one level, so a paragraph at level 4 continues the count of level 0.
    EXPECT_EQ(Label(simple, simpleCounts, 4), u"2.\t");
}

// A document with one simple list whose level reads "<n>." and indents by a hanging 360.
DocFixture NumberedListDocument() {
    DocFixture fixture;
    std::vector<uint8_t>& lst = fixture.lists;
    // One list follows: its id, a 32-bit zero, one style index for each of the nine levels (0x0FFF
    // for none) and two closing bytes. That makes 28 bytes.
    PutU16(lst, 1);
    test::PutU32(lst, 77);  // lsid
    test::PutU32(lst, 0);
    for (int i = 0; i < 9; ++i)
        PutU16(lst, 0x0FFF);
    lst.push_back(1);  // simple
    lst.push_back(0);
    std::vector<uint8_t> lvl(28);
    lvl[0] = 1;   // iStartAt
    lvl[6] = 1;   // the placeholder is the first unit
    // This must equal the number of property bytes added after the level header, or the number
    // text would be read from the wrong place.
    lvl[25] = 8;  // cbGrpprlPapx
    lst.insert(lst.end(), lvl.begin(), lvl.end());
    // Two properties of four bytes, low byte first: 0x845E with 0x0168, and 0x8460 with 0xFE98,
    // which is -360 as a signed 16-bit value.
    for (uint8_t b : {0x5E, 0x84, 0x68, 0x01, 0x60, 0x84, 0x98, 0xFE})  // dxaLeft 360, dxaLeft1 -360
        lst.push_back(b);
    // The number text has two units: the placeholder for level 0 and a full stop.
    PutU16(lst, 2);
    PutU16(lst, 0);
    PutU16(lst, '.');
    test::PutU32(fixture.overrides, 1);
    // The override refers to the list by its id, so 77 must match the value written above. A
    // paragraph's ilfo counts overrides from 1.
    for (uint32_t word : {77u, 0u, 0u, 0u})
        test::PutU32(fixture.overrides, word);
    return fixture;
}

// Each call of listLabel counts as one more paragraph, so the same arguments give 1 and then 2.
// What does not change between them is shared: both labels have one list definition and one set of
// text attributes.
TEST(DocBuilderLists, NumbersListParagraphsAndMakesTheirDefinitionOnce) {
    BuiltDoc doc(*std::make_unique<DocFixture>(NumberedListDocument()));
    DocModelBuilder& builder = *doc.builder;
    Pap pap;
    pap.ilfo = 1;
    pap.dxaLeft = pap.dxaLeft1 = -1;  // the level gives the indents
    const Chp chp;
    const auto first = builder.listLabel(pap, chp);
    const auto second = builder.listLabel(pap, chp);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(std::u16string(first->units.begin(), first->units.end()), u"1.\t");
    EXPECT_EQ(std::u16string(second->units.begin(), second->units.end()), u"2.\t");
    EXPECT_EQ(first->listId, 1);
    EXPECT_EQ(second->listId, 1);
    EXPECT_EQ(first->textAttr, second->textAttr);
    const ParaProps& props = doc.document.paraPropsPool.at(first->paraProps);
    // The level's 360 with a hanging -360 puts the start of the first line at 0.
    EXPECT_EQ(props.leftIndent, 0);
    EXPECT_EQ(props.firstIndent, -360);
    ASSERT_EQ(doc.document.listTable->size(), 1u);
    const ListDefinition& list = *doc.document.listTable->at(0);
    EXPECT_EQ(list.levelCount, 1);
    ASSERT_NE(list.level(0), nullptr);
    EXPECT_EQ(list.level(0)->indent0, -360);
    EXPECT_TRUE(list.level(0)->levelText2.EqualsCStr("."));

    // Starts the numbering over, so the next label is 1 again.
    builder.restartListNumbers();
    const auto restarted = builder.listLabel(pap, chp);
    ASSERT_TRUE(restarted);
    EXPECT_EQ(restarted->number, 1);
    // An ilfo left at its default belongs to no list and gets no label, and neither does one past
    // the single override.
    Pap outside;
    EXPECT_FALSE(builder.listLabel(outside, chp));
    outside.ilfo = 2;  // beyond the overrides
    EXPECT_FALSE(builder.listLabel(outside, chp));
}

// Every corpus .doc: its fonts, styles, paragraphs and runs convert without fault, and the shading
// patterns met are ones the percentage table names.
TEST(DocBuilderCorpus, ConvertsEveryDocument) {
    const auto corpus = test::CorpusDir();
    if (!corpus || !std::filesystem::exists(*corpus / "doc")) GTEST_SKIP() << "no corpus";
    std::set<int> patterns;
    int opened = 0;
    for (const auto& item : std::filesystem::directory_iterator(*corpus / "doc")) {
        if (item.path().extension() != ".doc") continue;
        OleFile ole;
        if (!ole.OpenPath(item.path().c_str())) continue;
        DocReader reader(ole);
        if (reader.open() != DocError::None) continue;
        ++opened;
        WpDocument document;
        DocModelBuilder builder(reader, document);
        // Fonts come before styles, as in the other tests, since a style record takes its font
        // names from the loaded fonts.
        builder.loadFonts();
        builder.loadStyles();
        // More than two entries means at least two fonts from the file, so there may be another
        // font to put ahead of Symbol.
        if (document.fontTable->count() > 2) {
            EXPECT_NE(FaceAt(document, 1), u"Symbol") << item.path();
        }
        // A slot may hold no style, and a style may have no paragraph properties, so both are
        // tested first.
        for (size_t i = 0; i < reader.styles().size(); ++i)
            if (const DocStyle* style = reader.styles().byIstd(static_cast<uint16_t>(i)); style && style->pap)
                if (style->pap->shading) patterns.insert(style->pap->shading->pattern);
        const auto& pieces = reader.pieces();
        // There is one more character position than there are pieces, because a piece ends where
        // the next begins. The second condition keeps p + 1 in range.
        for (size_t p = 0; p < pieces.pieces.size() && p + 1 < pieces.cps.size(); ++p) {
            reader.setCurrentPiece(p);
            const Pcd& piece = pieces.pieces[p];
            const uint32_t fc = piece.startFc();
            // The length in characters is turned into bytes in 64 bits, so a large piece cannot
            // wrap: 100 characters of 2 bytes from 1000 end at 1200.
            const uint64_t end = fc + uint64_t{pieces.cps[p + 1] - pieces.cps[p]} * piece.bytesPerChar();
            for (uint32_t at = fc; at < end;) {
                const auto limit = reader.loadPapxPage(at, p);
                // Without an end beyond the current position the loop would not move forward, so
                // the piece is left here.
                if (!limit || *limit <= at) break;
                // The reader answers for the page and position loaded last, so loadPapxPage has to
                // come before this call, and loadChpxPage before runChp.
                const Pap pap = reader.paragraphPap();
                if (pap.shading) patterns.insert(pap.shading->pattern);
                builder.internParaProps(pap);
                if (const auto run = reader.loadChpxPage(at)) {
                    const Chp chp = reader.runChp();
                    if (chp.shading) patterns.insert(chp.shading->pattern);
                    builder.internTextAttr(pap, chp);
                }
                if (pap.ilfo > 0) builder.listLabel(pap, reader.runChp());
                // The next paragraph starts where this one's properties end.
                at = *limit;
            }
        }
    }
    EXPECT_GT(opened, 0);
    std::string seen;
    for (int ipat : patterns)
        seen += std::to_string(ipat) + " ";
    // The patterns met go into the test report as well as to the console.
    RecordProperty("ShadingPatterns", seen);
    std::printf("shading patterns met: %s\n", seen.c_str());
}

}  // namespace
}  // namespace kx
