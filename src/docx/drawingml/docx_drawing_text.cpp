// A shape's text body into the paragraphs of its frame, scaled where the shape is shown at another
// size than it was made.
#include <cmath>

#include "base/checked.h"
#include "base/code_page.h"
#include "docx/drawingml/docx_drawing_builder.h"
#include "docx/frames/docx_build_context.h"
#include "docx/frames/docx_frame_placement.h"
#include "ooxml/drawingml/shape_tree.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"

namespace kx {
namespace {

constexpr char16_t kCarriageReturn = 13;
// Shape text outside Latin-1 and below the private-use symbols makes its paragraph no Latin-only one.
constexpr char16_t kFirstNonLatinUnit = 256, kLastNonLatinUnit = 0xEFFF;
// A run without a size is drawn at this many points; one without spacing at one.
constexpr int32_t kUnsetRunSize = 18;
constexpr int32_t kUnsetRunSpacing = 1;
// An empty paragraph without end properties is as tall as 10 points.
constexpr int32_t kEmptyParagraphHalfPoints = 20;
// DrawingML's text insets when the body gives none: 0.1 inch left and right, 0.05 inch top and bottom.
constexpr Rect kBodyDefaultInsets{144, 72, 144, 72};

int32_t Width(const Rect& r) {
    return r.right - r.left;
}
int32_t Height(const Rect& r) {
    return r.bottom - r.top;
}

// The scaling functions test this before they divide, so no ratio has a zero or negative divisor.
bool Empty(const Rect& r) {
    return Width(r) <= 0 || Height(r) <= 0;
}

// A value of a shape shown `ratio` times its own size; drawn smaller it shrinks by the ratio, drawn
// larger it shrinks by it too, as Word shows such text.
int32_t Scaled(int32_t value, double ratio, bool smaller) {
    // With a value of 144, ratio 0.5 gives 144 * 0.5 = 72, and ratio 2 gives 144 / 2 = 72 as well.
    return SaturateCast<int32_t>(smaller ? value * ratio : value / ratio);
}

// The default run properties the body's list style gives a paragraph's level.
const RunProperties* LevelDefaults(const TextBody& body, const TextParagraph& paragraph) {
    const TextListStyle* styles = body.listStyle.get();
    if (!styles) return nullptr;
    // A paragraph without properties or without a level counts as level 0.
    const uint8_t level =
        paragraph.properties && paragraph.properties->level ? *paragraph.properties->level : 0;
    // A level beyond the table is not used as an index; like a level without properties it falls
    // back to the default level, which may be missing too.
    const ParagraphProperties* props =
        level < TextListStyle::kLevels && styles->levels[level] ? styles->levels[level].get() : nullptr;
    if (!props) props = styles->defaultLevel.get();
    return props ? props->defaultRun.get() : nullptr;
}

// Small capitals count as full capitals here: buildDrawingText turns a to z into A to Z for both.
bool AllCaps(const RunProperties& run) {
    return run.caps == "all" || run.caps == "small";
}

}  // namespace

// The left and right insets follow the width ratio, the top and bottom ones the height ratio. A
// shape 2000 wide shown 1000 wide turns a left inset of 144 into 72, while an unchanged height
// leaves top and bottom alone. With an empty rectangle there is no ratio and the insets stay as
// they are.
void DocxDrawingBuilder::scaleInsets(const Rect& shapeRect, const Rect& drawnRect, Rect& insets) {
    if (Empty(shapeRect) || Empty(drawnRect)) return;
    const double rx = double(Width(drawnRect)) / Width(shapeRect);
    const double ry = double(Height(drawnRect)) / Height(shapeRect);
    if (rx != 1.0) {
        const bool smaller = Width(drawnRect) < Width(shapeRect);
        insets.left = Scaled(insets.left, rx, smaller);
        insets.right = Scaled(insets.right, rx, smaller);
    }
    if (ry != 1.0) {
        const bool smaller = Height(drawnRect) < Height(shapeRect);
        insets.top = Scaled(insets.top, ry, smaller);
        insets.bottom = Scaled(insets.bottom, ry, smaller);
    }
}

// Spacing follows the width and size the height. The result is written back into the run, so a
// second call on the same run scales the scaled values again. At a ratio of 1 an unset value stays
// unset; otherwise it is filled in from the defaults for unset runs.
void DocxDrawingBuilder::scaleRunProperties(const Rect& shapeRect, const Rect& drawnRect,
                                            RunProperties& run) {
    if (Empty(shapeRect) || Empty(drawnRect)) return;
    const double rx = double(Width(drawnRect)) / Width(shapeRect);
    const double ry = double(Height(drawnRect)) / Height(shapeRect);
    if (rx != 1.0) {
        const int32_t spacing =
            Scaled(run.spacing.value_or(kUnsetRunSpacing), rx, Width(drawnRect) < Width(shapeRect));
        run.spacing = spacing < 0 ? -spacing : spacing;
    }
    if (ry != 1.0) {
        const int32_t size =
            Scaled(run.size.value_or(kUnsetRunSize), ry, Height(drawnRect) < Height(shapeRect));
        // A size that comes out as 0 is not stored; the run keeps the size it had, or none.
        if (size != 0) run.size = size;
    }
}

// Replaces the frame's paragraphs by those of the body, then sets alignment and insets. Nodes
// other than shapes, empty rectangles and bodies without paragraphs return 0 before the frame is
// touched. A 0 from a failed newParagraph comes later and leaves the paragraphs built so far,
// without alignment or insets. Scaling writes into the node's own runs, so a second build from the
// same node would start from scaled values.
int DocxDrawingBuilder::buildDrawingText(const ShapeNode& node, FrameNode& frame, const Rect& shapeRect,
                                         const Rect& drawnRect) {
    const TextBody* body =
        node.kind() == ShapeNodeKind::Shape ? static_cast<const SpNode&>(node).textBody() : nullptr;
    if (Empty(shapeRect) || Empty(drawnRect) || !body || body->paragraphs.empty()) return 0;
    if (!frame.content()) {
        frame.kind = FrameKind::TextBox;
        frame.setContent(FrameNode::createContent(&frame, FrameKind::TextBox));
    }
    ParagraphList* list = frame.paragraphs();
    if (!list) return 0;
    const StyleMatrixRefs* style = node.style();
    const bool fontReference = style && style->find(StyleRefKind::Font);
    list->clear();
    for (const std::unique_ptr<TextParagraph>& paragraph : body->paragraphs) {
        if (!builder_.newParagraph(list)) return 0;
        const uint16_t paraIndex = builder_.internDrawingParaProps(paragraph->properties.get());
        // Interned once for each paragraph of the body, because the nodes that continue the
        // paragraph below need the same index.
        list->last()->paraIndex = paraIndex;
        bool first = true;
        // Stays unset until a run is built, which tells a paragraph without text from one whose
        // last run has attribute index 0.
        std::optional<uint16_t> lastAttr;
        for (const TextRun& run : paragraph->runs) {
            // Skipped runs leave `first` set, so the bullet goes with the first run that is really
            // built, after that run was scaled.
            if (run.text.empty() || !run.properties) continue;
            RunProperties& props = *run.properties;
            scaleRunProperties(shapeRect, drawnRect, props);
            ParagraphNode* node = list->last();
            if (first && paragraph->properties && paragraph->properties->bullet)
                builder_.buildDrawingBullet(*node, *paragraph->properties, &props, style);
            first = false;
            // One paragraph of the body can spread over several nodes: a new one starts after a
            // carriage return or once the node is over the limit. The test is made between runs,
            // so a node can pass the limit by the length of a run.
            const CharCell* last = node->lastChar();
            if ((last && last->unit == kCarriageReturn) || node->charCount() > kDocxMaxNodeCells) {
                if (!builder_.newParagraph(list)) return 0;
                node = list->last();
                node->paraIndex = paraIndex;
            }
            if (!fontReference && !props.size)
                if (const RunProperties* defaults = LevelDefaults(*body, *paragraph);
                    defaults && defaults->size)
                    props.size = defaults->size;
            const uint16_t attr = builder_.internDrawingRun(props, style);
            lastAttr = attr;
            builder_.noteRunAttr(attr);
            // UTF-8 never becomes more UTF-16 units than it has bytes, so the text's size plus one
            // has room for all units and a terminator.
            Vector<char16_t> units(run.text.size() + 1);
            const int count =
                Utf8ToWide(run.text.data(), int(run.text.size()), units.data(), int(units.size()));
            const bool caps = AllCaps(props);
            for (int i = 0; i < count && units[size_t(i)] != 0; ++i) {
                char16_t unit = units[size_t(i)];
                // Only the ASCII letters are raised; an accented letter keeps its case.
                if (caps && unit >= 'a' && unit <= 'z') unit = char16_t(unit - 'a' + 'A');
                if (unit >= kFirstNonLatinUnit && unit <= kLastNonLatinUnit) builder_.clearLatinOnly();
                node->cells().append(CharCell{attr, unit});
            }
        }
        // The paragraph mark takes the attributes of the last run built. Without one it takes the
        // paragraph's end properties, or else attribute 0 resized to the empty paragraph's height.
        uint16_t markAttr = lastAttr.value_or(0);
        if (!lastAttr) {
            markAttr = paragraph->endProperties ? builder_.internDrawingRun(*paragraph->endProperties, style)
                                                : builder_.internResized(markAttr, kEmptyParagraphHalfPoints);
        }
        list->last()->cells().append(CharCell{markAttr, kParagraphMarkUnit});
    }
    // These insets hold only when the text has no body properties at all. With body properties,
    // each missing inset takes DrawingML's default: a body that gives just a left inset of 0 gets
    // 0, 72, 144, 72.
    Rect insets = kDocxDefaultTextInsets;
    int align = 0;
    if (const std::optional<BodyProperties>& props = body->body) {
        // Centring by anchorCenter wins over whatever anchor says, so a body with both
        // anchorCenter and a bottom anchor gets 1.
        if (props->anchorCenter.value_or(false) || props->anchor == BodyTextAnchor::Center)
            align = 1;
        else if (props->anchor == BodyTextAnchor::Bottom)
            align = 2;
        insets = {props->leftInset.value_or(kBodyDefaultInsets.left),
                  props->topInset.value_or(kBodyDefaultInsets.top),
                  props->rightInset.value_or(kBodyDefaultInsets.right),
                  props->bottomInset.value_or(kBodyDefaultInsets.bottom)};
    }
    frame.setVerticalAlign(align);
    // Scaled only after the defaults are filled in, so default insets shrink along with given
    // ones.
    scaleInsets(shapeRect, drawnRect, insets);
    frame.textRect = insets;
    return 1;
}

}  // namespace kx
