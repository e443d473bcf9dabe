// Primitives, rules and tables, and the page walk's order and marks.
#include <gtest/gtest.h>

#include "page_fixture.h"
#include "wordproc/model/drawing_object.h"
#include "wordproc/model/page_numbers.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/output/rules_output.h"

namespace kx {
namespace {

using RulesTest = test::PageOutputTest;

TEST_F(RulesTest, PensThatDrawNothingAreLeftOutAndEqualPensShareAFormat) {
    PageObjectPage page;
    const struct {
        uint8_t dash;
        int32_t color;
        bool drawn;
        uint8_t drawnDash;
    } cases[] = {{1, 0, true, 1}, {13, 0, true, 1}, {12, 0, true, 12}, {0, 0, false, 0}, {1, -1, false, 0}};
    for (const auto& c : cases) {
        const size_t before = page.GetObjectCount();
        EmitLine(*output, &page, {0, 0}, {100, 0},
                 {.color = c.color, .width = 20, .kind = 1, .dash = c.dash});
        ASSERT_EQ(page.GetObjectCount(), before + (c.drawn ? 1 : 0)) << int(c.dash);
        if (!c.drawn) continue;
        const auto* line = ObjectAs<PagePrimitive>(page.objects.back().get());
        EXPECT_EQ(line->type, uint8_t(PrimitiveType::Line));
        EXPECT_EQ(output->currentDocument().GetLineFormat(size_t(line->lineFormat))->penStyle, c.drawnDash);
    }
    const auto formats = output->currentDocument().lineFormats.size();
    EmitLine(*output, &page, {5, 5}, {50, 50}, {.color = 0, .width = 20, .kind = 1, .dash = 1});
    EXPECT_EQ(output->currentDocument().lineFormats.size(), formats) << "a second line with the same pen";
}

class TableTest : public test::PageOutputTest {
  protected:
    // A rows x columns table at (1000, 1000) with every border black.
    FrameNode& Table(int rows, int columns) {
        auto frame = Frame(FrameKind::Table, {1000, 1000, 1000 + columns * 1000, 1000 + rows * 300});
        frame->page = &page();
        TableContent& table = *frame->table();
        table.tableFrame = frame.get();
        for (int r = 0; r < rows; ++r) {
            auto* row = new TableRow(&table, columns);
            table.appendRow(row);
            int c = 0;
            for (TableCell* cell = row->firstCell; cell; cell = cell->next, ++c) {
                const Rect rect{1000 + c * 1000, 1000 + r * 300, 2000 + c * 1000, 1300 + r * 300};
                cell->createContentFrame(document.get(), &page(), &rect, nullptr)->rect = rect;
                cell->frame()->setPlaced(true);
                for (CellBorder& side : cell->borders.sides)
                    side = {.style = 0, .flagA = 1, .flagB = 1, .width = 10};
            }
        }
        FrameNode& made = *frame;
        document->floatingFrames.insertOrdered(frame.release(), kAppendOrderKey);
        return made;
    }

    std::vector<ObjectBounds> Lines(PageObjectPage& target) {
        std::vector<ObjectBounds> lines;
        for (PagePrimitive* p : ObjectsOf<PagePrimitive>(target))
            if (p->type == uint8_t(PrimitiveType::Line)) lines.push_back(p->bounds);
        return lines;
    }
};

TEST_F(TableTest, EveryEdgeOfATableIsDrawnOnce) {
    FrameNode& table = Table(2, 2);
    PageObjectPage target;
    EmitFrame(*output, *document, &target, &page(), table);
    EXPECT_EQ(Lines(target).size(), 12u);
    auto marks = ObjectsOf<PageRegionObject>(target);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks.front()->regionKind, uint32_t(StructureMark::FrameBegins));
    EXPECT_EQ(marks.back()->regionKind, uint32_t(StructureMark::FrameEnds));
}

TEST_F(TableTest, AnUpperCellDrawsTheEdgeItsLowerNeighbourLeavesOpen) {
    FrameNode& table = Table(2, 1);
    TableCell& lower = *table.table()->firstRow->next->firstCell;
    lower.borders.sides[1].flagA = 0;  // no top border
    PageObjectPage target;
    EmitFrame(*output, *document, &target, &page(), table);
    int middle = 0;
    for (const ObjectBounds& line : Lines(target))
        middle += line.top == 1300 && line.height == 1300;
    EXPECT_EQ(middle, 1) << "the edge between the rows, from the upper cell";
}

TEST_F(RulesTest, ThePageWalkSkipsFramesOfOtherPagesAndOffThePage) {
    WpPage& first = page(1);
    WpPage& second = page(2);
    FrameNode& body = Body(second, {0, 0, 5000, 5000});
    ParagraphNode& elsewhere = Line(body, u"x", 300);
    const struct {
        Rect rect;
        ParagraphNode* anchor;
        size_t drawn;
    } cases[] = {{{100, 100, 500, 500}, nullptr, 1},
                 {{-500, 100, -100, 500}, nullptr, 0},
                 {{100, 100, 500, 500}, &elsewhere, 0}};
    for (const auto& c : cases) {
        auto frame = Frame(FrameKind::Shape, c.rect);
        frame->page = &first;
        frame->anchorParagraph = c.anchor;
        frame->drawing()->fill().kind = 1;
        FrameNode* made = frame.get();
        document->floatingFrames.insertOrdered(frame.release(), kAppendOrderKey);
        PageObjectPage target;
        ASSERT_TRUE(output->buildPage(*document, &target, &first));
        EXPECT_EQ(ObjectsOf<PagePrimitive>(target).size(), c.drawn) << c.rect.left;
        document->floatingFrames.removeAndDelete(made);
    }
}

TEST_F(RulesTest, AGroupIsBracketedByMarksAroundItsMembers) {
    auto group = Frame(FrameKind::Group, {0, 0, 2000, 2000});
    for (int i = 0; i < 2; ++i) {
        auto member = Frame(FrameKind::Shape, {i * 1000, 0, i * 1000 + 900, 900});
        member->drawing()->fill().kind = 1;
        group->members()->insertOrdered(member.release(), kAppendOrderKey);
    }
    PageObjectPage target;
    EmitFrame(*output, *document, &target, &page(), *group);
    ASSERT_EQ(target.GetObjectCount(), 4u);
    EXPECT_EQ(target.objects[0]->GetKind(), ObjectKind::Region);
    EXPECT_EQ(target.objects[3]->GetKind(), ObjectKind::Region);
    EXPECT_EQ(ObjectAs<PageRegionObject>(target.objects[0].get())->regionKind,
              uint32_t(StructureMark::Group));
}

TEST_F(RulesTest, PageNumbersSitOutsideOnMirrorPagesAndTheLastPageIsRendered) {
    PageNumberRange& range = *document->pageNumberRanges->at(0);
    range.flags = PageNumberRange::kShown;
    range.alignment = PageNumberRange::OutsideOnMirror;
    for (int32_t n = 1; n <= 3; ++n) {
        page(n).pageNumber = n;
        page(n).pageSetup.marginLeft = 1000;
        page(n).pageSetup.marginRight = 1000;
    }
    const int32_t width = page(1).pageSize.width;
    for (const auto& [n, x] : {std::pair{2, 1000}, std::pair{3, width - 1000 - test::kAdvance}}) {
        RenderedPage rendered = Render(n);
        auto boxes = ObjectsOf<PageTextBox>(*rendered.page);
        ASSERT_EQ(boxes.size(), 1u) << n;
        EXPECT_EQ(boxes[0]->bounds.left, x) << n;
        EXPECT_EQ(TextOf(*boxes[0]), std::u16string(1, char16_t(u'0' + n)));
    }
    RenderedPage last = Render(kLastPageNumber);
    EXPECT_EQ(TextOf(*ObjectsOf<PageTextBox>(*last.page)[0]), u"3");
    EXPECT_EQ(last.document, Render(1).document) << "one shared document for the pages";
}

}  // namespace
}  // namespace kx
