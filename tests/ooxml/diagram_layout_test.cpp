// Small diagrams, written here, laid out into the shapes, boxes and texts their algorithms give.
#include "ooxml/diagram/diagram_layout.h"

#include <string>
#include <vector>

#include "base/units.h"
#include "graphics/text/font_engine.h"
#include "graphics/text/font_test_support.h"
#include "graphics/text/text_style.h"
#include "ooxml/diagram/diagram_engine.h"
#include "ooxml/diagram/diagram_support.h"
#include "ooxml/diagram_fixture.h"
#include "ooxml/process_diagram.h"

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
    // Five list nodes in a snake with these parameters, in a 6000 x 4000 frame: square nodes as
    // wide as the snake makes them, a tenth of a node apart.
    const Vector<std::unique_ptr<ShapeNode>>& Snake(const std::string& priority, const std::string& params) {
        return Build(NodesModel({"a", "b", "c", "d", "e"}, "list"),
                     R"(<dgm:catLst><dgm:cat type="list" pri=")" + priority + R"("/></dgm:catLst>
          <dgm:layoutNode name="diagram"><dgm:alg type="snake">)" +
                         params + R"(</dgm:alg>
            <dgm:constrLst><dgm:constr type="w" for="ch" forName="node" refType="w"/>
              <dgm:constr type="h" for="ch" forName="node" refType="w" fact="1"/>
              <dgm:constr type="sp" refType="w" refFor="ch" refForName="node" fact="0.1"/></dgm:constrLst>
            <dgm:layoutNode name="node"><dgm:alg type="tx"/><dgm:shape type="rect"/></dgm:layoutNode>
          </dgm:layoutNode>)",
                     6000, 4000);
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
    EXPECT_EQ(body.body->anchor, BodyTextAnchor::Center);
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
        // Each space's explicit width of 10 counts 240 twips, taken out of the box before the
        // nodes share what is left: (6000 - 480) / 3.
        {R"(<dgm:param type="linDir" val="fromL"/>)",
         R"(<dgm:constr type="w" for="ch" forName="node" refType="w"/>
            <dgm:constr type="w" for="ch" forName="space" val="10"/>)",
         {0, 2080, 4160},
         {1840, 1840, 1840}},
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
        // Spaces without a width of their own are not laid out at all.
        const bool spacesSized = std::string(c.constraints).find("\"space\"") != std::string::npos;
        EXPECT_EQ(Group("space").hasPlacedPoint(), spacesSized) << c.constraints;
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

// Boxes kept to an aspect ratio along a row: the first box is fitted and shifted to the middle of
// the room it was given, and every later one, shifted by the same offset, takes the same room and
// lands in the same place within it.
TEST_F(DiagramLayoutTest, AspectFittedBoxesOfARowLineUp) {
    const struct {
        const char* ar;
        int32_t dx, dy;
        DiagramSize size;
    } cases[] = {
        {"1", 500, 0, {1000, 1000}},  // narrower than the 2000 x 1000 each is given
        {"4", 0, 250, {2000, 500}},   // lower
    };
    for (const auto& c : cases) {
        std::string points = PresPoint("root", "presName=\"diagram\" loCatId=\"list\"");
        for (const char* n : {"0", "1", "2"})
            points += PresPoint(std::string("r") + n, "presName=\"box\"") +
                      PresPoint(std::string("d") + n, "presName=\"dot\"");
        Build(DataModelXml(points),
              std::string(R"(<dgm:catLst><dgm:cat type="list" pri="1000"/></dgm:catLst>
          <dgm:layoutNode name="diagram"><dgm:alg type="lin"><dgm:param type="linDir" val="fromL"/></dgm:alg>
            <dgm:constrLst><dgm:constr type="w" for="ch" forName="box" refType="w"/>
              <dgm:constr type="h" for="ch" forName="box" refType="h"/></dgm:constrLst>
            <dgm:layoutNode name="box"><dgm:alg type="composite"><dgm:param type="ar" val=")") +
                  c.ar + R"("/></dgm:alg><dgm:shape type="rect"/>
              <dgm:layoutNode name="dot"><dgm:alg type="sp"/><dgm:shape type="ellipse"/></dgm:layoutNode>
            </dgm:layoutNode>
          </dgm:layoutNode>)",
              6000, 1000);
        const DiagramPresGroup& boxes = Group("box");
        ASSERT_EQ(boxes.current, 2) << c.ar;
        EXPECT_EQ(boxes.dx, c.dx) << c.ar;
        EXPECT_EQ(boxes.dy, c.dy) << c.ar;
        for (int32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(*boxes.pointPosition(i), (DiagramPosition{100 + 2000 * i + c.dx, 200 + c.dy}))
                << c.ar << " " << i;
            EXPECT_EQ(*boxes.pointSize(i), c.size) << c.ar << " " << i;
        }
    }
}

// A root composite whose children all start left of where a centred child of their width would is
// centred as a whole; one child at or right of that point leaves every child where it stands.
TEST_F(DiagramLayoutTest, RootCompositeCentresChildrenThatAllLeanLeft) {
    const struct {
        const char* secondLeft;  // the factor of the box width at which the second child starts
        int32_t firstX, secondX;
    } cases[] = {
        // The children span 100 .. 1500; the span of 1400 is centred in the 4000 twips.
        {"0.2", 100 + 1300, 900 + 1300},
        // The wider second starts at 2100, right of 100 + (4000 - 600) / 2.
        {"0.5", 100, 2100},
    };
    for (const auto& c : cases) {
        const std::string points = PresPoint("root", "presName=\"diagram\" loCatId=\"list\"") +
                                   PresPoint("a", "presName=\"first\"") +
                                   PresPoint("b", "presName=\"second\"");
        const auto& shapes = Build(DataModelXml(points),
                                   std::string(R"(<dgm:catLst><dgm:cat type="list" pri="1000"/></dgm:catLst>
          <dgm:layoutNode name="diagram"><dgm:alg type="composite"/><dgm:constrLst>
            <dgm:constr type="w" for="ch" forName="first" val="500"/><dgm:constr type="h" for="ch" forName="first" val="300"/>
            <dgm:constr type="w" for="ch" forName="second" val="600"/><dgm:constr type="h" for="ch" forName="second" val="300"/>
            <dgm:constr type="l" for="ch" forName="first"/><dgm:constr type="t" for="ch" forName="first"/>
            <dgm:constr type="l" for="ch" forName="second" refType="w" fact=")") +
                                       c.secondLeft + R"("/><dgm:constr type="t" for="ch" forName="second"/>
          </dgm:constrLst>
          <dgm:layoutNode name="first"><dgm:alg type="sp"/><dgm:shape type="rect"/></dgm:layoutNode>
          <dgm:layoutNode name="second"><dgm:alg type="sp"/><dgm:shape type="rect"/></dgm:layoutNode>
          </dgm:layoutNode>)",
                                   4000, 2000);
        ASSERT_EQ(shapes.size(), 2u) << c.secondLeft;
        EXPECT_EQ(BoxOf(*shapes[0]), (Box{c.firstX, 200, 500, 300})) << c.secondLeft;
        EXPECT_EQ(BoxOf(*shapes[1]), (Box{c.secondX, 200, 600, 300})) << c.secondLeft;
    }
}

// The second case is the block list a new diagram gets, whose list priority is below 1000.
TEST_F(DiagramLayoutTest, SnakeFillsRowsAndCentresTheLastOne) {
    const struct {
        const char* off;
        int32_t secondRowX;
        const char* priority;
    } cases[] = {{R"(<dgm:param type="off" val="ctr"/>)", 1031, "1000"}, {"", 0, "400"}};
    for (const auto& c : cases) {
        const auto& shapes = Snake(c.priority, std::string(R"(<dgm:param type="grDir" val="tL"/>
            <dgm:param type="flowDir" val="row"/>)") +
                                                   c.off);
        ASSERT_EQ(shapes.size(), 5u);
        // Three columns of 1875 with 187 between; two rows, 31 from the top.
        EXPECT_EQ(BoxOf(*shapes[0]), (Box{100, 231, 1875, 1875}));
        EXPECT_EQ(BoxOf(*shapes[2]), (Box{100 + 2 * (1875 + 187), 231, 1875, 1875}));
        EXPECT_EQ(BoxOf(*shapes[3]), (Box{100 + c.secondRowX, 231 + 1875 + 187, 1875, 1875})) << c.off;
        EXPECT_EQ(BoxOf(*shapes[4]).x - BoxOf(*shapes[3]).x, 1875 + 187);
    }
}

// The corner a snake starts from, and rows that run back where the layout says they turn.
TEST_F(DiagramLayoutTest, SnakeStartsAtItsCornerAndTurnsBackOnReversedRows) {
    const struct {
        const char* params;
        Box nodes[5];
    } cases[] = {
        // The second row starts under the last node of the first and runs back.
        {R"(<dgm:param type="grDir" val="tL"/><dgm:param type="contDir" val="revDir"/>)",
         {{100, 231, 1875, 1875},
          {2162, 231, 1875, 1875},
          {4224, 231, 1875, 1875},
          {4224, 2293, 1875, 1875},
          {2162, 2293, 1875, 1875}}},
        // From the bottom right corner, filling rows right to left and upward.
        {R"(<dgm:param type="grDir" val="bR"/>)",
         {{4225, 2294, 1875, 1875},
          {2163, 2294, 1875, 1875},
          {101, 2294, 1875, 1875},
          {4225, 232, 1875, 1875},
          {2163, 232, 1875, 1875}}},
    };
    for (const auto& c : cases) {
        const auto& shapes = Snake("1000", c.params);
        ASSERT_EQ(shapes.size(), 5u) << c.params;
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(BoxOf(*shapes[i]), c.nodes[i]) << c.params << " node " << i;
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
    // Routed as curves without radial ends, the arcs take the whole diagram's box.
    for (int32_t i = 0; i < 4; ++i) {
        const DiagramPosition at = *arrows.pointPosition(i);
        const DiagramSize size = *arrows.pointSize(i);
        EXPECT_EQ((Box{at.x, at.y, size.width, size.height}), (Box{100, 200, 4000, 4000})) << i;
        EXPECT_TRUE(arrows.point(i)->flags & DiagramPointFlag::NoFill) << i;
    }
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

// A data model that leaves its category empty takes the layout definition's: drawn when that one is.
TEST_F(DiagramLayoutTest, EmptyModelCategoryFollowsTheLayout) {
    EXPECT_EQ(Build(NodesModel({"a", "b"}, ""), kProcessRow, 4000, 1000).size(), 2u);
    const std::string hierarchy = R"(<dgm:catLst><dgm:cat type="hierarchy" pri="1000"/></dgm:catLst>
        <dgm:layoutNode name="diagram"><dgm:alg type="lin"/>
        <dgm:layoutNode name="node"><dgm:alg type="tx"/><dgm:shape type="rect"/></dgm:layoutNode>
        </dgm:layoutNode>)";
    EXPECT_TRUE(Build(NodesModel({"a"}, ""), hierarchy, 1000, 1000, false).empty());
}

// Constraint values as the evaluation leaves them in the groups, and the lookups built on them.
TEST_F(DiagramLayoutTest, ConstraintValuesMergeAndResolve) {
    std::string points = PresPoint("root", "presName=\"diagram\"");
    for (const char* name : {"a", "b", "c", "d"})
        points += PresPoint(name, std::string("presName=\"") + name + "\"");
    diagram = std::make_unique<DiagramDocument>(nullptr);
    ASSERT_TRUE(ParseXml(DataModelXml(points), *diagram->model));
    ASSERT_TRUE(
        ParseXml(LayoutXml(R"(<dgm:layoutNode name="diagram"><dgm:alg type="composite"/><dgm:constrLst>
        <dgm:constr type="w" for="ch" forName="a" refType="w" fact="0.5"/>
        <dgm:constr type="w" for="ch" forName="a" refType="w" fact="0.5"/>
        <dgm:constr type="l" for="ch" forName="a" fact="0.3"/>
        <dgm:constr type="l" for="ch" forName="a" val="100"/>
        <dgm:constr type="h" for="ch" forName="a" val="INF" fact="3"/>
        <dgm:constr type="h" for="ch" ptType="all" refType="w" fact="2"/>
        <dgm:constr type="primFontSz" for="ch" forName="b" val="65"/>
        <dgm:constr type="primFontSz" for="ch" forName="c" refType="primFontSz" refFor="ch" refForName="b" fact="0.8"/>
        <dgm:constr type="primFontSz" for="ch" forName="d" val="18"/>
        <dgm:constr type="r" for="ch" forName="d" refType="w"/>
      </dgm:constrLst>
      <dgm:layoutNode name="a"/><dgm:layoutNode name="b"/><dgm:layoutNode name="c"/><dgm:layoutNode name="d"/>
      </dgm:layoutNode>)"),
                 *diagram->layout));
    EvaluateConstraints(*diagram->layout->root);
    using CT = DiagramConstraintType;
    using VK = DiagramValueKind;
    const auto value = [&](const char* name, CT type) { return FindConstraintValue(&Group(name), 0, type); };
    const struct {
        const char* group;
        CT type;
        VK kind;
        double value;
    } cases[] = {
        {"a", CT::W, VK::Factor, 0.25},     // the second multiplies the first by its factor
        {"a", CT::L, VK::Explicit, 100.0},  // a fact-only value is replaced
        {"a", CT::H, VK::Unbounded, 0.0},   // "INF", whatever the factor
        {"c", CT::PrimFontSz, VK::Factor, 0.8}, {"d", CT::PrimFontSz, VK::Explicit, 18.0},
    };
    for (const auto& c : cases) {
        const DiagramConstraintValue* v = value(c.group, c.type);
        ASSERT_NE(v, nullptr) << c.group << int(c.type);
        EXPECT_EQ(v->kind, c.kind) << c.group << int(c.type);
        EXPECT_DOUBLE_EQ(v->value, c.value) << c.group << int(c.type);
    }
    for (const char* name : {"b", "c", "d"})
        EXPECT_EQ(value(name, CT::H), nullptr) << "ptType all merges into no group";

    // A factor 0.8 of an explicit 65 points, in twentieths.
    EXPECT_EQ(PrimaryFontSize(*diagram->model, value("c", CT::PrimFontSz)), 1040);
    // One line of 57 twips in a group 1140 high gives 20 points, capped at 18.
    DiagramLayoutNode& d = *diagram->layout->root->findByName(FindNameIndex(diagram->model->presNames, "d"));
    d.group->rect = {0, 0, 500, 1140};
    EXPECT_EQ(FitFontSize(d, d.nameId, 1.0), MulDivRound(18, 14400, 254));
    EXPECT_EQ(FitFontSize(d, d.nameId, 1.0), 1020);
    // r against the node's own rectangle: its right edge.
    DiagramConstraintValue right = *value("d", CT::R);
    right.reference = DiagramReference(CT::W, d.nameId);
    right.value = 1.0;
    EXPECT_EQ(ResolvePosition(d, right, -1, CT::R, {300, 0, 700, 100}), 1000);
}

// The per-point step reports how far a node without children reaches: its own far edge, even
// where an earlier point reached further.
TEST_F(DiagramLayoutTest, ThePointStepReportsTheFarEdgeOfANodeWithoutChildren) {
    const std::string points = PresPoint("root", "presName=\"diagram\"") + PresPoint("a", "presName=\"a\"") +
                               PresPoint("b", "presName=\"a\"");
    diagram = std::make_unique<DiagramDocument>(nullptr);
    ASSERT_TRUE(ParseXml(DataModelXml(points), *diagram->model));
    ASSERT_TRUE(ParseXml(LayoutXml(R"(<dgm:layoutNode name="diagram"><dgm:alg type="lin"/>
      <dgm:layoutNode name="a"><dgm:alg type="sp"/></dgm:layoutNode></dgm:layoutNode>)"),
                         *diagram->layout));
    DiagramLayoutNode& a = *diagram->layout->root->findByName(FindNameIndex(diagram->model->presNames, "a"));
    using CT = DiagramConstraintType;
    const struct {
        CT type;
        DiagramRect rect;
        int32_t extent;
    } cases[] = {
        {CT::H, {100, 200, 300, 400}, 600}, {CT::W, {50, 0, 100, 10}, 150},  // below the 99999 it was given
    };
    for (const auto& c : cases) {
        DiagramExtent tracker{.type = c.type, .extent = 99999};
        const int16_t cursor = a.cursor;
        LayoutPoint(a, {.rect = c.rect, .extent = &tracker});
        EXPECT_EQ(tracker.extent, c.extent) << int(c.type);
        EXPECT_EQ(a.cursor, cursor + 1);
    }
    EXPECT_EQ(*a.group->pointPosition(1), (DiagramPosition{50, 0}));
}

// One text node of an explicit box, with the settings the layout chooses for its text.
std::string TextNodeLayout(const std::string& params, const std::string& constraints,
                           const std::string& vars = "") {
    return R"(<dgm:catLst><dgm:cat type="list" pri="1000"/></dgm:catLst>
      <dgm:layoutNode name="diagram"><dgm:alg type="composite"/><dgm:constrLst>
        <dgm:constr type="w" for="ch" forName="node" val="3000"/><dgm:constr type="h" for="ch" forName="node" val="1000"/>
        <dgm:constr type="l" for="ch" forName="node"/><dgm:constr type="t" for="ch" forName="node"/></dgm:constrLst>
      <dgm:layoutNode name="node">)" +
           vars + R"(<dgm:alg type="tx">)" + params + R"(</dgm:alg><dgm:shape type="rect"/><dgm:constrLst>)" +
           constraints + R"(</dgm:constrLst></dgm:layoutNode></dgm:layoutNode>)";
}

TEST_F(DiagramLayoutTest, TextNodesChooseSizeMarginsAndBullets) {
    const struct {
        const char* what;
        std::string params, constraints, vars;
        int32_t twentieths;  // before the width fit, which needs fonts
        uint8_t anchor;
        bool bullet;
    } cases[] = {
        {"default margins", "", "", "", 349, 3, false},
        {"a 20 point cap", "", R"(<dgm:constr type="primFontSz" val="20"/>)", "", 349, 3, false},
        {"a cap below the fit", "", R"(<dgm:constr type="primFontSz" val="10"/>)", "", 200, 3, false},
        {"an absolute top margin", "", R"(<dgm:constr type="tMarg" refType="h" fact="0.1"/>)", "", 427, 0,
         false},
        {"bullets enabled", R"(<dgm:param type="stBulletLvl" val="1"/>)", "",
         R"(<dgm:varLst><dgm:bulletEnabled val="1"/></dgm:varLst>)", 349, 3, true},
        {"bullets not enabled", R"(<dgm:param type="stBulletLvl" val="1"/>)", "", "", 349, 3, false},
    };
    for (const auto& c : cases) {
        const auto& shapes =
            Build(NodesModel({"Text"}, "list"), TextNodeLayout(c.params, c.constraints, c.vars), 6000, 2000);
        ASSERT_EQ(shapes.size(), 1u) << c.what;
        const DiagramPresGroup& node = Group("node");
        ASSERT_NE(node.textSettings, nullptr) << c.what;
        EXPECT_EQ(node.textSettings->fontSize, MulDivRound(c.twentieths, 1, 20)) << c.what;
        EXPECT_EQ(node.verticalAnchor, c.anchor) << c.what;
        const TextParagraph& paragraph = *static_cast<const SpNode&>(*shapes[0]).textBody()->paragraphs[0];
        ASSERT_NE(paragraph.properties, nullptr);
        EXPECT_EQ(paragraph.properties->bullet != nullptr, c.bullet) << c.what;
        if (c.bullet) {
            EXPECT_EQ(paragraph.properties->bullet->character, u'\u2022');
        }
    }
}

// A run wider than its line shrinks the font to the largest whole point at which it still fits:
// the margins, a factor of the font size, leave more room at the smaller size.
TEST_F(DiagramLayoutTest, ARunWiderThanItsLineTakesTheLargestSizeThatFits) {
    ASSERT_NE(CreateFontEngine(test::DebianFontSources()), nullptr);
    struct FontEngineScope {
        ~FontEngineScope() {
            InvalidateAppliedTextStyle();
            DestroyFontEngine();
        }
    } fonts;
    const std::string layout = R"(<dgm:catLst><dgm:cat type="list" pri="1000"/></dgm:catLst>
      <dgm:layoutNode name="diagram"><dgm:alg type="composite"/><dgm:constrLst>
        <dgm:constr type="w" for="ch" forName="node" val="2000"/><dgm:constr type="h" for="ch" forName="node" val="2000"/>
        <dgm:constr type="l" for="ch" forName="node"/><dgm:constr type="t" for="ch" forName="node"/></dgm:constrLst>
      <dgm:layoutNode name="node"><dgm:alg type="tx"/><dgm:shape type="rect"/></dgm:layoutNode></dgm:layoutNode>)";
    ASSERT_EQ(Build(NodesModel({"WWW"}, "list"), layout, 6000, 3000).size(), 1u);
    ASSERT_NE(Group("node").textSettings, nullptr);
    const DiagramTextSettings& settings = *Group("node").textSettings;
    TextStyleState state;
    state.SetMapping(TextStyleState::Mapping::Twips, 100, 200, 200);
    const auto fits = [&](int32_t points) {
        const int32_t twentieths = points * 20;
        state.SetSize(twentieths, 1000);
        return state.TextAdvance(u"WWW") <= 2000 - 2 * DiagramLength(twentieths * 0.56);
    };
    // The height alone would give 35 points, which the line does not hold.
    EXPECT_TRUE(fits(settings.fontSize)) << settings.fontSize;
    EXPECT_FALSE(fits(settings.fontSize + 1)) << settings.fontSize;
    EXPECT_LT(settings.fontSize, 35);
}

// Which points become shapes, with what geometry, and in which order.
TEST_F(DiagramLayoutTest, ShapeOutput) {
    const std::string model =
        DataModelXml(DataPoint("doc", {}, "doc") +
                     PresPoint("root", "presAssocID=\"doc\" presName=\"diagram\" loCatId=\"list\"") +
                     DataPoint("d0", {"Seen"}) +
                     PresPoint("t", "presAssocID=\"d0\" presName=\"text\" presStyleCnt=\"1\"") +
                     PresPoint("h", "presName=\"hidden\" presStyleCnt=\"1\"") +
                     PresPoint("z", "presName=\"zero\" presStyleCnt=\"0\"") +
                     PresPoint("r", "presName=\"turned\" presStyleCnt=\"1\""));
    const std::string withBackground =
        model.substr(0, model.size() - std::string("</dgm:dataModel>").size()) +
        R"(<dgm:bg><a:solidFill><a:srgbClr val="FF0000"/></a:solidFill></dgm:bg></dgm:dataModel>)";
    const auto& shapes = Build(withBackground, R"(<dgm:catLst><dgm:cat type="list" pri="1000"/></dgm:catLst>
      <dgm:layoutNode name="diagram"><dgm:alg type="composite"/><dgm:constrLst>
        <dgm:constr type="w" for="ch" forName="turned" val="2000"/><dgm:constr type="h" for="ch" forName="turned" val="1000"/>
        <dgm:constr type="l" for="ch" forName="turned"/><dgm:constr type="t" for="ch" forName="turned"/></dgm:constrLst>
        <dgm:layoutNode name="text"><dgm:alg type="tx"/><dgm:shape type="rect" hideGeom="1"/></dgm:layoutNode>
        <dgm:layoutNode name="hidden"><dgm:alg type="sp"/><dgm:shape type="rect" hideGeom="1"/></dgm:layoutNode>
        <dgm:layoutNode name="zero"><dgm:alg type="sp"/><dgm:shape type="rect"/></dgm:layoutNode>
        <dgm:layoutNode name="turned"><dgm:alg type="sp"/><dgm:shape type="rect" rot="90"/></dgm:layoutNode>
      </dgm:layoutNode>)",
                               6000, 2000);
    ASSERT_EQ(shapes.size(), 3u);
    // The background covers the frame, first.
    EXPECT_EQ(BoxOf(*shapes[0]), (Box{100, 200, 6000, 2000}));
    EXPECT_EQ(shapes[0]->properties()->presetType, 1);
    ASSERT_NE(shapes[0]->properties()->fill, nullptr);
    // A text node's hidden geometry leaves the text alone.
    EXPECT_EQ(TextOf(*shapes[1]), "Seen");
    EXPECT_TRUE(shapes[1]->properties()->noFill);
    ASSERT_NE(shapes[1]->properties()->line, nullptr);
    EXPECT_EQ(shapes[1]->properties()->line->fill->kind(), DmlFillKind::None);
    // A quarter turn of a 2000 x 1000 box at (100, 200) about its centre.
    EXPECT_EQ(BoxOf(*shapes[2]), (Box{600, -300, 1000, 2000}));
    EXPECT_EQ(shapes[2]->properties()->rotation, 90);
}

TEST_F(DiagramLayoutTest, ZOrderOffsetsOrderTheShapes) {
    std::string points = PresPoint("root", "presName=\"diagram\" loCatId=\"list\"");
    for (const char* name : {"up", "level", "down"})
        points += PresPoint(name, std::string("presName=\"") + name + "\" presStyleCnt=\"1\"");
    const auto& shapes =
        Build(DataModelXml(points), R"(<dgm:catLst><dgm:cat type="list" pri="1000"/></dgm:catLst>
      <dgm:layoutNode name="diagram"><dgm:alg type="composite"/>
        <dgm:layoutNode name="up"><dgm:alg type="sp"/><dgm:shape type="rect" zOrderOff="1"/></dgm:layoutNode>
        <dgm:layoutNode name="level"><dgm:alg type="sp"/><dgm:shape type="ellipse"/></dgm:layoutNode>
        <dgm:layoutNode name="down"><dgm:alg type="sp"/><dgm:shape type="triangle" zOrderOff="-1"/></dgm:layoutNode>
      </dgm:layoutNode>)",
              1000, 1000);
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[0]->properties()->presetType, LookupPresetShapeType("triangle"));
    EXPECT_EQ(shapes[1]->properties()->presetType, LookupPresetShapeType("ellipse"));
    EXPECT_EQ(shapes[2]->properties()->presetType, LookupPresetShapeType("rect"));
}

// A sibling connector between two nodes of a row is placed once both are: a bar from the first
// node's centre to the second node's near edge, as thick as its own height.
TEST_F(DiagramLayoutTest, SiblingConnectorJoinsBothNeighbours) {
    std::string points = PresPoint("root", "presName=\"diagram\" loCatId=\"process\"");
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i);
        points += DataPoint("d" + n, {"x"});
        points += PresPoint("p" + n, "presAssocID=\"d" + n + "\" presName=\"node\" presStyleCnt=\"2\"");
        if (i == 0) points += PresPoint("c", "presName=\"link\" presStyleCnt=\"1\"");
    }
    Build(DataModelXml(points), R"(<dgm:catLst><dgm:cat type="process" pri="1000"/></dgm:catLst>
      <dgm:layoutNode name="diagram"><dgm:alg type="lin"><dgm:param type="linDir" val="fromL"/></dgm:alg>
        <dgm:constrLst><dgm:constr type="w" for="ch" forName="node" refType="w"/>
          <dgm:constr type="h" for="ch" forName="node" refType="w" fact="0.5"/>
          <dgm:constr type="w" for="ch" forName="link" refType="w" fact="0.5"/>
          <dgm:constr type="h" for="ch" forName="link" refType="w" fact="0.1"/></dgm:constrLst>
        <dgm:layoutNode name="node"><dgm:alg type="sp"/><dgm:shape type="rect"/></dgm:layoutNode>
        <dgm:layoutNode name="link"><dgm:alg type="conn"><dgm:param type="begSty" val="noArr"/>
            <dgm:param type="endSty" val="noArr"/></dgm:alg><dgm:shape type="rightArrow"/></dgm:layoutNode>
      </dgm:layoutNode>)",
          5000, 2000);
    // Factors 1 + 0.5 + 1 share 5000 twips: nodes 2000 wide at 0 and 3000, the link 1000 wide.
    const DiagramPresGroup& nodes = Group("node");
    ASSERT_EQ(nodes.current, 1);
    EXPECT_EQ(nodes.pointPosition(0)->x, 100);
    EXPECT_EQ(nodes.pointPosition(1)->x, 3100);
    const DiagramPresGroup& link = Group("link");
    ASSERT_NE(link.connector, nullptr);
    EXPECT_EQ(link.connector->source, &nodes);
    EXPECT_EQ(link.connector->destination, &nodes);
    ASSERT_EQ(link.shapeDefAt(0)->shapeType, 1);  // both ends without arrows: a bar
    const DiagramPosition at = *link.pointPosition(0);
    const DiagramSize size = *link.pointSize(0);
    const int32_t centreY = 200 + 1000;
    EXPECT_EQ(at.x, 100 + 1000);
    EXPECT_EQ(size.width, 3100 - (100 + 1000));
    EXPECT_EQ(at.y, centreY - 200 / 2);
    EXPECT_EQ(size.height, 200);
}

// A connector first in its parent's order has no sibling before it: its source stays empty, and it
// is still placed, after the node it leads to.
TEST_F(DiagramLayoutTest, AConnectorAtTheStartOfItsRowHasNoSource) {
    std::string points = PresPoint("root", "presName=\"diagram\" loCatId=\"process\"") +
                         PresPoint("c", "presName=\"link\" presStyleCnt=\"1\"");
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i);
        points += DataPoint("d" + n, {"x"});
        points += PresPoint("p" + n, "presAssocID=\"d" + n + "\" presName=\"node\" presStyleCnt=\"2\"");
    }
    Build(DataModelXml(points), R"(<dgm:catLst><dgm:cat type="process" pri="1000"/></dgm:catLst>
      <dgm:layoutNode name="diagram"><dgm:alg type="lin"><dgm:param type="linDir" val="fromL"/></dgm:alg>
        <dgm:constrLst><dgm:constr type="w" for="ch" forName="node" refType="w"/>
          <dgm:constr type="h" for="ch" forName="node" refType="w" fact="0.5"/>
          <dgm:constr type="w" for="ch" forName="link" refType="w" fact="0.5"/>
          <dgm:constr type="h" for="ch" forName="link" refType="w" fact="0.1"/></dgm:constrLst>
        <dgm:layoutNode name="node"><dgm:alg type="sp"/><dgm:shape type="rect"/></dgm:layoutNode>
        <dgm:layoutNode name="link"><dgm:alg type="conn"><dgm:param type="begSty" val="noArr"/>
            <dgm:param type="endSty" val="noArr"/></dgm:alg><dgm:shape type="rightArrow"/></dgm:layoutNode>
      </dgm:layoutNode>)",
          5000, 2000);
    const DiagramPresGroup& link = Group("link");
    ASSERT_NE(link.connector, nullptr);
    EXPECT_EQ(link.connector->source, nullptr);
    EXPECT_EQ(link.connector->destination, &Group("node"));
    EXPECT_TRUE(link.hasPlacedPoint());
    // The link's share comes first along the row: the nodes start after its 1000 twips.
    EXPECT_EQ(Group("node").pointPosition(0)->x, 100 + 1000);
}

// The transitions of a process keep the default arrow styles, an arrow at the end only: each is a
// right arrow in the gap between its two boxes, not the layout's own connector shape, which draws
// nothing.
TEST_F(DiagramLayoutTest, ProcessTransitionsAreRightArrowsBetweenTheBoxes) {
    const test::ProcessDiagramParts parts = test::ThreeStepProcess(0x4F81BD, 0xC0504D);
    const auto& shapes = Build(parts.data, parts.layoutBody, 7600, 2000);
    std::vector<Box> boxes, arrows;
    for (const auto& shape : shapes) {
        const int32_t type = shape->properties()->presetType.value_or(0);
        if (type == LookupPresetShapeType("rect")) boxes.push_back(BoxOf(*shape));
        if (type == LookupPresetShapeType("rightArrow")) arrows.push_back(BoxOf(*shape));
    }
    ASSERT_EQ(boxes.size(), 3u);
    ASSERT_EQ(arrows.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_GE(arrows[i].x, boxes[i].x + boxes[i].cx) << arrows[i];
        EXPECT_LE(arrows[i].x + arrows[i].cx, boxes[i + 1].x) << arrows[i];
        EXPECT_GT(arrows[i].cx, 0);
        EXPECT_GT(arrows[i].y, boxes[i].y);
        EXPECT_LT(arrows[i].y + arrows[i].cy, boxes[i].y + boxes[i].cy);
    }
}

// Two nodes and one link between them, laid out by a row in `direction`; the link's algorithm
// parameters and constraints are the test's.
std::string LinkedPair(const char* direction, const std::string& linkParams, const std::string& linkBody = "",
                       const std::string& linkChildPoints = "") {
    return R"(<dgm:catLst><dgm:cat type="process" pri="1000"/></dgm:catLst>
      <dgm:layoutNode name="diagram"><dgm:alg type="lin"><dgm:param type="linDir" val=")" +
           std::string(direction) + R"("/></dgm:alg>
        <dgm:constrLst><dgm:constr type="w" for="ch" forName="node" refType="w"/>
          <dgm:constr type="h" for="ch" forName="node" refType="w" fact="0.5"/>
          <dgm:constr type="w" for="ch" forName="link" refType="w" fact="0.5"/>
          <dgm:constr type="h" for="ch" forName="link" refType="w" fact="0.2"/></dgm:constrLst>
        <dgm:layoutNode name="node"><dgm:alg type="sp"/><dgm:shape type="rect"/></dgm:layoutNode>
        <dgm:layoutNode name="link"><dgm:alg type="conn">)" +
           linkParams + R"(</dgm:alg><dgm:shape type="conn"/>)" + linkBody +
           R"(</dgm:layoutNode></dgm:layoutNode>)" + linkChildPoints;
}

std::string PairModel(const std::string& linkText = "") {
    std::string points = PresPoint("root", "presName=\"diagram\" loCatId=\"process\"");
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i);
        points += DataPoint("d" + n, {"x"});
        points += PresPoint("p" + n, "presAssocID=\"d" + n + "\" presName=\"node\" presStyleCnt=\"2\"");
        if (i == 0) {
            if (linkText.empty()) {
                points += PresPoint("c", "presName=\"link\" presStyleCnt=\"1\"");
            } else {
                points += DataPoint("t", {linkText.c_str()}, "sibTrans");
                points += PresPoint("c", "presAssocID=\"t\" presName=\"link\" presStyleCnt=\"1\"");
                points += PresPoint("ct", "presAssocID=\"t\" presName=\"linkText\" presStyleCnt=\"1\"");
            }
        }
    }
    return DataModelXml(points);
}

// Flowing from the right, a bend-routed link turns its own shape half round; a straight one turns
// the point instead.
TEST_F(DiagramLayoutTest, ConnectorsFromTheRightTurnHalfRound) {
    Build(PairModel(), LinkedPair("fromR", R"(<dgm:param type="connRout" val="bend"/>)"), 5000, 2000);
    const DiagramPresGroup& bent = Group("link");
    const DiagramShapeDef* turned = bent.shapeDefOf(*bent.point(0));
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->rot, 180);
    EXPECT_EQ(turned->shapeType, 32) << "a straight connector from the right";
    EXPECT_EQ(bent.point(0)->rotation, 0);

    Build(PairModel(), LinkedPair("fromR", R"(<dgm:param type="connRout" val="stra"/>)"), 5000, 2000);
    const DiagramPresGroup& straight = Group("link");
    EXPECT_EQ(straight.point(0)->rotation, 180);
    EXPECT_EQ(straight.shapeDefAt(0)->shapeType, 13);
}

// The text child of a link, four fifths of the width in its own factor, is as wide as the link
// once the unit is the link's width over the factors, and starts where the link starts.
TEST_F(DiagramLayoutTest, AConnectorsTextChildSharesItsWidthByFactor) {
    Build(
        PairModel("go"),
        LinkedPair("fromL", R"(<dgm:param type="connRout" val="stra"/>)",
                   R"(<dgm:constrLst><dgm:constr type="w" for="ch" forName="linkText" refType="w" fact="0.8"/>
                     </dgm:constrLst><dgm:layoutNode name="linkText"><dgm:alg type="tx"/><dgm:shape type="rect"/>
                     </dgm:layoutNode>)"),
        5000, 2000);
    // Laid out on its own, without the row's request, the link works out its unit from its
    // child's factor.
    DiagramLayoutNode& linkNode = *diagram->layout->root->children[1];
    ASSERT_EQ(linkNode.group, &Group("link"));
    linkNode.sizeRequest = DiagramSizeRequest::create(linkNode, DiagramConstraintType::W, nullptr);
    DiagramPresGroup& text = Group("linkText");
    text.current = -1;
    linkNode.cursor = 0;
    linkNode.children[0]->cursor = 0;
    LayoutConnectorChildren(linkNode, nullptr);
    const DiagramPresGroup& link = Group("link");
    ASSERT_TRUE(text.hasPlacedPoint());
    EXPECT_EQ(linkNode.sizeRequest->unit, 1000 * 10 / 8);
    EXPECT_EQ(text.pointPosition(0)->x, link.pointPosition(0)->x);
    EXPECT_EQ(text.pointSize(0)->width, link.pointSize(0)->width);
}

// A circular arrow between neighbours of a cycle: its five adjust values are the fixed widths
// around the two angles of its ends about the centre its diam constraint gives, and a negative
// diameter turns it the other way round, which flips it.
TEST_F(DiagramLayoutTest, CircularArrowsTakeTheirAnglesAndTurnFromTheirDiameter) {
    for (const char* fact : {"1.2", "-1.2"}) {
        std::string points = PresPoint("root", "presName=\"diagram\" loCatId=\"cycle\"");
        for (int i = 0; i < 4; ++i) {
            const std::string n = std::to_string(i);
            points += DataPoint("d" + n, {"x"});
            points += PresPoint("p" + n, "presAssocID=\"d" + n + "\" presName=\"node\" presStyleCnt=\"4\"");
            points += DataPoint("t" + n, {}, "sibTrans");
            points += PresPoint("c" + n, "presAssocID=\"t" + n + "\" presName=\"arrow\" presStyleCnt=\"4\"");
        }
        Build(DataModelXml(points),
              std::string(R"(<dgm:catLst><dgm:cat type="cycle" pri="2000"/></dgm:catLst>
          <dgm:layoutNode name="diagram"><dgm:alg type="cycle"><dgm:param type="stAng" val="0"/>
              <dgm:param type="spanAng" val="360"/></dgm:alg>
            <dgm:constrLst><dgm:constr type="w" for="ch" forName="node" refType="w" fact="0.3"/>
              <dgm:constr type="h" for="ch" forName="node" refType="w" refFor="ch" refForName="node" fact="1"/>
              <dgm:constr type="w" for="ch" forName="arrow" refType="w" fact="0.3"/>
              <dgm:constr type="h" for="ch" forName="arrow" refType="w" fact="0.3"/>
              <dgm:constr type="diam" for="ch" forName="arrow" refType="connDist" fact=")") +
                  fact + R"("/></dgm:constrLst>
            <dgm:layoutNode name="node"><dgm:alg type="tx"/><dgm:shape type="ellipse"/></dgm:layoutNode>
            <dgm:layoutNode name="arrow"><dgm:alg type="conn"><dgm:param type="connRout" val="curve"/>
                <dgm:param type="begPts" val="radial"/><dgm:param type="endPts" val="radial"/></dgm:alg>
                <dgm:shape type="circularArrow"/></dgm:layoutNode>
          </dgm:layoutNode>)",
              4000, 4000);
        const DiagramPresGroup& arrows = Group("arrow");
        const DiagramShapeDef* shape = arrows.shapeDefAt(0);
        ASSERT_NE(shape, nullptr) << fact;
        EXPECT_EQ(shape->shapeType, 99) << fact;
        ASSERT_GE(shape->adjustValues.size(), 5u) << fact;
        const auto& v = shape->adjustValues;
        EXPECT_EQ(v[0], 6000);
        EXPECT_EQ(v[1], 600000);
        EXPECT_EQ(v[4], 6000);
        const bool negative = fact[0] == '-';
        // Each end's angle about the centre: the arrow's start (a2 + 10) and its head (a1) lie a
        // quarter turn or less apart, in the order the diameter's sign gives.
        const int32_t a1 = v[3] / 60000, a2 = v[2] / 60000 + 10;
        EXPECT_NE(a1, a2) << fact;
        EXPECT_EQ(bool(arrows.point(0)->flags & DiagramPointFlag::FlipH), negative) << fact;
    }
}

}  // namespace
}  // namespace kx
