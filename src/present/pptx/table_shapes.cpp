// Tables have no shape of their own in the slide model: each starting cell becomes a rectangle
// with its fill and text, and each of its borders a line.
#include <algorithm>
#include <climits>

#include "base/yield.h"
#include "ooxml/drawingml/table_style.h"
#include "present/pptx/pptx_slide.h"
#include "present/pptx/shape_style.h"
#include "present/pptx/shape_text.h"
#include "present/pptx/shape_tree_handler.h"

namespace kx {

namespace {

constexpr int32_t kShapeRectangle = 1;
constexpr int32_t kShapeLine = 20;
// At 1440 twips to the inch these are 0.1 inch at the sides and 0.05 inch at top and bottom.
constexpr int32_t kCellInsetX = 144, kCellInsetY = 72;  // twips

// Edges, not sizes. ForEachStartingCell() clamps all four to 0 or more and never puts right before
// left or bottom before top, so the differences taken later fit int32_t and are not negative.
struct CellBox {
    int32_t left, top, right, bottom;
};

int32_t Clamped(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, 0, INT32_MAX));
}

// Walks the starting cells of a table with their boxes; spans are cut at the table's edge and
// cells past the grid are not laid out. Sums are held wide: a hostile grid cannot wrap them.
template <class Visit>
void ForEachStartingCell(const GraphicFrameNode& node, const DmlTable& table, Visit visit) {
    // Only the offset is used; the size of the table follows from its column widths and row
    // heights, not from the frame's extent.
    Point offset, extent;
    node.getPosSize(offset, extent);
    const int64_t originX = std::max(offset.x, 0);
    int64_t top = std::max(offset.y, 0);
    const int32_t rows = table.rowCount(), columns = table.columnCount();
    for (int32_t r = 0; r < rows; ++r) {
        const DmlTableRow& row = *table.rows[size_t(r)];
        int64_t left = originX;
        // A row may hold more cells than the grid has columns. The limit keeps the column index
        // valid for the width lookup.
        const int32_t cells = std::min<int32_t>(int32_t(row.cells.size()), columns);
        for (int32_t c = 0; c < cells; ++c) {
            const DmlTableCell& cell = *row.cells[size_t(c)];
            const int64_t width = std::max(table.grid[size_t(c)], 0);
            // Cells covered by a merge are not visited, but their width is still added below so
            // that the cells after them stay in their columns.
            if (!cell.hMerge && !cell.vMerge) {
                int64_t right = left + width, bottom = top + std::max(row.height, 0);
                // With columns of 1000, 2000 and 3000 and the table at 100, a cell in the second
                // column with a gridSpan of 5 starts at 1100 and ends at 6100: the third column is
                // added, then the grid ends.
                for (int32_t k = 1; k < cell.gridSpan && c + k < columns; ++k)
                    right += std::max(table.grid[size_t(c) + size_t(k)], 0);
                for (int32_t k = 1; k < cell.rowSpan && r + k < rows; ++k)
                    bottom += std::max(table.rows[size_t(r) + size_t(k)]->height, 0);
                visit(cell, r, c, CellBox{Clamped(left), Clamped(top), Clamped(right), Clamped(bottom)});
            }
            left += width;
        }
        // Uses the height of the row alone, even where a cell spans further down; the next row
        // still begins right below this one.
        top += std::max(row.height, 0);
    }
}

void SetCellFrame(SlideShape& shape, const DmlTableCell& cell) {
    // There may be no text frame even after the cell's text was converted, and then there is
    // nothing to set.
    if (!shape.text) return;
    SlideTextFrame& frame = *shape.text;
    const DmlCellProperties* properties = cell.properties.get();
    auto inset = [](int32_t given, int32_t fallback) { return given > 0 ? given : fallback; };
    frame.insetLeft = inset(properties ? properties->marL : 0, kCellInsetX);
    frame.insetRight = inset(properties ? properties->marR : 0, kCellInsetX);
    frame.insetTop = inset(properties ? properties->marT : 0, kCellInsetY);
    frame.insetBottom = inset(properties ? properties->marB : 0, kCellInsetY);
    // Without properties the default insets apply, but the anchor stays as the text conversion
    // left it.
    if (!properties) return;
    const bool centred = properties->anchorCtr;
    switch (properties->anchor) {
        case CellAnchor::Center:
            frame.anchor = centred ? TextAnchor::MiddleCentred : TextAnchor::Middle;
            break;
        case CellAnchor::Bottom:
            frame.anchor = centred ? TextAnchor::BottomCentred : TextAnchor::Bottom;
            break;
        default:
            frame.anchor = centred ? TextAnchor::TopCentred : TextAnchor::Top;
            break;
    }
}

}  // namespace

// Always returns true, so a table frame never gets the grey box, not even when the table adds no
// shapes.
bool ShapeTreeHandler::buildTable(const GraphicFrameNode& node, QbGroup* group) {
    auto& payload = static_cast<TableFrameData&>(*node.payload());
    DmlTable& table = payload.table;
    const MasterTextStylesHandler* styles = slide_.masterTextStyles();
    // The style lookups for fills, text and borders receive just the table, so the styles have to
    // be attached to it first.
    table.tableStyles = slide_.info().tableStyles;
    // Row heights must be final before the cells are walked: cells and borders work out their
    // boxes in separate walks and match only if no height changes in between.
    table.fitRowHeights(styles ? styles->otherStyle.get() : nullptr, slide_.info().defaultTextStyle.get());
    addTableCells(node, table, group);
    // Borders come after all the cells, so that no cell rectangle follows a border line in the
    // slide's shape order.
    addTableBorders(node, table, group);
    return true;
}

const TableCellTextStyle* ShapeTreeHandler::cellTextStyle(int32_t row, int32_t column,
                                                          const DmlTable& table) {
    const TableStylePart* part = TableStyle::findPart(table, TableStyle::partCode(table, row, column));
    // A part can apply to the cell and still carry no text style; the search then goes on to the
    // whole table's part. The result is null when neither has one.
    if (part && part->textStyle) return part->textStyle.get();
    part = TableStyle::wholeTablePart(table);
    return part ? part->textStyle.get() : nullptr;
}

Fill* ShapeTreeHandler::cellStyleFill(int32_t row, int32_t column, DmlTable& table) {
    if (Fill* fill = TableStyle::cellFill(table, row, column)) return fill;
    return TableStyle::backgroundFill(table);
}

void ShapeTreeHandler::addTableCells(const GraphicFrameNode& node, DmlTable& table, QbGroup* group) {
    const ColorSources colors = ColorSourcesOf(slide_);
    ForEachStartingCell(node, table, [&](const DmlTableCell& cell, int32_t r, int32_t c, const CellBox& box) {
        YieldPoint();
        Fill* own = cell.properties ? cell.properties->fill.get() : nullptr;
        // The cell's own fill wins whatever its kind, so the table style is not asked even if that
        // fill is an empty one.
        Fill* fill = own ? own : cellStyleFill(r, c, table);
        // A cell with neither fill nor text gets no rectangle. Its borders are still drawn, since
        // addTableBorders() does its own walk.
        if (!fill && !cell.text) return;
        SlideShape* shape = addShape(kShapeRectangle, group);
        shape->flags |= kShapeFlagMember;
        shape->left = box.left, shape->top = box.top;
        shape->width = box.right - box.left, shape->height = box.bottom - box.top;
        shape->rotationCenterX = Clamped(int64_t(shape->left) + shape->width / 2);
        shape->rotationCenterY = Clamped(int64_t(shape->top) + shape->height / 2);
        if (fill) ApplyFill(*shape, slide_, fill, nullptr, colors);
        if (cell.text) {
            // The text has to be converted first, because SetCellFrame() returns at once while the
            // shape has no text frame.
            ConvertCellText(*shape, slide_, *cell.text, cellTextStyle(r, c, table),
                            TableStyle::cellTextColor(table, r, c));
            SetCellFrame(*shape, cell);
        }
    });
}

// Each starting cell draws its own four sides. An edge between two cells can therefore get two
// lines, one as the right side of the first cell and one as the left side of the second, and the
// one visited later is added later.
void ShapeTreeHandler::addTableBorders(const GraphicFrameNode& node, DmlTable& table, QbGroup* group) {
    const ColorSources colors = ColorSourcesOf(slide_);
    auto addLine = [&](const Line* line, const StyleMatrixRef* reference, int32_t left, int32_t top,
                       int32_t width, int32_t height, bool flipV) {
        // A style border may hold neither a line nor a reference; no shape is made for it.
        if (!line && !reference) return;
        SlideShape* shape = addShape(kShapeLine, group);
        shape->flags |= kShapeFlagMember | (flipV ? uint32_t(kShapeFlagFlipV) : 0u);
        shape->left = left, shape->top = top, shape->width = width, shape->height = height;
        shape->rotationCenterX = Clamped(int64_t(left) + width / 2);
        shape->rotationCenterY = Clamped(int64_t(top) + height / 2);
        // The shape is already on the slide by now, so a line that cannot be applied is hidden
        // rather than taken back.
        if (!ApplyLine(*shape, slide_, line, reference, colors)) shape->visible = 0;
    };
    ForEachStartingCell(node, table, [&](const DmlTableCell& cell, int32_t r, int32_t c, const CellBox& box) {
        YieldPoint();
        const DmlCellProperties* properties = cell.properties.get();
        // Picks the source of one side: a line in the cell's properties replaces the style's
        // border completely, and the style is asked only when there is none.
        auto side = [&](CellLine which, CellSide styleSide, auto place) {
            const Line* own = properties ? properties->line(which) : nullptr;
            if (own) {
                place(own, nullptr);
                return;
            }
            if (const TableCellBorder* border = TableStyle::cellBorder(table, r, c, styleSide))
                place(border->line.get(), border->lineRef.get());
        };
        const int32_t width = box.right - box.left, height = box.bottom - box.top;
        side(CellLine::Left, CellSide::Left, [&](const Line* l, const StyleMatrixRef* ref) {
            // Sides are boxes without thickness: width 0 for left and right, height 0 for top and
            // bottom. For a cell from 1100 to 6100, the right side stands at 6100 with width 0.
            addLine(l, ref, box.left, box.top, 0, height, false);
        });
        side(CellLine::Top, CellSide::Top, [&](const Line* l, const StyleMatrixRef* ref) {
            addLine(l, ref, box.left, box.top, width, 0, false);
        });
        side(CellLine::Right, CellSide::Right, [&](const Line* l, const StyleMatrixRef* ref) {
            addLine(l, ref, box.right, box.top, 0, height, false);
        });
        side(CellLine::Bottom, CellSide::Bottom, [&](const Line* l, const StyleMatrixRef* ref) {
            addLine(l, ref, box.left, box.bottom, width, 0, false);
        });
        // Diagonals are taken from the cell's own properties alone, so a cell without any is
        // finished here.
        if (!properties) return;
        auto diagonal = [&](CellLine which, bool flipV) {
            const Line* line = properties->line(which);
            // A diagonal whose fill is explicitly none adds no shape; one that states no fill is
            // still drawn.
            if (line && !(line->fill && line->fill->kind() == DmlFillKind::None))
                addLine(line, nullptr, box.left, box.top, width, height, flipV);
        };
        diagonal(CellLine::TopLeftToBottomRight, false);
        // The diagonal has the same box as the other one, and the vertical flip makes it run from
        // bottom left to top right.
        diagonal(CellLine::BottomLeftToTopRight, true);
    });
}

}  // namespace kx
