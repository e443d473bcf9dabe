#include <gtest/gtest.h>

#include "graphics/text/font_test_support.h"
#include "present/model/slide_builders.h"
#include "present/model/text_layout.h"

namespace kx {
namespace {

class SlideTextLayout : public test::FontEngineTest {
  protected:
    SlideTextContext Context() { return {.formats = formats, .measurer = measurer}; }

    SlideRunFormatTable formats;
    SlideTextMeasurer measurer;
    SlideModel model;
};

TEST_F(SlideTextLayout, SpacingBecomesPointsAndTheFrameEndsHaveNone) {
    SlideShape& shape = test::TextShape(model, 0, 0, 20000, 5000);
    const uint32_t run = test::AddRun(formats, 24);
    for (const char16_t* text : {u"one", u"two", u"three"}) {
        auto p = test::Paragraph(text, run);
        p->spaceBefore = 50;
        p->spaceAfter = 50;
        shape.AddParagraph(std::move(p));
    }
    SlideTextContext context = Context();
    LayoutHorizontalText(shape, false, context);
    ASSERT_EQ(shape.laidOutLines.size(), 3u);
    const SlideParagraph& first = *shape.laidOutLines[0];
    const SlideParagraph& middle = *shape.laidOutLines[1];
    const SlideParagraph& last = *shape.laidOutLines[2];
    EXPECT_EQ(first.lineSpacing, 28) << "24 x 100 / 83";
    EXPECT_EQ(first.spaceBefore, 0);
    EXPECT_EQ(first.spaceAfter, 14);
    EXPECT_EQ(middle.spaceBefore, 14);
    EXPECT_EQ(last.spaceAfter, 0);
}

TEST_F(SlideTextLayout, AReturnAtTheEndAddsALineOfItsOwn) {
    SlideShape& shape = test::TextShape(model, 0, 0, 20000, 5000);
    shape.AddParagraph(test::Paragraph(u"text\r", test::AddRun(formats, 18)));
    SlideTextContext context = Context();
    LayoutHorizontalText(shape, false, context);
    ASSERT_EQ(shape.laidOutLines.size(), 2u);
    EXPECT_EQ(shape.laidOutLines[0]->position, LinePosition::First);
    EXPECT_EQ(shape.laidOutLines[1]->position, LinePosition::Last);
    ASSERT_EQ(shape.laidOutLines[1]->cells.size(), 1u);
    EXPECT_EQ(shape.laidOutLines[1]->cells[0].ch, kCharReturn);
}

TEST_F(SlideTextLayout, NoBreakSpacesAreLaidOutAsSpaces) {
    SlideShape& shape = test::TextShape(model, 0, 0, 20000, 5000);
    shape.AddParagraph(test::Paragraph(u"a\u00A0b", test::AddRun(formats, 18)));
    SlideTextContext context = Context();
    LayoutHorizontalText(shape, false, context);
    EXPECT_EQ(shape.laidOutLines[0]->cells[1].ch, kCharSpace);
    EXPECT_GT(shape.laidOutLines[0]->cells[1].advance, 0);
}

// A character beyond U+FFFF takes two cells: it is measured once, on its high unit, and a line
// break never parts the two.
TEST_F(SlideTextLayout, ASurrogatePairIsOneCharacter) {
    const uint32_t run = test::AddRun(formats, 18);
    SlideShape& wide = test::TextShape(model, 0, 0, 20000, 5000);
    wide.AddParagraph(test::Paragraph(u"\U0001D400\U0001D400", run));
    SlideTextContext context = Context();
    LayoutHorizontalText(wide, false, context);
    ASSERT_EQ(wide.laidOutLines.size(), 1u);
    const auto& cells = wide.laidOutLines[0]->cells;
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_GT(cells[0].advance, 0);
    EXPECT_EQ(cells[1].advance, 0);
    EXPECT_EQ(cells[2].advance, cells[0].advance);
    EXPECT_EQ(cells[3].advance, 0);

    // A box narrower than one letter: a line for each letter, each with both its units.
    SlideShape& narrow = test::TextShape(model, 0, 0, 10, 5000);
    narrow.AddParagraph(test::Paragraph(u"\U0001D400\U0001D400", run));
    LayoutHorizontalText(narrow, false, context);
    ASSERT_EQ(narrow.laidOutLines.size(), 2u);
    for (const SlideParagraph* line : narrow.laidOutLines)
        EXPECT_EQ(line->cells.size(), 2u);
}

TEST_F(SlideTextLayout, AnOverflowingTabMovesToTheNextLineOnce) {
    SlideShape& shape = test::TextShape(model, 0, 0, 3000, 5000);
    shape.text->tabStops.push_back({.position = 5000, .kind = 0});
    shape.AddParagraph(test::Paragraph(u"ab\tc", test::AddRun(formats, 18)));
    SlideTextContext context = Context();
    LayoutHorizontalText(shape, false, context);
    ASSERT_EQ(shape.laidOutLines.size(), 3u) << "ab | the tab, which still overflows and stays | c";
    EXPECT_EQ(shape.laidOutLines[1]->cells.size(), 1u);
    EXPECT_EQ(shape.laidOutLines[1]->cells.front().ch, kCharTab);
}

TEST_F(SlideTextLayout, VerticalLinesThatStartWithATabStillMoveOn) {
    SlideShape& shape = test::TextShape(model, 0, 0, 5000, 300);
    shape.text->verticalFlow = 1;
    shape.AddParagraph(test::Paragraph(u"\tAB\tCD", test::AddRun(formats, 18)));
    SlideTextContext context = Context();
    LayoutVerticalText(shape, false, context);
    size_t cells = 0;
    for (const SlideParagraph* line : shape.laidOutLines) {
        EXPECT_FALSE(line->cells.empty());
        cells += line->cells.size();
    }
    EXPECT_EQ(cells, 6u);
}

TEST_F(SlideTextLayout, TabStopsAndDefaultTabs) {
    SlideShape& shape = test::TextShape(model, 0, 0, 20000, 5000);
    SlideParagraph line;
    EXPECT_EQ(NextTabStop(shape, line, 100, 150), 676) << "the next multiple of 576 from the base";
    shape.text->tabStops.push_back({.position = 2000, .kind = 0});
    EXPECT_EQ(NextTabStop(shape, line, 100, 150), 2100);
    line.defaultTabSize = 0;
    EXPECT_EQ(NextTabStop(shape, line, 100, 3000), 3000) << "no tab size leaves x";
}

TEST_F(SlideTextLayout, AHangingFirstLineTabsToWhereTheLaterLinesStart) {
    SlideShape& shape = test::TextShape(model, 0, 0, 20000, 5000);
    SlideParagraph line;
    line.leftMargin = 3000;
    const struct {
        int32_t x, next;
        const char* why;
    } cases[] = {
        {100, 3100, "a short label reaches the hanging indent"},
        {2500, 3100, "so does a long one that ends before it"},
        {3100, 3556, "past the indent, the default tabs go on"},
        {4000, 4132, "from the base"},
    };
    for (const auto& [x, next, why] : cases)
        EXPECT_EQ(NextTabStop(shape, line, 100, x), next) << why;
    line.bullet = std::make_unique<SlideBullet>();
    EXPECT_EQ(NextTabStop(shape, line, 100, 100), 676) << "after a bullet the text starts there already";
}

TEST_F(SlideTextLayout, DistributedLinesSpreadWithoutDividingByZero) {
    SlideShape& shape = test::TextShape(model, 0, 0, 5000, 5000);
    SlideTextContext context = Context();
    auto one = test::Paragraph(u"x", test::AddRun(formats, 18), kAlignDistribute);
    const TrailingSpan span = FindTrailingSpan(*one, true, context);
    EXPECT_EQ(span.count, 1);
    EXPECT_EQ(DistributedGap(shape, *one, span, true, context), 0);
}

TEST_F(SlideTextLayout, BulletWidthsFollowTheCharacter) {
    SlideShape& shape = test::TextShape(model, 0, 0, 5000, 5000);
    SlideTextContext context = Context();
    auto p = test::Paragraph(u"x", test::AddRun(formats, 20));
    p->bullet = std::make_unique<SlideBullet>();
    EXPECT_EQ(BulletWidth(shape, *p, context), int32_t(400 * 0.296) + 10);
    p->bullet->ch = u'Q';
    EXPECT_EQ(BulletWidth(shape, *p, context), 410) << "a character outside the table counts whole";
    p->leftMargin = 500, p->firstIndent = 100;
    EXPECT_EQ(TextStartX(shape, *p, 1000, true, context), 1500);
    EXPECT_EQ(BulletAdvance(shape, *p, context), -400);
}

// A word that overflows after another moves whole to the next line, unless the paragraph lets
// Latin words break anywhere; East Asian text breaks before any character, unless it is told not to.
TEST_F(SlideTextLayout, LineBreakRulesDecideWhereAnOverflowingWordBreaks) {
    const uint32_t run = test::AddRun(formats, 18);
    const struct {
        const char16_t* text;
        uint8_t latin, eastAsianAll, eastAsianAny;
        size_t firstLineCells;
    } cases[] = {
        {u"ab cdefghijklmnop", 0, 1, 0, 3},
        {u"ab \u4E00\u4E8C\u4E09\u56DB\u4E94\u516D\u4E03\u516B\u4E5D\u5341\u4E00\u4E8C\u4E09", 0, 0, 0, 3},
    };
    SlideTextContext context = Context();
    for (const auto& c : cases) {
        for (const bool breaks : {false, true}) {
            SlideShape& shape = test::TextShape(model, 0, 0, 2000, 5000);
            auto p = test::Paragraph(c.text, run);
            p->latinBreak = breaks ? 1 : c.latin;
            p->eastAsianBreakAll = c.eastAsianAll;
            p->eastAsianBreakAny = breaks ? 1 : c.eastAsianAny;
            shape.AddParagraph(std::move(p));
            LayoutHorizontalText(shape, false, context);
            ASSERT_GE(shape.laidOutLines.size(), 2u);
            const size_t first = shape.laidOutLines[0]->cells.size();
            if (breaks)
                EXPECT_GT(first, c.firstLineCells) << "the word breaks inside: " << first;
            else
                EXPECT_EQ(first, c.firstLineCells) << "the word moves whole";
        }
    }
}

}  // namespace
}  // namespace kx
