/*
 * Splits the current grid page into windows the size of the view, marks which of them have
 * something to print, and hands those to a writer one at a time. The planning walk scrolls the
 * document's real view and reads back where it landed, so each window records actual positions and
 * cell ranges. Every window is tested for content as it is added to the plan. Printing then
 * scrolls to the recorded windows again, and KeptGridView puts the view back after each of the two
 * passes.
 */
#include "frame/drawing/grid_print_plan.h"

#include <algorithm>

#include "base/units.h"
#include "frame/document/frame_context.h"
#include "frame/document/grid_view.h"
#include "frame/document/page_geometry.h"
#include "frame/document/viewer_document.h"
#include "pageobj/model/grid_info.h"
#include "pageobj/model/page_object_document.h"
#include "pageobj/model/page_object_page.h"

namespace kx {

namespace {

// A walk that stops advancing, or a grid of absurd size, ends the plan here.
constexpr size_t kMaxGridPrintPages = 10000;
// Merged ranges that cover whole columns or whole rows are stepped over.
constexpr int32_t kWholeColumnLastRows[] = {65535, 1048575};
constexpr int32_t kWholeRowLastColumns[] = {255, 16383};
// Ends of a column run starting at 0 whose fill CheckPrintPageContent does not count as content.
constexpr uint32_t kRowWideRunEnds[] = {16383, 32767};

bool OneOf(int32_t value, std::initializer_list<int32_t> set) {
    return std::find(set.begin(), set.end(), value) != set.end();
}

// Both ends must match: a merge of rows 0 to 65535 counts in whatever columns it lies, while one
// starting at row 1 does not.
bool IsWholeLineRange(const MergedCell& m) {
    const bool wholeColumn =
        m.firstRow == 0 && OneOf(m.lastRow, {kWholeColumnLastRows[0], kWholeColumnLastRows[1]});
    const bool wholeRow =
        m.firstColumn == 0 && OneOf(m.lastColumn, {kWholeRowLastColumns[0], kWholeRowLastColumns[1]});
    return wholeColumn || wholeRow;
}

// A format decorates a cell by something other than a fill.
bool IsDecorated(const GridCellFormat& f) {
    return f.kind || f.option || f.align || f.valign || f.wrap || f.indent || f.protection;
}

// The view state that the walk moves, put back when it ends.
class KeptGridView {
  public:
    // Copies the state first and only then turns printing on, so the destructor restores the
    // caller's value. The zoom is not among the saved fields: a writer that changes it leaves it
    // changed.
    explicit KeptGridView(ViewerDocument& doc)
        : doc_(doc),
          origin_(doc.scrollOrigin),
          rotation_(doc.rotation),
          grid_(doc.grid),
          printing_(doc.printing) {
        doc.printing = true;
    }
    ~KeptGridView() {
        doc_.scrollOrigin = origin_;
        doc_.rotation = rotation_;
        doc_.grid = grid_;
        doc_.printing = printing_;
    }
    KeptGridView(const KeptGridView&) = delete;
    KeptGridView& operator=(const KeptGridView&) = delete;

  private:
    ViewerDocument& doc_;
    Point origin_;
    int32_t rotation_;
    GridScrollState grid_;
    bool printing_;
};

GridPrintPage CurrentWindow(const ViewerDocument& doc) {
    const GridScrollState& g = doc.grid;
    return {.scrollX = doc.scrollOrigin.x,
            .scrollY = doc.scrollOrigin.y,
            .cellOffsetX = g.cellOffsetX,
            .cellOffsetY = g.cellOffsetY,
            .firstRow = g.firstRow,
            .firstColumn = g.firstColumn,
            .lastRow = g.lastRow,
            .lastColumn = g.lastColumn};
}

// The visible end depends on the scroll position, so it is computed after the scroll. A bounded
// plan then drops the offsets inside the first cell, so that its windows begin at a cell's edge.
void MoveTo(ViewerDocument& doc, int32_t x, int32_t y, bool bounded) {
    ScrollGridTo(doc, x, y);
    ComputeGridVisibleEnd(doc);
    if (bounded) doc.grid.cellOffsetX = doc.grid.cellOffsetY = 0;
}

// An object of a drawn kind that meets the page's area, in twips.
bool HasObjectInArea(const ViewerDocument& doc, const GridPrintPage& page) {
    // Object bounds are in twips, so the window's pixels are converted at the current zoom and
    // each axis's resolution.
    const int32_t zoom = std::max(doc.zoom, 1);
    const int64_t left = PixelsToTwips(page.scrollX + page.cellOffsetX, zoom, doc.dpiX);
    const int64_t top = PixelsToTwips(page.scrollY + page.cellOffsetY, zoom, doc.dpiY);
    const int64_t right = left + PixelsToTwips(GetViewWidthPixels(doc), zoom, doc.dpiX);
    const int64_t bottom = top + PixelsToTwips(GetViewHeightPixels(doc), zoom, doc.dpiY);
    const PageObjectPage& objects = *doc.currentPageObject;
    for (size_t i = 0; i < objects.GetObjectCount(); ++i) {
        const PageObject* object = objects.GetObject(i);
        if (!object || !IsDrawnGridObject(*object)) continue;
        const ObjectBounds& b = object->bounds;
        // The sums are widened to 64 bits so that a large position plus size cannot overflow. The
        // comparisons are strict: an object that only touches the window's edge does not meet it.
        if (b.left < right && int64_t{b.left} + b.width > left && b.top < bottom &&
            int64_t{b.top} + b.height > top)
            return true;
    }
    return false;
}

// Walks the grid in strips: the inner axis runs along a strip, and the outer axis moves to the
// next one. The print order decides which of the two is horizontal, and the lambdas hide that
// choice from the loops.
void PlanPages(GridPrintPlan& plan) {
    ViewerDocument& doc = plan.document();
    const bool across = plan.order() == GridPrintOrder::AcrossFirst;
    const PixelSize page{GetPageWidthPixels(doc, doc.zoom), GetPageHeightPixels(doc, doc.zoom)};
    // A step of at least 1 keeps the requested position moving even when the view has no size.
    const int32_t stepX = std::max(GetViewWidthPixels(doc), 1), stepY = std::max(GetViewHeightPixels(doc), 1);
    // Positions along the inner and outer axes, as the walk reads them back.
    const auto inner = [&] {
        return across ? doc.scrollOrigin.x + doc.grid.cellOffsetX : doc.scrollOrigin.y + doc.grid.cellOffsetY;
    };
    const auto outer = [&] {
        return across ? doc.scrollOrigin.y + doc.grid.cellOffsetY : doc.scrollOrigin.x + doc.grid.cellOffsetX;
    };
    const int32_t innerLimit = across ? page.width : page.height,
                  outerLimit = across ? page.height : page.width;
    const int32_t innerStep = across ? stepX : stepY, outerStep = across ? stepY : stepX;
    const auto innerDone = [&] {
        return across ? doc.grid.lastColumn >= doc.grid.columns - 1 : doc.grid.lastRow >= doc.grid.rows - 1;
    };
    const auto outerDone = [&] {
        return across ? doc.grid.lastRow >= doc.grid.rows - 1 : doc.grid.lastColumn >= doc.grid.columns - 1;
    };
    const auto moveTo = [&](int32_t innerPos, int32_t outerPos) {
        MoveTo(doc, across ? innerPos : outerPos, across ? outerPos : innerPos, plan.bounded());
    };
    moveTo(0, 0);
    while (outer() < outerLimit && plan.PageCount() < kMaxGridPrintPages) {
        // The strip's position as reached, not as requested; every move along the strip passes it
        // again because a move sets both axes.
        const int32_t row = outer();
        while (inner() < innerLimit && plan.PageCount() < kMaxGridPrintPages) {
            plan.AddPage(CurrentWindow(doc));
            // A bounded plan ends a strip once the last column or row is visible, without waiting
            // for the pixel limit.
            if (plan.bounded() && innerDone()) break;
            const int32_t before = inner();
            moveTo(before + innerStep, row);
            // The position is read back after the move. If the scroll was held at the grid's end,
            // it has not advanced, and going on would add the same window until the page cap.
            if (inner() <= before) break;
        }
        if (plan.bounded() && outerDone()) break;
        // Returns to the start of the inner axis for the next strip; the same test for progress
        // follows for the outer axis.
        moveTo(0, row + outerStep);
        if (outer() <= row) break;
    }
}

}  // namespace

// A window with content also marks every window before it, so blank pages inside the printout are
// kept and only trailing ones are dropped. Content, blank, content, blank leaves the first three
// to print.
void GridPrintPlan::AddPage(const GridPrintPage& window) {
    GridPrintPage page = window;
    page.hasContent = CheckPrintPageContent(page);
    if (page.hasContent)
        for (GridPrintPage& earlier : pages_)
            earlier.hasContent = true;
    pages_.push_back(page);
}

// Looks for the first thing worth printing: text, a merge, a decorated or filled cell, and last an
// object over the window. Rows and columns of zero size are skipped, so their cells do not count.
bool GridPrintPlan::CheckPrintPageContent(const GridPrintPage& page) const {
    const PageGridInfo* grid = CurrentGridInfo(doc_);
    if (!grid) return false;
    // The window's visible end can lie past the grid, so it is cut to the last existing row and
    // column.
    const int32_t lastRow = std::min(page.lastRow, doc_.grid.rows - 1);
    const int32_t lastColumn = std::min(page.lastColumn, doc_.grid.columns - 1);
    const PageObjectDocument* content = doc_.content;
    for (int32_t row = std::max(page.firstRow, 0); row <= lastRow; ++row) {
        if (static_cast<size_t>(row) >= grid->cellLists.size() || !grid->cellLists[row]) continue;
        if (GridRowHeight(doc_, *grid, row) == 0) continue;
        const auto& cells = grid->cellLists[row]->cells;
        // A row's cell list may be shorter than the grid is wide; an empty one gives -1 and the
        // column loop does not run.
        const int32_t end = std::min<int32_t>(lastColumn, static_cast<int32_t>(cells.size()) - 1);
        for (int32_t column = std::max(page.firstColumn, 0); column <= end; ++column) {
            const GridCell* cell = cells[column].get();
            if (!cell || GridColumnWidth(doc_, *grid, column) == 0) continue;
            if (!cell->text.IsEmpty()) return true;
            const MergedCell* merged = grid->FindMergedCell(row, column);
            // An ordinary merge counts even when its cell is empty. Below this line a merge, if
            // there is one, covers whole columns or rows.
            if (merged && !IsWholeLineRange(*merged)) return true;
            const GridCellFormat* format =
                content ? content->GetGridCellFormat(cell->formatWord & kCellFormatMask) : nullptr;
            if (!format) continue;
            if (format->fillPattern == 0) {
                // Decoration counts only outside a merge, so a decorated cell in a whole-column
                // range does not make the window printable.
                if (!merged && IsDecorated(*format)) return true;
                continue;
            }
            // A fill that comes from a run across whole rows is no content.
            const GridRun* run = doc_.currentPageObject->FindGridRun(
                GetFrameContext().sourceKind, static_cast<uint32_t>(column), GridAxis::Columns);
            // The fill is ignored only for a run that starts at 0 and ends at one of the two
            // listed columns: 0 to 16383 is skipped, 0 to 5 counts, and so does a fill with no run
            // at all.
            if (!run || run->first != 0 ||
                !OneOf(static_cast<int32_t>(run->last),
                       {int32_t(kRowWideRunEnds[0]), int32_t(kRowWideRunEnds[1])}))
                return true;
        }
    }
    return HasObjectInArea(doc_, page);
}

// Returns the writer's last result, or 0 when there is no grid or no window has content.
int PrintGridDocument(GridPrintPlan& plan, GridPageWriter writer, void* context) {
    ViewerDocument& doc = plan.document();
    if (!CurrentGridInfo(doc)) return 0;
    {
        // The block ends the first guard before the second is built, so the second saves the
        // caller's view and not the place where the walk stopped.
        KeptGridView kept(doc);
        PlanPages(plan);
    }
    KeptGridView kept(doc);
    int result = 0;
    for (size_t i = 0; i < plan.PageCount(); ++i) {
        const GridPrintPage& page = *plan.GetPage(i);
        if (!page.hasContent) continue;
        // The origin and the cell offset were recorded apart; their sum is the position to scroll
        // to. The visible end is computed again because the writer draws from the live view.
        ScrollGridTo(doc, page.scrollX + page.cellOffsetX, page.scrollY + page.cellOffsetY);
        ComputeGridVisibleEnd(doc);
        result = writer(doc, context);
        // A writer stops the run by returning 0 or -1, and that value reaches the caller; any
        // other result goes on to the next window.
        if (result == 0 || result == -1) break;
    }
    return result;
}

}  // namespace kx
