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
    // The cases show what becomes of a dash: 1 and 12 are kept as the pen style, 13 is drawn as
    // style 1, and dash 0 or colour -1 adds no object at all.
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
        // An assertion that stops the test, because the code below takes the last object of the
        // page and would otherwise read an earlier case's line.
        ASSERT_EQ(page.GetObjectCount(), before + (c.drawn ? 1 : 0)) << int(c.dash);
        if (!c.drawn) continue;
        const auto* line = ObjectAs<PagePrimitive>(page.objects.back().get());
        EXPECT_EQ(line->type, uint8_t(PrimitiveType::Line));
        // A line holds no pen of its own, only an index into the line formats of the output's
        // current document.
        EXPECT_EQ(output->currentDocument().GetLineFormat(size_t(line->lineFormat))->penStyle, c.drawnDash);
    }
    // The new line has other end points but the pen of the first case, so the count stays the same
    // only if the position plays no part in matching formats.
    const auto formats = output->currentDocument().lineFormats.size();
    EmitLine(*output, &page, {5, 5}, {50, 50}, {.color = 0, .width = 20, .kind = 1, .dash = 1});
    EXPECT_EQ(output->currentDocument().lineFormats.size(), formats) << "a second line with the same pen";
}

// Builds tables straight into the model with placed cells, so the tests can emit them without
// running layout.
class TableTest : public test::PageOutputTest {
  protected:
    // A rows x columns table at (1000, 1000) with every border black.
    FrameNode& Table(int rows, int columns) {
        // Columns are 1000 wide and rows 300 high: a 2 x 2 table covers 1000 to 3000 across and
        // 1000 to 1600 down.
        auto frame = Frame(FrameKind::Table, {1000, 1000, 1000 + columns * 1000, 1000 + rows * 300});
        frame->page = &page();
        TableContent& table = *frame->table();
        table.tableFrame = frame.get();
        for (int r = 0; r < rows; ++r) {
            auto* row = new TableRow(&table, columns);
            table.appendRow(row);
            int c = 0;
            for (TableCell* cell = row->firstCell; cell; cell = cell->next, ++c) {
                // Neighbours share their edge coordinates exactly; the cell at row 1, column 1
                // gets {2000, 1300, 3000, 1600}. The single drawing of shared edges is tested on
                // this.
                const Rect rect{1000 + c * 1000, 1000 + r * 300, 2000 + c * 1000, 1300 + r * 300};
                cell->createContentFrame(document.get(), &page(), &rect, nullptr)->rect = rect;
                cell->frame()->setPlaced(true);
                for (CellBorder& side : cell->borders.sides)
                    side = {.style = 0, .flagA = 1, .flagB = 1, .width = 10};
            }
        }
        // The reference is taken while the pointer still holds the frame; after release() the
        // frame belongs to the document's list.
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
    // Four cells have 16 sides, of which 4 inner edges are shared by two cells each, leaving 12
    // lines.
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
    // For a line, `height` holds the y of its second end, not an extent. Both being 1300 therefore
    // picks the horizontal line where row 0 ends, 1000 + 300.
    for (const ObjectBounds& line : Lines(target))
        middle += line.top == 1300 && line.height == 1300;
    EXPECT_EQ(middle, 1) << "the edge between the rows, from the upper cell";
}

// The second part of a table cut across pages shows the first part's header row at its top, and the
// model is as it was afterwards.
TEST_F(TableTest, AContinuedTableRepeatsItsHeaderRowAndLeavesTheModelAsItWas) {
    FrameNode& first = Table(2, 1);
    FrameNode& body = Body(page(2), {1000, 1000, 9000, 9000});
    ParagraphNode& anchor = Line(body, u"x", 300);
    // The part is 600 high although its own row takes only the lower 300, from 5300 on. The space
    // from 5000 to 5300 is where the repeated header row goes.
    auto rest = Frame(FrameKind::Table, {1000, 5000, 2000, 5600});
    rest->page = &page(2);
    rest->anchorParagraph = &anchor;
    rest->flags1 |= 1;  // in line with its anchor
    TableContent& part = *rest->table();
    part.tableFrame = rest.get();
    auto* row = new TableRow(&part, 1);
    part.appendRow(row);
    const Rect cell{1000, 5300, 2000, 5600};
    row->firstCell->createContentFrame(document.get(), &page(2), &cell, nullptr)->rect = cell;
    row->firstCell->frame()->setPlaced(true);
    // The common key ties the two frames together as parts of one table, and the header count says
    // how many leading rows of the first part are repeated.
    first.table()->tableKey = part.tableKey = 7;
    first.table()->headerRows = part.headerRows = 1;
    // Only the header cell has text, so the single text box found later can come from nowhere but
    // the first part.
    Line(*first.table()->firstRow->firstCell->frame(), u"Head", 200);
    FrameNode& second = *rest;
    document->floatingFrames.insertOrdered(rest.release(), kAppendOrderKey);
    // Copied before drawing, to compare with the cell's rectangle once the header row has been
    // drawn elsewhere.
    const Rect headerCell = first.table()->firstRow->firstCell->frame()->rect;

    PageObjectPage target;
    EmitFrame(*output, *document, &target, &page(2), second);
    auto boxes = ObjectsOf<PageTextBox>(target);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(TextOf(*boxes[0]), u"Head\u00A0");
    // The header cell's own top is 1000, so its text appears 4000 further down than in the first
    // part.
    EXPECT_EQ(boxes[0]->bounds.top, 5000 + 200) << "at the top of the continued part";
    EXPECT_EQ(first.table()->firstRow->firstCell->frame()->rect, headerCell);
    EXPECT_EQ(first.rect, (Rect{1000, 1000, 2000, 1600}));
    // The page counts as part of the state to restore: the first part must still belong to page 1
    // after being drawn for page 2.
    EXPECT_EQ(first.page, &page(1));
}

TEST_F(RulesTest, ThePageWalkSkipsFramesOfOtherPagesAndOffThePage) {
    WpPage& first = page(1);
    WpPage& second = page(2);
    FrameNode& body = Body(second, {0, 0, 5000, 5000});
    ParagraphNode& elsewhere = Line(body, u"x", 300);
    // The first frame is drawn. The second ends at x = -100, left of the page. The third has the
    // first one's rectangle and page but is anchored to a paragraph on page 2, and the anchor's
    // page wins.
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
        // The fill gives the shape something to draw, so a count of 0 means that the walk skipped
        // the frame.
        frame->drawing()->fill().kind = 1;
        FrameNode* made = frame.get();
        document->floatingFrames.insertOrdered(frame.release(), kAppendOrderKey);
        PageObjectPage target;
        ASSERT_TRUE(output->buildPage(*document, &target, &first));
        EXPECT_EQ(ObjectsOf<PagePrimitive>(target).size(), c.drawn) << c.rect.left;
        // Each case has to meet only its own frame; one left in the document would be counted
        // again in the next. This also deletes it, as the list has owned it since the insert.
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
    // Two marks and one object for each of the two members. It stops the test on a mismatch, since
    // the objects are indexed below.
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
    // The even page 2 has its number at the left margin, x = 1000. On the odd page 3 it ends at
    // the right margin, so it starts one character's advance before it.
    for (const auto& [n, x] : {std::pair{2, 1000}, std::pair{3, width - 1000 - test::kAdvance}}) {
        RenderedPage rendered = Render(n);
        auto boxes = ObjectsOf<PageTextBox>(*rendered.page);
        ASSERT_EQ(boxes.size(), 1u) << n;
        EXPECT_EQ(boxes[0]->bounds.left, x) << n;
        EXPECT_EQ(TextOf(*boxes[0]), std::u16string(1, char16_t(u'0' + n)));
    }
    // The special number resolves to the last of the three pages, whose text is 3.
    RenderedPage last = Render(kLastPageNumber);
    EXPECT_EQ(TextOf(*ObjectsOf<PageTextBox>(*last.page)[0]), u"3");
    // The same pointer is expected, so formats gathered for one page are shared with the others.
    EXPECT_EQ(last.document, Render(1).document) << "one shared document for the pages";
}

// The page setup's rules: one down the middle of each column gap of a band, one below each band but
// the last, none that the setup does not show, and the lines kept inside the text area.
TEST_F(RulesTest, ColumnAndBandRulesFollowThePageSetup) {
    WpPage& p = page();
    PageSetup& setup = p.pageSetup;
    setup.marginLeft = 1000, setup.marginRight = 1000, setup.marginTop = 1000, setup.marginBottom = 1000;
    const int32_t textWidth = p.pageSize.width - 2000;
    setup.columnCounts = {};
    setup.columnCounts[0] = 2, setup.columnCounts[1] = 1;
    // Band 0 runs from y = 1000 to 5000, then a gap of 400 follows, so band 1 starts at 5400.
    setup.bandHeights[0] = 4000, setup.bandGaps[0] = 400, setup.bandHeights[1] = 6000;
    // The two columns and their gap add up to the text width: 4000 + 600 + the rest.
    setup.columnWidths[0][0] = 4000, setup.columnGaps[0][0] = 600,
    setup.columnWidths[0][1] = textWidth - 4600;
    setup.columnWidths[1][0] = textWidth;
    // Sets both rules and emits onto a fresh page, so each call returns only its own lines. The
    // columns and bands are read from `setup` at the time of the call, which lets the last check
    // change them.
    const auto linesOf = [&](const SeparatorRule& columns, const SeparatorRule& bands) {
        setup.columnRule = columns;
        setup.bandRule = bands;
        PageObjectPage target;
        EmitColumnRules(*output, &target, p);
        std::vector<ObjectBounds> lines;
        for (PagePrimitive* primitive : ObjectsOf<PagePrimitive>(target))
            if (primitive->type == uint8_t(PrimitiveType::Line)) lines.push_back(primitive->bounds);
        return lines;
    };
    const SeparatorRule shown{.color = 0, .width = 15, .style = 1, .dash = 1};
    // Two ways for a rule not to be shown: a width of zero, and the default values left untouched.
    const SeparatorRule noWidth{.color = 0, .width = 0};
    const SeparatorRule noColor{};

    auto lines = linesOf(shown, noColor);
    ASSERT_EQ(lines.size(), 1u);
    // The left margin, the first column and half of the 600 gap: x = 5300. Band 1 has one column
    // and so adds no line.
    EXPECT_EQ(lines[0].left, 1000 + 4000 + 300);
    EXPECT_EQ(lines[0].top, 1000);
    EXPECT_EQ(lines[0].height, 5000);  // a line's bounds hold its two ends

    lines = linesOf(noWidth, shown);
    ASSERT_EQ(lines.size(), 1u);
    // Halfway into the gap below band 0: 1000 + 4000 + 200 = 5200.
    EXPECT_EQ(lines[0].top, 1000 + 4000 + 200);
    EXPECT_EQ(lines[0].left, 1000);
    // The x of the line's right end, not its length.
    EXPECT_EQ(lines[0].width, 1000 + textWidth);

    // One rule between the columns of band 0 and one between the bands.
    EXPECT_EQ(linesOf(shown, shown).size(), 2u);
    // A band with no columns does not count, which makes band 0 the last band and leaves nothing
    // to separate, though both rules are shown.
    setup.columnCounts[0] = 1, setup.columnCounts[1] = 0;
    EXPECT_TRUE(linesOf(shown, shown).empty()) << "one band of one column";
}

}  // namespace
}  // namespace kx
