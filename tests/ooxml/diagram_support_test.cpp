// Deciding a layout definition's conditions, and the routines the layout engine shares.
#include "ooxml/diagram/diagram_support.h"

#include <cstdint>
#include <string>

#include "ooxml/diagram_fixture.h"

namespace kx {
namespace {

using test::DataModelXml;
using test::PresPoint;
using CT = DiagramConstraintType;
using Op = DiagramOperator;

// GoogleTest builds a new fixture and runs SetUp for each test, so a test may place points, change
// a group's offset or add inequalities without the next one seeing it.
class DiagramSupportTest : public test::DiagramTest {
  protected:
    // Groups: diagram (1 point), three (3 points of count 3), level1..level3, plain.
    void SetUp() override {
        test::DiagramTest::SetUp();
        std::string points = PresPoint("root", "presName=\"diagram\"");
        // The order of the points fixes the order of the groups: diagram is 0, three is 1, level1
        // to level3 are 2 to 4 and plain is 5. The ReversePosition row below relies on it, as 6 -
        // 1 = 5, so a group added here changes that expectation.
        for (int i = 0; i < 3; ++i)
            points += PresPoint("t" + std::to_string(i), "presName=\"three\" presStyleCnt=\"3\"");
        for (int i = 1; i <= 3; ++i)
            points += PresPoint("l" + std::to_string(i), "presName=\"level" + std::to_string(i) + "\"");
        // The count of 4 is only stated, since a single point carries the name. NameSeries expects
        // this stated 4, not the number of points.
        points += PresPoint("plain", "presName=\"plain\" presStyleCnt=\"4\"");
        ReadModel(DataModelXml(points));
    }
    int16_t Id(const char* name) { return FindNameIndex(model->presNames, name); }
};

TEST_F(DiagramSupportTest, ConditionsOnTheNodeAndItsSiblings) {
    using A = DiagramAxis;
    using F = DiagramConditionFunc;
    const struct {
        A axis;
        F func;
        Op op;
        int32_t val;
        bool applies;
        // The return value and this flag are separate results. A row with applies true and taken 0
        // means that the condition holds but the choice stays open, and such rows also move
        // currentPoint.
        uint8_t taken;
        // -1 means that evaluate left the node's point alone. A Position row that moves it gives
        // val - 1, so 2 gives 1 and 3 gives 2; the sibling count row gives 3 - 1 - 1 = 1. The
        // INT32_MIN rows would overflow that arithmetic and must end at the int16_t limits instead
        // of wrapping.
        int16_t currentPoint;
    } cases[] = {
        {A::Self, F::Var, Op::Equ, 1, true, 1, -1},             // dir is "rev"
        {A::None, F::Position, Op::Equ, 2, true, 0, 1},         // beyond the count: open, routed
        {A::None, F::Position, Op::Equ, 3, true, 1, 2},         // within the count: decided
        {A::None, F::Count, Op::Gte, 4, false, 0, -1},          //
        {A::FollowSibling, F::Count, Op::Gte, 1, true, 1, -1},  //
        {A::FollowSibling, F::Count, Op::Equ, 1, true, 0, 1},   // still applies, to count - val - 1
        {A::FollowSibling, F::Position, Op::Equ, 5, false, 0, -1},
        {A::FollowSibling, F::Count, Op::Equ, INT32_MIN, true, 0, INT16_MAX},  // far beyond the group
        {A::None, F::Position, Op::Lte, INT32_MIN, true, 0, INT16_MIN},
        {A::Root, F::MaxDepth, Op::Lte, 4, true, 1, -1},  // chMax 3
        {A::Root, F::Count, Op::Equ, 3, false, 0, -1},
        {A::Child, F::ReversePosition, Op::Equ, 5, true, 1, -1},  // 6 groups, the node's is index 1
        {A::Child, F::Count, Op::Equ, 3, true, 1, -1},            // the level series after the node
        {A::Descendant, F::Count, Op::Equ, 3, false, 0, -1},
    };
    DiagramLayoutNode node(*model, nullptr);
    node.group = &Group("three");
    node.nameId = Id("three");
    // The first row compares dir with 1, and the MaxDepth row compares chMax with 4, where 3 <= 4
    // holds.
    node.variables.dir = 1;
    node.variables.chMax = 3;
    int row = 0;
    for (const auto& c : cases) {
        DiagramCondition condition(node);
        condition.axis.axis = c.axis;
        condition.func = c.func;
        condition.arg = DiagramConditionArg::Dir;
        condition.op = c.op;
        condition.val = c.val;
        // The rows share one node and evaluate writes to it. Without the reset, the Count Gte 4
        // row would still see the 2 left by the row before it, where -1 is expected.
        node.currentPoint = -1;
        uint8_t taken = 0;
        EXPECT_EQ(condition.evaluate(taken), c.applies) << "row " << row;
        EXPECT_EQ(taken, c.taken) << "row " << row;
        EXPECT_EQ(node.currentPoint, c.currentPoint) << "row " << row;
        ++row;
    }
}

TEST_F(DiagramSupportTest, ConditionsOverNamedChildren) {
    DiagramLayoutNode node(*model, nullptr);
    node.group = &Group("diagram");
    node.nameId = Id("diagram");
    // The constraint's forName is what brings the group three into a condition on the diagram
    // node. The counts of 3 expected below come from that group, as diagram itself has one point.
    DiagramConstraint forChild{.forWhom = DiagramFor::Child, .forName = Id("three"), .type = CT::W};
    node.constraintLists.push_back({forChild});
    DiagramCondition condition(node);
    condition.axis.axis = DiagramAxis::Child;
    condition.axis.ptType = DiagramPointType::None;
    const struct {
        DiagramConditionFunc func;
        Op op;
        int32_t val;
        bool applies;
        uint8_t taken;
    } cases[] = {
        {DiagramConditionFunc::Count, Op::Equ, 3, true, 1},  // the largest count of the named groups
        {DiagramConditionFunc::Count, Op::Gt, 3, false, 0},
        {DiagramConditionFunc::PositionOdd, Op::Equ, 0, true, 1},
        {DiagramConditionFunc::ReversePosition, Op::Equ, 3, true, 1},  // three points
        {DiagramConditionFunc::Depth, Op::Equ, 0, false, 0},
    };
    for (const auto& c : cases) {
        condition.func = c.func;
        condition.op = c.op;
        condition.val = c.val;
        uint8_t taken = 0;
        EXPECT_EQ(condition.evaluate(taken), c.applies) << static_cast<int>(c.func);
        EXPECT_EQ(taken, c.taken) << static_cast<int>(c.func);
    }
    // A count from a start walks the named groups' style indices; a start before the first
    // walks only the groups there are.
    condition.func = DiagramConditionFunc::Count;
    // The condition still holds the operator and value of the last table row, so both are set
    // again before the walks.
    condition.op = Op::Equ;
    condition.val = 3;
    // A walk of 3 from -40000 ends long before the first group, so no count is found and Equ 3
    // fails. That start is also below the int16_t range: cut to 16 bits it would turn into 25536.
    // The walk of 5 from -1 runs on into the real groups and finds the 3.
    const struct {
        int32_t st, cnt;
        bool applies;
    } walks[] = {{1, 1, true}, {-1, 5, true}, {-40000, 3, false}};
    for (const auto& w : walks) {
        condition.axis.st = w.st;
        condition.axis.cnt = w.cnt;
        uint8_t taken = 0;
        EXPECT_EQ(condition.evaluate(taken), w.applies) << "st " << w.st;
        EXPECT_EQ(taken, w.applies ? 1 : 0) << "st " << w.st;
    }
}

TEST_F(DiagramSupportTest, NameSeries) {
    // level1, level2 and level3 differ only in their digits and form one series, so the count is 3
    // whichever member is asked about. A name without digits falls back to its group's count, and
    // an index past the names gives 0.
    EXPECT_EQ(CountNameSeries(*model, Id("level1"), DiagramPointType::None), 3);
    EXPECT_EQ(CountNameSeries(*model, Id("level3"), DiagramPointType::None), 3);
    EXPECT_EQ(CountNameSeries(*model, Id("plain"), DiagramPointType::None), 4) << "its group's count";
    EXPECT_EQ(CountNameSeries(*model, 99, DiagramPointType::None), 0);
    // digit is the index of the first digit and tail the number of characters after the last one.
    // In sp3Text the 3 is at index 2 and Text leaves 4; in level12 the two digits start at 5 and
    // nothing follows.
    const struct {
        const char* name;
        int16_t digit;
        int32_t tail;
    } splits[] = {{"level12", 5, 0}, {"sp3Text", 2, 4}, {"plain", -1, 0}, {"", -1, 0}};
    for (const auto& [name, digit, tail] : splits) {
        // No row expects -7, so a match proves that the tail is written even when the name has no
        // digit or is empty.
        int32_t got = -7;
        EXPECT_EQ(SplitNameDigits(name, got), digit) << name;
        EXPECT_EQ(got, tail) << name;
    }
}

TEST_F(DiagramSupportTest, Comparisons) {
    const struct {
        int32_t a, b;
        Op op;
        // The flag goes in and comes out, and it does not simply follow the result. 3 > 5 fails
        // yet raises it, 5 < 3 fails and clears it, and 3 < 3 fails with it still at 1. With
        // Op::None the comparison is false and the flag keeps its value.
        uint8_t flagIn;
        bool result;
        uint8_t flagOut;
    } cases[] = {
        {5, 3, Op::Equ, 0, false, 0},  {3, 3, Op::Equ, 0, true, 1}, {3, 5, Op::Gt, 0, false, 1},
        {5, 3, Op::Gt, 0, true, 0},    {5, 3, Op::Lt, 1, false, 0}, {3, 3, Op::Lt, 1, false, 1},
        {2, 3, Op::Lt, 0, true, 0},    {3, 3, Op::Gte, 0, true, 0}, {3, 4, Op::Neq, 0, true, 0},
        {3, 3, Op::None, 1, false, 1},
    };
    for (const auto& c : cases) {
        uint8_t flag = c.flagIn;
        EXPECT_EQ(DiagramCompareTracked(c.a, c.b, c.op, flag), c.result)
            << c.a << " " << int(c.op) << " " << c.b;
        EXPECT_EQ(flag, c.flagOut) << c.a << " " << int(c.op) << " " << c.b;
    }
}

TEST_F(DiagramSupportTest, SupportedLayouts) {
    // The priority that decides depends on the category, and a higher one is not always drawn:
    // Process goes from false at 24000 to true at 25000, while List goes from true at 22000 to
    // false at 23000.
    const struct {
        int16_t category;
        uint16_t pri;
        bool drawn;
    } cases[] = {
        {DiagramCategory::Process, 24000, false},     {DiagramCategory::Process, 25000, true},
        {DiagramCategory::List, 400, true},           {DiagramCategory::List, 22000, true},
        {DiagramCategory::List, 23000, false},        {DiagramCategory::Hierarchy, 1000, false},
        {DiagramCategory::Relationship, 3000, false}, {DiagramCategory::Relationship, 28000, true},
        {DiagramCategory::OtherC, 7000, false},       {DiagramCategory::OtherC, 8000, true},
        {DiagramCategory::Matrix, 4000, false},
    };
    for (const auto& c : cases) {
        DiagramLayoutDef def(*model);
        def.categories.push_back({.code = c.category, .pri = c.pri});
        EXPECT_EQ(IsSupportedDiagramLayout(def, c.category), c.drawn) << c.category << " " << c.pri;
        // No row lists Cycle, so asking for it must fail whatever the priority of the category
        // that is listed.
        EXPECT_FALSE(IsSupportedDiagramLayout(def, DiagramCategory::Cycle));
    }
}

TEST_F(DiagramSupportTest, PlacingPointsOfAGroup) {
    DiagramPresGroup& group = Group("three");
    // The offset is added to each placement: x = 100 is stored as 110 and x = 500 as 510. The
    // group's rect keeps the first placement, and a later point records a size of its own only
    // when it differs from that one.
    group.dx = 10;
    EXPECT_FALSE(group.pointSize(0)) << "nothing placed yet";
    group.placeNext({100, 200, 300, 400});
    group.placeNext({500, 200, 300, 400});
    group.placeNext({900, 200, 50, 400});
    EXPECT_EQ(group.rect, (DiagramRect{110, 200, 300, 400}));
    EXPECT_EQ(group.pointPosition(1), (DiagramPosition{510, 200}));
    EXPECT_EQ(group.pointSize(1), (DiagramSize{300, 400}));
    EXPECT_EQ(group.pointSize(2), (DiagramSize{50, 400})) << "a point of another size keeps its own";
    EXPECT_FALSE(group.points[1]->ownSize);
    // Rotation and flip go to the point placed last, here index 2, so they have to follow its
    // placeNext. Both flags must be present together, as the second call may not clear the first.
    group.setCurrentRotation(90);
    group.setCurrentFlip(true);
    EXPECT_EQ(group.points[2]->flags, DiagramPointFlag::RotationGiven | DiagramPointFlag::FlipH);
    group.placeNext({0, 0, 1, 1});  // a fourth placement names no point
    // Asking past the last point gives the same empty answer as asking for a point that is not
    // placed yet.
    EXPECT_FALSE(group.pointSize(3));
}

TEST_F(DiagramSupportTest, ChildOrdersAndAlignment) {
    DiagramLayoutDef& def = ReadLayout(
        "<dgm:layoutNode name=\"diagram\"><dgm:layoutNode name=\"three\"/><dgm:layoutNode name=\"level1\">"
        "<dgm:layoutNode name=\"level2\"/></dgm:layoutNode></dgm:layoutNode>");
    DiagramLayoutNode& root = *def.root;
    root.buildChildOrder();
    ASSERT_EQ(root.childOrders.size(), 1u);
    // An order holds child indices, one entry for each point of the child's group: child 0 is
    // three with 3 points, child 1 is level1 with one. The call on the root also builds the orders
    // of the nodes below it.
    EXPECT_EQ(root.childOrders[0], (Vector<int16_t>{0, 0, 0, 1}));
    ASSERT_EQ(root.children[1]->childOrders.size(), 1u);
    EXPECT_EQ(root.children[1]->childOrders[0], (Vector<int16_t>{0}));

    // The cursors are set by hand as if all points had been placed. From cursor 3 the forward call
    // counts up, 3, 4, 5, and the backward call counts down over the placed points, 2, 1, 0. For
    // level1 with cursor 1 that is 1 and 0.
    root.children[0]->cursor = 3;
    root.children[1]->cursor = 1;
    root.children[1]->children[0]->cursor = 1;
    EXPECT_EQ(root.childPointIndices(root.childOrders[0], false), (Vector<int16_t>{3, 4, 5, 1}));
    EXPECT_EQ(root.childPointIndices(root.childOrders[0], true), (Vector<int16_t>{2, 1, 0, 0}));

    // The root spans 1000; its children 2000 apart: fitting narrows it, moving the children.
    Group("diagram").placeNext({0, 0, 1000, 500});
    for (int i = 0; i < 3; ++i)
        Group("three").placeNext({0, 0, 500, 100});
    // The children now reach from 0 to 1500 + 500 = 2000 while the root covers 0 to 1000. The root
    // takes the width 2000 about its centre at 500, which puts its x at -500, and everything below
    // it shifts by the same -500.
    Group("level1").placeNext({1500, 0, 500, 100});
    Group("level2").placeNext({1500, 0, 100, 100});
    root.cursor = 1;
    root.fitWidthToChildren(2);
    EXPECT_EQ(Group("diagram").rect.width, 2000);
    EXPECT_EQ(Group("diagram").rect.x, -500);
    EXPECT_EQ(Group("level1").points[0]->x, 1000);
    EXPECT_EQ(Group("level2").points[0]->x, 1000) << "descendants move with their node";
    // Child 0 stands three times in the order. Moving the whole group for each entry would leave
    // its points at -1500.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Group("three").points[i]->x, -500) << "each point moves once";
    root.fitWidthToChildren(2);
    EXPECT_EQ(Group("diagram").rect.width, 2000) << "within 10 twips nothing changes";
}

TEST_F(DiagramSupportTest, SizeConstraints) {
    DiagramLayoutNode node(*model, nullptr);
    node.group = &Group("three");
    node.nameId = Id("three");
    const DiagramConstraint narrow{
        .fact = 0.5, .refForName = node.nameId, .refType = CT::H, .type = CT::W, .op = Op::Lte};
    const DiagramConstraint tall{.fact = 2.0, .refType = CT::W, .type = CT::H, .op = Op::Lte};
    const DiagramConstraint wide{.fact = -1.0, .refType = CT::W, .type = CT::W, .op = Op::Gte};
    const DiagramConstraint wideAgain = wide;
    // The group keeps the addresses of the constraints, as the check against &wideAgain shows, so
    // they are named locals that outlive the calls below. The fourth insertion matches the third
    // and takes its slot, which leaves three entries.
    InsertReplacing(*node.group, narrow);
    InsertReplacing(*node.group, tall);
    InsertReplacing(*node.group, wide);
    InsertReplacing(*node.group, wideAgain);
    ASSERT_EQ(node.group->inequalities.size(), 3u);
    EXPECT_EQ(node.group->inequalities[2], &wideAgain) << "the stricter of two equal ones replaces the first";

    // With the last entry gone, two limits remain: width at most 0.5 of the height, and height at
    // most twice the width. 0.5 * 1000 cuts the width from 2000 to 500, and 2.0 * 500 still allows
    // the height of 1000, so the second call finds nothing to change.
    node.group->inequalities.pop_back();
    DiagramRect rect{0, 0, 2000, 1000};
    EXPECT_EQ(ApplySizeConstraints(node, rect), DiagramSizeChange::Width);
    EXPECT_EQ(rect, (DiagramRect{0, 0, 500, 1000}));
    EXPECT_EQ(ApplySizeConstraints(node, rect), DiagramSizeChange::Held);

    DiagramConstraint spacing{.fact = 0.25, .refType = CT::W, .type = CT::Sp};
    // Spacing is not a side of the rect, so the constraint ends up as a size request on the node.
    // It names no reference node itself, and the request then refers to the node it is applied to.
    ApplyConstraint(node, spacing, nullptr);
    ASSERT_NE(node.sizeRequest, nullptr);
    EXPECT_EQ(node.sizeRequest->primaryType, CT::W);
    EXPECT_EQ(node.sizeRequest->unitType, CT::W);
    EXPECT_EQ(node.sizeRequest->referenceNode, node.nameId);
    // The earlier request wins over the type passed in: H is asked for, but the primary type stays
    // W.
    const std::unique_ptr<DiagramSizeRequest> copy =
        DiagramSizeRequest::create(node, CT::H, node.sizeRequest.get());
    EXPECT_EQ(copy->primaryType, CT::W);
}

TEST_F(DiagramSupportTest, Connectors) {
    const struct {
        uint8_t connRout, dim, begSty, endSty;
        int32_t direction;
        uint16_t shape;
    } shapes[] = {
        {0, 2, 2, 0, 1, 34}, {0, 2, 2, 0, 2, 32}, {1, 2, 2, 2, 0, 95}, {2, 2, 0, 2, 0, 99},
        {1, 1, 0, 0, 0, 19}, {3, 2, 2, 2, 0, 1},  {3, 2, 0, 0, 0, 69}, {3, 2, 0, 1, 0, 66},
        {3, 2, 1, 0, 0, 7},  {3, 2, 2, 0, 0, 7},  {3, 2, 2, 1, 0, 7},  {3, 1, 0, 0, 0, 20},
        {9, 2, 0, 0, 0, 13},
    };
    for (const auto& s : shapes) {
        DiagramConnectorDef def{.connRout = s.connRout, .dim = s.dim};
        def.begSty = s.begSty;
        def.endSty = s.endSty;
        // Three rows expect 7, the value put in here, so for those line ends the caller's shape
        // must come through unchanged. A route of 9 gives 13, the same default arrow as in the
        // next table.
        uint16_t shape = 7;
        DiagramConnectorShapeType(def, s.direction, shape);
        EXPECT_EQ(shape, s.shape) << int(s.connRout) << " " << int(s.begSty) << int(s.endSty);
    }
    // A straight connector with an arrow at its end only keeps the shape its layout draws; a shape
    // left to the connector ("conn", or none) becomes the default arrow.
    const struct {
        // A nonzero instance shape wins over the layout's, so 34 replaces 55. With 0 the layout's
        // 55 stays.
        uint16_t instance;
        int32_t layout, drawn;
    } points[] = {{0, -1, 13}, {0, 212, 13}, {0, 55, 55}, {34, 55, 34}};
    for (const auto& p : points) {
        DiagramShapeDef point;
        point.shapeType = p.layout;
        ApplyConnectorShapeType(DiagramConnectorInstance{.shapeType = p.instance}, point);
        EXPECT_EQ(point.shapeType, p.drawn) << p.instance << " " << p.layout;
    }

    // The connector's own group after both ends, which are one group: offsets 0 and 1.
    DiagramLayoutDef& def = ReadLayout(
        "<dgm:layoutNode name=\"diagram\"><dgm:layoutNode name=\"plain\"><dgm:alg type=\"conn\">"
        "<dgm:param type=\"connRout\" val=\"bend\"/></dgm:alg></dgm:layoutNode></dgm:layoutNode>");
    DiagramLayoutNode& connector = *def.root->children[0];
    Vector<DiagramConnectorInstance> instances;
    DiagramConnectorInstance* instance = AddConnector(connector, instances, 4);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->shapeType, 34);
    DiagramPresGroup& three = Group("three");
    three.placeNext({0, 0, 10, 10});
    // Both ends are the same group, so the connector runs from one of its points to the next, 0 to
    // 1. Resolving also revises the shape from 34 to 32, the pair that the first two table rows
    // tell apart by direction alone.
    ResolveDiagramConnector(connector, *instance, 2, &three, &three);
    EXPECT_EQ(instance->definition->sourceOffset, 0);
    EXPECT_EQ(instance->definition->destinationOffset, 1);
    EXPECT_EQ(instance->source, 0);
    EXPECT_EQ(instance->destination, 1);
    EXPECT_EQ(instance->shapeType, 32);
    EXPECT_EQ(AddConnector(*def.root, instances, 0), nullptr) << "a node without parameters";
}

TEST_F(DiagramSupportTest, Geometry) {
    // The odd width shows that halves are cut: 100 + 41 / 2 gives 120. The right edge is 100 + 41
    // = 141 and the bottom 200 + 60 = 260. Each anchor is a single bit, and two bits together, as
    // in 3, name no point.
    const DiagramRect r{100, 200, 41, 60};
    const struct {
        int32_t anchor;
        std::optional<DiagramPosition> point;
    } anchors[] = {
        {0, DiagramPosition{120, 230}},   {8, DiagramPosition{120, 230}},   {64, DiagramPosition{120, 230}},
        {1, DiagramPosition{120, 260}},   {2, DiagramPosition{100, 260}},   {4, DiagramPosition{141, 260}},
        {16, DiagramPosition{100, 230}},  {32, DiagramPosition{141, 230}},  {128, DiagramPosition{120, 200}},
        {256, DiagramPosition{100, 200}}, {512, DiagramPosition{141, 200}}, {3, std::nullopt},
    };
    for (const auto& [anchor, point] : anchors)
        EXPECT_EQ(RectAnchorPoint(r, anchor), point) << anchor;

    // Angles run counter-clockwise as seen on screen, where y grows downwards: a point above the
    // origin, 0,-10, is at 90 and one below it at 270.
    const struct {
        DiagramPosition q;
        int32_t degrees;
    } angles[] = {{{10, 0}, 0},   {{-10, 0}, 180}, {{0, 10}, 270},
                  {{0, -10}, 90}, {{10, -10}, 45}, {{-10, 10}, 225}};
    for (const auto& [q, degrees] : angles) {
        DiagramPosition p{0, 0}, to = q;
        EXPECT_EQ(VectorAngleDegrees(p, to), degrees) << q.x << "," << q.y;
    }

    EXPECT_EQ(PointDistance({0, 0}, {3, 4}), 5);
    DiagramPosition corners[] = {{10, 0}, {0, 10}};
    // The turn goes the other way from the angles above: 90 degrees take 10,0 to 0,10, which is
    // clockwise on screen.
    RotatePoints(corners, 2, {0, 0}, 90);
    EXPECT_EQ(corners[0], (DiagramPosition{0, 10}));
    EXPECT_EQ(corners[1], (DiagramPosition{-10, 0}));

    DiagramLayoutNode node(*model, nullptr);
    node.group = &Group("plain");
    node.group->rect = {0, 0, 3000, 1000};
    // Three square items in 3000 by 1000 fit best in one row, each 1000 wide. A second row would
    // halve the height to 500 for each item.
    DiagramSnakeFit fit{.count = 3, .width = 1.0, .height = 1.0, .spacing = 0.0};
    FitDiagramSnake(node, fit);
    EXPECT_EQ(fit.columns, 3);
    EXPECT_EQ(fit.rows, 1);
    EXPECT_DOUBLE_EQ(fit.width, 1000.0);
    node.group->rect = {0, 0, 0, 0};
    DiagramSnakeFit empty{.count = 3, .width = 1.0, .height = 1.0};
    FitDiagramSnake(node, empty);  // a group of no height fits nothing
    EXPECT_EQ(empty.columns, 0);
}

}  // namespace
}  // namespace kx
