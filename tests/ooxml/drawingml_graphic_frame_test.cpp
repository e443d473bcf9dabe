// Graphic frames: their transform, and the table, chart, object or diagram that their graphic holds.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ooxml/drawingml/graphic_frame.h"
#include "ooxml/engine_heap_fixture.h"
#include "ooxml/sax/sax_parser.h"

namespace kx {
namespace {

std::span<const uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Receives one element and owns the node made from it. CreateShapeNode is given the record, so the
// node reads the element's content itself. A second parse with the same holder replaces the node
// and destroys the first.
struct SingleNode : SaxHandler {
    std::unique_ptr<ShapeNode> node;
    int start(SaxElementRecord& record) override {
        node = CreateShapeNode(nullptr, record);
        return 1;
    }
};

// What the diagram loader of a test saw, and what it answers.
struct LoaderLog {
    int calls = 0;
    // Decides whether the frame keeps its diagram; the loader returns this value.
    bool answer = true;
    std::string partName, dataId, colorsId;
    // Kept for comparing addresses. It dangles once the next parse replaces the node.
    const GraphicFrameNode* frame = nullptr;
} gLoaderLog;

// Stands in for the real diagram loader. It copies the strings at once, so the log can be read
// after the parse, and it writes to a global because its parameters carry no link to the test.
bool RecordingLoader(DiagramFrameData& diagram, const char* partName) {
    ++gLoaderLog.calls;
    gLoaderLog.partName = partName;
    gLoaderLog.dataId = diagram.dataId;
    gLoaderLog.colorsId = diagram.colorsId;
    gLoaderLog.frame = &diagram.frame;
    return gLoaderLog.answer;
}

// Fixture that registers the recording loader, wraps content in a graphicFrame element and parses
// it. The loader setting and its log outlive a single test, so both are put back around each one.
class GraphicFrameTest : public test::EngineHeapTest {
  protected:
    void SetUp() override {
        test::EngineHeapTest::SetUp();
        // Also sets the answer back to true, which matters after a test that made the loader
        // refuse.
        gLoaderLog = {};
        SetDiagramPartsLoader(RecordingLoader);
    }
    void TearDown() override {
        SetDiagramPartsLoader(nullptr);
        // The node must be gone before the base's teardown; as a member it would otherwise live
        // until the fixture is destroyed.
        parsed.node.reset();
        test::EngineHeapTest::TearDown();
    }
    // The reference is good until the next call, which replaces the node. Callers finish with one
    // frame before they parse another.
    GraphicFrameNode& Parse(const std::string& content) {
        const std::string xml =
            R"(<p:graphicFrame xmlns:p="p" xmlns:a="a" xmlns:r="r" xmlns:mc="mc" xmlns:c="c" xmlns:dgm="d">)" +
            content + "</p:graphicFrame>";
        EXPECT_TRUE(SaxParseBytes(Bytes(xml), "ppt/slides/slide2.xml", {.handler = &parsed}));
        // The cast relies on the root being graphicFrame, for which CreateShapeNode makes this
        // class.
        return static_cast<GraphicFrameNode&>(*parsed.node);
    }
    static std::string Graphic(const std::string& uri, const std::string& data) {
        return R"(<a:graphic><a:graphicData uri=")" + uri + R"(">)" + data + "</a:graphicData></a:graphic>";
    }
    SingleNode parsed;
};

TEST_F(GraphicFrameTest, TransformTurnsAndFlips) {
    // Rotations are brought into one turn: -5400000 is -90 degrees and becomes 270, and 21600000,
    // a full turn, becomes 0. For flipH, -1 means that the attribute was absent, which differs
    // from an explicit false, 0.
    const struct {
        const char* attributes;
        int32_t rotation;
        int8_t flipH;
    } cases[] = {
        {R"(rot="-5400000")", 270, -1}, {R"(rot="21600000")", 0, -1}, {R"(flipH="true")", 0, 1},
        {R"(flipH="1")", 0, 1},         {R"(flipH="0")", 0, 0},       {R"(flipH="false" rot="60000")", 1, 0},
    };
    for (const auto& c : cases) {
        GraphicFrameNode& frame = Parse(std::string("<p:xfrm ") + c.attributes + "/>");
        EXPECT_EQ(frame.properties()->rotation, c.rotation) << c.attributes;
        EXPECT_EQ(frame.properties()->flipH, c.flipH) << c.attributes;
        EXPECT_EQ(frame.payload(), nullptr);
    }
}

TEST_F(GraphicFrameTest, ContentIsRecognisedByElement) {
    GraphicFrameNode& table = Parse(
        R"(<p:nvGraphicFramePr><p:cNvPr id="4" name="Table 3"/></p:nvGraphicFramePr>
        <p:xfrm><a:off x="914400" y="0"/><a:ext cx="1828800" cy="457200"/></p:xfrm>)" +
        Graphic(
            "http://schemas.openxmlformats.org/drawingml/2006/table",
            R"(<a:tbl><a:tblGrid><a:gridCol w="1828800"/></a:tblGrid><a:tr h="457200"><a:tc/></a:tr></a:tbl>)"));
    EXPECT_EQ(table.nonVisual().id, 4);
    EXPECT_EQ(table.nonVisual().name, "Table 3");
    EXPECT_EQ(table.graphicUri, "http://schemas.openxmlformats.org/drawingml/2006/table");
    ASSERT_NE(table.payload(), nullptr);
    ASSERT_EQ(table.payload()->kind(), GraphicFrameKind::Table);
    const DmlTable& t = static_cast<TableFrameData&>(*table.payload()).table;
    // EMU become twips by a division by 635, so 1828800 is 2880 and 457200 is 720. The table's own
    // sizes are already converted when the parse ends.
    EXPECT_EQ(t.grid, (Vector<int32_t>{2880}));
    EXPECT_EQ(t.rows[0]->height, 720);
    // The box is checked after this call, which has to come before its values are read in twips:
    // the offset 914400 gives 1440.
    table.resolveCoordinates(nullptr);
    EXPECT_EQ(table.properties()->x, 1440);
    EXPECT_EQ(table.properties()->cy, 720);

    GraphicFrameNode& chart =
        Parse(Graphic("http://schemas.openxmlformats.org/drawingml/2006/chart", R"(<c:chart r:id="rId2"/>)"));
    ASSERT_NE(chart.payload(), nullptr);
    ASSERT_EQ(chart.payload()->kind(), GraphicFrameKind::Chart);
    EXPECT_EQ(static_cast<ChartFrameData&>(*chart.payload()).relationshipId, "rId2");
    EXPECT_EQ(static_cast<ChartFrameData&>(*chart.payload()).partName, "ppt/slides/slide2.xml");

    GraphicFrameNode& unknown = Parse(Graphic("urn:other", "<x:thing xmlns:x=\"x\"><a:p/></x:thing>"));
    // An unknown element leaves the frame without a payload, and the parse itself still succeeds.
    EXPECT_EQ(unknown.payload(), nullptr);
}

// Both branches of the AlternateContent are read into the same object. The fallback comes later,
// so its name and relationship id win, while progId, spid and the image size, which it lacks, stay
// from the choice.
TEST_F(GraphicFrameTest, AlternateObjectsCompleteOneObject) {
    GraphicFrameNode& frame = Parse(Graphic("http://schemas.openxmlformats.org/presentationml/2006/ole",
                                            R"(<mc:AlternateContent><mc:Choice Requires="v">
             <p:oleObj spid="_x0000_s1" name="Worksheet" r:id="rId3" imgW="914400" imgH="457200.4" progId="Excel.Sheet.8"/>
           </mc:Choice><mc:Fallback>
             <p:oleObj name="Sheet" r:id="rId4" showAsIcon="1"><p:embed/><p:pic/></p:oleObj>
           </mc:Fallback></mc:AlternateContent>)"));
    ASSERT_NE(frame.payload(), nullptr);
    ASSERT_EQ(frame.payload()->kind(), GraphicFrameKind::OleObject);
    const auto& object = static_cast<OleObjectFrameData&>(*frame.payload());
    EXPECT_EQ(object.relationshipId, "rId4");
    EXPECT_EQ(object.name, "Sheet");
    EXPECT_EQ(object.progId, "Excel.Sheet.8");
    EXPECT_EQ(object.spid, "_x0000_s1");
    EXPECT_EQ(object.imageWidth, 1440);
    // The height is written with a fraction, 457200.4, which does not stop it from being read as
    // 720 twips.
    EXPECT_EQ(object.imageHeight, 720);
    EXPECT_EQ(object.showAsIcon, 1);
    EXPECT_EQ(object.partName, "ppt/slides/slide2.xml");

    // A table before an object is not taken for one.
    GraphicFrameNode& mixed = Parse(Graphic("u", R"(<a:tbl/><p:oleObj progId="P"/>)"));
    ASSERT_NE(mixed.payload(), nullptr);
    EXPECT_EQ(mixed.payload()->kind(), GraphicFrameKind::OleObject);
    EXPECT_EQ(static_cast<OleObjectFrameData&>(*mixed.payload()).progId, "P");
}

TEST_F(GraphicFrameTest, DiagramIsHandedToItsLoader) {
    const std::string relIds = R"(<dgm:relIds r:dm="rId5" r:lo="rId6" r:qs="rId7" r:cs="rId8"/>)";
    // The uri names a chart, but the element decides.
    GraphicFrameNode& diagram =
        Parse(Graphic("http://schemas.openxmlformats.org/drawingml/2006/chart", relIds));
    ASSERT_NE(diagram.payload(), nullptr);
    EXPECT_EQ(diagram.payload()->kind(), GraphicFrameKind::Diagram);
    EXPECT_EQ(gLoaderLog.calls, 1);
    EXPECT_EQ(gLoaderLog.partName, "ppt/slides/slide2.xml");
    EXPECT_EQ(gLoaderLog.dataId, "rId5");
    EXPECT_EQ(gLoaderLog.colorsId, "rId8");
    EXPECT_EQ(gLoaderLog.frame, &diagram);

    // A loader that refuses, and no loader at all, both leave the frame without a payload. From
    // the next parse on, `diagram` refers to a destroyed node.
    gLoaderLog.answer = false;
    EXPECT_EQ(Parse(Graphic("d", relIds)).payload(), nullptr);
    SetDiagramPartsLoader(nullptr);
    EXPECT_EQ(Parse(Graphic("d", relIds)).payload(), nullptr);
}

TEST_F(GraphicFrameTest, FixedTransformKeepsItsBox) {
    const std::string xml =
        R"(<p:graphicFrame xmlns:p="p" xmlns:a="a"><p:xfrm rot="5400000"><a:off x="1" y="2"/>
        <a:ext cx="3" cy="4"/></p:xfrm></p:graphicFrame>)";
    struct FixedFrame : SaxHandler {
        std::unique_ptr<GraphicFrameNode> node;
        int start(SaxElementRecord& record) override {
            // Built by hand instead of through CreateShapeNode, because xfrmFixed must be set
            // before the xfrm child arrives.
            node = std::make_unique<GraphicFrameNode>(nullptr);
            node->xfrmFixed = true;
            // These two assignments hand the element's content to the node, starting from state 0.
            record.handler = node.get();
            record.state = 0;
            return 1;
        }
    } fixed;
    ASSERT_TRUE(SaxParseBytes(Bytes(xml), "s.xml", {.handler = &fixed}));
    EXPECT_EQ(fixed.node->properties()->rotation, 90);
    // The offset and extent in the file are passed over and the box keeps its unset -1, although
    // the rotation from the same element is taken: 5400000 / 60000 = 90.
    EXPECT_EQ(fixed.node->properties()->x, -1);
    EXPECT_EQ(fixed.node->properties()->cx, -1);
    fixed.node.reset();
}

}  // namespace
}  // namespace kx
