#include "wordproc/model/page_numbers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace kx {
namespace {

TEST(PageNumberRanges, FindsTheRangeOfAPage) {
    PageNumberRanges ranges;
    ASSERT_EQ(ranges.count(), 1u);
    ranges.at(0)->pageCount = 3;
    PageNumberRange& added = ranges.add();
    added.firstPage = 4;
    added.startNumber = 10;
    const PageNumberRange& first = *ranges.at(0);
    PageNumberRange& second = *ranges.at(1);
    EXPECT_EQ(&ranges.find(5), &second);
    EXPECT_EQ(ranges.displayNumber(5, 9), 11);
    EXPECT_EQ(ranges.displayNumber(2, 9), 2);
    EXPECT_EQ(ranges.displayNumber(0, 9), 0);
    EXPECT_EQ(ranges.displayNumber(2, 0), 0);
    EXPECT_EQ(ranges.at(2), nullptr);

    // A range whose first page is 0 ends the list: later pages fall back to the first range.
    second.firstPage = 0;
    EXPECT_EQ(&ranges.find(5), &first);
    ranges.reset(1);
    EXPECT_EQ(second.firstPage, 1);
    EXPECT_EQ(second.startNumber, 1);
    EXPECT_EQ(second.distance, 113);
}

TEST(PageNumberRanges, TellsOddPagesApartOnlyWhenAsked) {
    PageNumberRanges ranges;
    EXPECT_FALSE(ranges.isOddPage(3));
    ranges.oddEvenMode = 1;
    EXPECT_FALSE(ranges.isOddPage(3));  // parity 0 swaps odd and even
    EXPECT_TRUE(ranges.isOddPage(4));
    ranges.parity = 1;
    EXPECT_TRUE(ranges.isOddPage(3));
    EXPECT_FALSE(ranges.isOddPage(-3));
}

TEST(FormatPageNumberText, AppendsTheNumberWithinTheBuffer) {
    PageNumberRange range;
    range.decoration = PageNumberRange::kDashes;
    char text[kPageNumberTextCapacity] = "p";
    EXPECT_EQ(FormatPageNumberText(range, text, sizeof text, 7, true, true), 5u);
    EXPECT_STREQ(text, "p- 7 -");
    EXPECT_EQ(FormatPageNumberText(range, text, sizeof text, 0, true, true), 0u);
    EXPECT_STREQ(text, "p- 7 -");

    range.numberStyle = 5;  // a Korean syllable is stored as its two bytes
    char korean[8] = "";
    EXPECT_EQ(FormatPageNumberText(range, korean, sizeof korean, 1, false, false), 1u);
    EXPECT_EQ(std::string(korean), std::string("\xAC\x00", 1));

    // A full buffer takes what fits whole and stays terminated.
    range.numberStyle = 0;
    char small[6] = "ab";
    EXPECT_EQ(FormatPageNumberText(range, small, sizeof small, 1234, true, true), 3u);
    EXPECT_STREQ(small, "ab- 1");
}

}  // namespace
}  // namespace kx
