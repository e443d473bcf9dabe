// Drawings as the page shows them, printed at 72 dpi (20 twips a pixel): pictures at their
// rectangles, text wrapped round a floating one, a watermark behind the text, the page background;
// the shading behind text and the rules round it.
#include <gtest/gtest.h>

#include "docx/load/docx_loader.h"
#include "drawing_fixture.h"
#include "frame/document/wp_document_reader.h"
#include "ooxml/process_diagram.h"
#include "support/scratch_folder.h"
#include "wordproc/word_readers.h"

namespace kx::test {
namespace {

constexpr int64_t kInch = kEmuPerInch;
constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kYellow = 0xFFFF00, kWhite = 0xFFFFFF;
// A Letter page with one-inch margins: the body starts 72 pixels in.
const std::string kSection =
    "<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
    "w:bottom=\"1440\" "
    "w:left=\"1440\" w:header=\"720\" w:footer=\"720\"/></w:sectPr>";

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;  // exclusive right and bottom
    bool operator==(const Box&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "{" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << "}";
}

// Whether a drawn pixel shows `color`, as near as the device's colour depth keeps it.
bool IsNear(uint32_t pixel, uint32_t color) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((pixel >> shift) & 0xFF) - int((color >> shift) & 0xFF)) > 24) return false;
    return true;
}

// The box of the pixels near `color`; empty when none is.
Box BoxOf(const PagePixels& page, uint32_t color) {
    Box box{page.width, page.height, 0, 0};
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (IsNear(page.at(x, y), color))
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
    return box.right == 0 ? Box{} : box;
}

bool IsDark(uint32_t pixel) {
    return ((pixel >> 16) & 0xFF) < 96 && ((pixel >> 8) & 0xFF) < 96 && (pixel & 0xFF) < 96;
}

int DarkPixels(const PagePixels& page, const Box& box) {
    int n = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            n += IsDark(page.at(x, y));
    return n;
}

std::string Words(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "wrapped words ";
    return Paragraph(text);
}

TEST(DocxDrawingPage, AnInlinePictureStandsAtItsRectangle) {
    DocxPackage package{.body = DrawingParagraph(InlineDrawing(2 * kInch, kInch,
                                                               PictureGraphic("rIdImg", 2 * kInch, kInch))) +
                                kSection};
    package.related = {PngPart("rIdImg", "red.png", 8, 4, kRed)};
    const PagePixels page = PrintFirstPage(package);
    ASSERT_EQ(page.width, 612);
    const Box red = BoxOf(page, kRed);
    EXPECT_EQ(red.right - red.left, 144) << red;
    EXPECT_EQ(red.bottom - red.top, 72) << red;
    EXPECT_EQ(red.left, 72) << red;
    EXPECT_NEAR(red.top, 72, 2) << red;
}

// The first row below `from` that holds a dark pixel between x0 and x1; -1 when none does.
int FirstDarkRowBelow(const PagePixels& page, int from, int x0, int x1) {
    for (int y = from; y < page.height; ++y)
        if (DarkPixels(page, {x0, y, x1, y + 1}) > 0) return y;
    return -1;
}

TEST(DocxDrawingPage, AnInlinePicturesEffectsTakeRoomAboveAndBelowItOnItsLine) {
    // A shadow reaching a quarter of an inch above and below the picture: 18 pixels each way.
    const std::string graphic = PictureGraphic("rIdImg", 2 * kInch, kInch);
    std::string drawing = InlineDrawing(2 * kInch, kInch, graphic);
    const std::string effects = "<wp:effectExtent l=\"0\" t=\"228600\" r=\"0\" b=\"228600\"/>";
    drawing.insert(drawing.find(graphic), effects);
    DocxPackage package{.body = DrawingParagraph(drawing) + Paragraph("Text below the picture") + kSection};
    package.related = {PngPart("rIdImg", "red.png", 8, 4, kRed)};
    const PagePixels page = PrintFirstPage(package);
    ASSERT_EQ(page.width, 612);
    const Box red = BoxOf(page, kRed);
    EXPECT_EQ(red.bottom - red.top, 72) << red;
    EXPECT_NEAR(red.top, 72 + 18, 2) << red;
    const int text = FirstDarkRowBelow(page, red.bottom, 72, 540);
    ASSERT_GT(text, 0);
    EXPECT_GE(text, red.bottom + 18) << red;
}

TEST(DocxDrawingPage, AWashedOutPictureIsDrawnLighter) {
    // Brightness 70 and contrast -70 lift a dark red towards white, as a watermark shows it.
    constexpr uint32_t kDarkRed = 0x800000;
    DocxPackage package{.body = DrawingParagraph(InlineDrawing(
                                    2 * kInch, kInch,
                                    PictureGraphic("rIdImg", 2 * kInch, kInch,
                                                   "<a:lum bright=\"70000\" contrast=\"-70000\"/>"))) +
                                kSection};
    package.related = {PngPart("rIdImg", "red.png", 8, 4, kDarkRed)};
    const PagePixels page = PrintFirstPage(package);
    ASSERT_EQ(page.width, 612);
    const uint32_t drawn = page.at(144, 100);
    EXPECT_NE(drawn, kDarkRed);
    EXPECT_NE(drawn, 0xFFFFFFu);
    EXPECT_GT(drawn & 0xFF, 0x80u) << std::hex << drawn;  // blue rises from 0
}

// A reader closed before anyone took its first page: the page, whose picture borrows the engine's
// picture source, goes before the engine.
TEST(DocxDrawingPage, AReaderClosedBeforeItsFirstPageIsTakenEndsCleanly) {
    DocxPackage package{.body = DrawingParagraph(InlineDrawing(2 * kInch, kInch,
                                                               PictureGraphic("rIdImg", 2 * kInch, kInch))) +
                                kSection};
    package.related = {PngPart("rIdImg", "red.png", 8, 4, kRed)};
    ScratchFolder folder;
    const std::string path = folder.Write("picture.docx", package.build());
    InstallWpWordReaders({.makeDocxLoader = &MakeDocxLoader});
    {
        std::unique_ptr<DocumentReader> reader = MakeWpDocumentReader();
        ASSERT_TRUE(reader);
        ASSERT_EQ(
            reader->open({.path = path.c_str(), .password = "", .openFlags = 0, .type = DocumentType::Docx}),
            1);
    }
    InstallWpWordReaders({});
}

TEST(DocxDrawingPage, TextWrapsRoundASquareWrappedPicture) {
    const std::string position =
        "<wp:positionH relativeFrom=\"page\"><wp:posOffset>" + std::to_string(3 * kInch) +
        "</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"page\"><wp:posOffset>" +
        std::to_string(2 * kInch) + "</wp:posOffset></wp:positionV><wp:wrapSquare wrapText=\"bothSides\"/>";
    DocxPackage package{
        .body = DrawingParagraph(AnchorDrawing(kInch, kInch, PictureGraphic("rIdImg", kInch, kInch), position,
                                               "behindDoc=\"0\" relativeHeight=\"2\"")) +
                Words(120) + kSection};
    package.related = {PngPart("rIdImg", "blue.png", 4, 4, kBlue)};
    const PagePixels page = PrintFirstPage(package);
    ASSERT_GT(page.width, 0);
    const Box blue = BoxOf(page, kBlue);
    EXPECT_EQ(blue, (Box{216, 144, 288, 216}));
    // No text runs through the picture, and its rows hold text beside it.
    EXPECT_EQ(DarkPixels(page, blue), 0);
    EXPECT_GT(DarkPixels(page, {72, blue.top, blue.left - 2, blue.bottom}), 0);
    EXPECT_GT(DarkPixels(page, {blue.right + 2, blue.top, 540, blue.bottom}), 0);
}

// A table does not wrap round a square-wrapped picture as the text beside it does: one too wide for
// the room beside the picture passes below it, at the margin and at its full width, on either side
// of the column; one that the room holds stands beside it.
TEST(DocxDrawingPage, ATableTooWideForTheRoomBesideASquareWrappedPicturePassesBelowIt) {
    const auto table = [](int twips) {
        const std::string width = std::to_string(twips / 2);
        const std::string cell = "<w:tc><w:tcPr><w:tcW w:w=\"" + width + "\" w:type=\"dxa\"/></w:tcPr>" +
                                 Paragraph("cell") + "</w:tc>";
        return "<w:tbl><w:tblPr><w:tblW w:w=\"" + std::to_string(twips) +
               "\" w:type=\"dxa\"/><w:tblBorders><w:top w:val=\"single\" w:sz=\"8\"/></w:tblBorders></"
               "w:tblPr><w:tblGrid><w:gridCol w:w=\"" +
               width + "\"/><w:gridCol w:w=\"" + width + "\"/></w:tblGrid><w:tr>" + cell + cell +
               "</w:tr></w:tbl>";
    };
    const struct {
        int64_t offset;  // of the picture, two inches wide, from the column's left
        int tableWidth;  // twips
        bool below;
    } cases[] = {{0, 9360, true}, {4 * kInch, 9360, true}, {0, 2880, false}};
    for (const auto& c : cases) {
        const std::string position =
            "<wp:positionH relativeFrom=\"column\"><wp:posOffset>" + std::to_string(c.offset) +
            "</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</"
            "wp:posOffset></wp:positionV><wp:wrapSquare wrapText=\"bothSides\"/>";
        DocxPackage package{
            .body =
                DrawingParagraph(AnchorDrawing(2 * kInch, kInch, PictureGraphic("rIdImg", 2 * kInch, kInch),
                                               position, "behindDoc=\"0\" relativeHeight=\"2\""),
                                 "Beside") +
                table(c.tableWidth) + kSection};
        package.related = {PngPart("rIdImg", "blue.png", 4, 4, kBlue)};
        const PagePixels page = PrintFirstPage(package);
        ASSERT_GT(page.width, 0);
        const Box blue = BoxOf(page, kBlue);
        ASSERT_EQ(blue.bottom - blue.top, 72) << c.offset;
        // The table's top border: the first row that is dark over most of the table's width.
        const int reach = c.tableWidth / 20 * 3 / 4;
        int border = -1;
        for (int y = blue.top; y < page.height && border < 0; ++y)
            if (DarkPixels(page, {72, y, 540, y + 1}) > reach) border = y;
        ASSERT_GT(border, 0) << c.offset << " " << c.tableWidth;
        if (c.below) {
            EXPECT_GE(border, blue.bottom) << c.offset;
            EXPECT_LT(border, blue.bottom + 24) << c.offset;
            EXPECT_TRUE(IsDark(page.at(73, border))) << c.offset;
        } else {
            EXPECT_LT(border, blue.bottom) << "beside the picture";
            EXPECT_FALSE(IsDark(page.at(blue.left + 8, border))) << "not over the picture";
        }
    }
}

// A letter-size section with inch margins whose default header is the part "rIdHeader".
const std::string kLetterWithHeader =
    "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdHeader\"/><w:pgSz "
    "w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
    "w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" w:footer=\"720\"/></w:sectPr>";

TEST(DocxDrawingPage, AWatermarkInTheHeaderLiesBehindTheText) {
    const std::string position =
        "<wp:positionH relativeFrom=\"page\"><wp:posOffset>0</wp:posOffset></wp:positionH><wp:positionV "
        "relativeFrom=\"page\"><wp:posOffset>0</wp:posOffset></wp:positionV><wp:wrapNone/>";
    const std::string header = HeaderPart(DrawingParagraph(AnchorDrawing(
        int64_t(8.5 * double(kInch)), 11 * kInch,
        PictureGraphic("rIdImg", int64_t(8.5 * double(kInch)), 11 * kInch), position, "behindDoc=\"1\"")));
    DocxPackage package{.body = Words(40) + kLetterWithHeader,
                        .headers = {{.id = "rIdHeader", .xml = header}}};
    // The header's picture is related from the header part.
    package.headerRelated = {PngPart("rIdImg", "yellow.png", 4, 4, kYellow)};
    const PagePixels page = PrintFirstPage(package);
    ASSERT_GT(page.width, 0);
    const Box yellow = BoxOf(page, kYellow);
    EXPECT_LE(yellow.left, 1);
    EXPECT_GE(yellow.right, 611);
    // The body's text is drawn over the picture.
    EXPECT_GT(DarkPixels(page, {72, 72, 540, 300}), 0);
}

// A header or footer paragraph whose own shape, wrapped top and bottom, pushes its text below the
// shape needs more room than the reader's estimate gave it: the frame grows to hold the text, a
// header's body starting below it.
TEST(DocxDrawingPage, AHeaderOrFooterGrowsToHoldTextPushedBelowItsOwnShape) {
    const std::string red = "<w:rPr><w:color w:val=\"FF0000\"/></w:rPr>";
    const std::string paragraph =
        "<w:p><w:r>" + red +
        "<w:t>Before</w:t></w:r><w:r><w:pict><v:rect "
        "xmlns:v=\"urn:schemas-microsoft-com:vml\" style=\"position:absolute;margin-left:72pt;"
        "margin-top:7.2pt;width:72pt;height:72pt;mso-position-horizontal-relative:text;"
        "mso-position-vertical-relative:text\" fillcolor=\"blue\" stroked=\"f\"><w10:wrap "
        "xmlns:w10=\"urn:schemas-microsoft-com:office:word\" "
        "type=\"topAndBottom\"/></v:rect></w:pict></w:r><w:r>" +
        red + "<w:t>After</w:t></w:r></w:p>";
    for (const bool header : {true, false}) {
        SCOPED_TRACE(header ? "header" : "footer");
        const std::string reference = header ? "<w:headerReference w:type=\"default\" r:id=\"rIdPart\"/>"
                                             : "<w:footerReference w:type=\"default\" r:id=\"rIdPart\"/>";
        DocxPackage package{.body = Paragraph("Body text") + "<w:sectPr>" + reference +
                                    "<w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" "
                                    "w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" "
                                    "w:footer=\"720\"/></w:sectPr>"};
        if (header)
            package.headers = {{.id = "rIdPart", .xml = HeaderPart(paragraph)}};
        else
            package.footers = {{.id = "rIdPart", .xml = FooterPart(paragraph)}};
        const PagePixels page = PrintFirstPage(package);
        ASSERT_GT(page.width, 0);
        const Box blue = BoxOf(page, kBlue);
        EXPECT_EQ(blue.right - blue.left, 72);
        EXPECT_EQ(blue.bottom - blue.top, 72);
        // The text is drawn below the shape, and a footer's within its distance from the page's edge.
        const Box text = BoxOf(page, kRed);
        EXPECT_NE(text, Box{});
        EXPECT_GE(text.top, blue.bottom);
        if (!header) {
            EXPECT_LE(text.bottom, 792 - 36);
            continue;
        }
        // The header stands half an inch down; the body's first line below its text, none of it above.
        EXPECT_EQ(blue.top, 36 + 7);
        EXPECT_EQ(DarkPixels(page, {0, 0, page.width, text.bottom}), 0);
        EXPECT_GT(DarkPixels(page, {72, text.bottom, 540, text.bottom + 30}), 0);
    }
}

// The reader sizes a header from an estimate that counts a picture's line twice (the picture and a
// line of its text). Laid out, the line is only as tall as the picture: the body starts under the
// header's text. The picture is narrower and taller in pixels than on the page, and drawn at its size.
TEST(DocxDrawingPage, TheBodyStartsUnderAHeaderPictureLine) {
    const std::string title =
        "<w:r><w:rPr><w:color w:val=\"FF0000\"/><w:sz w:val=\"48\"/></w:rPr><w:t>Title</w:t></w:r>";
    const std::string header =
        HeaderPart("<w:p><w:r><w:drawing>" +
                   InlineDrawing(2 * kInch, kInch, PictureGraphic("rIdImg", 2 * kInch, kInch)) +
                   "</w:drawing></w:r>" + title + "</w:p>");
    DocxPackage package{.body = Words(40) + kLetterWithHeader,
                        .headers = {{.id = "rIdHeader", .xml = header}}};
    package.headerRelated = {PngPart("rIdImg", "blue.png", 8, 100, kBlue)};
    const PagePixels page = PrintFirstPage(package);
    ASSERT_GT(page.width, 0);
    const Box blue = BoxOf(page, kBlue);
    EXPECT_EQ(blue.right - blue.left, 144);
    EXPECT_EQ(blue.bottom - blue.top, 72);
    EXPECT_GE(blue.top, 36);
    // No body text beside the header; its first line a few pixels under the picture's line.
    EXPECT_EQ(DarkPixels(page, {0, 0, page.width, blue.bottom}), 0);
    EXPECT_GT(DarkPixels(page, {72, blue.bottom, 540, blue.bottom + 16}), 0);
}

// A footer too tall for the bottom margin, a table of three rows and a line under it, stands on its
// distance from the page's bottom edge: the reader's estimate of it is taller than its laid-out
// text, and the footer comes down to that text, the body's lines running on to just above it.
TEST(DocxDrawingPage, AFooterTallerThanTheBottomMarginStandsOnItsDistanceFromThePageEdge) {
    std::string rows;
    for (const char* text : {"Company", "Street", "Phone"})
        rows += "<w:tr><w:tc><w:tcPr><w:tcW w:w=\"9360\" w:type=\"dxa\"/></w:tcPr>" + Paragraph(text) +
                "</w:tc></w:tr>";
    const std::string footer =
        "<w:tbl><w:tblPr><w:tblW w:w=\"9360\" w:type=\"dxa\"/><w:tblBorders><w:top w:val=\"single\" "
        "w:sz=\"8\"/></w:tblBorders></w:tblPr><w:tblGrid><w:gridCol w:w=\"9360\"/></w:tblGrid>" +
        rows + "</w:tbl><w:p><w:r><w:rPr><w:color w:val=\"FF0000\"/></w:rPr><w:t>Last line</w:t></w:r></w:p>";
    std::string body;
    for (int i = 0; i < 60; ++i)
        body += Paragraph("Body line");
    const DocxPackage package{
        .body = body +
                "<w:sectPr><w:footerReference w:type=\"default\" r:id=\"rIdFooter\"/><w:pgSz "
                "w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" "
                "w:left=\"1440\" w:header=\"720\" w:footer=\"720\"/></w:sectPr>",
        .footers = {{.id = "rIdFooter", .xml = FooterPart(footer)}}};
    const PagePixels page = PrintFirstPage(package);
    ASSERT_GT(page.width, 0);
    const Box last = BoxOf(page, kRed);
    ASSERT_NE(last, Box{});
    EXPECT_LE(last.bottom, 792 - 36);
    EXPECT_GE(last.bottom, 792 - 36 - 8) << last;
    // The table's top rule, and the body's last line a few pixels above it.
    int rule = -1;
    for (int y = 400; y < last.top && rule < 0; ++y)
        if (DarkPixels(page, {72, y, 540, y + 1}) > 300) rule = y;
    ASSERT_GT(rule, 0);
    EXPECT_GT(DarkPixels(page, {72, rule - 18, 540, rule}), 0) << rule;
}

TEST(DocxDrawingPage, ThePageShowsItsBackgroundColour) {
    DocxPackage package{.body = Paragraph("on yellow") + kSection};
    package.backgroundXml = "<w:background w:color=\"FFFF00\"/>";
    const PagePixels page = PrintFirstPage(package);
    ASSERT_GT(page.width, 0);
    EXPECT_EQ(page.at(300, 700), kYellow);
    EXPECT_NE(page.at(300, 700), kWhite);
}

}  // namespace
}  // namespace kx::test

namespace kx::test {
namespace {

// The same triangle given as DrawingML custom geometry and as a VML path reaches the shapes in one
// form and is drawn alike: its apex at the top centre, its base along the bottom.
TEST(DocxDrawingPage, ACustomShapeDrawsAlikeFromEitherReader) {
    const std::string triangle =
        "<a:graphic><a:graphicData><lc:lockedCanvas><a:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext "
        "cx=\"914400\" cy=\"914400\"/><a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"914400\" "
        "cy=\"914400\"/></a:xfrm>"
        "</a:grpSpPr><a:sp><a:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"914400\" "
        "cy=\"914400\"/></a:xfrm>"
        "<a:custGeom><a:pathLst><a:path w=\"100\" h=\"100\"><a:moveTo><a:pt x=\"50\" "
        "y=\"0\"/></a:moveTo><a:lnTo>"
        "<a:pt x=\"100\" y=\"100\"/></a:lnTo><a:lnTo><a:pt x=\"0\" y=\"100\"/></a:lnTo><a:close/></a:path>"
        "</a:pathLst></a:custGeom><a:solidFill><a:srgbClr "
        "val=\"00FF00\"/></a:solidFill><a:ln><a:noFill/></a:ln>"
        "</a:spPr></a:sp></lc:lockedCanvas></a:graphicData></a:graphic>";
    const std::string position =
        "<wp:positionH relativeFrom=\"page\"><wp:posOffset>914400</wp:posOffset></wp:positionH><wp:positionV "
        "relativeFrom=\"page\"><wp:posOffset>914400</wp:posOffset></wp:positionV><wp:wrapNone/>";
    const std::string vml =
        "<w:p><w:r><w:pict><v:shape style=\"position:absolute;margin-left:216pt;margin-top:72pt;width:72pt;"
        "height:72pt;mso-position-horizontal-relative:page;mso-position-vertical-relative:page\" "
        "coordsize=\"21600,21600\" path=\"m10800,0l21600,21600,0,21600xe\" fillcolor=\"#0000ff\" "
        "stroked=\"f\"/></w:pict></w:r></w:p>";
    DocxPackage package{.body = DrawingParagraph(AnchorDrawing(kInch, kInch, triangle, position)) + vml +
                                kSection};
    const PagePixels page = PrintFirstPage(package);
    ASSERT_GT(page.width, 0);
    const struct {
        const char* reader;
        int left, top;
        uint32_t color;
    } shapes[] = {{"DrawingML", 72, 72, 0x00FF00}, {"VML", 216, 72, kBlue}};
    for (const auto& s : shapes) {
        EXPECT_EQ(page.at(s.left + 36, s.top + 6), s.color) << s.reader << ": near the apex";
        EXPECT_EQ(page.at(s.left + 36, s.top + 66), s.color) << s.reader << ": the base's middle";
        EXPECT_EQ(page.at(s.left + 4, s.top + 68), s.color) << s.reader << ": a corner of the base";
        EXPECT_EQ(page.at(s.left + 6, s.top + 6), kWhite) << s.reader << ": beside the apex";
        EXPECT_EQ(page.at(s.left + 66, s.top + 6), kWhite) << s.reader << ": beside the apex";
    }
}

}  // namespace
}  // namespace kx::test

namespace kx::test {
namespace {

// A paragraph frame leaves the running text and stands where its frame properties put it.
TEST(DocxDrawingPage, AParagraphFrameStandsWhereItsPropertiesPutIt) {
    const std::string framed =
        "<w:p><w:pPr><w:framePr w:w=\"2880\" w:h=\"720\" w:x=\"5760\" w:y=\"4320\" w:hAnchor=\"page\" "
        "w:vAnchor=\"page\" w:wrap=\"around\"/></w:pPr><w:r><w:rPr><w:sz w:val=\"40\"/></w:rPr>"
        "<w:t>MMMMMM</w:t></w:r></w:p>";
    DocxPackage package{.body = Paragraph("before") + framed + Paragraph("after") + kSection};
    const PagePixels page = PrintFirstPage(package);
    ASSERT_GT(page.width, 0);
    // The frame spans 288..432 by 216..252 pixels; its text is there, and not in the running text.
    EXPECT_GT(DarkPixels(page, {288, 216, 432, 252}), 40);
    EXPECT_EQ(DarkPixels(page, {72, 150, 288, 300}), 0);
    EXPECT_GT(DarkPixels(page, {72, 72, 200, 110}), 0) << "the running text before and after";
}

// A paragraph frame that holds only a floating shape is still a line high, and the shape stands
// where its own position puts it, with or without the frame's width given.
TEST(DocxDrawingPage, AShapeInAParagraphFrameOfNoTextStandsWhereItIsPut) {
    const std::string oval =
        "<w:r><w:pict><v:oval style=\"position:absolute;margin-left:144pt;margin-top:216pt;width:36pt;"
        "height:36pt;z-index:1;mso-position-horizontal-relative:page;mso-position-vertical-relative:page\" "
        "fillcolor=\"#0000ff\" stroked=\"f\"/></w:pict></w:r>";
    for (const std::string width : {"", "w:w=\"2000\" "}) {
        const std::string framed =
            "<w:p><w:pPr><w:framePr " + width +
            "w:wrap=\"around\" w:vAnchor=\"text\" w:hAnchor=\"margin\" w:xAlign=\"right\" "
            "w:y=\"1\"/></w:pPr>" +
            oval + "</w:p>";
        DocxPackage package{.body = Paragraph("before") + framed + Paragraph("after") + kSection};
        const PagePixels page = PrintFirstPage(package);
        ASSERT_GT(page.width, 0) << width;
        EXPECT_EQ(BoxOf(page, kBlue), (Box{145, 216, 180, 252})) << width << ": its rim shaded a pixel in";
    }
}

}  // namespace
}  // namespace kx::test

namespace kx::test {
namespace {

// A footer holding a 36-point blue circle centred in the bottom margin and on the text's width.
const std::string kCircleFooter = FooterPart(
    "<w:p><w:r><w:pict><v:oval style=\"position:absolute;margin-left:0;margin-top:0;width:36pt;"
    "height:36pt;z-index:1;mso-position-horizontal:center;mso-position-horizontal-relative:margin;"
    "mso-position-vertical:center;mso-position-vertical-relative:bottom-margin-area\" "
    "fillcolor=\"#0000ff [2404]\" stroked=\"f\"><v:textbox><w:txbxContent><w:p><w:r><w:t>1</w:t>"
    "</w:r></w:p></w:txbxContent></v:textbox></v:oval></w:pict></w:r></w:p>");

// The letter section of these pages with its footer references (and a different first page).
std::string FooterSection(const std::string& references, bool titlePage) {
    return "<w:sectPr>" + references + (titlePage ? "<w:titlePg/>" : "") +
           "<w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
           "w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" w:footer=\"720\"/></w:sectPr>";
}

// The bottom margin spans 720..792 pixels and the text 72..540: the circle stands at 288..324 by
// 738..774 (its rim may be shaded a pixel in).
void ExpectFooterCircle(const PagePixels& page) {
    const Box blue = BoxOf(page, kBlue);
    const Box expected{288, 738, 324, 774};
    for (const auto& [got, want] : {std::pair{blue.left, expected.left},
                                    {blue.top, expected.top},
                                    {blue.right, expected.right},
                                    {blue.bottom, expected.bottom}})
        EXPECT_NEAR(got, want, 1) << blue;
}

TEST(DocxDrawingPage, AFooterShapeStandsCentredInTheBottomMargin) {
    DocxPackage package{
        .body = Paragraph("text") +
                FooterSection("<w:footerReference w:type=\"default\" r:id=\"rIdFooter\"/>", false),
        .footers = {{.id = "rIdFooter", .xml = kCircleFooter}}};
    const PagePixels page = PrintFirstPage(package);
    ASSERT_GT(page.width, 0);
    ExpectFooterCircle(page);
}

// Every page shows its own copy of the footer's shape, not only the last page made.
TEST(DocxDrawingPage, AFooterShapeStandsOnEveryPage) {
    const std::string pageBreak = "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>";
    DocxPackage package{
        .body = Paragraph("one") + pageBreak + Paragraph("two") + pageBreak + Paragraph("three") +
                FooterSection("<w:footerReference w:type=\"default\" r:id=\"rIdFooter\"/>", false),
        .footers = {{.id = "rIdFooter", .xml = kCircleFooter}}};
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const PagePixels page = PrintPage(package, n);
        ASSERT_GT(page.width, 0);
        ExpectFooterCircle(page);
    }
}

// A footer first read after a page break keeps its floating shapes: they are anchored in the
// footer, not in the body's paragraph that ends in the break.
TEST(DocxDrawingPage, AFooterFirstReadAfterAPageBreakKeepsItsShapes) {
    DocxPackage package{.body = "<w:p><w:r><w:t>first</w:t></w:r><w:r><w:br w:type=\"page\"/></w:r></w:p>" +
                                Paragraph("second") +
                                FooterSection("<w:footerReference w:type=\"first\" r:id=\"rIdFirst\"/>"
                                              "<w:footerReference w:type=\"default\" r:id=\"rIdFooter\"/>",
                                              true),
                        .footers = {{.id = "rIdFirst", .xml = FooterPart("<w:p/>")},
                                    {.id = "rIdFooter", .xml = kCircleFooter}}};
    const PagePixels first = PrintPage(package, 1);
    ASSERT_GT(first.width, 0);
    EXPECT_EQ(BoxOf(first, kBlue), Box{}) << "the first page has a footer of its own";
    const PagePixels second = PrintPage(package, 2);
    ASSERT_GT(second.width, 0);
    ExpectFooterCircle(second);
}

}  // namespace
}  // namespace kx::test

namespace kx::test {
namespace {

// A diagram's steps stand where its layout put them, inline or at the anchor's place: steps turned a
// quarter whose text stays upright turn their outline alone, and so cover the same box as steps
// that are not turned.
TEST(DocxDrawingPage, ADiagramsShapesStandWhereItsLayoutPutThem) {
    const std::string position =
        "<wp:positionH relativeFrom=\"page\"><wp:posOffset>1828800</wp:posOffset></wp:positionH>"
        "<wp:positionV "
        "relativeFrom=\"page\"><wp:posOffset>2743200</wp:posOffset></wp:positionV><wp:wrapNone/>";
    const struct {
        const char* what;
        std::string drawing, shape;
        Box blue;
    } cases[] = {
        {"inline",
         InlineDrawing(3 * kInch, kInch, kDiagramGraphic),
         "<dgm:shape type=\"rect\"/>",
         {72, 73, 288, 145}},
        {"inline, turned",
         InlineDrawing(3 * kInch, kInch, kDiagramGraphic),
         "<dgm:shape type=\"rect\" rot=\"90\"/>",
         {72, 73, 288, 145}},
        {"anchored, turned",
         AnchorDrawing(3 * kInch, kInch, kDiagramGraphic, position),
         "<dgm:shape type=\"rect\" rot=\"90\"/>",
         {144, 216, 360, 288}},
    };
    for (const auto& c : cases) {
        DocxPackage package{.body = DrawingParagraph(c.drawing) + kSection};
        package.related = DiagramParts(c.shape, kBlue);
        const PagePixels page = PrintFirstPage(package);
        ASSERT_GT(page.width, 0) << c.what;
        const Box blue = BoxOf(page, kBlue);
        for (const auto& [got, want] : {std::pair{blue.left, c.blue.left},
                                        {blue.top, c.blue.top},
                                        {blue.right, c.blue.right},
                                        {blue.bottom, c.blue.bottom}})
            EXPECT_NEAR(got, want, 1) << c.what << ": " << blue;
    }
}

}  // namespace
}  // namespace kx::test

namespace kx::test {
namespace {

// A process diagram draws its two transitions as arrows between the three steps: across the middle
// of the steps the page reads step, arrow, step, arrow, step.
TEST(DocxDrawingPage, AProcessDiagramDrawsAnArrowBetweenEachPairOfSteps) {
    constexpr uint32_t kArrow = 0xC0504D;
    const ProcessDiagramParts parts = ThreeStepProcess(kBlue, kArrow);
    DocxPackage package{.body = DrawingParagraph(InlineDrawing(6 * kInch, 2 * kInch, kDiagramGraphic)) +
                                kSection};
    package.related = DiagramParts("<dgm:shape type=\"rect\"/>", kBlue);
    package.related[0].data = parts.data;
    package.related[1].data = parts.layout();
    const PagePixels page = PrintFirstPage(package);
    ASSERT_GT(page.width, 0);
    const Box steps = BoxOf(page, kBlue);
    ASSERT_GT(steps.bottom, steps.top);
    const auto near = [](uint32_t pixel, uint32_t color) {
        for (int shift : {0, 8, 16})
            if (std::abs(int((pixel >> shift) & 0xFF) - int((color >> shift) & 0xFF)) > 24) return false;
        return true;
    };
    std::string row;
    const int y = (steps.top + steps.bottom) / 2;
    for (int x = 0; x < page.width; ++x) {
        const char seen = near(page.at(x, y), kBlue) ? 'S' : near(page.at(x, y), kArrow) ? 'A' : 0;
        if (seen && (row.empty() || row.back() != seen)) row += seen;
    }
    EXPECT_EQ(row, "SASAS");
}

// Shading and highlight fill the whole line, with the space that double spacing adds, so that the
// shaded lines of a paragraph touch: no white row parts the shading of one line from the next. The
// space after the paragraph is not the last line's: its shading keeps to the line.
TEST(DocxDrawingPage, ShadingAndHighlightFillTheLinesOfASpacedParagraph) {
    constexpr uint32_t kShade = 0xFFC000;
    std::string shaded;
    for (int i = 0; i < 12; ++i)
        shaded += "shaded words ";
    const std::string body =
        "<w:p><w:pPr><w:spacing w:after=\"600\" w:line=\"480\" w:lineRule=\"auto\"/></w:pPr>"
        "<w:r><w:rPr><w:sz w:val=\"24\"/><w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"FFC000\"/></w:rPr>"
        "<w:t xml:space=\"preserve\">" +
        shaded +
        "</w:t></w:r><w:r><w:rPr><w:sz w:val=\"24\"/><w:highlight w:val=\"yellow\"/></w:rPr>"
        "<w:t>marked</w:t></w:r></w:p>";
    const PagePixels page = PrintFirstPage({.body = body + kSection});
    ASSERT_GT(page.width, 0);
    const Box shade = BoxOf(page, kShade), marked = BoxOf(page, kYellow);
    ASSERT_GT(shade.bottom, shade.top);
    ASSERT_GT(marked.bottom, marked.top);
    EXPECT_GE(marked.top, shade.top + 20) << "the highlight follows the shaded lines";
    // 12 points at 72 dpi: a double-spaced line is more than twice the 12 pixels of its text.
    const int lineHeight = marked.bottom - marked.top;
    EXPECT_GE(lineHeight, 24) << marked;
    EXPECT_LE(lineHeight, 32) << marked;
    const Box both{shade.left, shade.top, shade.right, std::max(shade.bottom, marked.bottom)};
    for (int y = both.top; y < both.bottom; ++y) {
        bool filled = false;
        for (int x = both.left; x < both.right && !filled; ++x)
            filled = IsNear(page.at(x, y), kShade) || IsNear(page.at(x, y), kYellow);
        EXPECT_TRUE(filled) << "no fill on row " << y << " of " << shade << " and " << marked;
    }
}

// A heading's bottom rule stays under the heading when a table follows it: the table's anchor
// paragraph is no part of the heading's bordered run.
TEST(DocxDrawingPage, AHeadingsBottomRuleStaysAboveTheTableAfterIt) {
    const std::string heading =
        "<w:p><w:pPr><w:pBdr><w:bottom w:val=\"single\" w:sz=\"12\" w:color=\"FF0000\"/></w:pBdr>"
        "</w:pPr><w:r><w:rPr><w:sz w:val=\"32\"/></w:rPr><w:t>Heading</w:t></w:r></w:p>";
    const std::string table =
        "<w:tbl><w:tblPr><w:tblW w:w=\"4000\" w:type=\"dxa\"/></w:tblPr><w:tblGrid>"
        "<w:gridCol w:w=\"4000\"/></w:tblGrid><w:tr><w:tc><w:p><w:r><w:t>first row</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>second line</w:t></w:r></w:p></w:tc></w:tr></w:tbl>";
    const PagePixels page = PrintFirstPage({.body = heading + table + "<w:p/>" + kSection});
    ASSERT_GT(page.width, 0);
    const Box rule = BoxOf(page, kRed);
    ASSERT_GT(rule.right - rule.left, 300) << rule;
    EXPECT_LE(rule.bottom - rule.top, 3) << rule;
    // The heading's ink stands above the rule and the table's below it.
    EXPECT_GT(DarkPixels(page, {72, 60, 540, rule.top}), 0) << rule;
    EXPECT_GT(DarkPixels(page, {72, rule.bottom, 540, rule.bottom + 40}), 0) << rule;
}

// A boxed paragraph that opens with a page break leaves an empty line before the break: the box
// is drawn round the paragraph's text on the next page, not round that empty line.
TEST(DocxDrawingPage, ABoxedParagraphDrawsNoBoxRoundTheEmptyLineBeforeItsPageBreak) {
    constexpr uint32_t kBoxBlue = 0x0000FF;
    std::string box;
    for (const char* side : {"top", "left", "bottom", "right"})
        box += std::string("<w:") + side + " w:val=\"single\" w:sz=\"8\" w:color=\"0000FF\"/>";
    const DocxPackage package{
        .body = Paragraph("plain") +
                "<w:p><w:pPr><w:pStyle w:val=\"Boxed\"/></w:pPr><w:r><w:br w:type=\"page\"/>"
                "</w:r><w:r><w:t>boxed</w:t></w:r></w:p>" +
                kSection,
        .styles =
            "<w:style w:type=\"paragraph\" w:styleId=\"Boxed\"><w:name w:val=\"Boxed\"/><w:pPr><w:pBdr>" +
            box + "</w:pBdr></w:pPr></w:style>"};
    const PagePixels first = PrintPage(package, 1), second = PrintPage(package, 2);
    ASSERT_GT(first.width, 0);
    ASSERT_GT(second.width, 0);
    EXPECT_EQ(BoxOf(first, kBoxBlue), Box{});
    const Box boxed = BoxOf(second, kBoxBlue);
    EXPECT_GT(boxed.right - boxed.left, 400) << boxed;
    EXPECT_GT(DarkPixels(second, {boxed.left + 2, boxed.top + 2, boxed.right - 2, boxed.bottom - 2}), 0)
        << boxed;
}

}  // namespace
}  // namespace kx::test
