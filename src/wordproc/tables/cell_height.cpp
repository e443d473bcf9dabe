#include "wordproc/tables/cell_height.h"

#include <algorithm>

#include "base/checked.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/tables/table_layout_context.h"
#include "wordproc/tables/table_pieces.h"
#include "wordproc/tables/table_text_layout.h"

namespace kx {

namespace {

// Puts a cell frame's bottom back however its measuring ends.
class BottomRestorer {
  public:
    explicit BottomRestorer(FrameNode& frame) : frame_(frame), bottom_(frame.rect.bottom) {}
    ~BottomRestorer() { frame_.rect.bottom = bottom_; }
    BottomRestorer(const BottomRestorer&) = delete;
    BottomRestorer& operator=(const BottomRestorer&) = delete;

  private:
    FrameNode& frame_;
    int32_t bottom_;
};

bool Unmeasurable(const FrameNode* tableFrame, const FrameNode& cellFrame) {
    constexpr int32_t kTallest = kMeasuringCellHeight - 1;
    if (cellFrame.extentY(false, false) > kTallest) return true;
    return tableFrame && tableFrame->positionFlags() == 0 && tableFrame->rect.bottom > kTallest;
}

// Whether the lines moved into the frame keep the places they were laid out at:
// horizontal text at the top of its frame. Vertical text and aligned text are laid out whole.
bool LinesKeepTheirPlace(const FrameNode& frame) {
    return frame.direction == TextDirection::Horizontal && frame.verticalAlign() == 0;
}

// Lines laid out in place whose last is shown all found room: laying them out again, however tall
// the frame, puts them where they are. Parked lines end a frame's list.
bool AllLinesPlaced(const FrameNode& frame) {
    const ParagraphNode* last = frame.lastParagraph();
    return last && !last->isParked();
}

// The merge's first minHeight holds for the whole merge: the last part needs what the parts above
// it leave of it.
int32_t WithMergeFloor(WpDocument& document, TableCell& cell, int32_t needed) {
    if (cell.mergeState != MergeState::Last || cell.minHeight <= 0 ||
        !(cell.flags & TableCell::kIgnoreMinHeight))
        return needed;
    TableCell* first = nullptr;
    const int64_t sum = int64_t(needed) + tables::heightAboveInMerge(&document, cell, first);
    if (first && sum < first->minHeight) needed = ClampToInt32(needed + (first->minHeight - sum));
    return needed;
}

// neededHeight; with movedLines the lines stand (fitAll): placed lines are measured as they are,
// and only parked ones are laid out.
int32_t MeasureNeeded(WpDocument* document, const FrameNode* tableFrame, FrameNode* cellFrame,
                      bool useMinimum, bool movedLines) {
    if (!cellFrame || !cellFrame->paragraphs()) return kMinFittedCellHeight;
    if (Unmeasurable(tableFrame, *cellFrame)) return kCellNotMeasurable;
    TableTextLayout& layout = TableTextLayoutInUse();
    int32_t needed = 0;
    if (cellFrame->direction == TextDirection::Vertical) {
        const ParagraphNode* first = cellFrame->firstParagraph();
        needed = first ? first->lineAbove + first->lineBelow : 0;
    } else {
        const int32_t oldHeight = cellFrame->extentY(false, false);
        {
            BottomRestorer restore(*cellFrame);
            cellFrame->rect.bottom = ClampToInt32(int64_t(cellFrame->rect.top) + kMeasuringCellHeight);
            if (!movedLines)
                layout.layoutContent(document, *cellFrame);
            else if (!AllLinesPlaced(*cellFrame))
                layout.layoutParkedLines(document, *cellFrame);
            needed = ClampToInt32(int64_t(layout.contentHeight(document, *cellFrame)) +
                                  cellFrame->textRect.top + cellFrame->textRect.bottom);
        }
        if (cellFrame->verticalAlign() != 0 && oldHeight > needed)
            layout.applyVerticalAlign(document, *cellFrame, true);
    }
    const TableCell* cell = cellFrame->ownerCell;
    if (useMinimum && cell && cell->mergeState == MergeState::None)
        needed = std::max(needed, cell->minHeight);
    return std::max(needed, kMinFittedCellHeight);
}

// fit; with movedLines the first cell's lines stand (fitAll). The cells around a nested table are
// measured whole.
void FitCell(WpDocument& document, TableCell* cell, bool movedLines) {
    for (int depth = 0; cell && depth < kMaxNestingDepth; ++depth) {
        TableContent* table = cell->table();
        if (FrameNode* frame = tables::cellMayFit(table, cell) ? cell->frame() : nullptr) {
            int32_t needed =
                MeasureNeeded(&document, cell->tableFrame(), frame, true, movedLines && depth == 0);
            if (needed != kCellNotMeasurable) needed = WithMergeFloor(document, *cell, needed);
            TableLayoutContext context;
            tables::fitToHeight(document, context, *cell, needed);
        }
        // The cell that holds this table's anchor grows with it.
        const FrameNode* tableFrame = table ? table->tableFrame : nullptr;
        const ParagraphNode* anchor =
            tableFrame && tableFrame->positionFlags() ? tableFrame->anchorParagraph.get() : nullptr;
        const FrameNode* holder = anchor ? anchor->ownerFrame() : nullptr;
        cell = holder && holder->kind == FrameKind::Cell ? holder->ownerCell : nullptr;
    }
}

}  // namespace

namespace tables {

bool cellMayFit(const TableContent* table, const TableCell* cell) {
    if (!table || !cell) return false;
    if (table->tableFlags & TableContent::kKeepCellHeights) return false;
    return !(cell->flags & TableCell::kNotFitted);
}

int32_t neededHeight(WpDocument* document, WpPage* page, const FrameNode* tableFrame, FrameNode* cellFrame,
                     bool useMinimum) {
    (void)page;
    return MeasureNeeded(document, tableFrame, cellFrame, useMinimum, false);
}

void fit(WpDocument& document, TableCell* cell) {
    FitCell(document, cell, false);
}

void fitAll(WpDocument& document, const Vector<TableCell*>& cells, bool fitCells,
            const Vector<TableCell*>* movedLines) {
    TableTextLayout& layout = TableTextLayoutInUse();
    const auto linesMoved = [&](const TableCell* cell) {
        return movedLines && cell->frame() && LinesKeepTheirPlace(*cell->frame()) &&
               std::find(movedLines->begin(), movedLines->end(), cell) != movedLines->end();
    };
    for (size_t i = cells.size(); i-- > 0;)
        if (FrameNode* frame = cells[i] ? cells[i]->frame() : nullptr) {
            if (!linesMoved(cells[i]))
                layout.layoutFrameText(&document, *frame);
            else if (!AllLinesPlaced(*frame))
                layout.layoutParkedLines(&document, *frame);
        }
    if (!fitCells) return;
    for (TableCell* cell : cells)
        if (cell && (cell->mergeState == MergeState::None || cell->mergeState == MergeState::Last))
            FitCell(document, cell, linesMoved(cell));
}

void fitToHeight(WpDocument& document, TableLayoutContext& context, TableCell& cell, int32_t needed) {
    FrameNode* frame = cell.frame();
    if (!frame) return;
    const int32_t height = frame->extentY(false, false);
    bool changed = false;
    if (needed != kCellNotMeasurable && needed != height && context.prepare(&document, frame)) {
        const int32_t line = frame->rect.bottom;
        if (needed > height) {
            context.applyHeightChange(line, needed - height, 0, 0, 0);
            changed = true;
        } else {
            const int32_t shrink = std::min(height - needed, context.rowSlack(false, nullptr));
            if (shrink >= 1) {
                context.applyHeightChange(line, -shrink, 0, 0, 0);
                changed = true;
            }
        }
    }
    if (changed) return;
    TableTextLayout& layout = TableTextLayoutInUse();
    if (frame->direction != TextDirection::Horizontal)
        layout.layoutFrameText(&document, *frame);
    else if (frame->verticalAlign() != 0)
        layout.applyVerticalAlign(&document, *frame, true);
}

}  // namespace tables
}  // namespace kx
