// Character measuring: the advance cache and the cells measured by their own rules.
#include <gtest/gtest.h>

#include "wordproc/layout/cell_measure.h"
#include "wordproc/layout/char_advance.h"
#include "wordproc/layout/line_fixture.h"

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
}

}  // namespace
}  // namespace kx::test
