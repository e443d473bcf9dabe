/*
 * Builds small decks and property records in memory and checks how the shapes of a slide are read
 * from them. For the deck tests the path runs from OpenDeck through ReadSlideDrawing, which lists
 * the top-level shape records, to ParseShapeContainer, which reports groups and shapes to a
 * visitor. The property table and the path segment decoder are also tested on their own, without a
 * deck. Offsets in a header count from the start of the bytes it was read from, so both must be
 * passed on together.
 */
#include "present/ppt/shape_records.h"

#include <gtest/gtest.h>

#include "deck_fixture.h"
#include "present/ppt/slide_drawing.h"
#include "shapes/officeart/officeart_geometry.h"

namespace kx {
namespace {

using namespace kx::test;

// Keeps what the walk reports so that a test can look at it after the walk has ended. The three
// vectors grow together: index i in each of them belongs to the same shape. A depth of 0 at the
// end shows that enterGroup and leaveGroup calls were balanced.
class RecordingVisitor : public ShapeVisitor {
  public:
    bool enterGroup(const ShapeRecord&, const ShapePropertyTable&) override {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        return true;
    }
    void leaveGroup() override { --depth; }
    void visitShape(const ShapeRecord& shape, const ShapePropertyTable& properties) override {
        shapes.push_back(shape);
        fillColors.push_back(properties.value(PropertyId::FillColor));
        fillExplicit.push_back(properties.isExplicit(static_cast<uint16_t>(PropertyId::FillColor)));
    }

    int depth = 0, maxDepth = 0;
    std::vector<ShapeRecord> shapes;
    std::vector<uint32_t> fillColors;
    std::vector<bool> fillExplicit;
};

// The 8-byte form of the anchor: four signed 16-bit values in the order top, left, right, bottom,
// not the usual left-first order.
Bytes ShortAnchor(int16_t top, int16_t left, int16_t right, int16_t bottom) {
    Bytes body;
    for (int16_t v : {top, left, right, bottom})
        PutU16(body, static_cast<uint16_t>(v));
    return Atom(0xF010, body);
}

// The deck must have a requested slide, since the result is dereferenced unchecked. Top-level
// shapes start at depth 1, and the result of ParseShapeContainer is dropped, so tests about
// refusal call it themselves.
RecordingVisitor WalkRequestedSlide(PptPresentation& deck) {
    RecordingVisitor visitor;
    SlideDrawing drawing = ReadSlideDrawing(deck, *deck.requestedSlide());
    for (const PptRecordHeader& member : drawing.shapes)
        ParseShapeContainer(deck, member, 1, visitor);
    return visitor;
}

TEST(PptShapeRecords, AnchorsInTwips) {
    auto opened = OpenDeck(BuildDeckFile(BuildPlainDeck(
        {.slides = 1,
         .slideDrawingMembers = {ShapeContainer(0x801, 1, {}, ShortAnchor(100, 200, 1300, 700))}})));
    ASSERT_TRUE(opened.readOk);
    RecordingVisitor visitor = WalkRequestedSlide(*opened.deck);
    ASSERT_EQ(visitor.shapes.size(), 1u);
    const ShapeRecord& shape = visitor.shapes[0];
    EXPECT_TRUE(shape.isDrawable());
    EXPECT_EQ(shape.type, 1);
    EXPECT_EQ(shape.shapeId, 0x801u);
    ASSERT_TRUE(shape.clientAnchor);
    EXPECT_EQ(shape.clientAnchor->left, 501);
    EXPECT_EQ(shape.clientAnchor->top, 250);
    // Width and height come from the distances between the edges: 1300 - 200 = 1100 and 700 - 100
    // = 600. The factor to twips lies slightly above 2.5, as 1100 gives 2755 rather than 2750 and
    // 600 gives 1503 rather than 1500.
    EXPECT_EQ(shape.clientAnchor->width, 2755);
    EXPECT_EQ(shape.clientAnchor->height, 1503);
}

TEST(PptShapeRecords, GroupsNestOnlySoDeep) {
    // The one real shape is the innermost record, wrapped in 200 groups, so it is reached only if
    // the depth limit fails to stop the walk.
    Bytes nested = ShapeContainer(0x900, 1);
    for (int i = 0; i < 200; ++i)
        nested = Container(0xF003, {Container(0xF004, {Atom(0xF00A, Words({0x901u + i, 1}))}), nested});
    auto opened = OpenDeck(BuildDeckFile(BuildPlainDeck({.slides = 1, .slideDrawingMembers = {nested}})));
    ASSERT_TRUE(opened.readOk);
    RecordingVisitor visitor;
    SlideDrawing drawing = ReadSlideDrawing(*opened.deck, *opened.deck->requestedSlide());
    ASSERT_EQ(drawing.shapes.size(), 1u);
    EXPECT_FALSE(ParseShapeContainer(*opened.deck, drawing.shapes[0], 1, visitor));
    // Groups already entered are left again on the way out, even when the walk gives up deeper
    // down.
    EXPECT_EQ(visitor.depth, 0);
    // The outermost group is entered at depth 1 and the one that would reach the limit is refused,
    // which leaves one group fewer than the limit.
    EXPECT_EQ(visitor.maxDepth, kMaxShapeGroupDepth - 1);
    EXPECT_TRUE(visitor.shapes.empty());
}

TEST(PptShapeRecords, MasterShapeLendsWhatTheShapeDoesNotSet) {
    // Four head words come first, and their second, 3, is one more than the number of clusters.
    // Two pairs follow, each a drawing id and a count of ids used: drawing 1 and drawing 2.
    const Bytes clusters =
        Container(1035, {Container(0xF000, {Atom(0xF006, Words({0x1000, 3, 4, 2, 1, 0x402, 2, 0x801}))})});
    const Bytes masterShape = ShapeContainer(0x401, 1, FoptRecord({{0x181, 0x0000FF}, {0x1C0, 0x00FF00}}));
    // Property 0x301 names the master shape by its id. This shape sets 0x1C0 but no fill colour
    // (0x181), so the fill has to come from shape 0x401.
    const Bytes own = FoptRecord({{0x301, 0x401}, {0x1C0, 0x123456}});
    const Bytes plain = FoptRecord({{0x301, 0x401}, {0x181, 0xABCDEF}});
    auto opened = OpenDeck(BuildDeckFile(BuildPlainDeck(
        {.slides = 1,
         .documentExtras = {clusters},
         .slideDrawingMembers = {ShapeContainer(0x801, 1, own), ShapeContainer(0x802, 1, plain)},
         .masterDrawingMembers = {masterShape}})));
    ASSERT_TRUE(opened.readOk);
    ASSERT_EQ(opened.deck->clusters().size(), 2u);
    ASSERT_TRUE(FindMasterShape(*opened.deck, 0x401));
    // Shape ids are grouped in clusters of 1024: 0x401 falls in cluster 1, while 0x2401 falls in
    // cluster 9 and the table has two.
    EXPECT_FALSE(FindMasterShape(*opened.deck, 0x2401));  // a cluster past the table

    RecordingVisitor visitor = WalkRequestedSlide(*opened.deck);
    ASSERT_EQ(visitor.shapes.size(), 2u);
    EXPECT_EQ(visitor.fillColors[0], 0x0000FFu);  // inherited
    // Inheriting fills in the value without marking it as explicit, so callers can still tell what
    // the shape set itself.
    EXPECT_FALSE(visitor.fillExplicit[0]);
    EXPECT_EQ(visitor.fillColors[1], 0xABCDEFu);  // its own
    EXPECT_TRUE(visitor.fillExplicit[1]);
}

// The record must start with a readable header, as the result is dereferenced unchecked. Pass the
// same bytes to readFopt, because the header's positions count from their start.
PptRecordHeader HeaderOf(const Bytes& record) {
    ByteReader in(record);
    return *ReadPptRecordHeader(in);
}

TEST(ShapePropertyTable, ComplexDataStaysInsideItsRecord) {
    // Vertices whose stated length leaves out the array header, then a block that claims more bytes
    // than the record holds.
    Bytes vertices;
    // Array header: two elements, room for two, 4 bytes per element. These 6 bytes and the 8 bytes
    // of coordinates make 14.
    PutU16(vertices, 2), PutU16(vertices, 2), PutU16(vertices, 4);
    for (uint16_t v : {10, 20, 30, 40})
        PutU16(vertices, v);
    // Bit 0x8000 marks a property whose value is the length of data stored behind the entries; bit
    // 0x4000 marks a picture id. The vertices state 8, the coordinates alone, yet 14 bytes must
    // come back.
    const Bytes fopt = FoptRecord({{0x8000 | 0x145, 8}, {0x8000 | 0x156, 5000}, {0x4104, 3}}, vertices);
    ShapePropertyTable table;
    table.readFopt(fopt, HeaderOf(fopt));

    const auto data = table.seekComplex(fopt, PropertyId::Vertices);
    EXPECT_EQ(data.size(), 14u);
    EXPECT_FALSE(table.isSet(PropertyId::Guides));
    EXPECT_TRUE(table.seekComplex(fopt, PropertyId::Guides).empty());
    EXPECT_TRUE(table.isBlipId(0x104));
    EXPECT_EQ(table.value(0x104), 3u);
    EXPECT_EQ(table.value(PropertyId::FillColor), 0xFFFFFFu);  // a default
    EXPECT_FALSE(table.isExplicit(static_cast<uint16_t>(PropertyId::FillColor)));

    // Property ids past the table end the record.
    const Bytes beyond = FoptRecord({{0x3FF0, 1}, {0x181, 5}});
    table.readFopt(beyond, HeaderOf(beyond));
    EXPECT_EQ(table.value(PropertyId::FillColor), 0xFFFFFFu);
}

TEST(ShapePropertyTable, BooleanSetsMergeBitByBit) {
    // Fill set 0x1BF: bit 4 (filled) with its use bit 20.
    const Bytes masterFopt = FoptRecord({{0x1BF, 0x00100010}, {0x181, 0xFF}});
    // The low half of a boolean set holds the flags and the high half says which of them count.
    // Bit 16 is the use bit of flag 0, whose own bit is 0 here, so that flag is given and off.
    const Bytes shapeFopt = FoptRecord({{0x1BF, 0x00010000}});  // only "hit-test" used, cleared
    ShapePropertyTable master, shape;
    master.readFopt(masterFopt, HeaderOf(masterFopt));
    shape.readFopt(shapeFopt, HeaderOf(shapeFopt));
    EXPECT_TRUE(shape.isExplicit(0x1BF));   // the flag whose use bit is the lowest
    // A flag's id is the set's id less its bit number: 0x1BF - 4 = 0x1BB.
    EXPECT_FALSE(shape.isExplicit(0x1BB));  // "filled", use bit 4
    shape.inheritFrom(master);
    // The shape has a 0x1BF entry of its own, so inheriting the property as a whole would lose the
    // master's bit 4.
    EXPECT_EQ(shape.value(0x1BF) & 0x10, 0x10u);
    EXPECT_EQ(shape.value(PropertyId::FillColor), 0xFFu);
}

TEST(PptShapeRecords, PathSegmentsMergeIntoRuns) {
    // The top three bits select the command and the rest hold a count. The two neighbouring 0x0001
    // words join into one LineTo of 2, and 0x4000 yields a MoveTo of 1 although its count bits are
    // 0. In the 0xA... escapes the low byte counts vertices, four to an arc, so 4 becomes 1.
    // Decoding goes on past the End word.
    const uint16_t words[] = {0x4000, 0x0001, 0x0001, 0x6001, 0x8000, 0x2003, 0xA204, 0xA604};
    const auto runs = DecodePathSegments(words);
    const std::vector<std::pair<PathCommand, uint16_t>> expected = {
        {PathCommand::MoveTo, 1},  {PathCommand::LineTo, 2}, {PathCommand::Close, 0},   {PathCommand::End, 0},
        {PathCommand::CurveTo, 3}, {PathCommand::ArcCcw, 1}, {PathCommand::BoxArcCw, 1}};
    ASSERT_EQ(runs.size(), expected.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].command, expected[i].first) << i;
        EXPECT_EQ(runs[i].count, expected[i].second) << i;
    }
}

// Freehand paths mark their vertices with escapes that take no vertices: auto, smooth and
// symmetric lines and curves. Read as arcs or lines, they shift every later segment off its points.
TEST(PptShapeRecords, VertexMarksTakeNoVertices) {
    const uint16_t words[] = {0x4000, 0xB000, 0x0001, 0xAC00, 0x0001, 0xAD00, 0x2001, 0xB300, 0x2001, 0x8000};
    const auto runs = DecodePathSegments(words);
    // A mark also keeps its neighbours apart: the two LineTo words, with a mark between them, stay
    // two runs of 1 and do not merge into one run of 2.
    const std::vector<std::pair<PathCommand, uint16_t>> expected = {
        {PathCommand::MoveTo, 1},  {PathCommand::None, 0}, {PathCommand::LineTo, 1},  {PathCommand::None, 0},
        {PathCommand::LineTo, 1},  {PathCommand::None, 0}, {PathCommand::CurveTo, 1}, {PathCommand::None, 0},
        {PathCommand::CurveTo, 1}, {PathCommand::End, 0}};
    ASSERT_EQ(runs.size(), expected.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].command, expected[i].first) << i;
        EXPECT_EQ(runs[i].count, expected[i].second) << i;
    }
}

}  // namespace
}  // namespace kx
