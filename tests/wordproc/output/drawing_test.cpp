// Drawing frames and pictures into primitives, shapes and page pictures.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/bitmap/dib.h"
#include "image/picture_fixtures.h"
#include "page_fixture.h"
#include "pageobj/model/shape_objects.h"
#include "wordproc/model/drawing_objects.h"
#include "wordproc/model/picture_store.h"
#include "wordproc/model/shape_base.h"
#include "wordproc/model/shape_factory.h"
#include "wordproc/output/drawing_output.h"
#include "wordproc/output/embedded_object.h"

namespace kx {
namespace {

using K = ShapePropertyKind;

// The tests draw frames into a page object and check the objects and images it then holds. Frames
// made by Line are kept in the fixture, so the references it hands out last for the whole test.
class DrawingTest : public test::PageOutputTest {
  protected:
    // The end points are measured from the frame's corner at (1000, 1000), so (2000, 1000) lies at
    // (3000, 2000) on the page. An endArrow of 0 leaves the line plain; another value is set as
    // the arrowhead, with size 5.
    FrameNode& Line(Point from, Point to, int32_t endArrow) {
        auto frame = Frame(FrameKind::Line, {1000, 1000, 3000, 2000});
        auto& line = static_cast<LineObject&>(*frame->drawing());
        line.start = from, line.end = to;
        line.line().lineState = 0;
        if (endArrow) {
            line.line().setEndArrowHead(endArrow);
            line.line().setEndArrowSize(5);
        }
        FrameNode& made = *frame;
        frames.push_back(std::move(frame));
        return made;
    }
    // Gives the first record of the kind, or null if the shape has none; the shape keeps
    // ownership.
    static const ShapePropertyRecord* Record(const PageShape& shape, K kind) {
        for (const auto& r : shape.properties)
            if (r->kind == kind) return r.get();
        return nullptr;
    }
    std::vector<std::unique_ptr<FrameNode>> frames;
};

TEST_F(DrawingTest, APlainLineIsAPrimitiveAndAnArrowedOneAShape) {
    PageObjectPage target;
    EmitFrame(*output, *document, &target, &page(), Line({0, 0}, {2000, 1000}, 0));
    ASSERT_EQ(target.GetObjectCount(), 1u);
    // The primitive holds the end point's place on the page, 1000 + 2000 = 3000, where a shape's
    // width would be 2000.
    EXPECT_EQ(ObjectAs<PagePrimitive>(target.objects[0].get())->bounds.width, 3000) << "the end point's x";
    EmitFrame(*output, *document, &target, &page(), Line({0, 0}, {2000, 1000}, 2));
    ASSERT_EQ(target.GetObjectCount(), 2u);
    const auto* shape = ObjectAs<PageShape>(target.objects[1].get());
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->type, 20);
    const ShapePropertyRecord* arrow = Record(*shape, K::EndArrow);
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->As<K::EndArrow>().first, 2);
    EXPECT_EQ(arrow->As<K::EndArrow>().second, 5);
}

// The flip has 1 added when the line runs upwards and 2 when it runs right to left, so (2000,
// 1000) to (0, 0) gives 3. The bounds are the same in all four cases, so the flip alone tells the
// directions apart. The arrowhead is there to get a shape, since a plain line becomes a primitive.
TEST_F(DrawingTest, ALineDrawnBackwardsCarriesItsFlip) {
    const struct {
        Point from, to;
        uint16_t flip;
    } cases[] = {{{2000, 1000}, {0, 0}, 3},
                 {{2000, 0}, {0, 1000}, 2},
                 {{0, 1000}, {2000, 0}, 1},
                 {{0, 0}, {2000, 1000}, 0}};
    for (const auto& c : cases) {
        PageObjectPage target;
        EmitFrame(*output, *document, &target, &page(), Line(c.from, c.to, 1));
        const auto* shape = ObjectAs<PageShape>(target.objects.at(0).get());
        const ShapePropertyRecord* flip = Record(*shape, K::Flip);
        // A shape without the record counts as not flipped.
        EXPECT_EQ(flip ? flip->As<K::Flip>().value : 0, c.flip) << c.from.x << "," << c.from.y;
        EXPECT_EQ(shape->bounds.left, 1000);
        EXPECT_EQ(shape->bounds.width, 2000);
    }
}

TEST_F(DrawingTest, AShapeWithAnUnsetShadowStandsOffByTheDefault) {
    auto frame = Frame(FrameKind::Shape, {0, 0, 1000, 1000});
    frame->setShape(ShapeFactory(5, frame->rect, 0, 0));
    frame->shape()->fill().kind = 3;  // a gradient: never a primitive
    ShadowProps& shadow = frame->shape()->ensureShadow();
    // Type 0 with both offsets 0 counts as unset, and the record then carries offsets of 44 and
    // variant 14 in place of the zeros.
    shadow.shadowType = 0, shadow.offsetX = 0, shadow.offsetY = 0;
    PageObjectPage target;
    EmitFrame(*output, *document, &target, &page(), *frame);
    ASSERT_EQ(target.GetObjectCount(), 1u);
    const auto* shape = ObjectAs<PageShape>(target.objects[0].get());
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->type, 5);
    const ShapePropertyRecord* record = Record(*shape, K::Shadow);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->As<K::Shadow>().offsetX, 44);
    EXPECT_EQ(record->As<K::Shadow>().offsetY, 44);
    EXPECT_EQ(record->As<K::Shadow>().variant, 14);
    EXPECT_TRUE(Record(*shape, K::Gradient));
}

// The frame is given no picture. At 1000 wide it still leaves a page picture with image index -1
// and one image with no bytes; at 1 wide it adds no object.
TEST_F(DrawingTest, APictureFrameWithoutItsPictureLeavesAPlaceholderUnlessItIsTooSmall) {
    for (const int32_t width : {1, 1000}) {
        PictureFrameNode frame;
        frame.kind = FrameKind::Shape;
        frame.setContent(FrameNode::createContent(&frame, FrameKind::Shape));
        frame.rect = {0, 0, width, 1000};
        frame.flags1 |= 0x80;
        PageObjectPage target;
        EmitFrame(*output, *document, &target, &page(), frame);
        if (width == 1) {
            EXPECT_EQ(target.GetObjectCount(), 0u);
            continue;
        }
        ASSERT_EQ(target.GetObjectCount(), 1u);
        EXPECT_EQ(ObjectAs<PagePicture>(target.objects[0].get())->imageIndex, -1);
        ASSERT_EQ(target.GetImageCount(), 1u);
        EXPECT_TRUE(target.GetImage(0)->Data().empty());
    }
}

// The frames of an animated picture stay their owner's: composing gives each image a bitmap of its
// own and leaves the owner's untouched.
TEST_F(DrawingTest, AnAnimationComposesCopiesAndLeavesItsFramesToTheirOwner) {
    std::vector<DibPtr> bitmaps;
    std::vector<AnimationFrame> frames;
    for (int i = 0; i < 3; ++i) {
        // The bitmaps vector owns the pixels and the animation frames only point to them, so it
        // must outlive the compose call. Growing the vector moves the owners, not the bitmaps. The
        // last frame starts at x 2 and is 8 wide, which just reaches the edge of the canvas of 10.
        bitmaps.push_back(CreateDib(8, 8));
        FillDib(bitmaps.back().get(), i == 1 ? 0x00FF00 : 0x0000FF);
        frames.push_back({.bitmap = bitmaps.back().get(), .x = i, .y = 0, .delay = 10, .disposal = 2});
    }
    // The whole bitmap, header and pixels, is copied now, to be compared byte by byte after
    // composing.
    const std::vector<uint8_t> before(
        reinterpret_cast<const uint8_t*>(bitmaps[1].get()),
        reinterpret_cast<const uint8_t*>(bitmaps[1].get()) + DibTotalSize(*bitmaps[1]));
    auto frame = Frame(FrameKind::Shape, {0, 0, 150, 150});
    PageObjectPage target;
    ASSERT_TRUE(ComposeAnimationFrames(*output, *document, target, *frame,
                                       {.width = 10, .height = 10, .animationWord = 7, .frames = frames},
                                       0xFFFFFF));
    const auto* picture = ObjectAs<PagePicture>(target.objects.at(0).get());
    EXPECT_EQ(picture->firstFrame, 0);
    // The range includes its last frame: 0 to 2 is three images.
    EXPECT_EQ(picture->lastFrame, 2);
    ASSERT_EQ(target.GetImageCount(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const PageImage& image = *target.GetImage(i);
        EXPECT_EQ(image.composed, 0) << i;
        EXPECT_TRUE(image.OwnsData()) << i;
        EXPECT_NE(image.Data().data(), reinterpret_cast<const uint8_t*>(bitmaps[i].get()));
    }
    EXPECT_EQ(std::memcmp(before.data(), bitmaps[1].get(), before.size()), 0);
}

// A picture frame whose stored picture holds frames shows them composed, one page image each, on a
// page picture that steps through them; without its animation flag the same bytes are one still
// picture.
TEST_F(DrawingTest, AnAnimatedPictureFrameIsComposedAndAStillOneIsNot) {
    constexpr uint16_t kSide = 4;
    test::GifSpec gif{.width = kSide, .height = kSide, .globalTable = {0xFF0000, 0x00FF00}};
    // The indices pick red, green and red from the table, so each image is one solid colour and a
    // misplaced green one shows at any pixel.
    for (const uint8_t index : {0, 1, 0})
        gif.images.push_back({.width = kSide,
                              .height = kSide,
                              .delay = 20,
                              .indices = std::vector<uint8_t>(kSide * kSide, index)});
    const test::Bytes bytes = test::BuildGif(gif);
    for (const bool animated : {true, false}) {
        SCOPED_TRACE(animated);
        PictureFrameNode frame;
        frame.kind = FrameKind::Shape;
        frame.setContent(FrameNode::createContent(&frame, FrameKind::Shape));
        // At 15 twips a pixel the frame is 60 twips square, the picture's own size at 96 dpi, so
        // no scaling is asked for.
        frame.rect = {600, 600, 600 + kSide * 15, 600 + kSide * 15};
        frame.flags1 |= 0x80;
        frame.animated = animated;
        auto data = std::make_unique<EmbeddedObjectData>();
        data->setData(bytes);
        // The store takes the data over, so the bytes that the still image borrows outlive the
        // page object made below.
        frame.pictureId = document->pictureStore.add(std::move(data), 2, false);
        PageObjectPage target;
        EmitFrame(*output, *document, &target, &page(), frame);

        ASSERT_EQ(target.GetObjectCount(), 1u);
        const auto* picture = ObjectAs<PagePicture>(target.objects[0].get());
        if (!animated) {
            EXPECT_FALSE(picture) << "a picture frame shape filled with the picture";
            EXPECT_TRUE(ObjectAs<PageShape>(target.objects[0].get()));
            ASSERT_EQ(target.GetImageCount(), 1u);
            EXPECT_EQ(target.GetImage(0)->Data().data(), frame.pictureData(document.get()).data())
                << "the stored bytes, borrowed";
            continue;
        }
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->firstFrame, 0);
        EXPECT_EQ(picture->lastFrame, 2);
        EXPECT_EQ(picture->imageIndex, 0);
        EXPECT_EQ(picture->bounds.left, 600);
        ASSERT_EQ(target.GetImageCount(), 3u);
        // RGB565 keeps red in the top five bits and green in the middle six, so full red is 0xF800
        // and full green 0x07E0.
        const uint16_t expected[] = {0xF800, 0x07E0, 0xF800};  // red, green, red in RGB565
        for (size_t i = 0; i < 3; ++i) {
            const PageImage& image = *target.GetImage(i);
            EXPECT_EQ(image.composed, 0) << i;
            EXPECT_EQ(image.frameDelay, 20) << i;
            ASSERT_TRUE(image.OwnsData()) << i;
            // The bytes must pass as a whole bitmap before the cast below reads them through a
            // header.
            ASSERT_TRUE(IsStoredDibSound(image.Data())) << i;
            const Dib& dib = *reinterpret_cast<const Dib*>(image.Data().data());
            EXPECT_EQ(dib.width(), kSide) << i;
            EXPECT_EQ(DibRow16(dib, 1)[1], expected[i]) << i;
        }
    }
}

}  // namespace
}  // namespace kx
