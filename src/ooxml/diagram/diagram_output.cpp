// The shape output: each drawn presentation point becomes an ordinary shape, with geometry from
// its shape definition, position and size from the layout, colours from its style label and text
// from the data point it is associated with.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "base/checked.h"
#include "base/math.h"
#include "ooxml/diagram/diagram_engine.h"
#include "ooxml/diagram/diagram_layout.h"

namespace kx {
namespace {

using AT = DiagramAlgorithmType;

constexpr int32_t kRectangle = 1;
constexpr int32_t kDefaultTopInset = 72;  // twips, what a body takes when the file gives none
// The z-order key of a shape on the document point without an offset of its own: below all others.
constexpr int32_t kDocumentKey = -90000;

// A style label can serve many points, so its style is copied here, whereas MakeShape moves the
// style a data point holds. A reference without a colour keeps a null colour in the copy.
std::unique_ptr<StyleMatrixRefs> CopyStyle(DrawingContext context, const StyleMatrixRefs& style) {
    auto copy = std::make_unique<StyleMatrixRefs>(context);
    for (const StyleMatrixRef& ref : style.refs) {
        StyleMatrixRef& made = copy->refs.emplace_back();
        made.kind = ref.kind;
        made.index = ref.index;
        made.fontIndex = ref.fontIndex;
        if (ref.color && ref.color->color())
            made.color = std::make_unique<SolidFill>(context, CopyColor(*ref.color->color()));
    }
    return copy;
}

// An explicit line with fill None differs from a null line: in ChooseFillAndLine a null line is
// still open to the label's colours, and this one is settled.
std::unique_ptr<Line> HiddenLine(DrawingContext context) {
    auto line = std::make_unique<Line>(context);
    line->fill = std::make_unique<Fill>(context, DmlFillKind::None);
    return line;
}

// The group's bullet is wanted by several paragraphs, so each gets its own copy. Just the kind and
// the character are carried over.
std::unique_ptr<BulletProps> CopyBullet(const BulletProps& bullet) {
    auto copy = std::make_unique<BulletProps>();
    copy->kind = bullet.kind;
    copy->character = bullet.character;
    return copy;
}

// Everything needed to draw one point, gathered for one turn of the loop in BuildDiagramShapes. It
// owns nothing, but the functions given it move content out of the point and its data point, so it
// can't be used to draw the same point twice.
struct PointShape {
    DiagramPresPoint& point;
    DiagramPoint* data;  // the associated data point, or null
    DiagramPresGroup& group;
    const DiagramShapeDef& shape;
    const DiagramStyleLabel* label;
    bool text;  // the point's node is a text node
};

// Fill and line are settled separately, each by the first source that has one, with the style
// label's colours coming last. Hidden geometry ends the search at once: it gets neither, whatever
// the sources hold. The style is only read here, to learn whether the line is switched off.
void ChooseFillAndLine(DrawingContext context, const PointShape& p, ShapeProperties& props,
                       const StyleMatrixRefs* style) {
    ShapeProperties* data = p.data ? p.data->properties.get() : nullptr;
    if (p.shape.hideGeom) {
        props.noFill = true;
        props.line = HiddenLine(context);
        return;
    }
    // A point is drawn once, so what it and its data point hold moves into its shape.
    if (ShapeProperties* own = p.point.properties.get()) {
        // The point's own "no fill" is an answer in itself: it keeps out both the data point's
        // fill and the label's colour below.
        if (own->noFill) {
            props.noFill = true;
        } else if (own->fill) {
            props.fill = std::move(own->fill);
        } else if (p.text && data && data->fill) {
            props.fill = std::move(data->fill);
        }
        if (own->line)
            props.line = std::move(own->line);
        else if (p.text && data && data->line)
            props.line = std::move(data->line);
    }
    if (!props.fill && !props.noFill && p.label)
        if (const DiagramColorList* fills = p.label->colors(DiagramColorRole::Fill);
            fills && !fills->colors.empty()) {
            // The label would give a fill, but a mark on the point or "no fill" on its data point
            // turns that into an explicit absence of fill.
            if ((p.point.flags & DiagramPointFlag::NoFill) || (data && data->noFill))
                props.noFill = true;
            else
                props.fill = fills->firstColorFill();
        }
    if (!props.line && p.label)
        if (const DiagramColorList* lines = p.label->colors(DiagramColorRole::Line);
            lines && !lines->colors.empty()) {
            // Index 0 in the style's line reference means no line, so the label's line colour is
            // then passed over. Without a style or a line reference the label's colour is used.
            const StyleMatrixRef* lineRef = style ? style->find(StyleRefKind::Line) : nullptr;
            if (lineRef && lineRef->index == 0) {
                props.line = HiddenLine(context);
            } else {
                props.line = std::make_unique<Line>(context);
                props.line->fill = lines->firstColorFill();
            }
        }
}

// Gives the text what its group prescribes, each kind of setting only when its flag is set.
// Anchors, alignment, bullet, size and fill already in the text win over the group's; the insets
// follow a rule of their own below.
void ApplyTextSettings(DrawingContext context, const PointShape& p, TextBody& body) {
    const DiagramPresGroup& g = p.group;
    if (g.textFlags & DiagramTextFlag::Anchors) {
        BodyProperties& properties = body.body ? *body.body : body.body.emplace();
        // A vertical anchor of 0 and a horizontal centring of -1 both mean that the group gives
        // none, and the property is then left unset.
        if (!properties.anchor && g.verticalAnchor != 0)
            properties.anchor = static_cast<BodyTextAnchor>(g.verticalAnchor);
        if (!properties.anchorCenter && g.horizontalCentring != -1)
            properties.anchorCenter = g.horizontalCentring == 1;
    }
    if ((g.textFlags & DiagramTextFlag::Settings) && g.textSettings) {
        BodyProperties& properties = body.body ? *body.body : body.body.emplace();
        // The top inset decides for all four. When it is absent or 72 the group's margins replace
        // every inset, and when it is, say, 100 all four stay as they are. A written 72 can't be
        // told from a missing one.
        if (properties.topInset.value_or(kDefaultTopInset) == kDefaultTopInset) {
            properties.leftInset = g.textSettings->leftMargin;
            properties.topInset = g.textSettings->topMargin;
            properties.rightInset = g.textSettings->rightMargin;
            properties.bottomInset = g.textSettings->bottomMargin;
        }
    }
    const DiagramColorList* textFills = p.label ? p.label->colors(DiagramColorRole::TextFill) : nullptr;
    for (const std::unique_ptr<TextParagraph>& paragraph : body.paragraphs) {
        // A paragraph or run without properties of its own takes the group's as well.
        if (!paragraph->properties) paragraph->properties = std::make_unique<ParagraphProperties>(context);
        ParagraphProperties& pp = *paragraph->properties;
        if ((g.textFlags & DiagramTextFlag::ParagraphAlign) && !pp.align)
            pp.align = static_cast<TextAlign>(g.paragraphAlign);
        if ((g.textFlags & DiagramTextFlag::Bullet) && g.bullet && !pp.bullet)
            pp.bullet = CopyBullet(*g.bullet);
        for (TextRun& run : paragraph->runs) {
            // A break is passed over before the next step, so no run properties are made for it
            // here.
            if (run.kind == TextRun::Kind::Break) continue;
            if (!run.properties) run.properties = std::make_unique<RunProperties>(context);
            RunProperties& rp = *run.properties;
            if ((g.textFlags & DiagramTextFlag::Settings) && g.textSettings && !rp.size)
                rp.size = g.textSettings->fontSize;
            // A run marked "no fill" counts as having chosen, and doesn't get the label's text
            // colour.
            if (!rp.fill && !rp.noFill && textFills) rp.fill = textFills->firstColorFill();
        }
    }
}

// The box a shape turned by `degrees` about its centre is given: a quarter turn exchanges width and
// height about the centre; another angle gives the box, centred alike, whose corner is where the
// turned top edge meets the line through the centre at that angle.
void FitBoxToRotation(DiagramPosition& position, DiagramSize& size, int32_t degrees) {
    // After a half turn or a full one the box covers the same area, so it stays as it is.
    if (degrees % 180 == 0) return;
    const DiagramPosition c{position.x + size.width / 2, position.y + size.height / 2};
    if (degrees % 90 == 0) {
        // The position must be set before the size is exchanged, since it reads the old width and
        // height. A box at (0, 0) of 100 by 40 has its centre at (50, 20) and becomes one at (30,
        // -30) of 40 by 100, with the same centre.
        position = {c.x - size.height / 2, c.y - size.width / 2};
        size = {size.height, size.width};
        return;
    }
    DiagramPosition top[2] = {{position.x, position.y}, {position.x + size.width, position.y}};
    RotatePoints(top, 2, c, degrees);
    const DiagramPosition q0 = top[0], q1 = top[1];
    // A vertical top edge has no slope to divide by, and the box is left unchanged.
    if (q1.x == q0.x) return;
    const int32_t left = std::min(q0.x, q1.x), right = std::max(q0.x, q1.x);
    const int32_t upper = std::min(q0.y, q1.y), lower = std::max(q0.y, q1.y);
    const double m = double(q1.y - q0.y) / (q1.x - q0.x);
    // The edge is y = m(x - q0.x) + q0.y and the line through the centre is y = t(x - c.x) + c.y.
    // Setting them equal gives the x computed below. With equal slopes they are parallel and have
    // no single crossing, so the box is again left unchanged.
    const double t = MathTan(-degrees * kRadiansPerDegree);
    if (t == m) return;
    int32_t x = DiagramLength(((q0.y - m * q0.x) - c.y + t * c.x) / (t - m));
    int32_t y = DiagramLength(m * (x - q0.x) + q0.y);
    // The crossing may lie beyond the ends of the turned edge, so it is held within the edge's
    // extent on both axes.
    if (x < left) x = left;
    if (x > right) x = right;
    if (y < upper) y = upper;
    if (y > lower) y = lower;
    // The crossing is one corner and the centre is fixed, so each side is twice the distance
    // between them. Centre (50, 20) and corner (20, 5) give a box of 60 by 30 at (20, 5).
    size = {2 * std::abs(x - c.x), 2 * std::abs(y - c.y)};
    position = {c.x - size.width / 2, c.y - size.height / 2};
}

// The remainder in C++ takes the sign of the dividend, so 360 is added before the second one. The
// result lies in 0 to 359: -90 gives 270 and 450 gives 90.
int32_t NormalisedDegrees(int32_t degrees) {
    return ((degrees % 360) + 360) % 360;
}

// The point's own size comes before the rectangle of its group. The box is worked out in local
// copies and stored last, because the shape's turn may still change it.
void PlaceGeometry(const PointShape& p, ShapeProperties& props) {
    DiagramPosition position{p.point.x, p.point.y};
    DiagramSize size = p.point.ownSize.value_or(DiagramSize{p.group.rect.width, p.group.rect.height});
    props.presetType = p.shape.shapeType;
    CopyAdjustValues(props, p.shape.adjustValues);
    const int32_t turn = NormalisedDegrees(DiagramLength(p.shape.rot));
    // A rotation given on the point takes the place of the definition's turn altogether: the box
    // is then not refitted and the main rotation is left alone.
    if (p.point.flags & DiagramPointFlag::RotationGiven) {
        props.secondRotation = p.point.rotation;
    } else if (turn != 0) {
        FitBoxToRotation(position, size, turn);
        ((p.group.textFlags & DiagramTextFlag::CounterRotation) ? props.secondRotation : props.rotation) =
            turn;
    }
    if (p.point.flags & DiagramPointFlag::FlipH) props.flipH = 1;
    if (p.point.flags & DiagramPointFlag::FlipV) props.flipV = 1;
    props.x = position.x;
    props.y = position.y;
    props.cx = size.width;
    props.cy = size.height;
}

// Builds the shape and empties its sources on the way, as text and the data point's style are
// moved, not copied. The data point's style comes before the label's.
std::unique_ptr<SpNode> MakeShape(DrawingContext context, const PointShape& p) {
    auto node = std::make_unique<SpNode>(context);
    std::unique_ptr<StyleMatrixRefs> style;
    if (p.data && p.data->presSet && p.data->presSet->style)
        style = std::move(p.data->presSet->style);
    else if (p.label && p.label->style)
        style = CopyStyle(context, *p.label->style);
    auto props = std::make_unique<ShapeProperties>(context);
    // This has to come before the style is handed to the node at the end, since the pointer passed
    // here is read for the line reference.
    ChooseFillAndLine(context, p, *props, style.get());
    // Text goes only to a text node whose data point has some, and a point flagged PresParOf
    // leaves it where it is.
    if (p.text && p.data && p.data->text && !(p.point.flags & DiagramPointFlag::PresParOf)) {
        std::unique_ptr<TextBody> body = std::move(p.data->text);
        ApplyTextSettings(context, p, *body);
        node->setTextBody(std::move(body));
    }
    PlaceGeometry(p, *props);
    node->setProperties(std::move(props));
    node->setStyle(std::move(style));
    return node;
}

// Takes the background out of the model, which must still hold one. Its fill and line are kept,
// while position, size and geometry are replaced so that it covers the frame as a plain rectangle.
std::unique_ptr<SpNode> BackgroundShape(DrawingContext context, DiagramDataModel& model) {
    auto node = std::make_unique<SpNode>(context);
    std::unique_ptr<ShapeProperties> props = std::move(model.background);
    props->x = model.frame.x;
    props->y = model.frame.y;
    props->cx = model.frame.width;
    props->cy = model.frame.height;
    props->presetType = kRectangle;
    props->customGeometry.reset();
    node->setProperties(std::move(props));
    return node;
}

// The points the layout gave a position: those up to each group's current point.
using PlacedPoints =
    std::unordered_set<const DiagramPresPoint*, std::hash<const DiagramPresPoint*>,
                       std::equal_to<const DiagramPresPoint*>, HeapAllocator<const DiagramPresPoint*>>;

// The current index is inclusive: with 5 points and current at 2, points 0, 1 and 2 are taken, and
// a current of -1 takes none. The second bound protects against an index past the end. The set
// holds bare addresses, so it is valid only while the model keeps its points.
PlacedPoints CollectPlacedPoints(const DiagramDataModel& model) {
    PlacedPoints placed;
    for (const std::unique_ptr<DiagramPresGroup>& group : model.groups)
        for (int32_t i = 0; i <= group->current && i < group->pointCount(); ++i)
            placed.insert(group->points[i]);
    return placed;
}

bool IsDrawn(const DiagramPresPoint& point, const PlacedPoints& placed, const DiagramPresGroup& group,
             const DiagramShapeDef* shape, bool text) {
    const DiagramPresSet* set = point.set();
    // A missing set gives -1, so that it isn't mistaken for a written count of 0, which keeps a
    // point that is not text from being drawn.
    const int32_t count = set ? set->presStyleCnt : -1;
    if (!group.layoutNode || !shape || shape->shapeType < 0) return false;
    // A text node is drawn even with hidden geometry, because its text must still show;
    // ChooseFillAndLine then takes away its fill and line.
    if (!text && (count == 0 || shape->hideGeom)) return false;
    // A point the layout never reached has no place to be drawn at.
    return placed.contains(&point);
}

// Shapes in the order the layout definition's z-order offsets give, lowest first.
struct ZOrdered {
    int32_t key;
    std::unique_ptr<ShapeNode> shape;
};

void InsertByKey(Vector<ZOrdered>& list, int32_t key, bool onDocument, std::unique_ptr<ShapeNode> shape) {
    // The new shape goes before the first entry with a greater key, so equal keys keep the order
    // in which they came. With keys 0 and 5 in the list, another 0 lands between them.
    auto at = std::find_if(list.begin(), list.end(), [&](const ZOrdered& e) { return e.key > key; });
    if (key < 0 && key != kDocumentKey && onDocument && at != list.end() && at->key == kDocumentKey)
        key -= 90000;
    list.insert(at, ZOrdered{key, std::move(shape)});
}

}  // namespace

// Runs the layout, then goes through the presentation points in model order and makes a shape of
// each one that is drawn. The result is false when there is no layout or the layout fails, and no
// shape is made here in that case.
bool BuildDiagramShapes(DiagramDocument& diagram) {
    if (!diagram.layout || !RunDiagramLayout(*diagram.layout)) return false;
    DiagramDataModel& model = *diagram.model;
    const DrawingContext context = model.context();
    Vector<std::unique_ptr<ShapeNode>>& out = diagram.shapes;
    Vector<ZOrdered> zOrder;
    bool backgroundMade = false;
    // This can be gathered only after the layout has run, as it is the layout that moves each
    // group's current point.
    const PlacedPoints placed = CollectPlacedPoints(model);
    for (const std::unique_ptr<DiagramPresPoint>& point : model.presPoints) {
        const DiagramPresSet* set = point->set();
        DiagramPresGroup* group = set ? model.group(set->nameId) : nullptr;
        if (!group) continue;
        DiagramPoint* data = point->associatedPoint();
        const bool onDocument = data && data->type == DiagramPointType::Doc;
        // The first document point met stands for the background and makes no ordinary shape, even
        // when the model has no background. Later document points are handled like the others.
        if (onDocument && !backgroundMade) {
            backgroundMade = true;
            if (model.background) out.push_back(BackgroundShape(context, model));
            continue;
        }
        const bool text = group->layoutNode && group->layoutNode->algorithmType() == AT::Text;
        const DiagramShapeDef* shape = group->shapeDefOf(*point);
        if (!IsDrawn(*point, placed, *group, shape, text)) continue;
        const PointShape p{.point = *point,
                           .data = data,
                           .group = *group,
                           .shape = *shape,
                           .label = diagram.styles ? diagram.styles->findLabel(set->styleLabelId) : nullptr,
                           .text = text};
        std::unique_ptr<ShapeNode> made = MakeShape(context, p);
        if (model.zOrderOff) {
            // An offset of 0 counts as none given: a document point then falls to the bottom key
            // and any other point takes 0.
            const int32_t key = shape->zOrderOff != 0 ? shape->zOrderOff : onDocument ? kDocumentKey : 0;
            InsertByKey(zOrder, key, onDocument, std::move(made));
        } else if ((point->flags & DiagramPointFlag::AfterFirstShape) && !out.empty()) {
            // Each such shape goes directly after the first one, so several of them end up in
            // reverse order: with A first, adding B and then C gives A, C, B.
            out.insert(out.begin() + 1, std::move(made));
        } else {
            out.push_back(std::move(made));
        }
    }
    // The sorted shapes are appended after the loop, which leaves the background, already in the
    // output, beneath them.
    for (ZOrdered& entry : zOrder)
        out.push_back(std::move(entry.shape));
    return true;
}

}  // namespace kx
