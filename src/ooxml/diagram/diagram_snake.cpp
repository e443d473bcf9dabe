// The snake algorithm: equal node shapes in the grid of rows and columns that fills the box best,
// with a transition shape between neighbours and between lines.
#include "base/checked.h"
#include "ooxml/diagram/diagram_engine.h"

namespace kx {
namespace {

using CT = DiagramConstraintType;
using Dir = DiagramDirection;

constexpr int32_t Code(Dir d) {
    return static_cast<int32_t>(d);
}

// A code that is none of the four directions comes back unchanged.
int32_t Reversed(int32_t code) {
    switch (static_cast<Dir>(code)) {
        case Dir::FromLeft:
            return Code(Dir::FromRight);
        case Dir::FromRight:
            return Code(Dir::FromLeft);
        case Dir::FromTop:
            return Code(Dir::FromBottom);
        case Dir::FromBottom:
            return Code(Dir::FromTop);
        default:
            return code;
    }
}

// The numbers are those the parameter table gives for grDir, because the decoded value is cast to
// this type.
enum class GridStart : int32_t { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

struct SnakeGrid {
    DiagramSnakeFit fit;
    int32_t transition = 0;  // twips across a transition
};

// One axis of the grid: where a line starts, which way it runs and its direction code.
struct SnakeAxis {
    int32_t start = 0;
    int32_t step = 1;
    int32_t code = 0;
};

// State shared by all transitions of one grid. The deferred connectors name their instance by
// index, as the vector of instances may move its elements while it grows.
struct SnakePass {
    DiagramLayoutNode& node;
    DiagramLayoutNode& item;
    DiagramLayoutNode* transition;
    DiagramSizeRequest* request;
    Vector<DiagramConnectorInstance> instances = {};
    Vector<DeferredConnector> deferred = {};
};

// A transition child: deferred with its own instance when it is a connector, else laid out now.
void PlaceTransition(SnakePass& pass, DiagramRect box, int32_t code, bool lineToLine, int32_t perLine,
                     int32_t itemAlong, int32_t gap, int32_t lineStart) {
    DiagramLayoutNode& child = *pass.transition;
    if (child.algorithmType() != DiagramAlgorithmType::Connector) {
        LayoutPoint(child, {.rect = box, .request = pass.request, .direction = code});
        return;
    }
    if (!PrepareConnector(child, pass.instances, code, pass.item.group, pass.item.group)) return;
    const DiagramConnectorDef& definition = *pass.instances.back().definition;
    if (definition.connRout == DiagramConnectorRouting::Bend) {
        if (!lineToLine) {
            // A bent connector between two neighbours gets a flat box, one twip high, halfway down
            // the gap's box.
            box.y += box.height / 2;
            box.height = 1;
        } else {
            // A bend between lines spans from the shape where the line began to the one where it
            // ended. With 3 shapes of 100, a gap of 10 and centre anchors at both ends, the width
            // is 20 + 100 + 50, then 50 more below, so 220: the distance between the first and
            // last centres. The sums are done in double, so large products don't overflow.
            double width = double(perLine - 1) * gap;
            if (definition.begPts & DiagramAnchor::BottomLeft) width += double(perLine - 2) * itemAlong;
            if (definition.begPts & DiagramAnchor::BottomRight) width += double(perLine - 1) * itemAlong;
            if (definition.begPts & DiagramAnchor::BottomCentre)
                width += double(perLine - 2) * itemAlong + itemAlong / 2;
            box.width = DiagramLength(width);
            box.x = lineStart;
            if (definition.endPts & DiagramAnchor::TopRight) box.x += itemAlong;
            if (definition.endPts & DiagramAnchor::TopCentre) {
                box.x += itemAlong / 2;
                box.width += itemAlong / 2;
            }
            if (definition.endPts & DiagramAnchor::TopLeft) box.width += itemAlong;
        }
    }
    pass.deferred.push_back(
        {.node = &child, .rect = box, .instance = pass.instances.size() - 1, .direction = code});
}

// Positions are tracked as "along" a line and "across" the lines, so one loop serves both rows and
// columns; the box helper turns the pair back into x and y.
void PlaceSnakeGrid(DiagramLayoutNode& node, const SnakeGrid& grid, DiagramSizeRequest* request) {
    const DiagramRect& area = node.group->rect;
    const DiagramAlgorithm& algorithm = *node.algorithm;
    const DiagramSnakeFit& fit = grid.fit;
    const double w = fit.width, h = fit.height, s = fit.spacing;
    const int32_t rows = fit.rows, columns = fit.columns;
    const int32_t tw = DiagramLength(w), th = DiagramLength(h), ts = DiagramLength(s);
    // Half of what the grid leaves free, which centres it. In a width of 1000, three columns of
    // 200 with spacing 50 take 700 and leave a margin of 150.
    const int32_t mx = DiagramLength((area.width - columns * w - (columns - 1) * s) * 0.5);
    const int32_t my = DiagramLength((area.height - rows * h - (rows - 1) * s) * 0.5);

    const auto start = static_cast<GridStart>(algorithm.value(DiagramParam::GrDir, 0));
    const bool right = start == GridStart::TopRight || start == GridStart::BottomRight;
    const bool bottom = start == GridStart::BottomLeft || start == GridStart::BottomRight;
    // From the right the first shape starts at 1000 - 150 - 200 = 650 in that example, and the
    // step of -1 leads leftwards.
    SnakeAxis x{area.x + (right ? DiagramLength(area.width - mx - w) : mx), right ? -1 : 1,
                Code(right ? Dir::FromRight : Dir::FromLeft)};
    SnakeAxis y{area.y + (bottom ? DiagramLength(area.height - my - h) : my), bottom ? -1 : 1,
                Code(bottom ? Dir::FromBottom : Dir::FromTop)};

    const bool byRow = algorithm.value(DiagramParam::FlowDir, 0) == 0;
    // A missing parameter counts as "off", in which case an incomplete last line starts like the
    // others and isn't centred.
    const bool off = algorithm.value(DiagramParam::Off, 1) != 0;
    const bool reverse = algorithm.value(DiagramParam::ContDir, 0) == 1;
    SnakeAxis along = byRow ? x : y, across = byRow ? y : x;
    const int32_t lines = byRow ? rows : columns, perLine = byRow ? columns : rows;
    const int32_t itemAlong = byRow ? tw : th, itemAcross = byRow ? th : tw;
    const int32_t gap = byRow ? ts : grid.transition;
    const int32_t count = fit.count;

    std::optional<int32_t> lastLineStart;
    // Only an incomplete last line needs a start of its own. With 5 shapes in rows of 3, two
    // remain, and in a width of 1000 with shapes of 200 and spacing 50 they start at (1000 - 450)
    // / 2 = 275.
    if (!off && perLine > 0 && count % perLine != 0) {
        const int32_t m = count % perLine;
        const int32_t extent = byRow ? area.width : area.height;
        const double itemSize = byRow ? w : h;
        int32_t at = DiagramLength((extent - m * itemSize - (m - 1) * s) * 0.5);
        // A line running backwards starts with its far shape: 1000 - 275 - 200 = 525, from which
        // the second shape steps back to 275.
        if (byRow ? right : bottom) at = DiagramLength(extent - at - itemSize);
        lastLineStart = at + (byRow ? area.x : area.y);
    }

    SnakePass pass{.node = node, .item = *node.children[0], .transition = nullptr, .request = request};
    if (node.children.size() > 1) pass.transition = node.children[1].get();
    auto box = [&](int32_t a, int32_t c, int32_t alongSize, int32_t acrossSize) {
        return byRow ? DiagramRect{a, c, alongSize, acrossSize} : DiagramRect{c, a, acrossSize, alongSize};
    };
    int32_t remaining = count, position = along.start, step = along.step, code = along.code;
    for (int32_t line = 0; line < lines && remaining > 0; ++line) {
        const bool lastLine = remaining <= perLine;
        if (!off) {
            position = lastLine && lastLineStart ? *lastLineStart : along.start;
        } else if (reverse && line > 0) {
            // In a reversing flow an odd line keeps the position where the line before it ended,
            // and so starts next to that line's last shape. Even lines return to the common start.
            step = -step;
            code = Reversed(code);
            if (line % 2 == 0) position = along.start;
        } else {
            position = along.start;
        }
        const int32_t lineStart = position;
        for (int32_t i = 0; i < perLine && remaining > 0; ++i) {
            LayoutPoint(pass.item,
                        {.rect = box(position, across.start, itemAlong, itemAcross), .request = request});
            --remaining;
            // Leaving before the advance keeps the position on the last shape of the line, which
            // both the transition to the next line and a reversed line rely on.
            if (i + 1 == perLine || remaining == 0) break;
            if (pass.transition) {
                // In a row the transition lies after the shape when going forward and before it
                // when going back, and is centred on the shape's height.
                const int32_t forward = step > 0;
                const int32_t t = grid.transition;
                const DiagramRect between =
                    byRow ? DiagramRect{forward ? position + tw : position - ts, across.start + (th - t) / 2,
                                        ts, t}
                          : DiagramRect{across.start, forward ? position + th : position - t, ts, t};
                PlaceTransition(pass, between, code, false, perLine, itemAlong, gap, lineStart);
            }
            // The product is formed in 64 bits, so a large size can't overflow before it is added.
            DiagramAdvance(position, int64_t(step) * (int64_t(gap) + itemAlong));
        }
        if (remaining > 0 && pass.transition) {
            const int32_t t = grid.transition;
            const DiagramRect between =
                byRow ? DiagramRect{position + (tw - ts) / 2, across.start + th + (ts - t) / 2, ts, t}
                      : DiagramRect{across.start + tw, position, ts, t};
            // This transition leads to the next line, so it takes the direction across the lines,
            // not the one along them.
            PlaceTransition(pass, between, across.code, true, perLine, itemAlong, gap, lineStart);
        }
        DiagramAdvance(across.start, int64_t(across.step) * (int64_t(itemAcross) + ts));
    }
    // Connectors wait until all shapes of the grid have been laid out, since they run between
    // shapes of which the later one isn't placed when they are met.
    LayoutDeferred(pass.deferred, pass.instances, request);
}

}  // namespace

// Sets up the proportions, has them fitted to the box and places the result. Without a child,
// group, algorithm or any points it returns without placing anything.
void LayoutSnake(DiagramLayoutNode& node, DiagramSizeRequest* passed) {
    if (node.children.empty() || !node.group || !node.algorithm) return;
    DiagramLayoutNode& first = *node.children[0];
    if (!first.group) return;
    SnakeGrid grid;
    const DiagramConstraintValue* spacing = CurrentValue(node, CT::Sp);
    const DiagramConstraintValue* height = CurrentValue(first, CT::H);
    // A node shape without a height keeps the aspect of a square.
    grid.fit = {.count = static_cast<int16_t>(std::min<int32_t>(first.group->pointCount(), INT16_MAX)),
                .width = 1.0,
                .height = height ? height->value : 1.0,
                .spacing = spacing ? spacing->value : 0.0};
    if (grid.fit.count == 0 || grid.fit.height <= 0.0) return;
    // Height and spacing go in as proportions of a width of 1. The fit must come before the
    // transition is sized, because that uses the fitted width.
    FitDiagramSnake(node, grid.fit);
    if (grid.fit.rows <= 0 || grid.fit.columns <= 0) return;
    if (node.children.size() > 1) {
        const DiagramConstraintValue* transition = CurrentValue(*node.children[1], CT::H);
        // The transition's height is a factor of the node width: 0.5 with a width of 200 gives
        // 100. Without one the transition is as thick as the spacing.
        grid.transition =
            transition ? DiagramLength(transition->value * grid.fit.width) : DiagramLength(grid.fit.spacing);
    }
    PlaceSnakeGrid(node, grid, passed);
}

}  // namespace kx
