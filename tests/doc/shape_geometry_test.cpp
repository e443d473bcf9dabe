// The geometry of .doc shapes: adjust values, vertices, path commands and guides read from the
// shapes' properties, and a document whose adjusted preset and freeform are drawn as they say.
#include "doc/builder/shape_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../graphics/sheet_writer.h"
#include "doc/officeart/geometry_properties.h"
#include "doc_fixture.h"
#include "drawn_doc_page.h"
#include "graphics/text/font_test_support.h"
#include "wordproc/model/shape_base.h"
#include "wordproc/model/shape_factory.h"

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

// A WordArt text property's block: the UTF-16 units and their terminating zero.
Bytes WordArtText(std::u16string_view text) {
    Bytes out;
    for (const char16_t unit : text)
        PutU16(out, unit);
    PutU16(out, 0);
    return out;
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
    static void PutAnchor(Bytes& out, uint32_t spid, const Rect& box) {
        constexpr uint16_t kPageRelativeNoWrap = 1 << 1 | 1 << 3 | 3 << 5;
        for (int32_t v : {int32_t(spid), box.left, box.top, box.right, box.bottom})
            PutU32(out, static_cast<uint32_t>(v));
        PutU16(out, kPageRelativeNoWrap);
        PutU32(out, 0);
    }

    void SetUp() override { ASSERT_NE(CreateFontEngine(test::DebianFontSources()), nullptr); }

    // A drawn object of the main text: its shape type, properties and place on the page.
    struct PlacedShape {
        int32_t type;
        std::vector<Property> properties;
        Rect box;
    };

    // The first page of a document whose one paragraph anchors these objects, drawn; or whose odd
    // header's paragraph does, under a body paragraph of its own.
    static DibPtr drawFirstPage(const std::vector<PlacedShape>& placed, bool inHeader = false) {
        const auto count = static_cast<uint32_t>(placed.size());
        const std::string objects(count, '\x08');
        test::DocFixture fixture;
        // The objects' first CP, and the CP past them, in their own story.
        const uint32_t first = inHeader ? 0 : 1, end = first + count + 1;
        const uint32_t storyStart = inHeader ? 2 : 0;
        if (inHeader) {
            fixture.text = "A\r" + objects + "\r\r";
            fixture.paragraphEnds = {2, 3 + count, 4 + count};
        } else {
            fixture.text = "A" + objects + "\r";
        }
        // sprmCFSpec 1 over the objects.
        fixture.runs = {{storyStart + first, {}},
                        {storyStart + first + count, {0x55, 0x08, 0x01}},
                        {uint32_t(fixture.text.size()), {}}};
        fixture.Layout();
        if (inHeader) {
            fixture.SetStoryLength(Story::Main, 2);
            fixture.SetStoryLength(Story::Headers, end + 1);
            // Six empty separator stories, the even header, then the odd header holding the
            // objects; the footers and first-page stories empty.
            Bytes hdd;
            for (uint32_t cp : {0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, end, end, end, end, end})
                PutU32(hdd, cp);
            fixture.AppendPair(FibPair::PlcfHdd, hdd);
        }

        constexpr uint32_t kFirstSpid = 1024, kHeaderSpid = 2048;
        const uint32_t spid = inHeader ? kHeaderSpid : kFirstSpid;
        const uint32_t drawingCount = inHeader ? 2 : 1;
        Bytes fdgg;
        for (uint32_t word : {spid + count + 1, drawingCount + 1, count + 2, drawingCount})
            PutU32(fdgg, word);
        PutU32(fdgg, 1);
        PutU32(fdgg, inHeader ? 1 : count + 1);
        if (inHeader) {
            PutU32(fdgg, 2);
            PutU32(fdgg, count + 1);
        }
        Bytes info = OfficeArtRecordBytes(0xF000, 0, OfficeArtRecordBytes(0xF006, 0, fdgg), 0xF);
        constexpr uint32_t kAnchored = 0xA00;  // fHaveAnchor, fHaveSpt
        const auto drawing = [](const Bytes& shapes) {
            return OfficeArtRecordBytes(0xF002, 0, OfficeArtRecordBytes(0xF003, 0, shapes, 0xF), 0xF);
        };
        Bytes shapes = Shape(spid, 0, 1 | 4, {});
        Bytes anchors;
        for (uint32_t i = 0; i < count; ++i) {
            const Bytes s = Shape(spid + 1 + i, placed[i].type, kAnchored, placed[i].properties);
            shapes.insert(shapes.end(), s.begin(), s.end());
            PutU32(anchors, first + i);
        }
        PutU32(anchors, end);
        for (uint32_t i = 0; i < count; ++i)
            PutAnchor(anchors, spid + 1 + i, placed[i].box);
        if (inHeader) {
            info.push_back(0);  // the main text's drawing, empty
            const Bytes empty = drawing(Shape(kFirstSpid, 0, 1 | 4, {}));
            info.insert(info.end(), empty.begin(), empty.end());
        }
        info.push_back(inHeader ? 1 : 0);
        const Bytes own = drawing(shapes);
        info.insert(info.end(), own.begin(), own.end());
        fixture.SetPair(FibPair::DggInfo, static_cast<uint32_t>(fixture.table.size()),
                        static_cast<uint32_t>(info.size()));
        fixture.table.insert(fixture.table.end(), info.begin(), info.end());
        fixture.SetPair(inHeader ? FibPair::PlcSpaHdr : FibPair::PlcSpaMom,
                        static_cast<uint32_t>(fixture.table.size()), static_cast<uint32_t>(anchors.size()));
        fixture.table.insert(fixture.table.end(), anchors.begin(), anchors.end());

        DibPtr page = test::DrawFirstDocPage(fixture.Build(), kTwipsPerPixel);
        EXPECT_NE(page, nullptr) << "the document opens and its first page draws";
        return page;
    }

    static DibPtr drawFirstPage(bool withGeometry) {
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
        return drawFirstPage({{2, round, {kRoundLeft, kTop, kRoundLeft + kSide, kTop + kSide}},
                              {0, freeform, {kFreeformLeft, kTop, kFreeformLeft + kSide, kTop + kSide}}});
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

// A watermark: WordArt in the odd header, its text fitted to its box (the packed booleans of a 1-point
// text stretched to the shape), turned by 315 degrees as stored either way, or by 135. A turn outside
// the quarter turns keeps the box its placement gives, sides unexchanged. Its letters fill the box
// unturned; turned, they stand about the box's centre within the box's turned outline.
TEST_F(DocShapeGeometryPage, AHeaderWatermarkTurnsAboutTheCentreOfItsBox) {
    const Bytes text = WordArtText(u"DRAFT");
    constexpr uint32_t kFittedText = 0x4C004C00;    // stretch, tight and text, each with its use bit
    constexpr int32_t kWidth = 600, kHeight = 150;  // pixels
    const Rect box{1440, 7200, 1440 + kWidth * kTwipsPerPixel, 7200 + kHeight * kTwipsPerPixel};
    const Point centre{(box.left + box.right) / 2 / kTwipsPerPixel,
                       (box.top + box.bottom) / 2 / kTwipsPerPixel};
    const int32_t turnedSide = int32_t((kWidth + kHeight) / std::sqrt(2.0));
    constexpr int32_t kFirstLineBottom = 150;
    const struct {
        uint32_t rotation;
        int32_t width, height;
    } cases[] = {{0, kWidth, kHeight},
                 {315u << 16, turnedSide, turnedSide},
                 {0xFFD30000, turnedSide, turnedSide},
                 {135u << 16, turnedSide, turnedSide}};
    for (const auto& c : cases) {
        const std::vector<Property> properties = {{0x0004, c.rotation}, {0x00C0, 0, text},
                                                  {0x00C3, 0x10000},    {0x00FF, kFittedText},
                                                  {0x181, 0x808080},    {0x1FF, 0x00080000}};
        const DibPtr page = drawFirstPage({{136, properties, box}}, /*inHeader=*/true);
        ASSERT_TRUE(page);
        // The ink below the body's one line.
        Rect ink{page->width(), page->height(), -1, -1};
        for (int32_t y = kFirstLineBottom; y < page->height(); ++y)
            for (int32_t x = 0; x < page->width(); ++x)
                if (DibRow16(*page, y)[x] != kWhite)
                    ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                           std::max(ink.bottom, y + 1)};
        ASSERT_GT(ink.right, ink.left) << std::hex << c.rotation;
        EXPECT_LE(ink.right - ink.left, c.width + 2) << std::hex << c.rotation;
        EXPECT_LE(ink.bottom - ink.top, c.height + 2) << std::hex << c.rotation;
        EXPECT_GE(ink.right - ink.left, c.width * 9 / 10) << std::hex << c.rotation;
        EXPECT_GE(ink.bottom - ink.top, c.height * 9 / 10) << std::hex << c.rotation;
        EXPECT_NEAR((ink.left + ink.right) / 2, centre.x, c.width / 20) << std::hex << c.rotation;
        EXPECT_NEAR((ink.top + ink.bottom) / 2, centre.y, c.height / 20) << std::hex << c.rotation;
        if (c.rotation == 0) continue;
        // The text rises to the right: the corners it leaves are empty, as they would not be for
        // letters stretched along the other diagonal.
        const int32_t corner = (ink.right - ink.left) / 4;
        int32_t inked = 0;
        for (int32_t d = 0; d < corner; ++d)
            for (int32_t e = 0; e < corner; ++e)
                inked += (DibRow16(*page, ink.top + d)[ink.left + e] != kWhite) +
                         (DibRow16(*page, ink.bottom - 1 - d)[ink.right - 1 - e] != kWhite);
        EXPECT_EQ(inked, 0) << std::hex << c.rotation;
    }
}

// A watermark in the header: its letters take the shape's fill, so a light grey at half opacity
// shows as a paler grey over the white page, and a shadow the shape asks for is drawn beside them in
// its own colour. Two lines are centred on each other.
TEST_F(DocShapeGeometryPage, AWatermarkIsFilledWithItsColourAtItsOpacityOverItsShadow) {
    const Bytes text = WordArtText(u"WATERMARK\rDRAFT");
    constexpr int32_t kWidth = 600, kHeight = 300;  // pixels
    const Rect box{1440, 4320, 1440 + kWidth * kTwipsPerPixel, 4320 + kHeight * kTwipsPerPixel};
    constexpr uint32_t kSilver = 0xC0C0C0, kHalf = 0x8000, kNavy = 0x800000;
    const struct {
        const char* name;
        std::vector<Property> properties;
        uint16_t darkest;  // the darkest grey on the page, as its 5-bit red
        bool navyShadow;
    } cases[] = {
        {"opaque", {{0x181, kSilver}, {0x1FF, 0x00080000}}, 0xC0 >> 3, false},
        {"half transparent", {{0x181, kSilver}, {0x182, kHalf}, {0x1FF, 0x00080000}}, 0xDF >> 3, false},
        {"with a shadow",
         {{0x181, kSilver},
          {0x1FF, 0x00080000},
          {0x201, kNavy},
          {0x205, 4 * 12700},
          {0x206, 4 * 12700},
          {0x23F, 0x00020002}},
         0xC0 >> 3,
         true},
    };
    for (const auto& c : cases) {
        std::vector<Property> properties = {{0x00C0, 0, text}, {0x00C3, 0x10000}, {0x00FF, 0x4C004C00}};
        properties.insert(properties.end(), c.properties.begin(), c.properties.end());
        const DibPtr page = drawFirstPage({{136, properties, box}}, true);
        ASSERT_TRUE(page) << c.name;
        test::WriteSheet(*page, std::string("doc-watermark-") + c.name);
        int32_t greys = 0, navy = 0;
        uint16_t darkest = 0x1F;
        for (int32_t y = box.top / kTwipsPerPixel; y < box.bottom / kTwipsPerPixel + 10; ++y)
            for (int32_t x = box.left / kTwipsPerPixel; x < box.right / kTwipsPerPixel + 10; ++x) {
                const uint16_t p = DibRow16(*page, y)[x];
                const uint16_t red = p >> 11, blue = p & 0x1F;
                if (p == kWhite) continue;
                if (red == blue) {
                    ++greys;
                    darkest = std::min(darkest, red);
                } else if (blue > red + 8) {
                    ++navy;
                }
            }
        EXPECT_GT(greys, 1000) << c.name;
        EXPECT_NEAR(darkest, c.darkest, 1) << c.name;
        EXPECT_EQ(navy > 200, c.navyShadow) << c.name << " " << navy;
    }
}

// WordArt that asks for every setting at once: left-aligned, vertical text, a light grey fill at half
// opacity and a navy shadow. The letters take the fill at its opacity over the shadow; the text
// effect keeps its lines centred on each other and its letters across, whatever the file says of
// alignment and direction.
TEST_F(DocShapeGeometryPage, WordArtWithEverySettingDrawsItsFillOpacityAndShadowCentredAndAcross) {
    const Bytes text = WordArtText(u"WATERMARK\rDRAFT");
    constexpr int32_t kWidth = 600, kHeight = 300;  // pixels
    const Rect box{1440, 4320, 1440 + kWidth * kTwipsPerPixel, 4320 + kHeight * kTwipsPerPixel};
    constexpr uint32_t kFittedVerticalText = 0x6C006C00;  // stretch, tight, vertical and text
    constexpr uint32_t kLeftAligned = 2;
    const std::vector<Property> properties = {
        {0x00C0, 0, text},  {0x00C2, kLeftAligned}, {0x00C3, 0x10000},   {0x00FF, kFittedVerticalText},
        {0x181, 0xC0C0C0},  {0x182, 0x8000},        {0x1FF, 0x00080000}, {0x201, 0x800000},
        {0x205, 4 * 12700}, {0x206, 4 * 12700},     {0x23F, 0x00020002}};
    const DibPtr page = drawFirstPage({{136, properties, box}}, true);
    ASSERT_TRUE(page);
    test::WriteSheet(*page, "doc-wordart-every-setting");

    const int32_t left = box.left / kTwipsPerPixel, top = box.top / kTwipsPerPixel;
    const int32_t right = box.right / kTwipsPerPixel + 10, bottom = box.bottom / kTwipsPerPixel + 10;
    int32_t greys = 0, navy = 0;
    uint16_t darkest = 0x1F;
    // The ink of each line: the upper half of the box holds the first line, the lower the second.
    Rect lines[2] = {{right, 0, left, 0}, {right, 0, left, 0}};
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x) {
            const uint16_t p = DibRow16(*page, y)[x];
            if (p == kWhite) continue;
            const uint16_t red = p >> 11, blue = p & 0x1F;
            if (red == blue) {
                ++greys;
                darkest = std::min(darkest, red);
            } else if (blue > red + 8) {
                ++navy;
            }
            Rect& line = lines[y < top + kHeight / 2 ? 0 : 1];
            line.left = std::min(line.left, x);
            line.right = std::max(line.right, x + 1);
        }
    EXPECT_GT(greys, 1000);
    EXPECT_NEAR(darkest, 0xDF >> 3, 1) << "silver at half opacity over white";
    EXPECT_GT(navy, 200) << "the shadow";
    // Across: the first line spans the box; centred: the shorter second line stands in its middle.
    EXPECT_GE(lines[0].right - lines[0].left, kWidth * 9 / 10);
    EXPECT_LT(lines[1].right - lines[1].left, kWidth * 3 / 4);
    EXPECT_NEAR((lines[1].left + lines[1].right) / 2, (left + box.right / kTwipsPerPixel) / 2, kWidth / 30);
}

}  // namespace
}  // namespace kx
