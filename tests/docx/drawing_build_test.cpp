// What w:drawing becomes in the model: pictures, canvases with their shapes and text, charts as
// grey boxes, anchored frames with their wrap, and paragraph frames and page backgrounds.
#include <gtest/gtest.h>

#include <functional>

#include "docx/drawingml/docx_drawing_builder.h"
#include "drawing_fixture.h"
#include "image/page_source.h"
#include "wordproc/model/drawing_object.h"
#include "wordproc/model/font_table.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/picture_store.h"
#include "wordproc/model/shape_base.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_page.h"

namespace kx::test {
namespace {

// A 64-bit inch of 914400 EMU, which is 1440 twips. Drawing markup gives lengths in EMU and the
// model holds twips, so the expected sizes below are 1440 times the inches.
constexpr int64_t kInch = kEmuPerInch;
// The three bytes are equal, so this colour reads the same in the file's byte order and in the
// model's reversed one.
constexpr uint32_t kGrey = 0xF0F0F0;

// Loads a whole document around a piece of body markup and offers ways to reach the frames it
// made. Tests with a table of cases call TearDown and SetUp between them, so each case starts with
// a fresh document and pointers from the case before are no longer valid.
class DocxDrawing : public DocxLoadTest {
  protected:
    // The assignment replaces the whole package, so parts left from an earlier load go away; the
    // related parts have to be set after it.
    bool loadBody(const std::string& body, std::vector<DocxRelatedPart> related = {}) {
        package_ = {.body = body};
        package_.related = std::move(related);
        return loadWhole();
    }
    // Gathers the top level of the floating list in order. Members of a group are not in it and
    // are reached through the group or through eachFrame.
    std::vector<FrameNode*> floating() const {
        std::vector<FrameNode*> out;
        for (FrameNode* f = document->floatingFrames.first(); f; f = document->floatingFrames.next(f))
            out.push_back(f);
        return out;
    }
    // Every frame of the document's lists and of their groups, in order.
    void eachFrame(const std::function<void(const FrameNode&)>& visit) const {
        // The lambda calls itself to descend into groups, so it needs a named std::function
        // captured by reference. A group is visited before its members.
        std::function<void(const FrameList&)> walk = [&](const FrameList& list) {
            for (FrameNode* f = list.first(); f; f = list.next(f)) {
                visit(*f);
                if (f->members()) walk(*f->members());
            }
        };
        walk(document->floatingFrames);
        walk(document->pageFrames);
    }
    // Moves the rectangle to the origin, so a size can be compared without knowing where layout
    // put the frame.
    static Rect Size(const FrameNode& frame) {
        return {0, 0, frame.rect.right - frame.rect.left, frame.rect.bottom - frame.rect.top};
    }
    // The id is the one the markup's r:embed names; without a related part of that id the picture
    // would have nothing to show.
    static std::vector<DocxRelatedPart> Picture() { return {PngPart("rIdImg", "red.png", 4, 2, 0xFF0000)}; }
};

// Two inches by one come out as 2880 by 1440 twips. An unturned picture without a shape of its own
// becomes a picture frame, and both its source and its picture fill have to be set.
TEST_F(DocxDrawing, APictureIsAFrameOfItsSizeThatShowsItsPart) {
    const std::string graphic = PictureGraphic("rIdImg", 2 * kInch, kInch);
    ASSERT_TRUE(loadBody(DrawingParagraph(InlineDrawing(2 * kInch, kInch, graphic)), Picture()));
    const std::vector<FrameNode*> frames = floating();
    ASSERT_EQ(frames.size(), 1u);
    FrameNode& frame = *frames[0];
    EXPECT_EQ(frame.kind, FrameKind::Shape);
    EXPECT_EQ(Size(frame), (Rect{0, 0, 2880, 1440}));
    EXPECT_EQ(frame.positionFlags(), 1) << "inline";
    ASSERT_NE(frame.asPictureFrame(), nullptr);
    EXPECT_NE(frame.asPictureFrame()->source, nullptr);
    ASSERT_NE(frame.drawing(), nullptr);
    EXPECT_EQ(frame.drawing()->fill().kind, int32_t(WpFillKind::Picture));
    // The anchor cell stands in the paragraph's text.
    ASSERT_NE(frame.anchorParagraph, nullptr);
    // The first cell being the anchor ties the two directions together: the frame points at the
    // paragraph, and the paragraph's text holds a place for the frame.
    EXPECT_TRUE(frame.anchorParagraph->charAt(0)->isAnchor());
}

// The rotation is given in 60000ths of a degree, so 5400000 is 90. With a rotation and an ellipse
// outline the picture becomes a text box frame whose shape is filled with it, unlike the plain
// picture above, which is of kind Shape.
TEST_F(DocxDrawing, ATurnedPictureIsAShapeFilledWithIt) {
    const std::string turned =
        "<pic:pic><pic:blipFill><a:blip r:embed=\"rIdImg\"/></pic:blipFill><pic:spPr><a:xfrm rot=\"5400000\">"
        "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"1828800\" cy=\"914400\"/></a:xfrm><a:prstGeom prst=\"ellipse\"/>"
        "</pic:spPr></pic:pic>";
    ASSERT_TRUE(loadBody(
        DrawingParagraph(InlineDrawing(
            2 * kInch, kInch, "<a:graphic><a:graphicData>" + turned + "</a:graphicData></a:graphic>")),
        Picture()));
    ASSERT_EQ(floating().size(), 1u);
    FrameNode& frame = *floating()[0];
    EXPECT_EQ(frame.kind, FrameKind::TextBox);
    ASSERT_NE(frame.shape(), nullptr);
    EXPECT_EQ(frame.shape()->type, 3);
    EXPECT_EQ(frame.shape()->rotation, 90);
    EXPECT_EQ(frame.shape()->fill().kind, int32_t(WpFillKind::Picture));
}

// Both kinds of value are in thousandths of a percent, but they are stored differently: a crop of
// 25000 becomes the fraction 0.25, a brightness of 40000 the whole percentage 40, and the negative
// contrast keeps its sign.
TEST_F(DocxDrawing, ACropAndABrightnessReachThePictureFrame) {
    const std::string graphic =
        "<a:graphic><a:graphicData><pic:pic><pic:blipFill><a:blip r:embed=\"rIdImg\"><a:lum bright=\"40000\" "
        "contrast=\"-20000\"/></a:blip><a:srcRect l=\"25000\" r=\"10000\"/></pic:blipFill><pic:spPr><a:xfrm>"
        "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"914400\" cy=\"914400\"/></a:xfrm></pic:spPr></pic:pic>"
        "</a:graphicData></a:graphic>";
    ASSERT_TRUE(loadBody(DrawingParagraph(InlineDrawing(kInch, kInch, graphic)), Picture()));
    ASSERT_EQ(floating().size(), 1u);
    const PictureFrameNode& picture = *floating()[0]->asPictureFrame();
    EXPECT_TRUE(picture.crop.given);
    EXPECT_DOUBLE_EQ(picture.crop.left, 0.25);
    EXPECT_DOUBLE_EQ(picture.crop.right, 0.10);
    EXPECT_TRUE(picture.brightnessSet);
    EXPECT_EQ(picture.brightness, 40);
    EXPECT_EQ(picture.contrast, -20);
    // The crop is held by the frame and also by its page source, and the two have to agree.
    EXPECT_DOUBLE_EQ(picture.source->crop().left, 0.25);
}

// No related part is supplied for the chart's id, so the box has to come from the drawing's extent
// alone: five inches by three are 7200 by 4320 twips.
TEST_F(DocxDrawing, AChartIsAGreyBoxOfItsExtent) {
    const std::string chart =
        "<a:graphic><a:graphicData><c:chart r:id=\"rIdChart\"/></a:graphicData></a:graphic>";
    ASSERT_TRUE(loadBody(DrawingParagraph(InlineDrawing(5 * kInch, 3 * kInch, chart))));
    ASSERT_EQ(floating().size(), 1u);
    const FrameNode& box = *floating()[0];
    EXPECT_EQ(Size(box), (Rect{0, 0, 7200, 4320}));
    ASSERT_NE(box.shape(), nullptr);
    EXPECT_EQ(box.shape()->fill().kind, int32_t(WpFillKind::Solid));
    EXPECT_EQ(box.shape()->fill().color, kGrey);
    // A line is ruled out explicitly, as an outline would show around the placeholder.
    EXPECT_FALSE(box.shape()->line().isOn());
    EXPECT_EQ(box.content(), nullptr) << "the box stands for the chart and holds no text";
}

// The lengths, 99999999999 EMU, do not fit in 32 bits and come to more than 157 million twips.
// Sizes are held to 31680, and offsets to the same amount on either side of zero, so the negative
// one must keep its sign.
TEST_F(DocxDrawing, LengthsOfAnyMagnitudeAreHeldToAPage) {
    const std::string chart =
        "<a:graphic><a:graphicData><c:chart r:id=\"rIdChart\"/></a:graphicData></a:graphic>";
    const std::string position =
        "<wp:positionH relativeFrom=\"page\"><wp:posOffset>-99999999999</wp:posOffset></wp:positionH>"
        "<wp:positionV relativeFrom=\"page\"><wp:posOffset>99999999999</wp:posOffset></wp:positionV>";
    ASSERT_TRUE(loadBody(DrawingParagraph(AnchorDrawing(99999999999, 99999999999, chart, position))));
    ASSERT_EQ(floating().size(), 1u);
    const FrameNode& box = *floating()[0];
    EXPECT_EQ(Size(box), (Rect{0, 0, 31680, 31680}));
    EXPECT_EQ(box.horzOffset, -31680);
    EXPECT_EQ(box.vertOffset, 31680);
}

// The same picture is loaded with one wrap at a time. No wrap gives code 0, square and tight share
// 1, and top and bottom gives 2; behindDoc is read as a boolean that accepts both "true" and "1".
TEST_F(DocxDrawing, AnAnchorSetsWrapBehindTextAndDistances) {
    const std::string graphic = PictureGraphic("rIdImg", kInch, kInch);
    const std::string position =
        "<wp:positionH relativeFrom=\"page\"><wp:posOffset>914400</wp:posOffset></wp:positionH>"
        "<wp:positionV relativeFrom=\"paragraph\"><wp:align>center</wp:align></wp:positionV>";
    const struct {
        const char* what;
        std::string wrap, attributes;
        int wrapCode;
        bool behind;
    } cases[] = {
        {"behindDoc as true", "<wp:wrapNone/>", "behindDoc=\"true\"", 0, true},
        {"behindDoc as 1", "<wp:wrapNone/>", "behindDoc=\"1\"", 0, true},
        {"in front", "<wp:wrapNone/>", "behindDoc=\"0\"", 0, false},
        {"square", "<wp:wrapSquare wrapText=\"bothSides\"/>", "", 1, false},
        {"tight", "<wp:wrapTight/>", "", 1, false},
        {"top and bottom", "<wp:wrapTopAndBottom/>", "", 2, false},
    };
    for (const auto& c : cases) {
        // The fixture is rebuilt by hand because gtest does so between tests, not between rounds
        // of a loop.
        TearDown();
        SetUp();
        ASSERT_TRUE(
            loadBody(DrawingParagraph(AnchorDrawing(kInch, kInch, graphic, position + c.wrap, c.attributes)),
                     Picture()))
            << c.what;
        ASSERT_EQ(floating().size(), 1u) << c.what;
        const FrameNode& frame = *floating()[0];
        // A floating frame has 0 here, where the inline picture above has 1.
        EXPECT_EQ(frame.positionFlags(), 0) << c.what;
        EXPECT_EQ(frame.wrapMode(), c.wrapCode) << c.what;
        EXPECT_EQ(frame.behindText(), c.behind) << c.what;
        EXPECT_EQ(frame.horzAnchor, 0) << c.what << ": relative to the page";
        // 914400 EMU are 1440 twips. The vertical position is an alignment without an offset, so
        // its anchor is checked and no distance.
        EXPECT_EQ(frame.horzOffset, 1440) << c.what;
        EXPECT_EQ(frame.vertAnchor, 2) << c.what << ": relative to the paragraph";
        // No distance is given in the attributes, so the default of 180 twips is expected whatever
        // the wrap.
        EXPECT_EQ(frame.distLeft, 180) << c.what;
        // Anchored to its paragraph, the frame stands at the paragraph's first cell.
        ASSERT_NE(frame.anchorParagraph, nullptr) << c.what;
        EXPECT_TRUE(frame.anchorParagraph->charAt(0)->isAnchor()) << c.what;
    }
}

// A square or tight wrap whose frame comes close to the page's right edge, or whose effects reach
// close to its left, covers that gap with its wrap distance (Word's distance for it); beyond 370
// twips (square) or 200 (tight) the default 180 stays.
TEST_F(DocxDrawing, AWrapNearThePageEdgeLeavesNoRoomThere) {
    // gap is what the frame's width leaves free at the right and effectLeft how far its effects
    // reach at the left, both in twips. A square wrap with a gap of 300 is within 370 and gets
    // 1701, with 400 it keeps 180; a tight wrap takes 150 but not 250. A gap of 0 leaves nothing
    // to cover and also keeps 180.
    const struct {
        const char* wrap;
        int gap, effectLeft;
        int32_t left, right;
    } cases[] = {
        {"<wp:wrapSquare/>", 300, 0, 180, 1701},   {"<wp:wrapSquare/>", 400, 0, 180, 180},
        {"<wp:wrapTight/>", 150, 0, 180, 850},     {"<wp:wrapTight/>", 250, 0, 180, 180},
        {"<wp:wrapTight/>", 0, 0, 180, 180},       {"<wp:wrapSquare/>", 1000, 300, 1701, 180},
        {"<wp:wrapTight/>", 1000, 190, 1077, 180}, {"<wp:wrapTight/>", 1000, 250, 180, 180},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        // A4 is 11906 twips wide.
        const int64_t width = (11906 - c.gap) * kEmuPerTwip;
        // The effect extent is an attribute in EMU, so the twips of the case are converted back.
        // The other three sides are 0 to let the left one act alone.
        const std::string effect = "<wp:effectExtent l=\"" + std::to_string(c.effectLeft * kEmuPerTwip) +
                                   "\" t=\"0\" r=\"0\" b=\"0\"/>";
        ASSERT_TRUE(loadBody(DrawingParagraph(AnchorDrawing(
                                 width, kInch, PictureGraphic("rIdImg", width, kInch), effect + c.wrap)),
                             Picture()));
        ASSERT_EQ(floating().size(), 1u);
        const std::string what =
            std::string(c.wrap) + " " + std::to_string(c.gap) + " " + std::to_string(c.effectLeft);
        // Both distances are checked in each case, because covering the gap on one side must leave
        // the other at its default.
        EXPECT_EQ(floating()[0]->distRight, c.right) << what;
        EXPECT_EQ(floating()[0]->distLeft, c.left) << what;
    }
}

// The second case carries the same drawing as a choice and as its fallback. Reading both branches
// would give the text twice and two groups, so the counts below catch that as well as reading
// neither.
TEST_F(DocxDrawing, ATextBoxInACanvasShowsItsTextOnceWhicheverFormTheFileCarries) {
    const std::string canvas =
        "<a:graphic><a:graphicData><lc:lockedCanvas><a:nvGrpSpPr/><a:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
        "<a:ext cx=\"1828800\" cy=\"914400\"/><a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"1828800\" "
        "cy=\"914400\"/>"
        "</a:xfrm></a:grpSpPr><a:sp><a:nvSpPr><a:cNvPr id=\"2\" name=\"box\"/><a:cNvSpPr "
        "txBox=\"1\"/></a:nvSpPr>"
        "<a:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"914400\" cy=\"457200\"/></a:xfrm>"
        "<a:prstGeom prst=\"rect\"/></a:spPr><a:txSp><a:txBody><a:bodyPr lIns=\"91440\" tIns=\"45720\" "
        "rIns=\"91440\" bIns=\"45720\"/><a:p><a:r><a:rPr sz=\"1200\"/>"
        "<a:t>Hello</a:t></a:r></a:p></a:txBody></a:txSp></a:sp></lc:lockedCanvas></a:graphicData></"
        "a:graphic>";
    const std::string drawing = "<w:drawing>" + InlineDrawing(2 * kInch, kInch, canvas) + "</w:drawing>";
    const struct {
        const char* what;
        std::string run;
    } cases[] = {
        {"the drawing alone", drawing},
        {"a choice and its fallback", "<mc:AlternateContent><mc:Choice Requires=\"wpc\">" + drawing +
                                          "</mc:Choice><mc:Fallback>" + drawing +
                                          "</mc:Fallback></mc:AlternateContent>"},
    };
    for (const auto& [what, run] : cases) {
        TearDown();
        SetUp();
        ASSERT_TRUE(loadBody("<w:p><w:r>" + run + "</w:r></w:p>")) << what;
        std::string text;
        int groups = 0;
        Rect insets;
        // The text box sits inside the canvas group, so the walk has to go through groups; the
        // top-level list alone would show the group and not its text.
        eachFrame([&](const FrameNode& f) {
            text += frameText(f);
            groups += f.isGroup();
            if (f.kind == FrameKind::TextBox) insets = f.textRect;
        });
        // The line break stands for the end of the one paragraph in the box.
        EXPECT_EQ(text, "Hello\n") << what;
        EXPECT_EQ(groups, 1) << what;
        // The canvas is shown at its own size: the insets stay as the body gives them.
        EXPECT_EQ(insets, (Rect{144, 72, 144, 72})) << what;
    }
}

// A shape's text counts in the paragraph that holds the shape as the paragraph's own text does: its
// runs may be the tallest (a bookmark after it takes their attribute), and East Asian text in it
// measures the paragraph's lines by the East Asian face.
TEST_F(DocxDrawing, ShapeTextCountsInItsParagraphsTallestRunAndScript) {
    // Builds a canvas whose child coordinates equal its extent, so nothing is scaled and the text
    // size of the case, in hundredths of a point, reaches the model unchanged.
    const auto canvas = [](const std::string& text, const std::string& size) {
        return "<w:drawing>" +
               InlineDrawing(
                   2 * kInch, kInch,
                   "<a:graphic><a:graphicData><lc:lockedCanvas><a:nvGrpSpPr/><a:grpSpPr><a:xfrm>"
                   "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"1828800\" cy=\"914400\"/><a:chOff x=\"0\" y=\"0\"/>"
                   "<a:chExt cx=\"1828800\" cy=\"914400\"/></a:xfrm></a:grpSpPr><a:sp><a:nvSpPr>"
                   "<a:cNvPr id=\"2\" name=\"box\"/><a:cNvSpPr txBox=\"1\"/></a:nvSpPr><a:spPr><a:xfrm>"
                   "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"1828800\" cy=\"914400\"/></a:xfrm>"
                   "<a:prstGeom prst=\"rect\"/></a:spPr><a:txSp><a:txBody><a:bodyPr/><a:p><a:r>"
                   "<a:rPr sz=\"" +
                       size + "\"/><a:t>" + text +
                       "</a:t></a:r></a:p></a:txBody></a:txSp></a:sp></lc:lockedCanvas></a:graphicData>"
                       "</a:graphic>") +
               "</w:drawing>";
    };
    // Loads a paragraph with text, the canvas, a bookmark and more text. The result points into
    // the current document, and the next call rebuilds the fixture, so what is needed from one
    // paragraph must be read before the following one is made.
    const auto anchorParagraph = [&](const std::string& shapeText, const std::string& size) {
        TearDown();
        SetUp();
        // Both faces are listed in the font table, so the paragraph's Latin and East Asian fonts
        // can be found by name.
        package_.fontTable = std::string("<w:fonts") + kWordNamespaces +
                             "><w:font w:name=\"Times New Roman\"/><w:font w:name=\"SimSun\"/></w:fonts>";
        const std::string fonts =
            "<w:rPr><w:rFonts w:ascii=\"Times New Roman\" w:eastAsia=\"SimSun\"/><w:sz "
            "w:val=\"20\"/></w:rPr>";
        package_.body = ("<w:p><w:pPr><w:spacing w:line=\"240\" w:lineRule=\"auto\"/></w:pPr><w:r>" + fonts +
                         "<w:t>Latin</w:t></w:r><w:r>" + canvas(shapeText, size) +
                         "</w:r><w:bookmarkStart w:id=\"1\" w:name=\"mark\"/><w:r>" + fonts +
                         "<w:t>more</w:t></w:r></w:p>");
        EXPECT_TRUE(loadWhole());
        const ParagraphNode* p = document->pages->at1(1)->firstParagraph();
        EXPECT_TRUE(p);
        return p;
    };
    // The bookmark's cell has a text attribute like a letter, and its size tells which run was
    // counted the tallest. With no paragraph or no bookmark the result is -1, which matches no
    // expected size.
    const auto bookmarkSize = [&](const ParagraphNode* p) -> int32_t {
        for (int32_t i = 0; p && i < p->charCount(); ++i)
            if (p->charAt(i)->attrKind() == CellKind::Bookmark)
                return document->textAttrTable.at(p->charAt(i)->attr).size;
        return -1;
    };
    const ParagraphNode* tall = anchorParagraph("Hi", "4800");
    ASSERT_TRUE(tall);
    // 4800 hundredths are 48 points, or 960 twentieths. In the next case 800 is 8 points, or 160,
    // less than the 10 points of the paragraph's runs, so the bookmark gets their 200.
    EXPECT_EQ(bookmarkSize(tall), 960) << "48 points, the shape's run";
    // Smaller than the paragraph's own runs, the shape's text leaves them the tallest.
    const ParagraphNode* latin = anchorParagraph("Hi", "800");
    ASSERT_TRUE(latin);
    EXPECT_EQ(bookmarkSize(latin), 200);
    // The number is copied now because the next call destroys the document that latin points into.
    const double latinSpacing = document->paraPropsPool.at(latin->paraIndex).lineSpacing;
    const ParagraphNode* eastAsian = anchorParagraph("\u4E2D\u6587", "800");
    ASSERT_TRUE(eastAsian);
    // Size and surrounding runs are the same as in the Latin case, so a different spacing can come
    // from the script of the shape's text alone.
    EXPECT_NE(document->paraPropsPool.at(eastAsian->paraIndex).lineSpacing, latinSpacing)
        << "the shape's East Asian text measures the paragraph by SimSun";
}

// The canvas holds an ellipse and a group, and that group holds another ellipse. One floating
// frame with two members shows that the nested group was neither flattened nor floated by itself.
TEST_F(DocxDrawing, ANestedGroupIsAMemberOfItsCanvasAndOnlyTheCanvasIsAnchored) {
    const std::string shape =
        "<a:sp><a:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"457200\" cy=\"457200\"/></a:xfrm>"
        "<a:prstGeom prst=\"ellipse\"/><a:solidFill><a:srgbClr "
        "val=\"00FF00\"/></a:solidFill></a:spPr></a:sp>";
    const std::string canvas =
        "<a:graphic><a:graphicData><lc:lockedCanvas><a:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
        "<a:ext cx=\"914400\" cy=\"914400\"/><a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"914400\" cy=\"914400\"/>"
        "</a:xfrm></a:grpSpPr>" +
        shape +
        "<a:grpSp><a:grpSpPr><a:xfrm><a:off x=\"457200\" y=\"457200\"/><a:ext cx=\"457200\" cy=\"457200\"/>"
        "<a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"457200\" cy=\"457200\"/></a:xfrm></a:grpSpPr>" +
        shape + "</a:grpSp></lc:lockedCanvas></a:graphicData></a:graphic>";
    ASSERT_TRUE(loadBody(DrawingParagraph(InlineDrawing(kInch, kInch, canvas))));
    const std::vector<FrameNode*> frames = floating();
    ASSERT_EQ(frames.size(), 1u);
    const FrameNode& outer = *frames[0];
    ASSERT_TRUE(outer.isGroup());
    ASSERT_EQ(outer.members()->count(), 2);
    const FrameNode& nested = *outer.members()->last();
    ASSERT_TRUE(nested.isGroup());
    ASSERT_EQ(nested.members()->count(), 1);
    const FrameNode& inner = *nested.members()->first();
    ASSERT_NE(inner.shape(), nullptr);
    EXPECT_EQ(inner.shape()->type, 3);
    EXPECT_EQ(inner.shape()->fill().color, 0x00FF00u);
    // Members are placed by their group, so they have no paragraph of their own; anchoring one
    // would place it twice.
    EXPECT_EQ(inner.anchorParagraph, nullptr);
}

// A theme whose style lists tell their entries apart by colour and width.
std::vector<DocxRelatedPart> Theme() {
    return {
        {.id = "rIdTheme",
         .type = "theme",
         .target = "theme/theme1.xml",
         .data =
             "<a:theme xmlns:a=\"a\"><a:themeElements><a:clrScheme name=\"c\"><a:dk1><a:srgbClr "
             "val=\"000000\"/></a:dk1><a:lt1><a:srgbClr val=\"FFFFFF\"/></a:lt1><a:accent1><a:srgbClr "
             "val=\"4F81BD\"/></a:accent1></a:clrScheme><a:fmtScheme name=\"f\"><a:fillStyleLst>"
             "<a:solidFill><a:srgbClr val=\"110000\"/></a:solidFill><a:solidFill><a:srgbClr val=\"220000\"/>"
             "</a:solidFill><a:solidFill><a:srgbClr val=\"330000\"/></a:solidFill></a:fillStyleLst>"
             "<a:lnStyleLst><a:ln w=\"12700\"><a:solidFill><a:srgbClr val=\"000011\"/></a:solidFill></a:ln>"
             "<a:ln w=\"25400\"><a:solidFill><a:srgbClr val=\"000022\"/></a:solidFill></a:ln>"
             "<a:ln w=\"38100\"><a:solidFill><a:srgbClr val=\"000033\"/></a:solidFill></a:ln>"
             "</a:lnStyleLst></a:fmtScheme></a:themeElements></a:theme>"}};
}

// The canvas's child coordinates match its one-inch extent, so shapes written in EMU keep their
// size inside it.
std::string CanvasOf(const std::string& shapes) {
    return "<a:graphic><a:graphicData><lc:lockedCanvas><a:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext "
           "cx=\"914400\" cy=\"914400\"/><a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"914400\" "
           "cy=\"914400\"/></a:xfrm>"
           "</a:grpSpPr>" +
           shapes + "</lc:lockedCanvas></a:graphicData></a:graphic>";
}

// The properties go after the geometry inside a:spPr and the references into a:style, which lets a
// case give a shape its own fill, a theme reference, or both.
std::string StyledShape(const std::string& properties, const std::string& style) {
    return "<a:sp><a:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"914400\" cy=\"914400\"/></a:xfrm>"
           "<a:prstGeom prst=\"rect\"/>" +
           properties + "</a:spPr><a:style>" + style + "</a:style></a:sp>";
}

// Text in a shape is set in the face its run names, else in the theme's major or minor face as the
// shape style's font reference chooses, as slide text is; faces the font table lacks join it.
TEST_F(DocxDrawing, ShapeTextTakesItsFaceFromItsRunOrTheTheme) {
    // The major East Asian face is empty while the minor one names SimSun, so the East Asian
    // result tells the two theme fonts apart and shows the fallback to Latin.
    const std::vector<DocxRelatedPart> theme = {
        {.id = "rIdTheme",
         .type = "theme",
         .target = "theme/theme1.xml",
         .data = "<a:theme xmlns:a=\"a\"><a:themeElements><a:fontScheme name=\"f\"><a:majorFont>"
                 "<a:latin typeface=\"Georgia\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:majorFont>"
                 "<a:minorFont><a:latin typeface=\"Verdana\"/><a:ea typeface=\"SimSun\"/><a:cs "
                 "typeface=\"\"/></a:minorFont></a:fontScheme></a:themeElements></a:theme>"}};
    // The run markup goes inside a:rPr and the style between the shape's properties and its text;
    // either may be empty, which leaves the choice to the next source.
    const auto shape = [](const std::string& run, const std::string& style) {
        return "<a:sp><a:nvSpPr><a:cNvPr id=\"2\" name=\"box\"/><a:cNvSpPr txBox=\"1\"/></a:nvSpPr><a:spPr>"
               "<a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"914400\" cy=\"457200\"/></a:xfrm>"
               "<a:prstGeom prst=\"rect\"/></a:spPr>" +
               style + "<a:txSp><a:txBody><a:bodyPr/><a:p><a:r><a:rPr sz=\"1200\">" + run +
               "</a:rPr><a:t>Face</a:t></a:r></a:p></a:txBody></a:txSp></a:sp>";
    };
    const std::string major =
        "<a:style><a:fontRef idx=\"major\"><a:schemeClr val=\"dk1\"/></a:fontRef></a:style>";
    const struct {
        const char* what;
        std::string run, style;
        // With the major font chosen, the empty East Asian entry leaves the Latin face in both
        // places. The second case has no style, so its Latin face is the major one named by +mj-lt
        // while East Asian text still comes from the minor font's SimSun.
        const char16_t *latin, *eastAsian;
    } cases[] = {
        {"the run's own face", "<a:latin typeface=\"Courier New\"/>", major, u"Courier New", u"Courier New"},
        {"a theme face the run names", "<a:latin typeface=\"+mj-lt\"/>", "", u"Georgia", u"SimSun"},
        {"the major face of the style's font reference", "", major, u"Georgia", u"Georgia"},
        {"the minor face", "", "", u"Verdana", u"SimSun"},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        ASSERT_TRUE(
            loadBody(DrawingParagraph(InlineDrawing(kInch, kInch, CanvasOf(shape(c.run, c.style)))), theme))
            << c.what;
        const FrameNode* box = nullptr;
        eachFrame([&](const FrameNode& f) {
            // The canvas group is passed over, since it is not a text box with paragraphs; what
            // stays is the box that holds the run.
            if (f.kind == FrameKind::TextBox && f.paragraphs()) box = &f;
        });
        ASSERT_NE(box, nullptr) << c.what;
        const TextAttr& attr = document->textAttrTable.at(box->paragraphs()->first()->charAt(0)->attr);
        // Faces are compared by name, as their indexes depend on what the font table already held.
        // Wrapping one side in a u16string makes the comparison go by characters and not by
        // address.
        EXPECT_EQ(std::u16string(document->fontTable->faceName(attr.latinFace)), c.latin) << c.what;
        EXPECT_EQ(std::u16string(document->fontTable->faceName(attr.eastAsianFace)), c.eastAsian) << c.what;
    }
}

// Colours are written in the model's reversed byte order, so the theme's 000022 is expected as
// 0x220000. Widths go from EMU to twips: 25400 is 40 and 63500 is 100. A line colour of -1 stands
// for a shape whose line is off.
TEST_F(DocxDrawing, AShapeTakesWhatItsStyleNamesFromTheTheme) {
    const std::string ref = "<a:schemeClr val=\"accent1\"/>";
    const struct {
        const char* what;
        std::string properties, style;
        int32_t fillKind;
        uint32_t fillColor;
        int32_t lineColor, lineWidth;
    } cases[] = {
        {"the second line style", "", "<a:lnRef idx=\"2\">" + ref + "</a:lnRef>", 0, 0, 0x220000, 40},
        {"a fill index above 1000 is the background list's entry of the same list", "",
         "<a:fillRef idx=\"1001\">" + ref + "</a:fillRef>", 1, 0x000011, -1, 0},
        {"fill index 1000 names none", "", "<a:fillRef idx=\"1000\">" + ref + "</a:fillRef>", 0, 0, -1, 0},
        {"the shape's own fill and line win",
         "<a:solidFill><a:srgbClr val=\"00FF00\"/></a:solidFill><a:ln w=\"63500\"><a:solidFill><a:srgbClr "
         "val=\"0000FF\"/></a:solidFill></a:ln>",
         "<a:lnRef idx=\"1\">" + ref + "</a:lnRef><a:fillRef idx=\"2\">" + ref + "</a:fillRef>", 1, 0x00FF00,
         0xFF0000, 100},
        {"a gradient without stops names no colour: the style's fill shows",
         "<a:gradFill><a:lin ang=\"0\"/></a:gradFill>", "<a:fillRef idx=\"2\">" + ref + "</a:fillRef>", 1,
         0x000022, -1, 0},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        ASSERT_TRUE(loadBody(
            DrawingParagraph(InlineDrawing(kInch, kInch, CanvasOf(StyledShape(c.properties, c.style)))),
            Theme()))
            << c.what;
        ASSERT_EQ(floating().size(), 1u) << c.what;
        const FrameNode& member = *floating()[0]->members()->first();
        const ShapeBase& shape = *member.shape();
        EXPECT_EQ(shape.fill().kind, c.fillKind) << c.what;
        // Without a fill the colour has no meaning, so it is compared just where a kind is
        // expected; the line is treated the same way below.
        if (c.fillKind) {
            EXPECT_EQ(shape.fill().color, c.fillColor) << c.what;
        }
        // This runs in every case, so a fill reference that switched on an outline by mistake
        // would be caught.
        EXPECT_EQ(shape.line().isOn(), c.lineColor != -1) << c.what;
        if (c.lineColor != -1) {
            EXPECT_EQ(shape.line().color, c.lineColor) << c.what;
            EXPECT_EQ(shape.line().width, c.lineWidth) << c.what;
        }
    }
}

// Linear angles are in 60000ths of a degree: 2700000 is 45 and 5400000 is 90. For a path the focus
// decides: insets of 50000 on all four sides put it in the centre, 100000 at right and bottom put
// it in the top left corner. A path without a focus rectangle gets the same style as the centred
// one.
TEST_F(DocxDrawing, GradientsTakeTheShadeOfTheirDirectionOrFocus) {
    const struct {
        std::string gradient;
        int32_t style;
    } cases[] = {
        {"<a:lin ang=\"2700000\"/>", 8},
        {"<a:lin ang=\"5400000\"/>", 2},
        {"<a:path path=\"circle\"><a:fillToRect l=\"50000\" t=\"50000\" r=\"50000\" b=\"50000\"/></a:path>",
         25},
        {"<a:path path=\"rect\"><a:fillToRect r=\"100000\" b=\"100000\"/></a:path>", 16},
        {"<a:path path=\"shape\"/>", 25},
    };
    for (const auto& [gradient, style] : cases) {
        TearDown();
        SetUp();
        const std::string fill =
            "<a:gradFill><a:gsLst><a:gs pos=\"0\"><a:srgbClr val=\"FF0000\"/></a:gs><a:gs "
            "pos=\"100000\"><a:srgbClr "
            "val=\"0000FF\"/></a:gs></a:gsLst>" +
            gradient + "</a:gradFill>";
        ASSERT_TRUE(loadBody(DrawingParagraph(InlineDrawing(kInch, kInch, CanvasOf(StyledShape(fill, ""))))));
        const ShapeBase& shape = *floating()[0]->members()->first()->shape();
        EXPECT_EQ(shape.fill().kind, int32_t(WpFillKind::Gradient)) << gradient;
        EXPECT_EQ(shape.fill().gradientStyle, style) << gradient;
        // With the bytes reversed, 0x0000FF is the red of the first stop and 0xFF0000 the blue of
        // the last, so the fill colour is the start of the gradient and the back colour its end.
        EXPECT_EQ(shape.fill().color, 0x0000FFu) << gradient;
        EXPECT_EQ(shape.fill().backColor, 0xFF0000u) << gradient;
    }
}

TEST_F(DocxDrawing, EveryPictureFilledPresetIsAShapeFrame) {
    // Reading the first shape's picture fill must not make the later ones text boxes.
    const std::string fill = "<a:blipFill><a:blip r:embed=\"rIdImg\"/></a:blipFill>";
    // Three identical shapes use the same related part, so a difference in kind between them could
    // come just from their order.
    const std::string shapes = StyledShape(fill, "") + StyledShape(fill, "") + StyledShape(fill, "");
    ASSERT_TRUE(loadBody(DrawingParagraph(InlineDrawing(kInch, kInch, CanvasOf(shapes))), Picture()));
    ASSERT_EQ(floating().size(), 1u);
    std::vector<FrameKind> kinds;
    for (FrameNode* m = floating()[0]->members()->first(); m; m = floating()[0]->members()->next(m))
        kinds.push_back(m->kind);
    // The whole list is compared, which checks the number of members together with their kinds.
    EXPECT_EQ(kinds, (std::vector<FrameKind>(3, FrameKind::Shape)));
}

// The line runs from left to right with no height, so a zero extent must still give a shape. The
// markup has a tail end and no head end: the tail becomes the end arrow and the start stays 0. A
// width of 12700 EMU is one point, 20 twips.
TEST_F(DocxDrawing, AConnectorTakesItsArrowHeads) {
    const std::string connector =
        "<a:cxnSp><a:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"914400\" "
        "cy=\"0\"/></a:xfrm><a:prstGeom "
        "prst=\"straightConnector1\"/><a:ln w=\"12700\"><a:solidFill><a:srgbClr "
        "val=\"000000\"/></a:solidFill>"
        "<a:prstDash val=\"dash\"/><a:tailEnd type=\"triangle\"/></a:ln></a:spPr></a:cxnSp>";
    ASSERT_TRUE(loadBody(DrawingParagraph(InlineDrawing(kInch, kInch, CanvasOf(connector)))));
    const FrameNode& member = *floating()[0]->members()->first();
    ASSERT_NE(member.shape(), nullptr);
    EXPECT_EQ(member.shape()->type, 32);
    EXPECT_EQ(member.shape()->line().endArrowHead(), 1);
    EXPECT_EQ(member.shape()->line().startArrowHead(), 0);
    EXPECT_EQ(member.shape()->line().dash, 4);
    EXPECT_EQ(member.shape()->line().width, 20);
}

// The path has its own coordinates, 100 by 100, independent of the one-inch extent. It reaches the
// shape as entries found by key: the box of that space, then the points, then the segments.
TEST_F(DocxDrawing, ACustomShapeHandsItsPathToTheShapeByKey) {
    const std::string triangle =
        "<a:sp><a:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"914400\" "
        "cy=\"914400\"/></a:xfrm><a:custGeom>"
        "<a:pathLst><a:path w=\"100\" h=\"100\"><a:moveTo><a:pt x=\"50\" y=\"0\"/></a:moveTo><a:lnTo><a:pt "
        "x=\"100\" y=\"100\"/></a:lnTo><a:lnTo><a:pt x=\"0\" "
        "y=\"100\"/></a:lnTo><a:close/></a:path></a:pathLst>"
        "</a:custGeom></a:spPr></a:sp>";
    ASSERT_TRUE(loadBody(DrawingParagraph(InlineDrawing(kInch, kInch, CanvasOf(triangle)))));
    const ShapeBase& shape = *floating()[0]->members()->first()->shape();
    EXPECT_EQ(shape.type, 206);
    std::vector<GeometryKey> keys;
    for (const GeometryEntry& entry : shape.geometryList)
        keys.push_back(entry.key);
    // The entries are read by position below, and std::get throws on a different type of data, so
    // the keys and their order are settled first.
    ASSERT_EQ(keys,
              (std::vector<GeometryKey>{GeometryKey::Box, GeometryKey::Vertices, GeometryKey::Segments}));
    const BoxRect box = std::get<BoxRect>(shape.geometryList[0].data);
    EXPECT_EQ(box.right, 100) << "the path's own coordinate space, not the text rectangle";
    // The move and the two lines give a point each; closing the path adds none.
    EXPECT_EQ(std::get<TypedArray<PathVertex>>(shape.geometryList[1].data).Count(), 3u);
}

TEST_F(DocxDrawing, ShapeTextShrinksWithItsDrawing) {
    // Drawn at half its width, or at twice it, the left and right insets halve.
    for (const int32_t drawnWidth : {500, 2000}) {
        // scaleInsets changes the rectangle in place, so each round starts from fresh insets. The
        // factor is the smaller width over the larger, 500/1000 and 1000/2000, both one half. The
        // heights are equal, so 40 stays.
        Rect insets{100, 40, 100, 40};
        DocxDrawingBuilder::scaleInsets({0, 0, 1000, 1000}, {0, 0, drawnWidth, 1000}, insets);
        EXPECT_EQ(insets, (Rect{50, 40, 50, 40})) << drawnWidth;
    }
}

// The text of a canvas's shapes scales with the canvas as it is shown against the box it was made
// in, at every depth of its groups: a nested group smaller than its canvas does not shrink it.
TEST_F(DocxDrawing, CanvasTextScalesWithTheWholeCanvas) {
    // Makes a canvas of the given size with a group of half that size in it, and a text shape
    // filling the group. Both groups map their children one to one, so the sole scaling is between
    // the canvas's own size and the inch at which it is drawn.
    const auto canvas = [](int64_t own) {
        const std::string ext = std::to_string(own), half = std::to_string(own / 2);
        return "<a:graphic><a:graphicData><lc:lockedCanvas><a:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
               "<a:ext cx=\"" +
               ext + "\" cy=\"" + ext + "\"/><a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"" + ext + "\" cy=\"" +
               ext +
               "\"/></a:xfrm></a:grpSpPr><a:grpSp><a:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
               "<a:ext cx=\"" +
               half + "\" cy=\"" + half + "\"/><a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"" + half + "\" cy=\"" +
               half +
               "\"/></a:xfrm></a:grpSpPr><a:sp><a:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
               "<a:ext cx=\"" +
               half + "\" cy=\"" + half +
               "\"/></a:xfrm><a:prstGeom prst=\"rect\"/></a:spPr>"
               "<a:txSp><a:txBody><a:bodyPr/><a:p><a:r><a:rPr "
               "sz=\"1200\"/><a:t>Hi</a:t></a:r></a:p></a:txBody>"
               "</a:txSp></a:sp></a:grpSp></lc:lockedCanvas></a:graphicData></a:graphic>";
    };
    // Shown at its own size the text keeps its 12 points; made twice as large, it is shown at half.
    for (const auto& [own, size] : {std::pair{kInch, 240}, std::pair{2 * kInch, 120}}) {
        TearDown();
        SetUp();
        ASSERT_TRUE(loadBody(DrawingParagraph(InlineDrawing(kInch, kInch, canvas(own)))));
        // Stays -1 if no frame holds the text, so a lost shape fails the comparison and cannot
        // pass as a wrong size.
        int32_t found = -1;
        eachFrame([&](const FrameNode& f) {
            if (frameText(f) == "Hi\n")
                found = document->textAttrTable.at(f.paragraphs()->first()->charAt(0)->attr).size;
        });
        EXPECT_EQ(found, size) << own;
    }
}

// A laid-out diagram is a group of the drawing's own box, anchored in the text once its shapes are
// in it; the shapes stand where the layout put them, with the text as large as the layout made it,
// and a shape turned a quarter with its text upright turns its outline alone.
TEST_F(DocxDrawing, ADiagramIsAGroupOfTheDrawingsBoxWithItsShapesAsLaidOut) {
    // The drawing is 4320 twips square and holds two steps, 2160 wide. At half height a step is
    // 1080 high and centred at (4320 - 1080) / 2 = 1620; right and bottom are inclusive, hence
    // 2159 and 2699.
    const struct {
        const char* what;
        std::string shape;
        bool halfHigh;
        Rect first;
        int32_t layoutRotation;
    } cases[] = {
        {"steps half as high as wide", "<dgm:shape type=\"rect\"/>", true, {0, 1620, 2159, 2699}, 0},
        {"steps turned a quarter",
         "<dgm:shape type=\"rect\" rot=\"90\"/>",
         false,
         {-1080, 1080, 3239, 3239},
         90},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        ASSERT_TRUE(loadBody(DrawingParagraph(InlineDrawing(3 * kInch, 3 * kInch, kDiagramGraphic)),
                             DiagramParts(c.shape, 0x0000FF, c.halfHigh)))
            << c.what;
        ASSERT_EQ(floating().size(), 1u) << c.what;
        const FrameNode& group = *floating()[0];
        ASSERT_TRUE(group.isGroup()) << c.what;
        ASSERT_NE(group.shape(), nullptr) << c.what << ": a group's own shape";
        EXPECT_EQ(group.rect, (Rect{0, 0, 4320, 4320})) << c.what;
        EXPECT_EQ(group.positionFlags(), 1) << c.what << ": inline";
        ASSERT_NE(group.anchorParagraph, nullptr) << c.what;
        EXPECT_TRUE(group.anchorParagraph->charAt(0)->isAnchor()) << c.what;
        ASSERT_EQ(group.members()->count(), 2) << c.what;
        const FrameNode& first = *group.members()->first();
        EXPECT_EQ(first.rect, c.first) << c.what;
        ASSERT_NE(first.shape(), nullptr) << c.what;
        // The turn is recorded in layoutRotation and rotation stays 0: a value in the latter would
        // turn the upright text along with the outline.
        EXPECT_EQ(first.shape()->rotation, 0) << c.what;
        EXPECT_EQ(first.shape()->layoutRotation, c.layoutRotation) << c.what;
        // Both steps are checked, since their text has to keep the 12 points (240) even in the
        // half-high shapes.
        for (const FrameNode* m = group.members()->first(); m; m = group.members()->next(m)) {
            EXPECT_EQ(frameText(*m), "Step\n") << c.what;
            EXPECT_EQ(document->textAttrTable.at(m->paragraphs()->first()->charAt(0)->attr).size, 240)
                << c.what << ": 12 points, as the diagram gives it";
        }
    }
}

TEST_F(DocxDrawing, ParagraphFramesGatherParagraphsOfEqualFrameProperties) {
    // Position, text and lock vary while the size, anchors and wrap stay the same, so x and the
    // lock decide which paragraphs share a frame.
    const auto framed = [](const std::string& x, const std::string& text, const std::string& lock) {
        return "<w:p><w:pPr><w:framePr w:w=\"2000\" w:h=\"600\" w:x=\"" + x +
               "\" w:y=\"100\" w:hAnchor=\"page\" w:vAnchor=\"page\" w:wrap=\"around\" w:anchorLock=\"" +
               lock + "\"/></w:pPr><w:r><w:t>" + text + "</w:t></w:r></w:p>";
    };
    // "1" and "true" are the same lock: the first two paragraphs share a frame.
    ASSERT_TRUE(loadBody(Paragraph("before") + framed("1000", "one", "1") + framed("1000", "two", "true") +
                         framed("3000", "three", "0") + Paragraph("after")));
    std::vector<std::string> frames;
    for (FrameNode* f : floating()) {
        // Frames of other kinds are passed over, so the list compared below holds paragraph frames
        // with their text in order.
        if (f->kind != FrameKind::TextBox) continue;
        frames.push_back(frameText(*f));
        EXPECT_EQ(f->wrapMode(), 1);
        EXPECT_EQ(f->horzAnchor, 0) << "relative to the page";
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"one\ntwo\n", "three\n"}));
    // framePr gives its positions in twips, so x arrives without conversion.
    EXPECT_EQ(floating()[0]->horzOffset, 1000);
    EXPECT_EQ(floating()[1]->horzOffset, 3000);
    // The framed paragraphs must also leave the running text, which closes up around them.
    EXPECT_EQ(bodyText(), "before\nafter\n");
}

// Between two load steps the layout marks a paragraph that holds a table laid out with its line; a
// framed paragraph read next, right after such a paragraph, stays in the running text.
TEST_F(DocxDrawing, AParagraphFrameRightAfterALaidOutTableStaysInTheText) {
    // Eight pages ended by breaks come first, so the load has to stop and resume before it reaches
    // the framed paragraph.
    std::string body;
    for (int page = 1; page <= 8; ++page)
        body += "<w:p><w:r><w:t>Page " + std::to_string(page) +
                "</w:t></w:r><w:r><w:br w:type=\"page\"/></w:r></w:p>";
    body +=
        "<w:p><w:pPr><w:framePr w:w=\"2000\" w:h=\"600\" w:x=\"1000\" w:y=\"100\" w:hAnchor=\"page\" "
        "w:vAnchor=\"page\" w:wrap=\"around\"/></w:pPr><w:r><w:t>boxed</w:t></w:r></w:p>" +
        Paragraph("after");
    package_ = {.body = body};
    ASSERT_TRUE(open(package_.build()));
    // Read a page at a time, every paragraph read so far marked as the layout would mark a table's.
    int32_t page = 1;
    // The loop ends when the document is read whole; the limit of 40 keeps a load that makes no
    // progress from running forever.
    for (; !whole() && page < 40; ++page) {
        ASSERT_TRUE(load(page));
        // Pages are numbered from 1. The marks are set again after every step because a step may
        // add paragraphs, and the one just before the frame has to be marked when reading resumes.
        for (int32_t n = 1; n <= document->pages->count(); ++n) {
            FrameList& frames = document->pages->at1(n)->bodyFrames;
            for (FrameNode* f = frames.first(); f; f = frames.next(f))
                if (ParagraphList* list = f->paragraphs())
                    for (ParagraphNode* p = list->first(); p; p = list->next(p))
                        p->flags41 = 1;
        }
    }
    ASSERT_TRUE(whole());
    // If the load finished too early, the marks would come after the framed paragraph was read and
    // the checks below would prove nothing.
    EXPECT_GT(page, 3) << "read in several steps";
    EXPECT_NE(bodyText().find("boxed\nafter\n"), std::string::npos) << bodyText();
    for (FrameNode* f : floating())
        EXPECT_NE(frameText(*f), "boxed\n");
}

// The markup asks for text to wrap around the frame, but in a header the result has wrap code 0
// and lies behind the text.
TEST_F(DocxDrawing, AParagraphFrameInAHeaderGoesBehindTheTextWithoutWrap) {
    const std::string framed =
        "<w:p><w:pPr><w:framePr w:w=\"2000\" w:h=\"600\" "
        "w:wrap=\"around\"/></w:pPr><w:r><w:t>head</w:t></w:r></w:p>";
    package_ = {.body = Paragraph("body") +
                        "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdHeader\"/></w:sectPr>",
                .headers = {{.id = "rIdHeader", .xml = HeaderPart(framed)}}};
    ASSERT_TRUE(loadWhole());
    int frames = 0;
    // The helper visits page frames as well as floating ones, so the frame is found in whichever
    // list it stands; it is picked out by its text.
    eachFrame([&](const FrameNode& f) {
        if (f.kind != FrameKind::TextBox || frameText(f) != "head\n") return;
        ++frames;
        EXPECT_EQ(f.wrapMode(), 0);
        EXPECT_TRUE(f.behindText());
    });
    // Without a count the checks in the visitor would pass when no frame was found at all.
    EXPECT_GE(frames, 1);
}

// A picture in the line of a header's text adds its own height to the header once: the line that holds
// it is counted by its text.
TEST_F(DocxDrawing, AnInlinePictureInAHeaderAddsItsHeightOnce) {
    // Loads the same document with and without the picture and returns the header frame's height,
    // or -1 when there is no page or header. It returns a number because the next call discards
    // the document.
    const auto headerHeight = [&](bool picture) {
        TearDown();
        SetUp();
        const std::string first =
            picture
                ? DrawingParagraph(
                      InlineDrawing(2 * kInch, kInch, PictureGraphic("rIdImg", 2 * kInch, kInch)), "title")
                : Paragraph("title");
        package_ = {.body = Paragraph("body") +
                            "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdHeader\"/><w:pgMar "
                            "w:top=\"800\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" "
                            "w:header=\"720\" w:footer=\"720\"/></w:sectPr>",
                    .headers = {{.id = "rIdHeader", .xml = HeaderPart(first + Paragraph("second"))}}};
        // Set after the package is assigned, as that assignment would clear it; the header
        // resolves the picture's id among its own related parts.
        package_.headerRelated = Picture();
        EXPECT_TRUE(loadWhole());
        const FrameNode* header = document->pages ? document->pages->at1(1)->headerFrame() : nullptr;
        return header ? header->rect.bottom - header->rect.top : -1;
    };
    const int32_t text = headerHeight(false);
    // The margins leave 800 - 720 = 80 twips for the header. Its text has to need more than that,
    // otherwise the space left over could hide part of the picture's height in the difference
    // below.
    ASSERT_GT(text, 800 - 720);
    // The picture is one inch high, so exactly 1440 is added; counting the line by the picture as
    // well would add it a second time.
    EXPECT_EQ(headerHeight(true), text + 1440);
}

// The frame gives a position but neither width nor height. At 48 half points a character counts as
// 240 twips wide, so four make 960, and the line is 480 high.
TEST_F(DocxDrawing, AParagraphFrameWithoutASizeTakesItsText) {
    ASSERT_TRUE(
        loadBody("<w:p><w:pPr><w:framePr w:x=\"0\" w:y=\"0\"/></w:pPr><w:r><w:rPr><w:sz w:val=\"48\"/>"
                 "</w:rPr><w:t>abcd</w:t></w:r></w:p>"));
    ASSERT_FALSE(floating().empty());
    const FrameNode& frame = *floating()[0];
    EXPECT_EQ(Size(frame), (Rect{0, 0, 960, 480})) << "four halves of 24 points wide, 24 points high";
}

// FF0000 is stored with its bytes reversed as 0x0000FF. A theme colour without a plain colour
// leaves the page with no background value, and neither form makes a page frame.
TEST_F(DocxDrawing, APageBackgroundColourComesFromItsColourAlone) {
    const struct {
        std::string background;
        uint32_t color;
    } cases[] = {
        {"<w:background w:color=\"FF0000\"/>", 0x0000FF},
        {"<w:background w:themeColor=\"accent1\"/>", kNoPageBackground},
    };
    for (const auto& [background, color] : cases) {
        TearDown();
        SetUp();
        package_ = {.body = Paragraph("text")};
        // Follows the assignment of the package, which would otherwise clear the background again.
        package_.backgroundXml = background;
        ASSERT_TRUE(loadWhole());
        EXPECT_EQ(document->pageBackgroundColor, color) << background;
        EXPECT_TRUE(document->pageFrames.empty()) << "no frame without a VML background";
    }
}

// A floating drawing after a page break is anchored in the node that the break ended. Between the
// load's steps layout may delete that node: a drawing read after the resume then anchors in its own
// paragraph.
TEST_F(DocxDrawing, ADrawingAfterAPageBreakWhoseNodeLayoutDeletedAnchorsInItsOwnParagraph) {
    const std::string position =
        "<wp:positionH relativeFrom=\"page\"><wp:posOffset>914400</wp:posOffset></wp:positionH>"
        "<wp:positionV relativeFrom=\"page\"><wp:posOffset>914400</wp:posOffset></wp:positionV>";
    std::string body = "<w:p><w:r><w:t>broken</w:t><w:br w:type=\"page\"/></w:r></w:p>";
    // The 300 paragraphs put enough between the break and the drawing for the first load step to
    // end before the drawing is read.
    for (int i = 0; i < 300; ++i)
        body += Paragraph("Paragraph " + std::to_string(i));
    package_ = {.body =
                    body + DrawingParagraph(
                               AnchorDrawing(kInch, kInch, PictureGraphic("rIdImg", kInch, kInch), position),
                               "drawn")};
    package_.related = Picture();
    ASSERT_TRUE(open(package_.build()));
    ASSERT_TRUE(load(1));
    // The node has to be deleted between two steps, so the test makes no sense unless the load is
    // still unfinished here.
    ASSERT_FALSE(whole()) << "the load stops a few pages on";
    ParagraphList* first = document->pages->at1(1)->bodyFrames.first()->paragraphs();
    ParagraphNode* broken = first->first();
    // Makes sure that the node about to go is the one that ends in the page break, since that is
    // the node the drawing would be anchored in.
    ASSERT_TRUE(broken && broken->lastChar() && broken->lastChar()->isPageBreak());
    // Takes the place of layout removing the node. The list frees it, so broken must not be used
    // after this point.
    first->removeAndDelete(broken);
    // Asks for ten more pages at a time until the document is whole; the limit on steps keeps a
    // stalled load from looping without end.
    for (int step = 0; step < 100 && !whole(); ++step)
        load(10 + 10 * step);
    ASSERT_TRUE(whole());
    ASSERT_EQ(floating().size(), 1u);
    ParagraphNode* anchor = floating()[0]->anchorParagraph;
    ASSERT_TRUE(anchor);
    std::string text;
    // Collects the plain ASCII letters and skips cells of other kinds, such as the drawing's own
    // anchor, so the text can be searched for the word that stands beside the drawing.
    for (int32_t i = 0; i < anchor->charCount(); ++i)
        if (anchor->charAt(i)->unit < 0x80 && anchor->charAt(i)->attrKind() == CellKind::Text)
            text += char(anchor->charAt(i)->unit);
    EXPECT_NE(text.find("drawn"), std::string::npos) << text;
}

}  // namespace
}  // namespace kx::test
