// VML drawings of a document read into frames: groups and their members, text boxes, watermarks
// behind the text, lines and polylines, and the fallback of newer content.
#include <gtest/gtest.h>

#include "docx_fixture.h"
#include "wordproc/model/drawing_objects.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/picture_store.h"
#include "wordproc/model/shape_base.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"

namespace kx::test {
namespace {

using VmlDrawings = DocxLoadTest;

// Loads small packages whose body, headers and related parts are written as strings, then checks
// the frame objects that the load leaves in the document. A test fills package_, calls
// loadWhole(), and only then reads document->floatingFrames through Floating(), going on from a
// frame to its members, shape, drawing or picture. Frames are picked by index in most tests, so
// they rely on the list keeping the order of the source. Sizes and offsets are compared in twips:
// 20 to a point, 1440 to an inch.
const char* const kVmlNamespaces =
    R"( xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office")"
    R"( xmlns:w10="urn:schemas-microsoft-com:office:word")";

// A paragraph whose one run holds `vml` in a w:pict.
std::string Picture(const std::string& vml) {
    // The namespaces are declared on the w:pict itself, so the prefixes inside `vml` are bound
    // wherever the paragraph is placed. The constant begins with a blank, which parts it from the
    // tag name.
    return std::string("<w:p><w:r><w:pict") + kVmlNamespaces + ">" + vml + "</w:pict></w:r></w:p>";
}

// Copies the list into a vector in list order so that tests can count and index it. The vector
// only borrows the frames: its pointers must not be used after the document is torn down or loaded
// anew.
std::vector<const FrameNode*> Floating(const WpDocument& document) {
    std::vector<const FrameNode*> frames;
    for (const FrameNode* f = document.floatingFrames.first(); f; f = document.floatingFrames.next(f))
        frames.push_back(f);
    return frames;
}

// A frame without a member list gives an empty vector. The null check is needed only at the start,
// since the loop reaches next() only when the list had a first frame.
std::vector<const FrameNode*> Members(const FrameNode& group) {
    std::vector<const FrameNode*> frames;
    const FrameList* list = group.members();
    for (const FrameNode* f = list ? list->first() : nullptr; f; f = list->next(f))
        frames.push_back(f);
    return frames;
}

int32_t Width(const Rect& r) {
    return r.right - r.left;
}

TEST_F(VmlDrawings, FloatingRectangleTakesItsStyleFillAndStroke) {
    package_.body = Picture(
        R"(<v:rect id="_x0000_s1030" style="position:absolute;margin-left:1in;margin-top:36pt;)"
        R"(width:2in;height:1in;z-index:5;mso-position-horizontal-relative:page;mso-position-vertical-relative:page")"
        R"( fillcolor="#ff0000" strokecolor="blue" strokeweight="1.5pt">)"
        R"(<v:fill opacity=".5"/><v:stroke dashstyle="dash"/><w10:wrap type="topAndBottom"/></v:rect>)");
    ASSERT_TRUE(loadWhole());
    const auto frames = Floating(*document);
    ASSERT_EQ(frames.size(), 1u);
    const FrameNode& frame = *frames[0];
    EXPECT_EQ(frame.kind, FrameKind::TextBox);
    // The rectangle holds the size alone, 2 x 1440 by 1440, and starts at zero. The place on the
    // page is kept apart in the offsets: 1in is 1440 and 36pt is 720.
    EXPECT_EQ(frame.rect, (Rect{0, 0, 2880, 1440}));
    EXPECT_EQ(frame.horzAnchor, 0);  // page
    EXPECT_EQ(frame.horzOffset, 1440);
    EXPECT_EQ(frame.vertOffset, 720);
    EXPECT_EQ(frame.wrapMode(), 2);
    EXPECT_EQ(frame.orderKey, 5);
    // The key is the number that ends the shape's id, "_x0000_s1030".
    EXPECT_EQ(frame.sourceKey, 1030);
    ASSERT_TRUE(frame.shape());
    const ShapeBase& shape = *frame.shape();
    EXPECT_EQ(shape.type, 1);
    // Colours are stored with red in the lowest byte, so "#ff0000" reads 0x0000FF here and the
    // blue stroke below reads 0xFF0000.
    EXPECT_EQ(shape.fill().color, 0x0000FFu);
    // An opacity of .5 is 128 on a scale that ends at 255. It comes from the v:fill child, while
    // the colour comes from the shape's own attribute; both must meet in one fill.
    EXPECT_EQ(shape.fill().opacity, 128);
    EXPECT_TRUE(shape.line().isOn());
    EXPECT_EQ(shape.line().color, 0xFF0000);
    // 1.5pt x 20 = 30 twips.
    EXPECT_EQ(shape.line().width, 30);
    EXPECT_EQ(shape.line().dash, 4);
}

TEST_F(VmlDrawings, HiddenAndStylelessShapesBuildNothing) {
    // The two shapes drop out for different reasons: the first has a size but is hidden, the
    // second is visible but has no style to give it a size or place.
    package_.body = Picture(R"(<v:rect style="visibility:hidden;width:10pt;height:10pt"/>)") +
                    Picture(R"(<v:oval fillcolor="red"/>)");
    ASSERT_TRUE(loadWhole());
    EXPECT_TRUE(Floating(*document).empty());
}

TEST_F(VmlDrawings, GroupMapsItsMembersAndTurnsThem) {
    // A group 2000 x 1000 twips wide over a coordinate space of 1000 x 1000, its second member turned
    // a quarter, its third hidden (members are built all the same).
    package_.body =
        Picture(R"(<v:group style="position:absolute;margin-left:100;margin-top:0;width:2000;height:1000")"
                R"( coordsize="1000,1000" coordorigin="0,0">)"
                R"(<v:rect style="position:absolute;left:500;top:0;width:100;height:100"/>)"
                R"(<v:rect style="position:absolute;left:0;top:500;width:200;height:100;rotation:90"/>)"
                R"(<v:oval style="position:absolute;left:0;top:0;width:100;height:100;visibility:hidden"/>)"
                R"(</v:group>)");
    ASSERT_TRUE(loadWhole());
    const auto frames = Floating(*document);
    // Only the group itself floats. Its members hang on the group's own list, so they must not
    // show up here as well.
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_TRUE(frames[0]->isGroup());
    ASSERT_TRUE(frames[0]->shape());
    EXPECT_NE(frames[0]->shape()->type, 1) << "a group's own plain shape, no rectangle";
    const auto members = Members(*frames[0]);
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0]->rect.left, 1100);  // 500 x 2 + the group's margin
    // The scale across is 2000 / 1000 = 2, so a width of 100 becomes 200. Down the page it is 1000
    // / 1000 = 1.
    EXPECT_EQ(Width(members[0]->rect), 200);
    ASSERT_TRUE(members[1]->shape());
    EXPECT_EQ(members[1]->shape()->rotation, 90);
    EXPECT_EQ(members[2]->shape()->type, 3);
}

TEST_F(VmlDrawings, GroupWithoutCoordinateSizeMapsAtScaleOne) {
    // A coordinate size of zero cannot be divided by, so the mapping has to fall back to a scale
    // of one.
    package_.body =
        Picture(R"(<v:group style="position:absolute;width:2000;height:1000" coordsize="0,0">)"
                R"(<v:rect style="position:absolute;left:300;top:40;width:100;height:100"/></v:group>)");
    ASSERT_TRUE(loadWhole());
    const auto frames = Floating(*document);
    ASSERT_EQ(frames.size(), 1u);
    const auto members = Members(*frames[0]);
    ASSERT_EQ(members.size(), 1u);
    // The numbers pass through unchanged: right is 300 + 100 = 400 and bottom is 40 + 100 = 140.
    EXPECT_EQ(members[0]->rect, (Rect{300, 40, 400, 140}));
}

TEST_F(VmlDrawings, TextBoxTextAppearsOnceAndKeepsTheOuterFlow) {
    // The newer form of the text box is skipped; its fallback carries the text.
    const std::string textBox =
        R"(<v:shape type="#_x0000_t202" style="position:absolute;width:100pt;height:50pt">)"
        R"(<v:textbox inset="7.2pt,3.6pt,7.2pt,3.6pt"><w:txbxContent>)" +
        Paragraph("inside") + R"(</w:txbxContent></v:textbox></v:shape>)";
    // The w:t in the mc:Choice is there to be noticed: if that branch were read, "newer" would
    // turn up in a text. The run "after" sits in the same paragraph as the text box, so it shows
    // whether reading returns to the outer paragraph once the box ends.
    package_.body = Paragraph("before") +
                    std::string("<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing>") +
                    "<w:t>newer</w:t></w:drawing></mc:Choice><mc:Fallback><w:pict" + kVmlNamespaces + ">" +
                    textBox +
                    "</w:pict></mc:Fallback></mc:AlternateContent></w:r><w:r><w:t>after</w:t></w:r></w:p>";
    ASSERT_TRUE(loadWhole());
    EXPECT_EQ(bodyText(), "before\nafter\n");
    const auto frames = Floating(*document);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frameText(*frames[0]), "inside\n");
    // The shape names type 202, yet the frame's shape carries 1, the same code as a v:rect.
    EXPECT_EQ(frames[0]->shape()->type, 1);
    EXPECT_EQ(frames[0]->textRect, (Rect{144, 72, 144, 72}));
}

// A text box's insets in points, inches, centimetres or millimetres (a number without unit), fractions
// kept; the sides it does not give keep 2 mm beside the text and 0.635 mm above and below it.
TEST_F(VmlDrawings, TextBoxInsetsKeepTheirUnitsAndFractions) {
    // Worked rows: 2.5mm is 2.5 x 1440 / 25.4 = 141.7, rounded to 142, and 0.5cm is 283.5, cut by
    // rounding to 283. The row "0,0" shows that a given zero is kept and not taken for a missing
    // side; blanks and empty entries in the last row leave the defaults of 113 and 36.
    const struct {
        const char* inset;
        Rect twips;
    } cases[] = {
        {"7.2pt,3.6pt,7.2pt,3.6pt", {144, 72, 144, 72}},
        {"0,0", {0, 0, 113, 36}},
        {"2", {113, 36, 113, 36}},
        {"2.5mm,1.3mm,.1in,0.05in", {142, 74, 144, 72}},
        {"0.5cm, 1mm ,,", {283, 57, 113, 36}},
    };
    for (const auto& [inset, twips] : cases) {
        // The framework sets the fixture up once for the whole test, so each case renews it by
        // hand to start from an empty package and document.
        TearDown();
        SetUp();
        package_.body = Picture(std::string(R"(<v:rect style="position:absolute;width:100pt;height:50pt">)") +
                                R"(<v:textbox inset=")" + inset + R"("><w:txbxContent>)" +
                                Paragraph("inside") + "</w:txbxContent></v:textbox></v:rect>");
        ASSERT_TRUE(loadWhole()) << inset;
        const auto frames = Floating(*document);
        ASSERT_EQ(frames.size(), 1u) << inset;
        EXPECT_EQ(frames[0]->textRect, twips) << inset;
    }
}

// Automatic text in a text box turns white when the box's fill is dark, whichever record carries it,
// in a table of the text box as in its own paragraphs; a table cell of the body keeps black text.
TEST_F(VmlDrawings, AutomaticTextIsWhiteInADarkTextBox) {
    const std::string table = "<w:tbl><w:tblGrid><w:gridCol w:w=\"1000\"/></w:tblGrid><w:tr><w:tc>" +
                              Paragraph("x") + "</w:tc></w:tr></w:tbl>";
    const struct {
        const char* element;
        const char* fill;
        bool inTable;
        uint32_t color;
    } cases[] = {
        {"v:rect", "#1F1F1F", false, 0xFFFFFF}, {"v:shape", "#000080", false, 0xFFFFFF},
        {"v:rect", "#FFFF00", false, 0},        {"v:rect", "#1F1F1F", true, 0xFFFFFF},
        {"v:rect", "#FFFF00", true, 0},
    };
    for (const auto& [element, fill, inTable, color] : cases) {
        TearDown();
        SetUp();
        const std::string where = std::string(element) + fill + (inTable ? " table" : "");
        // Every case puts the same table into the body after the picture, so there is always a
        // body cell to compare. Inside the text box the table is followed by an empty paragraph.
        package_.body =
            Picture(std::string("<") + element + R"( style="position:absolute;width:100pt;height:50pt")" +
                    " fillcolor=\"" + fill + "\"><v:textbox><w:txbxContent>" +
                    (inTable ? table + "<w:p/>" : Paragraph("x")) + "</w:txbxContent></v:textbox></" +
                    element + ">") +
            table;
        ASSERT_TRUE(loadWhole()) << where;
        const FrameNode* box = nullptr;
        std::vector<const FrameNode*> tables;
        // Sorts the frames in one assignment: emplace_back returns a reference to the new element,
        // so the target is either that element or `box`. The frame is thus written to just one of
        // them.
        for (const FrameNode* f : Floating(*document))
            (f->isTable() ? tables.emplace_back(f) : box) = f;
        ASSERT_TRUE(box) << where;
        ASSERT_EQ(tables.size(), inTable ? 2u : 1u) << where;
        // Gives null when the frame has no paragraph list, no paragraph or an empty first
        // paragraph; the callers assert on the result before they read its attributes.
        const auto firstText = [](const FrameNode& frame) {
            const ParagraphList* list = frame.paragraphs();
            const ParagraphNode* p = list ? list->first() : nullptr;
            return p && p->charCount() > 0 ? p->charAt(0) : nullptr;
        };
        // Takes only frames for which isTable() holds, since it goes straight through the table to
        // its first cell.
        const auto cellText = [&](const FrameNode& t) { return firstText(*t.table()->firstCell()->frame()); };
        // The table of the text box ends first; the body's table stays black whatever the box's fill.
        const CharCell* text = inTable ? cellText(*tables[0]) : firstText(*box);
        ASSERT_TRUE(text) << where;
        // A character holds only an index into the document's attribute table, so the colour has
        // to be looked up there.
        EXPECT_EQ(document->textAttrTable.at(text->attr).color, color) << where;
        const CharCell* bodyText = cellText(*tables.back());
        ASSERT_TRUE(bodyText) << where;
        EXPECT_EQ(document->textAttrTable.at(bodyText->attr).color, 0u) << where;
    }
}

TEST_F(VmlDrawings, WatermarkInAHeaderStandsBehindTheText) {
    const std::string watermark = Picture(
        R"(<v:shape id="PowerPlusWaterMarkObject" o:spid="_x0000_s2049" type="#_x0000_t136")"
        R"( style="position:absolute;margin-left:0;margin-top:0;width:400pt;height:100pt;rotation:315;z-index:-1;)"
        R"(mso-position-horizontal:center;mso-position-horizontal-relative:margin;mso-position-vertical:center;)"
        R"(mso-position-vertical-relative:margin" fillcolor="silver" stroked="f">)"
        R"(<v:fill opacity=".5"/><v:textpath style="font-family:&quot;Calibri&quot;" string="DRAFT"/></v:shape>)");
    // The header is tied to the body by the section properties in the last paragraph. Their r:id
    // must equal the key given in package_.headers, or the watermark is never reached.
    package_.body = Paragraph("body") +
                    "<w:p><w:pPr><w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdH\"/>"
                    "</w:sectPr></w:pPr></w:p>";
    package_.headers = {{"rIdH", HeaderPart(watermark)}};
    ASSERT_TRUE(loadWhole());
    const FrameNode* mark = nullptr;
    // The mark is found by its text effect and not by its index, so other floating frames in the
    // list do not matter.
    for (const FrameNode* f : Floating(*document))
        if (f->shape() && f->shape()->IsTextEffect()) mark = f;
    ASSERT_TRUE(mark);
    // The negative z-index, -1, is what puts the mark behind the text.
    EXPECT_TRUE(mark->behindText());
    EXPECT_FALSE(mark->shape()->line().isOn());
    ASSERT_TRUE(mark->shape()->textEffect);
    EXPECT_TRUE(mark->shape()->textEffect->text.EqualsCStr("DRAFT"));
    EXPECT_EQ(mark->shape()->rotation, 315);
    EXPECT_EQ(mark->horzAnchor, 1);  // margin
}

TEST_F(VmlDrawings, LinesConnectorsAndPolylines) {
    package_.body = Picture(
        R"(<v:line style="position:absolute;flip:x y" from="10pt,5pt" to="20pt,15pt" strokeweight="2pt">)"
        R"(<v:stroke endarrow="block"/></v:line>)"
        R"(<v:shape type="#_x0000_t32" style="position:absolute;width:100;height:50;flip:x"/>)"
        R"(<v:polyline style="position:absolute;margin-left:999pt" points="10pt,20pt,30pt,20pt,30pt,40pt"/>)");
    ASSERT_TRUE(loadWhole());
    const auto frames = Floating(*document);
    ASSERT_EQ(frames.size(), 3u);
    const auto* line = static_cast<const LineObject*>(frames[0]->drawing());
    ASSERT_TRUE(line);
    // The box is spanned by the two ends: 20pt - 10pt and 15pt - 5pt are both 200 twips. The
    // smaller corner, (10pt, 5pt), goes into the offsets.
    EXPECT_EQ(frames[0]->rect, (Rect{0, 0, 200, 200}));
    // Unturned, the line would run from (0, 0) to (200, 200) inside its box. Flipping both x and y
    // swaps the ends.
    EXPECT_EQ(line->start, (Point{200, 200}));
    EXPECT_EQ(line->end, (Point{0, 0}));
    EXPECT_EQ(line->line().width, 40);
    EXPECT_EQ(line->line().endArrowHead(), 1);
    EXPECT_EQ(frames[0]->horzOffset, 200);
    // The cast reads nothing by itself; the kind is asserted on the next line, before the ends are
    // used.
    const auto* connector = static_cast<const LineObject*>(frames[1]->drawing());
    ASSERT_EQ(frames[1]->kind, FrameKind::Line);
    // Type 32 becomes a line across its box of 100 x 50. Flipping x alone moves the start to the
    // right edge and the end to the left, and leaves the heights as they were.
    EXPECT_EQ(connector->start, (Point{100, 0}));
    EXPECT_EQ(connector->end, (Point{0, 50}));
    // The polyline stands at its points' minimum, whatever its margins say.
    EXPECT_EQ(frames[2]->rect, (Rect{0, 0, 400, 400}));
    // The smallest x is 10pt, or 200 twips, and the smallest y 20pt, or 400. The margin of 999pt
    // would have given 19980.
    EXPECT_EQ(frames[2]->horzOffset, 200);
    EXPECT_EQ(frames[2]->vertOffset, 400);
}

TEST_F(VmlDrawings, ShapeTypeDefaultsAndCustomGeometry) {
    // The shape does not name the shape type through a type attribute; the type's filled="f"
    // applies because it stands earlier in the same picture.
    package_.body = Picture(
        R"(<v:shapetype id="_x0000_t1" filled="f"/>)"
        R"(<v:shape style="position:absolute;width:100;height:100" coordsize="21600,21600")"
        R"( path="m0,0l21600,0,21600,21600xe" adj="0,5400"><v:shadow on="t" offset="2pt,3pt"/></v:shape>)"
        R"(<v:roundrect style="width:10pt;height:10pt"/>)"
        R"(<v:roundrect style="width:10pt;height:10pt" arcsize="0.1"/>)");
    ASSERT_TRUE(loadWhole());
    const auto frames = Floating(*document);
    ASSERT_EQ(frames.size(), 3u);
    const ShapeBase& freeform = *frames[0]->shape();
    // A shape with a path of its own gets the code 100 in place of a preset's number.
    EXPECT_EQ(freeform.type, 100);
    EXPECT_EQ(freeform.fill().kind, 0);  // the shape type made it unfilled
    // In adj="0,5400" the leading 0 leaves its value marked as not set, and 5400 still lands in
    // the second place.
    EXPECT_FALSE(freeform.adjustSet[0]);
    EXPECT_EQ(freeform.adjust[1], 5400);
    // The coordinate box, the vertices and the segments.
    ASSERT_EQ(freeform.geometryList.size(), 3u);
    ASSERT_EQ(freeform.geometryList[0].key, GeometryKey::Box);
    // std::get throws if the entry holds another kind of data, so the key is asserted first.
    EXPECT_EQ(std::get<BoxRect>(freeform.geometryList[0].data).right, 21600);
    ASSERT_TRUE(freeform.shadow());
    EXPECT_EQ(freeform.shadow()->offsetX, 40);
    EXPECT_EQ(freeform.shadow()->offsetY, 60);
    // Inline shapes flow with their paragraph.
    EXPECT_EQ(frames[1]->positionFlags(), 1);
    // A v:roundrect without arcsize comes out with the plain rectangle's code, 1; giving
    // arcsize="0.1" makes it 2.
    EXPECT_EQ(frames[1]->shape()->type, 1);
    EXPECT_EQ(frames[2]->shape()->type, 2);
}

TEST_F(VmlDrawings, AnObjectKeepsTheFilledDefaultOfItsRunsShapeType) {
    const std::string shape =
        R"(<v:shape style="width:10pt;height:10pt" coordsize="10,10" path="m0,0l10,0,10,10xe"/>)";
    // One run holds three containers with the very same shape, so a difference in fill can only
    // come from the container. The unfilled default must outlive the first w:pict to reach the
    // w:object, and end when the next w:pict begins.
    package_.body = std::string("<w:p><w:r><w:pict") + kVmlNamespaces + R"(><v:shapetype filled="f"/>)" +
                    shape + "</w:pict><w:object" + kVmlNamespaces + ">" + shape + "</w:object><w:pict" +
                    kVmlNamespaces + ">" + shape + "</w:pict></w:r></w:p>";
    ASSERT_TRUE(loadWhole());
    const auto frames = Floating(*document);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0]->shape()->fill().kind, 0);
    EXPECT_EQ(frames[1]->shape()->fill().kind, 0) << "the object follows the shape type before it";
    EXPECT_NE(frames[2]->shape()->fill().kind, 0) << "a new picture starts filled";
}

TEST_F(VmlDrawings, ImageDataIsAPictureWithItsWashOut) {
    // A washed-out picture: blacklevel 0.35 brightens by 70, gain 0.3 flattens by 70. An embedded
    // object shows through its picture alone.
    package_.body =
        std::string("<w:p><w:r><w:object") + kVmlNamespaces + ">" +
        R"(<v:shape type="#_x0000_t75" style="position:absolute;width:100pt;height:50pt;z-index:-2">)"
        R"(<v:imagedata r:id="rIdPicture" gain="19661f" blacklevel="22938f" cropleft="0.25"/></v:shape>)"
        R"(<o:OLEObject Type="Embed" ProgID="Excel.Sheet.12" ShapeID="_x0000_i1025" r:id="rIdObject"/>)"
        "</w:object></w:r></w:p>";
    // The part's bytes are no image at all. The load still succeeds, because it records only the
    // source and leaves decoding to the drawing.
    package_.related = {{"rIdPicture", "image", "media/image1.png", "not read until drawn"}};
    ASSERT_TRUE(loadWhole());
    const auto frames = Floating(*document);
    // One frame in all: the o:OLEObject beside the shape adds none.
    ASSERT_EQ(frames.size(), 1u);
    FrameNode& frame = const_cast<FrameNode&>(*frames[0]);
    PictureFrameNode* picture = frame.asPictureFrame();
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->source);
    EXPECT_EQ(frame.rect, (Rect{0, 0, 2000, 1000}));
    EXPECT_TRUE(frame.behindText());
    // An "f" marks a share of 65536. 22938 / 65536 is 0.35, and 0.35 x 200 = 70; 19661 / 65536 is
    // 0.3, and (0.3 - 1) x 100 = -70.
    EXPECT_EQ(picture->brightness, 70);
    EXPECT_EQ(picture->contrast, -70);
    EXPECT_DOUBLE_EQ(picture->crop.left, 0.25);
}

}  // namespace
}  // namespace kx::test
