// VML drawings on printed pages: a shape behind the text stays under the paragraph's shading while
// one in front covers it, a group's member turned a quarter stands on its side, and a shape's image
// data fills its box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing_fixture.h"

namespace kx::test {
namespace {

// At 72 dots per inch a pixel is 20 twips, a point.
constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00, kWhite = 0xFFFFFF;
constexpr uint32_t kOrange = 0xFF8000;

// The first page of a document whose body is `body`, printed at 72 dots per inch.
PagePixels FirstPage(const std::string& body, std::vector<DocxRelatedPart> related = {}) {
    return PrintFirstPage(DocxPackage{.body = body, .related = std::move(related)});
}

const char* const kVml =
    R"( xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office")";

std::string Picture(const std::string& vml) {
    return std::string("<w:p><w:r><w:pict") + kVml + ">" + vml + "</w:pict></w:r></w:p>";
}

// A paragraph shaded blue across the text column, on the page's first line.
const std::string kShadedParagraph =
    R"(<w:p><w:pPr><w:shd w:val="clear" w:color="auto" w:fill="0000FF"/></w:pPr><w:r><w:t>x</w:t></w:r></w:p>)";

TEST(VmlPages, ShapeBehindTheTextStaysUnderIt) {
    // A red page-sized rectangle, behind the text (negative z-order) or in front of it.
    const auto page = [&](const char* zIndex) {
        return FirstPage(
            kShadedParagraph +
            Picture(std::string(R"(<v:rect style="position:absolute;margin-left:0;margin-top:0;)"
                                R"(width:595pt;height:842pt;mso-position-horizontal-relative:page;)"
                                R"(mso-position-vertical-relative:page;z-index:)") +
                    zIndex + R"(" fillcolor="red" stroked="f"/>)"));
    };
    // Inside the shaded paragraph, right of its one letter; and in the page's corner.
    const int x = 400, y = 92;
    const PagePixels behind = page("-1");
    ASSERT_GT(behind.width, 0);
    EXPECT_EQ(behind.at(x, y), kBlue);
    EXPECT_EQ(behind.at(10, 10), kRed);
    const PagePixels front = page("1");
    ASSERT_GT(front.width, 0);
    EXPECT_EQ(front.at(x, y), kRed);
}

TEST(VmlPages, GroupMemberTurnedAQuarterStandsOnItsSide) {
    // In a group 200 x 200 points at (100pt, 100pt) of the page, a bar 100 x 20 points at its
    // centre, turned a quarter: it stands 20 points wide and 100 tall about the same centre.
    const PagePixels page = FirstPage(Picture(
        R"(<v:group style="position:absolute;margin-left:100pt;margin-top:100pt;width:200pt;height:200pt;)"
        R"(mso-position-horizontal-relative:page;mso-position-vertical-relative:page" coordsize="200,200">)"
        R"(<v:rect style="position:absolute;left:50;top:90;width:100;height:20;rotation:90" fillcolor="lime" stroked="f"/>)"
        R"(</v:group>)"));
    ASSERT_GT(page.width, 0);
    const int cx = 200, cy = 200;  // the bar's centre on the page, in points
    EXPECT_EQ(page.at(cx, cy), kGreen);
    EXPECT_EQ(page.at(cx, cy - 40), kGreen);
    EXPECT_EQ(page.at(cx, cy + 40), kGreen);
    EXPECT_NE(page.at(cx - 40, cy), kGreen);
    EXPECT_NE(page.at(cx + 40, cy), kGreen);
}

TEST(VmlPages, GroupTurnedAQuarterTurnsItsMembersAboutItsCentre) {
    // A group 200 x 100 points at (100pt, 100pt), turned a quarter clockwise: it stands 100 wide
    // and 200 tall about its centre (200pt, 150pt), its top-left square now at the top right.
    const PagePixels page = FirstPage(Picture(
        R"(<v:group style="position:absolute;margin-left:100pt;margin-top:100pt;width:200pt;height:100pt;)"
        R"(rotation:90;mso-position-horizontal-relative:page;mso-position-vertical-relative:page" coordsize="200,100">)"
        R"(<v:rect style="position:absolute;left:0;top:0;width:200;height:100" fillcolor="blue" stroked="f"/>)"
        R"(<v:rect style="position:absolute;left:0;top:0;width:50;height:50" fillcolor="lime" stroked="f"/>)"
        R"(</v:group>)"));
    ASSERT_GT(page.width, 0);
    EXPECT_EQ(page.at(225, 75), kGreen);
    EXPECT_EQ(page.at(175, 75), kBlue);
    EXPECT_EQ(page.at(200, 230), kBlue);
    EXPECT_EQ(page.at(120, 150), kWhite);
    EXPECT_EQ(page.at(280, 150), kWhite);
}

TEST(VmlPages, ImageDataShowsItsPictureInTheShapesBox) {
    // A 100 x 100 point picture at (100pt, 100pt) of the page.
    const PagePixels page = FirstPage(
        Picture(
            R"(<v:shape type="#_x0000_t75" style="position:absolute;margin-left:100pt;margin-top:100pt;)"
            R"(width:100pt;height:100pt;mso-position-horizontal-relative:page;mso-position-vertical-relative:page">)"
            R"(<v:imagedata r:id="rIdPicture" o:title=""/></v:shape>)"),
        {PngPart("rIdPicture", "media/image1.png", 8, 8, kOrange)});
    ASSERT_GT(page.width, 0);
    EXPECT_EQ(page.at(120, 150), kOrange);
    EXPECT_EQ(page.at(190, 150), kOrange);
    EXPECT_EQ(page.at(210, 150), kWhite);
    EXPECT_EQ(page.at(150, 90), kWhite);
}

}  // namespace
}  // namespace kx::test
