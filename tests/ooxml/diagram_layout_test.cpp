// Small diagrams, written here, laid out into the shapes, boxes and texts their algorithms give.
#include "ooxml/diagram/diagram_layout.h"

#include <string>
#include <vector>

#include "ooxml/diagram/diagram_engine.h"
#include "ooxml/diagram_fixture.h"

namespace kx {
namespace {

using test::DataModelXml;
using test::DataPoint;
using test::LayoutXml;
using test::ParseXml;
using test::PresPoint;

struct Box {
    int32_t x, y, cx, cy;
    friend bool operator==(const Box&, const Box&) = default;
};
std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << b.x << "," << b.y << " " << b.cx << "x" << b.cy;
}
Box BoxOf(const ShapeNode& node) {
    const ShapeProperties& p = *node.properties();
    return {p.x, p.y, p.cx, p.cy};
}
std::string TextOf(const ShapeNode& node) {
    const TextBody* body =
        node.kind() == ShapeNodeKind::Shape ? static_cast<const SpNode&>(node).textBody() : nullptr;
    std::string text;
    if (body)
        for (const auto& paragraph : body->paragraphs)
            for (const TextRun& run : paragraph->runs)
                text += run.text.c_str();
    return text;
}

// The data model of `nodes` text points, each shown by a presentation point named "node", under
// one root point named "diagram" of the given layout category.
std::string NodesModel(const std::vector<const char*>& texts, const std::string& category = "process",
                       const std::string& extraPoints = "") {
    std::string points = PresPoint("root", "presName=\"diagram\" loCatId=\"" + category + "\"");
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string n = std::to_string(i);
        points += DataPoint("d" + n, {texts[i]});
        points += PresPoint("p" + n, "presAssocID=\"d" + n +
                                         "\" presName=\"node\" presStyleLbl=\"node1\" presStyleCnt=\"" +
                                         std::to_string(texts.size()) + "\" presStyleIdx=\"" + n + "\"");
    }
    return DataModelXml(points + extraPoints);
}

constexpr const char* kStyles = R"(<dgm:styleDef xmlns:dgm="d" xmlns:a="a"><dgm:styleLbl name="node1">
  <dgm:style><a:lnRef idx="2"/><a:fillRef idx="1"/></dgm:style></dgm:styleLbl></dgm:styleDef>)";
constexpr const char* kColors = R"(<dgm:colorsDef xmlns:dgm="d" xmlns:a="a"><dgm:styleLbl name="node1">
  <dgm:fillClrLst><a:srgbClr val="4F81BD"/></dgm:fillClrLst><dgm:linClrLst><a:srgbClr val="FFFFFF"/></dgm:linClrLst>
  <dgm:txFillClrLst><a:srgbClr val="102030"/></dgm:txFillClrLst></dgm:styleLbl></dgm:colorsDef>)";

class DiagramLayoutTest : public test::EngineHeapTest {
  protected:
    void TearDown() override {
        diagram.reset();
        test::EngineHeapTest::TearDown();
    }

    // Reads the four parts into a diagram for a frame of the given size at (100, 200) twips, lays
    // it out and returns its shapes.
    const Vector<std::unique_ptr<ShapeNode>>& Build(const std::string& data, const std::string& layout,
                                                    int32_t width, int32_t height, bool drawn = true) {
        diagram = std::make_unique<DiagramDocument>(nullptr);
        EXPECT_TRUE(ParseXml(data, *diagram->model));
        EXPECT_TRUE(ParseXml(LayoutXml(layout), *diagram->layout));
        EXPECT_TRUE(ParseXml(kStyles, *diagram->styles));
        EXPECT_TRUE(ParseXml(kColors, *diagram->colors));
        diagram->model->frame = {100, 200, width, height};
        EXPECT_EQ(BuildDiagramShapes(*diagram), drawn);
        return diagram->shapes;
    }
    DiagramPresGroup& Group(const char* name) {
        return *diagram->model->group(FindNameIndex(diagram->model->presNames, name));
    }

    std::unique_ptr<DiagramDocument> diagram;
};

// A row of text nodes sharing the width, each 0.6 of its width high.
constexpr const char* kProcessRow = R"(<dgm:catLst><dgm:cat type="process" pri="1000"/></dgm:catLst>
  <dgm:layoutNode name="diagram"><dgm:alg type="lin"/><dgm:shape/>
    <dgm:constrLst><dgm:constr type="w" for="ch" forName="node" refType="w"/>
      <dgm:constr type="h" for="ch" forName="node" refType="w" fact="0.6"/></dgm:constrLst>
    <dgm:layoutNode name="node"><dgm:alg type="tx"/><dgm:shape type="roundRect"/></dgm:layoutNode>
  </dgm:layoutNode>)";

TEST_F(DiagramLayoutTest, LinearRowSharesTheWidthAndCentresAcross) {
    const auto& shapes = Build(NodesModel({"One", "Two", "Three"}), kProcessRow, 6000, 2000);
    ASSERT_EQ(shapes.size(), 3u);
    const char* texts[] = {"One", "Two", "Three"};
    for (size_t i = 0; i < 3; ++i) {
        const ShapeNode& shape = *shapes[i];
        EXPECT_EQ(BoxOf(shape), (Box{100 + 2000 * int32_t(i), 200 + 400, 2000, 1200})) << i;
        EXPECT_EQ(shape.properties()->presetType, LookupPresetShapeType("roundRect"));
        EXPECT_EQ(TextOf(shape), texts[i]);
        Rgb fill;
        ASSERT_NE(shape.properties()->fill, nullptr);
        EXPECT_TRUE(shape.properties()->fill->resolveColor(fill, nullptr, nullptr));
        EXPECT_EQ(fill, (Rgb{0x4F, 0x81, 0xBD}));
        ASSERT_NE(shape.properties()->line, nullptr);
        ASSERT_NE(shape.style(), nullptr);  // the label's, copied
    }
    // The text settings, chosen once for the group: 1200 twips over (1 + 0.56 + 0.56) x 1.35.
    const DiagramPresGroup& nodes = Group("node");
    ASSERT_NE(nodes.textSettings, nullptr);
    const auto& body = *static_cast<const SpNode&>(*shapes[1]).textBody();
    const RunProperties& run = *body.paragraphs[0]->runs[0].properties;
    EXPECT_EQ(run.size, nodes.textSettings->fontSize);
    EXPECT_EQ(nodes.textSettings->fontSize, 21);  // 419 twentieths
    EXPECT_EQ(body.body->topInset, int32_t(0.56 * 419));
    EXPECT_EQ(body.body->anchor, TextAnchor::Center);
    EXPECT_EQ(body.paragraphs[0]->properties->align, TextAlign::Center);
    Rgb text;
    ASSERT_NE(run.fill, nullptr);
    EXPECT_TRUE(run.fill->resolveColor(text, nullptr, nullptr));
    EXPECT_EQ(text, (Rgb{0x10, 0x20, 0x30}));
}

TEST_F(DiagramLayoutTest, LinearDirectionsOverlapsAndFixedLengths) {
    const struct {
        const char* params;
        const char* constraints;
        std::vector<int32_t> xs, widths;
    } cases[] = {
        // fromR starts at the right end.
        {R"(<dgm:param type="linDir" val="fromR"/>)",
         R"(<dgm:constr type="w" for="ch" forName="node" refType="w"/>)",
         {4000, 2000, 0},
         {2000, 2000, 2000}},
        // A negative sibling space overlaps the next child: factors 1 + (1 - 0.2) + (1 - 0.2) = 2.6.
        {R"(<dgm:param type="linDir" val="fromL"/>)",
         R"(<dgm:constr type="w" for="ch" forName="node" refType="w"/>
            <dgm:constr type="w" for="ch" forName="space" refType="w" fact="-0.2"/>)",
         {0, 1846, 3692},
         {2307, 2307, 2307}},
    };
    for (const auto& c : cases) {
        std::string extra;
        for (int i = 0; i < 2; ++i)
            extra += PresPoint("s" + std::to_string(i), "presName=\"space\"");
        // The spaces follow their nodes in the data model: node, space, node, space, node.
        std::string points = PresPoint("root", "presName=\"diagram\" loCatId=\"process\"");
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i);
            points += DataPoint("d" + n, {"x"});
            points += PresPoint("p" + n, "presAssocID=\"d" + n + "\" presName=\"node\" presStyleCnt=\"3\"");
            if (i < 2) points += PresPoint("s" + n, "presName=\"space\"");
        }
        const std::string layout =
            std::string(R"(<dgm:catLst><dgm:cat type="process" pri="1000"/></dgm:catLst>
          <dgm:layoutNode name="diagram"><dgm:alg type="lin">)") +
            c.params + R"(</dgm:alg>
          <dgm:constrLst>)" +
            c.constraints + R"(</dgm:constrLst>
          <dgm:layoutNode name="node"><dgm:alg type="sp"/><dgm:shape type="rect"/></dgm:layoutNode>
          <dgm:layoutNode name="space"><dgm:alg type="sp"/><dgm:shape type="rect"/></dgm:layoutNode>
          </dgm:layoutNode>)";
        const auto& shapes = Build(DataModelXml(points), layout, 6000, 2000);
        std::vector<int32_t> xs, widths;
        for (const auto& shape : shapes)
            if (BoxOf(*shape).cx > 0 && TextOf(*shape).empty()) {
                xs.push_back(BoxOf(*shape).x - 100);
                widths.push_back(BoxOf(*shape).cx);
            }
        (void)xs;
        const DiagramPresGroup& nodes = Group("node");
        std::vector<int32_t> nodeXs, nodeWidths;
        for (int32_t i = 0; i < nodes.pointCount(); ++i) {
            nodeXs.push_back(nodes.pointPosition(i)->x - 100);
            nodeWidths.push_back(nodes.pointSize(i)->width);
        }
        EXPECT_EQ(nodeXs, c.xs) << c.params;
        EXPECT_EQ(nodeWidths, c.widths) << c.params;
    }
}

// A composite root: a box kept square by "ar", a child placed by its parent's width, and a child
// of explicit width.
TEST_F(DiagramLayoutTest, CompositeChildrenFromTheirConstraints) {
    const std::string points = PresPoint("root", "presName=\"diagram\" loCatId=\"list\"") +
                               PresPoint("a", "presName=\"band\"") + PresPoint("b", "presName=\"tag\"");
    const auto& shapes =
        Build(DataModelXml(points), R"(<dgm:catLst><dgm:cat type="list" pri="1000"/></dgm:catLst>
      <dgm:layoutNode name="diagram"><dgm:alg type="composite"><dgm:param type="ar" val="1"/></dgm:alg>
        <dgm:constrLst>
          <dgm:constr type="l" for="ch" forName="band" refType="w" fact="0.1"/>
          <dgm:constr type="r" for="ch" forName="band" refType="w" fact="0.9"/>
          <dgm:constr type="t" for="ch" forName="band" refType="h" fact="0.25"/>
          <dgm:constr type="h" for="ch" forName="band" refType="h" fact="0.5"/>
          <dgm:constr type="w" for="ch" forName="tag" val="500"/>
          <dgm:constr type="h" for="ch" forName="tag" val="300"/>
          <dgm:constr type="ctrX" for="ch" forName="tag" refType="w" fact="0.5"/>
        </dgm:constrLst>
        <dgm:layoutNode name="band"><dgm:alg type="sp"/><dgm:shape type="rect"/></dgm:layoutNode>
        <dgm:layoutNode name="tag"><dgm:alg type="sp"/><dgm:shape type="ellipse"/></dgm:layoutNode>
      </dgm:layoutNode>)",
              4000, 2000);
    // The 4000 x 2000 box keeps a 2000 x 2000 square at x + 1000.
    const DiagramPresGroup& root = Group("diagram");
    EXPECT_EQ(root.rect, (DiagramRect{1100, 200, 2000, 2000}));
    EXPECT_EQ(root.dx, 1000);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(BoxOf(*shapes[0]), (Box{1100 + 200, 200 + 500, 1600, 1000}));
    // Centred on the middle of the square, its left edge using the truncated half width.
    EXPECT_EQ(BoxOf(*shapes[1]), (Box{1100 + 1000 - 250, 200, 500, 300}));
}

TEST_F(DiagramLayoutTest, SnakeFillsRowsAndCentresTheLastOne) {
    const struct {
        const char* off;
        int32_t secondRowX;
    } cases[] = {{R"(<dgm:param type="off" val="ctr"/>)", 1031}, {"", 0}};
    for (const auto& c : cases) {
        std::string extra;
        const auto& shapes = Build(NodesModel({"a", "b", "c", "d", "e"}, "list"),
                                   std::string(R"(<dgm:catLst><dgm:cat type="list" pri="1000"/></dgm:catLst>
          <dgm:layoutNode name="diagram"><dgm:alg type="snake"><dgm:param type="grDir" val="tL"/>
            <dgm:param type="flowDir" val="row"/>)") +
                                       c.off + R"(</dgm:alg>
            <dgm:constrLst><dgm:constr type="w" for="ch" forName="node" refType="w"/>
              <dgm:constr type="h" for="ch" forName="node" refType="w" fact="1"/>
              <dgm:constr type="sp" refType="w" refFor="ch" refForName="node" fact="0.1"/></dgm:constrLst>
            <dgm:layoutNode name="node"><dgm:alg type="tx"/><dgm:shape type="rect"/></dgm:layoutNode>
          </dgm:layoutNode>)",
                                   6000, 4000);
        ASSERT_EQ(shapes.size(), 5u);
        // Three columns of 1875 with 187 between; two rows, 31 from the top.
        EXPECT_EQ(BoxOf(*shapes[0]), (Box{100, 231, 1875, 1875}));
        EXPECT_EQ(BoxOf(*shapes[2]), (Box{100 + 2 * (1875 + 187), 231, 1875, 1875}));
        EXPECT_EQ(BoxOf(*shapes[3]), (Box{100 + c.secondRowX, 231 + 1875 + 187, 1875, 1875})) << c.off;
        EXPECT_EQ(BoxOf(*shapes[4]).x - BoxOf(*shapes[3]).x, 1875 + 187);
    }
}

// Four nodes on a circle with an arc between each pair of neighbours.
TEST_F(DiagramLayoutTest, CycleSetsNodesOnTheCircleWithArcsBetween) {
    std::string points = PresPoint("root", "presName=\"diagram\" loCatId=\"cycle\"");
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        points += DataPoint("d" + n, {"x"});
        points += PresPoint("p" + n, "presAssocID=\"d" + n + "\" presName=\"node\" presStyleCnt=\"4\"");
        points += DataPoint("t" + n, {}, "sibTrans");
        points += PresPoint("c" + n, "presAssocID=\"t" + n + "\" presName=\"arrow\" presStyleCnt=\"4\"");
    }
    const auto& shapes =
        Build(DataModelXml(points), R"(<dgm:catLst><dgm:cat type="cycle" pri="2000"/></dgm:catLst>
      <dgm:layoutNode name="diagram"><dgm:alg type="cycle"><dgm:param type="stAng" val="0"/>
          <dgm:param type="spanAng" val="360"/></dgm:alg>
        <dgm:constrLst><dgm:constr type="w" for="ch" forName="node" refType="w" fact="0.3"/>
          <dgm:constr type="h" for="ch" forName="node" refType="w" refFor="ch" refForName="node" fact="1"/>
          <dgm:constr type="sibSp" refType="w" refFor="ch" refForName="node" fact="0.2"/></dgm:constrLst>
        <dgm:layoutNode name="node"><dgm:alg type="tx"/><dgm:shape type="ellipse"/></dgm:layoutNode>
        <dgm:layoutNode name="arrow"><dgm:alg type="conn"><dgm:param type="connRout" val="curve"/>
            <dgm:param type="dim" val="1D"/></dgm:alg><dgm:shape type="arc"/></dgm:layoutNode>
      </dgm:layoutNode>)",
              4000, 4000);
    const DiagramPresGroup& nodes = Group("node");
    ASSERT_EQ(nodes.current, 3);
    const auto centreOf = [&](int32_t i) {
        const DiagramPosition at = *nodes.pointPosition(i);
        const DiagramSize size = *nodes.pointSize(i);
        return DiagramPosition{at.x + size.width / 2, at.y + size.height / 2};
    };
    // The first at the top, the others a quarter turn apart clockwise, all about the box centre.
    const DiagramPosition top = centreOf(0), right = centreOf(1), bottom = centreOf(2), left = centreOf(3);
    EXPECT_EQ(top.x, bottom.x);
    EXPECT_LT(top.y, bottom.y);
    EXPECT_EQ(right.y, left.y);
    EXPECT_GT(right.x, left.x);
    EXPECT_NEAR((top.y + bottom.y) / 2, 200 + 2000, 2);
    EXPECT_NEAR((left.x + right.x) / 2, 100 + 2000, 2);
    // The arcs: the first after the top node runs 225..315 degrees.
    const DiagramPresGroup& arrows = Group("arrow");
    ASSERT_NE(arrows.shapeDefAt(0), nullptr);
    EXPECT_EQ(arrows.shapeDefAt(0)->adjustValues, (Vector<int32_t>{225 * 60000, 315 * 60000}));
    EXPECT_EQ(shapes.size(), 8u);
}

TEST_F(DiagramLayoutTest, LayoutsThatAreNotDrawn) {
    const struct {
        const char* category;
        const char* algorithm;
    } cases[] = {
        {R"(<dgm:cat type="hierarchy" pri="1000"/>)", "lin"},     // hierarchies are never drawn
        {R"(<dgm:cat type="process" pri="24000"/>)", "lin"},      // process 224
        {R"(<dgm:cat type="process" pri="1000"/>)", "hierRoot"},  // a root the engine does not lay out
    };
    for (const auto& c : cases) {
        const std::string category =
            std::string(c.category).find("hierarchy") != std::string::npos ? "hierarchy" : "process";
        const auto& shapes = Build(NodesModel({"a"}, category),
                                   std::string("<dgm:catLst>") + c.category + R"(</dgm:catLst>
            <dgm:layoutNode name="diagram"><dgm:alg type=")" +
                                       c.algorithm + R"("/>
            <dgm:layoutNode name="node"><dgm:alg type="tx"/><dgm:shape type="rect"/></dgm:layoutNode>
            </dgm:layoutNode>)",
                                   1000, 1000, false);
        EXPECT_TRUE(shapes.empty()) << c.category << c.algorithm;
    }
}

}  // namespace
}  // namespace kx
