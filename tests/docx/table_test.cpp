// Tables read from the body into table frames: grid widths and spans, merged cells, nesting, borders,
// row heights and the anchor paragraph, and hostile spans and counts that must end cleanly.
#include <gtest/gtest.h>

#include <map>

#include "docx/build/docx_table_reader.h"
#include "docx/frames/docx_anchor_position.h"
#include "docx/parts/docx_attribute_values.h"
#include "docx_fixture.h"
#include "drawing_fixture.h"
#include "pageobj/model/drawn_objects.h"
#include "pageobj/model/page_object_page.h"
#include "pageobj/model/text_objects.h"
#include "support/scratch_folder.h"
#include "wordproc/engine_entry.h"
#include "wordproc/layout/char_advance.h"
#include "wordproc/layout/line_layout_state.h"
#include "wordproc/layout/page_layout.h"
#include "wordproc/layout/paragraph_layout.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/shape_base.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/output/page_output.h"
#include "wordproc/word_readers.h"
#include "wordproc/wp_engine.h"

namespace kx::test {
namespace {

using DocxTables = DocxLoadTest;

std::string Cell(const std::string& properties, const std::string& content) {
    return "<w:tc><w:tcPr>" + properties + "</w:tcPr>" + content + "</w:tc>";
}

std::string Row(const std::string& cells, const std::string& properties = "") {
    return "<w:tr>" + (properties.empty() ? "" : "<w:trPr>" + properties + "</w:trPr>") + cells + "</w:tr>";
}

std::string Table(const std::string& grid, const std::string& rows, const std::string& properties = "") {
    return "<w:tbl><w:tblPr>" + properties + "</w:tblPr><w:tblGrid>" + grid + "</w:tblGrid>" + rows +
           "</w:tbl>";
}

std::string Grid(std::initializer_list<int> widths) {
    std::string grid;
    for (int w : widths)
        grid += "<w:gridCol w:w=\"" + std::to_string(w) + "\"/>";
    return grid;
}

// The table frames of the document, in the order their w:tbl ended.
std::vector<const FrameNode*> Tables(const WpDocument& document) {
    std::vector<const FrameNode*> tables;
    const FrameList& frames = document.floatingFrames;
    for (const FrameNode* f = frames.first(); f; f = frames.next(f))
        if (f->isTable()) tables.push_back(f);
    return tables;
}

// Each row as the widths of its cells.
std::vector<std::vector<int>> CellWidths(const FrameNode& table) {
    std::vector<std::vector<int>> rows;
    for (const TableRow* row = table.table()->firstRow; row; row = row->next) {
        rows.emplace_back();
        for (const TableCell* cell = row->firstCell; cell; cell = cell->next)
            rows.back().push_back(cell->right() - cell->left());
    }
    return rows;
}

TEST_F(DocxTables, NestedTableWithHorizontalAndVerticalMerges) {
    const std::string inner =
        Table(Grid({1000, 1200}), Row(Cell("", Paragraph("i1")) + Cell("", Paragraph("i2"))));
    const std::string restart = "<w:tcW w:w=\"2000\"/><w:vMerge w:val=\"restart\"/>";
    const std::string continues = "<w:tcW w:w=\"2000\"/><w:vMerge/>";
    package_.body = Paragraph("before") +
                    Table(Grid({2000, 3000}),
                          Row(Cell("<w:gridSpan w:val=\"2\"/>", Paragraph("wide"))) +
                              Row(Cell(restart, Paragraph("tall")) + Cell("", Paragraph("c") + inner)) +
                              Row(Cell(continues, "<w:p/>") + Cell("", Paragraph("d"))) +
                              Row(Cell(continues, "<w:p/>"))) +
                    Paragraph("after");
    ASSERT_TRUE(loadWhole());
    const std::vector<const FrameNode*> tables = Tables(*document);
    ASSERT_EQ(tables.size(), 2u);
    const FrameNode& nested = *tables[0];
    const FrameNode& outer = *tables[1];

    // The third row keeps only its own cell; the fourth, all merged, is gone.
    EXPECT_EQ(CellWidths(outer), (std::vector<std::vector<int>>{{5000}, {2000, 3000}, {3000}}));
    const TableRow* second = outer.table()->rowAt(1);
    const TableRow* third = outer.table()->rowAt(2);
    EXPECT_GT(second->firstCell->bottom(), third->firstCell->bottom());
    EXPECT_EQ(second->firstCell->bottom(), outer.rect.bottom)
        << "the merge stretches one frame to the last row";
    EXPECT_EQ(frameText(*second->firstCell->frame()), "tall\n");
    EXPECT_EQ(frameText(*third->firstCell->frame()), "d\n");

    // The nested table is anchored in the paragraphs of the cell that holds it.
    EXPECT_EQ(CellWidths(nested), (std::vector<std::vector<int>>{{1000, 1200}}));
    ASSERT_NE(nested.anchorParagraph, nullptr);
    EXPECT_EQ(nested.anchorParagraph->list, second->firstCell->next->frame()->paragraphs());
    EXPECT_EQ(frameText(*nested.table()->firstCell()->next->frame()), "i2\n");

    // The body reads on after the table, with the table's anchor paragraph between.
    EXPECT_EQ(outer.anchorParagraph->list, document->pages->at1(1)->bodyFrames.first()->paragraphs());
    EXPECT_EQ(bodyText(), "before\nwide\ntall\nc\ni1\ni2\n\nd\n\nafter\n");
}

TEST_F(DocxTables, HostileSpansAndCountsStayInsideTheGrid) {
    const struct {
        const char* what;
        std::string row;
        std::vector<int> widths;
    } cases[] = {
        {"a span past the grid takes what is left",
         Row(Cell("<w:gridSpan w:val=\"100000\"/>", "<w:p/>")),
         {5000}},
        {"a negative span is one column",
         Row(Cell("<w:gridSpan w:val=\"-7\"/>", "<w:p/>") + Cell("", "<w:p/>")),
         {2000, 3000}},
        {"a cell past the grid takes its own width",
         Row(Cell("<w:gridSpan w:val=\"2\"/>", "<w:p/>") + Cell("<w:tcW w:w=\"777\"/>", "<w:p/>")),
         {5000, 777}},
        {"placeholders before and after, within the grid's limit",
         Row(Cell("", "<w:p/>"), "<w:gridBefore w:val=\"1\"/><w:gridAfter w:val=\"-3\"/>"),
         {2000, 3000}},
    };
    for (const auto& [what, row, widths] : cases) {
        TearDown();
        SetUp();
        package_.body = Table(Grid({2000, 3000}), row);
        ASSERT_TRUE(loadWhole()) << what;
        const std::vector<const FrameNode*> tables = Tables(*document);
        ASSERT_EQ(tables.size(), 1u) << what;
        EXPECT_EQ(CellWidths(*tables[0]), std::vector<std::vector<int>>{widths}) << what;
    }

    // Huge placeholder counts are held to the limit of grid columns.
    TearDown();
    SetUp();
    package_.body = Table(
        "", Row(Cell("", "<w:p/>"), "<w:gridBefore w:val=\"2147483647\"/><w:gridAfter w:val=\"99999\"/>"));
    ASSERT_TRUE(loadWhole());
    ASSERT_EQ(Tables(*document).size(), 1u);
    EXPECT_EQ(Tables(*document)[0]->table()->firstRow->cellCount(), 2 * kDocxMaxGridColumns + 1);
}

TEST_F(DocxTables, ATableStyleGivesBordersShadingAndTextByPlace) {
    // A grid style based on a plain one with cell margins, a bold first row, and rows banded one by
    // one after it; the table's own right border and one cell's own shading win over the style's.
    package_.styles =
        "<w:style w:type=\"table\" w:styleId=\"Plain\"><w:tblPr><w:tblCellMar><w:left w:w=\"108\"/>"
        "<w:right w:w=\"108\"/></w:tblCellMar></w:tblPr></w:style>"
        "<w:style w:type=\"table\" w:styleId=\"Grid\"><w:basedOn w:val=\"Plain\"/>"
        "<w:rPr><w:i/></w:rPr><w:tblPr><w:tblStyleRowBandSize w:val=\"1\"/><w:tblBorders>"
        "<w:top w:val=\"single\" w:sz=\"4\" w:color=\"FF0000\"/><w:right w:val=\"single\" w:sz=\"4\"/>"
        "<w:insideH w:val=\"single\" w:sz=\"8\"/></w:tblBorders></w:tblPr>"
        "<w:tblStylePr w:type=\"firstRow\"><w:rPr><w:b/></w:rPr><w:tcPr><w:shd w:val=\"clear\" "
        "w:fill=\"0000FF\"/></w:tcPr></w:tblStylePr>"
        "<w:tblStylePr w:type=\"band1Horz\"><w:tcPr><w:shd w:val=\"clear\" w:fill=\"00FF00\"/></w:tcPr>"
        "</w:tblStylePr></w:style>";
    const std::string cells = Cell("", Paragraph("a")) + Cell("", Paragraph("b"));
    const std::string own =
        Cell("<w:shd w:val=\"clear\" w:fill=\"FFFF00\"/>", Paragraph("c")) + Cell("", Paragraph("d"));
    package_.body =
        Table(Grid({2000, 3000}), Row(cells) + Row(cells) + Row(cells) + Row(own),
              "<w:tblStyle w:val=\"Grid\"/><w:tblBorders><w:right w:val=\"nil\"/></w:tblBorders>");
    ASSERT_TRUE(loadWhole());
    ASSERT_EQ(Tables(*document).size(), 1u);
    const TableContent& table = *Tables(*document)[0]->table();
    ASSERT_EQ(table.rowCount(), 4);
    auto fill = [](const TableCell& cell) {
        const ShapeBase* shape = cell.frame()->shape();
        return shape ? shape->fill().color : 0xFFFFFFFFu;
    };
    auto style = [&](const TableCell& cell) {
        const ParagraphNode* p = cell.frame()->firstParagraph();
        return p && p->charCount() ? document->textAttrTable.at(p->charAt(0)->attr).style : uint16_t{0};
    };
    const uint32_t fills[] = {0xFF0000, 0x00FF00, 0xFFFFFFFF, 0x00FFFF};  // 0x00BBGGRR
    for (int r = 0; r < 4; ++r) {
        const TableCell& first = *table.rowAt(r)->firstCell;
        EXPECT_EQ(fill(first), fills[r]) << "row " << r;
        EXPECT_EQ((style(first) & TextStyle::kBold) != 0, r == 0) << "row " << r;
        EXPECT_NE(style(first) & TextStyle::kItalic, 0) << "the style's own run properties, row " << r;
    }
    const TableCell& topLeft = *table.firstCell();
    EXPECT_EQ(topLeft.borders.sides[1].style, 0x0000FFu) << "the style's red top border";
    EXPECT_EQ(topLeft.next->borders.sides[2].width, 0xFFFFFFFFu) << "the table's own nil right border";
    EXPECT_EQ(topLeft.next->left() - topLeft.left(), 2000);
}

TEST_F(DocxTables, RowsWithoutPropertiesOfTheirOwnTakeTheirStylesHeight) {
    package_.styles =
        "<w:style w:type=\"table\" w:styleId=\"Tall\"><w:trPr><w:trHeight w:val=\"900\" "
        "w:hRule=\"exact\"/></w:trPr></w:style>";
    const std::string cells = Cell("", Paragraph("a"));
    package_.body = Table(Grid({2000}), Row(cells) + Row(cells, "<w:trHeight w:val=\"500\"/>"),
                          "<w:tblStyle w:val=\"Tall\"/>");
    ASSERT_TRUE(loadWhole());
    ASSERT_EQ(Tables(*document).size(), 1u);
    const TableContent& table = *Tables(*document)[0]->table();
    ASSERT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.rowAt(0)->firstCell->height(), 900) << "the style's exact height";
    EXPECT_EQ(table.rowAt(1)->firstCell->height(), 500) << "the row's own height over the style's";
}

TEST_F(DocxTables, TheLastParagraphOfACellGivesUpItsAutomaticSpaceAfter) {
    const std::string spaced = "<w:pPr><w:spacing w:after=\"100\" w:afterAutospacing=\"1\"/></w:pPr>";
    const auto paragraph = [&](const char* text) {
        return "<w:p>" + spaced + "<w:r><w:t>" + text + "</w:t></w:r></w:p>";
    };
    package_.body = Table(Grid({3000}), Row(Cell("", paragraph("a") + paragraph("b")))) + paragraph("c");
    ASSERT_TRUE(loadWhole());
    ASSERT_EQ(Tables(*document).size(), 1u);
    const ParagraphList& cell = *Tables(*document)[0]->table()->firstCell()->frame()->paragraphs();
    ASSERT_EQ(cell.count(), 2);
    const auto after = [&](const ParagraphNode* p) {
        return document->paraPropsPool.at(p->paraIndex).spaceAfter;
    };
    EXPECT_EQ(after(cell.first()), 280) << "inside the cell";
    EXPECT_EQ(after(cell.last()), 0) << "at the cell's end";
    const ParagraphList& body = *document->pages->at1(1)->bodyFrames.first()->paragraphs();
    EXPECT_EQ(after(body.last()), 280) << "after the table";
}

TEST_F(DocxTables, ABandAsLargeAsTheFileCanWriteHoldsEveryRow) {
    package_.styles =
        "<w:style w:type=\"table\" w:styleId=\"Wide\"><w:tblPr><w:tblStyleRowBandSize "
        "w:val=\"2147483647\"/></w:tblPr><w:tblStylePr w:type=\"band1Horz\"><w:tcPr><w:shd "
        "w:val=\"clear\" w:fill=\"00FF00\"/></w:tcPr></w:tblStylePr></w:style>";
    const std::string row = Row(Cell("", Paragraph("a")));
    package_.body = Table(Grid({2000}), row + row + row, "<w:tblStyle w:val=\"Wide\"/>");
    ASSERT_TRUE(loadWhole());
    ASSERT_EQ(Tables(*document).size(), 1u);
    const TableContent& table = *Tables(*document)[0]->table();
    ASSERT_EQ(table.rowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        const ShapeBase* shape = table.rowAt(r)->firstCell->frame()->shape();
        ASSERT_NE(shape, nullptr) << "row " << r;
        EXPECT_EQ(shape->fill().color, 0x00FF00u) << "row " << r;
    }
}

TEST_F(DocxTables, BordersRowsAndHeights) {
    const std::string borders =
        "<w:tblBorders><w:top w:val=\"single\" w:sz=\"16\" w:color=\"FF0000\"/>"
        "<w:bottom w:val=\"double\" w:sz=\"8\" w:color=\"0000FF\"/>"
        "<w:insideH w:val=\"dashed\" w:sz=\"4\" w:color=\"00FF00\"/><w:insideV "
        "w:val=\"nil\"/></w:tblBorders>";
    const std::string cells = Cell("", Paragraph("a")) + Cell("", Paragraph("b"));
    package_.body = Table(
        Grid({2000, 3000}),
        Row(cells, "<w:trHeight w:val=\"500\" w:hRule=\"exact\"/>") + Row(cells, "<w:del w:id=\"1\"/>") +
            Row(cells) +
            Row(Cell("<w:tcBorders><w:bottom w:val=\"none\"/></w:tcBorders>", "<w:p/>") + Cell("", "<w:p/>")),
        borders);
    ASSERT_TRUE(loadWhole());
    ASSERT_EQ(Tables(*document).size(), 1u);
    const TableContent& table = *Tables(*document)[0]->table();
    ASSERT_EQ(table.rowCount(), 3) << "a deleted row is dropped";

    const TableCell& first = *table.firstCell();
    EXPECT_EQ(first.height(), 500) << "an exact height whatever the content";
    EXPECT_EQ(first.borders.sides[1].style, 0x0000FFu) << "the table's top border, red as 0x00BBGGRR";
    EXPECT_EQ(first.borders.sides[1].width, 40u) << "two points";
    EXPECT_EQ(first.borders.sides[3].flagA, 4) << "dashed between rows";
    EXPECT_EQ(first.borders.sides[2].width, 0xFFFFFFFFu) << "nil draws nothing";

    const TableRow& last = *table.rowAt(2);
    EXPECT_EQ(last.firstCell->borders.sides[3].width, 0xFFFFFFFFu) << "the cell's own none wins";
    EXPECT_EQ(last.firstCell->next->borders.sides[3].flagB, 2) << "the table's double bottom";
    EXPECT_EQ(last.firstCell->top(), table.rowAt(1)->firstCell->bottom()) << "rows stack";
    EXPECT_GE(table.rowAt(1)->firstCell->height(), 350);
}

TEST_F(DocxTables, ACellsOwnRightBorderShowsBesideANeighbourWithoutALeftOne) {
    const std::string red = "<w:right w:val=\"single\" w:sz=\"8\" w:color=\"FF0000\"/>";
    const std::string blue = "<w:left w:val=\"single\" w:sz=\"8\" w:color=\"0000FF\"/>";
    package_.body =
        Table(Grid({2000, 2000, 2000}),
              Row(Cell("<w:tcBorders>" + red + "</w:tcBorders>", Paragraph("a")) + Cell("", Paragraph("b")) +
                  Cell("<w:tcBorders>" + blue + "</w:tcBorders>", Paragraph("c"))));
    ASSERT_TRUE(loadWhole());
    ASSERT_EQ(Tables(*document).size(), 1u);
    const TableCell& a = *Tables(*document)[0]->table()->firstCell();
    const TableCell& b = *a.next;
    const TableCell& c = *b.next;
    // Inner edges are drawn as the left side of the cell to their right.
    EXPECT_EQ(b.borders.sides[0].style, 0x0000FFu) << "the red right border of the first cell";
    EXPECT_EQ(a.borders.sides[2].style, 0x0000FFu);
    EXPECT_EQ(c.borders.sides[0].style, 0xFF0000u) << "a cell's own left border wins";
    EXPECT_EQ(b.borders.sides[2].style, 0xFF0000u);
}

TEST_F(DocxTables, ARowsExceptionsGiveItsBordersInPlaceOfTheTables) {
    const std::string borders =
        "<w:tblBorders><w:top w:val=\"single\" w:sz=\"8\" w:color=\"FF0000\"/>"
        "<w:insideV w:val=\"single\" w:sz=\"8\" w:color=\"FF0000\"/></w:tblBorders>";
    const std::string cells = Cell("", Paragraph("a")) + Cell("", Paragraph("b"));
    const std::string exceptions =
        "<w:tblPrEx><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders>"
        "<w:insideV w:val=\"single\" w:sz=\"16\" w:color=\"0000FF\"/></w:tblBorders></w:tblPrEx>";
    package_.body = Table(Grid({2000, 2000}),
                          Row(cells) + "<w:tr>" + exceptions + cells + "</w:tr>" + Row(cells), borders);
    ASSERT_TRUE(loadWhole());
    ASSERT_EQ(Tables(*document).size(), 1u);
    const TableContent& table = *Tables(*document)[0]->table();
    ASSERT_EQ(table.rowCount(), 3);
    const struct {
        int row;
        uint32_t color, width;
    } cases[] = {{0, 0x0000FF, 20}, {1, 0xFF0000, 40}, {2, 0x0000FF, 20}};
    for (const auto& [row, color, width] : cases) {
        const CellBorder& inside = table.rowAt(row)->firstCell->next->borders.sides[0];
        EXPECT_EQ(inside.style, color) << "row " << row;
        EXPECT_EQ(inside.width, width) << "row " << row;
    }
}

// A right-to-left table keeps its cells in reading order and shows the first on the right; each
// cell's leading border stays on its leading edge.
TEST_F(DocxTables, ARightToLeftTableShowsItsFirstColumnOnTheRight) {
    const std::string lead =
        "<w:tcBorders><w:left w:val=\"single\" w:sz=\"16\" w:color=\"FF0000\"/></w:tcBorders>";
    for (const bool rightToLeft : {false, true}) {
        TearDown();
        SetUp();
        // After a table of the other direction, which must not lend it its own.
        const auto tableOf = [&](bool turned) {
            return Table(Grid({1000, 3000}),
                         Row(Cell("<w:tcW w:w=\"1000\"/>" + lead, Paragraph("first")) +
                             Cell("<w:tcW w:w=\"3000\"/>", Paragraph("second"))),
                         turned ? "<w:bidiVisual/>" : "");
        };
        package_.body = tableOf(!rightToLeft) + Paragraph("between") + tableOf(rightToLeft);
        ASSERT_TRUE(loadWhole());
        ASSERT_EQ(Tables(*document).size(), 2u);
        const TableContent& table = *Tables(*document)[1]->table();
        const TableCell& first = *table.firstCell();
        const TableCell& second = *first.next;
        EXPECT_EQ(frameText(*first.frame()), "first\n") << "cells stay in reading order";
        EXPECT_EQ(bool(table.tableFlags & TableContent::kRightToLeft), rightToLeft);
        const int leading = rightToLeft ? 2 : 0;
        EXPECT_EQ(first.borders.sides[leading].width, 40u) << rightToLeft;
        if (rightToLeft) {
            EXPECT_EQ(first.left(), 3000);
            EXPECT_EQ(first.right(), 4000);
            EXPECT_EQ(second.left(), 0);
        } else {
            EXPECT_EQ(first.left(), 0);
            EXPECT_EQ(second.left(), 1000);
        }
    }
}

// The page output draws a diagonal record's first border from the top left corner down and its second
// from the top right; a cell's text direction names which way its text turns.
TEST_F(DocxTables, CellDiagonalsAndTextDirections) {
    const std::string down = "<w:tl2br w:val=\"single\" w:sz=\"8\" w:color=\"FF0000\"/>";
    const std::string up = "<w:tr2bl w:val=\"single\" w:sz=\"16\" w:color=\"0000FF\"/>";
    const std::string cells =
        Cell("<w:tcBorders>" + down + "</w:tcBorders><w:textDirection w:val=\"btLr\"/>", "<w:p/>") +
        Cell("<w:tcBorders>" + up + "</w:tcBorders><w:textDirection w:val=\"tbRl\"/>", "<w:p/>") +
        Cell("<w:tcBorders>" + down + up + "</w:tcBorders><w:textDirection w:val=\"lrTbV\"/>", "<w:p/>");
    package_.body = Table(Grid({1000, 1000, 1000}), Row(cells));
    ASSERT_TRUE(loadWhole());
    ASSERT_EQ(Tables(*document).size(), 1u);
    const TableCell* first = Tables(*document)[0]->table()->firstCell();
    ASSERT_TRUE(first && first->next && first->next->next);
    const TableCell* second = first->next;
    const TableCell* third = second->next;
    ASSERT_TRUE(first->diagonals && second->diagonals && third->diagonals);
    EXPECT_EQ(first->diagonals->word, 1u);
    EXPECT_EQ(first->diagonals->first.style, 0x0000FFu) << "red as 0x00BBGGRR";
    EXPECT_EQ(second->diagonals->word, 2u);
    EXPECT_EQ(second->diagonals->second.style, 0xFF0000u);
    EXPECT_EQ(second->diagonals->first.flagA, second->diagonals->second.flagA) << "the shared dash";
    EXPECT_EQ(third->diagonals->word, 3u);
    EXPECT_EQ(third->diagonals->first.style, 0x0000FFu);
    EXPECT_EQ(third->diagonals->second.style, 0xFF0000u);

    EXPECT_EQ(first->frame()->direction, TextDirection::Vertical);
    EXPECT_EQ(first->frame()->textFlow, TextFlow::BottomToTop);
    EXPECT_EQ(second->frame()->textFlow, TextFlow::TopToBottom);
    EXPECT_EQ(third->frame()->direction, TextDirection::Horizontal);
    EXPECT_EQ(third->frame()->textFlow, TextFlow::TurnedGlyphs);
}

TEST_F(DocxTables, CellShading) {
    constexpr uint32_t kNone = 0xFFFFFFFF;
    const struct {
        const char* shd;
        uint32_t color;
    } cases[] = {
        {"w:val=\"nil\" w:color=\"FF0000\"", kNone},
        {"w:val=\"clear\" w:color=\"FF0000\" w:fill=\"auto\"", kNone},
        {"w:val=\"clear\" w:color=\"auto\" w:fill=\"00FF00\"", 0x00FF00},
        {"w:val=\"solid\" w:color=\"0000FF\" w:fill=\"auto\"", 0xFF0000},
        {"w:val=\"pct50\" w:color=\"auto\" w:fill=\"auto\"", 0x808080},
        {"w:fill=\"00FF00\"", kNone},
    };
    std::string cells;
    for (const auto& c : cases)
        cells += Cell("<w:shd " + std::string(c.shd) + "/>", "<w:p/>");
    package_.body = Table("", Row(cells));
    ASSERT_TRUE(loadWhole());
    ASSERT_EQ(Tables(*document).size(), 1u);
    const TableCell* cell = Tables(*document)[0]->table()->firstCell();
    for (const auto& [shd, color] : cases) {
        ASSERT_NE(cell, nullptr);
        const ShapeBase* shape = cell->frame()->shape();
        EXPECT_EQ(shape ? shape->fill().color : kNone, color) << shd;
        cell = cell->next;
    }
}

TEST_F(DocxTables, ATableInlineAfterText) {
    // The paragraph before has space around it of its own, which the table does not take.
    package_.body =
        "<w:p><w:pPr><w:spacing w:before=\"300\" w:after=\"400\"/><w:ind w:left=\"720\"/></w:pPr>"
        "<w:r><w:t>x</w:t></w:r></w:p>" +
        Table(Grid({1440}), Row(Cell("", Paragraph("cell"))),
              "<w:jc w:val=\"center\"/><w:tblInd w:w=\"250\"/>") +
        Paragraph("y");
    ASSERT_TRUE(loadWhole());
    ASSERT_EQ(Tables(*document).size(), 1u);
    const FrameNode& frame = *Tables(*document)[0];
    const ParagraphNode* anchor = frame.anchorParagraph;
    ASSERT_NE(anchor, nullptr);
    ASSERT_GE(anchor->charCount(), 1);
    EXPECT_EQ(anchor->charAt(0)->attrKind(), CellKind::Anchor);
    EXPECT_EQ(int32_t(anchor->charAt(0)->unit), frame.id());
    const ParaProps& props = document->paraPropsPool.at(anchor->paraIndex);
    EXPECT_EQ(props.alignFlags & 0x0F, 2);
    EXPECT_EQ(props.leftIndent, 250);
    EXPECT_EQ(props.spaceBefore, 0);
    EXPECT_EQ(props.spaceAfter, 0);
}

TEST_F(DocxTables, PositionedTablesFloatUnlessTheyFollowAnother) {
    const std::string positioned =
        "<w:tblW w:w=\"2000\"/><w:tblpPr w:leftFromText=\"180\" w:horzAnchor=\"margin\" "
        "w:tblpXSpec=\"center\" "
        "w:vertAnchor=\"page\" w:tblpY=\"3000\"/>";
    const std::string table = Table(Grid({2000}), Row(Cell("", Paragraph("t"))), positioned);
    package_.body = Paragraph("a") + table + Paragraph("b") + table + table + Paragraph("c");
    ASSERT_TRUE(loadWhole());
    const std::vector<const FrameNode*> tables = Tables(*document);
    ASSERT_EQ(tables.size(), 3u);
    const FrameNode& floating = *tables[0];
    EXPECT_EQ(floating.positionFlags(), 0) << "floating";
    EXPECT_EQ(floating.wrapMode(), 1) << "text wraps around it";
    EXPECT_EQ(floating.distLeft, 180);
    EXPECT_EQ(floating.horzAnchor, 1) << "the margin";
    EXPECT_EQ(floating.horzOffset, (11906 - 2000) / 2 - 1440) << "centred on the A4 page, from the margin";
    EXPECT_EQ(floating.vertAnchor, 0) << "the page";
    EXPECT_EQ(floating.vertOffset, 3000);
    EXPECT_EQ(tables[1]->positionFlags(), 1) << "joined by the table after it";
    EXPECT_EQ(tables[2]->positionFlags(), 1) << "follows a table";
}

// A floating table nested in a cell with its offset from the margin stands in that cell: its offset
// counts from the cell's text, as one from its column does, while a table of the body keeps the
// page margin.
TEST_F(DocxTables, ATableFloatingInACellCountsItsMarginFromTheCell) {
    const auto floating = [](const char* anchor) {
        return Table(Grid({1000}), Row(Cell("", Paragraph("inner"))),
                     std::string("<w:tblW w:w=\"1000\"/><w:tblpPr w:horzAnchor=\"") + anchor +
                         "\" w:vertAnchor=\"text\" w:tblpY=\"100\"/>");
    };
    const auto horizontalAnchors = [&](const char* anchor) {
        TearDown();
        SetUp();
        const std::string outer =
            Cell("<w:tcW w:w=\"4000\"/>", Paragraph("a") + floating(anchor) + Paragraph("b"));
        package_.body =
            Table(Grid({2000, 4000}), Row(Cell("<w:tcW w:w=\"2000\"/>", Paragraph("label")) + outer)) +
            Paragraph("c") + floating(anchor) + Paragraph("d");
        EXPECT_TRUE(loadWhole());
        std::vector<int> anchors;
        for (const FrameNode* table : Tables(*document))
            if (table->positionFlags() == 0) anchors.push_back(table->horzAnchor);
        return anchors;
    };
    const std::vector<int> fromText = horizontalAnchors("text");
    const std::vector<int> fromMargin = horizontalAnchors("margin");
    ASSERT_EQ(fromText.size(), 2u);
    ASSERT_EQ(fromMargin.size(), 2u);
    EXPECT_EQ(fromMargin[0], fromText[0]) << "nested: from the cell, as from its column";
    EXPECT_EQ(fromMargin[1], 1) << "in the body: from the page margin";
    EXPECT_NE(fromText[1], 1);
}

TEST_F(DocxTables, MisplacedAndDeeplyNestedTablesEndCleanly) {
    // Nesting past the parser's depth limit drops what lies below it; what is shallower stays.
    auto nest = [](int depth) {
        std::string nested = Paragraph("core");
        for (int i = 0; i < depth; ++i)
            nested = Table(Grid({2000}), Row(Cell("", nested)));
        return nested;
    };
    const std::string cases[] = {
        // Cells, rows and properties where they do not belong.
        "<w:tbl><w:tc><w:p/></w:tc><w:tcPr><w:gridSpan w:val=\"9\"/></w:tcPr><w:trPr/></w:tbl>",
        "<w:tbl><w:tr><w:tc><w:tr><w:tc>" + Paragraph("x") + "</w:tc></w:tr></w:tc></w:tr></w:tbl>",
        "<w:tbl><w:tblPr><w:tblStyleRowBandSize w:val=\"0\"/></w:tblPr><w:tr/></w:tbl>",
        "<w:tbl/>",
        nest(40),
        nest(15),
    };
    for (const std::string& body : cases) {
        TearDown();
        SetUp();
        package_.body = body + Paragraph("end");
        ASSERT_TRUE(loadWhole()) << body.substr(0, 60);
        EXPECT_NE(bodyText().find("end\n"), std::string::npos) << body.substr(0, 60);
    }
    EXPECT_NE(bodyText().find("core"), std::string::npos) << "the innermost text of 15 tables is kept";
    EXPECT_EQ(Tables(*document).size(), 15u);
}

TEST(DocxAnchorPosition, ResolvesAlignmentsAgainstThePage) {
    const DocxPageBox a4{
        .width = 11906, .height = 16838, .left = 1440, .top = 1440, .right = 1440, .bottom = 1440};
    const Rect box{0, 0, 1000, 400};
    const struct {
        const char* what;
        DocxAnchorRequest request;
        uint8_t horizontalReference, verticalReference;
        int32_t x, y;
    } cases[] = {
        {"centred on the margin", {.horizontalAlign = 5, .horizontalFrom = 0, .rect = box}, 1, 1, 4013, 0},
        {"right of the page, bottom of the margin",
         {.horizontalAlign = 3, .verticalAlign = 4, .horizontalFrom = 1, .verticalFrom = 0, .rect = box},
         0,
         1,
         10906,
         16838 - 2880 - 400},
        {"top of the paragraph keeps y",
         {.verticalAlign = 2, .horizontalFrom = 2, .verticalFrom = 2, .rect = box},
         2,
         2,
         0,
         77},
        {"offsets from the left and bottom margins",
         {.offsetX = 100, .offsetY = 50, .horizontalFrom = 5, .verticalFrom = 8, .rect = box},
         1,
         1,
         100 - 1440,
         50 + 16838 - 2880},
        {"inside and outside leave the position",
         {.horizontalAlign = 6, .verticalAlign = 7, .rect = box},
         1,
         1,
         0,
         77},
    };
    for (const auto& c : cases) {
        DocxAnchorPlacement placement{.y = 77};
        ResolveAnchorPosition(a4, c.request, placement);
        EXPECT_EQ(placement.horizontalReference, c.horizontalReference) << c.what;
        EXPECT_EQ(placement.verticalReference, c.verticalReference) << c.what;
        EXPECT_EQ(placement.x, c.x) << c.what;
        EXPECT_EQ(placement.y, c.y) << c.what;
    }
}

TEST_F(DocxTables, TwoSectionsWithTheirOwnColumnsAndPages) {
    package_.headers = {{.id = "rIdFirst", .xml = HeaderPart(Paragraph("Title head"))},
                        {.id = "rIdDefaultHeader", .xml = HeaderPart(Paragraph("Running head"))}};
    const std::string first =
        "<w:sectPr><w:headerReference w:type=\"first\" r:id=\"rIdFirst\"/>"
        "<w:headerReference w:type=\"default\" r:id=\"rIdDefaultHeader\"/><w:titlePg/>"
        "<w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:cols w:num=\"2\" w:space=\"720\"/></w:sectPr>";
    // Three columns of which the list gives two, and a count beyond any page.
    const std::string second =
        "<w:sectPr><w:pgSz w:w=\"15840\" w:h=\"12240\" w:orient=\"landscape\"/>"
        "<w:cols w:num=\"3\" w:equalWidth=\"false\"><w:col w:w=\"3000\"/><w:col "
        "w:w=\"4000\"/></w:cols></w:sectPr>";
    package_.body = "<w:p><w:pPr>" + first + "</w:pPr><w:r><w:t>one</w:t></w:r></w:p>" + Paragraph("two") +
                    "<w:p><w:r><w:br w:type=\"page\"/><w:t>three</w:t></w:r></w:p>" + second;
    ASSERT_TRUE(loadWhole());
    ASSERT_GE(document->pages->count(), 2);
    const WpPage& page1 = *document->pages->at1(1);
    EXPECT_EQ(page1.pageSize.width, 12240);
    EXPECT_EQ(page1.bodyFrames.count(), 2);
    EXPECT_EQ(marginText(1, int(FrameKind::Header)), "Title head\n");

    // The second section names no header of its own: it inherits the default, whose id is longer than
    // nine characters.
    EXPECT_EQ(marginText(2, int(FrameKind::Header)), "Running head\n");

    const WpPage& page2 = *document->pages->at1(2);
    EXPECT_EQ(page2.pageSize.width, 15840);
    EXPECT_TRUE(page2.pageSize.landscape);
    ASSERT_EQ(page2.bodyFrames.count(), 3);
    std::vector<int> widths;
    for (const FrameNode* f = page2.bodyFrames.first(); f; f = page2.bodyFrames.next(f))
        widths.push_back(f->rect.right - f->rect.left);
    // The unlisted column takes what the listed ones leave; they give no space after them.
    EXPECT_EQ(widths, (std::vector<int>{3000, 4000, 15840 - 2880 - 7000}));
}

TEST_F(DocxTables, ColumnCountsAreHeldToTheModelsRange) {
    for (const char* count : {"0", "-3", "99", "2147483647"}) {
        TearDown();
        SetUp();
        package_.body =
            Paragraph("x") + "<w:sectPr><w:cols w:num=\"" + std::string(count) + "\"/></w:sectPr>";
        ASSERT_TRUE(loadWhole()) << count;
        const int32_t columns = document->pages->at1(1)->bodyFrames.count();
        EXPECT_GE(columns, 1) << count;
        EXPECT_LE(columns, 14) << count;
    }
}

// Lengths at the ends of 32 bits in every place a table or a section gives one.
const char* const kHugeLengths[] = {"2147483647", "-2147483648"};

std::string TableOfLength(const std::string& n) {
    const std::string grid = "<w:gridCol w:w=\"" + n + "\"/><w:gridCol w:w=\"" + n + "\"/>";
    const std::string cell =
        Cell("<w:tcW w:w=\"" + n + "\" w:type=\"dxa\"/><w:tcMar><w:top w:w=\"" + n + "\"/></w:tcMar>",
             Paragraph("cell"));
    const std::string row = Row(cell + cell, "<w:gridBefore w:val=\"" + n + "\"/><w:wBefore w:w=\"" + n +
                                                 "\"/><w:trHeight w:val=\"" + n + "\"/>");
    return Table(grid, row + row,
                 "<w:tblW w:w=\"" + n + "\"/><w:tblInd w:w=\"" + n + "\"/><w:tblpPr w:tblpX=\"" + n +
                     "\" w:tblpY=\"" + n + "\"/>");
}

std::string SectionOfLength(const std::string& n) {
    return "<w:sectPr><w:pgSz w:w=\"" + n + "\" w:h=\"" + n + "\"/><w:pgMar w:left=\"" + n +
           "\" w:gutter=\"" + n + "\" w:top=\"" + n + "\" w:header=\"" + n + "\" w:footer=\"" + n +
           "\"/><w:cols w:num=\"3\" w:space=\"" + n + "\" w:equalWidth=\"0\"><w:col w:w=\"" + n +
           "\" w:space=\"" + n + "\"/></w:cols></w:sectPr>";
}

TEST_F(DocxTables, LengthsAreHeldToThePageAsTheyAreRead) {
    for (const char* n : kHugeLengths) {
        TearDown();
        SetUp();
        package_.body = TableOfLength(n) + Paragraph("after") + SectionOfLength(n);
        ASSERT_TRUE(loadWhole()) << n;
        ASSERT_EQ(Tables(*document).size(), 1u) << n;
        for (const std::vector<int>& row : CellWidths(*Tables(*document)[0]))
            for (int width : row) {
                EXPECT_GE(width, 0) << n;
                EXPECT_LE(width, kDocxMaxPageSide) << n;
            }
        const WpPage& page = *document->pages->at1(1);
        EXPECT_LE(page.pageSize.width, kDocxMaxPageSide) << n;
        EXPECT_GE(page.pageSize.height, 1) << n;
        EXPECT_LE(page.pageSetup.marginLeft, kDocxMaxPageSide) << n << ": margin and gutter together";
        for (const FrameNode* f = page.bodyFrames.first(); f; f = page.bodyFrames.next(f)) {
            EXPECT_GE(f->rect.right - f->rect.left, 1) << n;
            EXPECT_LE(f->rect.right - f->rect.left, kDocxMaxPageSide) << n;
        }
    }
}

// The same lengths through the engine as the viewer opens a file: page 1 is laid out and drawn into
// page objects, with no arithmetic past 32 bits on the way.
TEST(DocxLayout, HugeLengthsLayOutPageOne) {
    ScratchFolder folder;
    InstallWpWordReaders({.makeDocxLoader = &MakeDocxLoader});
    for (const char* n : kHugeLengths) {
        DocxPackage package{.body = Paragraph("before") + TableOfLength(n) + Paragraph("after") +
                                    SectionOfLength(n)};
        const std::string path = folder.Write(std::string("long") + n + ".docx", package.build());
        RenderedPage page;
        EXPECT_TRUE(LoadWpPage(0, path.c_str(), 1, page)) << n;
        EXPECT_TRUE(page.page) << n;
        page.page.reset();
        DestroyWpEngine();
    }
    InstallWpWordReaders({});
}

// Every character at one advance, whatever fonts the machine has, counting the characters measured.
class OneAdvanceMeasurer final : public CharMeasurer {
  public:
    int32_t advance(const WpDocument*, uint16_t, const TextAttr&, char16_t, const CharArray*, int32_t,
                    const ParagraphNode*) const override {
        ++measured;
        return 120;
    }
    mutable int64_t measured = 0;
};

// A table of one cell, 9000 twips wide, that holds `content`.
std::string OneCellTable(const std::string& content) {
    return Table(Grid({9000}), Row(Cell("<w:tcW w:w=\"9000\" w:type=\"dxa\"/>", content)));
}

// "w0 w1 ...", `words` of them, in one paragraph spaced by the attributes of `spacing`; the words
// go to `text`.
std::string SpacedWords(const char* spacing, int words, std::string& text) {
    text.clear();
    for (int i = 0; i < words; ++i)
        text += "w" + std::to_string(i) + " ";
    return "<w:p><w:pPr><w:spacing " + std::string(spacing) + "/></w:pPr><w:r><w:t xml:space=\"preserve\">" +
           text + "</w:t></w:r></w:p>";
}

// Opens the file at page 1 and lays it out to its end: the pages it has, or 0 when it does not open.
int32_t LayOutToTheEnd(const std::string& path, RenderedPage& page) {
    if (!LoadWpPage(0, path.c_str(), 1, page) || !page.document) return 0;
    for (int step = 0; step < 1000 && LayoutWpToPage(page.document, page.document->info.pageCount + 1) > 0;
         ++step) {
    }
    return page.document->info.pageCount;
}

// The lines of a table's cell parts: where each ends and what it holds, part by part.
std::string CellLines(const WpDocument& document) {
    std::string out;
    const FrameList& frames = document.floatingFrames;
    for (const FrameNode* f = frames.first(); f; f = frames.next(f))
        for (const TableRow* row = f->isTable() ? f->table()->firstRow : nullptr; row; row = row->next)
            for (const TableCell* cell = row->firstCell; cell; cell = cell->next) {
                out += "|" + std::to_string(cell->top()) + "-" + std::to_string(cell->bottom());
                const FrameNode* frame = cell->frame();
                for (const ParagraphNode* p = frame ? frame->firstParagraph() : nullptr; p; p = p->next) {
                    out += "\n" + std::to_string(p->lineBottom) + ":";
                    for (int32_t k = 0; k < p->charCount(); ++k)
                        out += char(p->charAt(k)->unit & 0x7F);
                }
            }
    return out;
}

// A cell whose text runs over many pages is cut at every page end; the lines each cut moves to the
// next page keep their breaks and are shifted, not laid out again. They end where a full layout of
// each part puts them, and the text comes through whole and in order.
TEST(DocxLayout, ACellRunningOverManyPagesKeepsItsLinesAsAFullLayoutPutsThem) {
    ScratchFolder folder;
    InstallWpWordReaders({.makeDocxLoader = &MakeDocxLoader});
    OneAdvanceMeasurer measurer;
    UseCharMeasurer(&measurer);
    struct Case {
        const char* spacing;
        int words;
        int32_t pages;
    };
    const Case cases[] = {
        {"w:line=\"2400\" w:lineRule=\"exact\"", 300, 4},
        {"w:line=\"2400\" w:lineRule=\"exact\"", 3000, 48},
        {"w:before=\"300\" w:after=\"500\" w:line=\"600\" w:lineRule=\"atLeast\"", 2000, 7},
        {"w:line=\"31680\" w:lineRule=\"auto\"", 200, 15},
    };
    for (const Case& c : cases) {
        std::string text;
        const std::string cell = SpacedWords(c.spacing, c.words, text);
        DocxPackage package{.body = OneCellTable(cell) + Paragraph("after")};
        const std::string path = folder.Write("cell.docx", package.build());
        RenderedPage page;
        ASSERT_TRUE(LoadWpPage(0, path.c_str(), 1, page)) << c.words;
        ASSERT_TRUE(page.document) << c.words;
        for (int step = 0; step < 500; ++step)
            ASSERT_NE(LayoutWpToPage(page.document, page.document->info.pageCount + 1), 0);
        WpDocument& document = *gWpEngine->document();
        EXPECT_EQ(page.document->info.pageCount, c.pages) << c.words;
        const std::string laidOut = CellLines(document);
        std::string joined;
        for (size_t k = 0; k < laidOut.size(); ++k) {
            if (laidOut[k] == '|' || laidOut[k] == '\n') {
                while (k + 1 < laidOut.size() && laidOut[k + 1] != ':')
                    ++k;
                ++k;
                continue;
            }
            joined += laidOut[k];
        }
        EXPECT_NE(joined.find(text), std::string::npos) << c.words;
        const FrameList& frames = document.floatingFrames;
        for (FrameNode* f = frames.first(); f; f = frames.next(f))
            for (TableRow* row = f->isTable() ? f->table()->firstRow : nullptr; row; row = row->next)
                for (TableCell* each = row->firstCell; each; each = each->next)
                    if (each->frame()) LayoutFrameParagraphs(&document, each->frame());
        EXPECT_EQ(CellLines(document), laidOut) << c.words;
        page.page.reset();
        DestroyWpEngine();
    }
    UseCharMeasurer(nullptr);
    InstallWpWordReaders({});
}

// A table longer than the rest of its page starts below the text before it and goes on at the top
// of the next page: once cut, its line is only as tall as the rows that stay, so no page is skipped.
TEST(DocxLayout, ALongTableGoesOnFromWhereTheTextEnds) {
    ScratchFolder folder;
    InstallWpWordReaders({.makeDocxLoader = &MakeDocxLoader});
    std::string rows;
    for (int i = 0; i < 100; ++i)
        rows += Row(Cell("<w:tcW w:w=\"4000\" w:type=\"dxa\"/>", Paragraph("r" + std::to_string(i))));
    DocxPackage package{.body = Paragraph("before") + Table(Grid({4000}), rows) + Paragraph("after")};
    const std::string path = folder.Write("long.docx", package.build());
    RenderedPage page;
    ASSERT_TRUE(LoadWpPage(0, path.c_str(), 1, page));
    for (int step = 0; step < 50 && LayoutWpToPage(page.document, page.document->info.pageCount + 1) != 0;
         ++step) {
    }
    WpDocument& document = *gWpEngine->document();
    ASSERT_EQ(document.pages->count(), 2);
    std::vector<const FrameNode*> pieces;
    int total = 0;
    const FrameList& frames = document.floatingFrames;
    for (const FrameNode* f = frames.first(); f; f = frames.next(f)) {
        if (!f->isTable()) continue;
        pieces.push_back(f);
        total += f->table()->rowCount();
    }
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(total, 100);
    EXPECT_EQ(pieces[0]->page, document.pages->at1(1));
    EXPECT_EQ(pieces[1]->page, document.pages->at1(2));
    EXPECT_GT(pieces[0]->table()->rowCount(), 40);
    page.page.reset();
    DestroyWpEngine();
    InstallWpWordReaders({});
}

// The rows of the document's tables as laid out: each row's cells as "top-bottom".
std::string RowGeometry(const WpDocument& document) {
    std::string out;
    const FrameList& frames = document.floatingFrames;
    for (const FrameNode* f = frames.first(); f; f = frames.next(f))
        for (const TableRow* row = f->isTable() ? f->table()->firstRow : nullptr; row; row = row->next) {
            out += "|";
            for (const TableCell* cell = row->firstCell; cell; cell = cell->next)
                out += " " + std::to_string(cell->top()) + "-" + std::to_string(cell->bottom());
        }
    return out;
}

// A cell merged down over three rows holds twelve lines, the cells beside it one each: the rows
// above the last keep the height of their own line, and the last row takes what the merge still
// needs.
TEST(DocxLayout, AMergedCellSpreadsItsHeightOverTheRowsItSpans) {
    ScratchFolder folder;
    InstallWpWordReaders({.makeDocxLoader = &MakeDocxLoader});
    OneAdvanceMeasurer measurer;
    UseCharMeasurer(&measurer);
    std::string tall;
    for (int i = 0; i < 12; ++i)
        tall += Paragraph("photo " + std::to_string(i));
    const std::string restart = "<w:tcW w:w=\"3000\"/><w:vMerge w:val=\"restart\"/>";
    const std::string continues = "<w:tcW w:w=\"3000\"/><w:vMerge/>";
    const std::string side = "<w:tcW w:w=\"5000\"/>";
    const std::string rows = Row(Cell(restart, tall) + Cell(side, Paragraph("first"))) +
                             Row(Cell(continues, "<w:p/>") + Cell(side, Paragraph("second"))) +
                             Row(Cell(continues, "<w:p/>") + Cell(side, Paragraph("third")));
    DocxPackage package{.body = Paragraph("before") + Table(Grid({3000, 5000}), rows) + Paragraph("after")};
    RenderedPage page;
    ASSERT_EQ(LayOutToTheEnd(folder.Write("merged.docx", package.build()), page), 1);
    const std::vector<const FrameNode*> tables = Tables(*gWpEngine->document());
    ASSERT_EQ(tables.size(), 1u);
    const TableContent& table = *tables[0]->table();
    ASSERT_EQ(table.rowCount(), 3);
    const TableCell& merged = *table.firstCell();
    const TableCell* beside[3] = {merged.next, table.rowAt(1)->firstCell, table.rowAt(2)->firstCell};
    ASSERT_TRUE(beside[0] && beside[1] && beside[2]);
    const std::string geometry = RowGeometry(*gWpEngine->document());
    EXPECT_EQ(beside[0]->height(), beside[1]->height()) << geometry;
    EXPECT_LT(beside[0]->height(), 600) << geometry;
    EXPECT_EQ(beside[0]->bottom(), beside[1]->top()) << geometry;
    EXPECT_EQ(beside[1]->bottom(), beside[2]->top()) << geometry;
    EXPECT_EQ(beside[2]->bottom(), merged.bottom()) << geometry;
    EXPECT_GE(merged.height(), 12 * 200) << geometry;
    page.page.reset();
    DestroyWpEngine();
    UseCharMeasurer(nullptr);
    InstallWpWordReaders({});
}

// A row of exact height keeps its height whatever its text needs; what it cannot hold is cut off
// at its edge instead of being drawn over the row below.
TEST(DocxLayout, ARowOfExactHeightCutsOffWhatItCannotHold) {
    ScratchFolder folder;
    InstallWpWordReaders({.makeDocxLoader = &MakeDocxLoader});
    std::string lines;
    for (int i = 0; i < 5; ++i)
        lines += Paragraph("line" + std::to_string(i));
    const std::string width = "<w:tcW w:w=\"8000\"/>";
    const std::string rows = Row(Cell(width, lines), "<w:trHeight w:val=\"500\" w:hRule=\"exact\"/>") +
                             Row(Cell(width, Paragraph("title")));
    DocxPackage package{.body = Paragraph("before") + Table(Grid({8000}), rows) + Paragraph("after")};
    RenderedPage page;
    ASSERT_EQ(LayOutToTheEnd(folder.Write("exact.docx", package.build()), page), 1);
    ASSERT_TRUE(page.page);
    const std::vector<const FrameNode*> tables = Tables(*gWpEngine->document());
    ASSERT_EQ(tables.size(), 1u);
    const TableCell& exact = *tables[0]->table()->firstCell();
    EXPECT_EQ(exact.height(), 500);

    int shown = 0, title = 0;
    std::vector<uint8_t> clips;
    for (const auto& object : page.page->objects) {
        if (const auto* command = ObjectAs<PagePathCommand>(object.get())) clips.push_back(command->command);
        const auto* box = ObjectAs<PageTextBox>(object.get());
        if (!box) continue;
        std::string text;
        for (const auto& run : box->runs)
            for (char16_t c : run->chars)
                text += char(c & 0x7F);
        title += text.starts_with("title");
        if (!text.starts_with("line")) continue;
        ++shown;
        EXPECT_LE(box->bounds.top, exact.bottom()) << text << " stands below its row";
    }
    EXPECT_GE(shown, 1);
    EXPECT_LT(shown, 5);
    EXPECT_EQ(title, 1);
    using Op = PathOperation;
    EXPECT_EQ(clips,
              (std::vector<uint8_t>{uint8_t(Op::PushClip), uint8_t(Op::AddToClip), uint8_t(Op::PopClip)}));
    page.page.reset();
    DestroyWpEngine();
    InstallWpWordReaders({});
}

// Pictures anchored in the cells of a row, the text wrapped around them: the row grows to hold
// them, as the body makes room for a wrapped picture, and the next row starts below them.
TEST(DocxLayout, WrappedPicturesInCellsMakeRoomInTheirRow) {
    ScratchFolder folder;
    InstallWpWordReaders({.makeDocxLoader = &MakeDocxLoader});
    const std::string placement =
        "<wp:positionH relativeFrom=\"column\"><wp:posOffset>0</wp:posOffset></wp:positionH>"
        "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset></wp:positionV>"
        "<wp:wrapSquare wrapText=\"bothSides\"/>";
    const int64_t cx = 1800 * kEmuPerTwip, cy = 1400 * kEmuPerTwip;
    const std::string picture =
        DrawingParagraph(AnchorDrawing(cx, cy, PictureGraphic("rIdImg", cx, cy), placement));
    const std::string width = "<w:tcW w:w=\"3000\"/>";
    const std::string rows =
        Row(Cell(width, picture + Paragraph("label a")) + Cell(width, picture + Paragraph("label b"))) +
        Row(Cell(width, Paragraph("below a")) + Cell(width, Paragraph("below b")));
    DocxPackage package{.body = Paragraph("before") + Table(Grid({3000, 3000}), rows) + Paragraph("after"),
                        .related = {PngPart("rIdImg", "red.png", 4, 3, 0xFF0000)}};
    RenderedPage page;
    ASSERT_EQ(LayOutToTheEnd(folder.Write("pictures.docx", package.build()), page), 1);
    WpDocument& document = *gWpEngine->document();
    const std::vector<const FrameNode*> tables = Tables(document);
    ASSERT_EQ(tables.size(), 1u);
    const TableRow& first = *tables[0]->table()->firstRow;
    const TableRow& second = *first.next;
    int pictures = 0;
    for (const FrameNode* f = document.floatingFrames.first(); f; f = document.floatingFrames.next(f)) {
        const FrameNode* holder = f->anchorParagraph ? f->anchorParagraph->ownerFrame() : nullptr;
        if (f->isTable() || !holder || holder->kind != FrameKind::Cell) continue;
        ++pictures;
        EXPECT_GE(f->rect.top, holder->rect.top) << RowGeometry(document);
        EXPECT_LE(f->rect.bottom, holder->rect.bottom) << RowGeometry(document);
        EXPECT_LE(f->rect.bottom, second.firstCell->top()) << RowGeometry(document);
    }
    EXPECT_EQ(pictures, 2);
    EXPECT_GE(first.firstCell->height(), 1400) << RowGeometry(document);
    page.page.reset();
    DestroyWpEngine();
    InstallWpWordReaders({});
}

// A one-cell table of one paragraph of `words` words laid out to its end: its pages and the
// characters measured on the way.
std::pair<int32_t, int64_t> LayOutLongCell(ScratchFolder& folder, const char* spacing, int words) {
    OneAdvanceMeasurer measurer;
    UseCharMeasurer(&measurer);
    std::string text;
    DocxPackage package{.body = OneCellTable(SpacedWords(spacing, words, text)) + Paragraph("after")};
    const std::string path = folder.Write("long.docx", package.build());
    RenderedPage page;
    const int32_t pages = LayOutToTheEnd(path, page);
    page.page.reset();
    DestroyWpEngine();
    UseCharMeasurer(nullptr);
    return {pages, measurer.measured};
}

// A cell cut at page after page costs each of its lines a bounded number of layouts: twice the text
// takes twice the pages and about twice the measuring, not four times.
TEST(DocxLayout, ACellOverManyPagesCostsAboutLinearWork) {
    ScratchFolder folder;
    InstallWpWordReaders({.makeDocxLoader = &MakeDocxLoader});
    struct Case {
        const char* spacing;
        int words;
    };
    const Case cases[] = {
        {"w:line=\"2400\" w:lineRule=\"exact\"", 1500},
        {"w:before=\"300\" w:after=\"500\" w:line=\"600\" w:lineRule=\"atLeast\"", 3000},
    };
    for (const Case& c : cases) {
        const auto [pages, work] = LayOutLongCell(folder, c.spacing, c.words);
        const auto [pages2, work2] = LayOutLongCell(folder, c.spacing, 2 * c.words);
        ASSERT_GE(pages, 4) << c.spacing;
        EXPECT_GE(pages2, 2 * pages - 1) << c.spacing;
        EXPECT_LT(work2, 3 * work) << c.spacing << ": " << work << " then " << work2;
    }
    InstallWpWordReaders({});
}

// A one-cell table of `paragraphs` short paragraphs laid out to its end: its pages, and the nodes the
// searches for wrapping objects stepped over on the way for each search.
std::pair<int32_t, double> LayOutManyParagraphCell(ScratchFolder& folder, int paragraphs, bool picture) {
    OneAdvanceMeasurer measurer;
    UseCharMeasurer(&measurer);
    std::string cell;
    for (int i = 0; i < paragraphs; ++i)
        cell += Paragraph("p" + std::to_string(i));
    // A square-wrapped picture at the top of the first page, so that lines do look for objects.
    constexpr int64_t kInch = 914400;
    const std::string position =
        "<wp:positionH relativeFrom=\"page\"><wp:posOffset>" + std::to_string(kInch) +
        "</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"page\"><wp:posOffset>" +
        std::to_string(kInch) + "</wp:posOffset></wp:positionV><wp:wrapSquare wrapText=\"bothSides\"/>";
    const std::string opening =
        picture ? DrawingParagraph(AnchorDrawing(kInch, kInch, PictureGraphic("rIdImg", kInch, kInch),
                                                 position, "behindDoc=\"0\" relativeHeight=\"2\""))
                : Paragraph("before");
    DocxPackage package{.body = opening + OneCellTable(cell) + Paragraph("after")};
    if (picture) package.related = {PngPart("rIdImg", "blue.png", 4, 4, 0x0000FF)};
    const std::string path = folder.Write("many.docx", package.build());
    const uint64_t before = AnchorHolderSearchSteps();
    const uint64_t searchesBefore = AnchorHolderSearches();
    RenderedPage page;
    const int32_t pages = LayOutToTheEnd(path, page);
    const uint64_t steps = AnchorHolderSearchSteps() - before;
    const uint64_t searches = AnchorHolderSearches() - searchesBefore;
    page.page.reset();
    DestroyWpEngine();
    UseCharMeasurer(nullptr);
    return {pages, searches ? double(steps) / double(searches) : 0.0};
}

// Each line of a cell asks which objects above it wrap text; the answer goes on from the line
// before instead of walking the cell from its first line, so a search steps over a node or two
// however long the cell is (a walk from the first line would step over a hundred and more here).
TEST(DocxLayout, ACellOfManyParagraphsSearchesForWrappingObjectsFromTheLineBefore) {
    ScratchFolder folder;
    InstallWpWordReaders({.makeDocxLoader = &MakeDocxLoader});
    for (const bool picture : {false, true}) {
        const auto [pages, perSearch] = LayOutManyParagraphCell(folder, 400, picture);
        const auto [pages2, perSearch2] = LayOutManyParagraphCell(folder, 800, picture);
        ASSERT_GE(pages, 4);
        EXPECT_GE(pages2, 2 * pages - 1);
        EXPECT_LT(perSearch, 3.0) << picture;
        EXPECT_LT(perSearch2, 3.0) << picture;
    }
    InstallWpWordReaders({});
}

// A table nested in a cell is cut at the page end with the table that holds it: each piece stays on
// its page and every row comes through once.
TEST(DocxLayout, ATableNestedInACellIsCutAtThePageEnd) {
    ScratchFolder folder;
    InstallWpWordReaders({.makeDocxLoader = &MakeDocxLoader});
    std::string rows;
    for (int i = 0; i < 150; ++i)
        rows += Row(Cell("<w:tcW w:w=\"4000\" w:type=\"dxa\"/>", Paragraph("n" + std::to_string(i))));
    const std::string inner = Table(Grid({4000}), rows) + Paragraph("");
    DocxPackage package{.body = Paragraph("before") + OneCellTable(inner) + Paragraph("after")};
    const std::string path = folder.Write("nested.docx", package.build());
    RenderedPage page;
    ASSERT_TRUE(LoadWpPage(0, path.c_str(), 1, page));
    for (int step = 0; step < 100 && LayoutWpToPage(page.document, page.document->info.pageCount + 1) != 0;
         ++step) {
    }
    WpDocument& document = *gWpEngine->document();
    EXPECT_GE(document.pages->count(), 3);
    std::string seen;
    const FrameList& frames = document.floatingFrames;
    for (const FrameNode* f = frames.first(); f; f = frames.next(f)) {
        if (!f->isTable() || !f->anchorParagraph) continue;
        const FrameNode* holder = f->anchorParagraph->ownerFrame();
        if (!holder || holder->kind != FrameKind::Cell) continue;
        ASSERT_TRUE(f->page);
        EXPECT_LE(f->rect.bottom, f->page->pageSize.height);
        for (const TableRow* row = f->table()->firstRow; row; row = row->next)
            for (const TableCell* cell = row->firstCell; cell; cell = cell->next)
                for (const ParagraphNode* p = cell->frame() ? cell->frame()->firstParagraph() : nullptr; p;
                     p = p->next)
                    for (int32_t k = 0; k < p->charCount(); ++k)
                        if (p->charAt(k)->unit >= u'0' && p->charAt(k)->unit <= u'z')
                            seen += char(p->charAt(k)->unit);
    }
    std::string expected;
    for (int i = 0; i < 150; ++i)
        expected += "n" + std::to_string(i);
    EXPECT_EQ(seen, expected);
    page.page.reset();
    DestroyWpEngine();
    InstallWpWordReaders({});
}

// Lines spaced "at least" a height: one below single spacing keeps the single line (as tall as the
// lines of a single-spaced paragraph in the same font), one above it sets the line's height, and the
// text of a tall line is drawn inside its own line, not over the one above.
TEST(DocxLayout, AnAtLeastHeightNeverMakesALineShorterThanSingleSpacing) {
    ScratchFolder folder;
    InstallWpWordReaders({.makeDocxLoader = &MakeDocxLoader});
    const auto spaced = [](const char* spacing, const char* tag) {
        std::string out;
        for (int i = 0; i < 3; ++i)
            out += "<w:p><w:pPr><w:spacing w:after=\"0\" " + std::string(spacing) +
                   "/></w:pPr><w:r><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/><w:sz w:val=\"22\"/>"
                   "</w:rPr><w:t>" +
                   tag + std::to_string(i) + "</w:t></w:r></w:p>";
        return out;
    };
    DocxPackage package{.body = spaced("w:line=\"240\" w:lineRule=\"auto\"", "s") +
                                spaced("w:line=\"20\" w:lineRule=\"atLeast\"", "a") +
                                spaced("w:line=\"600\" w:lineRule=\"atLeast\"", "t")};
    RenderedPage page;
    ASSERT_EQ(LayOutToTheEnd(folder.Write("at-least.docx", package.build()), page), 1);
    std::map<std::string, int32_t> bottoms;
    const WpPage& first = *gWpEngine->document()->pages->at1(1);
    for (const FrameNode* f = first.bodyFrames.first(); f; f = first.bodyFrames.next(f))
        for (const ParagraphNode* p = f->firstParagraph(); p; p = p->next) {
            std::string text;
            for (int32_t k = 0; k < p->charCount(); ++k)
                if (p->charAt(k)->unit >= u'0' && p->charAt(k)->unit <= u'z')
                    text += char(p->charAt(k)->unit);
            bottoms[text] = p->lineBottom;
        }
    const auto pitch = [&](const char* tag) {
        const std::string t(tag);
        return bottoms[t + "2"] - bottoms[t + "1"];
    };
    ASSERT_EQ(bottoms.size(), 9u);
    EXPECT_GT(pitch("s"), 220) << "a single line is taller than the font size";
    EXPECT_EQ(pitch("a"), pitch("s"));
    EXPECT_EQ(pitch("t"), 600);
    // Drawn, each line stands below the one before: a tall line's text does not rise into it.
    int32_t previousBottom = INT32_MIN;
    int boxes = 0;
    for (const auto& object : page.page->objects) {
        const auto* box = ObjectAs<PageTextBox>(object.get());
        if (!box) continue;
        ++boxes;
        EXPECT_GE(box->bounds.top - box->bounds.height, previousBottom) << "line " << boxes;
        previousBottom = box->bounds.top;
    }
    EXPECT_EQ(boxes, 9);
    page.page.reset();
    DestroyWpEngine();
    InstallWpWordReaders({});
}

// A row whose text runs on past the next page goes on on the page after: the share of its height by
// which a line may overhang the bottom margin never lets a table piece reach into that margin, nor
// past the page's edge, where its last lines would be lost. With lines of 240 twips, 54 fill a page
// body; 110 leave 56 for the second page, and 120 leave 66, both within a fifth of fitting.
TEST(DocxLayout, ATablePieceNeverReachesIntoTheBottomMargin) {
    ScratchFolder folder;
    InstallWpWordReaders({.makeDocxLoader = &MakeDocxLoader});
    const struct {
        int lines;
        int32_t pages;
    } cases[] = {{100, 2}, {110, 3}, {120, 3}, {130, 3}, {180, 4}};
    constexpr int32_t kBottomMargin = 1440;
    const std::string section =
        "<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
        "w:bottom=\"1440\" w:left=\"1440\"/></w:sectPr>";
    for (const auto& c : cases) {
        std::string cell;
        for (int i = 0; i < c.lines; ++i)
            cell +=
                "<w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" w:lineRule=\"exact\"/>"
                "</w:pPr><w:r><w:t>l</w:t></w:r></w:p>";
        DocxPackage package{.body = OneCellTable(cell) + Paragraph("after") + section};
        const std::string path = folder.Write("overhang.docx", package.build());
        RenderedPage page;
        ASSERT_GT(LayOutToTheEnd(path, page), 0) << c.lines;
        WpDocument& document = *gWpEngine->document();
        EXPECT_EQ(document.pages->count(), c.pages) << c.lines;
        int lines = 0;
        const FrameList& frames = document.floatingFrames;
        for (const FrameNode* f = frames.first(); f; f = frames.next(f)) {
            if (!f->isTable() || !f->page) continue;
            EXPECT_LE(f->rect.bottom, f->page->pageSize.height - kBottomMargin) << c.lines;
            for (const TableRow* row = f->table()->firstRow; row; row = row->next)
                for (const TableCell* each = row->firstCell; each; each = each->next)
                    for (const ParagraphNode* p = each->frame() ? each->frame()->firstParagraph() : nullptr;
                         p; p = p->next)
                        lines += p->charCount() > 1 ? 1 : 0;
        }
        EXPECT_EQ(lines, c.lines);
        page.page.reset();
        DestroyWpEngine();
    }
    InstallWpWordReaders({});
}

// A row that holds a nested table taller than a page is cut with it, however deep the nesting,
// whatever the cells' margins, and whether or not text stands before the nested table in its
// cell (the table is then cut where it starts): every line comes through once, in the model and on
// the pages, and each piece of every table ends above its page's edge. The pieces'
// frames take ids from 9 to 11 on the way, whose anchors must be drawn like any other.
TEST(DocxLayout, ARowHoldingANestedTableTallerThanAPageIsCut) {
    ScratchFolder folder;
    InstallWpWordReaders({.makeDocxLoader = &MakeDocxLoader});
    constexpr int kLines = 120;
    std::string lines;
    for (int i = 0; i < kLines; ++i)
        lines +=
            "<w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" w:lineRule=\"exact\"/>"
            "</w:pPr><w:r><w:t>l" +
            std::to_string(i) + "</w:t></w:r></w:p>";
    // Cell margins lower the cut line at every level on the way in.
    const std::string margin =
        "<w:tblCellMar><w:top w:w=\"30\" w:type=\"dxa\"/><w:bottom w:w=\"30\" "
        "w:type=\"dxa\"/></w:tblCellMar>";
    const auto nest = [](const std::string& content, int width, const std::string& properties = "") {
        const std::string w = std::to_string(width);
        return Table(Grid({width}), Row(Cell("<w:tcW w:w=\"" + w + "\" w:type=\"dxa\"/>", content)),
                     properties) +
               Paragraph("");
    };
    const struct {
        const char* name;
        std::string body;
    } cases[] = {
        {"two levels", OneCellTable(nest(lines, 8000))},
        {"three levels", OneCellTable(nest(nest(lines, 7000), 8000))},
        {"four levels, cell margins",
         OneCellTable(nest(nest(nest(lines, 6000, margin), 7000, margin), 8000, margin))},
        {"six levels, cell margins",
         OneCellTable(
             nest(nest(nest(nest(nest(lines, 4000, margin), 5000, margin), 6000, margin), 7000, margin), 8000,
                  margin))},
        {"after text", OneCellTable(Paragraph("t0") + Paragraph("t1") + nest(lines, 8000))},
        {"below text", Paragraph("b0") + Paragraph("b1") + OneCellTable(nest(lines, 8000))},
    };
    const std::string section =
        "<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
        "w:bottom=\"1440\" w:left=\"1440\"/></w:sectPr>";
    for (const auto& c : cases) {
        DocxPackage package{.body = c.body + Paragraph("after") + section};
        RenderedPage page;
        ASSERT_GT(LayOutToTheEnd(folder.Write("nested.docx", package.build()), page), 0) << c.name;
        WpDocument& document = *gWpEngine->document();
        EXPECT_EQ(document.pages->count(), 3) << c.name;
        std::map<std::string, int> seen;
        const FrameList& frames = document.floatingFrames;
        for (const FrameNode* f = frames.first(); f; f = frames.next(f)) {
            if (!f->isTable() || !f->table()->firstRow) continue;
            ASSERT_TRUE(f->page) << c.name;
            EXPECT_LE(f->rect.bottom, f->page->pageSize.height) << c.name;
            for (const TableRow* row = f->table()->firstRow; row; row = row->next)
                for (const TableCell* cell = row->firstCell; cell; cell = cell->next)
                    for (const ParagraphNode* p = cell->frame() ? cell->frame()->firstParagraph() : nullptr;
                         p; p = p->next) {
                        std::string text;
                        for (int32_t k = 0; k < p->charCount(); ++k)
                            if (p->charAt(k)->unit >= u'0' && p->charAt(k)->unit <= u'z')
                                text += char(p->charAt(k)->unit);
                        if (!text.empty()) ++seen[text];
                    }
        }
        for (int i = 0; i < kLines; ++i)
            EXPECT_EQ(seen["l" + std::to_string(i)], 1) << c.name << " line " << i;
        // Drawn, every line stands on one page.
        std::map<std::string, int> drawn;
        const int32_t pages = document.pages->count();
        for (int32_t n = 1; n <= pages; ++n) {
            RenderedPage shown;
            ASSERT_GT(gWpEngine->renderPage(0, n, shown), 0) << c.name << " page " << n;
            ASSERT_TRUE(shown.page);
            for (const auto& object : shown.page->objects)
                if (const auto* box = ObjectAs<PageTextBox>(object.get())) {
                    std::string text;
                    for (const auto& run : box->runs)
                        for (char16_t ch : run->chars)
                            if (ch > u' ' && ch < 0x7F) text += char(ch);
                    if (text.empty()) continue;
                    ++drawn[text];
                    EXPECT_LE(box->bounds.top, shown.page->header.height) << c.name << " " << text;
                }
        }
        for (int i = 0; i < kLines; ++i)
            EXPECT_EQ(drawn["l" + std::to_string(i)], 1) << c.name << " drawn line " << i;
        const int texts = c.body.find("t0") != std::string::npos ? 1 : 0;
        EXPECT_EQ(drawn["t0"], texts) << c.name;
        EXPECT_EQ(drawn["t1"], texts) << c.name;
        EXPECT_EQ(drawn["after"], 1) << c.name;
        page.page.reset();
        DestroyWpEngine();
    }
    InstallWpWordReaders({});
}

}  // namespace
// A table of one row taller than a page starts below the text before it and is cut at each page
// end, so that no page is left empty; a row that the file keeps on one page goes whole to the next
// page first, and is cut there only because no page can hold it.
TEST(DocxLayout, ARowTallerThanAPageStartsWhereItStandsUnlessItIsKeptOnOnePage) {
    ScratchFolder folder;
    InstallWpWordReaders({.makeDocxLoader = &MakeDocxLoader});
    std::string lines;
    for (int i = 0; i < 80; ++i)
        lines += Paragraph("line " + std::to_string(i));
    const struct {
        const char* rowProperties;
        int32_t firstPiecePage;
        int32_t pages;
    } cases[] = {{"", 1, 2}, {"<w:cantSplit/>", 2, 3}};
    for (const auto& c : cases) {
        const std::string table =
            Table(Grid({9000}), Row(Cell("<w:tcW w:w=\"9000\" w:type=\"dxa\"/>", lines), c.rowProperties));
        DocxPackage package{.body = Paragraph("before") + Paragraph("before") + table + Paragraph("after")};
        const std::string path = folder.Write("tall.docx", package.build());
        RenderedPage page;
        ASSERT_EQ(LayOutToTheEnd(path, page), c.pages) << c.rowProperties;
        WpDocument& document = *gWpEngine->document();
        const std::vector<const FrameNode*> pieces = Tables(document);
        ASSERT_EQ(pieces.size(), 2u) << c.rowProperties;
        EXPECT_EQ(pieces[0]->page, document.pages->at1(c.firstPiecePage)) << c.rowProperties;
        EXPECT_EQ(pieces[1]->page, document.pages->at1(c.firstPiecePage + 1)) << c.rowProperties;
        // Every line of the cell is kept, once, in order, over the two pieces.
        std::string text;
        for (const FrameNode* piece : pieces)
            for (const TableCell* cell = piece->table()->firstCell(); cell; cell = cell->next)
                for (const ParagraphNode* p = cell->frame()->firstParagraph(); p; p = p->next)
                    for (int32_t k = 0; k < p->charCount(); ++k)
                        if (p->charAt(k)->unit >= 32 && p->charAt(k)->unit < 128)
                            text += char(p->charAt(k)->unit);
        std::string expected;
        for (int i = 0; i < 80; ++i)
            expected += "line " + std::to_string(i);
        EXPECT_EQ(text, expected) << c.rowProperties;
        page.page.reset();
        DestroyWpEngine();
    }
    InstallWpWordReaders({});
}

}  // namespace kx::test
