// The frames of .doc drawings and positioned frames: where they go, how groups fill their rectangle,
// what a failing member or a self-anchoring text box does.
#include "doc/builder/shape_frames.h"

#include <gtest/gtest.h>

#include "base/ole_file.h"
#include "doc/builder/frame_position.h"
#include "doc_fixture.h"
#include "support/compound_file_builder.h"
#include "wordproc/model/document_fixture.h"
#include "wordproc/model/drawing_objects.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/picture_store.h"
#include "wordproc/model/shape_base.h"

namespace kx {
namespace {

using test::DocumentFixture;
using test::OfficeArtRecordBytes;
using test::PutU16;
using test::PutU32;

// An FSPA flag word: bx, by and wr.
uint16_t FspaBits(uint8_t bx, uint8_t by, uint8_t wr) {
    return static_cast<uint16_t>(bx << 1 | by << 3 | wr << 5);
}

std::unique_ptr<OfficeArtShape> Shape(uint32_t spid, int32_t type, ChildAnchor anchor = {}) {
    auto shape = std::make_unique<OfficeArtShape>();
    shape->spid = spid;
    shape->shapeType = type;
    shape->childAnchor = anchor;
    return shape;
}

class ShapeFramesTest : public DocumentFixture {
  protected:
    DocDrawingContext context() {
        return DocDrawingContext{.document = &doc,
                                 .drawings = &drawings,
                                 .sep = &sep,
                                 .page = &page(1),
                                 .bodyTop = 1440,
                                 .referenceWidth = sep.xaPage};
    }

    Sep sep;
    OfficeArtDrawingGroup drawings;
};

TEST_F(ShapeFramesTest, ALineRunsCornerToCornerAsItsFlipsSay) {
    const struct {
        uint32_t flags;
        Point start, end;
    } cases[] = {{0, {0, 0}, {300, 200}},
                 {uint32_t(FspFlag::FlipH), {300, 0}, {0, 200}},
                 {uint32_t(FspFlag::FlipV), {0, 200}, {300, 0}},
                 {uint32_t(FspFlag::FlipH) | uint32_t(FspFlag::FlipV), {300, 200}, {0, 0}}};
    DocShapeFrames frames(context());
    for (const auto& c : cases) {
        auto line = Shape(7, 20);
        line->flags = c.flags;
        const ShapeAnchor fspa{.spid = 7, .xaLeft = 0, .yaTop = 0, .xaRight = 300, .yaBottom = 200};
        auto frame = frames.makeShapeFrame(fspa, *line, false);
        ASSERT_TRUE(frame);
        ASSERT_EQ(frame->kind, FrameKind::Line);
        auto* object = static_cast<LineObject*>(frame->drawing());
        EXPECT_EQ(object->start, c.start) << c.flags;
        EXPECT_EQ(object->end, c.end) << c.flags;
    }
}

// A primary property table of (id word, operand) pairs.
OfficeArtPropertyTable Properties(std::initializer_list<std::pair<uint16_t, uint32_t>> properties) {
    std::vector<uint8_t> bytes;
    for (const auto& [id, op] : properties) {
        PutU16(bytes, id);
        PutU32(bytes, op);
    }
    return OfficeArtPropertyTable::Read(bytes, static_cast<uint32_t>(properties.size()));
}

constexpr uint16_t kPib = 0x4104, kFillType = 0x0180, kFillBlip = 0x4186;  // BLIP ids with fBid

// Two pictures of the drawing group's store, the first shown twice: each frame names its BLIP's
// place in "WordDocument" and the type of a .doc picture, and the document's picture store refers to
// each picture once, counting the frames that show it.
TEST_F(ShapeFramesTest, PictureFramesNameTheirBlipsInThePictureStore) {
    for (const uint32_t offset : {0x1234u, 0x5678u}) {
        Fbse entry;
        entry.btWin32 = 5;  // JPEG
        entry.foDelay = offset;
        drawings.blips.push_back(entry);
    }
    const struct {
        uint32_t pib;
        uint32_t offset;
        int32_t storeId;
    } cases[] = {{1, 0x1234, 1}, {2, 0x5678, 2}, {1, 0x1234, 1}};
    DocShapeFrames frames(context());
    for (const auto& c : cases) {
        auto shape = Shape(8, 75);
        shape->primary = Properties({{kPib, c.pib}});
        const ShapeAnchor fspa{.spid = 8, .xaRight = 1440, .yaBottom = 1440};
        auto frame = frames.makeShapeFrame(fspa, *shape, false);
        ASSERT_TRUE(frame);
        PictureFrameNode* picture = frame->asPictureFrame();
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->kind, FrameKind::Shape);
        EXPECT_EQ(picture->streamKind, DocPictureStream::WordDocument);
        EXPECT_EQ(picture->blipOffset, c.offset) << c.pib;
        EXPECT_EQ(picture->pictureType, kDocPictureType);
        EXPECT_EQ(picture->pictureId, c.storeId) << c.pib;
        // The store refers to the record and holds none of its bytes.
        EXPECT_TRUE(picture->pictureData(&doc).empty());
    }
    ASSERT_EQ(doc.pictureStore.count(), 2);
    EXPECT_EQ(doc.pictureStore.entryById(1)->refCount, 2u);
    EXPECT_EQ(doc.pictureStore.entryById(1)->type, kDocPictureType);
}

// A BSE whose size is smaller than the BLIP record it points at names some other record: the frame
// keeps no picture. A record of the BSE's size, or a BSE that gives no size, is read.
TEST_F(ShapeFramesTest, APictureRecordLargerThanItsBseIsNoPicture) {
    const std::vector<uint8_t> blip =
        OfficeArtRecordBytes(0xF01D, 0x46A, std::vector<uint8_t>(17 + 20, 0xFF));
    std::vector<uint8_t> main(64);
    main.insert(main.end(), blip.begin(), blip.end());
    const auto file = test::BuildCompoundFile({{.name = "WordDocument", .data = main}});
    OleFile ole;
    ASSERT_TRUE(ole.OpenMemory(file.bytes));
    OleStream* stream = ole.OpenStream("WordDocument");
    ASSERT_TRUE(stream);
    const struct {
        uint32_t size;
        bool picture;
    } cases[] = {{uint32_t(blip.size()), true}, {0, true}, {uint32_t(blip.size()) - 1, false}};
    for (const auto& c : cases) {
        Fbse entry;
        entry.btWin32 = 5;
        entry.foDelay = 64;
        entry.size = c.size;
        PictureFrameNode picture;
        EXPECT_EQ(LoadBsePicture(picture, entry, {.stream = stream}, doc), c.picture) << c.size;
        EXPECT_EQ(picture.streamKind != DocPictureStream::None, c.picture) << c.size;
        EXPECT_EQ(picture.pictureId != 0, c.picture) << c.size;
    }
}

// Complex properties follow the table: each (id, data) pair is stored with fComplex and its length.
// The table borrows its complex data from `bytes`.
OfficeArtPropertyTable PropertiesWithData(
    std::vector<uint8_t>& bytes, std::initializer_list<std::pair<uint16_t, uint32_t>> simple,
    std::initializer_list<std::pair<uint16_t, std::u16string>> complex) {
    std::vector<uint8_t> data;
    for (const auto& [id, op] : simple) {
        PutU16(bytes, id);
        PutU32(bytes, op);
    }
    for (const auto& [id, text] : complex) {
        PutU16(bytes, static_cast<uint16_t>(id | 0x8000));
        PutU32(bytes, static_cast<uint32_t>(text.size() * 2 + 2));
        for (const char16_t unit : text)
            PutU16(data, unit);
        PutU16(data, 0);
    }
    bytes.insert(bytes.end(), data.begin(), data.end());
    return OfficeArtPropertyTable::Read(bytes, static_cast<uint32_t>(simple.size() + complex.size()));
}

// What a shape's properties say reaches its frame: how its text wraps and flows, its alternative
// text and picture options, behind-document and diagram marks, and the wrap distances that only the
// tertiary table gives.
TEST_F(ShapeFramesTest, ShapePropertiesReachTheFrame) {
    DocShapeFrames frames(context());
    const ShapeAnchor fspa{.spid = 9, .xaRight = 1440, .yaBottom = 1440};

    auto box = Shape(9, 202);
    box->primary = Properties({{0x85, 2}, {0x88, 2}, {0x33F, 0}, {0x500, 0}, {0x53F, 0x00050005}});
    box->tertiary = Properties({{0x384, 91440}, {0x387, 45720}});
    auto frame = frames.makeShapeFrame(fspa, *box, false);
    ASSERT_TRUE(frame);
    frames.applyShapeDefaults(*frame, *box);
    EXPECT_FALSE(frame->textWraps());
    EXPECT_EQ(frame->direction, TextDirection::Vertical);
    EXPECT_EQ(frame->textFlow, TextFlow::None);  // vertical, its flow left as the frame had it
    EXPECT_TRUE(frame->behindDocument());
    EXPECT_FALSE(frame->behindText());
    EXPECT_TRUE(frame->diagram());
    EXPECT_EQ(frame->diagramField(), 1);
    EXPECT_EQ(frame->distLeft, 144);
    EXPECT_EQ(frame->distBottom, 72);
    EXPECT_EQ(frame->distTop, 0);  // the default margin, as the tertiary table gives none

    // Text that wraps across the frame with its East Asian glyphs on their sides.
    auto across = Shape(9, 202);
    across->primary = Properties({{0x85, 0}, {0x88, 4}, {0x53F, 0x00050004}});
    frame = frames.makeShapeFrame(fspa, *across, false);
    ASSERT_TRUE(frame);
    frame->setTextWraps(false);
    frames.applyShapeDefaults(*frame, *across);
    EXPECT_TRUE(frame->textWraps());
    EXPECT_EQ(frame->direction, TextDirection::Horizontal);
    EXPECT_EQ(frame->textFlow, TextFlow::TurnedGlyphs);
    EXPECT_FALSE(frame->behindDocument());
    EXPECT_EQ(frame->diagramField(), 0);

    // The two downward flows differ in how their glyphs stand.
    for (const auto& [flow, expected] :
         {std::pair{1u, TextFlow::TurnedGlyphs}, std::pair{3u, TextFlow::TopToBottom}}) {
        auto down = Shape(9, 202);
        down->primary = Properties({{0x88, flow}});
        frame = frames.makeShapeFrame(fspa, *down, false);
        ASSERT_TRUE(frame);
        frames.applyShapeDefaults(*frame, *down);
        EXPECT_EQ(frame->direction, TextDirection::Vertical) << flow;
        EXPECT_EQ(frame->textFlow, expected) << flow;
    }

    // A picture's alternative text is its description, else its own name; its option word is kept.
    Fbse entry;
    entry.foDelay = 0x100;
    drawings.blips.push_back(entry);
    const struct {
        std::initializer_list<std::pair<uint16_t, std::u16string>> complex;
        const char16_t* name;
    } pictures[] = {{{{0x105, u"photo.jpg"}}, u"photo.jpg"},
                    {{{0x105, u"photo.jpg"}, {0x381, u"A harbour"}}, u"A harbour"}};
    for (const auto& c : pictures) {
        auto shape = Shape(8, 75);
        std::vector<uint8_t> bytes;
        shape->primary = PropertiesWithData(bytes, {{kPib, 1}, {0x107, 0x0A}}, c.complex);
        frame = frames.makeShapeFrame(fspa, *shape, false);
        ASSERT_TRUE(frame && frame->asPictureFrame());
        frames.applyShapeDefaults(*frame, *shape);
        EXPECT_EQ(
            std::u16string(frame->asPictureFrame()->name.Units(), frame->asPictureFrame()->name.Length()),
            c.name);
        EXPECT_EQ(frame->asPictureFrame()->pictureWord, 0x0Au);
    }
}

// A shadow keeps its transform (scaling, perspective, origin in twips; the weight as stored), and a
// WordArt shape's text effect takes its alignment, vertical flag, fill colour and whether it has a
// shadow.
TEST_F(ShapeFramesTest, ShadowTransformAndWordArtSettingsReachTheShape) {
    DocShapeFrames frames(context());
    const ShapeAnchor fspa{.spid = 9, .xaRight = 1440, .yaBottom = 1440};
    auto shape = Shape(9, 202);
    shape->primary = Properties({{0x209, 575},
                                 {0x20C, 1150},
                                 {0x20E, uint32_t(-575)},
                                 {0x20F, 0x8000},
                                 {0x210, 575},
                                 {0x211, 1150},
                                 {0x23E, 1},
                                 {0x23F, 0x00020002}});
    auto frame = frames.makeShapeFrame(fspa, *shape, false);
    ASSERT_TRUE(frame && frame->shape());
    frames.applyShapeDefaults(*frame, *shape);
    const ShadowProps* shadow = frame->shape()->shadow();
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->matrix[0], 1440);
    EXPECT_EQ(shadow->matrix[3], 2880);
    EXPECT_EQ(shadow->perspective[1], -1440);
    EXPECT_EQ(shadow->readerValues[0], 0x8000);
    EXPECT_EQ(shadow->readerValues[1], 1440);
    EXPECT_EQ(shadow->readerValues[2], 2880);
    EXPECT_EQ(shadow->point, (Point{1440, 2880})) << "the origin the page output sends";

    auto wordArt = Shape(9, 136);
    std::vector<uint8_t> bytes;
    wordArt->primary = PropertiesWithData(bytes, {{0xC2, 1}, {0xF2, 1}, {0x181, 0x0000FF}, {0x201, 0x808080}},
                                          {{0xC0, u"Hi"}});
    frame = frames.makeShapeFrame(fspa, *wordArt, false);
    ASSERT_TRUE(frame && frame->shape());
    frames.applyShapeDefaults(*frame, *wordArt);
    const TextEffectRecord* effect = frame->shape()->textEffect.get();
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->option, 2u);  // centred
    EXPECT_EQ(effect->flag, 1);
    EXPECT_EQ(effect->color, 0x0000FFu);
    EXPECT_EQ(effect->extra[0], 1);
}

// The packed WordArt booleans set a style only where their use bit says so: a value bit without its
// use bit, or a use bit alone, leaves the letters plain.
TEST_F(ShapeFramesTest, PackedWordArtBooleansCountOnlyWithTheirUseBits) {
    const struct {
        uint32_t booleans;
        uint8_t bold, italic, underline, strike, vertical;
    } cases[] = {
        {0x00300030, 1, 1, 0, 0, 0},  // bold and italic
        {0x00010000, 0, 0, 0, 0, 0},  // strikethrough used, not set
        {0x00000021, 0, 0, 0, 0, 0},  // values without use bits
        {0x20092009, 0, 0, 1, 1, 1},  // underline, strikethrough, vertical
        {0x00200010, 0, 0, 0, 0, 0},  // bold used, italic's value alone
    };
    DocShapeFrames frames(context());
    const ShapeAnchor fspa{.spid = 9, .xaRight = 1440, .yaBottom = 1440};
    for (const auto& c : cases) {
        auto wordArt = Shape(9, 136);
        std::vector<uint8_t> bytes;
        wordArt->primary = PropertiesWithData(bytes, {{0xFF, c.booleans}}, {{0xC0, u"Hi"}});
        auto frame = frames.makeShapeFrame(fspa, *wordArt, false);
        ASSERT_TRUE(frame && frame->shape());
        frames.applyShapeDefaults(*frame, *wordArt);
        const TextEffectRecord* effect = frame->shape()->textEffect.get();
        ASSERT_TRUE(effect);
        EXPECT_EQ(effect->style[0], c.bold) << std::hex << c.booleans;
        EXPECT_EQ(effect->style[1], c.italic) << std::hex << c.booleans;
        EXPECT_EQ(effect->style[2], c.underline) << std::hex << c.booleans;
        EXPECT_EQ(effect->style[3], c.strike) << std::hex << c.booleans;
        EXPECT_EQ(effect->flag, c.vertical) << std::hex << c.booleans;
    }
}

// A DIB BLIP record of an 8 x 8 one-bit picture with these rows, bottom row first.
std::vector<uint8_t> PatternBlip(std::initializer_list<uint8_t> rows) {
    std::vector<uint8_t> body(16 + 1 + 40 + 8);  // UID, tag, header, two colours
    for (const uint8_t row : rows) {
        body.push_back(row);
        body.resize(body.size() + 3);
    }
    return OfficeArtRecordBytes(0xF01F, 0x7A8, body);
}

// A pattern fill names its pattern by a BLIP, in "WordDocument" or inside its BSE: a bitmap of one
// of the model's patterns gives that pattern; any other, or no BLIP where the BSE says, a solid fill.
TEST_F(ShapeFramesTest, APatternFillTakesThePatternOfItsPicture) {
    const std::vector<uint8_t> checker = PatternBlip({0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55});
    const std::vector<uint8_t> other = PatternBlip({1, 2, 3, 4, 5, 6, 7, 8});
    std::vector<uint8_t> main(100);
    main.insert(main.end(), checker.begin(), checker.end());
    const auto file = test::BuildCompoundFile({{.name = "WordDocument", .data = main}});
    OleFile ole;
    ASSERT_TRUE(ole.OpenMemory(file.bytes));
    OleStream* stream = ole.OpenStream("WordDocument");
    ASSERT_TRUE(stream);

    Fbse inStream, notABlip, inside, insideOther;
    inStream.foDelay = 100;
    notABlip.foDelay = 10;
    inside.embeddedBlip = checker;
    insideOther.embeddedBlip = other;
    for (const Fbse& entry : {inStream, notABlip, inside, insideOther})
        drawings.blips.push_back(entry);
    const struct {
        uint32_t pib;
        WpFillKind kind;
        int32_t pattern;
    } cases[] = {{1, WpFillKind::Pattern, 6},
                 {2, WpFillKind::Solid, kNoPattern},
                 {3, WpFillKind::Pattern, 6},
                 {4, WpFillKind::Solid, kNoPattern}};
    DocDrawingContext withStream = context();
    withStream.blipStream = stream;
    DocShapeFrames frames(withStream);
    for (const auto& c : cases) {
        auto shape = Shape(9, 1);
        shape->primary = Properties({{kFillType, 1}, {kFillBlip, c.pib}});
        const ShapeAnchor fspa{.spid = 9, .xaRight = 1440, .yaBottom = 1440};
        auto frame = frames.makeShapeFrame(fspa, *shape, false);
        ASSERT_TRUE(frame && frame->shape());
        frames.applyShapeDefaults(*frame, *shape);
        const FillProps& fill = frame->shape()->fill();
        EXPECT_EQ(WpFillKind(fill.kind), c.kind) << c.pib;
        EXPECT_EQ(fill.pattern, c.pattern) << c.pib;
    }
    EXPECT_EQ(stream->Tell(), 0u);
}

TEST(GroupScaling, MembersFillTheGroupsRectangle) {
    Vector<ChildAnchor> children{{0, 0, 100, 50}, {100, 50, 200, 100}};
    ScaleGroupChildren(children, ChildAnchor{1000, 2000, 1400, 2400});
    EXPECT_EQ(children[0].left, 1000);
    EXPECT_EQ(children[0].right, 1200);
    EXPECT_EQ(children[0].bottom, 2200);
    EXPECT_EQ(children[1].right, 1400);
    EXPECT_EQ(children[1].bottom, 2400);

    // Members without width or height: scale 1 on that axis, never a division by zero.
    Vector<ChildAnchor> flat{{10, 5, 10, 5}, {10, 5, 10, 5}};
    ScaleGroupChildren(flat, ChildAnchor{500, 600, 900, 600});
    EXPECT_EQ(flat[0].left, 500);
    EXPECT_EQ(flat[0].right, 500);
    EXPECT_EQ(flat[0].top, 600);
}

TEST_F(ShapeFramesTest, AMemberThatCannotBeMadeLeavesTheRestOfItsGroup) {
    auto group = Shape(1, 0);
    group->flags = uint32_t(FspFlag::Group);
    group->children.push_back(Shape(2, 1, {0, 0, 100, 100}));
    group->children.push_back(Shape(3, 250, {100, 0, 200, 100}));  // a type that is not drawn
    group->children.push_back(Shape(4, 20, {0, 100, 200, 200}));
    const ShapeAnchor fspa{.spid = 1, .xaLeft = 0, .yaTop = 0, .xaRight = 2000, .yaBottom = 2000};
    auto frame = DocShapeFrames(context()).makeShapeFrame(fspa, *group, false);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(frame->isGroup());
    ASSERT_EQ(frame->members()->count(), 2);
    EXPECT_EQ(frame->members()->first()->sourceKey, 2);
    EXPECT_EQ(frame->members()->last()->kind, FrameKind::Line);

    // A group none of whose members can be made is no frame.
    auto empty = Shape(5, 0);
    empty->flags = uint32_t(FspFlag::Group);
    empty->children.push_back(Shape(6, 250));
    EXPECT_FALSE(DocShapeFrames(context()).makeShapeFrame(fspa, *empty, false));
}

// A reader whose text box story anchors the same text box again.
class SelfAnchoringStory : public DocTextBoxReader {
  public:
    explicit SelfAnchoringStory(DocShapeFrames*& frames, const OfficeArtShape& shape)
        : frames_(frames), shape_(shape) {}
    int reads = 0;
    int nestedFrames = 0;

  protected:
    bool readTextBox(FrameNode& frame, uint32_t spid) override {
        ++reads;
        EXPECT_EQ(spid, shape_.spid);
        const ShapeAnchor fspa{.spid = int32_t(spid), .xaRight = 100, .yaBottom = 100};
        if (frames_->makeShapeFrame(fspa, shape_, false)) ++nestedFrames;
        return frame.paragraphs() != nullptr;
    }

  private:
    DocShapeFrames*& frames_;
    const OfficeArtShape& shape_;
};

TEST_F(ShapeFramesTest, ATextBoxCannotReadItselfAgain) {
    auto box = Shape(9, 202);
    DocShapeFrames* frames = nullptr;
    SelfAnchoringStory story(frames, *box);
    DocDrawingContext c = context();
    c.textBoxes = &story;
    DocShapeFrames made(c);
    frames = &made;
    const ShapeAnchor fspa{.spid = 9, .xaRight = 1000, .yaBottom = 1000};
    auto frame = made.makeShapeFrame(fspa, *box, false);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->kind, FrameKind::TextBox);
    EXPECT_EQ(story.reads, 1);
    // The inner one is made, but shows the empty paragraph of a text box without a story.
    EXPECT_EQ(story.nestedFrames, 1);
}

TEST_F(ShapeFramesTest, ATextBoxWithoutAStoryShowsOneCentredParagraph) {
    auto box = Shape(9, 202);
    const ShapeAnchor fspa{.spid = 9, .xaRight = 1000, .yaBottom = 1000};
    auto frame = DocShapeFrames(context()).makeShapeFrame(fspa, *box, false);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(frame->paragraphs());
    ASSERT_EQ(frame->paragraphs()->count(), 1);
    EXPECT_TRUE(frame->firstParagraph()->charAt(0)->isParagraphMark());
    EXPECT_EQ(frame->verticalAlign(), 1);
}

TEST_F(ShapeFramesTest, OnlyAShapeOfType100IsMarkedAsMadeFromIt) {
    const ShapeAnchor fspa{.spid = 9, .xaRight = 1000, .yaBottom = 1000};
    for (const int32_t type : {100, 0, 1}) {
        auto shape = Shape(9, type);
        auto frame = DocShapeFrames(context()).makeShapeFrame(fspa, *shape, false);
        ASSERT_TRUE(frame && frame->shape()) << "type " << type;
        EXPECT_EQ(frame->shape()->fromVmlType100, type == 100 ? 1 : 0) << "type " << type;
    }
}

TEST_F(ShapeFramesTest, DrawnObjectsAreMeasuredFromTheSectionsEdgeAndTheTextAbove) {
    sep.dxaLeft = 1800;
    sep.dzaGutter = 200;
    DocDrawingContext c = context();
    c.heightUsed = 600;
    DocShapeFrames frames(c);
    EXPECT_EQ(frames.anchorRect({10, 20, 110, 220}, false),
              (Rect{2010, 1440 + 600 + 20, 2110, 1440 + 600 + 220}));
    EXPECT_EQ(frames.anchorRect({10, 20, 110, 220}, true), (Rect{2010, 1440 + 20, 2110, 1440 + 220}));
}

TEST(DrawnObjectPlacement, FspaAnchorsWrapAndNarrowGaps) {
    FrameNode frame(FrameKind::Shape);
    // A tight-wrapped picture 150 twips from the page's right edge keeps text out of the gap.
    frame.rect = Rect{2000, 0, 12090, 500};
    const ShapeAnchor fspa{.xaLeft = 300, .yaTop = 40, .flags = FspaBits(1, 2, 4)};
    PositionFromFspa(frame, fspa, FspaPlacement{.referenceWidth = 12240});
    EXPECT_EQ(frame.distRight, 850);
    EXPECT_EQ(frame.wrapMode(), 1);
    EXPECT_EQ(frame.horzAnchor, uint8_t(FrameAnchor::Page));
    EXPECT_EQ(frame.vertAnchor, uint8_t(FrameAnchor::ColumnOrParagraph));
    EXPECT_EQ(frame.horzOffset, 300);
    EXPECT_EQ(frame.vertOffset, 40);

    FrameNode above(FrameKind::Shape);
    PositionFromFspa(above, ShapeAnchor{.flags = uint16_t(FspaBits(0, 0, 1) | 0x4000)}, FspaPlacement{});
    EXPECT_EQ(above.wrapMode(), 2);
    EXPECT_TRUE(above.behindText());
    EXPECT_EQ(above.horzAnchor, uint8_t(FrameAnchor::Margin));
}

TEST(DrawnObjectPlacement, SpecialHorizontalPositions) {
    Sep sep;
    sep.xaPage = 12240;
    sep.dxaLeft = sep.dxaRight = 1800;
    const FramePageContext odd{.sep = &sep, .pageNumber = 1};
    const FramePageContext even{.sep = &sep, .pageNumber = 2};
    const struct {
        const FramePageContext* page;
        FrameAnchor anchor;
        int32_t dxaAbs, expected;
    } cases[] = {
        {&odd, FrameAnchor::ColumnOrParagraph, -4, (12240 - 3600) / 2 - 500},  // centred in the column
        {&odd, FrameAnchor::Page, -4, (12240 - 1000) / 2},
        {&odd, FrameAnchor::Margin, -8, 12240 - 3600 - 1000},
        {&odd, FrameAnchor::Page, -8, 12240 - 1000},
        {&even, FrameAnchor::Page, -12, 12240 - 1000},
        {&odd, FrameAnchor::Margin, -12, 0},
        {&odd, FrameAnchor::Page, 720, 720},
        {&odd, FrameAnchor::Character, -4, 0},
        {&odd, FrameAnchor::Page, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FrameHorizontalPosition(*c.page, c.anchor, c.dxaAbs, 1000, 333), c.expected)
            << int(c.anchor) << " " << c.dxaAbs;
}

TEST(DrawnObjectPlacement, SpecialVerticalPositions) {
    Sep sep;
    sep.yaPage = 15840;
    sep.dyaTop = sep.dyaBottom = 1440;
    const FramePageContext page{.sep = &sep};
    EXPECT_EQ(FrameVerticalPosition(page, FrameAnchor::Page, -8, 840), 7500);
    EXPECT_EQ(FrameVerticalPosition(page, FrameAnchor::Page, -12, 840), 15000);
    EXPECT_EQ(FrameVerticalPosition(page, FrameAnchor::Margin, -12, 960), 15840 - 2880 - 960);
    EXPECT_EQ(FrameVerticalPosition(page, FrameAnchor::ColumnOrParagraph, -12, 960), -12);
    EXPECT_EQ(FrameVerticalPosition(page, FrameAnchor::Margin, 300, 960), 300);
}

TEST(PositionedTable, FloatsBesideTheTextAtItsDistances) {
    Sep sep;
    FrameNode frame(FrameKind::Table);
    frame.rect = Rect{0, 0, 3000, 1000};
    Tap tap;
    tap.pcHorz = 1;
    tap.pcVert = 2;
    tap.dxaAbs = -8;
    tap.dyaAbs = 200;
    tap.dxaFromText = 144;
    tap.dyaFromTextBottom = 72;
    PositionTableFrame(frame, tap, FramePageContext{.sep = &sep}, false);
    EXPECT_EQ(frame.horzAnchor, uint8_t(FrameAnchor::Margin));
    EXPECT_EQ(frame.vertAnchor, uint8_t(FrameAnchor::ColumnOrParagraph));
    EXPECT_EQ(frame.horzOffset, sep.xaPage - sep.dxaLeft - sep.dxaRight - 3000);
    EXPECT_EQ(frame.vertOffset, 200);
    EXPECT_EQ(frame.positionFlags(), 0);
    EXPECT_EQ(frame.wrapMode(), 1);
    EXPECT_EQ(frame.distBottom, 72);

    // A nested table placed by the margin is placed by its cell instead.
    FrameNode inner(FrameKind::Table);
    PositionTableFrame(inner, tap, FramePageContext{.sep = &sep}, true);
    EXPECT_EQ(inner.horzAnchor, uint8_t(FrameAnchor::ColumnOrParagraph));
}

}  // namespace
}  // namespace kx
