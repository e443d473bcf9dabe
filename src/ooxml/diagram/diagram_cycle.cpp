// The cycle algorithm: node shapes on a circle, optionally one in the centre, the whole figure
// scaled into the node's box, with the sibling transitions drawn between neighbours.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/checked.h"
#include "base/math.h"
#include "base/units.h"
#include "ooxml/diagram/diagram_engine.h"

namespace kx {
namespace {

using AT = DiagramAlgorithmType;
using CT = DiagramConstraintType;
using VK = DiagramValueKind;

// Ring geometry is worked out in 1/10000 of a factor before it is fitted to the box.
constexpr double kFactorUnits = 10000.0;

namespace ShapeType {
// Matched against a shape's type to choose its adjust values in GiveArcAdjusts; BlockArc also
// makes ConnectorBox frame the whole ring.
constexpr int32_t Arc = 19, DownArrow = 67, LeftRightArrow = 69, UpDownArrow = 70, BlockArc = 95;
}

// Brings an angle into 0 to 359: -90 becomes 270 and 720 becomes 0. The remainder keeps the sign
// of its operand in C++, hence the added 360 before the second one.
int32_t Normalised(int32_t degrees) {
    if (degrees < 0) degrees += 360;
    return ((degrees % 360) + 360) % 360;
}

// The centre shape passes this test too, so LayoutCycle takes it off the ring count afterwards.
// Counting and box building both use the test, which keeps boxes and ring places in step.
bool IsRingChild(const DiagramLayoutNode& child) {
    return child.algorithmType() != AT::Connector && child.algorithmType() != AT::Space;
}

// Explicit and FactOnly values are no factors and leave the previous one standing, so a child
// without a usable width takes that of the child before it. An unbounded value becomes the sum of
// the node's own children.
double FactorOf(const DiagramLayoutNode& node, const DiagramConstraintValue* v, CT type, double previous) {
    if (!v) return previous;
    if (v->kind == VK::Factor) return v->value;
    if (v->kind == VK::Unbounded) return SumChildFactors(node, type);
    return previous;
}

// Angles are in degrees with 0 pointing straight up. Either angle may be negative, so results are
// passed through Normalised before use as rotations.
struct CycleParams {
    int32_t spanAngle = 360, startAngle = 0;
    bool centreShape = false, alongPath = false;
};

// Holds the figure in two coordinate systems in turn. Until FitFigure runs, everything is in
// factor units around a centre at 0,0; afterwards the ring places lie in the node's own
// coordinates, while boxes carry fitted sizes around 0,0.
struct CycleFigure {
    CycleParams params;
    // divisions is the number of steps the span is cut into, which is one less than ringCount on
    // an open arc with several places.
    int32_t divisions = 1, ringCount = 0;
    double radiusFactor = 0.0;
    DiagramPosition radius;  // the vector from the centre to the first ring position
    Vector<DiagramPosition> ring;
    // Ring children in child order; the centre shape's box is kept apart in centreBox.
    Vector<DiagramRect> boxes;
    DiagramRect centreBox;
    int32_t spacing = 0;  // vertical, fitted
};

// Starts from a vector pointing up, since y grows downwards, and turns a copy of it for each
// place. A radius factor of 1.5 gives {0, -15000}. The ring is cleared first because LayoutCycle
// calls this again after enlarging the radius.
void ComputeRing(CycleFigure& f) {
    f.radius = {0, DiagramLength(-kFactorUnits * f.radiusFactor)};
    f.ring.clear();
    for (int32_t j = 0; j < f.ringCount; ++j) {
        DiagramPosition at = f.radius;
        RotateOffset(at, j, f.divisions, f.params.startAngle, f.params.spanAngle);
        f.ring.push_back(at);
    }
}

int32_t Distance(DiagramPosition a, DiagramPosition b) {
    // Subtracting as doubles avoids integer overflow for places far apart.
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
    return DiagramLength(MathSqrt(dx * dx + dy * dy));
}

// The child boxes at the node scale, centred on their positions.
void ComputeBoxes(DiagramLayoutNode& node, CycleFigure& f, int32_t scale) {
    // Both factors carry over from child to child, which lets later shapes leave their size out.
    double w = 0.0, h = 0.0;
    bool first = true;
    for (const std::unique_ptr<DiagramLayoutNode>& child : node.children) {
        if (!IsRingChild(*child)) continue;
        w = FactorOf(*child, FindPointConstraintValue(child->group, 0, CT::W), CT::W, w);
        const DiagramConstraintValue* hv = FindPointConstraintValue(child->group, 0, CT::H);
        // A child without a height value is made square by using its width.
        h = hv ? FactorOf(*child, hv, CT::H, h) : w;
        // At the full scale of 10000 a width factor of 0.5 gives 5000 units, in a box running from
        // -2500 to 2500.
        const int32_t bw = DiagramLength(w * scale), bh = DiagramLength(h * scale);
        const DiagramRect box{-bw / 2, -bh / 2, bw, bh};
        // The first ring child becomes the centre shape, and it adds no entry to boxes.
        if (f.params.centreShape && first)
            f.centreBox = box;
        else
            f.boxes.push_back(box);
        first = false;
    }
}

// Scales the figure into the node's box, keeping its aspect, and centres it there.
void FitFigure(const DiagramPresGroup& group, CycleFigure& f, int32_t& squareSide, DiagramPosition& centre) {
    // The extents start at the centre, so an open arc lying to one side still keeps its centre
    // inside the figure.
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    for (const DiagramPosition& p : f.ring) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // The largest half sizes are added on every side, so the bounds have room for any box at any
    // ring place.
    int32_t halfWidth = 0, halfHeight = 0;
    for (const DiagramRect& box : f.boxes) {
        halfWidth = std::max(halfWidth, box.width / 2);
        halfHeight = std::max(halfHeight, box.height / 2);
    }
    left -= halfWidth, right += halfWidth, top -= halfHeight, bottom += halfHeight;
    if (f.params.centreShape) {
        left = std::min(left, f.centreBox.x);
        top = std::min(top, f.centreBox.y);
        right = std::max(right, f.centreBox.x + f.centreBox.width);
        bottom = std::max(bottom, f.centreBox.y + f.centreBox.height);
    }
    // At least 1, because both are divisors below.
    const int32_t bw = std::max(right - left, 1), bh = std::max(bottom - top, 1);
    // The figure is brought inside the box in both dimensions.
    const double scale = std::min(double(group.rect.width) / bw, double(group.rect.height) / bh);
    const int32_t fw = DiagramLength(bw * scale), fh = DiagramLength(bh * scale);
    // Scaling by the rounded fitted size over the original size lets coordinates and sizes round
    // in the same way.
    auto sx = [&](int32_t v) { return MulDivRound(v, fw, bw); };
    auto sy = [&](int32_t v) { return MulDivRound(v, fh, bh); };
    auto scaleBox = [&](DiagramRect& box) {
        box.width = sx(box.width);
        box.height = sy(box.height);
        // Recomputed from the scaled size, so the box stays centred on 0,0 whatever the rounding.
        box.x = -box.width / 2;
        box.y = -box.height / 2;
    };
    scaleBox(f.centreBox);
    for (DiagramRect& box : f.boxes)
        scaleBox(box);
    // The middle of the bounds need not be the ring's centre. With left -100 and a width of 300 it
    // lies 50 to the right, and that shift, once scaled, is taken off so that the bounds sit in
    // the middle of the box.
    const int32_t scx = sx(left + bw / 2), scy = sy(top + bh / 2);
    f.spacing = sy(f.spacing);
    f.radius = {sx(f.radius.x) - scx, sy(f.radius.y) - scy};
    centre = {group.rect.x + group.rect.width / 2 - scx, group.rect.y + group.rect.height / 2 - scy};
    // From here on the ring is in the coordinates of the group's rectangle.
    for (DiagramPosition& p : f.ring)
        p = {centre.x + sx(p.x), centre.y + sy(p.y)};
    const int32_t side = std::min(group.rect.width, group.rect.height);
    // The square is the shorter side squared over the larger fitted dimension: a 2000 by 1000 box
    // with a figure fitted to 2000 by 500 gives 500.
    squareSide = MulDivRound(side, side, std::max({fw, fh, 1}));
}

// Halves are truncated, so an odd size has its extra unit to the right and below.
DiagramRect CentredOn(DiagramPosition at, int32_t width, int32_t height) {
    return {at.x - width / 2, at.y - height / 2, width, height};
}

// Appends adjust values for the piece of ring between places j - 1 and j. Shape types not handled
// here get none.
void GiveArcAdjusts(DiagramShapeDef& shape, const CycleFigure& f, int32_t j) {
    const CycleParams& p = f.params;
    // The added 270 moves from angles counted from the top to angles counted from the right. With
    // four divisions of a full turn and no start angle, j = 1 gives a1 270 and a sweep of 90.
    const int32_t a1 = Normalised(MulDivRound(p.spanAngle, j - 1, f.divisions) + p.startAngle + 270);
    int32_t sweep = Normalised(MulDivRound(p.spanAngle, j, f.divisions) + p.startAngle + 270 - a1);
    auto add = [&](std::initializer_list<int32_t> values) {
        for (int32_t v : values)
            shape.adjustValues.push_back(v);
    };
    switch (shape.shapeType) {
        case ShapeType::Arc: {
            // The arc is moved back by half its sweep: 270 with a sweep of 90 runs from 225 to
            // 315. DrawingML angles are in 60000ths of a degree, hence the factor.
            const int32_t start = a1 - sweep / 2;
            add({start * 60000, (start + sweep) * 60000});
            break;
        }
        case ShapeType::BlockArc:
            if (a1 == sweep && f.divisions == 1) sweep = (a1 + 359) % 360;
            add({a1 * 60000, (a1 + sweep) * 60000, 3000});
            break;
        case ShapeType::DownArrow:
            add({16200, 5400});
            break;
        case ShapeType::LeftRightArrow:
        case ShapeType::UpDownArrow:
            add({20000, 25000});
            break;
        default:
            break;
    }
}

// The nearest sibling in the order that is not a space, stepping by `step`.
DiagramPresGroup* NeighbourGroup(const DiagramLayoutNode& node, const Vector<int16_t>& order, ptrdiff_t i,
                                 ptrdiff_t step) {
    // The search does not wrap round the ring, and ends at the first index for which ChildAt gives
    // null. A connector in the order counts as a neighbour; only spaces are passed over.
    for (ptrdiff_t at = i + step;; at += step) {
        const DiagramLayoutNode* child = ChildAt(node, order, at);
        if (!child) return nullptr;
        if (child->algorithmType() != AT::Space) return child->group;
    }
}

// One measurement serves all connectors of the figure, and known marks that it has been made.
struct Spoke {
    bool known = false;
    int32_t length = 0;
    DiagramPosition middle;
};

// Both are factors, not lengths; SetUpFigure turns the one that applies into ring units.
struct Spacings {
    double sibling = 0.0;  // between ring places
    double centre = 0.0;   // between the centre shape and the ring
};

// Reads the figure's angles and flags, and its spacing in box units.
Spacings SetUpFigure(const DiagramLayoutNode& node, const DiagramAlgorithm& algorithm, CycleFigure& f) {
    // A span beyond a full turn draws nothing more; the start is an angle like any other.
    f.params = {.spanAngle = std::clamp(algorithm.value(DiagramParam::SpanAng, 360), -360, 360),
                .startAngle = algorithm.value(DiagramParam::StAng, 0) % 360,
                .centreShape = algorithm.value(DiagramParam::CtrShpMap, 0) == 1,
                .alongPath = algorithm.value(DiagramParam::RotPath, 0) == 1};
    Spacings spacings;
    spacings.sibling = FactorOf(node, CurrentValue(node, CT::SibSp), CT::SibSp, 0.0);
    if (f.params.centreShape) {
        const DiagramConstraintValue* sp = CurrentValue(node, CT::Sp);
        // An explicit spacing is read as a percentage, so 20 becomes 0.2.
        if (sp && sp->kind == VK::Explicit)
            spacings.centre = sp->value / 100;
        else
            spacings.centre = FactorOf(node, sp, CT::Sp, 0.0);
    }
    // Kept in ring units here, so a spacing of 0.1 is 1000, and FitFigure scales it along with the
    // rest.
    f.spacing = DiagramLength((f.params.centreShape ? spacings.centre : spacings.sibling) * kFactorUnits);
    return spacings;
}

// The radius of the ring as a factor of the children's widths, set into the figure; answers the
// width that two neighbouring places need between their centres.
double SetRadiusFactor(const DiagramLayoutNode& node, CycleFigure& f, double sib, double centreSpacing,
                       int32_t n) {
    double centrePart = centreSpacing, widest = 0.0, w = 0.0;
    bool first = true;
    for (const std::unique_ptr<DiagramLayoutNode>& child : node.children) {
        // Connectors take no room on the ring, so their widths do not affect the radius.
        if (child->algorithmType() == AT::Connector) continue;
        const DiagramConstraintValue* v = FindPointConstraintValue(child->group, 0, CT::W);
        if (!v) continue;
        w = FactorOf(*child, v, CT::W, w);
        // Half the centre shape's width lies between the centre and its edge, so it joins the
        // spacing in the centre part of the radius.
        if (f.params.centreShape && first)
            centrePart += w / 2;
        else if (w >= widest)
            widest = w;
        first = false;
    }
    const double diameter = sib + widest;
    // Centre spacing, half the centre shape and half the widest ring shape add up to the radius:
    // 0.25, half of 1.0 and half of 0.5 give 1.0.
    if (f.params.centreShape)
        f.radiusFactor = centrePart + widest / 2;
    else if (!f.params.alongPath)
        f.radiusFactor = std::abs(diameter);
    else
        f.radiusFactor = n < 3 ? std::abs(diameter) / 2 : n <= 6 ? std::abs(diameter) : 1 + (n - 6) * 0.125;
    return diameter;
}

// The angle of a connector placed after ring place j, by the kind of point it stands for: a
// sibling transition halfway to the next place, a parent transition a quarter turn back.
int32_t ConnectorAngle(const CycleFigure& f, int32_t j, DiagramPointType type) {
    const CycleParams& p = f.params;
    // Without a centre shape, j has already moved past the shape before the connector, so its
    // place is j - 1. The centre shape does not advance j, so the first connector after it belongs
    // to place 0.
    const int32_t jj = p.centreShape ? j : j - 1;
    int32_t angle = MulDivRound(p.spanAngle, jj, f.divisions) + p.startAngle;
    if (type == DiagramPointType::SibTrans)
        angle = (angle + p.startAngle + MulDivRound(p.spanAngle, jj + 1, f.divisions)) / 2;
    else if (type == DiagramPointType::ParTrans)
        angle += 270;
    return angle;
}

// The spoke from the centre shape to the ring, measured once from the first connector.
Spoke MeasureSpoke(const CycleFigure& f, const DiagramConnectorDef& definition) {
    // Measured straight up, where y is negative. An automatic anchor starts at the shape's edge
    // and any other at its centre. With a centre width of 200, a radius of -500 and a ring box 100
    // wide, the spoke runs from -100 to -450, so its length is 350 and its middle is at -275.
    const int32_t a = definition.begPts == DiagramAnchor::Auto ? -f.centreBox.width / 2 : 0;
    int32_t e = f.radius.y;
    if (definition.endPts == DiagramAnchor::Auto && !f.boxes.empty()) e += f.boxes[0].width / 2;
    return {.known = true, .length = a - e, .middle = {0, (e + a) / 2}};
}

// Gathers what ConnectorBox needs from the fitting and from the connectors handled so far.
struct FigureCentre {
    DiagramPosition centre;
    int32_t square = 0;   // the side of the figure's square
    bool radial = false;  // connectors from here on run round the figure
};

// The box of the kth connector: round the whole figure for a block arc, between two ring places,
// or on a spoke from the centre shape.
DiagramRect ConnectorBox(const CycleFigure& f, const DiagramConnectorInstance& instance,
                         const FigureCentre& figure, const Spoke& spoke, int32_t k) {
    const DiagramConnectorDef& definition = *instance.definition;
    const DiagramPosition centre = figure.centre;
    // Radial connectors get the square in both directions; others are as long as the spoke and as
    // high as the fitted spacing.
    const int32_t width = figure.radial ? figure.square : spoke.length;
    const int32_t height = figure.radial ? figure.square : f.spacing;
    if (instance.shapeType == ShapeType::BlockArc && !f.ring.empty()) {
        const int32_t r = centre.y - f.ring[0].y;
        return CentredOn(centre, DiagramLength(2.0 * r), DiagramLength(2.0 * r));
    }
    if (!f.params.centreShape) {
        if (figure.radial) return CentredOn(centre, width, height);
        // The index wraps, so the connector after the last place leads back to the first.
        // LayoutCycle returns early on an empty ring, which keeps the divisor above zero.
        const DiagramPosition a = f.ring[k % f.ringCount], b = f.ring[(k + 1) % f.ringCount];
        return CentredOn({(a.x + b.x) / 2, (a.y + b.y) / 2}, width, height);
    }
    DiagramPosition middle = spoke.middle;
    // The spoke was measured pointing up, so its middle is turned to the kth direction.
    RotateOffset(middle, k, f.divisions, f.params.startAngle, f.params.spanAngle);
    const DiagramPosition at{centre.x + middle.x + f.radius.x, centre.y + middle.y};
    DiagramRect box = CentredOn(at, width, height);
    // Such a connector is reduced to a line of no height, halfway between its ring place and the
    // centre.
    if (definition.connRout == DiagramConnectorRouting::Straight && definition.dim == 1) {
        box.height = 0;
        box.y = (f.ring[k % f.ringCount].y + centre.y) / 2;
    }
    return box;
}

}  // namespace

// Works in a fixed order: radius, ring places, boxes, fitting, then placement. Each step reads
// what the one before left in the figure. Without a request, a group or an algorithm, nothing is
// laid out.
void LayoutCycle(DiagramLayoutNode& node, DiagramSizeRequest* passed) {
    DiagramSizeRequest* request = passed ? passed : node.sizeRequest.get();
    if (!request || !node.group || !node.algorithm) return;
    CycleFigure f;
    const Spacings spacings = SetUpFigure(node, *node.algorithm, f);
    const double sib = spacings.sibling, centreSpacing = spacings.centre;
    const Vector<int16_t>& order = CurrentChildOrder(node);
    const int32_t n = static_cast<int32_t>(order.size());

    // Also sets f.radiusFactor, which ComputeRing reads below.
    const double diameter = SetRadiusFactor(node, f, sib, centreSpacing, n);

    for (ptrdiff_t i = 0; i < n; ++i)
        if (const DiagramLayoutNode* child = ChildAt(node, order, i); child && IsRingChild(*child))
            ++f.ringCount;
    if (f.params.centreShape) --f.ringCount;
    // Also protects the later remainders by ringCount from a zero divisor.
    if (f.ringCount <= 0) return;
    const bool fullCircle = f.params.spanAngle == 360 || f.params.spanAngle == -360;
    // On a full turn the last step leads back to the first place, so steps equal places. An open
    // span ends on its last place: four shapes over 180 degrees are three steps of 60. A single
    // place still needs one division.
    f.divisions = std::max(fullCircle ? f.ringCount : f.ringCount - 1, 1);
    ComputeRing(f);

    int32_t scale = DiagramLength(kFactorUnits);
    // Checks whether neighbouring places are closer than the shapes need. Eight places at radius
    // factor 1.0 with a diameter of 1.0 lie about 7654 units apart instead of 10000, so the boxes
    // shrink to about 0.765 and the radius factor grows to about 1.31.
    if (f.ring.size() >= 2) {
        const int32_t distance = Distance(f.ring[0], f.ring[1]);
        const int32_t need = DiagramLength(diameter * kFactorUnits);
        if (distance < need && diameter != 0.0) {
            const double s = distance / (diameter * kFactorUnits);
            // Two places that coincide give 0, which must not become a divisor.
            if (s != 1.0 && s > 0.0) {
                scale = DiagramLength(s * kFactorUnits);
                f.radiusFactor /= s;
                ComputeRing(f);
            }
        }
    }
    // Has to wait for the final scale, and FitFigure in turn needs these boxes for its bounds.
    ComputeBoxes(node, f, scale);
    int32_t square = 0;
    DiagramPosition centre;
    FitFigure(*node.group, f, square, centre);

    Vector<DiagramConnectorInstance> instances;
    // Connectors are laid out after all the shapes. They refer to their instance by index, because
    // the instances vector may move its elements while it grows.
    Vector<DeferredConnector> deferred;
    Spoke spoke;
    // Once a connector sets this, it stays set for the connectors that follow.
    bool radialFromHere = false;
    // j counts ring places filled so far and k counts connectors; a space advances neither.
    int32_t j = 0, k = 0;
    for (ptrdiff_t i = 0; i < n; ++i) {
        DiagramLayoutNode* child = ChildAt(node, order, i);
        if (!child || !child->group) continue;
        const CycleParams& p = f.params;
        if (child->algorithmType() == AT::Connector) {
            DiagramConnectorInstance* instance = AddConnector(*child, instances, 0);
            if (!instance) continue;
            DiagramConnectorDef& definition = *instance->definition;
            if (!(definition.resolved & 1))
                if (DiagramShapeDef* shape = child->group->shapeDefAt(node.cursor)) {
                    ApplyConnectorShapeType(*instance, *shape);
                    GiveArcAdjusts(*shape, f, j);
                }
            int32_t angle = ConnectorAngle(f, j, child->group->assocPointType());
            if ((definition.begPts == DiagramAnchor::Radial &&
                 definition.connRout == DiagramConnectorRouting::Curve) ||
                definition.connRout == DiagramConnectorRouting::LongCurve)
                radialFromHere = true;
            // Connectors running round the figure lie across the spoke, hence the quarter turn.
            if (radialFromHere) angle += 90;
            // Needs the fitted radius and boxes, so it cannot come before FitFigure.
            if (!spoke.known) spoke = MeasureSpoke(f, definition);
            const DiagramRect box = ConnectorBox(f, *instance, {centre, square, radialFromHere}, spoke, k);
            // A definition that names either end gets no neighbours; otherwise the nearest entries
            // on both sides that are not spaces serve as its ends.
            const bool named = definition.source || definition.destination;
            ResolveDiagramConnector(*child, *instance, 0,
                                    named ? nullptr : NeighbourGroup(node, order, i, -1),
                                    named ? nullptr : NeighbourGroup(node, order, i, 1));
            deferred.push_back({.node = child,
                                .rect = box,
                                .instance = instances.size() - 1,
                                .direction = static_cast<int32_t>(DiagramDirection::FromLeft),
                                .angle = Normalised(angle)});
            ++k;
            continue;
        }
        if (child->algorithmType() == AT::Space) continue;
        DiagramRect box;
        int32_t angle = 0;
        // The centre shape leaves j alone, so the next shape takes ring place 0.
        if (p.centreShape && i == 0) {
            box = CentredOn(centre, f.centreBox.width, f.centreBox.height);
        } else {
            const DiagramRect size = f.boxes.empty() ? DiagramRect{} : f.boxes[j % f.boxes.size()];
            box = CentredOn(f.ring[j % f.ringCount], size.width, size.height);
            if (p.alongPath) angle = Normalised(MulDivRound(p.spanAngle, j, f.ringCount) + p.startAngle);
            ++j;
        }
        LayoutPoint(*child, {.rect = box, .request = request});
        // Rotation is set on the group's current point, so it follows the layout of that point.
        if (angle != 0) child->group->setCurrentRotation(angle);
    }
    // No instance is added any more, so the pointers passed here stay valid through the loop.
    for (const DeferredConnector& connector : deferred) {
        LayoutPoint(*connector.node, {.rect = connector.rect,
                                      .request = request,
                                      .direction = connector.direction,
                                      .connector = &instances[connector.instance]});
        // A figure with a single connector leaves it unrotated.
        if (connector.angle != 0 && deferred.size() > 1)
            connector.node->group->setCurrentRotation(connector.angle);
    }
}

}  // namespace kx
