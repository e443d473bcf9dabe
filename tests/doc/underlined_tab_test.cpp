// A form's blank lines: tabs under a single underline draw their rule across the gap they span.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../graphics/sheet_writer.h"
#include "../wordproc/output/rendered_page_drawing.h"
#include "base/ole_file.h"
#include "doc/builder/doc_model_builder.h"
#include "doc/file/doc_reader.h"
#include "doc_fixture.h"
#include "graphics/text/font_test_support.h"
#include "wordproc/layout/document_layout.h"
#include "wordproc/model/note_settings.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/output/page_output.h"

namespace kx {
namespace {

constexpr int32_t kTwipsPerPixel = 15;

// The first page of the .doc drawn; null when it does not open or draw.
DibPtr DrawFirstPage(test::DocFixture& fixture) {
    const std::vector<uint8_t> bytes = fixture.Build();
    OleFile ole;
    if (!ole.OpenMemory(bytes)) return nullptr;
    DocReader reader(ole);
    if (reader.open() != DocError::None) return nullptr;
    WpDocument document;
    document.engineRecord = std::make_unique<NoteSettingsBlock>();
    DocModelBuilder builder(reader, document);
    for (int steps = 0; !builder.complete() && steps < 20; ++steps) {
        builder.setTargetPage(kDocNoTargetPage);
        builder.buildStep();
    }
    for (int32_t n = 1; !IsLayoutFinished(document) && n < 10; ++n)
        LayoutDocumentPage(&document, n);
    WpPageOutput output;
    RenderedPage rendered;
    if (!output.renderPage(document, 1, rendered)) return nullptr;
    return test::DrawRenderedPage(rendered, kTwipsPerPixel);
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

class UnderlinedTab : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(CreateFontEngine(test::DebianFontSources()), nullptr); }
};

// "Name:" then three tabs, "Date:" then two: with the tabs under sprmCKul 1 each run of tabs draws a
// rule over the default tab stops it crosses (more than an inch); without it nothing longer than a
// letter's stroke is drawn.
TEST_F(UnderlinedTab, ARunOfUnderlinedTabsRulesTheGapItSpans) {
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

}  // namespace
}  // namespace kx
