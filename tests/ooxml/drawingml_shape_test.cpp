// Shape properties, custom geometry and text bodies as the slide and page readers receive them.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "ooxml/drawingml/shape_tree.h"
#include "ooxml/drawingml/vml_shape_match.h"
#include "ooxml/engine_heap_fixture.h"
#include "ooxml/sax/sax_parser.h"

namespace kx {
namespace {

// The view does not own the text; here the callers keep it in a named string until the parse
// returns.
std::span<const uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Parses one sp element into a node.
struct SingleShape : SaxHandler {
    std::unique_ptr<ShapeNode> node;
    int start(SaxElementRecord& record) override {
        node = CreateShapeNode(nullptr, record);
        return 1;
    }
};

// Fixture with two ways in: Parse wraps content in an sp element and returns its node, and
// Geometry builds on it to wrap guides and paths in a shape with a known box.
class DrawingShapeTest : public test::EngineHeapTest {
  protected:
    void TearDown() override {
        parsed.node.reset();
        test::EngineHeapTest::TearDown();
    }
    // Valid until the next call: `parsed` holds one node, and a new parse destroys the one before,
    // together with the properties, text and geometry reached through it.
    SpNode& Parse(const std::string& content) {
        const std::string xml = R"(<p:sp xmlns:p="p" xmlns:a="a">)" + content + "</p:sp>";
        EXPECT_TRUE(SaxParseBytes(Bytes(xml), "ppt/slides/slide1.xml", {.handler = &parsed}));
        return static_cast<SpNode&>(*parsed.node);
    }
    // The box is 914400 wide and 1828800 high, with its left edge at 914400 and its top at 0.
    // Tests that use the names l, t, r, b, w or h depend on these numbers.
    ShapeGeometry& Geometry(const std::string& custGeom) {
        SpNode& node = Parse(
            "<p:spPr><a:xfrm><a:off x=\"914400\" y=\"0\"/><a:ext cx=\"914400\" cy=\"1828800\"/></a:xfrm>"
            "<a:custGeom>" +
            custGeom + "</a:custGeom></p:spPr>");
        EXPECT_NE(node.properties()->customGeometry, nullptr);
        return *node.properties()->customGeometry;
    }
    SingleShape parsed;
};

TEST_F(DrawingShapeTest, TransformAndPresetGeometry) {
    const struct {
        const char* rot;
        int32_t degrees;
    } rotations[] = {{"-5400000", 270}, {"21600000", 0}, {"2700000", 45}, {"-1", 0}};
    // The fraction of a degree is cut toward zero before the angle is brought into one turn: -1 is
    // a 60000th below zero and gives 0, not 359.
    for (const auto& [rot, degrees] : rotations) {
        SpNode& node = Parse(std::string("<p:spPr><a:xfrm flipH=\"1\" rot=\"") + rot + "\"/></p:spPr>");
        EXPECT_EQ(node.properties()->rotation, degrees) << rot;
        EXPECT_EQ(node.properties()->flipH, 1);
        // flipV was not written, and -1 keeps that apart from an explicit 0.
        EXPECT_EQ(node.properties()->flipV, -1);
    }
    const struct {
        const char* name;
        int32_t type;
    } presets[] = {{"nonIsoscelesTrapezoid", 337},
                   {"noSmoking", 57},
                   {"cornerTabs", -1},
                   {"ellipse", 3},
                   {"unheardOf", 1}};
    // A name that is not in the table falls back to type 1, whereas cornerTabs has the result -1;
    // code that reads the type must expect both.
    for (const auto& [name, type] : presets) {
        SpNode& node = Parse(std::string("<p:spPr><a:prstGeom prst=\"") + name +
                             "\"><a:avLst><a:gd name=\"adj\" fmla=\"val 50000\"/><a:gd name=\"adj2\" "
                             "fmla=\"val -7\"/></a:avLst></a:prstGeom></p:spPr>");
        EXPECT_EQ(node.properties()->presetType, type) << name;
        ASSERT_EQ(node.properties()->adjustValues.size(), 2u);
        // Adjust values are keyed by the packed form of the guide's name, so a lookup has to pack
        // the name in the same way. The value is the number after "val", sign included.
        EXPECT_EQ(node.properties()->adjustValues[0].key, PackGuideName("adj"));
        EXPECT_EQ(node.properties()->adjustValues[0].value, 50000);
        EXPECT_EQ(node.properties()->adjustValues[1].value, -7);
    }
    SpNode& filled = Parse("<p:spPr><a:noFill/><a:ln w=\"12700\"><a:noFill/></a:ln><a:ln w=\"1\"/></p:spPr>");
    // The shape's own noFill sets this flag; the one inside ln belongs to the line.
    EXPECT_TRUE(filled.properties()->noFill);
    ASSERT_NE(filled.properties()->line, nullptr);
    EXPECT_EQ(filled.properties()->line->width, 12700);     // the second ln is ignored
    EXPECT_FALSE(Parse("<p:spPr/>").properties()->noFill);  // no fill element is not noFill
}

TEST_F(DrawingShapeTest, LinesKeepTheirDashAndTakeTheNearestPreset) {
    // A preset name is given back as it is. For a custom dash the nearest preset is found from the
    // lengths, which are in thousandths of a percent of the line width: one stop of 400000 and
    // 300000 is "dash". An extLst adds no stop, but a ds without attributes does count, which
    // gives 4 in the sysDashDotDot case. An empty custDash names nothing.
    const struct {
        const char* dash;
        size_t stops;
        const char* preset;
    } cases[] = {
        {R"(<a:prstDash val="sysDot"/>)", 0, "sysDot"},
        {R"(<a:custDash><a:ds d="400000" sp="300000"/></a:custDash>)", 1, "dash"},
        {R"(<a:custDash><a:ds d="100000" sp="100000"/><a:extLst/></a:custDash>)", 1, "sysDot"},
        {R"(<a:custDash><a:ds d="800000" sp="300000"/><a:ds d="100000" sp="300000"/></a:custDash>)", 2,
         "lgDashDot"},
        {R"(<a:custDash><a:ds d="300000" sp="100000"/><a:ds d="100000" sp="100000"/><a:ds d="100000" sp="100000"/><a:ds/></a:custDash>)",
         4, "sysDashDotDot"},
        {R"(<a:custDash/>)", 0, ""},
        {"", 0, ""},
    };
    for (const auto& [dash, stops, preset] : cases) {
        SpNode& node = Parse(std::string("<p:spPr><a:ln w=\"12700\">") + dash + "</a:ln></p:spPr>");
        const Line& line = *node.properties()->line;
        EXPECT_EQ(line.customDash.size(), stops) << dash;
        EXPECT_EQ(DashNameOf(line), preset) << dash;
    }
    SpNode& two =
        Parse(R"(<p:spPr><a:ln><a:custDash><a:ds d="1" sp="2"/><a:ds sp="5"/></a:custDash></a:ln></p:spPr>)");
    const auto& stops = two.properties()->line->customDash;
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0].dash, 1);
    EXPECT_EQ(stops[0].space, 2);
    // A missing d or sp reads as 0, and the stop is kept so that the order of the pattern holds.
    EXPECT_EQ(stops[1].dash, 0);
    EXPECT_EQ(stops[1].space, 5);

    // A picture fill on a line is no colour of it: the solid fill before it stands.
    SpNode& filled = Parse(
        R"(<p:spPr><a:ln><a:solidFill><a:srgbClr val="FF0000"/></a:solidFill><a:blipFill/><a:grpFill/></a:ln></p:spPr>)");
    ASSERT_NE(filled.properties()->line->fill, nullptr);
    EXPECT_EQ(filled.properties()->line->fill->kind(), DmlFillKind::Solid);
}

TEST_F(DrawingShapeTest, GuidesKeepWideLiteralsAndReferences) {
    ShapeGeometry& g = Geometry(
        R"(<a:gdLst><a:gd name="a" fmla="*/ w adj1 100000"/><a:gd name="b" fmla="+- a 0 undefined"/></a:gdLst>)");
    // "*/ w adj1 100000": 100000 does not fit 16 bits, so a helper chain builds it first.
    ASSERT_GE(g.guides.size(), 3u);
    const GuideFormula& product = g.guides[g.guides.size() - 2];
    EXPECT_EQ(product.op(), GuideOp::MulDiv);
    EXPECT_TRUE(product.isReference(0) && product.isReference(1) && product.isReference(2));
    // The names resolve to fixed references: w is the width of the box, and adj1 is the first
    // adjust value, whose numbering starts at 0.
    EXPECT_EQ(product.operand[0], guide_ref::kBoxWidth);
    EXPECT_EQ(product.operand[1], guide_ref::kAdjust0);
    // The helper chain evaluates to 100000: quotient 3 x 30000 + 10000.
    const GuideFormula& scaled = g.guides[0];
    const GuideFormula& sum = g.guides[1];
    EXPECT_EQ(scaled.op(), GuideOp::MulDiv);
    // The test checks the product, not the order of the two factors. Both must fit 16 bits, which
    // is why 100000 is built from 3 x 30000 and then 10000.
    EXPECT_EQ(scaled.operand[0] * scaled.operand[1], 90000);
    EXPECT_EQ(sum.op(), GuideOp::Sum);
    // A reference to another guide is the guide bit combined with that record's index. The cast
    // brings it to the signed 16-bit type of an operand, as the plain int could compare unequal.
    EXPECT_EQ(sum.operand[0], int16_t(guide_ref::kGuideBit | 0));
    EXPECT_EQ(sum.operand[1], 10000);
    EXPECT_EQ(product.operand[2], int16_t(guide_ref::kGuideBit | 1));
    // "b" refers to "a" by its record and reads the undefined name as the literal 0.
    const GuideFormula& b = g.guides.back();
    EXPECT_EQ(b.operand[0], int16_t(guide_ref::kGuideBit | (g.guides.size() - 2)));
    EXPECT_FALSE(b.isReference(2));
    EXPECT_EQ(b.operand[2], 0);

    // A formula short of operands reads the missing ones as the literal 0, never as references.
    ShapeGeometry& shortOne = Geometry(R"(<a:gdLst><a:gd name="c" fmla="*/ w"/></a:gdLst>)");
    ASSERT_FALSE(shortOne.guides.empty());
    const GuideFormula& c = shortOne.guides.back();
    EXPECT_TRUE(c.isReference(0));
    EXPECT_FALSE(c.isReference(1) || c.isReference(2));
    EXPECT_EQ(c.operand[1], 0);
    EXPECT_EQ(c.operand[2], 0);
}

TEST_F(DrawingShapeTest, AngleFormulasConvertSixtieThousandthsOfADegree) {
    ShapeGeometry& g = Geometry(
        R"(<a:gdLst><a:gd name="s" fmla="sin w 5400000"/><a:gd name="t" fmla="at2 w h"/></a:gdLst>)");
    // sin takes 16.16 degrees: the angle is scaled by 65536 / 60000 in a guide of its own.
    bool sawSinFixed = false, sawAtan2Degrees = false;
    // The scan looks at the whole list because helper records stand between the written formulas,
    // so the positions of sin and at2 are not fixed. Neither may come out in radians.
    for (const GuideFormula& guide : g.guides) {
        sawSinFixed |= guide.op() == GuideOp::SinFixed;
        sawAtan2Degrees |= guide.op() == GuideOp::Atan2Degrees;
        EXPECT_NE(guide.op(), GuideOp::SinRadians);
        EXPECT_NE(guide.op(), GuideOp::Atan2Radians);
    }
    EXPECT_TRUE(sawSinFixed);
    EXPECT_TRUE(sawAtan2Degrees);
    // at2's degrees come back as 60000ths.
    const GuideFormula& last = g.guides.back();
    // In numbers, 5400000 x 65536 / 60000 = 5898240, which is 90 degrees in 16.16. For at2 the
    // conversion runs the other way and so forms the last record.
    EXPECT_EQ(last.op(), GuideOp::MulDiv);
}

TEST_F(DrawingShapeTest, PathsBecomeSegmentsAndVertices) {
    // The first path is empty and leaves no trace, not even an End. The second covers the fill
    // mode, merged lines and an arc, and the third a shade.
    ShapeGeometry& g = Geometry(R"(<a:rect l="l" t="t" r="914400" b="b"/>
      <a:pathLst><a:path/>
        <a:path w="21600" h="43200" fill="none" stroke="1">
          <a:moveTo><a:pt x="0" y="100000"/></a:moveTo><a:lnTo><a:pt x="w" y="0"/></a:lnTo><a:lnTo><a:pt x="70000" y="h"/></a:lnTo>
          <a:arcTo wR="10800" hR="10800" stAng="0" swAng="-5400000"/><a:close/>
        </a:path>
        <a:path fill="darken"><a:moveTo><a:pt x="1" y="2"/></a:moveTo></a:path>
      </a:pathLst>)");
    EXPECT_EQ(g.textLeft, 914400);  // "l" is the shape's own edge, in EMU
    EXPECT_EQ(g.textRight, 1440);   // a number is EMU, read into twips
    EXPECT_EQ(g.textBottom, 1828800);
    ASSERT_TRUE(g.pathBox.has_value());
    // The box is that of the second path; the third has no w or h and does not replace it.
    EXPECT_EQ(g.pathBox->right, 21600);
    EXPECT_EQ(g.pathBox->bottom, 43200);
    // Consecutive lnTo elements share one LineTo with a count of 2. fill="none" is written as a
    // command ahead of the path's points, and a path ends with End. The arc runs counterclockwise
    // because its swing, -5400000, is negative.
    const PathSegment expected[] = {
        {PathCommand::NoFill, 0}, {PathCommand::MoveTo, 1}, {PathCommand::LineTo, 2},
        {PathCommand::ArcCcw, 1}, {PathCommand::Close, 0},  {PathCommand::End, 0},
        {PathCommand::MoveTo, 1}, {PathCommand::End, 0},
    };
    ASSERT_EQ(g.segments.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(g.segments[i].command, expected[i].command) << i;
        EXPECT_EQ(g.segments[i].count, expected[i].count) << i;
    }
    // The shade goes into a list of its own and adds no segment. The path with fill="none" has no
    // entry here.
    ASSERT_EQ(g.fillModes.size(), 1u);
    EXPECT_EQ(g.fillModes[0], SubpathShade::Darken);
    // Literals keep 32 bits; w and h are box operands; the arc's centre, radii and angles are guides.
    ASSERT_EQ(g.vertices.size(), 7u);
    EXPECT_EQ(g.vertices[0].y, (GeometryValue{ValueKind::Coordinate, 100000}));
    EXPECT_EQ(g.vertices[1].x, (GeometryValue{ValueKind::CoordinateOperand, guide_ref::kBoxWidth}));
    EXPECT_EQ(g.vertices[2].x, (GeometryValue{ValueKind::Coordinate, 70000}));
    EXPECT_EQ(g.vertices[3].x.kind, ValueKind::CoordinateGuide);
    EXPECT_EQ(g.vertices[4].x.kind, ValueKind::LengthGuide);
    EXPECT_EQ(g.vertices[5].x.kind, ValueKind::RawGuide);
    EXPECT_TRUE(g.usesReferences);
    for (const PathVertex& v : g.vertices) {
        // A value of a guide kind is an index, and one past the end of `guides` would make the
        // drawer read outside the list.
        for (const GeometryValue& value : {v.x, v.y}) {
            if (value.kind == ValueKind::CoordinateGuide || value.kind == ValueKind::LengthGuide ||
                value.kind == ValueKind::RawGuide) {
                EXPECT_LT(size_t(value.value), g.guides.size());
            }
        }
    }
}

TEST_F(DrawingShapeTest, TextBodyKeepsEveryRunAndFieldInOrder) {
    SpNode& node = Parse(
        R"(<p:txBody><a:bodyPr anchor="ctr" lIns="91440" wrap="none" vert="vert270"><a:normAutofit fontScale="62500"/><a:prstTxWarp prst="textDoubleWave1"/></a:bodyPr>
      <a:lstStyle><a:lvl2pPr marL="457200" algn="ctr"><a:defRPr sz="2400"/></a:lvl2pPr></a:lstStyle>
      <a:p><a:pPr lvl="1" algn="weird" indent="-228600"><a:lnSpc><a:spcPct val="90000"/></a:lnSpc><a:buAutoNum type="romanUcPeriod" startAt="3"/>
             <a:tabLst><a:tab pos="914400" algn="dec"/></a:tabLst></a:pPr>
        <a:r><a:rPr sz="1800" b="1" lang="en-GB"><a:solidFill><a:srgbClr val="FF0000"/></a:solidFill><a:latin typeface="Georgia"/></a:rPr><a:t>Slide </a:t></a:r>
        <a:fld id="{1}" type="slidenum"><a:rPr lang="en-GB"/><a:t>4</a:t></a:fld>
        <a:r><a:t> of </a:t></a:r><a:br/>
        <a:fld id="{2}" type="datetime1"><a:t>today</a:t></a:fld>
        <a:fld id="{3}" type="slidenum"><a:t>&#x2039;#&#x203A;</a:t></a:fld>
        <a:endParaRPr sz="1000"/></a:p>
      <a:p><a:pPr><a:buChar char="&#x2022;"/></a:pPr><a:r><a:t>x</a:t></a:r></a:p></p:txBody>)");
    TextBody* text = node.textBody();
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->body.has_value());
    EXPECT_EQ(text->body->anchor, BodyTextAnchor::Center);
    // 91440 EMU / 635 = 144 twips. An inset that was not written stays without a value instead of
    // being 0, so the caller can still tell it apart.
    EXPECT_EQ(text->body->leftInset, 144);
    EXPECT_FALSE(text->body->topInset.has_value());  // left to the default
    EXPECT_EQ(text->body->wrap, false);
    EXPECT_EQ(text->body->vertical, TextVertical::Vertical270);
    EXPECT_EQ(text->body->autofit, TextAutofit::Normal);
    // The font scale keeps its thousandths of a percent, unlike the line spacing below, where
    // 90000 becomes 90.
    EXPECT_EQ(text->body->fontScale, 62500);
    EXPECT_EQ(text->body->warpShapeType, 158);
    ASSERT_NE(text->listStyle, nullptr);
    // Levels count from 0, so lvl2pPr is at index 1. Its size of 2400 hundredths becomes 24
    // points.
    ASSERT_NE(text->listStyle->levels[1], nullptr);
    EXPECT_EQ(text->listStyle->levels[1]->marginLeft, 720);
    EXPECT_EQ(text->listStyle->levels[1]->defaultRun->size, 24);

    ASSERT_EQ(text->paragraphs.size(), 2u);
    const TextParagraph& p = *text->paragraphs[0];
    ASSERT_NE(p.properties, nullptr);
    // An alignment that is not known is kept as Other, so it can be told from a missing one.
    EXPECT_EQ(p.properties->align, TextAlign::Other);
    EXPECT_EQ(p.properties->indent, -360);
    EXPECT_EQ(p.properties->level, 1);
    EXPECT_EQ(p.properties->lineSpacing->unit, TextSpacing::Unit::Percent);
    EXPECT_EQ(p.properties->lineSpacing->value, 90);
    EXPECT_EQ(p.properties->bullet->kind, BulletKind::AutoNumber);
    EXPECT_EQ(p.properties->bullet->scheme, 35);
    EXPECT_EQ(p.properties->bullet->startAt, 3);
    ASSERT_EQ(p.properties->tabs.size(), 1u);
    EXPECT_EQ(p.properties->tabs[0].align, TabStop::Align::Decimal);
    EXPECT_EQ(p.properties->tabs[0].position, 1440);

    // Spaces at the ends of the text are kept, since words split over runs depend on them. A break
    // is an entry without text, and the angle quotes around a field's "#" are dropped.
    const struct {
        TextRun::Kind kind;
        const char* text;
        const char* field;
    } runs[] = {
        {TextRun::Kind::Run, "Slide ", ""},
        {TextRun::Kind::Field, "4", "slidenum"},
        {TextRun::Kind::Run, " of ", ""},
        {TextRun::Kind::Break, "", ""},
        {TextRun::Kind::Field, "today", "datetime1"},
        {TextRun::Kind::Field, "#", "slidenum"},  // a master's mark of the number
    };
    ASSERT_EQ(p.runs.size(), std::size(runs));
    for (size_t i = 0; i < std::size(runs); ++i) {
        EXPECT_EQ(p.runs[i].kind, runs[i].kind) << i;
        EXPECT_EQ(p.runs[i].text, runs[i].text) << i;
        EXPECT_EQ(p.runs[i].fieldType, runs[i].field) << i;
    }
    const RunProperties& first = *p.runs[0].properties;
    EXPECT_EQ(first.size, 18);
    EXPECT_EQ(first.bold, true);
    // Italic was not written and has no value, which leaves the choice to an inherited level.
    EXPECT_FALSE(first.italic.has_value());
    EXPECT_EQ(first.typefaces->latin, "Georgia");
    // Nearest level first. The run " of " names no face, so the search moves on to the second
    // level and finds Georgia.
    const RunProperties* levels[] = {p.runs[2].properties.get(), &first};
    EXPECT_EQ(ResolveLatinTypeface(nullptr, levels), "Georgia");
    // With neither a theme nor a level to ask, the fixed default is returned.
    EXPECT_EQ(ResolveLatinTypeface(nullptr, {}), "Arial");
    TypefaceSet theme;
    theme.eastAsian = OpcString("MS Mincho");
    // No level gives an East Asian face, so the theme's is used. The symbol face, which this theme
    // lacks too, ends at its own default.
    EXPECT_EQ(ResolveEastAsianTypeface(&theme, levels), "MS Mincho");
    EXPECT_EQ(ResolveSymbolTypeface(&theme, levels), "Wingdings");
    EXPECT_EQ(ResolveFontCharset(levels), 0);
    EXPECT_EQ(p.endProperties->size, 10);
    EXPECT_EQ(text->paragraphs[1]->properties->bullet->character, u'\u2022');
}

// A run is drawn in the face of the first level that names one, and takes that level's character
// set: a set given beside no face (a symbol master under a plain layout) is not the run's.
TEST_F(DrawingShapeTest, ACharsetComesWithTheFaceItBelongsTo) {
    struct Level {
        const char* face;
        std::optional<uint8_t> charset;
    };
    // In the first case the run has a set but no face, and its set still counts. In the second the
    // layout names Arial without a set, so the result is 0 and the master's 2 is not reached. In
    // the last no level names a face, and the 177 of the layout is ignored.
    const struct {
        Level run, layout, master;
        uint8_t expected;
    } cases[] = {
        {{"", 128}, {"Arial", 0}, {"Symbol", 2}, 128},
        {{"", std::nullopt}, {"Arial", std::nullopt}, {"Symbol", 2}, 0},
        {{"", std::nullopt}, {"", 2}, {"Symbol", 2}, 2},
        {{"", std::nullopt}, {"", 177}, {"", 2}, 0},
    };
    for (const auto& [run, layout, master, expected] : cases) {
        RunProperties made[3] = {RunProperties(nullptr), RunProperties(nullptr), RunProperties(nullptr)};
        const Level* given[3] = {&run, &layout, &master};
        for (int i = 0; i < 3; ++i) {
            // The typeface set is allocated for levels without a face as well, so an empty name is
            // tested and not a missing set.
            made[i].typefaces = std::make_unique<TypefaceSet>();
            made[i].typefaces->latin = OpcString(given[i]->face);
            made[i].typefaces->charset = given[i]->charset;
        }
        // The order is run, layout, master, and the result depends on it.
        const RunProperties* levels[] = {&made[0], &made[1], &made[2]};
        EXPECT_EQ(ResolveFontCharset(levels), expected) << layout.face << " " << master.face;
    }
}

// A list style's spacing is its default properties' before its level's; a level it does not define
// gives none.
TEST_F(DrawingShapeTest, ListStyleSpacingTakesTheDefaultsBeforeTheLevel) {
    SpNode& node = Parse(
        R"(<p:txBody><a:lstStyle><a:defPPr><a:spcBef><a:spcPts val="600"/></a:spcBef></a:defPPr>
      <a:lvl2pPr><a:lnSpc><a:spcPct val="90000"/></a:lnSpc><a:spcBef><a:spcPts val="1200"/></a:spcBef></a:lvl2pPr>
      </a:lstStyle><a:p/></p:txBody>)");
    ASSERT_NE(node.textBody(), nullptr);
    const TextListStyle* style = node.textBody()->listStyle.get();
    ASSERT_NE(style, nullptr);
    // Level 1 is lvl2pPr: its own spacing before is 1200, or 12 points, yet the default's 600 wins
    // and gives 6. The line spacing has no default, so the level's 90 is used. Level 4 is not
    // defined and gets the default alone. Level 9 lies past the nine levels of a list style and
    // must give nothing.
    const struct {
        size_t level;
        SpacingKind which;
        std::optional<int32_t> value;
    } cases[] = {
        {1, SpacingKind::Before, 6},           {1, SpacingKind::Line, 90},
        {1, SpacingKind::After, std::nullopt}, {4, SpacingKind::Before, 6},
        {4, SpacingKind::Line, std::nullopt},  {9, SpacingKind::Line, std::nullopt},
    };
    for (const auto& [level, which, value] : cases) {
        const std::optional<TextSpacing> spacing = style->getSpacing(level, which);
        // The value is taken out of the optional first, so a missing spacing compares as nullopt
        // instead of being dereferenced.
        EXPECT_EQ(spacing ? std::optional<int32_t>(spacing->value) : std::nullopt, value)
            << level << " " << int(which);
    }
}

TEST_F(DrawingShapeTest, ConnectorsAndFramesKeepTheirOwnParts) {
    SingleShape connector;
    const std::string cxn = R"(<p:cxnSp xmlns:p="p" xmlns:a="a"><p:nvCxnSpPr><p:cNvPr id="7" name="c"/>
      <p:cNvCxnSpPr><a:stCxn id="3" idx="1"/><a:endCxn id="4"/></p:cNvCxnSpPr><p:nvPr/></p:nvCxnSpPr>
      <p:spPr><a:xfrm flipV="true"><a:off x="1" y="2"/><a:ext cx="3" cy="4"/></a:xfrm><a:prstGeom prst="bentConnector3"/></p:spPr></p:cxnSp>)";
    ASSERT_TRUE(SaxParseBytes(Bytes(cxn), "s.xml", {.handler = &connector}));
    auto& c = static_cast<CxnSpNode&>(*connector.node);
    EXPECT_EQ(c.nonVisual().id, 7);
    EXPECT_EQ(c.startConnection.shapeId, 3);
    EXPECT_EQ(c.startConnection.site, 1);
    EXPECT_EQ(c.endConnection.shapeId, 4);
    // endCxn has no idx, and a missing site reads as 0.
    EXPECT_EQ(c.endConnection.site, 0);
    EXPECT_EQ(c.properties()->flipV, 1);
    EXPECT_EQ(c.properties()->presetType, 34);

    SingleShape frame;
    const std::string gf =
        R"(<p:graphicFrame xmlns:p="p" xmlns:a="a"><p:nvGraphicFramePr><p:cNvPr id="9" name="t"/></p:nvGraphicFramePr>
      <p:xfrm rot="60000"><a:off x="914400" y="0"/><a:ext cx="1828800" cy="457200"/></p:xfrm>
      <a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/table"><a:tbl/></a:graphicData></a:graphic></p:graphicFrame>)";
    ASSERT_TRUE(SaxParseBytes(Bytes(gf), "s.xml", {.handler = &frame}));
    // Converts the box to twips and has to run before the checks below: 914400 becomes 1440 and
    // 1828800 becomes 2880.
    frame.node->resolveCoordinates(nullptr);
    auto& f = static_cast<GraphicFrameNode&>(*frame.node);
    EXPECT_EQ(f.graphicUri, "http://schemas.openxmlformats.org/drawingml/2006/table");
    EXPECT_EQ(f.properties()->x, 1440);
    EXPECT_EQ(f.properties()->cx, 2880);
    EXPECT_EQ(f.properties()->cy, 720);
    EXPECT_EQ(f.properties()->rotation, 1);
}

TEST_F(DrawingShapeTest, VmlLookupFindsTheShapeByIdAndReadsItsAnchor) {
    // Two shapes carry the wanted id, the first as o:spid after its style and the second as id
    // before its style. The order of the attributes is part of the test.
    const std::string xml = R"(<xml xmlns:v="v" xmlns:o="o" xmlns:x="x">
      <v:shapetype id="t75"/>
      <v:shape style="margin-left:10pt;width:2in;height:30.5pt" o:spid="_x0000_s1025"><v:imagedata o:relid="rIdWrong"/></v:shape>
      <v:shape id="_x0000_s1025" style="margin-left:99pt"><v:imagedata o:relid="rId3"/>
        <x:ClientData><x:Anchor>1, 15, 2, 10, 5, 15, 8, 5, 77</x:Anchor></x:ClientData></v:shape></xml>)";
    VmlShapeMatch match("_x0000_s1025");
    ASSERT_TRUE(SaxParseBytes(Bytes(xml), "ppt/drawings/vmlDrawing1.vml", {.handler = &match}));
    // The picture comes from the second shape, not the rIdWrong of the first, so the relationship
    // and the box have different sources.
    EXPECT_EQ(match.relationshipId(), "rId3");
    // The box comes from the first shape, whose style stood before its matching id.
    EXPECT_DOUBLE_EQ(match.box().marginLeft, 10);
    EXPECT_DOUBLE_EQ(match.box().width, 2);  // up to the next "pt": "2in;height:30.5" reads as 2
    EXPECT_DOUBLE_EQ(match.box().height, 30.5);
    // The numbers are pairs of cell and offset, in the order left, top, right, bottom. The list in
    // the file has nine, and the ninth, 77, is ignored.
    const VmlAnchor& a = match.anchor();
    EXPECT_EQ(a.leftColumn, 1);
    EXPECT_EQ(a.leftOffset, 15);
    EXPECT_EQ(a.topRow, 2);
    EXPECT_EQ(a.topOffset, 10);
    EXPECT_EQ(a.rightColumn, 5);
    EXPECT_EQ(a.rightOffset, 15);
    EXPECT_EQ(a.bottomRow, 8);
    EXPECT_EQ(a.bottomOffset, 5);
}

}  // namespace
}  // namespace kx
