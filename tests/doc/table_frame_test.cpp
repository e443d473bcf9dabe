// The table frame of a .doc table: its edges, cells and heights, filler cells, borders, vertical
// merges and shading.
#include "doc/builder/table_frame.h"

#include <gtest/gtest.h>

#include "doc/file/property_modifiers.h"
#include "wordproc/model/document_fixture.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/shape_base.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/text_attr.h"

namespace kx {
namespace {

using test::DocumentFixture;

// One row to lay out: n + 1 boundaries describe n cells, so the list needs at least one entry,
// because addRow takes its size less one as the cell count.
struct RowSpec {
    std::vector<int16_t> boundaries;
    // The sign picks the rule: -500 makes the row exactly 500 tall, 500 makes it at least that,
    // and 0 leaves the height to the text.
    int32_t height = 0;  // dyaRowHeight
};

class TableFrameTest : public DocumentFixture {
  protected:
    // Stores the boundaries and height in the row's properties and gives each cell a frame holding
    // one "x" paragraph, so that there is text to measure. The reference stays good while more
    // rows are added, since the record holds each row through its own pointer.
    DocTableRowRecord& addRow(const RowSpec& spec) {
        auto row = std::make_unique<DocTableRowRecord>();
        Tap& tap = row->pap.ensureTap();
        // Boundaries {0, 2000, 4000} give 2 cells.
        tap.itcMac = uint16_t(spec.boundaries.size() - 1);
        for (size_t i = 0; i < spec.boundaries.size(); ++i)
            tap.rgdxaCenter[i] = spec.boundaries[i];
        tap.dyaRowHeight = spec.height;
        // Comparing c + 1 with the size avoids subtracting from an unsigned size; {0, 2000} runs
        // the loop once, for its single cell.
        for (size_t c = 0; c + 1 < spec.boundaries.size(); ++c) {
            auto frame = std::make_unique<FrameNode>(FrameKind::Cell);
            frame->setId(doc.newCellFrameId());
            addParagraph(*frame, u"x");
            row->cells.push_back(std::move(frame));
        }
        record.rows.push_back(std::move(row));
        return *record.rows.back();
    }

    // Works for rows made by addRow, which creates the properties this dereferences. Tests change
    // them between addRow and build, because the frame is made from what the record holds at that
    // moment.
    Tap& tapOf(size_t row) { return *record.rows[row]->pap.tap; }

    // Boundaries count from the placement's left, so a boundary of 2000 lands at 1800 + 2000 =
    // 3800 on the page. The result is null when no table can be made, which is why callers assert
    // it before looking at cells.
    std::unique_ptr<FrameNode> build() {
        return MakeDocTableFrame(doc, record, DocTablePlacement{.left = 1800, .top = 1440, .page = &page(1)});
    }

    // Gives null for a row that is not there. The table frame itself must hold a table, and most
    // callers dereference the result at once, so they should name cells the layout really has.
    static TableCell* CellAt(FrameNode& table, int32_t row, int32_t cell) {
        TableRow* r = table.table()->rowAt(row);
        return r ? r->cellAt(cell) : nullptr;
    }

    // Starts empty in each test, as the framework makes a new fixture object for every one.
    DocTableRecord record;
};

TEST_F(TableFrameTest, RowsShareTheSmallestLeftEdgeAndShortRowsAreFilledOut) {
    addRow({.boundaries = {0, 2000, 4000}, .height = -500});
    addRow({.boundaries = {-100, 1500}, .height = -500});
    auto table = build();
    ASSERT_TRUE(table);
    // The second row starts at -100, the smaller of the two left boundaries: 1800 - 100 = 1700.
    // The right edge comes from the first row: 1800 + 4000 = 5800.
    EXPECT_EQ(table->rect.left, 1700);
    EXPECT_EQ(table->rect.right, 5800);

    // The first cell of each row reaches the table's left edge; the others keep their boundaries.
    EXPECT_EQ(CellAt(*table, 0, 0)->left(), 1700);
    EXPECT_EQ(CellAt(*table, 0, 1)->left(), 3800);
    // The short row: a filler cell to the table's right edge, its left border the row's last right one.
    TableRow* second = table->table()->rowAt(1);
    // The row was given one cell, so the second one can only be the filler. The assertion stops
    // the test before cellAt(1) is used on a row without it.
    ASSERT_EQ(second->cellCount(), 2);
    TableCell* filler = second->cellAt(1);
    // The filler starts where the row's own cell ends, 1800 + 1500 = 3300.
    EXPECT_EQ(filler->left(), 3300);
    EXPECT_EQ(filler->right(), 5800);
    EXPECT_TRUE(filler->flags & 0x04);
    // The sides are indexed left 0, top 1, right 2, bottom 3, so this compares the filler's left
    // with its neighbour's right.
    EXPECT_EQ(filler->borders.sides[0], second->cellAt(0)->borders.sides[2]);
    EXPECT_EQ(filler->borders.sides[1].flagA, 0);  // no top border
}

TEST_F(TableFrameTest, RowHeights) {
    addRow({.boundaries = {0, 2000}, .height = -500});  // exactly 500
    addRow({.boundaries = {0, 2000}, .height = 500});   // at least 500 plus the padding
    addRow({.boundaries = {0, 2000}, .height = 0});     // as its text needs
    // The spaces are set on this row's own properties, so the exact row above it is measured
    // without any padding.
    Tap& atLeast = tapOf(1);
    atLeast.borders[size_t(TableBorder::Top)].space = 40;
    atLeast.borders[size_t(TableBorder::Bottom)].space = 60;
    auto table = build();
    ASSERT_TRUE(table);
    TableCell* exact = CellAt(*table, 0, 0);
    EXPECT_EQ(exact->height(), 500);
    EXPECT_TRUE(exact->flags & TableCell::kNotFitted);
    TableCell* minimum = CellAt(*table, 1, 0);
    // 500 plus the top space of 40 and the bottom space of 60. The single line of text is expected
    // to fit within that minimum, so it does not raise the height.
    EXPECT_EQ(minimum->height(), 600);
    EXPECT_FALSE(minimum->flags & TableCell::kNotFitted);
    EXPECT_EQ(minimum->top(), exact->bottom());
    // textRect holds distances inward from the cell's edges and not page positions, so the top is
    // the 40 of padding itself.
    EXPECT_EQ(minimum->frame()->textRect.top, 40);
    // The height depends on the font that measures the text, so no exact number is expected here.
    EXPECT_GT(CellAt(*table, 2, 0)->height(), 0);
    EXPECT_EQ(table->rect.bottom, CellAt(*table, 2, 0)->bottom());
}

TEST_F(TableFrameTest, CellPaddingComesFromTheCellElseTheTable) {
    addRow({.boundaries = {0, 2000, 4000}});
    Tap& tap = tapOf(0);
    tap.borders[size_t(TableBorder::Left)].space = 108;
    tap.borders[size_t(TableBorder::Right)].space = 108;
    // The second cell gives only its left and bottom spaces; its right must still come from the
    // table's 108, which shows that each side falls back on its own.
    tap.cell(1).left.space = 30;
    tap.cell(1).bottom.space = 15;
    auto table = build();
    ASSERT_TRUE(table);
    // The values read left, top, right, bottom. A side that neither the cell nor the table sets
    // stays 0.
    EXPECT_EQ(CellAt(*table, 0, 0)->frame()->textRect, (Rect{108, 0, 108, 0}));
    EXPECT_EQ(CellAt(*table, 0, 1)->frame()->textRect, (Rect{30, 0, 108, 15}));
}

TEST_F(TableFrameTest, VerticallyMergedCellsBecomeOneTallCell) {
    addRow({.boundaries = {0, 2000, 4000}, .height = -400});
    addRow({.boundaries = {0, 2000, 4000}, .height = -400});
    addRow({.boundaries = {0, 2000, 4000}, .height = -400});
    // Both flags mark the cell where a merge starts; the cells below carry fVertMerge alone and so
    // continue it.
    tapOf(0).cell(0).fVertMerge = tapOf(0).cell(0).fVertRestart = true;
    tapOf(1).cell(0).fVertMerge = true;
    tapOf(2).cell(0).fVertMerge = true;
    // Only the last part gets a bottom border, so finding it on the merged cell shows that it was
    // taken from the third row.
    tapOf(2).cell(0).bottom = Border{.width = 8, .type = 1, .present = true};
    auto table = build();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->table()->rowCount(), 3);
    TableCell* merged = CellAt(*table, 0, 0);
    // Three exact rows of 400 make 1200.
    EXPECT_EQ(merged->bottom(), merged->top() + 1200);
    EXPECT_EQ(merged->borders.sides[3].flagA, 1);  // the last part's bottom border
    // The covered cells are gone from their rows, so index 0 in rows 1 and 2 is now the second
    // column. The rows themselves remain.
    EXPECT_EQ(table->table()->rowAt(1)->cellCount(), 1);
    EXPECT_EQ(table->table()->rowAt(2)->cellCount(), 1);
}

TEST_F(TableFrameTest, BesideAVerticalMergeEachRowIsAsTallAsItsTallestCell) {
    // The merge starts in the last column: a cell before it keeps its four lines, and the text left
    // in a cell the merge covers (never shown) makes no row taller.
    addRow({.boundaries = {0, 2000, 4000}});
    addRow({.boundaries = {0, 2000, 4000}});
    addRow({.boundaries = {0, 2000, 4000}});
    // With the "x" from addRow this makes four lines in the first row's first cell. The loop below
    // leaves six in the covered cell, more than any shown cell has.
    for (int i = 0; i < 3; ++i)
        addParagraph(*record.rows[0]->cells[0], u"more");
    for (int i = 0; i < 5; ++i)
        addParagraph(*record.rows[1]->cells[1], u"hidden");
    tapOf(0).cell(1).fVertMerge = tapOf(0).cell(1).fVertRestart = true;
    tapOf(1).cell(1).fVertMerge = true;
    tapOf(2).cell(1).fVertMerge = true;
    // Measured with the same row properties and frame that the table is built from, so the
    // expected height follows whatever font is in use.
    const int32_t fourLines = CellContentHeight(doc, tapOf(0), 0, *record.rows[0]->cells[0]);
    auto table = build();
    ASSERT_TRUE(table);
    TableCell* tall = CellAt(*table, 0, 0);
    EXPECT_EQ(tall->height(), fourLines);
    TableCell* second = CellAt(*table, 1, 0);
    TableCell* third = CellAt(*table, 2, 0);
    EXPECT_EQ(second->top(), tall->bottom());
    // Both rows show a single "x" in this column. If the six hidden lines counted, the second row
    // would be taller than the third.
    EXPECT_EQ(second->height(), third->height());
    EXPECT_LT(second->height(), fourLines);
    EXPECT_EQ(CellAt(*table, 0, 1)->bottom(), third->bottom());
}

TEST_F(TableFrameTest, BordersSharedAcrossAnEdgeGoToTheCellThatDrawsIt) {
    addRow({.boundaries = {0, 2000, 4000}});
    addRow({.boundaries = {0, 2000, 4000}});
    // Widths are in eighths of a point, so 24 is 3 points, or the 60 twips expected below. The
    // colour keeps red in its low byte.
    const Border thick{.width = 24, .type = 1, .color = 0x0000FF, .present = true};
    tapOf(0).cell(0).right = thick;   // drawn by the next cell's left edge
    tapOf(0).cell(1).bottom = thick;  // drawn by the cell below's top edge
    tapOf(0).cell(1);
    tapOf(1).cell(0);
    tapOf(1).cell(1);
    auto table = build();
    ASSERT_TRUE(table);
    // This cell sets no left border itself; what is found here can only have come from the right
    // border of the cell before it.
    const CellBorder& left = CellAt(*table, 0, 1)->borders.sides[0];
    EXPECT_EQ(left.style, 0x0000FFu);
    EXPECT_EQ(left.width, 60u);
    EXPECT_EQ(CellAt(*table, 1, 1)->borders.sides[1].style, 0x0000FFu);
}

// A table whose cells say "no border" in the automatic colour draws its inside borders between them;
// a cell's own border as strong as the inside one, in a colour, keeps it.
TEST_F(TableFrameTest, InsideBordersDrawBetweenCellsThatHaveNone) {
    addRow({.boundaries = {0, 2000, 4000}});
    addRow({.boundaries = {0, 2000, 4000}});
    const Border none{.type = 0, .color = 0xFF000000, .present = true};
    const Border single{.width = 4, .type = 1, .color = 0, .colorIsIndex = true, .present = true};
    const Border red{.width = 4, .type = 1, .color = 0x0000FF, .present = true};
    for (size_t r = 0; r < 2; ++r) {
        Tap& tap = tapOf(r);
        // Sets the table's outer and inside borders alike, so whichever one an edge falls back on
        // is the same single line.
        for (size_t side = 0; side < kTableBorderCount; ++side)
            tap.borders[side] = single;
        for (int c = 0; c < 2; ++c)
            tap.cell(c).top = tap.cell(c).left = tap.cell(c).bottom = tap.cell(c).right = none;
    }
    // Has the same width and type as the inside border, so the colour alone tells which of the two
    // was drawn.
    tapOf(1).cell(1).left = red;
    auto table = build();
    ASSERT_TRUE(table);
    const CellBorder& between = CellAt(*table, 0, 1)->borders.sides[0];
    EXPECT_NE(between.flagA, 0) << "the inside vertical border";
    EXPECT_EQ(between.style, 0u);
    EXPECT_NE(CellAt(*table, 1, 0)->borders.sides[1].flagA, 0) << "the inside horizontal border";
    EXPECT_EQ(CellAt(*table, 1, 1)->borders.sides[0].style, 0x0000FFu) << "the cell's own border";
}

// A cell border with every bit set is the file's "no border": a one-cell table used as a heading
// draws no box, though the table's own borders are single; a cell beside it that gives no border of
// its own still takes the table's.
TEST_F(TableFrameTest, ACellThatSaysItHasNoBorderDrawsNoneUnderTheTablesBorders) {
    addRow({.boundaries = {0, 2000, 4000}});
    const Border single{.width = 4, .type = 1, .color = 0, .colorIsIndex = true, .present = true};
    Tap& tap = tapOf(0);
    for (size_t side = 0; side < kTableBorderCount; ++side)
        tap.borders[side] = single;
    // Made by the reader from the four bytes a file would hold, so the test also covers how that
    // value is decoded.
    const Border nil = ReadBorder80(0xFFFFFFFF);
    tap.cell(0).top = tap.cell(0).left = tap.cell(0).bottom = tap.cell(0).right = nil;
    // Type 0 looks like "none" too, but unlike the all-bits value it lets the table's border
    // through. The test rests on this difference.
    tap.cell(1).top = tap.cell(1).left = tap.cell(1).bottom = tap.cell(1).right =
        Border{.type = 0, .present = true};
    auto table = build();
    ASSERT_TRUE(table);
    // The edge between the cells is checked from both sides: the first cell's right is off while
    // the second cell's left is on.
    for (int side = 0; side < 4; ++side) {
        EXPECT_EQ(CellAt(*table, 0, 0)->borders.sides[side].flagA, 0) << "side " << side;
        EXPECT_NE(CellAt(*table, 0, 1)->borders.sides[side].flagA, 0) << "side " << side;
    }
}

TEST_F(TableFrameTest, CellsTurnTheirText) {
    // Each entry pairs the three flags of a cell with the direction and flow they must give.
    // Backward turns vertical text to run from bottom to top, and in level text it cancels the
    // turned glyphs that rotateFont alone would give.
    const struct {
        bool vertical, backward, rotateFont;
        TextDirection direction;
        TextFlow flow;
    } cases[] = {
        {true, false, false, TextDirection::Vertical, TextFlow::TopToBottom},
        {true, true, false, TextDirection::Vertical, TextFlow::BottomToTop},
        {true, false, true, TextDirection::Vertical, TextFlow::None},
        {false, false, true, TextDirection::Horizontal, TextFlow::TurnedGlyphs},
        {false, true, true, TextDirection::Horizontal, TextFlow::None},
        {false, false, false, TextDirection::Horizontal, TextFlow::None},
    };
    std::vector<int16_t> boundaries;
    // The loop runs to the count inclusive, because six cells need seven boundaries, 0 to 6000.
    for (size_t c = 0; c <= std::size(cases); ++c)
        boundaries.push_back(int16_t(c * 1000));
    addRow({.boundaries = boundaries});
    for (size_t c = 0; c < std::size(cases); ++c) {
        TableCellDescriptor& tc = tapOf(0).cell(int(c));
        tc.fVertical = cases[c].vertical;
        tc.fBackward = cases[c].backward;
        tc.fRotateFont = cases[c].rotateFont;
    }
    auto table = build();
    ASSERT_TRUE(table);
    for (size_t c = 0; c < std::size(cases); ++c) {
        const FrameNode* frame = CellAt(*table, 0, int32_t(c))->frame();
        EXPECT_EQ(frame->direction, cases[c].direction) << c;
        EXPECT_EQ(frame->textFlow, cases[c].flow) << c;
    }
}

// The page output draws the first record from the top left and the second from the top right, with the
// first's dash and pen kind.
TEST_F(TableFrameTest, CellsDrawTheirDiagonals) {
    addRow({.boundaries = {0, 1000, 2000, 3000, 4000}});
    const Border red{.width = 8, .type = 1, .color = 0x0000FF, .present = true};
    const Border blue{.width = 16, .type = 3, .color = 0xFF0000, .present = true};
    tapOf(0).cell(0).downDiagonal = red;
    tapOf(0).cell(1).upDiagonal = blue;
    tapOf(0).cell(2).downDiagonal = red;
    tapOf(0).cell(2).upDiagonal = blue;
    // A diagonal of type 0xFF is "no border" in spite of its width, so the cell must get no pair
    // at all.
    tapOf(0).cell(3).downDiagonal = Border{.width = 8, .type = 0xFF, .present = true};
    auto table = build();
    ASSERT_TRUE(table);
    const CellBorder redLine = CellBorderFromBrc(&red), blueLine = CellBorderFromBrc(&blue);
    // In word, 1 stands for the line down from the left and 2 for the line up, so a cell with both
    // has 3.
    const CellBorderPair* down = CellAt(*table, 0, 0)->diagonals.get();
    ASSERT_TRUE(down);
    EXPECT_EQ(down->word, 1u);
    EXPECT_EQ(down->first, redLine);
    const CellBorderPair* up = CellAt(*table, 0, 1)->diagonals.get();
    ASSERT_TRUE(up);
    EXPECT_EQ(up->word, 2u);
    // A lone upward line fills both records: the second gives the line itself and the first
    // supplies its dash and pen kind.
    EXPECT_EQ(up->first, blueLine);
    EXPECT_EQ(up->second, blueLine);
    const CellBorderPair* both = CellAt(*table, 0, 2)->diagonals.get();
    ASSERT_TRUE(both);
    EXPECT_EQ(both->word, 3u);
    EXPECT_EQ(both->first, redLine);
    EXPECT_EQ(both->second, blueLine);
    EXPECT_FALSE(CellAt(*table, 0, 3)->diagonals);
}

TEST(TableBorders, FromTheFilesBorders) {
    // No border record and a record of type 0 both mean no line, but they convert differently: the
    // first keeps a width of 5, the second has 0.
    EXPECT_EQ(CellBorderFromBrc(nullptr),
              (CellBorder{.style = 0xFFFFFFFF, .flagA = 0, .flagB = 0, .width = 5}));
    const Border none{.type = 0};
    EXPECT_EQ(CellBorderFromBrc(&none).width, 0u);
    const Border nil{.width = 8, .type = 0xFF};
    EXPECT_EQ(CellBorderFromBrc(&nil).flagA, 0);
    // An eighth of a point is 2.5 twips, cut to 2. The indexed border below comes out even: 12 *
    // 2.5 = 30.
    const Border hairline{.width = 1, .type = 1};
    EXPECT_EQ(CellBorderFromBrc(&hairline).width, 2u);
    const Border indexed{.width = 12, .type = 1, .color = 6, .colorIsIndex = true};
    EXPECT_EQ(CellBorderFromBrc(&indexed).style, 0x0000FFu);  // Word colour 6 is red
    EXPECT_EQ(CellBorderFromBrc(&indexed).width, 30u);
}

TEST_F(TableFrameTest, BlackTextOnADarkShadingTurnsWhite) {
    addRow({.boundaries = {0, 2000}});
    // With pattern 0 the fill is the back colour alone, so the dark 0x202020 is what the text must
    // stand out from.
    tapOf(0).cellShading[0] = Shading{.fore = 0, .back = 0x202020, .pattern = 0, .present = true};
    auto table = build();
    ASSERT_TRUE(table);
    FrameNode* cell = CellAt(*table, 0, 0)->frame();
    ASSERT_TRUE(cell->shape());
    EXPECT_EQ(cell->shape()->fill().color, 0x202020u);
    const CharCell* text = cell->firstParagraph()->charAt(0);
    // The cell's text reaches its colour through an index into the document's attribute table, so
    // the white must be in the entry its characters now point to.
    EXPECT_EQ(doc.textAttrTable.at(text->attr).color, 0xFFFFFFu);
}

TEST_F(TableFrameTest, RowsWithoutCellsMakeNoTable) {
    EXPECT_FALSE(build());
    // Made by hand because addRow would create the table properties, and this row must have
    // neither properties nor cells.
    auto row = std::make_unique<DocTableRowRecord>();  // a row end without table properties
    record.rows.push_back(std::move(row));
    EXPECT_FALSE(build());
}

}  // namespace
}  // namespace kx
