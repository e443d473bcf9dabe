// Slides of small packages read into the slide model: colours through the colour mapping and the
// theme's styles, groups, tables, text styles, numbering, fields and placeholders.
#include "present/pptx/pptx_slide.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "graphics/bitmap/color.h"
#include "graphics/text/font_test_support.h"
#include "ooxml/diagram/diagram_layout.h"
#include "ooxml/engine_heap_fixture.h"
#include "ooxml/opc/opc_picture_part.h"
#include "ooxml/process_diagram.h"
#include "present/model/text_layout.h"
#include "present/pptx/deck_builder.h"
#include "present/pptx/presentation_info.h"
#include "support/scratch_folder.h"

namespace kx {
namespace {

using test::DeckSpec;
using test::Para;
using test::Shape;

// One inch in from the left and top, four inches wide and one high, as a plain rectangle. The
// model counts 1440 units to the inch, 635 EMU each, so a shape with this box has left = 914400 /
// 635 = 1440. The geometry matters as much as the box: an sp that has it becomes a shape even
// without text, which the tests that pass no paragraph rely on.
const std::string kBox = R"(<a:xfrm><a:off x="914400" y="914400"/><a:ext cx="3657600" cy="914400"/></a:xfrm>)"
                         R"(<a:prstGeom prst="rect"><a:avLst/></a:prstGeom>)";

// A table frame with the given placement and the table's inner XML (properties, grid, rows).
std::string TableFrame(int id, const std::string& placement, const std::string& table) {
    // The uri on graphicData is what marks the frame as a table; the diagram test at the end uses
    // the same frame with another uri. The placement goes inside p:xfrm unchecked, so callers pass
    // both a:off and a:ext.
    return R"(<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=")" + std::to_string(id) +
           R"(" name="t"/><p:cNvGraphicFramePr/><p:nvPr/></p:nvGraphicFramePr><p:xfrm>)" + placement +
           R"(</p:xfrm><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/table">)"
           R"(<a:tbl>)" +
           table + "</a:tbl></a:graphicData></a:graphic></p:graphicFrame>";
}

// A table frame at (914400, 914400) EMU of the given size.
std::string TableFrame(const std::string& width, const std::string& height, const std::string& table) {
    // The int first argument picks the other overload. The id is fixed at 2, so a slide that adds
    // shapes beside this table numbers them from 3.
    return TableFrame(
        2, R"(<a:off x="914400" y="914400"/><a:ext cx=")" + width + R"(" cy=")" + height + R"("/>)", table);
}

// Holds what one test needs to turn a DeckSpec into slide models: the package file, its parsed
// info and the converted slides. A test normally calls FirstSlide; one that needs a second slide,
// the master itself or the part entries calls Open and then Convert where it needs to.
class PptxSlideTest : public test::EngineHeapTest {
  protected:
    // The base fixture comes up before the font engine, and TearDown undoes the steps in reverse.
    // When the font check fails, gtest skips the test body but still runs TearDown, so TearDown
    // must work with info_ still null.
    void SetUp() override {
        EngineHeapTest::SetUp();
        ASSERT_NE(CreateFontEngine(test::DebianFontSources()), nullptr);
    }
    // The slides were built on *info_, so they go first, then the package, then the font engine,
    // and last the base fixture. Anything added to the fixture that lives on the engine heap has
    // to be released before the last call.
    void TearDown() override {
        slides_.clear();
        info_.reset();
        DestroyFontEngine();
        EngineHeapTest::TearDown();
    }

    // Returns void because gtest's ASSERT macros return without a value. The steps build on each
    // other: the package is opened, its main part checked, the presentation part read for the
    // masters and slides, and then the table styles. Assigning info_ destroys the package opened
    // before, so a test that opens several decks clears slides_ ahead of each one.
    void Open(const DeckSpec& spec) {
        const std::string path = folder_.Write("deck.pptx", test::BuildDeck(spec));
        info_ = std::make_unique<PptxPresentationInfo>();
        ASSERT_EQ(PptxOpenPackage(*info_, path.c_str()), 1);
        ASSERT_TRUE(info_->checkMainPart());
        ASSERT_TRUE(info_->parsePresentationPart());
        // Nothing is asserted on this step, since many of the decks here set no table styles at
        // all.
        info_->parseTableStyles();
    }

    // Numbers count from 1 as in the slide order, while the part lists count from 0. The reference
    // returned stays good when later slides are added, because slides_ holds pointers and only
    // those move when the vector grows; it ends when slides_ is cleared.
    PptxSlide& Convert(SlideMode mode, uint32_t number) {
        auto slide = std::make_unique<PptxSlide>(*info_, PptxSlideSpec{.mode = mode, .number = number});
        // Number 1 becomes index 0. The entry is taken by reference so that the master id set
        // below lands in the package's own list and not in a copy.
        PptxPartEntry& entry =
            *info_->entryAt(mode == SlideMode::Master ? PartList::Masters : PartList::Slides, number - 1);
        // The entry must know its master before the parts are parsed. A master has none, so its
        // entry is left alone.
        if (mode == SlideMode::Slide) entry.masterId = info_->masterIdOfSlide(entry.relationshipId);
        // EXPECT and not ASSERT, since this function returns a value.
        EXPECT_TRUE(slide->parseParts(entry.relationshipId));
        slides_.push_back(std::move(slide));
        return *slides_.back();
    }

    // The first slide, after its master as the reader converts them.
    PptxSlide& FirstSlide(const DeckSpec& spec) {
        // The master's result is not used here, yet it stays in slides_ ahead of the slide, so
        // slides_ holds two entries after this call.
        Open(spec);
        Convert(SlideMode::Master, 1);
        return Convert(SlideMode::Slide, 1);
    }

    // Joins the cells' characters in order, one UTF-16 unit for each cell.
    static std::u16string TextOf(const SlideParagraph& paragraph) {
        std::u16string text;
        for (const SlideCharCell& cell : paragraph.cells)
            text += cell.ch;
        return text;
    }

    // Cells carry only an index into the package's shared run formats, so the lookup goes through
    // info_. It speaks for the first cell alone, and at() throws for a paragraph without cells;
    // the empty paragraph in the layout test passes only because its line still has a cell that
    // carries the format.
    const SlideRunFormat& FormatOf(const SlideParagraph& paragraph) const {
        return *info_->runFormats.At(paragraph.cells.at(0).format);
    }

    // Declared first and so destroyed last: the file's folder outlives the package that was opened
    // from it.
    test::ScratchFolder folder_;
    // Replaced by each Open. It also owns the run formats, so a format reference from FormatOf is
    // good only until the next Open.
    std::unique_ptr<PptxPresentationInfo> info_;
    // Declared after info_, so that slides go before their package even without TearDown.
    std::vector<std::unique_ptr<PptxSlide>> slides_;
};

// Covers the three ways to a fill colour: a scheme name sent through the master's mapping, a
// literal colour with alpha, and a style reference, where the index picks the theme's fill style
// and the reference supplies the colour.
TEST_F(PptxSlideTest, ColoursFollowTheMastersMappingAndTheStyleReferences) {
    DeckSpec spec;
    // A master that swaps text and background: tx1 is light.
    spec.masterClrMap = R"(bg1="dk1" tx1="lt1" bg2="dk2" tx2="lt2" accent1="accent1" accent2="accent2")"
                        R"( accent3="accent3" accent4="accent4" accent5="accent5" accent6="accent6")"
                        R"( hlink="hlink" folHlink="folHlink")";
    // The % marks the index that the lambda below fills in. It has to be the first % in the text,
    // as only that one is found.
    const std::string reference = R"(<p:style><a:lnRef idx="0"><a:schemeClr val="accent1"/></a:lnRef>)"
                                  R"(<a:fillRef idx="%"><a:schemeClr val="accent2"/></a:fillRef>)"
                                  R"(<a:effectRef idx="0"><a:schemeClr val="accent1"/></a:effectRef>)"
                                  R"(<a:fontRef idx="minor"><a:schemeClr val="tx1"/></a:fontRef></p:style>)";
    // Works on a copy, so the pattern still has its % for the next call.
    auto styled = [&](const char* index) {
        return std::string(reference).replace(reference.find('%'), 1, index);
    };
    spec.slides.push_back(
        {.shapes =
             Shape(2, kBox + R"(<a:solidFill><a:schemeClr val="tx1"/></a:solidFill>)") +
             Shape(
                 3,
                 kBox +
                     R"(<a:solidFill><a:srgbClr val="336699"><a:alpha val="50000"/></a:srgbClr></a:solidFill>)") +
             Shape(4, kBox, "", "", styled("1")) + Shape(5, kBox, "", "", styled("2"))});
    PptxSlide& slide = FirstSlide(spec);
    // An ASSERT because the loop below indexes four shapes; a missing one must end the test before
    // that.
    ASSERT_EQ(slide.shapes.size(), 4u);
    // In shape order. tx1 is mapped to lt1, so the first is white. An alpha of 50000 is 50
    // percent, 255 * 0.5 = 127.5, hence the tolerance of 1 on opacity. The last two name the same
    // accent2, green, but fill styles 1 and 2, and the second style halves the opacity.
    const struct {
        SlideRgb color;
        int opacity;
    } expected[] = {
        {{255, 255, 255}, 255}, {{0x33, 0x66, 0x99}, 127}, {{0, 255, 0}, 255}, {{0, 255, 0}, 127}};
    for (size_t i = 0; i < 4; ++i) {
        const SlideFillProps* fill = slide.shapes[i]->fill.get();
        ASSERT_NE(fill, nullptr) << i;
        EXPECT_EQ(fill->color, expected[i].color) << i;
        EXPECT_NEAR(fill->opacity, expected[i].opacity, 1) << i;
    }
}

// A gradient that lists no stops names no colour: the shape takes its style's fill, and without a
// style it is left unfilled; neither is filled black.
// A shadow comes from the shape's own effects, else from the theme's effect style that its style
// names when that style starts with an outer shadow; a fill reference above 1000 names a
// background fill style.
TEST_F(PptxSlideTest, ShadowsAndBackgroundFillStylesComeFromTheThemeWhereTheShapeNamesThem) {
    DeckSpec spec;
    // The fill and effect indices vary on their own. The reference colour is accent2, green, in
    // each case, which lets the background style's different colour stand out further down.
    auto style = [](const char* fill, const char* effect) {
        return std::string(
                   R"(<p:style><a:lnRef idx="0"><a:schemeClr val="accent1"/></a:lnRef><a:fillRef idx=")") +
               fill + R"("><a:schemeClr val="accent2"/></a:fillRef><a:effectRef idx=")" + effect +
               R"("><a:schemeClr val="accent1"/></a:effectRef>)"
               R"(<a:fontRef idx="minor"><a:schemeClr val="tx1"/></a:fontRef></p:style>)";
    };
    // The direction is in 60000ths of a degree: 5400000 / 60000 = 90, which DrawingML turns
    // clockwise from the right and so points down. All of the distance therefore goes to the
    // vertical offset.
    const std::string ownShadow = kBox + R"(<a:effectLst><a:outerShdw dist="38100" dir="5400000">)"
                                         R"(<a:srgbClr val="FF0000"><a:alpha val="50000"/></a:srgbClr>)"
                                         R"(</a:outerShdw></a:effectLst>)";
    // The first shape has both an own shadow and a style that names one, so the own must win. The
    // second has the style's shadow only, and its fill index 1002 means entry 1002 - 1000 = 2 of
    // the background fill styles. The third names effect style 1, which has no shadow.
    spec.slides.push_back({.shapes = Shape(2, ownShadow, "", "", style("1", "2")) +
                                     Shape(3, kBox, "", "", style("1002", "2")) +
                                     Shape(4, kBox, "", "", style("1", "1"))});
    PptxSlide& slide = FirstSlide(spec);
    ASSERT_EQ(slide.shapes.size(), 3u);
    const SlideShadowProps* own = slide.shapes[0]->shadow.get();
    ASSERT_NE(own, nullptr);
    // 38100 / 575 is 66 in integer division, so the shadow sits 66 units below and none to the
    // side. The red colour and half opacity show that the own shadow, not the theme's, was read.
    EXPECT_EQ(own->offsetX, 0);
    EXPECT_EQ(own->offsetY, 38100 / 575) << "straight down, in the model's units";
    EXPECT_EQ(own->color, (SlideRgb{255, 0, 0}));
    EXPECT_NEAR(own->opacity, 127, 1);
    const SlideShadowProps* styled = slide.shapes[1]->shadow.get();
    ASSERT_NE(styled, nullptr);
    // 12700 / 575 gives 22 to the right and nothing down, the opposite axis to the own shadow
    // above, so the two sources cannot be mistaken for each other.
    EXPECT_EQ(styled->offsetX, 12700 / 575);
    EXPECT_EQ(styled->offsetY, 0);
    // The colour is the background style's own and not the green that the fill reference carries.
    ASSERT_NE(slide.shapes[1]->fill, nullptr);
    EXPECT_EQ(slide.shapes[1]->fill->color, (SlideRgb{0x12, 0x34, 0x56})) << "the second background style";
    EXPECT_EQ(slide.shapes[2]->shadow, nullptr) << "an effect style without a shadow";
}

TEST_F(PptxSlideTest, AGradientWithoutStopsTakesTheFillItsStyleGives) {
    DeckSpec spec;
    // Fill style 1 with accent2 gives a solid green, the colour checked below on the shape whose
    // gradient is empty.
    const std::string style = R"(<p:style><a:lnRef idx="0"><a:schemeClr val="accent1"/></a:lnRef>)"
                              R"(<a:fillRef idx="1"><a:schemeClr val="accent2"/></a:fillRef>)"
                              R"(<a:effectRef idx="0"><a:schemeClr val="accent1"/></a:effectRef>)"
                              R"(<a:fontRef idx="minor"><a:schemeClr val="tx1"/></a:fontRef></p:style>)";
    // The gradient has a direction but no stop list. The element is present, so the reader must
    // look inside it before it lets it outrank the style's fill.
    const std::string noStops = kBox + R"(<a:gradFill><a:lin ang="5400000"/></a:gradFill>)";
    // The same empty gradient twice, first with a style to fall back on and then without one.
    spec.slides.push_back({.shapes = Shape(2, noStops, "", "", style) + Shape(3, noStops)});
    PptxSlide& slide = FirstSlide(spec);
    ASSERT_EQ(slide.shapes.size(), 2u);
    const SlideFillProps* styled = slide.shapes[0]->fill.get();
    ASSERT_NE(styled, nullptr);
    EXPECT_EQ(styled->color, (SlideRgb{0, 255, 0}));
    EXPECT_NE(styled->kind, SlideFillKind::Gradient);
    const SlideFillProps* plain = slide.shapes[1]->fill.get();
    // Either no fill record or one of another kind will do here; the only result ruled out is a
    // gradient built from no stops.
    EXPECT_TRUE(!plain || plain->kind != SlideFillKind::Gradient);
}

// Three shapes, each with one feature that the model holds in a different place: opacity and
// turning in the fill, the dash in the line, and brightness and the transparent colour in the
// picture and its part.
TEST_F(PptxSlideTest, PictureEffectsAndCustomDashesReachTheShapes) {
    DeckSpec spec;
    // The colour change goes from green to a fully clear green, which becomes a transparent colour
    // on the picture part. The brightness of 20000 is 20 percent, since percentages are in
    // thousandths, and is expected as 20.
    const std::string picture =
        R"(<p:pic><p:nvPicPr><p:cNvPr id="4" name="p"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr>)"
        R"(<p:blipFill><a:blip r:embed="rId9"><a:clrChange><a:clrFrom><a:srgbClr val="00FF00"/></a:clrFrom>)"
        R"(<a:clrTo><a:srgbClr val="00FF00"><a:alpha val="0"/></a:srgbClr></a:clrTo></a:clrChange>)"
        R"(<a:lum bright="20000"/></a:blip><a:stretch/></p:blipFill><p:spPr>)" +
        kBox + "</p:spPr></p:pic>";
    // The picture fill's alpha amount of 50000 is one half, about 127 of 255. The custom dash is
    // given in thousandths of a percent of the line width: 800000 is a dash of eight widths and
    // 300000 a gap of three.
    spec.slides.push_back(
        {.shapes =
             Shape(2, kBox + R"(<a:blipFill rotWithShape="1"><a:blip r:embed="rId9">)"
                             R"(<a:alphaModFix amt="50000"/><a:lum/></a:blip><a:stretch/></a:blipFill>)") +
             Shape(3, kBox + R"(<a:ln><a:solidFill><a:srgbClr val="000000"/></a:solidFill>)"
                             R"(<a:custDash><a:ds d="800000" sp="300000"/></a:custDash></a:ln>)") +
             picture});
    PptxSlide& slide = FirstSlide(spec);
    ASSERT_EQ(slide.shapes.size(), 3u);

    const SlideFillProps* fill = slide.shapes[0]->fill.get();
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->kind, SlideFillKind::Picture);
    EXPECT_NEAR(fill->opacity, 127, 1);
    ASSERT_NE(fill->detail, nullptr);
    EXPECT_EQ(fill->detail->brushFlag, 1);  // the picture turns with its shape

    // A long dash and a space: the long-dash pen, not a solid line.
    SlideLineProps solid, longDash;
    // The expected dashes go through the model's own setter, so the test compares two results of
    // the same encoding and does not depend on how the line stores a dash.
    SlideShape::SetLineProperty(solid, 0x1CE, 0);
    SlideShape::SetLineProperty(longDash, 0x1CE, 7);
    EXPECT_EQ(slide.shapes[1]->line.dash, longDash.dash);
    // Needed beside the line above: if the setter gave both pens one value, the first check alone
    // would pass for a solid line.
    EXPECT_NE(slide.shapes[1]->line.dash, solid.dash);

    const SlidePicture* shown = slide.shapes[2]->picture.get();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->adjust[0], 20);
    ASSERT_NE(shown->source, nullptr);
    // The source is held as a base type, so the part has to be cast before its transparent colour
    // can be read. The picture record keeps a transparent colour too, which the later test on
    // colour changes reads.
    EXPECT_EQ(static_cast<const OpcPicturePart*>(shown->source)->transparentColor(), 0x00FF00u);
}

// An outline that gives only its own colour keeps the rest of its style reference, field by field.
TEST_F(PptxSlideTest, AnOwnLineColourKeepsTheStylesWidthDashAndEnds) {
    DeckSpec spec;
    // Line reference 2 names the theme line style that is 38100 EMU wide, double, dashed and has a
    // tail end; the checks below depend on all four of these.
    const std::string style =
        R"(<p:style><a:lnRef idx="2"><a:schemeClr val="accent1"/></a:lnRef>)"
        R"(<a:fillRef idx="0"/><a:effectRef idx="0"/><a:fontRef idx="minor"/></p:style>)";
    // The first outline gives a colour and nothing else. The second also gives a width, a single
    // compound line and a solid dash, each of which differs from the style, so a field taken from
    // the wrong side shows.
    spec.slides.push_back(
        {.shapes = Shape(2, kBox + R"(<a:ln><a:solidFill><a:srgbClr val="0000FF"/></a:solidFill></a:ln>)", "",
                         "", style) +
                   Shape(3,
                         kBox + R"(<a:ln w="6350" cmpd="sng"><a:solidFill><a:srgbClr val="0000FF"/>)"
                                R"(</a:solidFill><a:prstDash val="solid"/></a:ln>)",
                         "", "", style)});
    PptxSlide& slide = FirstSlide(spec);
    ASSERT_EQ(slide.shapes.size(), 2u);
    // Two reference lines: one set as the style should leave it, one as the second outline should.
    SlideLineProps fromStyle, own;
    SlideShape::SetLineProperty(fromStyle, 0x1CD, 1);  // double
    SlideShape::SetLineProperty(fromStyle, 0x1CE, 6);  // dash
    SlideShape::SetLineProperty(own, 0x1CD, 0);
    SlideShape::SetLineProperty(own, 0x1CE, 0);

    const SlideShape& styled = *slide.shapes[0];
    EXPECT_EQ(styled.line.color, (SlideRgb{0, 0, 255})) << "the own colour wins";
    // Widths are in points, at 12700 EMU each: 38100 / 12700 = 3.
    EXPECT_DOUBLE_EQ(styled.line.width, 3.0) << "the style's 38100 EMU";
    EXPECT_EQ(styled.line.compoundStyle, fromStyle.compoundStyle);
    EXPECT_EQ(styled.line.dash, fromStyle.dash);
    ASSERT_NE(styled.arrows, nullptr);
    // Compared with a default record, so the check says only that some tail end was set, not which
    // one.
    EXPECT_NE(styled.arrows->endKind, SlideArrowHeads{}.endKind) << "the style's tail end";

    const SlideShape& plain = *slide.shapes[1];
    // 6350 / 12700 = 0.5. The explicit "sng" and "solid" are the values a missing attribute might
    // also be read as, so this shape shows that a given default still outranks the style.
    EXPECT_DOUBLE_EQ(plain.line.width, 0.5);
    EXPECT_EQ(plain.line.compoundStyle, own.compoundStyle);
    EXPECT_EQ(plain.line.dash, own.dash);
}

TEST_F(PptxSlideTest, ALayoutsColourOverrideReachesItsSlides) {
    DeckSpec spec;
    // The same swap of text and background as in the first test, but placed in the layout and not
    // in the master.
    spec.layoutExtra =
        R"(<p:clrMapOvr><a:overrideClrMapping bg1="dk1" tx1="lt1" bg2="dk2" tx2="lt2")"
        R"( accent1="accent1" accent2="accent2" accent3="accent3" accent4="accent4" accent5="accent5")"
        R"( accent6="accent6" hlink="hlink" folHlink="folHlink"/></p:clrMapOvr>)";
    // The slide itself asks for the master's mapping, and the layout's override applies all the
    // same, so tx1 comes out as lt1. The run is tagged as Arabic to check in passing that the
    // language alone sets no direction.
    spec.slides.push_back(
        {.shapes = Shape(
             2, kBox,
             Para("Arabic-tagged Latin", "",
                  R"(<a:rPr lang="ar-AE"><a:solidFill><a:schemeClr val="tx1"/></a:solidFill></a:rPr>)")),
         .extra = "<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr>"});
    PptxSlide& slide = FirstSlide(spec);
    const SlideParagraph& text = *slide.shapes.at(0)->text->paragraphs.at(0);
    const SlideRunFormat& format = FormatOf(text);
    // White is lt1 through the override; without it tx1 would keep the dark text colour.
    EXPECT_EQ((SlideRgb{format.red, format.green, format.blue}), (SlideRgb{255, 255, 255}));
    // The run's language turns no Latin letter around.
    for (const SlideCharCell& cell : text.cells)
        EXPECT_EQ(cell.direction, 0) << int(cell.ch);
}

// Under the sanitizers a wrapped sum would end the test.
TEST_F(PptxSlideTest, BoxesAtTheEdgeOfTheRangeStayInIt) {
    DeckSpec spec;
    // Offset plus extent is about twice the largest 32-bit signed number, so a plain int sum for
    // the right or bottom edge would wrap. The small height of 101 beside the huge width makes a
    // quarter turn swap two very unequal sides.
    const std::string huge = R"(<a:off x="2147483647" y="2147483647"/><a:ext cx="2147483647" cy="101"/>)";
    const std::string cell = R"(<a:tc><a:txBody><a:bodyPr/>)" + Para("c") + R"(</a:txBody><a:tcPr/></a:tc>)";
    // Each shape strains a different sum. The group maps a child space of 1 by 1 onto the huge
    // extent, a scale of over two thousand million. The sp inside it is turned and brings its own
    // path. The table has two columns and two rows of the largest size, so their running totals
    // overflow as well.
    spec.slides.push_back(
        {.shapes =
             R"(<p:grpSp><p:nvGrpSpPr><p:cNvPr id="2" name="g"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr>)"
             R"(<a:xfrm rot="5400000">)" +
             huge + R"(<a:chOff x="0" y="0"/><a:chExt cx="1" cy="1"/></a:xfrm></p:grpSpPr>)" +
             Shape(
                 3,
                 R"(<a:xfrm rot="5400000">)" + huge +
                     R"(</a:xfrm><a:custGeom><a:rect l="l" t="t" r="r" b="b"/>)"
                     R"(<a:pathLst><a:path w="10" h="10"><a:moveTo><a:pt x="0" y="0"/></a:moveTo></a:path></a:pathLst>)"
                     R"(</a:custGeom>)") +
             "</p:grpSp>" +
             TableFrame(4, huge,
                        R"(<a:tblGrid><a:gridCol w="2147483647"/><a:gridCol w="2147483647"/></a:tblGrid>)"
                        R"(<a:tr h="2147483647">)" +
                            cell + cell + R"(</a:tr><a:tr h="2147483647">)" + cell + cell + "</a:tr>")});
    PptxSlide& slide = FirstSlide(spec);
    // Only the sign is tested, as a wrapped extent would show up negative. The exact limits and
    // the number of shapes are left open.
    for (const auto& shape : slide.shapes) {
        EXPECT_GE(shape->width, 0);
        EXPECT_GE(shape->height, 0);
    }
}

// Guards against a member being listed both by its group and by the pass over the text shapes. The
// counts run over the whole list, in which a group and its members stand side by side.
TEST_F(PptxSlideTest, AGroupHoldsItsWordArtOnce) {
    DeckSpec spec;
    const std::string wordArt =
        R"(<p:sp><p:nvSpPr><p:cNvPr id="3" name="w"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr>)" + kBox +
        R"(</p:spPr><p:txBody><a:bodyPr><a:prstTxWarp prst="textWave1"><a:avLst/></a:prstTxWarp></a:bodyPr>)" +
        Para("Wave") + "</p:txBody></p:sp>";
    // The child space equals the group's extent, so the scale is 1 and the member's box is not in
    // question here.
    spec.slides.push_back(
        {.shapes = R"(<p:grpSp><p:nvGrpSpPr><p:cNvPr id="2" name="g"/><p:cNvGrpSpPr/><p:nvPr/>)"
                   R"(</p:nvGrpSpPr><p:grpSpPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="9144000")"
                   R"( cy="6858000"/><a:chOff x="0" y="0"/><a:chExt cx="9144000" cy="6858000"/>)"
                   R"(</a:xfrm></p:grpSpPr>)" +
                   wordArt + "</p:grpSp>"});
    PptxSlide& slide = FirstSlide(spec);
    // The tests on each shape are bools added up as 0 or 1.
    int wordArts = 0, groups = 0;
    for (const auto& shape : slide.shapes) {
        wordArts += shape->IsWordArt();
        groups += shape->AsGroup() != nullptr;
    }
    EXPECT_EQ(wordArts, 1);
    EXPECT_EQ(groups, 1);
    // The group comes first in the list and its members after it, so the last shape is the
    // WordArt. Its words are read from wordArtText and not from text paragraphs.
    const SlideShape& art = *slide.shapes.back();
    EXPECT_TRUE(art.IsMember());
    EXPECT_EQ(art.wordArtText, WString::FromCStr("Wave"));
}

// The layout's shapes come first, unless the slide hides master shapes; an sp without geometry
// becomes a text box when it holds text and nothing otherwise; a hidden one stays, not shown.
TEST_F(PptxSlideTest, TheNodesOfTheLayoutAndSlideBecomeShapesInOrder) {
    DeckSpec spec;
    spec.layoutShapes = Shape(10, kBox, Para("layout art"));
    // Shape offers no way to hide a node, so the attribute is written into its output. The 8 is
    // the length of the text name="s", quotes included, and changes with the name that Shape
    // writes.
    std::string hidden = Shape(4, kBox);
    hidden.replace(hidden.find(R"(name="s")"), 8, R"(name="s" hidden="1")");
    // A position and size without a geometry element, the case in which the presence of text
    // decides whether there is a shape.
    const std::string boxOnly = R"(<a:xfrm><a:off x="0" y="0"/><a:ext cx="914400" cy="914400"/></a:xfrm>)";
    spec.slides.push_back({.shapes = Shape(2, boxOnly) + Shape(3, boxOnly, Para("words")) + hidden});
    // The same layout serves both slides, so the missing layout art on the second can come only
    // from showMasterSp.
    spec.slides.push_back({.shapes = Shape(5, kBox), .attributes = R"(showMasterSp="0")"});
    // Two slides are needed, so the steps of FirstSlide are written out here.
    Open(spec);
    Convert(SlideMode::Master, 1);
    const PptxSlide& first = Convert(SlideMode::Slide, 1);
    // Three from four nodes: the layout's rectangle, the text box and the hidden rectangle. The sp
    // with neither geometry nor text leaves none.
    ASSERT_EQ(first.shapes.size(), 3u);
    EXPECT_EQ(first.shapes[0]->shapeType, 1) << "the layout's rectangle";
    ASSERT_TRUE(first.shapes[0]->text);
    EXPECT_EQ(TextOf(*first.shapes[0]->text->paragraphs.at(0)), u"layout art");
    // 202 is the type of a text box and 1 that of a rectangle. The sp had no geometry of its own,
    // so its type comes from its text.
    EXPECT_EQ(first.shapes[1]->shapeType, 202);
    EXPECT_TRUE(first.shapes[1]->visible);
    EXPECT_EQ(first.shapes[2]->shapeType, 1);
    EXPECT_FALSE(first.shapes[2]->visible);
    const PptxSlide& second = Convert(SlideMode::Slide, 2);
    ASSERT_EQ(second.shapes.size(), 1u) << "no shape of the layout";
    EXPECT_TRUE(second.shapes[0]->visible);
}

TEST_F(PptxSlideTest, TableCellsPastTheGridAndDeepLevelsStayInBounds) {
    DeckSpec spec;
    // The same cell three times over one grid column, so two cells have no column width to take.
    const std::string cell = R"(<a:tc><a:txBody><a:bodyPr/>)" + Para("c") + R"(</a:txBody><a:tcPr/></a:tc>)";
    // Level 12 lies beyond the nine levels that a list style can give, so a lookup by level must
    // be bounded.
    spec.slides.push_back(
        {.shapes = TableFrame("914400", "457200",
                              R"(<a:tblGrid><a:gridCol w="914400"/></a:tblGrid><a:tr h="457200">)" + cell +
                                  cell + cell + "</a:tr>") +
                   Shape(3, kBox, Para("deep", R"(<a:pPr lvl="12"/>)"))});
    PptxSlide& slide = FirstSlide(spec);
    ASSERT_EQ(slide.shapes.size(), 2u);  // one cell of the one grid column, and the text box
    const SlideShape& only = *slide.shapes[0];
    // The cell takes the place of the single column: left 914400 / 635 = 1440, and the same number
    // for its width.
    EXPECT_EQ(only.left, 1440);
    EXPECT_EQ(only.width, 1440);
    ASSERT_TRUE(only.text);
    EXPECT_EQ(TextOf(*only.text->paragraphs.at(0)), u"c");
    ASSERT_TRUE(slide.shapes[1]->text);
    EXPECT_EQ(TextOf(*slide.shapes[1]->text->paragraphs.at(0)), u"deep");
}

// A spanning cell is one rectangle as wide as its columns and the cell it covers makes none; an
// empty cell without a fill makes none either. Each border a cell gives is a line of its own, so an
// inner border given on both sides is drawn twice; a diagonal of noFill is none.
TEST_F(PptxSlideTest, TableCellsSpanTheirColumnsAndDrawEachBorderTheyGive) {
    // The side name is also the element name, such as lnL for the left border. The fill defaults
    // to black so that only the diagonal without a line has to say otherwise.
    auto line = [](const char* side,
                   const char* fill = R"(<a:solidFill><a:srgbClr val="000000"/></a:solidFill>)") {
        return std::string("<a:") + side + R"( w="12700">)" + fill + "</a:" + side + ">";
    };
    auto text = [](const char* t) { return "<a:txBody><a:bodyPr/><a:lstStyle/>" + Para(t) + "</a:txBody>"; };
    const std::string red = R"(<a:solidFill><a:srgbClr val="FF0000"/></a:solidFill>)";
    // Row one is a cell over both columns with a left border, followed by the cell it covers. Row
    // two is the filled B, with a right border, a falling diagonal of noFill and a rising one,
    // then a cell with no text body at all and a left border only.
    const std::string rows = R"(<a:tr h="457200"><a:tc gridSpan="2">)" + text("A") + "<a:tcPr>" +
                             line("lnL") + "</a:tcPr></a:tc>" + R"(<a:tc hMerge="1">)" + text("") +
                             R"(<a:tcPr/></a:tc></a:tr><a:tr h="457200"><a:tc>)" + text("B") + "<a:tcPr>" +
                             line("lnR") + line("lnTlToBr", "<a:noFill/>") + line("lnBlToTr") + red +
                             "</a:tcPr></a:tc><a:tc><a:tcPr>" + line("lnL") + "</a:tcPr></a:tc></a:tr>";
    DeckSpec spec;
    spec.slides.push_back(
        {.shapes =
             TableFrame("1828800", "914400",
                        R"(<a:tblGrid><a:gridCol w="914400"/><a:gridCol w="914400"/></a:tblGrid>)" + rows)});
    PptxSlide& slide = FirstSlide(spec);
    // Columns are 914400 / 635 = 1440 wide and rows 457200 / 635 = 720 high, starting from 1440.
    // So A is 2 * 1440 = 2880 wide and B's top is 1440 + 720 = 2160. The cell rectangles come
    // before the border lines, and the comparison by index fixes that order too. A vertical border
    // is a line of type 20 with width 0, and the rising diagonal is the one line flipped.
    const struct {
        int32_t type, left, top, width, height;
        bool flipV;
    } expected[] = {
        {1, 1440, 1440, 2880, 720, false},  // A over both columns
        {1, 1440, 2160, 1440, 720, false},  // B, filled
        {20, 1440, 1440, 0, 720, false},    // A's left
        {20, 2880, 2160, 0, 720, false},    // B's right
        {20, 1440, 2160, 1440, 720, true},  // B's rising diagonal
        {20, 2880, 2160, 0, 720, false},    // the empty cell's left, over B's right
    };
    // Exactly six: one more would mean that the covered cell, the empty cell or the noFill
    // diagonal was drawn.
    ASSERT_EQ(slide.shapes.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const SlideShape& shape = *slide.shapes[i];
        EXPECT_EQ(shape.shapeType, expected[i].type) << i;
        EXPECT_EQ(shape.left, expected[i].left) << i;
        EXPECT_EQ(shape.top, expected[i].top) << i;
        EXPECT_EQ(shape.width, expected[i].width) << i;
        EXPECT_EQ(shape.height, expected[i].height) << i;
        EXPECT_EQ(shape.FlipV(), expected[i].flipV) << i;
    }
    // The solid fill follows the borders inside tcPr, each of which has a solid fill nested in it.
    // Red shows that the cell's own fill was read and not a border's black.
    ASSERT_NE(slide.shapes[1]->fill, nullptr);
    EXPECT_EQ(slide.shapes[1]->fill->color, (SlideRgb{255, 0, 0}));
}

TEST_F(PptxSlideTest, StrikeThroughIsTheFirstLevelThatGivesIt) {
    // The list style column holds attributes for its defRPr, the run column a whole rPr. Single
    // and double strike both give 1. In the last case noStrike on the run is a value like any
    // other and stops the search, so the list style's strike is not reached.
    const struct {
        const char* listStyle;
        const char* run;
        uint8_t struck;
    } cases[] = {
        {"", R"(<a:rPr strike="sngStrike"/>)", 1},
        {"", R"(<a:rPr strike="dblStrike"/>)", 1},
        {"", R"(<a:rPr strike="noStrike"/>)", 0},
        {"", "", 0},
        {R"(strike="sngStrike")", "", 1},
        {R"(strike="sngStrike")", R"(<a:rPr strike="noStrike"/>)", 0},
    };
    DeckSpec spec;
    std::string shapes;
    int id = 2;
    for (const auto& c : cases) {
        // An empty entry leaves the list style out altogether, which is a different input from a
        // list style that says nothing about strike.
        const std::string list = *c.listStyle ? std::string(R"(<a:lstStyle><a:lvl1pPr><a:defRPr )") +
                                                    c.listStyle + "/></a:lvl1pPr></a:lstStyle>"
                                              : "";
        shapes += Shape(id++, kBox, list + Para("struck", "", c.run));
    }
    spec.slides.push_back({.shapes = shapes});
    PptxSlide& slide = FirstSlide(spec);
    // Shapes and cases run in step, so the count has to match before they are compared pair by
    // pair.
    ASSERT_EQ(slide.shapes.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(FormatOf(*slide.shapes[i]->text->paragraphs.at(0)).cfBit8, cases[i].struck)
            << cases[i].listStyle << " / " << cases[i].run;
}

TEST_F(PptxSlideTest, TableStyleTextSetsBoldAndItalicBehindTheCellsOwn) {
    DeckSpec spec;
    // The first row's part turns italic off explicitly. Without that i="off" the whole table's
    // italic would show through in the first row.
    spec.tableStyles = R"(<a:tblStyle styleId="{S}" styleName="s">)"
                       R"(<a:wholeTbl><a:tcTxStyle i="on"/></a:wholeTbl>)"
                       R"(<a:firstRow><a:tcTxStyle b="on" i="off"/></a:firstRow></a:tblStyle>)";
    auto cell = [](const std::string& rPr) {
        return R"(<a:tc><a:txBody><a:bodyPr/>)" + Para("c", "", rPr) + R"(</a:txBody><a:tcPr/></a:tc>)";
    };
    auto row = [](const std::string& cells) { return R"(<a:tr h="457200">)" + cells + "</a:tr>"; };
    // firstRow="1" on the table switches the first row's part on; the part in the style alone
    // would not do it. In each row the second cell sets the property that its row inherits back to
    // 0.
    spec.slides.push_back(
        {.shapes = TableFrame("1828800", "914400",
                              R"(<a:tblPr firstRow="1"><a:tableStyleId>{S}</a:tableStyleId></a:tblPr>)"
                              R"(<a:tblGrid><a:gridCol w="914400"/><a:gridCol w="914400"/></a:tblGrid>)" +
                                  row(cell("") + cell(R"(<a:rPr b="0"/>)")) +
                                  row(cell("") + cell(R"(<a:rPr i="0"/>)")))});
    PptxSlide& slide = FirstSlide(spec);
    // Bold and italic for each cell, row by row. Shapes without text are passed over, so fill or
    // border shapes would not shift the pairs.
    std::vector<std::pair<int, int>> styles;
    for (const auto& shape : slide.shapes)
        if (shape->text) {
            const SlideRunFormat& format = FormatOf(*shape->text->paragraphs.at(0));
            styles.push_back({format.bold, format.italic});
        }
    // The first row is bold and upright by its part, the others italic by the whole table's.
    EXPECT_EQ(styles, (std::vector<std::pair<int, int>>{{1, 0}, {0, 0}, {0, 1}, {0, 0}}));
}

TEST_F(PptxSlideTest, TableTextColourComesFromTheNamedStyleWhereTheTablesOwnGivesNone) {
    DeckSpec spec;
    // The named style gives a colour both for the whole table and for the first row, so each row
    // has a different right answer.
    spec.tableStyles = R"(<a:tblStyle styleId="{S}" styleName="s">)"
                       R"(<a:wholeTbl><a:tcTxStyle><a:srgbClr val="00FF00"/></a:tcTxStyle></a:wholeTbl>)"
                       R"(<a:firstRow><a:tcTxStyle><a:srgbClr val="FF0000"/></a:tcTxStyle></a:firstRow>)"
                       R"(</a:tblStyle>)";
    const std::string cell =
        R"(<a:tc><a:txBody><a:bodyPr/>)" + Para("c", "", "") + R"(</a:txBody><a:tcPr/></a:tc>)";
    // Used for both rows: the cells are identical, and only the position in the table can make
    // their colours differ.
    const std::string row = R"(<a:tr h="457200">)" + cell + "</a:tr>";
    // The table's own style makes its first row bold and says nothing of the colour.
    spec.slides.push_back(
        {.shapes = TableFrame("914400", "914400",
                              R"(<a:tblPr firstRow="1"><a:tableStyle styleId="{O}" styleName="own">)"
                              R"(<a:firstRow><a:tcTxStyle b="on"/></a:firstRow></a:tableStyle>)"
                              R"(<a:tableStyleId>{S}</a:tableStyleId></a:tblPr>)"
                              R"(<a:tblGrid><a:gridCol w="914400"/></a:tblGrid>)" +
                                  row + row)});
    PptxSlide& slide = FirstSlide(spec);
    // The own style {O} has a first row part, which must not hide the first row of {S}: where the
    // own part has no colour the search goes on, and the first row is red and the second green.
    std::vector<uint32_t> colours;
    for (const auto& shape : slide.shapes)
        if (shape->text) colours.push_back(FormatOf(*shape->text->paragraphs.at(0)).ColorWord());
    // The colour word holds red in its lowest byte, so FF0000 in the file reads 0x0000FF here.
    EXPECT_EQ(colours, (std::vector<uint32_t>{0x0000FF, 0x00FF00}));
}

// The transparent colour is the colour being replaced, and it is set only when three conditions
// hold together. Each of the cases after the first breaks one of them or has no effect at all.
TEST_F(PptxSlideTest, ALeadingColourChangeToClearMakesThePicturesTransparentColour) {
    const std::string white = R"(<a:clrFrom><a:srgbClr val="FFFFFF"/></a:clrFrom>)";
    // Accepted is a colour change that comes first, does not match on alpha (useA) and ends in a
    // fully clear colour. The others fail in turn by useA, by an opaque target, by grayscl ahead
    // of the change and by having no change, and must give kNoColor.
    const struct {
        const char* name;
        std::string effects;
        uint32_t transparent;
    } cases[] = {
        {"to clear",
         R"(<a:clrChange>)" + white +
             R"(<a:clrTo><a:srgbClr val="FFFFFF"><a:alpha val="0"/>)"
             R"(</a:srgbClr></a:clrTo></a:clrChange>)",
         0xFFFFFF},
        {"matched with alpha",
         R"(<a:clrChange useA="1">)" + white +
             R"(<a:clrTo><a:srgbClr val="FFFFFF">)"
             R"(<a:alpha val="0"/></a:srgbClr></a:clrTo></a:clrChange>)",
         kNoColor},
        {"to a colour",
         R"(<a:clrChange>)" + white + R"(<a:clrTo><a:srgbClr val="00FF00"/></a:clrTo></a:clrChange>)",
         kNoColor},
        {"after another effect",
         R"(<a:grayscl/><a:clrChange>)" + white +
             R"(<a:clrTo><a:srgbClr val="FFFFFF">)"
             R"(<a:alpha val="0"/></a:srgbClr></a:clrTo></a:clrChange>)",
         kNoColor},
        {"none", "", kNoColor},
    };
    DeckSpec spec;
    std::string shapes;
    int id = 2;
    // One picture for each case, in the same order, and all with the same rId9. Since the part is
    // shared, the transparent colour is read from each picture and not from the part.
    for (const auto& c : cases)
        shapes += R"(<p:pic><p:nvPicPr><p:cNvPr id=")" + std::to_string(id++) +
                  R"(" name="p"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed="rId9">)" +
                  c.effects + R"(</a:blip><a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr>)" + kBox +
                  "</p:spPr></p:pic>";
    spec.slides.push_back({.shapes = shapes});
    PptxSlide& slide = FirstSlide(spec);
    ASSERT_EQ(slide.shapes.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_TRUE(slide.shapes[i]->picture) << cases[i].name;
        EXPECT_EQ(slide.shapes[i]->picture->transparentColor, cases[i].transparent) << cases[i].name;
    }
}

// A slide that shows one picture part many times reads its bytes once: the first picture carries
// them, the others only their type and size, and the slide drawing shares its page image.
TEST_F(PptxSlideTest, PicturesOfOnePartReadItsBytesOnce) {
    // 64 bytes in all: the eight byte PNG signature and 56 zeros. That is enough to tell the type
    // and compare the size; no check here looks at pixels.
    const std::string png = std::string("\x89PNG\r\n\x1A\n", 8) + std::string(56, '\0');
    DeckSpec spec;
    std::string shapes;
    for (int id = 2; id < 6; ++id)
        shapes += R"(<p:pic><p:nvPicPr><p:cNvPr id=")" + std::to_string(id) +
                  R"(" name="p"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed="rId9"/>)"
                  R"(<a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr>)" +
                  kBox + "</p:spPr></p:pic>";
    spec.slides.push_back({.shapes = shapes, .image = png});
    PptxSlide& slide = FirstSlide(spec);
    ASSERT_EQ(slide.shapes.size(), 4u);
    // The first picture is the one that holds the 64 bytes, so the order in which the shapes are
    // read decides who carries them.
    const SlidePicture& first = *slide.shapes[0]->picture;
    EXPECT_EQ(first.data.size(), png.size());
    // The other three have no data, yet byteSize still says 64, and source is the same pointer as
    // the first picture's. Code that wants the bytes of such a picture has to go through source.
    for (size_t i = 1; i < 4; ++i) {
        const SlidePicture& picture = *slide.shapes[i]->picture;
        EXPECT_TRUE(picture.data.empty()) << i;
        EXPECT_EQ(picture.source, first.source) << i;
        EXPECT_EQ(picture.kind, first.kind) << i;
        EXPECT_EQ(picture.byteSize, png.size()) << i;
    }
}

TEST_F(PptxSlideTest, OnlyRightToLeftLettersTurnARightToLeftParagraph) {
    DeckSpec spec;
    // Three of the four combinations of letters and attribute. The escapes are four Hebrew letters
    // in UTF-8, two bytes each.
    spec.slides.push_back(
        {.shapes = Shape(2, kBox, Para("First Proof", R"(<a:pPr rtl="1"/>)")) +
                   Shape(3, kBox, Para("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", R"(<a:pPr rtl="1"/>)")) +
                   Shape(4, kBox, Para("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"))});
    PptxSlide& slide = FirstSlide(spec);
    ASSERT_EQ(slide.shapes.size(), 3u);
    EXPECT_EQ(slide.shapes[0]->text->paragraphs.at(0)->rightToLeft, 0) << "Latin words keep their order";
    // The one paragraph with both the attribute and right-to-left letters, and so the only one
    // turned.
    EXPECT_EQ(slide.shapes[1]->text->paragraphs.at(0)->rightToLeft, 1);
    EXPECT_EQ(slide.shapes[2]->text->paragraphs.at(0)->rightToLeft, 0) << "no rtl asked";
}

// Symbol codes (U+F0xx) are drawn in the symbol face that the run names; without one they stay in
// the run's face, which then holds them.
TEST_F(PptxSlideTest, SymbolCodesTakeTheSymbolFaceTheRunNames) {
    // Both runs name the same Latin face; the difference between them is the sym element.
    const std::string latin = R"(<a:latin typeface="Georgia"/>)";
    DeckSpec spec;
    spec.slides.push_back(
        {.shapes =
             Shape(2, kBox,
                   Para("A&#xF0E0;", "", "<a:rPr>" + latin + R"(<a:sym typeface="Wingdings"/></a:rPr>)")) +
             Shape(3, kBox, Para("B&#xF0E0;", "", "<a:rPr>" + latin + "</a:rPr>"))});
    PptxSlide& slide = FirstSlide(spec);
    ASSERT_EQ(slide.shapes.size(), 2u);
    const struct {
        size_t shape;
        const char* letterFace;
        const char* symbolFace;
    } cases[] = {{0, "Georgia", "Wingdings"}, {1, "Georgia", "Georgia"}};
    // The two cells of a paragraph are looked up one by one, because a single run with a symbol in
    // it ends up with two formats.
    for (const auto& [shape, letterFace, symbolFace] : cases) {
        const SlideParagraph& paragraph = *slide.shapes[shape]->text->paragraphs.at(0);
        ASSERT_EQ(paragraph.cells.size(), 2u) << shape;
        // The character keeps its private code even in Wingdings. This differs from bullets, where
        // the Wingdings faces take the low byte.
        EXPECT_EQ(paragraph.cells[1].ch, u'\uF0E0') << shape;
        EXPECT_TRUE(info_->runFormats.At(paragraph.cells[0].format)->face == WString::FromCStr(letterFace))
            << shape;
        EXPECT_TRUE(info_->runFormats.At(paragraph.cells[1].format)->face == WString::FromCStr(symbolFace))
            << shape;
    }
}

TEST_F(PptxSlideTest, OwnListStylesOutrankTheDefaultStyle) {
    // Three levels give a size here, in hundredths of a point: 18 from the default style, 9 from
    // the master's date and 10 from the shape itself. The distinct numbers tell which one was
    // used.
    DeckSpec spec;
    spec.defaultTextStyle =
        R"(<p:defaultTextStyle><a:lvl1pPr><a:defRPr sz="1800"/></a:lvl1pPr></p:defaultTextStyle>)";
    // The master's date asks for right alignment in its list style and for centring in its own
    // paragraph, so the alignment check below can tell the two apart.
    spec.masterShapes = Shape(2, kBox,
                              R"(<a:lstStyle><a:lvl1pPr algn="r"><a:defRPr sz="900"/></a:lvl1pPr>)"
                              R"(</a:lstStyle>)" +
                                  Para("date", R"(<a:pPr algn="ctr"/>)"),
                              R"(<p:ph type="dt" sz="half" idx="10"/>)");
    // One shape with an own list style, one with nothing of its own, and a date without geometry,
    // which has to find the master's date for its box as well as for its text.
    spec.slides.push_back(
        {.shapes =
             Shape(3, kBox,
                   R"(<a:lstStyle><a:lvl1pPr><a:defRPr sz="1000"/></a:lvl1pPr></a:lstStyle>)" + Para("own")) +
             Shape(4, kBox, Para("plain")) +
             Shape(5, "", Para("today"), R"(<p:ph type="dt" sz="half" idx="10"/>)")});
    PptxSlide& slide = FirstSlide(spec);
    ASSERT_EQ(slide.shapes.size(), 3u);
    EXPECT_EQ(FormatOf(*slide.shapes[0]->text->paragraphs[0]).size, 10);
    EXPECT_EQ(FormatOf(*slide.shapes[1]->text->paragraphs[0]).size, 18);
    const SlideShape& date = *slide.shapes[2];
    EXPECT_EQ(FormatOf(*date.text->paragraphs[0]).size, 9);
    EXPECT_EQ(date.text->paragraphs[0]->alignment, kAlignRight) << "the list style outranks the paragraph";
    EXPECT_EQ(date.left, 1440) << "the date takes the master's box";
}

// A footer, date or slide number that no list style sizes or aligns follows the first paragraph of
// its master's placeholder, ahead of the default text style.
TEST_F(PptxSlideTest, AFooterFollowsTheFirstParagraphOfItsMastersPlaceholder) {
    DeckSpec spec;
    // Gives both properties under test, left and 18, so a footer that missed its master would take
    // these and fail on both.
    spec.defaultTextStyle =
        R"(<p:defaultTextStyle><a:lvl1pPr algn="l"><a:defRPr sz="1800"/></a:lvl1pPr></p:defaultTextStyle>)";
    const std::string footer = R"(<p:ph type="ftr" sz="quarter" idx="11"/>)";
    // The master's footer has no list style; centring and the size of 11 stand only in the
    // properties of its first paragraph.
    spec.masterShapes =
        Shape(2, kBox, Para("footer", R"(<a:pPr algn="ctr"><a:defRPr sz="1100"/></a:pPr>)"), footer);
    // The plain box sits on the same slide as the control: it must keep the default style although
    // the master's footer is there.
    spec.slides.push_back({.shapes = Shape(3, "", Para("mine"), footer) + Shape(4, kBox, Para("plain"))});
    PptxSlide& slide = FirstSlide(spec);
    ASSERT_EQ(slide.shapes.size(), 2u);
    const SlideParagraph& own = *slide.shapes[0]->text->paragraphs.at(0);
    EXPECT_EQ(FormatOf(own).size, 11);
    EXPECT_EQ(own.alignment, kAlignCentre);
    const SlideParagraph& plain = *slide.shapes[1]->text->paragraphs.at(0);
    EXPECT_EQ(FormatOf(plain).size, 18) << "a shape that is no such placeholder";
    EXPECT_EQ(plain.alignment, kAlignLeft);
}

TEST_F(PptxSlideTest, AutomaticNumbersCountPerLevel) {
    DeckSpec spec;
    // The level is written as the file counts it, from 0, and the start value defaults to 1.
    auto numbered = [](const char* text, int level, int startAt = 1) {
        return Para(text, "<a:pPr lvl=\"" + std::to_string(level) +
                              "\"><a:buAutoNum type=\"arabicPeriod\" startAt=\"" + std::to_string(startAt) +
                              "\"/></a:pPr>");
    };
    // Traced: a, b and c count 3, 4, 5, as repeating the same startAt continues the list. d starts
    // at 1 on its deeper level, and e goes on with 6, so the outer count survives the inner one.
    // After the plain paragraph f is 1.
    spec.slides.push_back(
        {.shapes = Shape(2, kBox,
                         numbered("a", 0, 3) + numbered("b", 0, 3) + numbered("c", 0, 3) + numbered("d", 1) +
                             numbered("e", 0, 3) + Para("plain") + numbered("f", 0))});
    PptxSlide& slide = FirstSlide(spec);
    const auto& paragraphs = slide.shapes.at(0)->text->paragraphs;
    ASSERT_EQ(paragraphs.size(), 7u);
    // 0 is for the plain paragraph, which must have no number record at all.
    const int expected[] = {3, 4, 5, 1, 6, 0, 1};
    for (size_t i = 0; i < 7; ++i) {
        const SlideAutoNumber* number = paragraphs[i]->autoNumber.get();
        if (!expected[i]) {
            EXPECT_EQ(number, nullptr) << i;
            continue;
        }
        ASSERT_NE(number, nullptr) << i;
        EXPECT_EQ(number->number, expected[i]) << i;
    }
}

TEST_F(PptxSlideTest, AMastersSlideNumberFieldKeepsItsText) {
    DeckSpec spec;
    // The sp is given no placeholder element. The kind checked below therefore comes from the type
    // of its field, and the 7 is the text stored in the file.
    spec.masterShapes =
        Shape(2, kBox, R"(<a:p><a:fld id="{1}" type="slidenum"><a:rPr/><a:t>7</a:t></a:fld></a:p>)");
    // The slide is empty; the package gets one although only the master is converted in this test.
    spec.slides.push_back({});
    Open(spec);
    PptxSlide& master = Convert(SlideMode::Master, 1);
    ASSERT_EQ(master.shapes.size(), 1u);
    const SlideShape& field = *master.shapes[0];
    EXPECT_EQ(TextOf(*field.text->paragraphs.at(0)), u"7");
    // The master marks the shape as a slide number while keeping its text, so both the kind and
    // the characters are available afterwards.
    EXPECT_EQ(field.masterPlaceholder, MasterPlaceholder::SlideNumber);
    EXPECT_TRUE(field.visible);
}

TEST_F(PptxSlideTest, PlaceholdersTakeTheirBoxFromTheLayoutThenTheMaster) {
    DeckSpec spec;
    // In model units the corner is 457200 / 635 = 720 from the left and 1828800 / 635 = 2880 from
    // the top, which is what the body is expected to take.
    const std::string masterBody =
        R"(<a:xfrm><a:off x="457200" y="1828800"/><a:ext cx="8229600" cy="4525963"/></a:xfrm>)";
    spec.masterShapes = Shape(2, kBox, Para("Title prompt"), R"(<p:ph type="title"/>)") +
                        Shape(3, masterBody, Para("Body prompt"), R"(<p:ph type="body" idx="1"/>)");
    // The turn of 2700000 is 2700000 / 60000 = 45 degrees. The layout repeats only the title, so
    // the body has to go on to the master for its box.
    spec.layoutShapes = Shape(
        2, R"(<a:xfrm rot="2700000"><a:off x="1828800" y="0"/><a:ext cx="1828800" cy="914400"/></a:xfrm>)",
        Para("Layout title"), R"(<p:ph type="title"/>)");
    // The body placeholder names no type, only idx 1, and still has to reach the master's body.
    // Its bare extent would give it a width of 1440 if it were taken by itself.
    spec.slides.push_back({.shapes = Shape(4, "", Para("Title"), R"(<p:ph type="title"/>)") +
                                     // An extent without an offset: the placeholder's box stands.
                                     Shape(5, R"(<a:xfrm><a:ext cx="914400" cy="457200"/></a:xfrm>)",
                                           Para("Body"), R"(<p:ph idx="1"/>)")});
    PptxSlide& slide = FirstSlide(spec);
    const SlideShape* title = nullptr;
    const SlideShape* body = nullptr;
    int visible = 0;
    // The layout's prompt may still be in the list as a shape that is not visible, so hidden
    // shapes are skipped before their text is touched.
    for (const auto& shape : slide.shapes) {
        if (!shape->visible) continue;
        ++visible;
        const std::u16string text = TextOf(*shape->text->paragraphs.at(0));
        if (text == u"Title") title = shape.get();
        if (text == u"Body") body = shape.get();
    }
    EXPECT_EQ(visible, 2) << "the layout's prompt is not drawn";
    // Both must have been found before the pointers are used below.
    ASSERT_TRUE(title && body);
    // 1828800 / 635 = 2880 from the layout; the master's title would have given 1440.
    EXPECT_EQ(title->left, 2880);
    EXPECT_EQ(title->width, 2880);
    EXPECT_EQ(title->rotation, 45) << "the layout's turn comes with its box";
    EXPECT_EQ(body->left, 720);
    EXPECT_EQ(body->top, 2880);
}

TEST_F(PptxSlideTest, BackgroundsComeFromTheSlideOrItsLayout) {
    // An expected value of nullopt means that the slide must have no background record. Index 1001
    // is the first background fill style, coloured by the reference's accent3, blue, and it
    // outranks the layout's red. Index 0 names nothing, and 2000 would be entry 1000, past the
    // theme's list, so neither gives one.
    const struct {
        std::string slideBackground, layoutBackground;
        std::optional<SlideRgb> expected;
    } cases[] = {
        {"", R"(<p:bg><p:bgPr><a:solidFill><a:srgbClr val="FF0000"/></a:solidFill></p:bgPr></p:bg>)",
         SlideRgb{255, 0, 0}},
        {R"(<p:bg><p:bgRef idx="1001"><a:schemeClr val="accent3"/></p:bgRef></p:bg>)",
         R"(<p:bg><p:bgPr><a:solidFill><a:srgbClr val="FF0000"/></a:solidFill></p:bgPr></p:bg>)",
         SlideRgb{0, 0, 255}},
        {R"(<p:bg><p:bgRef idx="0"><a:schemeClr val="accent3"/></p:bgRef></p:bg>)", "", std::nullopt},
        {R"(<p:bg><p:bgRef idx="2000"><a:schemeClr val="accent3"/></p:bgRef></p:bg>)", "", std::nullopt},
    };
    for (const auto& c : cases) {
        // FirstSlide replaces info_, so the slides of the previous round have to be released
        // before the package they were built on.
        slides_.clear();
        DeckSpec spec;
        spec.layoutBackground = c.layoutBackground;
        spec.slides.push_back({.background = c.slideBackground});
        PptxSlide& slide = FirstSlide(spec);
        if (!c.expected) {
            EXPECT_EQ(slide.background, nullptr) << c.slideBackground;
            continue;
        }
        ASSERT_NE(slide.background, nullptr) << c.slideBackground;
        EXPECT_EQ(slide.background->kind, SlideFillKind::Solid);
        EXPECT_EQ(slide.background->color, *c.expected) << c.slideBackground;
    }
}

// A background's gradient takes its colours from its first two stops, a lone stop leaving the
// second at the colour it starts from (the page's white); a pattern its two colours; noFill gives
// no background of the slide's own.
TEST_F(PptxSlideTest, BackgroundGradientsAndPatternsTakeTheirColours) {
    auto own = [](const std::string& fill) {
        return "<p:bg><p:bgPr>" + fill + "<a:effectLst/></p:bgPr></p:bg>";
    };
    // A single stop at position 0, so the first colour is given and the second has to come from
    // the starting value.
    const std::string gradient = R"(<a:gradFill><a:gsLst><a:gs pos="0"><a:srgbClr val="00FF00"/></a:gs>)"
                                 R"(</a:gsLst><a:lin ang="5400000"/></a:gradFill>)";
    const std::string pattern = R"(<a:pattFill prst="pct50"><a:fgClr><a:srgbClr val="FF0000"/></a:fgClr>)"
                                R"(<a:bgClr><a:srgbClr val="0000FF"/></a:bgClr></a:pattFill>)";
    // The loop runs over addresses, which lets the body tell the two fills apart by comparing
    // pointers.
    for (const std::string* fill : {&gradient, &pattern}) {
        slides_.clear();
        DeckSpec spec;
        spec.slides.push_back({.background = own(*fill)});
        // The raw pointer stays good after this line because the fixture keeps the slide in
        // slides_ until the next clear.
        const SlideFillProps* background = FirstSlide(spec).background.get();
        ASSERT_NE(background, nullptr);
        ASSERT_NE(background->detail, nullptr);
        if (fill == &gradient) {
            EXPECT_EQ(background->kind, SlideFillKind::Gradient);
            ASSERT_NE(background->detail->gradient, nullptr);
            EXPECT_EQ(background->detail->gradient->color1, (SlideRgb{0, 255, 0}));
            EXPECT_EQ(background->detail->gradient->color2, (SlideRgb{255, 255, 255}));
        } else {
            EXPECT_EQ(background->kind, SlideFillKind::Pattern);
            ASSERT_NE(background->detail->pattern, nullptr);
            EXPECT_EQ(background->detail->pattern->foreground, (SlideRgb{255, 0, 0}));
            EXPECT_EQ(background->detail->pattern->background, (SlideRgb{0, 0, 255}));
            // The preset name must have been turned into some pattern number; which number it is
            // stays open.
            EXPECT_NE(background->detail->pattern->index, uint32_t(kSlideUnset));
        }
    }
    // Outside the loop, so the last round's slides have to be released by hand before the third
    // deck is opened.
    slides_.clear();
    DeckSpec spec;
    spec.slides.push_back({.background = own("<a:noFill/>")});
    EXPECT_EQ(FirstSlide(spec).background, nullptr);
}

// A shape that shows the background takes the one the slide shows: its own or its layout's, else
// its master's, never the colour its fill record starts with.
TEST_F(PptxSlideTest, AShapeThatShowsTheBackgroundTakesTheOneTheSlideShows) {
    const std::string red =
        R"(<p:bg><p:bgPr><a:solidFill><a:srgbClr val="FF0000"/></a:solidFill></p:bgPr></p:bg>)";
    const std::string blue = R"(<p:bg><p:bgRef idx="1001"><a:schemeClr val="accent3"/></p:bgRef></p:bg>)";
    // The attribute is written into the opening tag that Shape produces; the 6 is the length of
    // that tag.
    std::string shape = Shape(2, kBox);
    shape.replace(shape.find("<p:sp>"), 6, R"(<p:sp useBgFill="1">)");
    // The third case gives the master and the layout different colours, so a shape that went
    // straight to the master would come out red and not blue.
    const struct {
        std::string master, layout;
        SlideRgb expected;
    } cases[] = {
        {red, "", SlideRgb{255, 0, 0}},
        {blue, "", SlideRgb{0, 0, 255}},
        {red, blue, SlideRgb{0, 0, 255}},
    };
    for (const auto& c : cases) {
        slides_.clear();
        DeckSpec spec;
        spec.masterBackground = c.master;
        spec.layoutBackground = c.layout;
        spec.slides.push_back({.shapes = shape});
        PptxSlide& slide = FirstSlide(spec);
        ASSERT_EQ(slide.shapes.size(), 1u);
        const SlideShape& shown = *slide.shapes[0];
        EXPECT_TRUE(shown.followBackground);
        // Two places can hold the answer. A slide that has a background, its own or its layout's,
        // is asked for it; otherwise the master's must have been written into the shape's own
        // fill. Drawing code has to look in the same order.
        const SlideFillProps* fill = slide.background ? slide.background.get() : shown.fill.get();
        ASSERT_NE(fill, nullptr) << c.master << c.layout;
        EXPECT_EQ(fill->kind, SlideFillKind::Solid) << c.master << c.layout;
        EXPECT_EQ(fill->color, c.expected) << c.master << c.layout;
    }
}

// A tile keeps the scale its file gives (sx), a tile without one the picture's own size; the drawing
// sizes it by that at every zoom.
TEST_F(PptxSlideTest, TilesKeepTheScaleTheirFileGives) {
    const std::string png = std::string("\x89PNG\r\n\x1A\n", 8) + std::string(56, '\0');
    // Scales are in thousandths of a percent, so 50000 is half size, and the tile without
    // attributes is expected as 100000, full size. Had it been left at 0, the tile would have no
    // size.
    const std::string tiled =
        R"(<a:blipFill><a:blip r:embed="rId9"/><a:tile sx="50000" sy="50000"/></a:blipFill>)";
    const std::string plain = R"(<a:blipFill><a:blip r:embed="rId9"/><a:tile/></a:blipFill>)";
    DeckSpec spec;
    // The shape carries the plain tile and the background the scaled one, so a scale leaking from
    // one fill to the other would show.
    spec.slides.push_back({.shapes = Shape(2, kBox + plain),
                           .background = "<p:bg><p:bgPr>" + tiled + "</p:bgPr></p:bg>",
                           .image = png});
    PptxSlide& slide = FirstSlide(spec);
    ASSERT_NE(slide.background, nullptr);
    ASSERT_NE(slide.background->detail, nullptr);
    EXPECT_EQ(slide.background->kind, SlideFillKind::Texture);
    EXPECT_EQ(slide.background->detail->tileScale, 50000u);
    ASSERT_EQ(slide.shapes.size(), 1u);
    ASSERT_NE(slide.shapes[0]->fill, nullptr);
    ASSERT_NE(slide.shapes[0]->fill->detail, nullptr);
    EXPECT_EQ(slide.shapes[0]->fill->detail->tileScale, 100000u);
}

// A textured background recoloured in two colours draws its picture through a source that
// recolours it, with the colours the duotone names (a third is not read); without a duotone the
// picture is drawn as stored.
TEST_F(PptxSlideTest, DuotoneBackgroundsRecolourTheirPicture) {
    const std::string png = std::string("\x89PNG\r\n\x1A\n", 8) + std::string(56, '\0');
    // The dark colour is the first one named, 203040, and the light one is accent3 resolved
    // through the theme to blue. The extra red must not move either of them. With only one colour
    // there is no pair to map between, so no duotone is set.
    const struct {
        std::string effects;
        std::optional<Duotone> expected;
    } cases[] = {
        {R"(<a:duotone><a:srgbClr val="203040"/><a:schemeClr val="accent3"/>)"
         R"(<a:srgbClr val="FF0000"/></a:duotone>)",
         Duotone{.dark = Bgr{.blue = 0x40, .green = 0x30, .red = 0x20},
                 .light = Bgr{.blue = 255, .green = 0, .red = 0}}},
        {R"(<a:duotone><a:srgbClr val="203040"/></a:duotone>)", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        slides_.clear();
        DeckSpec spec;
        spec.slides.push_back(
            {.background = R"(<p:bg><p:bgPr><a:blipFill><a:blip r:embed="rId9">)" + c.effects +
                           R"(</a:blip><a:tile sx="65000" sy="65000"/></a:blipFill></p:bgPr></p:bg>)",
             .image = png});
        PptxSlide& slide = FirstSlide(spec);
        ASSERT_NE(slide.background, nullptr) << c.effects;
        EXPECT_EQ(slide.background->kind, SlideFillKind::Texture);
        ASSERT_NE(slide.background->source, nullptr) << c.effects;
        // The recolouring sits on the picture part that the background draws from, not on the
        // background record. Comparing optionals covers the cases without a duotone as well.
        const auto& part = *static_cast<const OpcPicturePart*>(slide.background->source);
        EXPECT_EQ(part.duotone(), c.expected) << c.effects;
    }
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

// One inch square, x inches from the left edge and at the top, with no geometry. Since left comes
// out as x * 1440, the position of a shape tells which placeholder gave it its box.
std::string Box(int x) {
    return R"(<a:xfrm><a:off x=")" + std::to_string(x * 914400) +
           R"(" y="0"/><a:ext cx="914400" cy="914400"/></a:xfrm>)";
}

// A placeholder finds its layout twin only by type, size and index together; a master stands in
// with its one title and one body for the title, body and subtitle kinds, and dates, footers and
// slide numbers are found by type alone.
TEST_F(PptxSlideTest, PlaceholdersMatchByTypeSizeAndIndex) {
    DeckSpec spec;
    // The boxes on the master stand at 1 to 4 inches and those on the layout at 5 to 7, so no two
    // placeholders share a position.
    spec.masterShapes = Shape(2, Box(1), Para("m"), R"(<p:ph type="title"/>)") +
                        Shape(3, Box(2), Para("m"), R"(<p:ph type="body" idx="1"/>)") +
                        Shape(4, Box(3), Para("m"), R"(<p:ph type="dt" sz="half" idx="10"/>)") +
                        Shape(5, Box(4), Para("m"), R"(<p:ph type="hdr" sz="quarter" idx="11"/>)");
    spec.layoutShapes = Shape(2, Box(5), Para("l"), R"(<p:ph sz="half" idx="1"/>)") +
                        Shape(3, Box(6), Para("l"), R"(<p:ph type="subTitle" idx="3"/>)") +
                        Shape(4, Box(7), Para("l"), R"(<p:ph type="obj" idx="2"/>)");
    // The inch column names the source by its position: 2 is the master's body, 5 the layout's
    // half size body, and so on. A result of 1 for the title with an unmatched index shows that
    // the index plays no part there.
    const struct {
        const char* placeholder;
        int inch;  // where the shape lands; -1 where nothing gives it a box
    } cases[] = {
        {R"(<p:ph idx="1"/>)", 2},                        // the layout's is half size: the master body
        {R"(<p:ph sz="half" idx="1"/>)", 5},              // the layout's, all three equal
        {R"(<p:ph type="ctrTitle"/>)", 1},                // the master's title
        {R"(<p:ph type="title" idx="4294967295"/>)", 1},  // the master's one title, whatever the index
        {R"(<p:ph type="subTitle" idx="1"/>)", 6},        // the layout's subtitle, whatever its index
        {R"(<p:ph type="dt" idx="99"/>)", 3},             // by type alone
        {R"(<p:ph type="hdr"/>)", -1},                    // headers match in full
        {R"(<p:ph type="pic" idx="2"/>)", -1},            // another type at the same index
        {R"(<p:ph type="unknown" idx="4"/>)", 2},         // an unnamed type with an index: the master body
    };
    std::string shapes;
    // The shape's text is its case number. The layout's and master's prompts are the letters l and
    // m, so the search below cannot confuse them with a case.
    for (size_t i = 0; i < std::size(cases); ++i)
        shapes += Shape(int(10 + i), "", Para(std::to_string(i)), cases[i].placeholder);
    spec.slides.push_back({.shapes = shapes});
    PptxSlide& slide = FirstSlide(spec);
    for (size_t i = 0; i < std::size(cases); ++i) {
        // One digit is enough for the nine cases; a table of more than ten would need another
        // label.
        const std::u16string name(1, char16_t(u'0' + i));
        const SlideShape* found = nullptr;
        for (const auto& shape : slide.shapes)
            if (shape->text && TextOf(*shape->text->paragraphs.at(0)) == name) found = shape.get();
        ASSERT_NE(found, nullptr) << cases[i].placeholder;
        // Each box offered here starts on a whole inch, so a left edge that is no multiple of 1440
        // shows that none was taken. Zero is a multiple too, so the unplaced shape has to have
        // some other left edge.
        if (cases[i].inch < 0)
            EXPECT_NE(found->left % 1440, 0) << cases[i].placeholder << " took " << found->left;
        else
            EXPECT_EQ(found->left, cases[i].inch * 1440) << cases[i].placeholder;
    }
}

// The master's text styles by the shape's class: titles and bodies inherit the body style's
// bullet, colour and size; a shape with style references follows the other style and shows a
// bullet only where it gives one itself; a content placeholder without style references has no
// class and takes the default text style.
TEST_F(PptxSlideTest, TheShapesClassChoosesTheMastersStyleAndItsBullets) {
    DeckSpec spec;
    // Each style has its own size, 44, 32 and 14, and the body and other styles have different
    // bullets, so both the size and the bullet of a paragraph show which style it came from.
    spec.masterTextStyles =
        R"(<p:txStyles><p:titleStyle><a:lvl1pPr><a:defRPr sz="4400"/></a:lvl1pPr></p:titleStyle>)"
        R"(<p:bodyStyle><a:lvl1pPr marL="342900" indent="-342900"><a:buClrTx/><a:buChar char="o"/>)"
        R"(<a:defRPr sz="3200"/></a:lvl1pPr></p:bodyStyle>)"
        R"(<p:otherStyle><a:lvl1pPr><a:buChar char="-"/><a:defRPr sz="1400"/></a:lvl1pPr></p:otherStyle>)"
        R"(</p:txStyles>)";
    // Gives the green bullet colour that the body paragraphs are expected to inherit, and the size
    // of 18 for the shape without a class.
    spec.defaultTextStyle = R"(<p:defaultTextStyle><a:lvl1pPr><a:buClr><a:srgbClr val="00FF00"/></a:buClr>)"
                            R"(<a:defRPr sz="1800"/></a:lvl1pPr></p:defaultTextStyle>)";
    const std::string style = R"(<p:style><a:lnRef idx="1"><a:schemeClr val="accent1"/></a:lnRef>)"
                              R"(<a:fillRef idx="1"><a:schemeClr val="accent1"/></a:fillRef>)"
                              R"(<a:effectRef idx="0"><a:schemeClr val="accent1"/></a:effectRef>)"
                              R"(<a:fontRef idx="minor"><a:schemeClr val="lt1"/></a:fontRef></p:style>)";
    // The first shape is a body with four paragraphs that each change at most one property, the
    // second has style references, and the third is a content placeholder with an index the master
    // does not have.
    spec.slides.push_back(
        {.shapes =
             Shape(2, kBox,
                   Para("body") + Para("own colour rule", "<a:pPr><a:buClrTx/></a:pPr>") +
                       Para("own indent", R"(<a:pPr indent="0"/>)") +
                       Para("own margin", R"(<a:pPr marL="914400"/>)"),
                   R"(<p:ph idx="1"/>)") +
             Shape(3, kBox, Para("styled") + Para("own bullet", R"(<a:pPr><a:buChar char="x"/></a:pPr>)"), "",
                   style) +
             Shape(4, kBox, Para("content"), R"(<p:ph type="obj" idx="5"/>)")});
    PptxSlide& slide = FirstSlide(spec);
    ASSERT_EQ(slide.shapes.size(), 3u);
    const auto& body = slide.shapes[0]->text->paragraphs;
    ASSERT_EQ(body.size(), 4u);
    ASSERT_NE(body[0]->bullet, nullptr);
    EXPECT_EQ(body[0]->bullet->ch, u'o');
    EXPECT_EQ(body[0]->bullet->useTextColor, 0) << "the master's buClrTx gives way to an inherited colour";
    // The green comes from the default text style, further away than the master's body style whose
    // rule it replaces.
    EXPECT_EQ(body[0]->bullet->green, 255);
    ASSERT_NE(body[1]->bullet, nullptr);
    EXPECT_EQ(body[1]->bullet->useTextColor, 1) << "the paragraph's own buClrTx";
    EXPECT_EQ(FormatOf(*body[0]).size, 32);
    // The first line starts by the indent of the level that gives the margin.
    EXPECT_EQ(body[0]->firstIndent, 0);
    // The margin is 342900 / 635 = 540, and the indent of -342900 takes back the same amount: 540
    // - 540 = 0 for the first line.
    EXPECT_EQ(body[0]->leftMargin, 540);
    EXPECT_EQ(body[2]->firstIndent, 0) << "the own indent does not move the master's margin";
    // 914400 / 635 = 1440. The master's negative indent belongs to the master's margin and is not
    // taken off this one.
    EXPECT_EQ(body[3]->firstIndent, 1440) << "the own margin comes with no indent";

    const auto& styled = slide.shapes[1]->text->paragraphs;
    EXPECT_EQ(styled[0]->bullet, nullptr) << "the other style's bullet is not inherited";
    ASSERT_NE(styled[1]->bullet, nullptr);
    EXPECT_EQ(styled[1]->bullet->ch, u'x');
    // The size does follow the other style although its bullet does not, so the two are decided
    // apart.
    EXPECT_EQ(FormatOf(*styled[0]).size, 14);

    const SlideParagraph& content = *slide.shapes[2]->text->paragraphs.at(0);
    EXPECT_EQ(content.bullet, nullptr);
    EXPECT_EQ(FormatOf(content).size, 18) << "the default text style, not the body style";
}

// An entry keeps the id the presentation part gives it, all 32 bits of a master's; the master's pages
// are found by the page id the slide is given.
TEST_F(PptxSlideTest, EntriesKeepTheirIdsAndSlidesFindTheirMaster) {
    DeckSpec spec;
    spec.slides.push_back({.shapes = Shape(2, kBox, Para("a"))});
    Open(spec);
    const PptxPartEntry& master = *info_->entryAt(PartList::Masters, 0);
    const PptxPartEntry& slide = *info_->entryAt(PartList::Slides, 0);
    // 2147483648 is 2^31, one more than a signed 32-bit number can hold, so the id must be kept
    // unsigned.
    EXPECT_EQ(master.id, 2147483648u);
    EXPECT_EQ(slide.id, 256u);
    // The page id is a number of its own, signed and not negative, and differs from the entry id
    // above. It is the value that Convert stores in the slide's entry.
    const int32_t page = info_->masterIdOfSlide(slide.relationshipId);
    EXPECT_GE(page, 0);
    // Compared by address: the lookup must give the entry in the list itself.
    EXPECT_EQ(info_->findEntryById(PartList::Masters, page), &master);
}

// A title's capitals and colour come from the master's title style: its cap="all" shows the run in
// capitals unless the run gives its own, and a gradient text fill gives no one colour, so the
// style's colour stands.
TEST_F(PptxSlideTest, ATitleTakesTheCapitalsAndColourOfItsMastersStyle) {
    DeckSpec spec;
    spec.masterTextStyles =
        R"(<p:txStyles><p:titleStyle><a:lvl1pPr><a:defRPr sz="4400" cap="all"><a:solidFill>)"
        R"(<a:srgbClr val="203040"/></a:solidFill></a:defRPr></a:lvl1pPr></p:titleStyle></p:txStyles>)";
    // Three wrong colours are on offer beside the right one: the outline's black and the two
    // stops. None of them may end up as the text colour.
    const std::string gradient =
        R"(<a:rPr><a:ln w="9525"><a:solidFill><a:srgbClr val="000000"/></a:solidFill></a:ln><a:gradFill>)"
        R"(<a:gsLst><a:gs pos="0"><a:srgbClr val="FFF8E0"/></a:gs><a:gs pos="100000"><a:srgbClr )"
        R"(val="C0A060"/></a:gs></a:gsLst><a:lin ang="5400000"/></a:gradFill></a:rPr>)";
    spec.slides.push_back(
        {.shapes =
             Shape(2, kBox, Para("Title été š", "", gradient), R"(<p:ph type="title"/>)") +
             Shape(3, kBox, Para("Own case", "", R"(<a:rPr cap="none"/>)"), R"(<p:ph type="title"/>)")});
    PptxSlide& slide = FirstSlide(spec);
    ASSERT_EQ(slide.shapes.size(), 2u);
    const SlideParagraph& title = *slide.shapes[0]->text->paragraphs.at(0);
    // The accented letters change as well, so the capitals are not limited to ASCII.
    EXPECT_EQ(TextOf(title), u"TITLE ÉTÉ Š");
    const SlideRunFormat& format = FormatOf(title);
    EXPECT_EQ((std::array{format.red, format.green, format.blue}),
              (std::array<uint8_t, 3>{0x20, 0x30, 0x40}));
    // An explicit cap="none" is a given value and ends the search before the title style.
    EXPECT_EQ(TextOf(*slide.shapes[1]->text->paragraphs.at(0)), u"Own case");
}

// A text box has no class: the presentation's default text style stands in place of the master's
// other style, which it then never reaches.
TEST_F(PptxSlideTest, ATextBoxTakesTheDefaultStyleInPlaceOfTheOtherStyle) {
    DeckSpec spec;
    // Two levels with different marks: the first would show as bold, the second as italic, so each
    // paragraph tells whether the other style was read for its level.
    spec.masterTextStyles =
        R"(<p:txStyles><p:otherStyle><a:lvl1pPr><a:defRPr sz="1400" b="1"/></a:lvl1pPr>)"
        R"(<a:lvl2pPr><a:defRPr sz="1000" i="1"/></a:lvl2pPr></p:otherStyle></p:txStyles>)";
    spec.defaultTextStyle = R"(<p:defaultTextStyle><a:lvl1pPr><a:defRPr sz="2000"/></a:lvl1pPr>)"
                            R"(</p:defaultTextStyle>)";
    // lvl="1" counts from 0 and so means the second level, lvl2pPr, which the default style above
    // does not have.
    spec.slides.push_back({.shapes = Shape(2, kBox, Para("first") + Para("second", R"(<a:pPr lvl="1"/>)"))});
    PptxSlide& slide = FirstSlide(spec);
    const auto& p = slide.shapes.at(0)->text->paragraphs;
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(FormatOf(*p[0]).size, 20);
    EXPECT_EQ(FormatOf(*p[0]).bold, 0) << "the other style's bold is not reached";
    EXPECT_EQ(FormatOf(*p[1]).size, 10) << "a level the default style lacks follows the other style";
    EXPECT_EQ(FormatOf(*p[1]).italic, 1);
}

// Symbol faces keep their bullet characters in the private area: the Wingdings faces map them back
// to their low byte, any other face keeps the character as given.
TEST_F(PptxSlideTest, AWingdingsBulletKeepsTheLowByteOfItsCharacter) {
    // U+F0A7 has the low byte A7, hence U+00A7 for both Wingdings faces. Arial is the control: the
    // same code stays in the private area.
    const struct {
        const char* face;
        char16_t expected;
    } cases[] = {{"Wingdings", u'\u00A7'}, {"Wingdings 3", u'\u00A7'}, {"Arial", u'\uF0A7'}};
    std::string shapes;
    int id = 2;
    for (const auto& c : cases)
        shapes += Shape(id++, kBox,
                        Para("item", std::string(R"(<a:pPr><a:buFont typeface=")") + c.face +
                                         R"("/><a:buChar char="&#xF0A7;"/></a:pPr>)"));
    DeckSpec spec;
    spec.slides.push_back({.shapes = shapes});
    PptxSlide& slide = FirstSlide(spec);
    ASSERT_EQ(slide.shapes.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const SlideBullet* bullet = slide.shapes[i]->text->paragraphs.at(0)->bullet.get();
        ASSERT_NE(bullet, nullptr) << cases[i].face;
        EXPECT_EQ(bullet->ch, cases[i].expected) << cases[i].face;
        // The font name is kept even where the character was mapped, as the low byte has its
        // meaning only in that font.
        EXPECT_TRUE(bullet->font == WString::FromCStr(cases[i].face)) << cases[i].face;
    }
}

// A picture bullet is not drawn: a round bullet in the text's font stands for it, whatever symbol
// font the paragraph or its master names beside the picture.
TEST_F(PptxSlideTest, APictureBulletShowsARoundBulletInTheTextsFont) {
    // The picture reference is the same in all three shapes; what changes is where a symbol font
    // is named beside it.
    const std::string blip = R"(<a:buBlip><a:blip r:embed="rId9"/></a:buBlip>)";
    DeckSpec spec;
    spec.masterTextStyles = R"(<p:txStyles><p:bodyStyle><a:lvl1pPr><a:buFont typeface="Wingdings"/>)"
                            R"(<a:buChar char="&#xF0A7;"/></a:lvl1pPr></p:bodyStyle></p:txStyles>)";
    // The first names Wingdings in the paragraph itself. The second asks for the text's font but
    // has Wingdings and its character in the master's body style. The third is a text box, which
    // has no body style behind it.
    spec.slides.push_back(
        {.shapes =
             Shape(2, kBox,
                   Para("own symbol font", R"(<a:pPr><a:buFont typeface="Wingdings"/>)" + blip + "</a:pPr>"),
                   R"(<p:ph idx="1"/>)") +
             Shape(3, kBox, Para("master's symbol", "<a:pPr><a:buFontTx/>" + blip + "</a:pPr>"),
                   R"(<p:ph idx="1"/>)") +
             Shape(4, kBox,
                   Para("text box", R"(<a:pPr><a:buFont typeface="Symbol"/>)" + blip + "</a:pPr>"))});
    PptxSlide& slide = FirstSlide(spec);
    ASSERT_EQ(slide.shapes.size(), 3u);
    for (size_t i = 0; i < slide.shapes.size(); ++i) {
        const SlideParagraph& paragraph = *slide.shapes[i]->text->paragraphs.at(0);
        ASSERT_NE(paragraph.bullet, nullptr) << i;
        EXPECT_EQ(paragraph.bullet->ch, u'\u2022') << i;
        // Compared with the face of the paragraph's own first run, so the bullet must follow the
        // text whatever that face is.
        EXPECT_TRUE(paragraph.bullet->font == FormatOf(paragraph).face) << i;
    }
}

// An empty paragraph is one blank line in its end mark's size, wrapped or not: the text below it
// moves down by that line alone.
TEST_F(PptxSlideTest, AnEmptyParagraphIsOneLineInItsEndMarksSize) {
    // The middle paragraph has no run at all; its size of 4000, 40 points, is given only by the
    // end mark.
    const std::string paragraphs =
        Para("one") + R"(<a:p><a:endParaRPr lang="en-US" sz="4000"/></a:p>)" + Para("two");
    for (const char* wrap : {"square", "none"}) {
        slides_.clear();
        std::string shape = Shape(2, kBox, paragraphs);
        // Shape writes an empty bodyPr, 11 characters long, which is exchanged here for one that
        // sets the wrapping.
        shape.replace(shape.find("<a:bodyPr/>"), 11, std::string(R"(<a:bodyPr wrap=")") + wrap + R"("/>)");
        DeckSpec spec;
        spec.slides.push_back({.shapes = shape});
        PptxSlide& slide = FirstSlide(spec);
        ASSERT_EQ(slide.shapes.size(), 1u);
        // Not const, because laying out the text stores the lines in the shape.
        SlideShape& text = *slide.shapes[0];
        SlideTextMeasurer measurer;
        // The run formats are handed over since the cells hold only indices into them.
        SlideTextContext context{.formats = info_->runFormats, .measurer = measurer};
        LayoutHorizontalText(text, false, context);
        // Three lines for three paragraphs. A fourth would mean that the empty one was counted
        // twice, and two that it was dropped.
        ASSERT_EQ(text.laidOutLines.size(), 3u) << wrap;
        EXPECT_EQ(TextOf(*text.laidOutLines[0]), u"one") << wrap;
        // The blank line still has to carry a cell with the end mark's format, which is where its
        // height comes from.
        EXPECT_EQ(FormatOf(*text.laidOutLines[1]).size, 40) << wrap;
        EXPECT_EQ(TextOf(*text.laidOutLines[2]), u"two") << wrap;
    }
}

// A run's size: the first level that gives one, scaled by the body's autofit; a shape's font
// reference names a face and a colour, never a size, so without any level the text is 18 points.
TEST_F(PptxSlideTest, RunSizesComeFromTheLevelsScaledByTheBody) {
    const std::string style = R"(<p:style><a:lnRef idx="1"><a:schemeClr val="accent1"/></a:lnRef>)"
                              R"(<a:fillRef idx="1"><a:schemeClr val="accent1"/></a:fillRef>)"
                              R"(<a:effectRef idx="0"><a:schemeClr val="accent1"/></a:effectRef>)"
                              R"(<a:fontRef idx="major"><a:schemeClr val="lt1"/></a:fontRef></p:style>)";
    // Takes the shape by value and edits the copy. It relies on the empty bodyPr that Shape
    // writes.
    auto scaled = [](std::string shape, const char* scale) {
        const std::string plain = "<a:bodyPr/>";
        return shape.replace(
            shape.find(plain), plain.size(),
            std::string(R"(<a:bodyPr><a:normAutofit fontScale=")") + scale + R"("/></a:bodyPr>)");
    };
    // fontScale is in thousandths of a percent: 24 * 50% = 12, and 18 * 62.5% = 11.25, cut to 11.
    // The last case multiplies two of the largest 32-bit numbers, so the product needs more room
    // than an int and the result is held at 32767.
    const struct {
        std::string shape;
        int32_t size;
    } cases[] = {
        {Shape(2, kBox, Para("plain")), 18},
        {Shape(3, kBox, Para("styled"), "", style), 18},
        {Shape(4, kBox, Para("own", "", R"(<a:rPr sz="2400"/>)")), 24},
        {scaled(Shape(5, kBox, Para("scaled", "", R"(<a:rPr sz="2400"/>)")), "50000"), 12},
        {scaled(Shape(6, kBox, Para("inherited")), "62500"), 11},
        {scaled(Shape(7, kBox, Para("huge", "", R"(<a:rPr sz="2147483647"/>)")), "2147483647"), 32767},
    };
    DeckSpec spec;
    std::string shapes;
    for (const auto& c : cases)
        shapes += c.shape;
    spec.slides.push_back({.shapes = shapes});
    PptxSlide& slide = FirstSlide(spec);
    ASSERT_EQ(slide.shapes.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(FormatOf(*slide.shapes[i]->text->paragraphs.at(0)).size, cases[i].size) << i;
}

// The line-break rules of the levels reach the paragraph: Latin words break anywhere only where
// every level that says agrees; the East Asian rule of the paragraph's own level speaks apart.
TEST_F(PptxSlideTest, LineBreakRulesComeFromTheLevelsThatGiveThem) {
    DeckSpec spec;
    // The first level gives both rules, the second only the Latin one, and the third is missing,
    // so paragraphs on levels 0, 1 and 2 meet a full, a partial and no inherited rule.
    spec.defaultTextStyle = R"(<p:defaultTextStyle><a:lvl1pPr eaLnBrk="1" latinLnBrk="0"/>)"
                            R"(<a:lvl2pPr latinLnBrk="1"/></p:defaultTextStyle>)";
    spec.slides.push_back(
        {.shapes = Shape(2, kBox,
                         Para("a") + Para("b", R"(<a:pPr latinLnBrk="1"/>)") +
                             Para("c", R"(<a:pPr eaLnBrk="0"/>)") + Para("d", R"(<a:pPr eaLnBrk="1"/>)") +
                             Para("e", R"(<a:pPr lvl="1"/>)") + Para("f", R"(<a:pPr lvl="2"/>)"))});
    PptxSlide& slide = FirstSlide(spec);
    const auto& p = slide.shapes.at(0)->text->paragraphs;
    ASSERT_EQ(p.size(), 6u);
    // Where no level says, Latin words stay whole and East Asian text breaks between characters.
    const struct {
        // Read by paragraph: b allows Latin breaks but the default forbids them, so latin stays 0,
        // while e has only the second level to ask and gets 1. The all flag is 0 just for c and d,
        // which give the East Asian rule themselves, whichever way. The any flag is 1 for a to d,
        // where the first level's eaLnBrk="1" is inherited, and 0 for e and f.
        uint8_t latin, all, any;
    } expected[] = {{0, 1, 1}, {0, 1, 1}, {0, 0, 1}, {0, 0, 1}, {1, 1, 0}, {0, 1, 0}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(p[i]->latinBreak, expected[i].latin) << i;
        EXPECT_EQ(p[i]->eastAsianBreakAll, expected[i].all) << i;
        EXPECT_EQ(p[i]->eastAsianBreakAny, expected[i].any) << i;
    }
}

// A process diagram on a slide: three boxes and, between them, the two arrows of its sibling
// transitions.
TEST_F(PptxSlideTest, AProcessDiagramDrawsAnArrowBetweenEachPairOfSteps) {
    // Has to come before the slide is converted, since the boxes and arrows are worked out from
    // the diagram's parts while the slide is read.
    InstallDiagramLayout();
    const test::ProcessDiagramParts parts = test::ThreeStepProcess(0x4F81BD, 0xC0504D);
    DeckSpec spec;
    // The four ids in relIds must match those in the related list below it; through them the
    // reader gets from the frame to the data and the layout. The style and colour parts are
    // present but hold no entries.
    spec.slides.push_back(
        {.shapes = R"(<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="2" name="d"/><p:cNvGraphicFramePr/>)"
                   R"(<p:nvPr/></p:nvGraphicFramePr><p:xfrm><a:off x="914400" y="914400"/>)"
                   R"(<a:ext cx="6858000" cy="1828800"/></p:xfrm><a:graphic><a:graphicData )"
                   R"(uri="http://schemas.openxmlformats.org/drawingml/2006/diagram">)"
                   R"(<dgm:relIds xmlns:dgm="d" r:dm="rIdDm" r:lo="rIdLo" r:qs="rIdQs" r:cs="rIdCs"/>)"
                   R"(</a:graphicData></a:graphic></p:graphicFrame>)",
         .related = {
             {"rIdDm", "diagramData", "diagrams/data1.xml", parts.data},
             {"rIdLo", "diagramLayout", "diagrams/layout1.xml", parts.layout()},
             {"rIdQs", "diagramQuickStyle", "diagrams/quickStyle1.xml", "<dgm:styleDef xmlns:dgm=\"d\"/>"},
             {"rIdCs", "diagramColors", "diagrams/colors1.xml", "<dgm:colorsDef xmlns:dgm=\"d\"/>"}}});
    PptxSlide& slide = FirstSlide(spec);
    // The shapes are sorted by type, 1 for the rectangles and 13 for the arrows, so the test does
    // not depend on how the two kinds are mixed in the list.
    std::vector<const SlideShape*> boxes, arrows;
    for (const auto& shape : slide.shapes) {
        if (shape->shapeType == 1) boxes.push_back(shape.get());
        if (shape->shapeType == 13) arrows.push_back(shape.get());
    }
    ASSERT_EQ(boxes.size(), 3u);
    ASSERT_EQ(arrows.size(), 2u);
    // Within each kind the order does matter: boxes and arrows are expected from left to right.
    // Arrow i has to fit into the gap between box i and box i + 1 without touching either, and
    // takes the second colour given to ThreeStepProcess.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_GE(arrows[i]->left, boxes[i]->left + boxes[i]->width);
        EXPECT_LE(arrows[i]->left + arrows[i]->width, boxes[i + 1]->left);
        ASSERT_NE(arrows[i]->fill, nullptr);
        EXPECT_EQ(arrows[i]->fill->color, (SlideRgb{0xC0, 0x50, 0x4D}));
    }
}

}  // namespace
}  // namespace kx
