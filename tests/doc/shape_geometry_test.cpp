// The geometry of .doc shapes: adjust values, vertices, path commands and guides read from the
// shapes' properties, and a document whose adjusted preset and freeform are drawn as they say.
#include "doc/builder/shape_geometry.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../wordproc/output/rendered_page_drawing.h"
#include "base/ole_file.h"
#include "doc/builder/doc_model_builder.h"
#include "doc/file/doc_reader.h"
#include "doc/officeart/geometry_properties.h"
#include "doc_fixture.h"
#include "graphics/text/font_test_support.h"
#include "wordproc/layout/document_layout.h"
#include "wordproc/model/note_settings.h"
#include "wordproc/model/shape_base.h"
#include "wordproc/model/shape_factory.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/output/page_output.h"

namespace kx {
namespace {

using test::OfficeArtRecordBytes;
using test::PutU16;
using test::PutU32;
using Bytes = std::vector<uint8_t>;

// An IMsoArray of 16-bit words, `perElement` of them an element.
Bytes Array(const std::vector<uint16_t>& words, uint16_t elementSize, size_t perElement) {
    Bytes out;
    const auto count = static_cast<uint16_t>(words.size() / perElement);
    PutU16(out, count);
    PutU16(out, count);
    PutU16(out, elementSize);
    for (uint16_t word : words)
        PutU16(out, word);
    return out;
}

// One FOPT property: its id word and value, and for a complex one the block that follows the table.
struct Property {
    uint16_t id;
    uint32_t value;
    Bytes complex = {};
};

// The FOPT body of the properties, each complex one's value the length of its block unless given.
Bytes FoptBody(const std::vector<Property>& properties) {
    Bytes table, blocks;
    for (const Property& p : properties) {
        const bool complex = !p.complex.empty();
        PutU16(table, static_cast<uint16_t>(p.id | (complex ? 0x8000 : 0)));
        PutU32(table, complex && p.value == 0 ? static_cast<uint32_t>(p.complex.size()) : p.value);
        blocks.insert(blocks.end(), p.complex.begin(), p.complex.end());
    }
    table.insert(table.end(), blocks.begin(), blocks.end());
    return table;
}

OfficeArtShape ShapeOf(int32_t type, const Bytes& fopt, size_t count) {
    OfficeArtShape shape;
    shape.shapeType = type;
    shape.primary = OfficeArtPropertyTable::Read(fopt, static_cast<uint16_t>(count));
    return shape;
}

// A triangle in a 100 x 100 box, in 16-bit points: apex, bottom right, bottom left.
const std::vector<uint16_t> kTriangle = {50, 0, 100, 100, 0, 100};
// Move to the first point, lines to the other two, close, end.
const std::vector<uint16_t> kTrianglePath = {0x4000, 0x0002, 0x6001, 0x8000};
constexpr uint16_t kShortPoints = 0xFFF0;

TEST(DocShapeGeometry, PropertiesDecodeIntoThePathRecords) {
    // A handle of 36 bytes: flags at 0 (bit 3 for 16.16 values), its y position at 8.
    auto handle = [](uint32_t flags, uint32_t y) {
        Bytes h(36);
        for (int i = 0; i < 4; ++i) {
            h[i] = static_cast<uint8_t>(flags >> 8 * i);
            h[8 + i] = static_cast<uint8_t>(y >> 8 * i);
        }
        return h;
    };
    Bytes handles = {2, 0, 2, 0, 36, 0};
    for (const Bytes& h : {handle(8, 0x2A30), handle(8, 0x110)})
        handles.insert(handles.end(), h.begin(), h.end());
    // Wide points: a guide result (0x8000 in the top half) and a literal.
    Bytes wide = {1, 0, 1, 0, 8, 0};
    for (uint32_t word : {0x80000003u, 21600u})
        PutU32(wide, word);
    const Bytes guides = Array({0x2001, 11, 2, 0}, 8, 4);
    const std::vector<Property> properties = {
        {0x142, 200},        {0x145, 0, wide},   {0x146, 0, Array({0x4000, 0xA604, 0xAA00, 0x8000}, 2, 1)},
        {0x147, 5 << 16},    {0x148, 3 << 16},   {0x153, 100},
        {0x155, 0, handles}, {0x156, 0, guides},
    };
    const ShapeGeometryProperties geometry =
        DecodeShapeGeometry(ShapeOf(0, FoptBody(properties), properties.size()));

    ASSERT_TRUE(geometry.coordinateBox);
    EXPECT_EQ(geometry.coordinateBox->left, 0);
    EXPECT_EQ(geometry.coordinateBox->right, 200);
    EXPECT_EQ(geometry.coordinateBox->bottom, 21600) << "an unsaid side keeps the default space";
    ASSERT_EQ(geometry.vertices.size(), 1u);
    EXPECT_EQ(geometry.vertices[0].x, (GeometryValue{ValueKind::CoordinateGuide, 3}));
    EXPECT_EQ(geometry.vertices[0].y, (GeometryValue{ValueKind::Coordinate, 21600}));
    const std::vector<std::pair<PathCommand, uint16_t>> commands = {{PathCommand::MoveTo, 1},
                                                                    {PathCommand::BoxArcCw, 1},
                                                                    {PathCommand::NoFill, 0},
                                                                    {PathCommand::End, 0}};
    ASSERT_EQ(geometry.segments.size(), commands.size());
    for (size_t i = 0; i < commands.size(); ++i) {
        EXPECT_EQ(geometry.segments[i].command, commands[i].first) << i;
        EXPECT_EQ(geometry.segments[i].count, commands[i].second) << i;
    }
    ASSERT_EQ(geometry.guides.size(), 1u);
    EXPECT_EQ(geometry.guides[0].opWord, 0x2001);
    EXPECT_EQ(geometry.guides[0].operand[0], 11);
    EXPECT_EQ(geometry.limoX, 100);
    EXPECT_FALSE(geometry.limoY);
    // The first handle marks its value as 16.16; the second's position lies in the range that does not.
    EXPECT_EQ(geometry.adjust[0], 5);
    EXPECT_EQ(geometry.adjust[1], 3 << 16);
    EXPECT_FALSE(geometry.adjust[2]);
}

// Some writers leave the vertex list's array header out of its stated length: the blocks after it
// are still found where they are, and a cut list gives only its whole points.
TEST(DocShapeGeometry, VertexListsAreReadWhereverTheirLengthPutsTheRest) {
    const Bytes points = Array(kTriangle, kShortPoints, 2);
    const Bytes path = Array(kTrianglePath, 2, 1);
    const std::vector<Property> headerless = {{0x145, 12, points}, {0x146, 0, path}};
    const ShapeGeometryProperties read = DecodeShapeGeometry(ShapeOf(0, FoptBody(headerless), 2));
    EXPECT_EQ(read.vertices.size(), 3u);
    EXPECT_EQ(read.segments.size(), kTrianglePath.size());

    Bytes cut = FoptBody({{0x145, 0, points}});
    cut.erase(cut.end() - 3, cut.end());
    const ShapeGeometryProperties shortened = DecodeShapeGeometry(ShapeOf(0, cut, 1));
    EXPECT_EQ(shortened.vertices.size(), 2u);
    EXPECT_TRUE(shortened.segments.empty());
}

// A preset keeps its own outline and takes only the adjust values; a freeform takes the path.
TEST(DocShapeGeometry, OnlyAShapeWithoutAPresetTakesThePath) {
    const std::vector<Property> properties = {{0x142, 100},
                                              {0x143, 100},
                                              {0x145, 0, Array(kTriangle, kShortPoints, 2)},
                                              {0x146, 0, Array(kTrianglePath, 2, 1)},
                                              {0x147, 10800}};
    const ShapeGeometryProperties geometry =
        DecodeShapeGeometry(ShapeOf(0, FoptBody(properties), properties.size()));
    const Rect rect{0, 0, 1440, 1440};
    std::unique_ptr<ShapeBase> preset = ShapeFactory(2, rect, 0, 0);
    std::unique_ptr<ShapeBase> freeform = ShapeFactory(100, rect, 0, 0);
    ASSERT_TRUE(preset && freeform);
    ASSERT_TRUE(ApplyShapeGeometry(*preset, rect, geometry));
    ASSERT_TRUE(ApplyShapeGeometry(*freeform, rect, geometry));
    EXPECT_TRUE(preset->geometryList.empty());
    EXPECT_EQ(preset->adjustSet[0], 1);
    EXPECT_EQ(preset->adjust[0], 10800);
    std::vector<GeometryKey> keys;
    for (const GeometryEntry& entry : freeform->geometryList)
        keys.push_back(entry.key);
    EXPECT_EQ(keys,
              (std::vector<GeometryKey>{GeometryKey::Box, GeometryKey::Vertices, GeometryKey::Segments}));
}

// A .doc with two drawn objects placed on the page: a round rectangle whose corner adjust value makes
// it a circle, and a freeform triangle.
class DocShapeGeometryPage : public ::testing::Test {
  protected:
    static constexpr int32_t kTwipsPerPixel = 15;
    static constexpr int32_t kSide = 1440;  // 96 pixels
    static constexpr int32_t kTop = 2880;
    static constexpr int32_t kRoundLeft = 1440, kFreeformLeft = 4320;
    static constexpr uint16_t kRed = 0xF800, kBlue = 0x001F, kWhite = 0xFFFF;

    static Bytes Shape(uint32_t spid, int32_t type, uint32_t flags, const std::vector<Property>& properties) {
        Bytes fsp;
        PutU32(fsp, spid);
        PutU32(fsp, flags);
        Bytes body = OfficeArtRecordBytes(0xF00A, static_cast<uint16_t>(type), fsp, 2);
        if (!properties.empty()) {
            const Bytes fopt = OfficeArtRecordBytes(0xF00B, static_cast<uint16_t>(properties.size()),
                                                    FoptBody(properties), 3);
            body.insert(body.end(), fopt.begin(), fopt.end());
        }
        return OfficeArtRecordBytes(0xF004, 0, body, 0xF);
    }

    // Placed relative to the page, in front of the text and with no wrap.
    static void PutAnchor(Bytes& out, int32_t spid, int32_t left) {
        constexpr uint16_t kPageRelativeNoWrap = 1 << 1 | 1 << 3 | 3 << 5;
        for (int32_t v : {spid, left, kTop, left + kSide, kTop + kSide})
            PutU32(out, static_cast<uint32_t>(v));
        PutU16(out, kPageRelativeNoWrap);
        PutU32(out, 0);
    }

    void SetUp() override { ASSERT_NE(CreateFontEngine(test::DebianFontSources()), nullptr); }

    DibPtr drawFirstPage(bool withGeometry) {
        test::DocFixture fixture;
        fixture.text = "A\x08\x08\r";
        fixture.runs = {{1, {}}, {3, {0x55, 0x08, 0x01}}, {4, {}}};  // sprmCFSpec 1 over the two objects
        fixture.Layout();

        Bytes fdgg;
        for (uint32_t word : {1027u, 2u, 3u, 1u})
            PutU32(fdgg, word);
        for (uint32_t word : {1u, 3u})
            PutU32(fdgg, word);
        Bytes info = OfficeArtRecordBytes(0xF000, 0, OfficeArtRecordBytes(0xF006, 0, fdgg), 0xF);
        // No line; the fills are red and blue (stored 0x00BBGGRR).
        const Property noLine{0x1FF, 0x00080000};
        std::vector<Property> round = {{0x181, 0x0000FF}, noLine};
        std::vector<Property> freeform = {{0x181, 0xFF0000}, noLine};
        if (withGeometry) {
            round.insert(round.begin(), {0x147, 10800});
            freeform.insert(freeform.begin(), {{0x142, 100},
                                               {0x143, 100},
                                               {0x145, 0, Array(kTriangle, kShortPoints, 2)},
                                               {0x146, 0, Array(kTrianglePath, 2, 1)}});
        }
        constexpr uint32_t kAnchored = 0xA00;  // fHaveAnchor, fHaveSpt
        Bytes shapes = Shape(1024, 0, 1 | 4, {});
        for (const Bytes& s : {Shape(1025, 2, kAnchored, round), Shape(1026, 0, kAnchored, freeform)})
            shapes.insert(shapes.end(), s.begin(), s.end());
        info.push_back(0);  // the main text's drawing
        const Bytes drawing =
            OfficeArtRecordBytes(0xF002, 0, OfficeArtRecordBytes(0xF003, 0, shapes, 0xF), 0xF);
        info.insert(info.end(), drawing.begin(), drawing.end());
        fixture.SetPair(FibPair::DggInfo, static_cast<uint32_t>(fixture.table.size()),
                        static_cast<uint32_t>(info.size()));
        fixture.table.insert(fixture.table.end(), info.begin(), info.end());

        Bytes anchors;
        for (uint32_t cp : {1u, 2u, 4u})
            PutU32(anchors, cp);
        PutAnchor(anchors, 1025, kRoundLeft);
        PutAnchor(anchors, 1026, kFreeformLeft);
        fixture.SetPair(FibPair::PlcSpaMom, static_cast<uint32_t>(fixture.table.size()),
                        static_cast<uint32_t>(anchors.size()));
        fixture.table.insert(fixture.table.end(), anchors.begin(), anchors.end());

        const Bytes bytes = fixture.Build();
        OleFile ole;
        EXPECT_TRUE(ole.OpenMemory(bytes));
        DocReader reader(ole);
        EXPECT_EQ(reader.open(), DocError::None);
        WpDocument document;
        document.engineRecord = std::make_unique<NoteSettingsBlock>();
        DocModelBuilder builder(reader, document);
        for (int steps = 0; !builder.complete() && steps < 20; ++steps) {
            builder.setTargetPage(kDocNoTargetPage);
            builder.buildStep();
        }
        for (int32_t n = 1; !IsLayoutFinished(document) && n < 10; ++n)
            LayoutDocumentPage(&document, n);
        WpPageOutput output;
        RenderedPage rendered;
        if (!output.renderPage(document, 1, rendered)) return nullptr;
        return test::DrawRenderedPage(rendered, kTwipsPerPixel);
    }

    // The pixel at a twips offset from a shape's top-left corner.
    static uint16_t At(const Dib& dib, int32_t left, int32_t dx, int32_t dy) {
        return DibRow16(dib, (kTop + dy) / kTwipsPerPixel)[(left + dx) / kTwipsPerPixel];
    }
};

TEST_F(DocShapeGeometryPage, AnAdjustedPresetAndAFreeformDrawAsTheirPropertiesSay) {
    const DibPtr page = drawFirstPage(true);
    ASSERT_TRUE(page);
    // The corner value is half the side: the rectangle is a circle, its corners white.
    EXPECT_EQ(At(*page, kRoundLeft, kSide / 2, kSide / 2), kRed);
    EXPECT_EQ(At(*page, kRoundLeft, 120, 120), kWhite) << "the circle leaves its corner";
    EXPECT_EQ(At(*page, kRoundLeft, kSide / 2, 60), kRed);
    // The triangle: apex at the top centre, base along the bottom.
    const struct {
        int32_t dx, dy;
        uint16_t color;
    } triangle[] = {{kSide / 2, 90, kBlue},
                    {kSide / 2, kSide - 90, kBlue},
                    {60, kSide - 40, kBlue},
                    {90, 90, kWhite},
                    {kSide - 90, 90, kWhite}};
    for (const auto& p : triangle)
        EXPECT_EQ(At(*page, kFreeformLeft, p.dx, p.dy), p.color) << p.dx << ", " << p.dy;
}

}  // namespace
}  // namespace kx
