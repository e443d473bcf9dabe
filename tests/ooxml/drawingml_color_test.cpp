// Colours, the theme's scheme and mapping, and fills as the drawers ask for them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ooxml/drawingml/color.h"
#include "ooxml/drawingml/effect.h"
#include "ooxml/drawingml/fill.h"
#include "ooxml/drawingml/theme.h"
#include "ooxml/engine_heap_fixture.h"
#include "ooxml/sax/sax_parser.h"

namespace kx {
namespace {

// The span borrows the string's bytes, so the string must live until the parse is over. A
// temporary written inside the SaxParseBytes call is enough, because temporaries last to the end
// of the full expression.
std::span<const uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The theme that the fixture parses, and the source of the expected numbers below. The tests lean
// on its gaps and odd entries: dk2 names itself, accent3 names another slot, accent6 is absent,
// the first effect style is empty, and of the two extra schemes just the first brings a clrMap. A
// changed value here needs the matching expectation changed too.
constexpr const char* kTheme = R"(<a:theme xmlns:a="a"><a:themeElements>
<a:clrScheme name="x">
  <a:dk1><a:sysClr val="windowText" lastClr="000000"/></a:dk1>
  <a:lt1><a:srgbClr val="FFFFFF"/></a:lt1>
  <a:dk2><a:schemeClr val="dk2"/></a:dk2>
  <a:lt2><a:srgbClr val="EDECE1"/></a:lt2>
  <a:accent1><a:srgbClr val="4F81BD"/></a:accent1>
  <a:accent2><a:srgbClr val="C0504D"/></a:accent2>
  <a:accent3><a:schemeClr val="accent1"/></a:accent3>
</a:clrScheme>
<a:fontScheme name="f">
  <a:majorFont><a:latin typeface="Calibri Light"/><a:ea typeface=""/><a:font script="Jpan" typeface="x"/></a:majorFont>
  <a:minorFont><a:latin typeface="Calibri"/><a:cs typeface="Arial" charset="177"/></a:minorFont>
</a:fontScheme>
<a:fmtScheme name="m">
  <a:fillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill>
    <a:gradFill rotWithShape="1"><a:gsLst><a:gs pos="0"><a:schemeClr val="phClr"><a:tint val="50000"/></a:schemeClr></a:gs>
    <a:gs pos="100000"><a:schemeClr val="phClr"/></a:gs></a:gsLst><a:lin ang="16200000" scaled="1"/></a:gradFill>
  </a:fillStyleLst>
  <a:lnStyleLst><a:ln w="9525" cap="flat"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:prstDash val="solid"/></a:ln></a:lnStyleLst>
  <a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst><a:outerShdw dist="38100" dir="5400000"><a:srgbClr val="000000"/></a:outerShdw><a:glow/></a:effectLst></a:effectStyle></a:effectStyleLst>
  <a:bgFillStyleLst><a:solidFill><a:srgbClr val="112233"/></a:solidFill></a:bgFillStyleLst>
</a:fmtScheme></a:themeElements>
<a:extraClrSchemeLst><a:extraClrScheme><a:clrScheme><a:accent1><a:srgbClr val="010101"/></a:accent1></a:clrScheme><a:clrMap bg1="dk1"/></a:extraClrScheme>
<a:extraClrScheme><a:clrScheme><a:accent1><a:srgbClr val="020202"/></a:accent1></a:clrScheme></a:extraClrScheme></a:extraClrSchemeLst>
</a:theme>)";

// Hands the root element's content to `child`, as a parent element's handler would.
struct ContentOf : SaxHandler {
    explicit ContentOf(SaxHandler& child) : child(child) {}
    // Storing the child in the record is what redirects the content that follows. The root's own
    // attributes are not passed on, so tests that depend on them, such as those for prst or
    // rotWithShape, go through CreateFill instead.
    int start(SaxElementRecord& record) override {
        record.handler = &child;
        return 1;
    }
    // Held by reference and not owned, so the child has to outlive the parse.
    SaxHandler& child;
};

// Fixture that holds a freshly parsed theme for its tests. Resolve wraps a colour fragment in a
// solidFill, parses it and asks the fill for its colour over that theme, so a colour test needs
// little more than the fragment and the expected value.
class DrawingColorTest : public test::EngineHeapTest {
  protected:
    void SetUp() override {
        // The base is set up before the reader is created, and TearDown undoes this in the reverse
        // order.
        test::EngineHeapTest::SetUp();
        theme = std::make_unique<ThemePartReader>(nullptr);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the theme
        // without checking it again. TearDown still runs.
        ASSERT_TRUE(SaxParseBytes(Bytes(kTheme), "ppt/theme/theme1.xml", {.handler = theme.get()}));
    }
    void TearDown() override {
        // The reader goes before the base is torn down; left to the member's destructor, it would
        // outlive the base's teardown.
        theme.reset();
        test::EngineHeapTest::TearDown();
    }
    // The colour of a solidFill holding `colorXml`, resolved over the theme from `base`.
    Rgb Resolve(const std::string& colorXml, Rgb base = {}, const ColorMapping* mapping = nullptr,
                uint8_t* alpha = nullptr) {
        SolidFill fill(nullptr);
        const std::string xml = "<a:solidFill xmlns:a=\"a\">" + colorXml + "</a:solidFill>";
        ContentOf root(fill);
        // EXPECT rather than ASSERT, since gtest's fatal assertions need a function that returns
        // void. After a failed parse the call goes on and returns whatever the fill makes of its
        // partial content.
        EXPECT_TRUE(SaxParseBytes(Bytes(xml), "part.xml", {.handler = &root})) << colorXml;
        // The colour is changed in place and the call's result is dropped here. A colour that
        // resolves to nothing therefore shows up as `base` coming back unchanged.
        fill.resolveColor(base, &theme->colorScheme(), mapping);
        // Opacity comes from a call of its own and is not part of the Rgb, so it is asked for just
        // when the caller passed somewhere to put it.
        if (alpha) *alpha = fill.alpha(&theme->colorScheme(), mapping);
        return base;
    }
    std::unique_ptr<ThemePartReader> theme;
};

TEST_F(DrawingColorTest, ResolvesEveryModelWithItsTransforms) {
    // Channels are scaled one by one and fractions are cut off, not rounded: 4F81BD is 79, 129,
    // 189, and 75 % gives 59.25, 96.75 and 141.75, hence 59, 96, 141. Likewise half of 255 is 127.
    // The inverse of 16 is 255 - 16 = 239, and redMod of 300 % turns 32 into 96 while green and
    // blue stay.
    const struct {
        const char* xml;
        // The scrgbClr channels are linear light: 21.404 % becomes 127 after the sRGB curve, where
        // plain scaling would give 54. The hue is in 60000ths of a degree, so 14400000 is 240
        // degrees, blue. A sysClr yields its lastClr, and tx1 and bg2 reach dk1 and lt2 without a
        // mapping.
        Rgb expected;
    } cases[] = {
        {R"(<a:srgbClr val="4F81BD"><a:lumMod val="75000"/></a:srgbClr>)", {59, 96, 141}},
        // lumMod past 100 % clamps instead of wrapping to a dark colour.
        {R"(<a:srgbClr val="EDEDED"><a:lumMod val="110000"/></a:srgbClr>)", {255, 255, 255}},
        {R"(<a:srgbClr val="000000"><a:lumOff val="-50000"/></a:srgbClr>)", {0, 0, 0}},
        // lumMod followed by lumOff: the offset acts alone.
        {R"(<a:srgbClr val="000000"><a:lumMod val="20000"/><a:lumOff val="80000"/></a:srgbClr>)",
         {204, 204, 204}},
        {R"(<a:srgbClr val="808080"><a:alpha val="50000"/><a:lumMod val="75000"/></a:srgbClr>)",
         {96, 96, 96}},
        {R"(<a:srgbClr val="102030"><a:inv/></a:srgbClr>)", {239, 223, 207}},
        {R"(<a:srgbClr val="FF0000"><a:shade val="50000"/></a:srgbClr>)", {127, 0, 0}},
        {R"(<a:srgbClr val="000000"><a:tint val="50000"/></a:srgbClr>)", {127, 127, 127}},
        {R"(<a:srgbClr val="204080"><a:redMod val="300000"/></a:srgbClr>)", {96, 64, 128}},
        {R"(<a:prstClr val="ltSlateGray"/>)", {0x77, 0x88, 0x99}},
        {R"(<a:prstClr val="yellowGreen"/>)", {0x9A, 0xCD, 0x32}},
        {R"(<a:sysClr val="window" lastClr="F0F0F0"/>)", {240, 240, 240}},
        {R"(<a:scrgbClr r="100000" g="0" b="21404"/>)", {255, 0, 127}},
        {R"(<a:hslClr hue="14400000" sat="100000" lum="50000"/>)", {0, 0, 255}},
        {R"(<a:schemeClr val="accent2"><a:lumMod val="75000"/></a:schemeClr>)", {144, 60, 57}},
        {R"(<a:schemeClr val="tx1"/>)", {0, 0, 0}},
        {R"(<a:schemeClr val="bg2"/>)", {237, 236, 225}},
    };
    for (const auto& [xml, expected] : cases) {
        const Rgb got = Resolve(xml);
        // The channels are cast to int because a stream would print uint8_t values as characters.
        EXPECT_EQ(got, expected) << xml << " gave " << int(got.red) << "," << int(got.green) << ","
                                 << int(got.blue);
    }
}

// A failed lookup has to leave the caller's colour alone. The bases are not black, so an untouched
// colour can be told from one that was reset to zero.
TEST_F(DrawingColorTest, SchemeSlotsThatNameSchemeColoursDefineNothing) {
    // dk2 names itself and accent3 another slot: neither may recurse, and the caller's colour stays.
    EXPECT_EQ(Resolve(R"(<a:schemeClr val="tx2"/>)", {1, 2, 3}), (Rgb{1, 2, 3}));
    EXPECT_EQ(Resolve(R"(<a:schemeClr val="accent3"/>)", {1, 2, 3}), (Rgb{1, 2, 3}));
    // The theme's scheme has no accent6, so this is a slot that was not defined, as opposed to one
    // with an unusable definition.
    EXPECT_EQ(Resolve(R"(<a:schemeClr val="accent6"/>)", {9, 9, 9}), (Rgb{9, 9, 9}));
    EXPECT_EQ(Resolve(R"(<a:prstClr val="noSuchColour"/>)", {9, 9, 9}), (Rgb{9, 9, 9}));
}

TEST_F(DrawingColorTest, MappingRenamesTheSchemeColours) {
    // Name and value alternate and a null pointer ends the list, the shape in which an element's
    // attributes are passed. The pairs become entries in the same order, so hlink with its unknown
    // value is entry 3.
    const char* const attributes[] = {"bg1",     "dk1",   "tx1",   "lt1",  "accent1",
                                      "accent2", "hlink", "bogus", nullptr};
    ColorMapping mapping;
    ReadColorMapping(mapping, attributes);
    EXPECT_STREQ(mapping.entries[0].name, "bg1");
    EXPECT_EQ(mapping.entries[3].slot, SchemeSlot::Light1);  // an unknown value maps to lt1
    // The mapping is consulted before the fixed names: bg1 now leads to dk1, which is black, and
    // tx1 to lt1, which is white. accent1 takes the C0504D of accent2.
    EXPECT_EQ(Resolve(R"(<a:schemeClr val="bg1"/>)", {}, &mapping), (Rgb{0, 0, 0}));
    EXPECT_EQ(Resolve(R"(<a:schemeClr val="tx1"/>)", {}, &mapping), (Rgb{255, 255, 255}));
    EXPECT_EQ(Resolve(R"(<a:schemeClr val="accent1"/>)", {}, &mapping), (Rgb{0xC0, 0x50, 0x4D}));
    // A name the mapping lacks falls back to the fixed names.
    EXPECT_EQ(Resolve(R"(<a:schemeClr val="accent2"/>)", {}, &mapping), (Rgb{0xC0, 0x50, 0x4D}));
}

// phClr stands for the colour passed in as the base, and the transforms then work on it: 200, 100,
// 50 at a shade of 50 % is 100, 50, 25. The alpha transform leaves the channels alone and is
// reported separately, 127.5 cut to 127.
TEST_F(DrawingColorTest, PlaceholderColourTakesTheCallersBase) {
    uint8_t alpha = 0;
    EXPECT_EQ(
        Resolve(R"(<a:schemeClr val="phClr"><a:shade val="50000"/><a:alpha val="50000"/></a:schemeClr>)",
                {200, 100, 50}, nullptr, &alpha),
        (Rgb{100, 50, 25}));
    EXPECT_EQ(alpha, 127);
    // Without a scheme a scheme colour leaves the caller's colour untouched, transforms and all.
    SolidFill fill(nullptr);
    const std::string xml =
        R"(<a:solidFill xmlns:a="a"><a:schemeClr val="phClr"><a:shade val="50000"/></a:schemeClr></a:solidFill>)";
    ContentOf root(fill);
    ASSERT_TRUE(SaxParseBytes(Bytes(xml), "p.xml", {.handler = &root}));
    Rgb color{200, 100, 50};
    EXPECT_TRUE(fill.usesPlaceholderColor());
    // The call reports true although the colour stays as it was, so the result cannot be read as a
    // sign that the colour changed. With the shade applied it would have been 100, 50, 25.
    EXPECT_TRUE(fill.resolveColor(color, nullptr, nullptr));
    EXPECT_EQ(color, (Rgb{200, 100, 50}));
}

TEST_F(DrawingColorTest, ThemeKeepsFontsStylesAndExtraSchemes) {
    ASSERT_NE(theme->majorFont(), nullptr);
    EXPECT_EQ(theme->majorFont()->latin, "Calibri Light");
    // The ea element is there with an empty typeface, and the Jpan entry beside it does not fill
    // the gap.
    EXPECT_TRUE(theme->majorFont()->eastAsian.empty());
    EXPECT_EQ(theme->minorFont()->complexScript, "Arial");
    // The charset was written on the cs element but is kept once for the whole typeface set.
    EXPECT_EQ(theme->minorFont()->charset, 177);
    EXPECT_EQ(theme->typefaceSet(2), nullptr);

    // Style references count from 1, and those from 1001 on count a second range, so 2 gives index
    // 1 and 1001 gives index 0. The index does not say which range it came from; the caller must
    // remember that to choose between the fill and background lists. Both 0 and 1000 mean no entry
    // and give -1.
    EXPECT_EQ(StyleMatrixEntry(1001), 0);
    EXPECT_EQ(StyleMatrixEntry(2), 1);
    EXPECT_EQ(StyleMatrixEntry(0), -1);
    EXPECT_EQ(StyleMatrixEntry(1000), -1);
    ASSERT_NE(theme->fillStyleAt(0), nullptr);
    EXPECT_TRUE(theme->fillStyleAt(0)->usesPlaceholderColor());
    ASSERT_NE(theme->fillStyleAt(1), nullptr);
    // The kind is asserted first because the static_cast below relies on it.
    ASSERT_EQ(theme->fillStyleAt(1)->kind(), DmlFillKind::Gradient);
    const auto& gradient = static_cast<const GradientFill&>(*theme->fillStyleAt(1));
    EXPECT_EQ(gradient.stops.size(), 2u);
    EXPECT_TRUE(gradient.usesPlaceholderColor());  // its stops are phClr
    // Stop positions stay in thousandths of a percent, while the angle is turned into whole
    // degrees: 16200000 / 60000 = 270.
    EXPECT_EQ(gradient.stops[1].position, 100000);
    EXPECT_EQ(gradient.angle, 270);
    EXPECT_EQ(theme->fillStyleAt(2), nullptr);
    // A negative index yields null, so the -1 from StyleMatrixEntry may be passed straight on.
    EXPECT_EQ(theme->fillStyleAt(-1), nullptr);
    ASSERT_NE(theme->lineStyleAt(0), nullptr);
    // The width keeps the file's EMU; 9525 is three quarters of a point at 12700 to the point.
    EXPECT_EQ(theme->lineStyleAt(0)->width, 9525);
    EXPECT_EQ(theme->lineStyleAt(0)->presetDash, "solid");
    EXPECT_EQ(theme->lineStyleAt(1), nullptr);
    // An effect style without effects keeps its place: the shadow stays the second style.
    EXPECT_EQ(theme->effectStyleAt(0), nullptr);
    ASSERT_NE(theme->effectStyleAt(1), nullptr);
    // The list holds a shadow and then a glow, and the style stands for the first of them.
    EXPECT_EQ(theme->effectStyleAt(1)->kind, EffectKind::OuterShadow);
    EXPECT_EQ(theme->effectStyleAt(1)->direction, 90);
    EXPECT_EQ(theme->effectStyleAt(2), nullptr);
    Rgb background;
    ASSERT_NE(theme->backgroundFillStyleAt(0), nullptr);
    // This fill has an RGB colour of its own, so it resolves without a scheme or mapping.
    EXPECT_TRUE(theme->backgroundFillStyleAt(0)->resolveColor(background, nullptr, nullptr));
    EXPECT_EQ(background, (Rgb{0x11, 0x22, 0x33}));

    // The extra schemes are one list: the last scheme's colours and the map that was given.
    ASSERT_EQ(theme->extraSchemeCount(), 1u);
    const ThemeColorScheme* extra = theme->extraScheme(0).scheme();
    ASSERT_NE(extra, nullptr);
    Rgb accent;
    EXPECT_TRUE(extra->resolve("accent1", accent, nullptr));
    EXPECT_EQ(accent, (Rgb{2, 2, 2}));
    // The mapping was given by the first extra scheme and survives the second, which has none,
    // although accent1 was overwritten.
    EXPECT_STREQ(extra->mapping.entries[0].name, "bg1");
    EXPECT_EQ(extra->mapping.entries[0].slot, SchemeSlot::Dark1);
}

TEST_F(DrawingColorTest, PatternAndPictureFillsKeepWhatTheDrawerNeeds) {
    const std::string xml = R"(<p:spPr xmlns:a="a" xmlns:r="r">
      <a:pattFill prst="pct50"><a:fgClr><a:srgbClr val="FF0000"/></a:fgClr><a:bgClr><a:prstClr val="blue"/></a:bgClr></a:pattFill>
    </p:spPr>)";
    // Collects the fill under test. For spPr it leaves the record's handler alone, so the child
    // elements come back to this holder; for a fill element CreateFill receives the record and the
    // new fill reads the content from there.
    struct Holder : SaxHandler {
        std::unique_ptr<Fill> fill;
        int start(SaxElementRecord& record) override {
            if (record.localName() == "spPr") return 1;
            fill = CreateFill(nullptr, record);
            return 1;
        }
    } holder;
    ASSERT_TRUE(SaxParseBytes(Bytes(xml), "p.xml", {.handler = &holder}));
    ASSERT_NE(holder.fill, nullptr);
    Rgb fg, bg;
    EXPECT_TRUE(holder.fill->resolveColor(fg, nullptr, nullptr));
    // A pattern has two colours: resolveColor gives the foreground and resolveSecondColor the
    // background.
    EXPECT_TRUE(holder.fill->resolveSecondColor(bg, nullptr, nullptr));
    EXPECT_EQ(fg, (Rgb{255, 0, 0}));
    EXPECT_EQ(bg, (Rgb{0, 0, 255}));
    EXPECT_FALSE(holder.fill->usesPlaceholderColor());
    // A theme pattern whose background is the placeholder colour takes the reference's colour there.
    Holder themed;
    ASSERT_TRUE(SaxParseBytes(
        Bytes(
            R"(<a:pattFill xmlns:a="a" prst="pct5"><a:bgClr><a:schemeClr val="phClr"/></a:bgClr></a:pattFill>)"),
        "p.xml", {.handler = &themed}));
    EXPECT_TRUE(themed.fill->usesPlaceholderColor());

    const std::string picture =
        R"(<a:blipFill xmlns:a="a" xmlns:r="r"><a:blip r:embed="rId7"><a:lum bright="20000" contrast="-10000"/></a:blip>
      <a:srcRect l="10000" r="25000"/><a:stretch><a:fillRect/></a:stretch></a:blipFill>)";
    Holder blip;
    ASSERT_TRUE(SaxParseBytes(Bytes(picture), "ppt/slides/slide1.xml", {.handler = &blip}));
    ASSERT_NE(blip.fill, nullptr);
    const auto& pictureFill = static_cast<const BlipFill&>(*blip.fill);
    EXPECT_EQ(pictureFill.relationshipId, "rId7");
    // Relationship ids are unique just within one part, so the fill has to remember the part along
    // with the id.
    EXPECT_EQ(pictureFill.partName, "ppt/slides/slide1.xml");
    // Crop edges become fractions of the picture, 10000 being 10 % and so 0.1, whereas the
    // luminance values below become whole percents, 20000 giving 20.
    EXPECT_DOUBLE_EQ(pictureFill.source.left, 0.1);
    EXPECT_DOUBLE_EQ(pictureFill.source.right, 0.25);
    EXPECT_TRUE(pictureFill.stretched);
    const Effect* lum = pictureFill.effect(EffectKind::Luminance);
    ASSERT_NE(lum, nullptr);
    EXPECT_EQ(lum->brightness, 20);
    EXPECT_EQ(lum->contrast, -10);

    // The relationships namespace may go by any prefix.
    Holder prefixed;
    ASSERT_TRUE(SaxParseBytes(
        Bytes(R"(<a:blipFill xmlns:a="a" xmlns:rel="r"><a:blip rel:embed="rId9"/></a:blipFill>)"),
        "ppt/slides/slide1.xml", {.handler = &prefixed}));
    EXPECT_EQ(static_cast<const BlipFill&>(*prefixed.fill).relationshipId, "rId9");
}

TEST_F(DrawingColorTest, PictureFillsKeepEveryEffectOfTheirBlip) {
    struct Holder : SaxHandler {
        std::unique_ptr<Fill> fill;
        int start(SaxElementRecord& record) override {
            fill = CreateFill(nullptr, record);
            return 1;
        }
    };
    // The opacity is the amount scaled to 255 and cut: 46 % is 117.3, so 117. The alphaModFix
    // inside extLst lies in an extension and must not count, hence 255 in that case.
    const struct {
        const char* blip;
        uint8_t alpha;
        bool lum;
    } cases[] = {
        // The opacity written before a luminance change still shows.
        {R"(<a:alphaModFix amt="46000"/><a:lum bright="70000" contrast="-70000"/>)", 117, true},
        {R"(<a:lum/><a:alphaModFix amt="50000"/>)", 127, true},
        // Without an amount the picture stays opaque.
        {R"(<a:alphaModFix/>)", 255, false},
        {R"(<a:extLst><a:ext uri="x"><a:alphaModFix amt="1000"/></a:ext></a:extLst>)", 255, false},
        {"", 255, false},
    };
    for (const auto& [effects, alpha, lum] : cases) {
        const std::string xml =
            std::string(R"(<a:blipFill xmlns:a="a" xmlns:r="r" rotWithShape="1"><a:blip r:embed="rId2">)") +
            effects + "</a:blip><a:stretch/></a:blipFill>";
        // A new holder per case keeps the effects of one picture out of the next.
        Holder holder;
        ASSERT_TRUE(SaxParseBytes(Bytes(xml), "p.xml", {.handler = &holder})) << effects;
        auto& blip = static_cast<BlipFill&>(*holder.fill);
        EXPECT_EQ(blip.alpha(nullptr, nullptr), alpha) << effects;
        EXPECT_EQ(blip.effect(EffectKind::Luminance) != nullptr, lum) << effects;
        EXPECT_TRUE(blip.rotateWithShape);
        EXPECT_EQ(blip.relationshipId, "rId2");
    }

    const std::string change = R"(<a:blipFill xmlns:a="a" xmlns:r="r"><a:blip r:embed="rId3"><a:clrChange>
      <a:clrFrom><a:srgbClr val="FFFFFF"/></a:clrFrom><a:clrTo><a:srgbClr val="FFFFFF"><a:alpha val="0"/></a:srgbClr></a:clrTo>
      </a:clrChange></a:blip></a:blipFill>)";
    Holder holder;
    ASSERT_TRUE(SaxParseBytes(Bytes(change), "p.xml", {.handler = &holder}));
    auto& blip = static_cast<BlipFill&>(*holder.fill);
    // Without a rotWithShape attribute the flag is false; the cases above set it to 1.
    EXPECT_FALSE(blip.rotateWithShape);
    Effect* effect = blip.effect(EffectKind::ColorChange);
    ASSERT_NE(effect, nullptr);
    Rgb from, to{1, 2, 3};
    EXPECT_TRUE(effect->color.resolveColor(from, nullptr, nullptr));
    EXPECT_EQ(from, (Rgb{255, 255, 255}));
    // The target colour sits behind a pointer, unlike the source colour, and must be checked
    // before use. Its zero alpha is what makes the replaced colour transparent.
    ASSERT_NE(effect->toColor, nullptr);
    EXPECT_TRUE(effect->toColor->resolveColor(to, nullptr, nullptr));
    EXPECT_EQ(effect->toColor->alpha(nullptr, nullptr), 0);
    EXPECT_FALSE(effect->useAlpha);
}

TEST_F(DrawingColorTest, GradientChoosesItsBrushByDirectionAndFocus) {
    // Directions are in 60000ths of a degree: 5400000 is 90, 2700000 is 45, 8100000 is 135. An
    // angle need not be exact, as 340 degrees gives the same style as no direction at all. For a
    // path the insets place the focus: r and b at 100000 shrink the rectangle to the top left
    // corner, l and b to the top right.
    const struct {
        const char* content;
        ShadeStyle style;
    } cases[] = {
        {R"(<a:lin ang="5400000"/>)", {1, 4}},
        {"", {2, 3}},
        {R"(<a:lin ang="2700000"/>)", {3, 3}},
        {R"(<a:lin ang="8100000"/>)", {4, 3}},
        {R"(<a:lin ang="20400000"/>)", {2, 3}},
        {R"(<a:path path="circle"><a:fillToRect l="50000" t="50000" r="50000" b="50000"/></a:path>)", {6, 1}},
        {R"(<a:path path="rect"><a:fillToRect r="100000" b="100000"/></a:path>)", {3, 1}},
        {R"(<a:path path="rect"><a:fillToRect l="100000" b="100000"/></a:path>)", {4, 2}},
        {R"(<a:path path="circle"/>)", {1, 1}},
        {R"(<a:path path="shape"/>)", {6, 1}},
    };
    for (const auto& [content, style] : cases) {
        GradientFill gradient(nullptr);
        const std::string xml =
            std::string(
                R"(<a:gradFill xmlns:a="a"><a:gsLst><a:gs pos="0"><a:srgbClr val="000000"/></a:gs></a:gsLst>)") +
            content + "</a:gradFill>";
        ContentOf root(gradient);
        ASSERT_TRUE(SaxParseBytes(Bytes(xml), "p.xml", {.handler = &root}));
        EXPECT_EQ(gradient.toShadeStyle(), style) << content;
        // A gradient with a single stop is kept as it was written; no second stop is added.
        EXPECT_EQ(gradient.stops.size(), 1u);
    }
}

}  // namespace
}  // namespace kx
