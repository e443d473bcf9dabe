// The values of VML attributes and styles, and the custom geometry of paths and formulas: the
// readings that documents depend on, fractions and blanks included.
#include "docx/vml/vml_values.h"

#include <gtest/gtest.h>

#include "../ooxml/engine_heap_fixture.h"
#include "docx/vml/vml_fill_pattern.h"
#include "docx/vml/vml_path.h"
#include "docx/vml/vml_style.h"
#include "graphics/bitmap/dib.h"
#include "shapes/fill_patterns.h"

namespace kx::test {
namespace {

// Feeds literal attribute texts to the VML readers and compares the numbers, codes and lists they
// return, without loading a document. The first tests take single values: lengths, opacities,
// codes and pairs. The later ones, run on the engine heap fixture, take whole texts: a style
// string parsed into fields, a bitmap matched to a fill pattern, and paths and formulas turned
// into vertices, segments and guides.
TEST(VmlValues, LengthsKeepTheirFractions) {
    const struct {
        const char* text;
        int32_t twips;
    } cases[] = {
        {"12pt", 240}, {"1.5pt", 30}, {"-4.5pt", -90}, {".5in", 720}, {"1.5in", 2160},
        {"1in", 1440}, {"720", 720},  {" 36pt ", 720}, {"", 0},
    };
    for (const auto& [text, twips] : cases)
        EXPECT_EQ(VmlStyleLength(text), twips) << text;
    // Shadow lengths: points, a share of the reference, master units without a unit.
    EXPECT_EQ(VmlLength("2pt", 0, false), 40);
    // The second argument is the reference for percentages: 50% of 2000 is 1000. The other calls
    // pass 0, as they do not need it.
    EXPECT_EQ(VmlLength("50%", 2000, false), 1000);
    // A bare number means different things to the two readers: VmlStyleLength takes it as twips,
    // while here it counts master units of 1/576 inch, so 100 x 1440 / 576 = 250.
    EXPECT_EQ(VmlLength("100", 0, false), 250);
    EXPECT_EQ(VmlLength("1.5pt", 0, false), 30);
}

TEST(VmlValues, OpacitiesAreOnTheFillScale) {
    const struct {
        const char* text;
        int32_t alpha;
    } cases[] = {{"0.5", 128}, {".5", 128}, {"32768f", 128}, {"50%", 128}, {"1", 255}, {"0", 0}, {"2", 255}};
    // The same half written four ways gives 128, as 32768 / 65536 is 0.5 too. Values above one are
    // held at 255.
    for (const auto& [text, alpha] : cases)
        EXPECT_EQ(VmlOpacity(text), alpha) << text;
    // An empty text gives no value rather than 0, so a caller can tell a missing opacity from full
    // transparency.
    EXPECT_FALSE(VmlOpacity("").has_value());
}

TEST(VmlValues, CodesOfDashesTypesAndRotations) {
    EXPECT_EQ(VmlDashCode("longdash"), 6);
    EXPECT_EQ(VmlDashCode("dashDot"), 5);
    // An unknown name falls back to 1 and is not an error.
    EXPECT_EQ(VmlDashCode("wiggle"), 1);
    EXPECT_EQ(VmlCompoundCode("thickBetweenThin"), 5);
    EXPECT_EQ(VmlShapeTypeNumber("#_x0000_t202"), 202);
    EXPECT_EQ(VmlShapeTypeNumber(""), -1);
    EXPECT_EQ(VmlShapeIdNumber("_x0000_s1026"), 1026);
    // Angles are brought into one turn: -90 + 360 = 270.
    EXPECT_EQ(VmlRotation("-90"), 270);
    // The "fd" suffix counts 65536 to a degree: 5898240 / 65536 = 90.
    EXPECT_EQ(VmlRotation("5898240fd"), 90);
    EXPECT_FALSE(VmlBoolean("false"));
    EXPECT_TRUE(VmlBoolean("t"));
    // The blank before the comma counts as 0 and keeps its place, so 500 stays the second value.
    const VmlPair size = VmlReadPair(",500");
    EXPECT_EQ(size.x, 0);
    EXPECT_EQ(size.y, 500);
}

using VmlStyleTest = EngineHeapTest;

TEST_F(VmlStyleTest, ParsesDeclarationsWithBlanks) {
    VmlStyle style(nullptr);
    // The text mixes in blanks around names and values and an empty declaration between two
    // semicolons; none of these may stop the declarations after them.
    style.parse(
        "position: absolute; margin-left:9pt;margin-top:-4.5pt ;width:1in;height:36pt;z-index:-3;"
        "rotation:-90;flip:x y;mso-position-horizontal-relative:page;;visibility:hidden;"
        "mso-wrap-distance-left:9pt");
    EXPECT_EQ(style.position, VmlPosition::Absolute);
    EXPECT_EQ(style.marginLeft, 180);
    EXPECT_EQ(style.marginTop, -90);
    EXPECT_EQ(style.width, 1440);
    EXPECT_EQ(style.height, 720);
    EXPECT_EQ(style.zIndex, -3);
    EXPECT_EQ(style.rotation, 270);
    EXPECT_TRUE(style.flipX && style.flipY);
    // The style has its own code for the page, 1. The frame's horzAnchor uses 0 for the page, so
    // the two must not be mixed.
    EXPECT_EQ(style.horizontalFrom, 1);
    EXPECT_FALSE(style.visible);
    EXPECT_EQ(style.wrapLeft, 180);
    // Only the left distance was given, 9pt or 180 twips, so the right one keeps its default.
    EXPECT_EQ(style.wrapRight, kVmlWrapDistanceSide);
}

TEST_F(VmlStyleTest, LayoutFlowNeedsTheTextLayout) {
    VmlStyle before(nullptr);
    // Declarations take effect in order. Here layout-flow comes before anything has created the
    // text layout and is dropped; v-text-anchor then creates it, so only the anchor is set.
    before.parse("layout-flow:vertical;v-text-anchor:middle");
    ASSERT_TRUE(before.textLayout);
    EXPECT_FALSE(before.textLayout->vertical);
    EXPECT_EQ(before.textLayout->anchor, 1);
    VmlStyle after(nullptr);
    after.parse("v-text-anchor:bottom;layout-flow:vertical;mso-fit-shape-to-text:t");
    EXPECT_TRUE(after.textLayout->vertical);
    EXPECT_TRUE(after.textLayout->fitShapeToText);
}

using VmlPatternTest = EngineHeapTest;

TEST_F(VmlPatternTest, PatternPicturesAreReadRowByRow) {
    // An 8 x 8 picture of pattern 5, bottom row first, at the bitmap's own row stride (a 1-bit row
    // of 8 pixels takes one byte there, four in a file); light pixels are the set bits.
    for (const int bits : {1, 16}) {
        const DibPtr dib = CreateDib(8, 8, bits);
        ASSERT_TRUE(dib);
        const auto rows = *FillPatternRows(5);
        // In the 1-bit picture a pixel is an index into the colour table, so entry 1 has to be
        // white for set bits to count as light.
        if (bits == 1) DibColorTable(*dib)[1] = {.blue = 255, .green = 255, .red = 255, .reserved = 0};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // The pattern's rows run from the top and the bitmap's from the bottom, so bitmap
                // row 0 takes pattern row 7. The highest bit of a row is its leftmost pixel.
                const bool set = rows[size_t(7 - y)] & (0x80 >> x);
                // Only set bits are written here, which relies on the row starting out as zeros.
                if (bits == 1 && set) DibRow(*dib, y)[0] |= uint8_t(0x80 >> x);
                if (bits == 16) DibRow16(*dib, y)[x] = set ? 0xFFFF : 0;
            }
        // The index found is one less than the number asked of FillPatternRows: pattern 5 gives 4.
        EXPECT_EQ(PatternIndexOfBitmap(*dib), 4) << bits;
    }
}

using VmlGeometryTest = EngineHeapTest;

TEST_F(VmlGeometryTest, PathCommandsBecomeVerticesAndSegments) {
    const VmlPathGeometry path = ParseVmlPath("m0,0l100,0,100,100xe");
    ASSERT_EQ(path.vertices.size(), 3u);
    EXPECT_EQ(path.vertices[2], (PathVertex{{ValueKind::Coordinate, 100}, {ValueKind::Coordinate, 100}}));
    const std::vector<PathSegment> segments(path.segments.begin(), path.segments.end());
    // The four numbers after "l" are two points and make one segment with a count of 2. Close and
    // End use no points but still carry a count of 1.
    const std::vector<PathSegment> expected = {{PathCommand::MoveTo, 1, 0},
                                               {PathCommand::LineTo, 2, 0},
                                               {PathCommand::Close, 1, 0},
                                               {PathCommand::End, 1, 0}};
    EXPECT_EQ(segments, expected);
}

// Each command's points make whole segments of its kind: a curve takes three points, a centred arc
// three and a box arc four.
TEST_F(VmlGeometryTest, CommandsCountTheirSegments) {
    // The count is whole groups of points: twelve numbers after "v" are six points, or two curves.
    // After "al" stand fourteen numbers, seven points; two arcs take six of them and the last
    // makes no segment.
    const struct {
        const char* path;
        PathSegment first;
    } cases[] = {
        {"l1,1,2,2", {PathCommand::LineTo, 2, 0}},
        {"v1,1,2,2,3,3,4,4,5,5,6,6", {PathCommand::CurveTo, 2, 0}},
        {"t1,1", {PathCommand::MoveTo, 1, 0}},
        {"ar0,0,9,9,1,1,2,2,0,0,9,9,1,1,2,2", {PathCommand::BoxArcCcw, 2, 0}},
        {"al5,5,2,2,0,90,5,5,2,2,90,90,5,5", {PathCommand::ArcCcw, 2, 0}},
        {"wa0,0,9,9,1,1,2,2", {PathCommand::BoxArcCwAlt, 1, 0}},
        {"qy1,1", {PathCommand::QuadrantY, 1, 0}},
        {"nf", {PathCommand::NoFill, 1, 0}},
        {"x", {PathCommand::Close, 1, 0}},
    };
    for (const auto& c : cases) {
        const VmlPathGeometry path = ParseVmlPath(c.path);
        ASSERT_FALSE(path.segments.empty()) << c.path;
        EXPECT_EQ(path.segments[0], c.first) << c.path;
    }
    EXPECT_TRUE(ParseVmlPath("k1,1").segments.empty()) << "a command not known adds nothing";
}

TEST_F(VmlGeometryTest, RelativeReferencedAndEmptyValues) {
    // "m," moves to (0, 0); "r" lines run on from the point before; "@2" and "#1" name a formula
    // result and an adjust value; "ar" keeps its two letters.
    const VmlPathGeometry path = ParseVmlPath("m,r10,5,10,5l@2,#1ar0,0,10,10,0,5,10,5e");
    // One vertex from "m", two from "r", one from "l" and four from "ar" make eight.
    ASSERT_EQ(path.vertices.size(), 8u);
    EXPECT_EQ(path.vertices[0], (PathVertex{{ValueKind::Coordinate, 0}, {ValueKind::Coordinate, 0}}));
    // Each relative point starts from the one before it: (0, 0) + (10, 5) = (10, 5), and + (10, 5)
    // again gives (20, 10).
    EXPECT_EQ(path.vertices[2], (PathVertex{{ValueKind::Coordinate, 20}, {ValueKind::Coordinate, 10}}));
    EXPECT_EQ(path.vertices[3], (PathVertex{{ValueKind::CoordinateGuide, 2},
                                            {ValueKind::CoordinateOperand, guide_ref::kAdjust0 + 1}}));
    ASSERT_GE(path.segments.size(), 4u);
    // Lines in a row join into one segment, whether relative or not: two from "r" and one from "l"
    // give 3.
    EXPECT_EQ(path.segments[1], (PathSegment{PathCommand::LineTo, 3, 0}));
    EXPECT_EQ(path.segments[2], (PathSegment{PathCommand::BoxArcCcw, 1, 0}));
}

TEST_F(VmlGeometryTest, FormulasMarkTheirReferences) {
    VmlFormulaList formulas;
    formulas.push_back({{"prod", "#0", "0", "@1"}});
    formulas.push_back({{"sum", "-5", "width", "10"}});
    formulas.push_back({{"mid", "0", "21600", ""}});
    const Vector<GuideFormula> guides = ConvertVmlFormulas(formulas);
    ASSERT_EQ(guides.size(), 3u);
    EXPECT_EQ(guides[0].op(), GuideOp::MulDiv);
    // The flags tell a reference from a plain number operand by operand: "#0" and "@1" are
    // references, the literal "0" between them is not.
    EXPECT_TRUE(guides[0].isReference(0) && !guides[0].isReference(1) && guides[0].isReference(2));
    EXPECT_EQ(guides[0].operand[0], guide_ref::kAdjust0);
    EXPECT_EQ(guides[0].operand[2], int16_t(guide_ref::kGuideBit | 1));
    // A negative literal stays negative.
    EXPECT_EQ(guides[1].operand[0], -5);
    EXPECT_FALSE(guides[1].isReference(0));
    // The word "width" becomes the reference to the box's right edge.
    EXPECT_EQ(guides[1].operand[1], guide_ref::kBoxRight);
    EXPECT_EQ(guides[2].op(), GuideOp::Mid);
}

}  // namespace
}  // namespace kx::test
