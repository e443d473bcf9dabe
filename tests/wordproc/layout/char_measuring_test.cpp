// Character measuring: the advance cache, the cells measured by their own rules and the bottom of a
// paragraph.
#include <gtest/gtest.h>

#include "wordproc/document_type.h"
#include "wordproc/layout/cell_measure.h"
#include "wordproc/layout/char_advance.h"
#include "wordproc/layout/line_fixture.h"
#include "wordproc/layout/paragraph_geometry.h"

namespace kx::test {
namespace {

TEST(CharAdvanceCache, AnswersOnlyForTheAttributeAndUnitItWasGiven) {
    CharAdvanceCache cache;
    TextAttr attr;
    int32_t advance = 0;
    EXPECT_FALSE(cache.find(3, attr, u'a', advance));
    cache.store(3, attr, u'a', 111);
    ASSERT_TRUE(cache.find(3, attr, u'a', advance));
    EXPECT_EQ(advance, 111);
    EXPECT_FALSE(cache.find(3, attr, u'b', advance));
    EXPECT_FALSE(cache.find(4, attr, u'a', advance));
    TextAttr bigger = attr;
    bigger.size = 400;
    EXPECT_FALSE(cache.find(3, bigger, u'a', advance));
    cache.clear();
    EXPECT_FALSE(cache.find(3, attr, u'a', advance));
}

TEST_F(LineLayoutTest, SpecialCharactersAndPageNumbersMeasureByTheirOwnRules) {
    EXPECT_EQ(MeasureCharAdvance(document.get(), 0, 12, nullptr, 0, nullptr), 100000);
    for (char16_t c : {u'\t', u'\n', u'\v'})
        EXPECT_EQ(MeasureCharAdvance(document.get(), 0, c, nullptr, 0, nullptr), 0);
    document->pages->append(std::make_unique<WpPage>(document->pages.get()));
    document->pages->append(std::make_unique<WpPage>(document->pages.get()));
    const struct {
        int style;
        const char* text;
    } cases[] = {{PageNumberStyle::kUpperRoman, "III"},
                 {PageNumberStyle::kLowerRoman, "iii"},
                 {PageNumberStyle::kPageCount, "3"},
                 {0, "3"}};
    for (const auto& c : cases) {
        WString text;
        FieldCellText(document.get(), 3, c.style, text);
        EXPECT_TRUE(text.EqualsCStr(c.text)) << c.style;
    }
    // Shown on the template pages, a page-number field stands for any page.
    document->optionBits[0] |= 0x02;
    WString shown;
    FieldCellText(document.get(), 3, PageNumberStyle::kUpperRoman, shown);
    EXPECT_TRUE(shown.EqualsCStr("#"));
}

// A space measured without its cells has no neighbours to go by: in a Word document too it takes
// half the East Asian size, not the face's space.
TEST_F(LineLayoutTest, ASpaceWithoutItsCellsIsHalfTheEastAsianSize) {
    document->optionBits[2] |= WpDocument::kFromWordReader;
    TextAttr attr;
    attr.size = 400;           // East Asian
    attr.smallCapsSize = 200;  // Latin
    const auto index = static_cast<uint16_t>(document->textAttrTable.intern(attr));
    EXPECT_EQ(MeasureCharAdvance(document.get(), index, u' ', nullptr, 0, nullptr), 200);
    // A horizontal scale takes the percentage in single precision: 100 x 0.53 falls just short of 53.
    attr.size = 200;
    attr.scale = attr.scale2 = 53;
    const auto scaled = static_cast<uint16_t>(document->textAttrTable.intern(attr));
    EXPECT_EQ(MeasureCharAdvance(document.get(), scaled, u' ', nullptr, 0, nullptr), 52);
}

// A paragraph's bottom takes its space after, except in the documents whose shapes grow a step at a
// time.
TEST_F(LineLayoutTest, ParagraphBottomLeavesOutTheSpaceAfterOnlyInStepwiseDocuments) {
    FrameNode& frame = Frame(5000);
    ParaProps props;
    props.spaceAfter = 240;
    ParagraphNode& p = Paragraph(frame, u"text\n", props);
    p.flags40 |= ParagraphNode::kEndsParagraph;
    p.lineBottom = 1000;
    p.lineBelow = 50;
    const int32_t withSpace = ParagraphBottom(&frame, &p);
    document->documentType = kWpTypeDeck;
    EXPECT_EQ(withSpace - ParagraphBottom(&frame, &p), 240);
}

}  // namespace
}  // namespace kx::test

namespace kx::test {
namespace {

// Letter spacing follows each cell: a fixed amount in twips, or a percentage of its advance rounded
// half away from zero, so that condensed text narrows by as much as expanded text widens. Thai
// marks measure 50 twips here, so halves show.
TEST_F(LineLayoutTest, LetterSpacingIsAPercentageOfTheAdvanceOrTwips) {
    const struct {
        int16_t spacing;
        bool inTwips;
        char16_t unit;
        int32_t width;  // advance and spacing
    } cases[] = {
        {30, false, u'a', 130},  {30, true, u'a', 130},   {30, true, 0x0E31, 80}, {3, false, 0x0E31, 52},
        {-3, false, 0x0E31, 48}, {-1, false, 0x0E31, 49}, {-30, false, u'a', 70}, {0, false, u'a', 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spacing << (c.inTwips ? " twips " : "% ") << int(c.unit));
        SetUp();
        TextAttr attr;
        attr.spacing = c.spacing;
        if (c.inTwips) attr.flags |= TextFlag::kSpacingInTwips;
        const auto index = static_cast<uint16_t>(document->textAttrTable.intern(attr));
        FrameNode& frame = Frame(5000);
        ParaProps props;
        props.alignFlags = 0;
        ParagraphNode& node = Paragraph(frame, std::u16string{c.unit, u'b', u'\n'}, props);
        for (int32_t i = 0; i < 2; ++i)
            node.charAt(i)->attr = index;
        LayOut(frame);
        const std::vector<int32_t> x = CellX(node);
        ASSERT_EQ(x.size(), 3u);
        EXPECT_EQ(x[1] - x[0], c.width);
        TearDown();
    }
}

}  // namespace
}  // namespace kx::test

namespace kx::test {
namespace {

struct Measured {
    std::vector<int32_t> advance, height;
    int32_t lineHeight;
};

// Cells measured the way a line measures them before it is filled.
Measured MeasureLine(WpDocument& document, FrameNode& frame, ParagraphNode& node,
                     const CharMeasurer& measurer) {
    LineLayoutState state(&measurer);
    EXPECT_TRUE(state.beginNode(&document, document.pages->at1(1), &frame, &node));
    EXPECT_TRUE(state.computeTextBox());
    EXPECT_TRUE(state.measureCells(0));
    Measured m{.advance = {}, .height = {}, .lineHeight = state.lineHeight};
    for (int32_t i = 0; i < node.charCount(); ++i) {
        m.advance.push_back(state.advance[size_t(i)]);
        m.height.push_back(state.height[size_t(i)]);
    }
    return m;
}

// Latin characters stand as high as their small-capitals size and East Asian ones their full size; a
// line end takes the lowest height before it; an empty line is one paragraph mark, one twip wide
// and as high as its font. In vertical text a character drawn upright exchanges its advance and
// height, and one drawn turned, such as a bracket, keeps them.
TEST_F(LineLayoutTest, CellsTakeTheHeightsOfTheirScriptAndDirection) {
    TextAttr attr;
    attr.size = 400;
    attr.smallCapsSize = 300;
    const auto index = static_cast<uint16_t>(document->textAttrTable.intern(attr));
    const auto withAttr = [&](ParagraphNode& node) {
        for (CharCell& cell : node.cells())
            cell.attr = index;
        return &node;
    };
    FrameNode& frame = Frame(5000);
    ParagraphNode& mixed = *withAttr(Paragraph(frame, u"a\u4E00\n"));
    const Measured m = MeasureLine(*document, frame, mixed, measurer);
    EXPECT_EQ(m.height, (std::vector<int32_t>{300, 400, 300}));
    EXPECT_EQ(m.lineHeight, 400);

    ParagraphNode& empty = *withAttr(Paragraph(frame, u"\n"));
    const Measured e = MeasureLine(*document, frame, empty, measurer);
    EXPECT_EQ(e.advance, (std::vector<int32_t>{1}));
    EXPECT_EQ(e.height, (std::vector<int32_t>{400}));

    FrameNode& vertical = Frame(5000, 100000, FrameKind::TextBox);
    vertical.direction = TextDirection::Vertical;
    ParagraphNode& turned = *withAttr(Paragraph(vertical, u"a(\n"));
    const Measured v = MeasureLine(*document, vertical, turned, measurer);
    EXPECT_EQ(v.advance[0], 300);
    EXPECT_EQ(v.height[0], 100);
    EXPECT_EQ(v.advance[1], 100);
    EXPECT_EQ(v.height[1], 300);
}

}  // namespace
}  // namespace kx::test
