// Laid-out lines into text boxes: paragraph marks, alignment, tab leaders and underlined tabs, links.
#include "wordproc/output/frame_text.h"

#include <gtest/gtest.h>

#include "page_fixture.h"
#include "pageobj/draw/display_order_box.h"
#include "pageobj/model/page_records.h"
#include "pageobj/model/shape_objects.h"
#include "wordproc/model/field_table.h"
#include "wordproc/model/font_table.h"
#include "wordproc/model/list_definition.h"
#include "wordproc/model/para_props.h"

namespace kx {
namespace {

class FrameTextTest : public test::PageOutputTest {
  protected:
    FrameNode& frame() {
        if (!body_) body_ = &Body(page(), {1000, 1000, 9000, 9000});
        return *body_;
    }
    void Emit(PageObjectPage& target) { EmitFrameText(*output, *document, &target, &page(), frame()); }
    // Gives the node's cells the x positions given, then the mark after the last.
    static void Positions(ParagraphNode& node, std::initializer_list<uint32_t> xs) {
        int32_t i = 0;
        for (uint32_t x : xs)
            node.cellX.set(i++, x);
    }
    int32_t Props(ParaProps props) { return document->paraPropsPool.intern(props); }
    const CharFormatRecord& FormatOf(const PageTextLine& run) {
        return *output->currentDocument().GetCharFormat(run.formatIndex);
    }

  private:
    FrameNode* body_ = nullptr;
};

TEST_F(FrameTextTest, AParagraphOfOneTabShowsNothing) {
    Line(frame(), u"", 280).cells().at(0)->unit = u'\t';
    PageObjectPage target;
    Emit(target);
    EXPECT_EQ(target.GetObjectCount(), 0u);
}

TEST_F(FrameTextTest, ALineIsBracketedByParagraphMarksAndTheLastJustifiedLineIsLeftAligned) {
    ParaProps justified;
    justified.alignFlags = 0x43;
    const int32_t para = Props(justified);
    Line(frame(), u"first line of it", 280, {.starts = true, .ends = false, .para = para});
    Line(frame(), u"and its end", 560, {.starts = false, .ends = true, .para = para});
    PageObjectPage target;
    Emit(target);
    auto boxes = ObjectsOf<PageTextBox>(target);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0]->alignment, 3);
    EXPECT_EQ(boxes[1]->alignment, 0);
    EXPECT_EQ(TextOf(*boxes[0]), u"first line of it");
    EXPECT_EQ(boxes[0]->bounds.left, 1000);
    EXPECT_EQ(boxes[0]->bounds.top, 1000 + 280) << "a box stands on its bottom edge";
    auto marks = ObjectsOf<PageRegionObject>(target);
    ASSERT_EQ(marks.size(), 2u) << "one paragraph, one pair of marks";
    EXPECT_EQ(marks[0]->regionKind, uint32_t(StructureMark::ParagraphBegins));
    ASSERT_TRUE(marks[0]->detail);
    EXPECT_EQ(marks[0]->detail->bulletKind, 3);
    EXPECT_EQ(marks[1]->regionKind, uint32_t(StructureMark::ParagraphEnds));
}

// A justified line that goes on to the next takes the spare width in its spaces, or between its
// ideographs; a word alone on the line has neither and is drawn as it was set, not spread apart.
TEST_F(FrameTextTest, AJustifiedLineWithNoSpaceBetweenWordsStaysAsSet) {
    ParaProps justified;
    justified.alignFlags = 0x43;
    const int32_t para = Props(justified);
    const struct {
        std::u16string_view text;
        uint8_t alignment;
    } cases[] = {{u"Title", 0}, {u"Title ", 0}, {u"two words", 3}, {u"\u65E5\u672C\u8A9E", 3}};
    int32_t bottom = 280;
    for (const auto& c : cases) {
        Line(frame(), c.text, bottom, {.starts = bottom == 280, .ends = false, .para = para});
        bottom += 280;
    }
    Line(frame(), u"end", bottom, {.starts = false, .ends = true, .para = para});
    PageObjectPage target;
    Emit(target);
    auto boxes = ObjectsOf<PageTextBox>(target);
    ASSERT_EQ(boxes.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(boxes[i]->alignment, cases[i].alignment) << i;
}

// A right-to-left paragraph reads from the right: its number stands at the right end of the line,
// where the text ended as laid out, and the text moves left by the number and its tab. A
// left-to-right list line keeps its number first.
TEST_F(FrameTextTest, ARightToLeftListNumberStandsAtTheRightOfItsText) {
    TextAttr labelAttr;
    labelAttr.cellFlags = CellFlag::kLabelText;
    const uint16_t label = Attr(labelAttr);
    ParaProps rightToLeft;
    rightToLeft.alignFlags = 0x41;
    rightToLeft.paraFlags2 = kRightToLeftParagraph;
    const int32_t para[] = {Props(rightToLeft), 0};
    int32_t bottom = 280;
    for (int32_t p : para) {
        ParagraphNode& line = Line(frame(), u"1.\tabc", bottom, {.para = p});
        for (int32_t i = 0; i < 3; ++i)
            line.cells().at(i)->attr = label;
        bottom += 280;
    }
    PageObjectPage target;
    Emit(target);
    auto boxes = ObjectsOf<PageTextBox>(target);
    ASSERT_EQ(boxes.size(), 4u);
    // Cells stand 110 apart from x 1000: the number's two at 1000, its tab at 1220, the text from
    // 1330 and the paragraph mark, where the text ends, at 1660.
    EXPECT_EQ(TextOf(*boxes[0]), u"1.");
    EXPECT_EQ(boxes[0]->bounds.left, 1660 - 220);
    EXPECT_EQ(TextOf(*boxes[1]).substr(0, 3), u"abc");
    EXPECT_EQ(boxes[1]->bounds.left, 1000);
    EXPECT_EQ(boxes[2]->bounds.left, 1000);
    EXPECT_EQ(boxes[3]->bounds.left, 1330);
}

// A line beside a picture at the start of the line has its positions beside the picture already,
// and its wrap indent says how wide the picture is: the text moves once, by its positions.
TEST_F(FrameTextTest, ALineBesideAPictureAtItsStartStandsWhereItsPositionsSay) {
    ParagraphNode& line = Line(frame(), u"beside", 280, {.startX = 500});
    line.leftX = 500;
    PageObjectPage target;
    Emit(target);
    auto boxes = ObjectsOf<PageTextBox>(target);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->bounds.left, 1000 + 500);
}

// A line that wraps round a picture in its middle goes on beyond it: the text there is a box of its
// own at the place the line gave it, not the rest of the first box running on under the picture.
TEST_F(FrameTextTest, TheTextBeyondAPictureTheLineWrapsRoundStartsABoxThere) {
    ParagraphNode& line = Line(frame(), u"left right", 280, {.starts = false, .ends = true});
    Positions(line, {0, 100, 200, 300, 400, 3000, 3100, 3200, 3300, 3400, 3500});
    line.lineArray.append(5);  // "right" begins the line's second stretch, past a picture
    PageObjectPage target;
    Emit(target);
    auto boxes = ObjectsOf<PageTextBox>(target);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(TextOf(*boxes[0]), u"left ");
    EXPECT_EQ(boxes[0]->bounds.left, 1000);
    EXPECT_LT(boxes[0]->bounds.left + boxes[0]->bounds.width, 1000 + 3000) << "it ends before the picture";
    EXPECT_EQ(TextOf(*boxes[1]), u"right\u00A0");
    EXPECT_EQ(boxes[1]->bounds.left, 1000 + 3000);
}

// The drawing takes a no-break space for the mark that closes a line and gives it no width, so typed
// ones, as after a list label, are shown as spaces.
TEST_F(FrameTextTest, TypedNoBreakSpacesShowAsSpaces) {
    Line(frame(), u"A.\u00A0\u00A0Increase", 280, {.starts = true, .ends = false});
    PageObjectPage target;
    Emit(target);
    auto boxes = ObjectsOf<PageTextBox>(target);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(TextOf(*boxes[0]), u"A.  Increase");
}

// Spaces that the line squeezed to no width, as those that begin a paragraph's second line, are not
// drawn: the box begins at the first character that has a width, where the line placed it.
TEST_F(FrameTextTest, SpacesOfNoWidthAreNotDrawn) {
    ParagraphNode& line = Line(frame(), u"  two words", 280, {.starts = false, .ends = true});
    Positions(line, {0, 0, 0, 100, 200, 300, 400, 500, 600, 700, 800, 900});
    PageObjectPage target;
    Emit(target);
    auto boxes = ObjectsOf<PageTextBox>(target);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(TextOf(*boxes[0]), u"two words\u00A0");
    EXPECT_EQ(boxes[0]->bounds.left, 1000);
}

// The drawing shows a line in the contextual forms that the line was measured with: Arabic in a
// left-to-right line as well as in a right-to-left one, where a Latin phrase keeps its word order.
TEST_F(FrameTextTest, ArabicIsDrawnInItsContextualFormsAndLatinWordsKeepTheirOrder) {
    ParaProps rightToLeft;
    rightToLeft.paraFlags2 = kRightToLeftParagraph;
    Line(frame(), u"\u0628\u0643\u0645 ab cd", 280);
    Line(frame(), u"ab cd \u0628\u0643\u0645", 560, {.para = Props(rightToLeft)});
    PageObjectPage target;
    Emit(target);
    auto boxes = ObjectsOf<PageTextBox>(target);
    ASSERT_EQ(boxes.size(), 2u);
    const auto shown = [](PageTextBox& box) {
        DisplayOrderBox out(box);
        return ReorderForDisplay(box, out) ? TextOf(out.box) : u"-";
    };
    // beh, kaf and meem in their initial, medial and final forms, read from the right
    EXPECT_EQ(shown(*boxes[0]), u"\uFEE2\uFEDC\uFE91 ab cd\u00A0");
    EXPECT_EQ(shown(*boxes[1]), u"\u00A0\uFEE2\uFEDC\uFE91 ab cd");
}

TEST_F(FrameTextTest, ALeaderFillsItsTabAndAnUnderlinedTabBecomesSpaces) {
    layout.advance = 100;
    ParaProps tabs;
    tabs.tabPos[0] = 2000;
    tabs.tabLeader[0] = 1;
    ParagraphNode& led = Line(frame(), u"a\tb", 280, {.para = Props(tabs)});
    Positions(led, {0, 1000, 2000, 2100});
    TextAttr underlined;
    underlined.flags = TextFlag::kReaderBit2;
    underlined.size = 0;  // a size the document left out
    ParagraphNode& under = Line(frame(), u"c\td", 560, {.attr = Attr(underlined)});
    Positions(under, {0, 100, 1100, 1200});
    PageObjectPage target;
    Emit(target);
    auto boxes = ObjectsOf<PageTextBox>(target);
    std::vector<std::u16string> texts;
    for (PageTextBox* box : boxes)
        texts.push_back(TextOf(*box));
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[1], std::u16string(11, u'.'));
    EXPECT_EQ(boxes[1]->alignment, 2);
    EXPECT_EQ(texts[0], u"a");
    EXPECT_EQ(texts[2], u"b\u00A0");
    // (1100 - 100) x 2 / 200, the size taken when the document gives none.
    EXPECT_EQ(texts[3], u"c" + std::u16string(10, u' ') + u"d\u00A0");
}

TEST_F(FrameTextTest, ALinkWithoutAColourOfItsOwnIsBlueAndUnderlined) {
    auto link = std::make_unique<HyperlinkField>();
    link->linkKind = HyperlinkField::WebAddress;
    link->address = WString::FromCStr("http://example.org/");
    const int32_t slot = document->fieldTable->add(std::move(link));
    for (const bool ownUnderline : {false, true}) {
        TextAttr marker;
        marker.kind = CellKind::Field;
        marker.cellFlags = CellFlag::kFieldStart;
        const uint16_t start = Attr(marker);
        marker.cellFlags = CellFlag::kFieldEnd;
        const uint16_t end = Attr(marker);
        marker.cellFlags = CellFlag::kCountsAsText;
        marker.color = 0xFF000000;
        if (ownUnderline) marker.style = TextStyle::kUnderline;
        ParagraphNode& line = Line(frame(), u"xsitey", 280);
        line.cells().at(0)->attr = start, line.cells().at(0)->unit = char16_t(slot);
        for (int i = 1; i <= 4; ++i)
            line.cells().at(i)->attr = Attr(marker);
        line.cells().at(5)->attr = end, line.cells().at(5)->unit = char16_t(slot);
        PageObjectPage target;
        Emit(target);
        frame().paragraphs()->clear();
        auto boxes = ObjectsOf<PageTextBox>(target);
        ASSERT_EQ(boxes.size(), 1u);
        const PageTextLine& run = *boxes[0]->runs.front();
        EXPECT_EQ(TextOf(*boxes[0]).substr(0, 4), u"site");
        EXPECT_GE(run.hyperlink, 0);
        EXPECT_EQ(FormatOf(run).underline, 1);
        EXPECT_EQ(FormatOf(run).color, ownUnderline ? 0 : 0xFF0000) << ownUnderline;
    }
}

TEST_F(FrameTextTest, VerticalCharactersTurnOrStandUpright) {
    const struct {
        char16_t ch;
        int direction;
        uint16_t rotation;
        int32_t bottom;  // the box's bottom edge
    } cases[] = {{u'A', 0, 90, 1000 + 100 + 400},
                 {0x4E00, 0, 0, 1000 + 400},
                 {0x4E00, 1, 90, 1000 + 100 + 400},
                 {0x4E00, 3, 270, 1000 + 100 + 400}};
    for (const auto& c : cases) {
        PageObjectPage target;
        EmitVerticalGlyph(*output, *document, &target, TextAttr{},
                          {.ch = c.ch,
                           .x = 500,
                           .y = 1000,
                           .columnWidth = 400,
                           .advance = 400,
                           .glyphWidth = 200,
                           .direction = c.direction});
        const auto* box = ObjectAs<PageTextBox>(target.objects.at(0).get());
        EXPECT_EQ(box->rotation, c.rotation) << int(c.ch) << " " << c.direction;
        EXPECT_EQ(box->bounds.left, 500 + 100) << "centred across the column";
        EXPECT_EQ(box->bounds.top, c.bottom) << int(c.ch) << " " << c.direction;
    }
}

// A bullet label in a symbol face that the device cannot show is drawn as a bullet shape in place of
// the character; a bullet of another face, and a numbered label, stay text.
TEST_F(FrameTextTest, ASymbolFaceBulletWithoutAGlyphIsDrawnAsAShape) {
    if (!document->fontTable) document->fontTable = std::make_unique<FontTable>();
    document->listTable = std::make_unique<ListTable>();
    for (const uint16_t style : {uint16_t(127), uint16_t(0)}) {  // a bullet, a decimal number
        auto list = std::make_unique<ListDefinition>();
        auto level = std::make_unique<ListLevel>();
        level->numberStyle = style;
        list->setLevel(0, std::move(level));
        list->levelCount = 1;
        document->listTable->append(std::move(list));
    }
    struct Case {
        const char16_t* face;
        int32_t list;
        bool drawn;
    } cases[] = {{u"wingdings", 1, true}, {u"Arial", 1, false}, {u"Wingdings", 2, false}};
    int32_t n = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        TextAttr label;
        label.cellFlags = CellFlag::kLabelText;
        label.latinFace = document->fontTable->addByName(c.face);
        label.size = 240;
        FrameNode& body = Body(page(++n), {1000, 1000, 9000, 9000});
        ParagraphNode& line = Line(body, u"l\titem", 280);  // the label: its bullet and its tab
        line.cells().at(0)->attr = line.cells().at(1)->attr = Attr(label);
        line.listRef = c.list;
        PageObjectPage target;
        EmitFrameText(*output, *document, &target, &page(n), body);
        const auto shapes = ObjectsOf<PageShape>(target);
        ASSERT_EQ(shapes.size(), c.drawn ? 1u : 0u);
        std::u16string text;
        for (const PageTextBox* box : ObjectsOf<PageTextBox>(target))
            text += TextOf(*box);
        EXPECT_EQ(text.substr(0, 5), c.drawn ? u"item\u00a0" : u"litem");
        if (c.drawn) {
            // Beside the text: above the baseline that the line's box stands on, below the line's top.
            const ObjectBounds& b = shapes[0]->bounds;
            EXPECT_EQ(b.left, 1000);
            EXPECT_GT(b.height, 0);
            EXPECT_GE(b.top, 1000);
            EXPECT_LE(b.top + b.height, 1000 + 280);
        }
    }
}

TEST(ScriptFace, RangesPickTheFace) {
    const struct {
        char16_t c;
        ScriptFace face;
    } cases[] = {{u'A', ScriptFace::Latin},       {0x1100, ScriptFace::EastAsian},
                 {0x3042, ScriptFace::EastAsian}, {0xAC00, ScriptFace::EastAsian},
                 {0xE000, ScriptFace::Latin},     {0xFF21, ScriptFace::Latin},
                 {0xFE30, ScriptFace::EastAsian}, {0xFB01, ScriptFace::Latin}};
    for (const auto& [c, face] : cases)
        EXPECT_EQ(ScriptFaceOf(c), face) << int(c);
}

}  // namespace
}  // namespace kx
