// The frames of .doc drawings and positioned frames: where they go, how groups fill their rectangle,
// what a failing member or a self-anchoring text box does.
#include "doc/builder/shape_frames.h"

#include <gtest/gtest.h>

#include "doc/builder/frame_position.h"
#include "wordproc/model/document_fixture.h"
#include "wordproc/model/drawing_objects.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/picture_store.h"
#include "wordproc/model/shape_base.h"

namespace kx {
namespace {

using test::DocumentFixture;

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
    DrawingGroup drawings;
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

TEST_F(ShapeFramesTest, APictureFrameNamesItsPictureInTheDrawingGroupsStore) {
    Fbse entry;
    entry.btWin32 = 5;  // JPEG
    entry.foDelay = 0x1234;
    drawings.blips.push_back(entry);
    auto shape = Shape(8, 75);
    // pib 1 (a BLIP id: fBid set).
    const uint8_t pib[] = {0x04, 0x41, 0x01, 0x00, 0x00, 0x00};
    shape->primary = OfficeArtPropertyTable::Read(pib, 1);
    const ShapeAnchor fspa{.spid = 8, .xaRight = 1440, .yaBottom = 1440};
    auto frame = DocShapeFrames(context()).makeShapeFrame(fspa, *shape, false);
    ASSERT_TRUE(frame);
    PictureFrameNode* picture = frame->asPictureFrame();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->kind, FrameKind::Shape);
    EXPECT_EQ(picture->streamKind, DocPictureStream::WordDocument);
    EXPECT_EQ(picture->blipOffset, 0x1234u);
    EXPECT_EQ(picture->pictureType, 5);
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
