// Tables: the table's shape, every cell's text and diagonals, then the cell borders, each inner
// edge drawn once; a continued table repeats its first part's header rows.
#include <algorithm>

#include "pageobj/model/drawn_objects.h"
#include "pageobj/model/page_object_page.h"
#include "pageobj/model/text_objects.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/output/drawing_output.h"
#include "wordproc/output/page_output.h"
#include "wordproc/output/rules_output.h"

namespace kx {
namespace {

constexpr uint8_t kPictureFill = 0x80;  // frame flags1
constexpr uint32_t kDownDiagonal = 1, kUpDiagonal = 2;

// A cell border record keeps its colour in `style`, its dash in flagA and its pen kind in flagB.
LinePen PenOf(const CellBorder& border) {
    return {.color = static_cast<int32_t>(border.style),
            .width = static_cast<int32_t>(std::min<uint32_t>(border.width, 0x7FFFFFFF)),
            .kind = border.flagB,
            .dash = border.flagA};
}

const CellBorder& SideOf(const TableCell& cell, CellBorderSide side) {
    switch (side) {
        case CellBorderSide::Left:
            return cell.borders.sides[0];
        case CellBorderSide::Top:
            return cell.borders.sides[1];
        case CellBorderSide::Right:
            return cell.borders.sides[2];
        case CellBorderSide::Bottom:
            break;
    }
    return cell.borders.sides[3];
}

bool HasTopBorder(const TableCell& cell) {
    const CellBorder& top = SideOf(cell, CellBorderSide::Top);
    return static_cast<int32_t>(top.style) != kNoLineColor && top.flagA != 0;
}

// The cell of a following row below the cell's left edge.
const TableCell* CellBelow(const TableCell& cell) {
    for (const TableRow* row = cell.row ? cell.row->next : nullptr; row; row = row->next)
        if (const TableCell* below = row->cellAtX(cell)) return below;
    return nullptr;
}

bool Skipped(const TableCell& cell, int32_t rowLimit) {
    return !cell.frame() || (rowLimit != 0 && cell.frame()->rect.bottom > rowLimit);
}

PagePathCommand* AddPathCommand(WpPageOutput& output, PageObjectPage& target, PathOperation operation) {
    auto* command = ObjectAs<PagePathCommand>(
        output.builder().AddObject(&target, static_cast<uint32_t>(ObjectKind::PathCommand)));
    if (command) command->command = static_cast<uint8_t>(operation);
    return command;
}

bool HasExactHeight(const TableCell& cell) {
    return (cell.flags & TableCell::kNotFitted) != 0;
}

// What a cell of a row of exact height cannot hold is cut off at the row's edge: its pictures and
// shapes are clipped to the cell (path commands clip no text), and the lines of text that would
// stand below it are left out. Begin returns where the cell's objects start.
size_t BeginExactCellClip(WpPageOutput& output, PageObjectPage& target, const Rect& cell) {
    const size_t first = target.objects.size();
    if (!AddPathCommand(output, target, PathOperation::PushClip)) return first;
    PagePathCommand* area = AddPathCommand(output, target, PathOperation::AddToClip);
    if (!area) return first;
    // A clip path is added only when it has a line format, as every drawn path has.
    const auto format = output.findOrAddLineFormat(0, 1, 0, kNoLineColor, 0);
    area->lineFormat = format ? static_cast<int16_t>(*format) : kNoIndex;
    area->pointCounts.push_back(4);
    for (const Point corner : {Point{cell.left, cell.top}, Point{cell.right, cell.top},
                               Point{cell.right, cell.bottom}, Point{cell.left, cell.bottom}})
        area->points.push_back(corner);
    return first;
}

void EndExactCellClip(WpPageOutput& output, PageObjectPage& target, const Rect& cell, size_t first) {
    AddPathCommand(output, target, PathOperation::PopClip);
    auto& objects = target.objects;
    const auto below = [&](const PageObjectPtr& object) {
        const auto* box = ObjectAs<PageTextBox>(object.get());
        return box && box->bounds.top > cell.bottom;  // a box's top holds its bottom edge
    };
    const auto from = objects.begin() + static_cast<std::ptrdiff_t>(std::min(first, objects.size()));
    objects.erase(std::remove_if(from, objects.end(), below), objects.end());
}

void EmitCellContents(WpPageOutput& output, WpDocument& document, PageObjectPage* target, WpPage* page,
                      TableContent& table, int32_t rowLimit) {
    for (TableRow* row = table.firstRow; row; row = row->next)
        for (TableCell* cell = row->firstCell; cell; cell = cell->next) {
            if (Skipped(*cell, rowLimit)) continue;
            const Rect& rect = cell->frame()->rect;
            const bool clipped = target && HasExactHeight(*cell);
            const size_t first = clipped ? BeginExactCellClip(output, *target, rect) : 0;
            EmitFrame(output, document, target, page, *cell->frame());
            if (clipped) EndExactCellClip(output, *target, rect, first);
            EmitCellDiagonals(output, target, cell->diagonals.get(), cell->frame()->rect);
        }
}

void EmitCellBorders(WpPageOutput& output, PageObjectPage* target, const FrameNode& frame,
                     TableContent& table, int32_t rowLimit) {
    for (TableRow* row = table.firstRow; row; row = row->next)
        for (TableCell* cell = row->firstCell; cell; cell = cell->next) {
            if (Skipped(*cell, rowLimit)) continue;
            EmitCellBorder(output, target, CellBorderSide::Left, *cell);
            EmitCellBorder(output, target, CellBorderSide::Top, *cell);
            const Rect& r = cell->frame()->rect;
            if (r.right == frame.rect.right) EmitCellBorder(output, target, CellBorderSide::Right, *cell);
            if (r.bottom == frame.rect.bottom) {
                EmitCellBorder(output, target, CellBorderSide::Bottom, *cell);
            } else if (row->next) {
                const TableCell* below = CellBelow(*cell);
                if (below && !HasTopBorder(*below))
                    EmitCellBorder(output, target, CellBorderSide::Bottom, *cell);
            }
        }
}

// The first part of a table cut across pages: the first table frame of the document's floating
// frames that carries the same key.
TableContent* FirstPartOf(WpDocument& document, const TableContent& table) {
    for (FrameNode* f = document.floatingFrames.first(); f; f = document.floatingFrames.next(f))
        if (TableContent* t = f->table(); t && t->tableKey == table.tableKey) return t;
    return nullptr;
}

// From the top of the first row to the lowest bottom of the header rows.
int32_t HeaderHeight(const TableContent& table) {
    const TableRow* row = table.firstRow;
    if (!row || !row->firstCell || !row->firstCell->frame()) return 0;
    const int32_t top = row->firstCell->frame()->rect.top;
    int32_t bottom = top, rows = 0;
    for (; row && rows < table.headerRows; row = row->next, ++rows)
        for (const TableCell* c = row->firstCell; c; c = c->next)
            if (c->frame()) bottom = std::max(bottom, c->frame()->rect.bottom);
    return rows < table.headerRows ? 0 : bottom - top;
}

void MoveRowCells(TableRow& row, int32_t dx, int32_t dy) {
    for (TableCell* c = row.firstCell; c; c = c->next)
        if (FrameNode* f = c->frame())
            f->setRect(f->rect.left + dx, f->rect.top + dy, f->rect.right + dx, f->rect.bottom + dy, false);
}

}  // namespace

void EmitCellBorder(WpPageOutput& output, PageObjectPage* target, CellBorderSide side,
                    const TableCell& cell) {
    const Rect* r = cell.rect();
    if (!r) return;
    Point from, to;
    switch (side) {
        case CellBorderSide::Left:
            from = {r->left, r->top}, to = {r->left, r->bottom};
            break;
        case CellBorderSide::Top:
            from = {r->left, r->top}, to = {r->right, r->top};
            break;
        case CellBorderSide::Right:
            from = {r->right, r->top}, to = {r->right, r->bottom};
            break;
        case CellBorderSide::Bottom:
            from = {r->left, r->bottom}, to = {r->right, r->bottom};
            break;
        default:
            return;
    }
    EmitLine(output, target, from, to, PenOf(SideOf(cell, side)));
}

void EmitCellDiagonals(WpPageOutput& output, PageObjectPage* target, const CellBorderPair* diagonals,
                       const Rect& r) {
    if (!diagonals || diagonals->word == 0) return;
    LinePen down = PenOf(diagonals->first), up = PenOf(diagonals->second);
    up.kind = down.kind, up.dash = down.dash;
    if (diagonals->word & kDownDiagonal) EmitLine(output, target, {r.left, r.top}, {r.right, r.bottom}, down);
    if (diagonals->word & kUpDiagonal) EmitLine(output, target, {r.right, r.top}, {r.left, r.bottom}, up);
}

void EmitTable(WpPageOutput& output, WpDocument& document, PageObjectPage* target, WpPage* page,
               FrameNode& frame, int32_t rowLimit) {
    if (frame.kind != FrameKind::Table) return;
    if (frame.flags1 & kPictureFill)
        EmitDrawingObject(output, document, target, page, frame, true);
    else
        EmitShapeOutline(output, document, target, page, frame);
    TableContent* table = frame.table();
    if (!table || !table->firstRow || !table->firstRow->firstCell) return;
    EmitCellContents(output, document, target, page, *table, rowLimit);
    EmitCellBorders(output, target, frame, *table, rowLimit);
    const FrameNode* firstCellFrame = table->firstRow->firstCell->frame();
    if (rowLimit == 0 && table->headerRows >= 1 && frame.positionFlags() != 0 && firstCellFrame &&
        frame.rect.top < firstCellFrame->rect.top)
        EmitRepeatedHeaderRows(output, document, target, page, *table);
}

void EmitRepeatedHeaderRows(WpPageOutput& output, WpDocument& document, PageObjectPage* target, WpPage* page,
                            TableContent& table) {
    FrameNode* frame = table.tableFrame;
    if (!page || !frame || !frame->anchorParagraph || !frame->anchorParagraph->ownerFrame() ||
        frame->anchorParagraph->ownerFrame()->kind != FrameKind::Body)
        return;
    TableContent* first = FirstPartOf(document, table);
    if (!first || first == &table || first->tableKey != table.tableKey || !first->tableFrame) return;
    FrameNode& source = *first->tableFrame;
    if (!source.page) return;
    const int32_t height = HeaderHeight(*first);
    if (height <= 0) return;
    const int32_t dx = frame->rect.left - source.rect.left, dy = frame->rect.top - source.rect.top;
    const int32_t headerBottom = source.rect.top + height;
    Vector<TableRow*> moved;
    for (TableRow* row = first->firstRow; row; row = row->next) {
        if (!row->firstCell || !row->firstCell->frame()) continue;
        const int32_t top = row->firstCell->frame()->rect.top;
        if (top >= headerBottom) break;
        MoveRowCells(*row, dx, dy);
        moved.push_back(row);
    }
    WpPage* savedPage = source.page;
    const Rect savedRect = source.rect;
    source.page = page;
    source.setRect(savedRect.left + dx, savedRect.top + dy, savedRect.right + dx, savedRect.bottom + dy,
                   false);
    EmitTable(output, document, target, page, source, frame->rect.top + height);
    for (TableRow* row : moved)
        MoveRowCells(*row, -dx, -dy);
    source.page = savedPage;
    source.setRect(savedRect, false);
}

}  // namespace kx
