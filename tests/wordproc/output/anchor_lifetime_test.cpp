// Floating frames whose anchor paragraph goes before them: the paragraph of a header removed, a
// copied header thrown away, the frame deleted first. The anchor empties itself, and the page still
// draws and closes clean.
#include <gtest/gtest.h>

#include "page_fixture.h"
#include "wordproc/layout/frame_clone.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/paragraph_node.h"

namespace kx {
namespace {

class AnchorLifetime : public test::PageOutputTest {
  protected:
    // A shape floating on the page, anchored at the start of `paragraph`.
    FrameNode& FloatingShape(WpPage& on, ParagraphNode& paragraph) {
        auto frame = Frame(FrameKind::Shape, {2000, 2000, 3000, 3000});
        frame->page = &on;
        FrameNode& shape = *frame;
        document->floatingFrames.insertOrdered(frame.release(), kAppendOrderKey);
        EXPECT_TRUE(shape.attachToAnchor(&paragraph, 0));
        return shape;
    }
};

TEST_F(AnchorLifetime, RemovingAHeadersParagraphEmptiesTheAnchorsInIt) {
    WpPage& first = page(1);
    Body(first, {1440, 1440, 10000, 14000});
    FrameNode& header = Margin(first, FrameKind::Header, {1440, 400, 10000, 1200});
    ParagraphNode& line = Line(header, u"Header", 400);
    Line(header, u"More", 800);
    FrameNode& shape = FloatingShape(first, line);
    ASSERT_EQ(shape.anchorParagraph, &line);

    header.paragraphs()->removeAndDelete(&line);
    EXPECT_EQ(shape.anchorParagraph, nullptr);
    // The frame stays on its page and is drawn there.
    RenderedPage drawn = Render(1);
    ASSERT_TRUE(drawn.page);
    EXPECT_EQ(document->floatingFrames.findById(shape.id()), &shape);
}

TEST_F(AnchorLifetime, ACopiedHeaderThrownAwayLeavesItsCopiedFramesUnanchored) {
    WpPage& first = page(1);
    Body(first, {1440, 1440, 10000, 14000});
    FrameNode& header = Margin(first, FrameKind::Header, {1440, 400, 10000, 1200});
    ParagraphNode& line = Line(header, u"Header", 400);
    FrameNode& shape = FloatingShape(first, line);

    std::unique_ptr<FrameNode> copy(CloneFrameForPage(document.get(), header, nullptr));
    ASSERT_TRUE(copy && copy->firstParagraph());
    FrameNode* copiedShape = copy->firstParagraph()->charAt(0)->frameById(document.get());
    ASSERT_TRUE(copiedShape);
    ASSERT_NE(copiedShape, &shape);
    EXPECT_EQ(copiedShape->anchorParagraph, copy->firstParagraph());

    copy.reset();
    EXPECT_EQ(copiedShape->anchorParagraph, nullptr);
    EXPECT_EQ(shape.anchorParagraph, &line);
    EXPECT_TRUE(Render(1).page);
}

TEST_F(AnchorLifetime, FramesAndParagraphsMayGoInEitherOrder) {
    WpPage& first = page(1);
    FrameNode& body = Body(first, {1440, 1440, 10000, 14000});
    ParagraphNode& line = Line(body, u"Text", 400);
    // Two frames in one paragraph: the first deleted before the paragraph, the second after it.
    FrameNode& gone = FloatingShape(first, line);
    FrameNode& kept = FloatingShape(first, line);
    document->floatingFrames.removeAndDelete(&gone);
    EXPECT_EQ(kept.anchorParagraph, &line);
    body.paragraphs()->clear();
    EXPECT_EQ(kept.anchorParagraph, nullptr);
    EXPECT_TRUE(Render(1).page);
}

}  // namespace
}  // namespace kx
