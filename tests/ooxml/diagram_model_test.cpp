// The diagram parts as the engine reads them: the data model, the layout definition decided
// against it, and the style and colour labels.
#include <string>
#include <vector>

#include "ooxml/diagram/diagram_support.h"
#include "ooxml/diagram_fixture.h"

namespace kx {
namespace {

using test::Connection;
using test::DataModelXml;
using test::DataPoint;
using test::PresPoint;

// The tests inherit ReadModel, ReadLayout, ReadStyles and Group from the base fixture. ReadModel
// has to run first in each test: layout nodes bind by name to groups built from presentation
// points, and style labels are kept only if a point of the model uses them.
class DiagramModelTest : public test::DiagramTest {};

// Takes the first run of each paragraph and ignores later runs. A paragraph without runs still
// adds an empty string, so the count matches the paragraphs, and a null point or one without text
// gives an empty vector, so a failed association shows up as a mismatch and not a crash.
std::vector<std::string> Paragraphs(const DiagramPoint* point) {
    std::vector<std::string> texts;
    if (!point || !point->text) return texts;
    for (const auto& paragraph : point->text->paragraphs)
        texts.emplace_back(paragraph->runs.empty() ? "" : paragraph->runs[0].text.c_str());
    return texts;
}

TEST_F(DiagramModelTest, PointsAndPresentationSets) {
    DiagramDataModel& data = ReadModel(DataModelXml(
        DataPoint("0", {}, "doc") + DataPoint("1", {"one"}) +
        "<dgm:pt type=\"pres\"><dgm:prSet presName=\"lost\"/><dgm:t><a:p/></dgm:t></dgm:pt>" +
        "<dgm:pt modelId=\"2\"><dgm:prSet presName=\"dataOnly\"/></dgm:pt>" +
        PresPoint("p1",
                  "presName=\"node\" presStyleLbl=\"node1\" presStyleCnt=\"3\" presStyleIdx=\"1\" "
                  "custFlipHor=\"true\" custAng=\"-90\" presAssocID=\"1\" loCatId=\"pyramid\"") +
        PresPoint(
            "p2",
            "presName=\"node\" custFlipHor=\"1\" custFlipVert=\"0\" phldrT=\"[Text]\" loCatId=\"xyz\"") +
        PresPoint("p3", "presName=\"other\" custFlipHor=\"false\" csCatId=\"colorful\"") +
        "<foo:anything modelId=\"p4\" type=\"pres\"><dgm:prSet presName=\"other\"><dgm:presLayoutVars>"
        "<dgm:chMax val=\"4\"/><dgm:dir val=\"rev\"/><dgm:bulletEnabled val=\"true\"/><dgm:hierBranch "
        "val=\"init\"/>"
        "</dgm:presLayoutVars></dgm:prSet></foo:anything>"));

    // The three are "0", "1" and "2". The "lost" point has type pres but no modelId, so it appears
    // in neither this list nor presPoints.
    EXPECT_EQ(data.points.size(), 3u) << "a point without a modelId is dropped with what it holds";
    ASSERT_EQ(data.presPoints.size(), 4u) << "every child of ptLst is a point, whatever its name";
    EXPECT_EQ(data.category, DiagramCategory::OtherP)
        << "pyramid, then a word of another letter changes nothing";
    // Only p3 carries csCatId, so a model-wide value can come from the property set of a
    // presentation point.
    EXPECT_EQ(data.csCatId, "colorful");

    const DiagramPresPoint& p1 = *data.presPoints[0];
    // The flip attributes are read as numbers and accept both spellings: "true" on p1 and "1" on
    // p2 give 1, "false" on p3 gives 0.
    EXPECT_EQ(p1.set()->custFlipHor, 1);
    EXPECT_EQ(p1.set()->custAng, -90);
    EXPECT_EQ(p1.set()->presStyleCnt, 3);
    EXPECT_EQ(p1.associatedPoint(), data.findPoint("1"));
    EXPECT_EQ(data.presPoints[1]->set()->custFlipHor, 1);
    // p2 has no presStyleCnt, and -1 marks that absence, which keeps it distinct from a written 0.
    EXPECT_EQ(data.presPoints[1]->set()->presStyleCnt, -1);
    EXPECT_EQ(data.presPoints[1]->set()->phldrT, "[Text]");
    EXPECT_EQ(data.presPoints[2]->set()->custFlipHor, 0);
    const DiagramVarList& vars = data.presPoints[3]->set()->layoutVars;
    EXPECT_EQ(vars.chMax, 4);
    EXPECT_EQ(vars.dir, 1);
    EXPECT_EQ(vars.bulletEnabled, 1);
    EXPECT_EQ(vars.hierBranch, DiagramHierBranch::Init);

    // Only presentation points are grouped; a data point's presName makes a name and no member.
    EXPECT_TRUE(Group("dataOnly").points.empty());
    // Members keep document order, so p1 is points[0] and p2 is points[1], the same objects that
    // presPoints owns.
    ASSERT_EQ(Group("node").points.size(), 2u);
    EXPECT_EQ(Group("node").points[1], data.presPoints[1].get());
    EXPECT_EQ(Group("other").points.size(), 2u);
    EXPECT_EQ(data.group(data.internPresName("node")), &Group("node")) << "name id k is group k";
    // In "node" only p1 has an associated point, and that one is enough to give the group its
    // type. Neither p3 nor p4 is associated with anything, hence None for "other".
    EXPECT_EQ(Group("node").assocPointType(), DiagramPointType::Node);
    EXPECT_EQ(Group("other").assocPointType(), DiagramPointType::None);
    EXPECT_EQ(FindNameIndex(data.styleLabels, "node1"), 0);
}

// The last argument of Connection decides the merge order, not the place in the file. Point "a"
// has 0, so it becomes the associated point and the text of "b" is appended after its own: a1, a2,
// then b1.
TEST_F(DiagramModelTest, PresOfConnectionsMergeTextInEitherOrder) {
    const std::string points =
        DataPoint("a", {"a1", "a2"}) + DataPoint("b", {"b1"}) + PresPoint("p", "presName=\"n\"");
    // The merged text is reached through data point "a" itself, so each order needs a freshly read
    // model; otherwise the first pass would leave b1 behind for the second.
    for (const bool zeroFirst : {true, false}) {
        const std::string zero = Connection("presOf", "a", "p", 0), one = Connection("presOf", "b", "p", 1);
        DiagramDataModel& data = ReadModel(DataModelXml(points, zeroFirst ? zero + one : one + zero));
        const DiagramPresPoint& p = *data.presPoints[0];
        EXPECT_EQ(p.associatedPoint(), data.findPoint("a")) << zeroFirst;
        EXPECT_EQ(Paragraphs(p.associatedPoint()), (std::vector<std::string>{"a1", "a2", "b1"})) << zeroFirst;
        EXPECT_TRUE(p.flags & DiagramPointFlag::PresOf);
    }
}

// The second naming must be recognised as the same point. Merging "a" into itself would give
// "kept" twice, or lose it if the text were moved out first.
TEST_F(DiagramModelTest, AssociationNamedTwiceKeepsItsText) {
    // Saved files name the point both by presAssocID and by a presOf connection.
    DiagramDataModel& data =
        ReadModel(DataModelXml(DataPoint("a", {"kept"}) + PresPoint("p", "presName=\"n\" presAssocID=\"a\"") +
                                   PresPoint("root", "presName=\"r\""),
                               Connection("presOf", "a", "p") + Connection("presParOf", "root", "p")));
    const DiagramPresPoint& p = *data.presPoints[0];
    EXPECT_EQ(Paragraphs(p.associatedPoint()), std::vector<std::string>{"kept"});
    // Compared for equality and not tested as a bit, so a PresParOf flag set beside PresOf would
    // fail here.
    EXPECT_EQ(p.flags, DiagramPointFlag::PresOf) << "associated through presOf, so presParOf adds nothing";
    EXPECT_EQ(Group("n").assocParagraphCount(), 1);
}

// In order: a presOf whose source is a presentation point, a parOf, a presOf to an unknown id, a
// presParOf from q to itself, and a presOf without a source. None of them may associate a point.
TEST_F(DiagramModelTest, ConnectionsThatChangeNothing) {
    DiagramDataModel& data = ReadModel(DataModelXml(
        DataPoint("a", {"x"}) + PresPoint("p", "presName=\"n\"") + PresPoint("q", "presName=\"m\""),
        Connection("presOf", "q", "p") + Connection("parOf", "a", "p") +
            Connection("presOf", "a", "missing") + Connection("presParOf", "q", "q") +
            "<dgm:cxn type=\"presOf\" destId=\"p\"/>"));
    EXPECT_EQ(data.presPoints[0]->associatedPoint(), nullptr);
    EXPECT_EQ(data.presPoints[0]->flags, 0);
    // The one trace left behind: q has no associated point, so its presParOf is recorded, unlike
    // that of the associated point in the test above.
    EXPECT_EQ(data.presPoints[1]->flags, DiagramPointFlag::PresParOf);
    EXPECT_EQ(Group("m").assocParagraphCount(), 0);
}

// A root composite over a group of five points and two children; "sibTrans" names no point.
std::string FivePointModel() {
    std::string points = PresPoint("root", "presName=\"diagram\"");
    // The ids run from c0 to c4, and the root comes before them, so a one-based position 2 in the
    // "child" group means c1, which is points[1] of the group but presPoints[2] of the model.
    for (int i = 0; i < 5; ++i)
        points += PresPoint("c" + std::to_string(i), "presName=\"child\" presStyleCnt=\"5\"");
    // No connections are passed, so no point is associated with data and the layout tests depend
    // on presentation names alone.
    return DataModelXml(points + PresPoint("t", "presName=\"text\""));
}

// One definition exercises node binding, algorithm parameters, shape adjustments, constraints and
// rules. The name "text" occurs twice on purpose: once under the dropped "sibTrans" and once
// inside a forEach.
TEST_F(DiagramModelTest, LayoutNodesBindToTheirGroups) {
    ReadModel(FivePointModel());
    DiagramLayoutDef& def = ReadLayout(
        "<dgm:catLst><dgm:cat type=\"process\" pri=\"25000\"/><dgm:cat pri=\"1\" type=\"list\"/></dgm:catLst>"
        "<dgm:layoutNode name=\"diagram\" chOrder=\"b\"><dgm:varLst><dgm:chMax val=\"3\"/></dgm:varLst>"
        "<dgm:alg type=\"lin\"><dgm:param type=\"linDir\" val=\"fromT\"/><dgm:param val=\"fromL\" "
        "type=\"linDir\"/>"
        "<dgm:param type=\"begPts\" val=\"bL tR\"/><dgm:param type=\"ar\" val=\"1.5\"/>"
        "<dgm:param type=\"srcNode\" val=\"child\"/><dgm:param type=\"begSty\" val=\"noArr\"/>"
        "<dgm:param type=\"hierAlign\" val=\"lCtrDes\"/><dgm:param type=\"unknown\" val=\"1\"/></dgm:alg>"
        "<dgm:layoutNode name=\"sibTrans\"><dgm:layoutNode name=\"text\"/></dgm:layoutNode>"
        "<dgm:layoutNode name=\"child\"><dgm:shape type=\"pie\"><dgm:adjLst><dgm:adj idx=\"1\" val=\"90\"/>"
        "</dgm:adjLst></dgm:shape></dgm:layoutNode>"
        "<dgm:forEach axis=\"ch\" ptType=\"node\"><dgm:layoutNode name=\"text\"><dgm:shape type=\"rect\" "
        "zOrderOff=\"1\"><dgm:adjLst><dgm:adj idx=\"1\" "
        "val=\"0.5\"/></dgm:adjLst></dgm:shape></dgm:layoutNode>"
        "</dgm:forEach><dgm:forEach axis=\"self\" ref=\"x\"/>"
        "<dgm:constrLst><dgm:constr type=\"w\" fact=\"1500\"/><dgm:constr type=\"h\" val=\"INF\" op=\"gte\"/>"
        "<dgm:constr type=\"bogus\"/><dgm:constr type=\"w\" for=\"ch\" forName=\"nobody\" refType=\"h\"/>"
        "</dgm:constrLst><dgm:ruleLst><dgm:rule type=\"primFontSz\" val=\"5\" "
        "fact=\"NaN\"/><dgm:rule/></dgm:ruleLst>"
        "</dgm:layoutNode>");

    ASSERT_NE(def.root, nullptr);
    const DiagramLayoutNode& root = *def.root;
    EXPECT_EQ(def.layoutCode(DiagramCategory::Process), 225);
    EXPECT_EQ(def.layoutCode(DiagramCategory::List), 0) << "a cat whose first attribute is not type";
    EXPECT_EQ(def.layoutCode(DiagramCategory::Cycle), 0);
    EXPECT_EQ(root.chOrder, 1);
    EXPECT_EQ(root.variables.chMax, 3);
    EXPECT_EQ(Group("diagram").layoutNode, &root);

    ASSERT_NE(root.algorithm, nullptr);
    const DiagramAlgorithm& alg = *root.algorithm;
    EXPECT_EQ(alg.type, DiagramAlgorithmType::Linear);
    // Eight param elements are written. The linDir with val before type and the one of type
    // "unknown" are left out, which leaves six; attribute order therefore matters to the reader.
    EXPECT_EQ(alg.params.size(), 6u) << "a param whose value comes first names no parameter";
    // The expected values differ from the -1 passed along, so a parameter that was not stored
    // cannot pass by accident. FromTop also shows that the rejected fromL did not overwrite the
    // first linDir.
    EXPECT_EQ(alg.value(DiagramParam::LinDir, -1), static_cast<int32_t>(DiagramDirection::FromTop));
    // A list of anchors is folded into one value by or-ing a bit for each word, here bL and tR.
    EXPECT_EQ(alg.value(DiagramParam::BegPts, -1), DiagramAnchor::BottomLeft | DiagramAnchor::TopRight);
    EXPECT_EQ(alg.doubleValue(DiagramParam::Ar), 1.5);
    EXPECT_EQ(alg.stringValue(DiagramParam::SrcNode), "child");
    EXPECT_EQ(alg.value(DiagramParam::BegSty, -1), DiagramArrowStyle::NoArrow);
    EXPECT_EQ(alg.value(DiagramParam::HierAlign, -1), 6);
    EXPECT_EQ(root.primaryDimension(), DiagramConstraintType::H);

    // "sibTrans" is dropped with its subtree; forEach reads its children into the node.
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(root.children[0]->group, &Group("child"));
    EXPECT_EQ(root.children[1]->group, &Group("text"));
    // The group must point at the node read inside the forEach, not at the one that went away with
    // "sibTrans".
    EXPECT_EQ(Group("text").layoutNode, root.children[1].get());
    // The content has a single forEach slot, yet replacing it does not undo what the first one
    // read: its "text" node is still a child of the root.
    ASSERT_NE(root.content->forEach, nullptr);
    EXPECT_EQ(root.content->forEach->axis.axis, DiagramAxis::Self) << "the second forEach replaces the first";
    EXPECT_EQ(root.content->forEach->ref, "x");

    // Slot 0 of shapeDefs holds the group's default shape, the one used by points that no position
    // test has singled out.
    const DiagramShapeDef* pie = Group("child").shapeDefs[0].get();
    ASSERT_NE(pie, nullptr);
    // The unit depends on the shape: the pie's 90 is an angle and becomes 90 * 60000 = 5400000,
    // while the rect's 0.5 is a fraction and becomes 0.5 * 100000 = 50000.
    EXPECT_EQ(pie->adjustValues, (Vector<int32_t>{90 * 60000}));
    EXPECT_EQ(Group("text").shapeDefs[0]->adjustValues, (Vector<int32_t>{50000}));
    // The attribute stands on the "text" shape but is recorded on the model.
    EXPECT_EQ(model->zOrderOff, 1);

    ASSERT_EQ(root.constraintLists.size(), 1u);
    const Vector<DiagramConstraint>& constraints = root.constraintLists[0];
    ASSERT_EQ(constraints.size(), 3u) << "a constraint of no known type is dropped";
    // 1500 is scaled to 1500 / 1000 = 1.5, and the Thousandths flag records that this happened.
    EXPECT_EQ(constraints[0].fact, 1.5);
    EXPECT_EQ(constraints[0].flags, DiagramConstraintFlag::Thousandths);
    // INF is not stored as a floating-point infinity: val is the finite 6.0, so code that needs to
    // tell the two apart has to look at the Infinite flag.
    EXPECT_EQ(constraints[1].val, 6.0);
    EXPECT_EQ(constraints[1].flags, DiagramConstraintFlag::Infinite);
    EXPECT_EQ(constraints[1].op, DiagramOperator::Gte);
    // A forName that matches no group keeps its constraint but gets a marker in place of a name
    // id, so it cannot be taken for a constraint without a name.
    EXPECT_EQ(constraints[2].forName, kDiagramUnknownName);
    EXPECT_EQ(constraints[2].refType, DiagramConstraintType::H);
    // The empty rule is dropped. The NaN in fact does not stop the first rule from being kept with
    // its val.
    ASSERT_EQ(root.rules.size(), 1u);
    EXPECT_EQ(root.rules[0].val, 5.0);
}

TEST_F(DiagramModelTest, RootWithoutPresentationPointLeavesNoRoot) {
    ReadModel(FivePointModel());
    EXPECT_EQ(
        ReadLayout("<dgm:layoutNode name=\"nowhere\"><dgm:layoutNode name=\"child\"/></dgm:layoutNode>").root,
        nullptr);
    // "child" does have a group, but it sits below a node that could not be bound, and the whole
    // subtree goes with that node.
    EXPECT_EQ(Group("child").layoutNode, nullptr);
    // A later root replaces the first; the groups of the first forget their node.
    DiagramLayoutDef& def = ReadLayout(
        "<dgm:layoutNode name=\"diagram\"><dgm:layoutNode name=\"child\"/>"
        "</dgm:layoutNode><dgm:layoutNode name=\"text\"/>");
    EXPECT_EQ(def.root->group, &Group("text"));
    // The first root had bound this group. Without the reset, the group would still point into the
    // tree that was replaced.
    EXPECT_EQ(Group("child").layoutNode, nullptr);
}

// Four choose elements sit in one node. The first routes to position 2, the second has no name,
// the third names position 9 in a group of five, and the fourth tests a variable. Shapes go to
// slots of the group and constraints to lists of the node, while each point stores the index of
// its own.
TEST_F(DiagramModelTest, PositionBranchRoutesToOnePoint) {
    ReadModel(FivePointModel());
    DiagramLayoutDef& def = ReadLayout(
        "<dgm:layoutNode name=\"diagram\"><dgm:layoutNode name=\"child\">"
        "<dgm:choose name=\"c\"><dgm:if name=\"i\" func=\"pos\" op=\"equ\" val=\"2\">"
        "<dgm:shape type=\"ellipse\"/><dgm:constrLst><dgm:constr type=\"h\" "
        "val=\"7\"/></dgm:constrLst></dgm:if>"
        "<dgm:else name=\"e\"><dgm:shape type=\"rect\"/><dgm:constrLst><dgm:constr "
        "type=\"w\"/></dgm:constrLst>"
        "</dgm:else></dgm:choose>"
        "<dgm:choose foo=\"x\"><dgm:if func=\"cnt\" op=\"gte\" val=\"0\"><dgm:shape "
        "type=\"triangle\"/></dgm:if>"
        "</dgm:choose>"
        "<dgm:choose name=\"d\"><dgm:if name=\"i\" func=\"pos\" op=\"lt\" val=\"9\"><dgm:shape "
        "type=\"diamond\"/>"
        "<dgm:constrLst><dgm:constr type=\"b\"/></dgm:constrLst></dgm:if></dgm:choose>"
        "<dgm:choose name=\"f\"><dgm:if name=\"i\" axis=\"self\" func=\"var\" arg=\"dir\" op=\"equ\" "
        "val=\"rev\">"
        "<dgm:shape type=\"hexagon\"/></dgm:if><dgm:else name=\"e\"><dgm:shape type=\"octagon\"/></dgm:else>"
        "</dgm:choose></dgm:layoutNode></dgm:layoutNode>");
    const DiagramLayoutNode& child = *def.root->children[0];
    DiagramPresGroup& group = Group("child");

    // The pos test applies to the second point only, leaves the choice open, and the else is read
    // for all points once the if has ended.
    EXPECT_EQ(group.points[1]->shapeIndex, 1);
    EXPECT_EQ(group.points[1]->constraintListIndex, 1);
    EXPECT_EQ(group.points[0]->shapeIndex, 0);
    ASSERT_GE(group.shapeDefs.size(), 3u);
    EXPECT_EQ(group.shapeDefs[1]->shapeType, LookupPresetShapeType("ellipse"));
    ASSERT_EQ(child.constraintLists.size(), 2u);
    // Only the h constraint is here: the w of the else goes to list 0 and is not copied into the
    // list of the routed point.
    EXPECT_EQ(child.constraintLists[1].size(), 1u);
    EXPECT_EQ(child.constraintLists[1][0].type, DiagramConstraintType::H);
    // Constraints for a point the group lacks apply to nobody; its shape is kept unassigned.
    ASSERT_EQ(child.constraintLists[0].size(), 1u);
    EXPECT_EQ(child.constraintLists[0][0].type, DiagramConstraintType::W);
    ASSERT_EQ(group.shapeDefs.size(), 3u);
    EXPECT_EQ(group.shapeDefs[2]->shapeType, LookupPresetShapeType("diamond"));
    for (const DiagramPresPoint* p : group.points)
        EXPECT_NE(p->shapeIndex, 2);
    // Routing is over once the if has ended. A position left set here would send later shapes and
    // constraints to that one point and not to the default slots.
    EXPECT_EQ(child.currentPoint, -1);
    // The variable test fails (dir is not rev) so its else gives the default shape; the choose
    // without a name is skipped.
    EXPECT_EQ(group.shapeDefs[0]->shapeType, LookupPresetShapeType("octagon"));
    for (const auto& shape : group.shapeDefs)
        if (shape) {
            EXPECT_NE(shape->shapeType, LookupPresetShapeType("triangle"));
        }
}

// Constraint lists belong to each node, but constraintListIndex belongs to the point and is shared
// by both nodes. The second node must therefore reuse index 1; a list stored elsewhere would not
// be found through the point.
TEST_F(DiagramModelTest, TwoNodesOfOneNameRouteToTheSamePoint) {
    ReadModel(FivePointModel());
    const std::string routed =
        "<dgm:layoutNode name=\"child\"><dgm:choose name=\"c\"><dgm:if name=\"i\" func=\"pos\" op=\"equ\" "
        "val=\"2\"><dgm:constrLst><dgm:constr type=\"h\" val=\"7\"/></dgm:constrLst></dgm:if></dgm:choose>"
        "</dgm:layoutNode>";
    DiagramLayoutDef& def =
        ReadLayout("<dgm:layoutNode name=\"diagram\">" + routed + routed + "</dgm:layoutNode>");
    // The point keeps the list it was given by the first node; the second has a list there too.
    ASSERT_EQ(def.root->children.size(), 2u);
    EXPECT_EQ(Group("child").points[1]->constraintListIndex, 1);
    for (const auto& node : def.root->children) {
        // Only position 2 has constraints, yet there are two lists: list 0 stays in place for the
        // other points, so that index 1 is valid.
        ASSERT_EQ(node->constraintLists.size(), 2u);
        ASSERT_EQ(node->constraintLists[1].size(), 1u);
        EXPECT_EQ(node->constraintLists[1][0].type, DiagramConstraintType::H);
    }
}

// Colours are joined to style labels by name, and only labels that a point names in presStyleLbl
// survive. The points here use "node1" and "trans".
TEST_F(DiagramModelTest, StyleAndColourLabels) {
    ReadModel(DataModelXml(PresPoint("p", "presName=\"n\" presStyleLbl=\"node1\"") +
                           PresPoint("q", "presName=\"n\" presStyleLbl=\"trans\"")));
    const std::string colorsXml =
        "<dgm:colorsDef xmlns:dgm=\"d\" xmlns:a=\"a\"><dgm:styleLbl name=\"node1\">"
        "<dgm:fillClrLst meth=\"span\" hueDir=\"ccw\"><a:srgbClr val=\"FF0000\"/><dgm:wrap><a:srgbClr "
        "val=\"00FF00\"/></dgm:wrap><a:schemeClr val=\"accent1\"/></dgm:fillClrLst>"
        "<dgm:linClrLst meth=\"cycle\" hueDir=\"cw\"/></dgm:styleLbl>"
        "<dgm:styleLbl name=\"unused\"><dgm:fillClrLst><a:srgbClr "
        "val=\"0000FF\"/></dgm:fillClrLst></dgm:styleLbl>"
        "</dgm:colorsDef>";
    EXPECT_TRUE(ReadStyles("", colorsXml).labels.empty()) << "colours without a style definition add nothing";

    DiagramStyleDef& def = ReadStyles(
        "<dgm:styleDef xmlns:dgm=\"d\" xmlns:a=\"a\"><dgm:title val=\"\"/>"
        "<dgm:styleLbl name=\"node1\"><dgm:style><a:fillRef idx=\"3\"><a:schemeClr val=\"lt1\"/></a:fillRef>"
        "</dgm:style><dgm:scene3d/></dgm:styleLbl><dgm:styleLbl name=\"node1\"/>"
        "<dgm:styleLbl name=\"unused\"/><dgm:styleLbl name=\"trans\"/></dgm:styleDef>",
        colorsXml);
    ASSERT_EQ(def.labels.size(), 3u) << "a label no point uses is dropped";
    DiagramStyleLabel* node1 = def.findLabelByName("node1");
    ASSERT_EQ(node1, def.labels[0].get()) << "two records of one name: the first is found and filled";
    // The second "node1" record is kept but gets no colours; a missing list is reported as null
    // and not as an empty list.
    EXPECT_EQ(def.labels[1]->colors(DiagramColorRole::Fill), nullptr);
    ASSERT_NE(node1->style, nullptr);
    EXPECT_EQ(node1->style->find(StyleRefKind::Fill)->index, 3);
    EXPECT_EQ(def.findLabelByName("unused"), nullptr);
    // findLabel takes an index into the model's styleLabels, not a position in def.labels. "trans"
    // is the second label the points use, index 1 there, but it is the third label kept here
    // because "node1" is recorded twice.
    EXPECT_EQ(def.findLabel(FindNameIndex(model->styleLabels, "trans")), def.labels[2].get());

    const DiagramColorList* fills = node1->colors(DiagramColorRole::Fill);
    ASSERT_NE(fills, nullptr);
    EXPECT_EQ(fills->meth, DiagramColorMethod::Span);
    EXPECT_EQ(fills->hueDir, DiagramHueDirection::CounterClockwise);
    // The three are FF0000, the wrapped 00FF00 and accent1. Document order is kept, which puts the
    // wrapped colour at index 1.
    ASSERT_EQ(fills->colors.size(), 3u) << "a wrapper that is no colour is looked into";
    EXPECT_EQ(fills->colors[1]->base, (Rgb{0, 255, 0}));
    EXPECT_EQ(node1->colors(DiagramColorRole::Line)->meth, DiagramColorMethod::Cycle);
    EXPECT_EQ(node1->colors(DiagramColorRole::Line)->hueDir, DiagramHueDirection::Clockwise);
    // The line list exists and keeps its method and direction although it has no colours, so
    // callers must check the fill for null even when the list is present.
    EXPECT_EQ(node1->colors(DiagramColorRole::Line)->firstColorFill(), nullptr);

    const std::unique_ptr<SolidFill> fill = fills->firstColorFill();
    ASSERT_NE(fill, nullptr);
    Rgb color;
    // The first colour is a literal RGB value, so it resolves with both pointer arguments null.
    ASSERT_TRUE(fill->resolveColor(color, nullptr, nullptr));
    EXPECT_EQ(color, (Rgb{255, 0, 0}));
}

}  // namespace
}  // namespace kx
