#include "wordproc/layout/anchor_placement.h"

#include <gtest/gtest.h>

#include "base/engine_state.h"
#include "page_fixture.h"
#include "wordproc/layout/anchored_frames.h"
#include "wordproc/layout/page_layout_services.h"
#include "wordproc/layout/paragraph_geometry.h"
#include "wordproc/model/table_row.h"

namespace kx::test {
namespace {

class AnchorPlacement : public PageLayoutTest {
  protected:
    // A floating 2000 x 1000 frame anchored at cell 1 of a laid-out paragraph of the body.
    FrameNode& Floating(ParagraphNode& anchor, int32_t width = 2000) {
        auto* frame = new FrameNode(FrameKind::Shape);
        frame->setId(document->newFrameId());
        frame->rect = {0, 0, width, 1000};
        document->floatingFrames.insertOrdered(frame, kAppendOrderKey);
        frame->page = anchor.page();
        frame->attachToAnchor(&anchor, 1);
        // The anchor's line stays laid out, its cell at x 100.
        anchor.setFlag(ParaFlagNumber::NeedsLayout, 0);
        anchor.cellX.set(1, 100);
        return *frame;
    }

    ParagraphNode& LaidOut(FrameNode& frame, std::u16string_view text, int32_t lineBottom) {
        ParagraphNode& p = addParagraph(frame, text);
        p.lineBottom = lineBottom;
        p.lineAbove = 240;
        for (int32_t i = 0; i <= p.charCount(); ++i)
            p.cellX.append(uint32_t(i * 100));
        p.setFlag(ParaFlagNumber::NeedsLayout, 0);
        p.setFlag(ParaFlagNumber::CellXValid, 1);
        return p;
    }
};

TEST_F(AnchorPlacement, AnchorKindsCombineOffsetsWithThePageFrameAndParagraph) {
    FrameNode& body = firstBody();  // at the page's margins
    body.rect = {1700, 1100, 6700, 15000};
    ParagraphNode& first = LaidOut(body, u"first", 240);
    ParagraphNode& anchor = LaidOut(body, u"anchor", 480);
    const WpPage& p = page(1);
    const int32_t below = 1100 + 240 + ParagraphSpaceAfter(document.get(), &first, false, 1);
    const struct {
        uint8_t horz, vert;
        int32_t horzOffset, vertOffset, width;
        int horzAlign;
        Rect expected;
    } cases[] = {
        {0, 0, 300, 400, 2000, 0, {300, 400, 2300, 1400}},  // page
        {1,
         1,
         10,
         20,
         2000,
         0,
         {p.pageSetup.marginLeft + 10, p.pageSetup.marginTop + 20, p.pageSetup.marginLeft + 2010,
          p.pageSetup.marginTop + 1020}},
        {4, 4, 10, 20, 2000, 0, {1710, 1120, 3710, 2120}},         // the frame holding the paragraph
        {3, 3, 0, 0, 2000, 0, {1800, below, 3800, below + 1000}},  // at the anchor cell, below the line
                                                                   // before
        {0, 0, 0, 0, 2000, 2, {6700 - 2000, 0, 6700, 1000}},       // right-aligned on the frame
    };
    // A line not yet laid out: a character anchor measures from the column, and -1339 centres a frame
    // wider than its 5000-twip column but is a plain offset for a narrower one.
    ParagraphNode& pending = addParagraph(body, u"pending");
    const struct {
        uint8_t horz, vert;
        int32_t horzOffset, vertOffset, width;
        int horzAlign;
        Rect expected;
    } unplaced[] = {
        {3, 0, -1339, 0, 7000, 0, {1700 - 1000, 0, 1700 + 6000, 1000}},
        {3, 0, -1339, 0, 2000, 0, {1700 - 1339, 0, 1700 - 1339 + 2000, 1000}},
    };
    for (const auto& c : unplaced) {
        FrameNode& f = Floating(pending, c.width);
        pending.setFlag(ParaFlagNumber::CellXValid, 0);
        f.horzAnchor = c.horz;
        f.horzOffset = c.horzOffset;
        const Rect r = PlaceAnchoredFrame(&pending, &f, false);
        EXPECT_EQ(r.left, c.expected.left) << c.width;
        EXPECT_EQ(r.right, c.expected.right) << c.width;
    }
    for (const auto& c : cases) {
        FrameNode& f = Floating(anchor, c.width);
        f.horzAnchor = c.horz;
        f.vertAnchor = c.vert;
        f.horzOffset = c.horzOffset;
        f.vertOffset = c.vertOffset;
        f.flags1 = static_cast<uint8_t>((f.flags1 & ~0x0C) | (c.horzAlign << 2));
        const Rect r = PlaceAnchoredFrame(&anchor, &f, false);
        EXPECT_EQ(r.left, c.expected.left) << int(c.horz) << "/" << int(c.vert) << " " << c.horzOffset;
        EXPECT_EQ(r.top, c.expected.top) << int(c.horz) << "/" << int(c.vert);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

TEST_F(AnchorPlacement, ACharacterAnchorPastTheLaidOutCellsIsReadSafely) {
    FrameNode& body = firstBody();
    body.rect = {1700, 1100, 6700, 15000};
    ParagraphNode& anchor = LaidOut(body, u"ab", 240);
    FrameNode& f = Floating(anchor);
    f.horzAnchor = 3;
    f.anchorCell = 5000;  // a reader's index beyond the line's cells
    f.horzOffset = 50;
    EXPECT_EQ(PlaceAnchoredFrame(&anchor, &f, false).left, 1700 + 50);
    f.anchorCell = -3;
    EXPECT_EQ(PlaceAnchoredFrame(&anchor, &f, false).left, 1700 + 50);
}

TEST_F(AnchorPlacement, WordDocumentsKeepFramesOnThePageAndInsideTheirCell) {
    document->optionBits[2] |= WpDocument::kFromWordReader;
    FrameNode& body = firstBody();
    body.rect = {1700, 1100, 6700, 15000};
    ParagraphNode& anchor = LaidOut(body, u"text", 240);
    FrameNode& f = Floating(anchor);
    f.horzAnchor = 2;
    f.horzOffset = -5000;  // far left of the page
    EXPECT_EQ(PlaceAnchoredFrame(&anchor, &f, false).left, 0);
    const int32_t pageWidth = page(1).pageSize.width;
    f.horzOffset = pageWidth;  // far right of it
    EXPECT_EQ(PlaceAnchoredFrame(&anchor, &f, false).right, pageWidth);
    FrameNode& wide = Floating(anchor, pageWidth + 1000);
    wide.horzAnchor = 2;
    EXPECT_EQ(PlaceAnchoredFrame(&anchor, &wide, false).left, -1000) << "ends at the page's right edge";

    // From the paragraph's column: at its first cell where that is not at its indent, or, when text
    // wraps around the frame, beside the obstacles at the paragraph's start (its wrap indent).
    FrameNode& fromColumn = Floating(anchor);
    fromColumn.horzAnchor = 2;
    fromColumn.horzOffset = 50;
    anchor.cellX.set(0, 300);
    anchor.leftX = 400;
    EXPECT_EQ(PlaceAnchoredFrame(&anchor, &fromColumn, false).left, 1700 + 300 + 50);
    fromColumn.flags0 = static_cast<uint8_t>(fromColumn.flags0 | (1 << 4));
    EXPECT_EQ(PlaceAnchoredFrame(&anchor, &fromColumn, false).left, 1700 + 400 + 50);

    // Kept inside a table cell: shifted, not resized.
    auto* cellFrame = new FrameNode(FrameKind::Cell);
    cellFrame->setContent(FrameNode::createContent(cellFrame, FrameKind::Cell));
    cellFrame->rect = {3000, 2000, 6000, 5000};
    cellFrame->page = &page(1);
    document->pageFrames.insertOrdered(cellFrame, kAppendOrderKey);
    ParagraphNode& inCell = LaidOut(*cellFrame, u"cell", 240);
    FrameNode& g = Floating(inCell);
    g.horzAnchor = 4;
    g.vertAnchor = 4;
    g.horzOffset = -300;
    g.flags0 = static_cast<uint8_t>(g.flags0 | (1 << 4));
    g.setKeepInside(true);
    const Rect r = PlaceAnchoredFrame(&inCell, &g, false);
    EXPECT_EQ(r.left, 3000);
    EXPECT_EQ(r.right - r.left, 2000);
}

TEST_F(AnchorPlacement, ATableFrameWithoutContentAnchorsNoTableToJoinOrCut) {
    FrameNode& body = firstBody();
    ParagraphNode& anchor = LaidOut(body, u"text", 240);
    auto* table = new FrameNode(FrameKind::Table);  // a table frame whose content is gone
    table->setId(document->newFrameId());
    document->floatingFrames.insertOrdered(table, kAppendOrderKey);
    table->page = &page(1);
    ASSERT_TRUE(table->attachToAnchor(&anchor, 1));
    EXPECT_EQ(FindMultiRowTable(document.get(), &anchor), nullptr);
    EXPECT_EQ(FindJoinedTableAfter(document.get(), &anchor), nullptr);
}

TEST_F(AnchorPlacement, MovingATextFrameMovesTheFramesAnchoredInIt) {
    FrameNode& body = firstBody();
    ParagraphNode& anchor = LaidOut(body, u"text", 240);
    anchor.setFlag(ParaFlagNumber::HoldsAnchors, 1);
    FrameNode& f = Floating(anchor);
    f.flags1 = static_cast<uint8_t>(f.flags1 | 1);  // positioned with its paragraph
    f.rect = {100, 100, 600, 600};
    // A floating frame that follows its paragraph goes back to where its anchor puts it.
    FrameNode& g = Floating(anchor, 500);
    g.vertAnchor = 2;
    g.rect = {5000, 5000, 5500, 6000};
    MoveFrameBy(document.get(), &page(1), &body, 0, 300);
    EXPECT_EQ(f.rect.top, 400);
    EXPECT_EQ(f.rect.left, 100);
    const Rect placed = PlaceAnchoredFrame(&anchor, &g, false);
    EXPECT_EQ(g.rect, placed);
    EXPECT_EQ(placed.top, body.rect.top + anchor.lineBottom - anchor.lineAbove);
}

// Moving the frames anchored in a frame is a step of progress, and a point where a cancel may stop
// it, for every paragraph and for every cell of a paragraph that holds anchors.
TEST_F(AnchorPlacement, MovingAnchoredFramesStepsOncePerParagraphAndPerCell) {
    FrameNode& body = firstBody();
    ParagraphNode& anchor = LaidOut(body, u"text", 240);
    anchor.setFlag(ParaFlagNumber::HoldsAnchors, 1);
    Floating(anchor).flags1 |= 1;
    int32_t paragraphs = 0;
    for (const ParagraphNode* p = body.firstParagraph(); p && !p->isParked(); p = p->next)
        ++paragraphs;
    const int32_t before = GetEngineState().progressTotal;
    MoveAnchoredFrames(document.get(), &body, 0, 300);
    EXPECT_EQ(GetEngineState().progressTotal - before, paragraphs + anchor.charCount());
}

// A frame whose anchor stands in the template pages (the first- and second-page templates) is found
// there when its own page does not hold it.
TEST_F(AnchorPlacement, AnAnchorInTheTemplatePagesIsFoundFromAnotherPage) {
    firstBody();
    document->altPages->append(std::make_unique<WpPage>(document->altPages.get()));
    WpPage& model = *document->altPages->at1(1);
    FrameNode* body = model.createColumnFrames(*document);
    ASSERT_NE(body, nullptr);
    if (!body->paragraphs()) body->setContent(FrameNode::createContent(body, body->kind));
    ParagraphNode& anchor = addParagraph(*body, u"model");
    auto* frame = new FrameNode(FrameKind::Shape);
    frame->setId(document->newFrameId());
    frame->flags1 |= 1;
    document->floatingFrames.insertOrdered(frame, kAppendOrderKey);
    frame->page = &page(1);
    ASSERT_TRUE(frame->attachToAnchor(&anchor, 2));
    frame->anchorParagraph = nullptr;
    frame->anchorCell = 0;
    EXPECT_EQ(ResolveAnchor(document.get(), frame), 1);
    EXPECT_EQ(frame->anchorParagraph, &anchor);
    EXPECT_EQ(frame->anchorCell, 2);
}

}  // namespace
}  // namespace kx::test
