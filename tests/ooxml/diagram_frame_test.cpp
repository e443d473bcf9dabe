// A slide's graphic frame reading its diagram's four parts from a package and laying it out.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ooxml/diagram/diagram_layout.h"
#include "ooxml/diagram_fixture.h"
#include "ooxml/opc/opc_package.h"
#include "ooxml/opc/opc_part_access.h"
#include "ooxml/zip_builder.h"

namespace kx {
namespace {

using test::DataModelXml;
using test::DataPoint;
using test::PresPoint;

// Writes a small package in memory, with one slide whose graphic frame refers to a diagram, and
// checks what the frame holds after the slide is parsed. Read builds the package, opens it and
// parses the slide through FrameReader, which turns the graphicFrame element into a node. The
// relationship ids tie the parts together: those in kSlide are looked up among the relationships
// that the test passes to Read. Bytes, package and reader depend on each other in that order and
// are released in reverse.
constexpr const char* kRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// The type is only the last segment, such as "diagramData"; the common prefix is put before it
// here.
std::string Relationship(const std::string& id, const std::string& type, const std::string& target) {
    return R"(<Relationship Id=")" + id + R"(" Type=")" + kRelationships + type + R"(" Target=")" + target +
           R"("/>)";
}

// A frame of 3 x 1 inches at 1 inch from the corner, holding the diagram.
constexpr const char* kSlide = R"(<p:sld xmlns:p="p" xmlns:a="a" xmlns:r="r"><p:cSld><p:spTree>
  <p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="2" name="Diagram"/></p:nvGraphicFramePr>
    <p:xfrm><a:off x="914400" y="914400"/><a:ext cx="2743200" cy="914400"/></p:xfrm>
    <a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/diagram">
      <dgm:relIds xmlns:dgm="d" r:dm="rId1" r:lo="rId2" r:qs="rId3" r:cs="rId4"/></a:graphicData></a:graphic>
  </p:graphicFrame></p:spTree></p:cSld></p:sld>)";

// The root's algorithm is the one thing that varies. The constraint gives each "node" child a
// width factor of 1, so under "lin" they share the width equally, and no height is set.
std::string Layout(const char* rootAlgorithm) {
    return std::string(
               R"(<dgm:layoutDef xmlns:dgm="d"><dgm:catLst><dgm:cat type="process" pri="1000"/></dgm:catLst>
      <dgm:layoutNode name="diagram"><dgm:alg type=")") +
           rootAlgorithm +
           R"("/><dgm:constrLst><dgm:constr type="w" for="ch" forName="node" refType="w"/></dgm:constrLst>
        <dgm:layoutNode name="node"><dgm:alg type="tx"/><dgm:shape type="rect"/></dgm:layoutNode>
      </dgm:layoutNode></dgm:layoutDef>)";
}

class FrameReader : public SaxHandler {
  public:
    explicit FrameReader(OpcPackage* package) : package_(package) {}
    int start(SaxElementRecord& record) override {
        // Matches the local name, so the prefix does not matter. The package goes along with the
        // record, and the node stays owned by this reader.
        if (record.localName() == "graphicFrame") frame = CreateShapeNode(package_, record);
        return 1;
    }
    std::unique_ptr<ShapeNode> frame;

  private:
    OpcPackage* package_;
};

class DiagramFrameTest : public test::EngineHeapTest {
  protected:
    void SetUp() override {
        test::EngineHeapTest::SetUp();
        // Installed after the base SetUp and undone first in TearDown, so that no loader stays set
        // for tests that run later.
        InstallDiagramLayout();
    }
    void TearDown() override {
        SetDiagramPartsLoader(nullptr);
        // The reader goes first because it holds a raw pointer to the package, and the bytes go
        // last because the package was opened over them.
        reader.reset();
        package.reset();
        bytes.clear();
        test::EngineHeapTest::TearDown();
    }

    // The frame as read, with the relationships given (all four by default).
    const GraphicFrameNode& Read(const std::string& rels, const char* rootAlgorithm = "lin") {
        // One root point, then two pairs of a data point and the presentation point that shows it:
        // p0 refers to d0 and p1 to d1 through presAssocID. The presName values have to match the
        // layoutNode names in Layout.
        std::string points = PresPoint("root", "presName=\"diagram\" loCatId=\"process\"");
        for (int i = 0; i < 2; ++i) {
            const std::string n = std::to_string(i);
            points += DataPoint("d" + n, {"Step"});
            points += PresPoint("p" + n, "presAssocID=\"d" + n + "\" presName=\"node\" presStyleCnt=\"2\"");
        }
        bytes = test::PackageFixture(
                    "ppt/presentation.xml",
                    {
                        {.name = "ppt/presentation.xml", .data = R"(<p:presentation xmlns:p="p"/>)"},
                        {.name = "ppt/slides/slide1.xml", .data = kSlide},
                        {.name = "ppt/slides/_rels/slide1.xml.rels",
                         .data = "<Relationships xmlns=\"x\">" + rels + "</Relationships>"},
                        {.name = "ppt/diagrams/data1.xml", .data = DataModelXml(points)},
                        {.name = "ppt/diagrams/layout1.xml", .data = Layout(rootAlgorithm)},
                        {.name = "ppt/diagrams/quickStyle1.xml", .data = R"(<dgm:styleDef xmlns:dgm="d"/>)"},
                        {.name = "ppt/diagrams/colors1.xml", .data = R"(<dgm:colorsDef xmlns:dgm="d"/>)"},
                    })
                    .build();
        // A further Read destroys the earlier frame, so a reference from a previous call must not
        // be used after this.
        reader.reset();
        package = std::make_unique<OpcPackage>();
        EXPECT_TRUE(OpcOpenPackageFromMemory(*package,
                                             {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}));
        // The reader lives in a member because the reference returned below points into the frame
        // it owns.
        reader = std::make_unique<FrameReader>(package.get());
        EXPECT_TRUE(OpcParsePartByName(*package, {.handler = reader.get()}, "ppt/slides/slide1.xml"));
        EXPECT_NE(reader->frame, nullptr);
        return static_cast<const GraphicFrameNode&>(*reader->frame);
    }

    std::string bytes;
    std::unique_ptr<OpcPackage> package;
    std::unique_ptr<FrameReader> reader;
};

// The ids have to match the relIds attributes in kSlide. Targets are relative to the slide's
// folder: "../diagrams/data1.xml" from ppt/slides is ppt/diagrams/data1.xml.
std::string AllParts(bool withColours = true) {
    return Relationship("rId1", "diagramData", "../diagrams/data1.xml") +
           Relationship("rId2", "diagramLayout", "../diagrams/layout1.xml") +
           Relationship("rId3", "diagramQuickStyle", "../diagrams/quickStyle1.xml") +
           (withColours ? Relationship("rId4", "diagramColors", "../diagrams/colors1.xml") : "");
}

// A twip is 635 EMU, so the frame's 914400 offset becomes 1440 and its 2743200 width 4320. Two
// nodes share that width at 2160 each, and without a height constraint they take the full 1440.
TEST_F(DiagramFrameTest, FrameLaysItsDiagramOutInTwips) {
    const GraphicFrameNode& frame = Read(AllParts());
    ASSERT_NE(frame.payload(), nullptr);
    // The kind is asserted before the cast below, which does no check of its own.
    ASSERT_EQ(frame.payload()->kind(), GraphicFrameKind::Diagram);
    const DiagramContent& content = *static_cast<const DiagramFrameData*>(frame.payload())->content;
    ASSERT_EQ(content.shapes.size(), 2u);
    const ShapeProperties& first = *content.shapes[0]->properties();
    const ShapeProperties& second = *content.shapes[1]->properties();
    EXPECT_EQ((std::vector<int32_t>{first.x, first.y, first.cx, first.cy}),
              (std::vector<int32_t>{1440, 1440, 2160, 1440}));
    // The second node starts where the first ends, at 3600, and its 2160 would reach 5760, the
    // frame's right edge.
    EXPECT_EQ(second.x, 1440 + 2160);
}

// The two outcomes differ: no payload at all, or a payload whose content has no shapes. The first
// frame is checked within its own statement, since the second Read replaces it.
TEST_F(DiagramFrameTest, FramesThatShowNothing) {
    // The colours part has no relationship: three parts read, then nothing.
    EXPECT_EQ(Read(AllParts(false)).payload(), nullptr);
    // A root the engine does not lay out: the parts are read, the frame keeps them, no shapes.
    const GraphicFrameNode& frame = Read(AllParts(), "hierRoot");
    ASSERT_NE(frame.payload(), nullptr);
    EXPECT_TRUE(static_cast<const DiagramFrameData*>(frame.payload())->content->shapes.empty());
}

}  // namespace
}  // namespace kx
