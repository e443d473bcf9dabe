#include "frame/text/text_run.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/allocator.h"
#include "base/heap.h"
#include "base/task.h"
#include "base/units.h"
#include "base/zem_try.h"
#include "frame/document/frame_accessors.h"
#include "frame/document/frame_context.h"
#include "frame/document/grid_view.h"
#include "frame/document/page_geometry.h"
#include "frame/document/results.h"
#include "frame/document/viewer_document.h"
#include "frame/text/page_text.h"
#include "frame/text/text_lookup.h"
#include "frame/text/text_separators.h"
#include "frame/view/page_view.h"
#include "pageobj/model/grid_info.h"
#include "pageobj/model/text_objects.h"

namespace kx {

namespace {

constexpr int32_t kTextRunSource = 57;
constexpr int32_t kParagraphLimit = 65535;
constexpr int32_t kScrollMarginPixels = 20;  // at 100 percent
constexpr uint8_t kCurrentMark = uint8_t(SelectionMark::Kept);

bool Has(uint16_t flags, uint16_t flag) {
    return (flags & flag) != 0;
}

// A run being gathered on one page.
struct Run {
    Vector<char16_t> text;
    size_t first = 0;  // index of its first unit in the page's units
    size_t end = 0;    // the first unit not taken
    bool more = false;
    Point corner{INT32_MAX, INT32_MAX};  // smallest left and top of the boxes it took from, pixels
    int32_t cornerObject = INT32_MIN;    // the box that last gave the corner: its units add nothing
};

class RunCollector {
  public:
    RunCollector(ViewerDocument& doc, const TextRunRequest& request)
        : doc_(doc), request_(request), clear_(request.flags == TextRunFlag::Clear || request.limit == 0) {
        if (!clear_ && Has(request_.flags, TextRunFlag::Paragraphs)) {
            request_.flags &=
                uint16_t(~(TextRunFlag::WordAtPoint | TextRunFlag::BetweenPoints | TextRunFlag::WordBounds));
            request_.limit = kParagraphLimit;
        }
    }

    void Collect(KxResultCallback callback) {
        if (clear_) {
            SetUpPage();
            state().run = TextRunRange{};
            return SendEmpty(callback);
        }
        bool backward = request_.mode == TextRunMode::Previous && state().run.end.unit >= 0 && !AtPoints();
        for (;;) {
            SetUpPage();
            if (state().run.page != doc_.currentPage) state().run = TextRunRange{};
            const PageUnits units = UnitsToRead(backward);
            std::optional<size_t> start = StartIndex(units, backward);
            if (!start) return SendEmpty(callback);
            Run run;
            if (*start != kTurnPage && Gather(units, *start, run)) return Send(units, run, callback);
            // Nothing left here: on to the next page, or back to the previous one, past any page
            // that its reader refuses.
            if (!LoadPageAfter(doc_.currentPage, backward ? -1 : 1)) {
                ClearMarks();
                state().run = TextRunRange{};
                return SendEmpty(callback);
            }
            state().run = TextRunRange{};
            pageTurned_ = true;
            if (backward) backwardFromEnd_ = true;
        }
    }

  private:
    static constexpr size_t kTurnPage = SIZE_MAX;

    // Loads the first page from `page` + `step` on, by `step`, that can be loaded; false at the
    // end of the document.
    bool LoadPageAfter(int32_t page, int32_t step) {
        for (int32_t next = page + step; next >= 1 && next <= GetFrameContext().pageCount; next += step)
            if (LoadTextPage(doc_, next)) return true;
        return false;
    }

    TextViewState& state() { return doc_.text; }
    const TextViewState& state() const { return doc_.text; }
    bool AtPoints() const {
        return Has(request_.flags, uint16_t(TextRunFlag::WordAtPoint | TextRunFlag::BetweenPoints));
    }

    // Every page the run visits starts unmarked, with no touch selection or text position left
    // over: the run's marks and its place are the page's only selection.
    void SetUpPage() {
        ClearMarks();
        ResetCurrentPageState(doc_, false);
        if (doc_.text.touch.touchStringPage) marksChanged_ = true;  // its boxes leave the screen
        ClearTouchString(doc_);
    }

    void ClearMarks() {
        if (doc_.currentPageObject->hasSelectionMarks) marksChanged_ = true;
        ClearPageMarks(doc_);
    }
    // The tiles show the page as it is unless the run changed its marks or moved the view.
    void InvalidateIfChanged() {
        if (marksChanged_) doc_.tiles.InvalidateAll();
    }
    const PageTextBox* Box(const PageUnit& unit) const {
        return ObjectAs<PageTextBox>(doc_.currentPageObject->GetObject(size_t(unit.place.object)));
    }

    // The page's units that the request reads. A walk one text box at a time forwards reads only
    // from the box it resumes at through the next box that holds a word.
    PageUnits UnitsToRead(bool backward) const {
        const PageObjectPage& page = *doc_.currentPageObject;
        if (!Has(request_.flags, TextRunFlag::Paragraphs) || backward || TextGrid(doc_))
            return PageUnits(doc_, page, GridCells::Read);
        const TextRunRange& range = state().run;
        const bool resume = request_.mode != TextRunMode::FromStart && range.end.valid() && !pageTurned_;
        return PageUnits::ThroughNextWordBox(doc_, page, resume ? size_t(range.end.object) + 1 : 0);
    }

    // Where the forward walk begins; kTurnPage when this page has nothing for it; nothing for
    // the empty answer.
    std::optional<size_t> StartIndex(const PageUnits& units, bool backward) {
        const TextRunRange& range = state().run;
        // A cell's characters keep no places of their own: on a grid the points pick cells.
        if (AtPoints() && units.grid()) return CellAtPoint(units);
        if (Has(request_.flags, TextRunFlag::WordAtPoint)) return WordAtPoint(units);
        if (Has(request_.flags, TextRunFlag::BetweenPoints)) return BetweenPoints(units);
        if (backward) return WalkBack(units);
        const bool resume = request_.mode != TextRunMode::FromStart && range.end.valid() && !pageTurned_;
        if (Has(request_.flags, TextRunFlag::Paragraphs) && resume) return units.FirstOfBoxAfter(range.end);
        return resume ? units.IndexAtOrAfter(range.end) : 0;
    }

    // The word at a point: the first unit of the cell under point 1, from which the run takes
    // the rest of the page. Between two points: the first unit of the block of cells from the
    // cell under one to the cell under the other. Nothing when no cell with text lies there.
    std::optional<size_t> CellAtPoint(const PageUnits& units) {
        block_.reset();
        if (pageTurned_) return size_t{0};
        const auto cellAt = [&](Point screen) {
            return LocateGridCell(doc_, ScreenPointToPage(doc_, screen.x, screen.y, true).point);
        };
        const std::optional<GridCellPlace> cell = cellAt(request_.first);
        if (!cell) return std::nullopt;
        if (!Has(request_.flags, TextRunFlag::WordAtPoint)) {
            const std::optional<GridCellPlace> other = cellAt(request_.second);
            if (!other) return std::nullopt;
            block_ = CellBlock{std::min(cell->row, other->row), std::max(cell->row, other->row),
                               std::min(cell->column, other->column), std::max(cell->column, other->column)};
            size_t first = 0;
            while (first < units.size() && !InBlock(units[first].place))
                ++first;
            if (first == units.size() || units[first].place.object > block_->lastRow) return std::nullopt;
            limitEnd_ = first;
            while (limitEnd_ < units.size() && units[limitEnd_].place.object <= block_->lastRow)
                ++limitEnd_;
            return first;
        }
        const size_t first = units.IndexAtOrAfter({cell->row, cell->column, 0});
        if (first == units.size() || units[first].place.object != cell->row ||
            units[first].place.line != cell->column)
            return std::nullopt;
        return first;
    }

    // Counts limit + 1 units back from the last run's start, so that the run taken forwards from
    // there ends where that run began.
    std::optional<size_t> WalkBack(const PageUnits& units) {
        const TextRunRange& range = state().run;
        const size_t from =
            backwardFromEnd_ || !range.start.valid() ? units.size() : units.IndexAtOrAfter(range.start);
        if (from == 0) {
            if (doc_.currentPage <= 1) return std::nullopt;
            return kTurnPage;
        }
        const size_t count = request_.limit < 0 ? from : std::min(from, size_t(request_.limit) + 1);
        size_t stop = from - count;
        if (count < from || stop == 0) {
            // A separator on the stop's line, the nearest one, keeps a word whole.
            if (Has(request_.flags, TextRunFlag::WordBounds))
                for (size_t i = stop; i < from && units.SameLine(i, stop); ++i)
                    if (IsBasicSeparator(units[i].unit)) {
                        stop = i;
                        break;
                    }
        }
        limitEnd_ = from;
        return stop;
    }

    // The start of the word under point 1 (page twips), or kTurnPage when no unit lies there.
    std::optional<size_t> WordAtPoint(const PageUnits& units) {
        if (pageTurned_) return size_t{0};
        const PagePoint at = ScreenPointToPage(doc_, request_.first.x, request_.first.y, false);
        const Point p = at.point;
        int32_t measured = -1;
        for (size_t i = 0; i < units.size(); ++i) {
            const TextPlace& place = units[i].place;
            auto* box = const_cast<PageTextBox*>(Box(units[i]));
            const ObjectBounds b = box->Placement(IsReflowMode(doc_));
            if (p.x < b.left || p.x >= b.left + b.width || p.y < b.top - b.height || p.y >= b.top) continue;
            if (measured != place.object) {
                MeasureTextBox(doc_, *box);
                measured = place.object;
            }
            const Rect& r = box->runs[size_t(place.line)]->charRects[size_t(place.unit)];
            if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) continue;
            size_t start = i;
            while (start > 0 && units.SameLine(start - 1, i) && units[start - 1].unit != u' ')
                --start;
            return start;
        }
        return std::nullopt;
    }

    // The text between two points (page twips): from the start of the word at the first to the
    // first separator at or right of the second on its row, which the run keeps. Boxes wholly
    // above the first point are passed over; nothing below the second is taken.
    std::optional<size_t> BetweenPoints(const PageUnits& units) {
        Point from = ScreenPointToPage(doc_, request_.first.x, request_.first.y, false).point;
        Point to = ScreenPointToPage(doc_, request_.second.x, request_.second.y, false).point;
        if (to.y < from.y) std::swap(from, to);
        std::optional<size_t> start;
        int32_t measured = -1;
        const auto endAt = [&](size_t end) -> std::optional<size_t> {
            if (end <= *start) return std::nullopt;
            limitEnd_ = end;
            return start;
        };
        for (size_t i = 0; i < units.size(); ++i) {
            const TextPlace& place = units[i].place;
            auto* box = const_cast<PageTextBox*>(Box(units[i]));
            const ObjectBounds b = box->Placement(IsReflowMode(doc_));
            const bool belowEnd = b.top - b.height > to.y;
            if (start && belowEnd) return endAt(i);
            if (!start && (b.top < from.y || belowEnd)) continue;
            if (measured != place.object) {
                MeasureTextBox(doc_, *box);
                measured = place.object;
            }
            const Rect& r = box->runs[size_t(place.line)]->charRects[size_t(place.unit)];
            if (!start) {
                if (r.top <= from.y && (r.bottom <= from.y || r.right < from.x)) continue;
                size_t first = i;
                while (first > 0 && units.SameLine(first - 1, i) && !IsBasicSeparator(units[first - 1].unit))
                    --first;
                start = first;
            }
            if (r.top > to.y) return endAt(i);
            if (r.bottom >= to.y && r.left >= to.x && IsBasicSeparator(units[i].unit)) return endAt(i + 1);
        }
        return start;
    }

    // Takes units from `start`; false when the page gave none.
    bool Gather(const PageUnits& units, size_t start, Run& run) {
        const bool paragraphs = Has(request_.flags, TextRunFlag::Paragraphs);
        const bool bounded = request_.limit >= 0 && !AtPoints();
        run.first = start;
        size_t i = start;
        for (; i < units.size(); ++i) {
            if (i >= limitEnd_) break;
            if (block_ && !InBlock(units[i].place)) continue;
            if (bounded && run.text.size() > size_t(request_.limit)) {
                run.more = true;
                if (Has(request_.flags, TextRunFlag::WordBounds)) GiveBackLastWord(units, i, run);
                break;
            }
            if (paragraphs && i > start && !units.SameBox(i, i - 1)) {
                if (HoldsWord(run)) break;
                run.text.clear();
                run.first = i;
                run.corner = {INT32_MAX, INT32_MAX};
                run.cornerObject = INT32_MIN;
            }
            run.text.push_back(units[i].unit);
            if (!units.grid()) NoteCorner(units[i], run);
        }
        if (i == units.size() || i == limitEnd_ || !run.more || !Has(request_.flags, TextRunFlag::WordBounds))
            run.end = i;
        if (paragraphs && !HoldsWord(run)) run.text.clear();
        return !run.text.empty();
    }

    static bool HoldsWord(const Run& run) {
        return std::any_of(run.text.begin(), run.text.end(), [](char16_t u) { return !IsBasicSeparator(u); });
    }

    // The limit fell inside a word: the run ends at the line's last separator before it, which
    // begins the next run.
    static void GiveBackLastWord(const PageUnits& units, size_t at, Run& run) {
        run.end = at;
        if (IsBasicSeparator(units[at].unit)) return;
        for (size_t i = at; i > run.first && units.SameLine(i - 1, at); --i) {
            if (!IsBasicSeparator(units[i - 1].unit)) continue;
            run.text.resize(i - 1 - run.first);
            run.end = i - 1;
            return;
        }
    }

    void NoteCorner(const PageUnit& unit, Run& run) const {
        if (unit.place.object == run.cornerObject) return;
        run.cornerObject = unit.place.object;
        const ObjectBounds b = Box(unit)->Placement(IsReflowMode(doc_));
        const int32_t dpiX = doc_.dpiX ? doc_.dpiX : 96, dpiY = doc_.dpiY ? doc_.dpiY : 96;
        run.corner.x = std::min(run.corner.x, TwipsToPixels(b.left, doc_.zoom, dpiX));
        run.corner.y = std::min(run.corner.y, TwipsToPixels(b.top - b.height, doc_.zoom, dpiY));
    }

    void Send(const PageUnits& units, const Run& run, KxResultCallback callback) {
        const bool paragraphs = Has(request_.flags, TextRunFlag::Paragraphs);
        const size_t taken = block_ ? run.end : std::min(run.first + run.text.size(), units.size());
        if (Has(request_.flags, TextRunFlag::Marking)) {
            if (units.grid())
                MarkCells(units, run.first, taken);
            else
                for (size_t i = run.first; i < taken; ++i)
                    SetUnitMark(doc_, units[i].place, kCurrentMark);
            marksChanged_ = true;
        }
        if (Has(request_.flags, TextRunFlag::Scrolling))
            units.grid() ? ScrollToCell(units[run.first].place) : ScrollToRun(run);
        TextRunRange& range = state().run;
        range.page = doc_.currentPage;
        range.start = units[run.first].place;
        if (paragraphs)
            range.end = {units[run.first].place.object, units.grid() ? units[run.first].place.line : 0, 0};
        else if (run.end < units.size())
            range.end = units[run.end].place;
        else
            range.end = PastLast(units);
        int32_t bytes = 0;
        char* text = NewUtf8Text(run.text.data(), run.text.size(), &bytes);
        KxTextRunResult result{.text = text, .length = text ? bytes : 0, .more = run.more ? 1 : 0};
        SendResult(callback, &result);
        MemFree(text);
        InvalidateIfChanged();
    }

    static TextPlace PastLast(const PageUnits& units) {
        TextPlace last = units[units.size() - 1].place;
        ++last.unit;
        return last;
    }

    // The part of each cell that the run took becomes one of the cell's hit ranges.
    void MarkCells(const PageUnits& units, size_t first, size_t end) {
        PageGridInfo* grid = TextGrid(doc_);
        if (!grid) return;
        for (size_t i = first; i < end;) {
            size_t last = i;
            while (last + 1 < end && units.SameLine(last + 1, i))
                ++last;
            const TextPlace& at = units[i].place;
            if (block_ && !InBlock(at)) {
                i = last + 1;
                continue;
            }
            GridCell* cell = grid->cellLists[size_t(at.object)]->cells[size_t(at.line)].get();
            // The space that follows a cell is not one of its characters.
            const int32_t length = int32_t(cell->text.Length());
            const int32_t lastUnit = std::min(units[last].place.unit, length - 1);
            if (lastUnit >= at.unit) cell->AddSearchHit(at.unit, lastUnit);
            i = last + 1;
        }
    }

    void ScrollToCell(const TextPlace& at) {
        doc_.grid.firstRow = at.object;
        doc_.grid.firstColumn = at.line;
        doc_.tiles.InvalidateAll();
    }

    void ScrollToRun(const Run& run) {
        const int32_t dpiX = doc_.dpiX ? doc_.dpiX : 96;
        const int32_t margin = TwipsToPixels(PixelsToTwips(kScrollMarginPixels, 100, dpiX), doc_.zoom, dpiX);
        doc_.scrollOrigin = {run.corner.x - margin, run.corner.y - margin};
        ScrollBy(doc_, 0, 0);
    }

    void SendEmpty(KxResultCallback callback) {
        KxTextRunResult result{.text = nullptr, .length = 0, .more = 0};
        SendResult(callback, &result);
        InvalidateIfChanged();
    }

    static void SendResult(KxResultCallback callback, KxTextRunResult* result) {
        kx::SendResult(callback, kTextRunSource, KX_RESULT_TEXT_RUN, 0, result);
    }

    ViewerDocument& doc_;
    TextRunRequest request_;
    const bool clear_;
    bool pageTurned_ = false;
    bool marksChanged_ = false;
    bool backwardFromEnd_ = false;
    size_t limitEnd_ = SIZE_MAX;  // a backward run stops where the last run began
    // The rows and columns of a grid run between two points.
    struct CellBlock {
        int32_t firstRow, lastRow, firstColumn, lastColumn;
    };
    std::optional<CellBlock> block_;
    bool InBlock(const TextPlace& at) const {
        return at.object >= block_->firstRow && at.object <= block_->lastRow &&
               at.line >= block_->firstColumn && at.line <= block_->lastColumn;
    }
};

}  // namespace

int CollectTextRun(ViewerDocument& doc, const TextRunRequest& request, KxResultCallback callback) {
    // A picture has no text to give.
    if (!doc.content || !doc.currentPageObject || doc.category == DocumentCategory::Image) return 0;
    // The run reads, turns and scrolls the single current page; the pages are laid out again
    // around it where the run left it.
    PageView view(doc);
    const bool continuous = view.continuous();
    const Rect entry = continuous ? view.CurrentPageAtOrigin() : Rect{};
    const int32_t zoom = doc.zoom, page = doc.currentPage;
    if (continuous && (!view.LeaveContinuousMode() || !LoadTextPage(doc, doc.currentPage))) {
        view.StartContinuousAt(entry, zoom);
        return 0;
    }
    zem_try([&] { RunCollector(doc, request).Collect(callback); },
            [&](int) {
                // The page the run began on, shown as it was; no answer goes to the host.
                EngineTask& task = GetTaskScheduler().current();
                const bool allowed = task.yieldAllowed();
                task.setYieldAllowed(false);
                if (LoadTextPage(doc, page)) ClearPageMarks(doc);
                ScrollToContent(doc);
                if (continuous) view.StartContinuousAt(entry, zoom);
                task.setYieldAllowed(allowed);
                Rethrow();
            });
    if (continuous) view.StartContinuousAt(view.CurrentPageAtOrigin(), doc.zoom);
    return 1;
}

}  // namespace kx
