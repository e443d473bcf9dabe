// DrawingML tables as a slide's graphic frame holds them, and the table styles that colour and
// border their cells.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/text/font_test_support.h"
#include "ooxml/drawingml/table_style.h"
#include "ooxml/engine_heap_fixture.h"
#include "ooxml/sax/sax_parser.h"

namespace kx {
namespace {

// The span only points into `text`, so the string has to live until the parse is over.
std::span<const uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Hands the root element's content to `target`.
struct Root : SaxHandler {
    SaxHandler* target = nullptr;
    // The root's name is not checked, and the target does not get the root element itself, only
    // what is inside it.
    int start(SaxElementRecord& record) override {
        record.handler = target;
        record.state = 0;
        return 1;
    }
};

// Reads one tblStyle into a new style, as the presentation reader fills its list.
struct StyleListReader : SaxHandler {
    Vector<std::unique_ptr<TableStyle>>* styles = nullptr;
    // Other elements return 1 with the handler unchanged, so the reader stays in charge through
    // tblStyleLst and meets each tblStyle in turn.
    int start(SaxElementRecord& record) override {
        if (record.localName() != "tblStyle") return 1;
        // Styles are appended without looking for an equal id, so two of the same name both stay,
        // in file order. Each sits behind its own pointer, so `style` keeps its address when the
        // vector grows.
        styles->push_back(std::make_unique<TableStyle>(nullptr));
        TableStyle& style = *styles->back();
        // The id is read here because the style takes over only for the content of tblStyle, not
        // for its attributes.
        style.styleId = OpcString(record.attribute("styleId"));
        record.handler = &style;
        record.state = 0;
        return 1;
    }
};

// A part whose cell style has a solid fill of `rgb` and the borders given.
std::string Part(const std::string& element, const std::string& rgb, const std::string& borders = "") {
    // An empty `rgb` leaves the fill out altogether, which makes a part that exists but says
    // nothing of the fill.
    std::string fill =
        rgb.empty() ? "" : "<a:fill><a:solidFill><a:srgbClr val=\"" + rgb + "\"/></a:solidFill></a:fill>";
    std::string tcBdr = borders.empty() ? "" : "<a:tcBdr>" + borders + "</a:tcBdr>";
    return "<a:" + element + "><a:tcStyle>" + tcBdr + fill + "</a:tcStyle></a:" + element + ">";
}

// The tests use small widths as labels: the number that comes back tells which border was chosen.
std::string Border(const std::string& side, int width) {
    return "<a:" + side + "><a:ln w=\"" + std::to_string(width) + "\"/></a:" + side + ">";
}

class DmlTableTest : public test::EngineHeapTest {
  protected:
    // The table goes first because its tableStyles refers to `styles`. Clearing a vector may keep
    // its buffer, so shrink_to_fit asks for that to be given back too, before the base fixture is
    // torn down.
    void TearDown() override {
        table.reset();
        styles.clear();
        styles.shrink_to_fit();
        test::EngineHeapTest::TearDown();
    }

    // A 3 by 3 table of empty cells with these tblPr attributes and content.
    DmlTable& Grid(const std::string& tblPr, const std::string& tblPrContent = "", int rows = 3) {
        // `tblPr` is pasted in as raw attributes and `tblPrContent` as child elements. The three
        // columns are fixed at 1440 twips each; only the number of rows can be changed.
        std::string xml = "<a:tbl xmlns:a=\"a\"><a:tblPr " + tblPr + ">" + tblPrContent +
                          "</a:tblPr><a:tblGrid><a:gridCol w=\"914400\"/><a:gridCol w=\"914400\"/>"
                          "<a:gridCol w=\"914400\"/></a:tblGrid>";
        for (int r = 0; r < rows; ++r)
            xml += "<a:tr h=\"91440\"><a:tc/><a:tc/><a:tc/></a:tr>";
        return Parse(xml + "</a:tbl>");
    }
    // Replaces the fixture's table, so a reference from an earlier Parse or Grid call must not be
    // used after the next one.
    DmlTable& Parse(const std::string& xml) {
        table = std::make_unique<DmlTable>(nullptr);
        Root root;
        root.target = table.get();
        // EXPECT_ rather than ASSERT_, since a function that returns a value cannot use the
        // latter. After a failed parse the test goes on with what was read.
        EXPECT_TRUE(SaxParseBytes(Bytes(xml), "ppt/slides/slide1.xml", {.handler = &root}));
        table->tableStyles = styles;
        return *table;
    }
    // Adds to the styles already read. A failed ASSERT_ leaves only this helper, not the test that
    // called it.
    void ReadStyles(const std::string& content) {
        StyleListReader reader;
        reader.styles = &styles;
        const std::string xml = "<a:tblStyleLst xmlns:a=\"a\">" + content + "</a:tblStyleLst>";
        ASSERT_TRUE(SaxParseBytes(Bytes(xml), "ppt/tableStyles.xml", {.handler = &reader}));
        // A table holds a view of the list, as a vector of unique_ptr cannot be copied, so it is
        // set again once the list may have grown and moved.
        if (table) table->tableStyles = styles;
    }

    // The fills in these tests differ in their red byte, so it alone tells which part a fill came
    // from: "330000" gives 0x33. A null fill fails the test and gives 0. No theme is passed, so
    // this suits colours given as plain RGB.
    static uint8_t Red(Fill* fill) {
        Rgb rgb{};
        EXPECT_NE(fill, nullptr);
        if (fill) fill->resolveColor(rgb, nullptr, nullptr);
        return rgb.red;
    }

    std::unique_ptr<DmlTable> table;
    Vector<std::unique_ptr<TableStyle>> styles;
};

TEST_F(DmlTableTest, ReadsGridRowsCellsAndProperties) {
    DmlTable& t = Parse(R"(<a:tbl xmlns:a="a">
      <a:tblPr firstRow="1" bandRow="on" bandCol="yes"><a:solidFill><a:srgbClr val="FF0000"/></a:solidFill>
        <a:noFill/><a:effectLst><a:outerShdw dir="5400000"/></a:effectLst>
        <a:tableStyleId>{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}</a:tableStyleId></a:tblPr>
      <a:tblGrid><a:gridCol w="914400"/><a:gridCol x="1" w="914400"/><a:gridCol w="457200"><a:extLst/></a:gridCol></a:tblGrid>
      <a:tr h="370840">
        <a:tc gridSpan="2" hMerge="on" vMerge="true"><a:txBody><a:bodyPr/><a:p/></a:txBody>
          <a:tcPr marL="91440" marT="45720" anchor="ctr" vert="vert270" anchorCtr="on">
            <a:lnL w="12700"/><a:lnL w="1"/><a:lnTlToBr w="3"/><a:gradFill/><a:solidFill/></a:tcPr>
          <a:tcPr marL="1"/></a:tc>
        <a:tc hMerge="yes" rowSpan="3"/>
      </a:tr></a:tbl>)");
    // Three gridCol elements give two widths: the one with an `x` attribute ahead of its w adds no
    // column. The last, 457200 EMU, is 720 twips, and its extLst does no harm.
    EXPECT_EQ(t.grid, (Vector<int32_t>{1440, 720}));
    ASSERT_NE(t.properties, nullptr);
    EXPECT_TRUE(t.flags().firstRow);
    EXPECT_TRUE(t.flags().bandRow);
    // "1" and "on" count as true, but "yes" does not.
    EXPECT_FALSE(t.flags().bandCol);
    ASSERT_NE(t.properties->fill, nullptr);
    // The solidFill comes first and the noFill after it leaves it in place.
    EXPECT_EQ(t.properties->fill->kind(), DmlFillKind::Solid);
    ASSERT_NE(t.properties->effects, nullptr);
    EXPECT_EQ(t.properties->effects->size(), 1u);
    EXPECT_EQ(t.tableStyleId(), "{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}");

    ASSERT_EQ(t.rowCount(), 1);
    // 370840 EMU over 635 is exactly 584 twips.
    EXPECT_EQ(t.rows[0]->height, 584);
    ASSERT_EQ(t.rows[0]->cells.size(), 2u);
    const DmlTableCell& first = *t.rows[0]->cells[0];
    EXPECT_EQ(first.gridSpan, 2);
    EXPECT_TRUE(first.hMerge);
    EXPECT_TRUE(first.vMerge);
    ASSERT_NE(first.text, nullptr);
    ASSERT_NE(first.properties, nullptr);
    EXPECT_EQ(first.properties->marL, 144);  // the second tcPr is not read
    // 45720 EMU is 72 twips.
    EXPECT_EQ(first.properties->marT, 72);
    EXPECT_EQ(first.properties->anchor, CellAnchor::Center);
    EXPECT_EQ(first.properties->vert, CellVertical::Vertical270);
    EXPECT_TRUE(first.properties->anchorCtr);
    ASSERT_NE(first.properties->line(CellLine::Left), nullptr);
    // Line widths stay in EMU, unlike margins and heights, and the second lnL with its width of 1
    // does not replace the first.
    EXPECT_EQ(first.properties->line(CellLine::Left)->width, 12700);
    EXPECT_NE(first.properties->line(CellLine::TopLeftToBottomRight), nullptr);
    EXPECT_EQ(first.properties->line(CellLine::Top), nullptr);
    ASSERT_NE(first.properties->fill, nullptr);
    // The first fill wins here as in tblPr: the solidFill after the gradFill is passed over.
    EXPECT_EQ(first.properties->fill->kind(), DmlFillKind::Gradient);
    const DmlTableCell& second = *t.rows[0]->cells[1];
    EXPECT_FALSE(second.hMerge);
    // The span is kept as written, though the table has a single row.
    EXPECT_EQ(second.rowSpan, 3);
    // A cell without tcPr has no properties at all, so readers of a cell must allow for null.
    EXPECT_EQ(second.properties, nullptr);
}

TEST_F(DmlTableTest, PartCodeFollowsTheFlags) {
    using enum TableStylePartCode;
    // The cases fix the order in which parts win: first row, last row, the first and last columns,
    // row bands, column bands. Bands are counted after a first row or column that is switched on:
    // with firstRow, row 1 is Band1H and row 2 Band2H; without it, row 0 is already Band1H. In a
    // table of one row with both flags, the first row wins over the last.
    const struct {
        const char* flags;
        int rows;
        // Counted from zero.
        int row, col;
        TableStylePartCode code;
    } cases[] = {
        {R"(bandRow="1" firstRow="1")", 3, 0, 1, FirstRow},
        {R"(bandRow="1" firstRow="1")", 3, 1, 1, Band1H},
        {R"(bandRow="1" firstRow="1")", 3, 2, 1, Band2H},
        {R"(bandRow="1" firstRow="1" bandCol="true")", 3, 1, 1, Band1H},
        {R"(bandRow="1")", 3, 0, 1, Band1H},
        {R"(bandCol="1")", 3, 1, 0, Band1V},
        {R"(bandCol="1" firstCol="1")", 3, 1, 1, Band1V},
        {R"(bandCol="1" firstCol="1")", 3, 1, 0, FirstCol},
        {R"(firstRow="1" lastRow="1")", 1, 0, 1, FirstRow},
        {R"(lastRow="1")", 1, 0, 1, LastRow},
        {R"(lastRow="1" lastCol="1")", 3, 1, 2, LastCol},
        {R"(lastRow="1" lastCol="1")", 3, 2, 2, LastRow},
        {R"(firstCol="1")", 3, 0, 0, FirstCol},
        {"", 3, 1, 1, None},
    };
    for (const auto& c : cases) {
        // Each case builds its own table, which the next pass replaces.
        const DmlTable& t = Grid(c.flags, "", c.rows);
        EXPECT_EQ(TableStyle::partCode(t, c.row, c.col), c.code) << c.flags << " " << c.row << "," << c.col;
    }
}

TEST_F(DmlTableTest, CellFillFallsBackWithinThePresentationStyleOnly) {
    // Two styles share the id S. The first has no lastRow part and an empty band2H, the second has
    // nothing but a lastRow, so each lookup below shows by its colour how far it had to go.
    ReadStyles(R"(<a:tblStyle styleId="S">)" + Part("band2H", "") + Part("band1H", "110000") +
               Part("wholeTbl", "220000") + Part("firstRow", "330000") +
               R"(<a:tblBg><a:fillRef idx="2"><a:srgbClr val="440000"/></a:fillRef></a:tblBg></a:tblStyle>
               <a:tblStyle styleId="S">)" +
               Part("lastRow", "550000") + "</a:tblStyle>");
    const std::string named = R"(<a:tableStyleId>S</a:tableStyleId>)";
    // Row 2 is a second band, whose part says nothing of the fill: the whole table's fill stands.
    DmlTable& banded = Grid(R"(bandRow="1" firstRow="1" lastRow="1")", named, 4);
    // Row 0 is the first row, and its own part beats the whole table's 0x22.
    EXPECT_EQ(Red(TableStyle::cellFill(banded, 0, 0)), 0x33);
    // Banding starts below the first row, so row 1 is the first band.
    EXPECT_EQ(Red(TableStyle::cellFill(banded, 1, 0)), 0x11);
    EXPECT_EQ(Red(TableStyle::cellFill(banded, 2, 0)), 0x22);
    // The first style named S has no lastRow part; the second has.
    EXPECT_EQ(Red(TableStyle::cellFill(banded, 3, 0)), 0x55);
    DmlTable& plain = Grid("", named);
    // With no flags set the cell has no part of its own, which leaves the whole table's fill.
    EXPECT_EQ(Red(TableStyle::cellFill(plain, 1, 1)), 0x22);
    // The background is given as a fillRef. The styles were made without a theme, and the colour
    // that comes back is the one inside the reference.
    EXPECT_EQ(Red(TableStyle::backgroundFill(plain)), 0x44);

    // An embedded style wins where it gives a fill and has no fallback of its own.
    DmlTable& own =
        Grid(R"(bandRow="1")", R"(<a:tableStyle styleId="own">)" + Part("band1H", "660000") +
                                   Part("band2H", "") + Part("band2H", "770000") + "</a:tableStyle>" + named);
    // S has a first band too, of 0x11, but the embedded style is asked first.
    EXPECT_EQ(Red(TableStyle::cellFill(own, 0, 0)), 0x66);
    // Of the two band2H parts the one with a fill counts. An empty part does not end the search.
    EXPECT_EQ(Red(TableStyle::cellFill(own, 1, 0)), 0x77);

    // No style has the id T, so fill, background and border all come back null, and callers have
    // to expect that.
    DmlTable& unknown = Grid("", "<a:tableStyleId>T</a:tableStyleId>");
    EXPECT_EQ(TableStyle::cellFill(unknown, 0, 0), nullptr);
    EXPECT_EQ(TableStyle::backgroundFill(unknown), nullptr);
    EXPECT_EQ(TableStyle::cellBorder(unknown, 0, 0, CellSide::Left), nullptr);
}

TEST_F(DmlTableTest, BordersTakeTheInsideLinesOfTheWholeTable) {
    // Four widths, four sources: 1 is the table's left edge, 2 its inner verticals, 3 its inner
    // horizontals and 4 the first row's own bottom.
    ReadStyles(R"(<a:tblStyle styleId="S">)" +
               Part("wholeTbl", "", Border("left", 1) + Border("insideV", 2) + Border("insideH", 3)) +
               Part("firstRow", "", Border("bottom", 4)) + "</a:tblStyle>");
    DmlTable& t = Grid(R"(firstRow="1")", "<a:tableStyleId>S</a:tableStyleId>");
    // 0 stands for no border or a border without a line, and -1 for a line without a width, so
    // neither can be taken for one of the labels.
    const auto width = [&](int row, int col, CellSide side) -> int32_t {
        const TableCellBorder* border = TableStyle::cellBorder(t, row, col, side);
        return border && border->line ? border->line->width.value_or(-1) : 0;
    };
    // Column 0 lies on the table's edge, so its left side takes the outer line; column 2 below has
    // a neighbour on its left and takes insideV.
    EXPECT_EQ(width(1, 0, CellSide::Left), 1);
    EXPECT_EQ(width(1, 2, CellSide::Left), 2);
    EXPECT_EQ(width(1, 0, CellSide::Right), 2);
    EXPECT_EQ(width(1, 2, CellSide::Right), 0);  // the outer right edge has no line
    // Row 1 asks its own parts only: the first row's bottom line of 4, on the same edge, is not
    // taken from the cell above.
    EXPECT_EQ(width(1, 1, CellSide::Top), 3);
    // The first row's part names its bottom itself, and that goes before the whole table's insideH
    // of 3.
    EXPECT_EQ(width(0, 1, CellSide::Bottom), 4);
    // On the table's lower edge insideH does not apply, and no bottom line is given.
    EXPECT_EQ(width(2, 1, CellSide::Bottom), 0);
}

TEST_F(DmlTableTest, TextColourFallsBackToTheWholeTable) {
    // The band1H part has a cell style but no text style, so row 1 has to look further for its
    // colour.
    ReadStyles(R"(<a:tblStyle styleId="S"><a:band1H><a:tcStyle/></a:band1H>
      <a:wholeTbl><a:tcTxStyle b="on"><a:fontRef idx="minor"><a:prstClr val="black"/></a:fontRef>
        <a:font><a:latin typeface="Tahoma"/></a:font><a:schemeClr val="dk1"/></a:tcTxStyle></a:wholeTbl>
      <a:firstRow><a:tcTxStyle><a:srgbClr val="FFFFFF"/></a:tcTxStyle></a:firstRow></a:tblStyle>)");
    DmlTable& t = Grid(R"(firstRow="1" bandRow="1")", "<a:tableStyleId>S</a:tableStyleId>");
    ColorChoice* header = TableStyle::cellTextColor(t, 0, 0);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->model(), ColorModel::SRgb);
    ColorChoice* body = TableStyle::cellTextColor(t, 1, 0);
    ASSERT_NE(body, nullptr);
    // The text colour is the schemeClr that follows the fonts. The black inside fontRef belongs to
    // that reference, and taking it would give a preset colour here.
    EXPECT_EQ(body->model(), ColorModel::Scheme);
    const TableStylePart* whole = TableStyle::wholeTablePart(t);
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(whole->textStyle->font, nullptr);
    EXPECT_EQ(whole->textStyle->font->latin, "Tahoma");
    ASSERT_NE(whole->textStyle->fontRef, nullptr);
    // The index of a font reference is a word, not a number, so it is kept as text.
    EXPECT_EQ(whole->textStyle->fontRef->fontIndex, "minor");
}

class DmlTableRowsTest : public DmlTableTest {
  protected:
    void SetUp() override {
        DmlTableTest::SetUp();
        // Measuring text needs a font engine, made after the base fixture is set up. When this
        // fails, gtest does not run the test body but still calls TearDown.
        ASSERT_NE(CreateFontEngine(test::DebianFontSources()), nullptr);
    }
    // Undoes SetUp in reverse: the engine goes before the base fixture is torn down.
    void TearDown() override {
        DestroyFontEngine();
        DmlTableTest::TearDown();
    }
};

TEST_F(DmlTableRowsTest, RowsGrowToTheirText) {
    // One inch columns, rows of 0.1 inch (144 twips); no insets, so the text has the whole cell.
    const std::string body = R"(<a:bodyPr lIns="0" tIns="0" rIns="0" bIns="0"/>)";
    DmlTable& t = Parse(
        R"(<a:tbl xmlns:a="a"><a:tblGrid><a:gridCol w="914400"/><a:gridCol w="914400"/></a:tblGrid>
      <a:tr h="91440"><a:tc rowSpan="2"><a:txBody>)" +
        body + R"(<a:p><a:endParaRPr sz="1800"/></a:p></a:txBody></a:tc>
        <a:tc><a:txBody>)" +
        body +
        R"(<a:p><a:r><a:rPr sz="1000"/><a:t>A long text in a narrow cell, that must wrap over lines</a:t></a:r></a:p></a:txBody></a:tc></a:tr>
      <a:tr h="91440"><a:tc vMerge="1"><a:txBody><a:p><a:endParaRPr sz="9000"/></a:p></a:txBody></a:tc><a:tc/></a:tr>
      <a:tr h="91440"><a:tc><a:tcPr marT="45720" marB="45720"/><a:txBody><a:bodyPr tIns="0" bIns="0"/><a:p><a:r><a:rPr sz="500"/><a:t>x</a:t></a:r></a:p></a:txBody></a:tc></a:tr>
    </a:tbl>)");
    // Changes the heights in place: each row starts from its 144 twips and the checks below read
    // the result.
    t.fitRowHeights(nullptr, nullptr);
    // The wrapped text grows its own row by more than its three lines of 10 points.
    EXPECT_GT(t.rows[0]->height, 3 * 200);
    // The spanning cell needs 360 twips against the two rows' 288: the second row takes the rest;
    // the merged cell below it is not measured.
    EXPECT_EQ(t.rows[1]->height, 144 + 360 - 288);
    // Cell margins count where given: 144 - 72 - 72 leaves no room for a line of 5 points.
    EXPECT_EQ(t.rows[2]->height, 144 + 100);
}

}  // namespace
}  // namespace kx
