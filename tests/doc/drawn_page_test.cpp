// .doc pages read, laid out and drawn: the rules that tabs and table cells draw, or leave out.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../graphics/sheet_writer.h"
#include "doc_fixture.h"
#include "drawn_doc_page.h"
#include "graphics/text/font_test_support.h"

namespace kx {
namespace {

constexpr int32_t kTwipsPerPixel = 15;

// The first page of the .doc drawn; null when it does not open or draw.
DibPtr DrawFirstPage(test::DocFixture& fixture) {
    return test::DrawFirstDocPage(fixture.Build(), kTwipsPerPixel);
}

// The longest row of dark pixels on the page.
int32_t LongestDarkRow(const Dib& dib) {
    int32_t longest = 0;
    for (int y = 0; y < dib.height(); ++y) {
        const uint16_t* row = DibRow16(dib, y);
        int32_t run = 0;
        for (int x = 0; x < dib.width(); ++x) {
            const uint16_t pixel = row[x];
            run = (pixel >> 11) < 0x10 ? run + 1 : 0;  // red below half: ink on white
            longest = std::max(longest, run);
        }
    }
    return longest;
}

class DrawnDocPage : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(CreateFontEngine(test::DebianFontSources()), nullptr); }
};

// "Name:" then three tabs, "Date:" then two: with the tabs under sprmCKul 1 each run of tabs draws a
// rule over the default tab stops it crosses (more than an inch); without it nothing longer than a
// letter's stroke is drawn.
TEST_F(DrawnDocPage, ARunOfUnderlinedTabsRulesTheGapItSpans) {
    const std::vector<uint8_t> underlined = {0x3E, 0x2A, 0x01};  // sprmCKul single
    for (const bool ruled : {false, true}) {
        test::DocFixture fixture;
        fixture.text = "Name:\t\t\tDate:\t\t\r";
        fixture.runs = {{5, {}},
                        {8, ruled ? underlined : std::vector<uint8_t>{}},
                        {13, {}},
                        {15, ruled ? underlined : std::vector<uint8_t>{}},
                        {16, {}}};
        const DibPtr page = DrawFirstPage(fixture);
        ASSERT_TRUE(page) << ruled;
        if (ruled) {
            EXPECT_GT(LongestDarkRow(*page), 1440 / kTwipsPerPixel);
            EXPECT_TRUE(test::WriteSheet(*page, "doc-underlined-tabs"));
        } else {
            EXPECT_LT(LongestDarkRow(*page), 240 / kTwipsPerPixel);
        }
    }
}

// A one-cell table used as a heading under single table borders: a cell whose four borders are the
// file's "no border" (every bit set) draws no box; cell borders of type 0 leave the table's to draw.
TEST_F(DrawnDocPage, ACellThatSaysItHasNoBorderDrawsNoBoxUnderTheTablesBorders) {
    const std::vector<uint8_t> plain = {0x00, 0x00};
    const std::vector<uint8_t> inCell = {0x00, 0x00, 0x16, 0x24, 0x01};  // sprmPFInTable
    for (const bool nil : {false, true}) {
        // sprmPFInTable, sprmPFTtp; sprmTDefTable: one cell 0..9000 and its TC80; then
        // sprmTTableBorders80: six single black borders.
        std::vector<uint8_t> rowEnd = {0x00, 0x00, 0x16, 0x24, 0x01, 0x17, 0x24, 0x01, 0x08,
                                       0xD6, 0x1A, 0x00, 0x01, 0x00, 0x00, 0x28, 0x23};
        rowEnd.insert(rowEnd.end(), 4, 0x00);  // the TC80's flags and width
        rowEnd.insert(rowEnd.end(), 16, nil ? 0xFF : 0x00);
        rowEnd.insert(rowEnd.end(), {0x05, 0xD6, 0x18});
        for (int side = 0; side < 6; ++side)
            rowEnd.insert(rowEnd.end(), {0x04, 0x01, 0x01, 0x00});
        test::DocFixture fixture;
        fixture.text =
            "Before\rHeading\x07\x07"
            "After\r";
        fixture.paragraphEnds = {7, 15, 16, 22};
        fixture.paragraphPapx = {plain, inCell, rowEnd, plain};
        fixture.runs = {{22, {}}};
        const DibPtr page = DrawFirstPage(fixture);
        ASSERT_TRUE(page) << nil;
        if (nil) {
            EXPECT_LT(LongestDarkRow(*page), 240 / kTwipsPerPixel);
            EXPECT_TRUE(test::WriteSheet(*page, "doc-cell-without-border"));
        } else {
            EXPECT_GT(LongestDarkRow(*page), 8000 / kTwipsPerPixel);
        }
    }
}

}  // namespace
}  // namespace kx
