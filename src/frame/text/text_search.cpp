/*
 * Finds a text in the document page by page and shows one hit per call. FindText compares the
 * pattern with the session's text to decide between a fresh search and a further step,
 * DocumentSearch tours the pages from a start page round to a stop page, and PageFinder searches
 * the single loaded page. The session in doc.text.search carries the position, the hit count, the
 * counted pages and the stop page from call to call, so a step depends on what the last one left
 * there. A host search first tours the document to count the hits and then goes round again to
 * show one.
 */
#include "frame/text/text_search.h"

#include <algorithm>

#include "base/code_page.h"
#include "base/engine_state.h"
#include "base/task.h"
#include "base/units.h"
#include "base/wstring.h"
#include "base/yield.h"
#include "base/zem_try.h"
#include "frame/document/frame_accessors.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_geometry.h"
#include "frame/document/results.h"
#include "frame/document/viewer_document.h"
#include "frame/document/zoom.h"
#include "frame/text/hit_scroll.h"
#include "frame/text/page_text.h"
#include "frame/view/page_view.h"
#include "pageobj/model/grid_info.h"
#include "pageobj/model/page_object_page.h"
#include "pageobj/model/selection_marks.h"
#include "pageobj/model/text_objects.h"

namespace kx {

namespace {

// Two values of the same mark on a text unit: the current hit carries the second, and ReadBox
// turns it back into the first when the search reads that box again.
constexpr uint8_t kHitMark = uint8_t(SelectionMark::Marked);
constexpr uint8_t kCurrentHitMark = uint8_t(SelectionMark::Kept);
// Stands for no hit shown yet. Found turns it into 1 and counts up from there, so it must not be
// compared with hitCount as if it were a real number.
constexpr int32_t kNoHitNumber = 0xFFFF;
constexpr int32_t kHostSearch = 45;
constexpr int32_t kCountingProgress = 32;
constexpr int32_t kSearchFailed = 17;
constexpr int32_t kHitZoom = 100;  // the host's search shows a hit at least this large
constexpr size_t kSnippetBefore = 5, kSnippetAfter = 10;
constexpr char16_t kFullWidthFirst = 0xFF01, kFullWidthLast = 0xFF5E, kFullWidthOffset = 0xFEE0;

// Replaces one unit by one unit, so offsets in the folded text still fit the list of places:
// 0xFF21 becomes 0x41, the letter A, and anything outside the range passes unchanged.
char16_t FoldFullWidth(char16_t unit) {
    return unit >= kFullWidthFirst && unit <= kFullWidthLast ? char16_t(unit - kFullWidthOffset) : unit;
}

// A text box's text as the search reads it: its lines one after another, each unit with its
// place, full-width ASCII folded to ASCII.
struct BoxText {
    // The two run in parallel: unit i of the text lies at places[i]. Lines are joined with nothing
    // between them, so a hit can begin on one line and end on the next.
    WString text;
    Vector<TextPlace> places;
};

// Not a pure read, since it also brings the line arrays into step and rewrites marks. A null line
// is skipped but keeps its index, so the places still point into box.runs.
BoxText ReadBox(PageTextBox& box, int32_t object) {
    BoxText read;
    Vector<char16_t> units;
    for (size_t j = 0; j < box.runs.size(); ++j) {
        PageTextLine* line = box.runs[j].get();
        if (!line) continue;
        line->SyncArrays();
        for (size_t k = 0; k < line->chars.size(); ++k) {
            units.push_back(FoldFullWidth(line->chars[k]));
            read.places.push_back({object, int32_t(j), int32_t(k)});
            // The previous current hit becomes an ordinary one.
            if (line->marks[k] == kCurrentHitMark) line->marks[k] = kHitMark;
        }
    }
    read.text = WString::FromUnits(units.data(), units.size());
    return read;
}

// Holds the pattern by reference, so the string must outlive the search; FindText keeps it as a
// local for the whole run.
struct PageSearch {
    const WString& pattern;
    bool wholeWord, matchCase, forward;
};

// Searches the current page once and is then dropped. Its position is a reference into the
// session, so each hit it takes is at once the starting point of the next call.
class PageFinder {
  public:
    PageFinder(ViewerDocument& doc, const PageSearch& search)
        : doc_(doc), search_(search), position_(doc.text.search.position) {}

    // Whether a current hit was found on the current page; updates the position and the marks.
    bool Find() {
        const PageObjectPage& page = *doc_.currentPageObject;
        // In reflow mode, or when the page has no grid info, a grid document is searched through
        // its text boxes like any other.
        if (GetFrameContext().sourceKind == uint8_t(SourceKind::GridDocument) && !IsReflowMode(doc_))
            if (PageGridInfo* grid = page.GetGridInfo(GetFrameContext().sourceKind)) return FindInGrid(*grid);
        const int32_t objects = int32_t(page.GetObjectCount());
        const int32_t forward = search_.forward ? 1 : 0;
        // The direction is 1 after a forward search and 0 after a backward one. At -1 there is no
        // hit to step from: the whole page is searched from its edge, all hits are marked and the
        // first becomes the current one. Otherwise the search ends at the next hit.
        const bool markAll = position_.direction == -1;
        ptrdiff_t next = kFromStart;
        if (markAll) {
            position_.object = search_.forward ? 0 : objects - 1;
            next = search_.forward ? kFromStart : kFromEnd;
        } else if (position_.direction != forward) {
            // Turning round: step back over the current hit so that it is not found again.
            next = search_.forward ? position_.hit + 1 : position_.hit - 1;
        } else {
            next = search_.forward ? position_.hit + 1 : position_.hit - position_.matchLength;
        }
        // A backward step can fall below zero. A hit at 2 with a match length of 3 gives -1, which
        // is also kFromEnd and would search the same box again from its end. With kNothing this
        // box yields no hit and the loop goes on to the one before it.
        if (!markAll && next < 0) next = kNothing;  // the current hit starts the text
        const bool firstVisit = !SearchStartSeen();
        bool found = false;
        for (int32_t i = position_.object; i >= 0 && i < objects; i += search_.forward ? 1 : -1) {
            if (PageTextBox* box = ReadableTextBox(doc_, page, size_t(i))) {
                const BoxText read = ReadBox(*box, i);
                found = SearchBox(read, i, next, markAll, firstVisit) || found;
                if (found && !markAll) break;
            }
            // Only the box that holds the current hit is entered in the middle; the others are
            // read from their edge.
            next = search_.forward ? kFromStart : kFromEnd;
        }
        position_.direction = forward;
        position_.matchLength = int32_t(search_.pattern.Length());
        // Recorded after the search, since hits are counted only while the page is not listed. A
        // page without hits is listed too, or AllPagesCounted would never become true.
        if (firstVisit) RecordSearchStart();
        return found;
    }

  private:
    static constexpr ptrdiff_t kFromStart = 0, kFromEnd = -1, kNothing = -2;

    // A grid page is searched cell by cell, row by row; the position's object is the hit's row,
    // its line the hit's column. Every hit of a searched cell is kept as one of the cell's hit
    // ranges (hits may overlap); the current hit is the first after the position.
    bool FindInGrid(PageGridInfo& grid) {
        const bool markAll = position_.direction == -1;
        const bool firstVisit = !SearchStartSeen();
        const int32_t rows = int32_t(grid.cellLists.size());
        const int32_t step = search_.forward ? 1 : -1;
        int32_t row = markAll ? (search_.forward ? 0 : rows - 1) : position_.object;
        int32_t column = markAll ? -1 : position_.line;
        // A copy, because SearchCell overwrites the position as soon as it takes a hit while the
        // cells that follow are still compared with the old one. Row -1 matches no cell, so on a
        // full search the first hit found is taken.
        const GridHit after{markAll ? -1 : position_.object, position_.line, position_.hit};
        bool found = false;
        // Column -1 asks for the row's edge, which is 0 forwards and the last cell backwards. Only
        // the row the search resumes in starts at the hit's own column.
        for (; row >= 0 && row < rows; row += step, column = -1) {
            GridCellList* cells = grid.cellLists[size_t(row)].get();
            if (!cells) continue;
            const int32_t count = int32_t(cells->cells.size());
            if (column < 0) column = search_.forward ? 0 : count - 1;
            for (; column >= 0 && column < count; column += step) {
                GridCell* cell = cells->cells[size_t(column)].get();
                if (!cell || cell->text.IsEmpty()) continue;
                found = SearchCell(*cell, {row, column, 0}, after, firstVisit) || found;
                if (found && !markAll) break;
            }
            if (found && !markAll) break;
        }
        position_.direction = search_.forward ? 1 : 0;
        position_.matchLength = int32_t(search_.pattern.Length());
        if (firstVisit) RecordSearchStart();
        // The view's first row and column are set to the hit's cell, which is why ScrollToHit has
        // nothing to do for a grid.
        if (found) {
            doc_.grid.firstRow = position_.object;
            doc_.grid.firstColumn = position_.line;
        }
        return found;
    }

    struct GridHit {
        int32_t row, column, hit;
    };

    // Records the cell's hits; true when one of them became the current hit.
    bool SearchCell(GridCell& cell, const GridHit& at, const GridHit& after, bool count) {
        const ptrdiff_t length = ptrdiff_t(search_.pattern.Length());
        const bool exact = search_.matchCase;
        const bool startCell = at.row == after.row && at.column == after.column;
        // The cell's hits are built anew on each visit, so searching the same cell again for the
        // next hit does not list them twice.
        cell.searchHits.clear();
        bool current = false;
        const auto next = [&](ptrdiff_t from) -> ptrdiff_t {
            if (search_.forward)
                return size_t(from) >= cell.text.Length() ? -1 : cell.text.Find(search_.pattern, from, exact);
            return from < kFromEnd ? -1 : cell.text.ReverseFind(search_.pattern, from, exact);
        };
        // Steps by one unit, so "aa" in "aaa" is recorded as 0 to 1 and 1 to 2. Backwards a hit at
        // 0 must lead to kNothing: 0 - 1 is kFromEnd, and the loop would start again from the end
        // for ever.
        for (ptrdiff_t hit = next(search_.forward ? 0 : kFromEnd); hit >= 0;
             hit = next(search_.forward ? hit + 1 : (hit == 0 ? kNothing : hit - 1))) {
            cell.AddSearchHit(int32_t(hit), int32_t(hit + length - 1));
            CountSearchMark(count);
            // In the cell of the old hit only hits strictly past it qualify. With the old hit at
            // 0, going forwards in "aaa", the hit at 0 is recorded but passed over and the one at
            // 1 becomes current. In other cells any hit qualifies.
            const bool beyond = !startCell || (search_.forward ? hit > after.hit : hit < after.hit);
            if (currentTaken_ || !beyond) continue;
            current = currentTaken_ = true;
            cell.selectionFirst = int32_t(hit);
            cell.selectionLast = int32_t(hit + length - 1);
            position_.object = at.row;
            position_.line = at.column;
            position_.hit = int32_t(hit);
        }
        return current;
    }

    // Whether the current page's hits have been counted already: a page is counted on its first
    // search only, and the search stops once every page has been.
    bool SearchStartSeen() const {
        const auto& pages = doc_.text.search.countedPages;
        return std::find(pages.begin(), pages.end(), doc_.currentPage) != pages.end();
    }
    void RecordSearchStart() { doc_.text.search.countedPages.push_back(doc_.currentPage); }

    void CountSearchMark(bool count, int32_t hits = 1) {
        if (count) doc_.text.search.hitCount += hits;
    }

    ptrdiff_t Next(const WString& text, ptrdiff_t from) const {
        const bool exact = search_.matchCase;
        if (search_.forward) {
            if (from < 0 || size_t(from) >= text.Length()) return -1;
            return search_.wholeWord ? text.FindWholeWord(search_.pattern, from, exact)
                                     : text.Find(search_.pattern, from, exact);
        }
        // Backwards -1 is a valid start and means the end of the text; any other negative value
        // means there is nothing to search.
        if (from != kFromEnd && from < 0) return -1;
        return search_.wholeWord ? text.ReverseFindWholeWord(search_.pattern, from, exact)
                                 : text.ReverseFind(search_.pattern, from, exact);
    }

    // Marks the box's hits from `from`; true when the current hit is among them.
    bool SearchBox(const BoxText& read, int32_t object, ptrdiff_t from, bool markAll, bool count) {
        const ptrdiff_t length = ptrdiff_t(search_.pattern.Length());
        bool current = false;
        for (ptrdiff_t hit = Next(read.text, from); hit >= 0;) {
            // On a full search one hit per page becomes current, so once an earlier box has given
            // it, the hits of later boxes get the ordinary mark.
            const bool isCurrent = !current && !(markAll && currentTaken_);
            CountSearchMark(count);
            Mark(read, hit, length, isCurrent ? kCurrentHitMark : kHitMark);
            // Whole words are left out, since a match that overlaps another one would begin or end
            // inside a word.
            if (!search_.wholeWord) MarkRepeats(read, hit, count);
            if (isCurrent) {
                current = currentTaken_ = true;
                position_.object = object;
                position_.hit = int32_t(hit);
                position_.line = read.places[size_t(hit)].line;
                if (!markAll) return true;
            }
            const ptrdiff_t step = search_.forward ? hit + length : hit - length;
            // Must stop here rather than in Next: a hit at 1 with a length of 2 steps to -1, which
            // Next would read as kFromEnd and so search the box all over again.
            if (step < 0 && !search_.forward) break;
            hit = Next(read.text, step);
        }
        return current;
    }

    // The search steps by whole hits; a pattern that repeats itself ("aa" in "aaa") also has
    // the hits that overlap this one, which are marked and counted too.
    void MarkRepeats(const BoxText& read, ptrdiff_t hit, bool count) {
        Vector<uint8_t> marks(read.places.size(), 0);
        const RepeatedMatchSearch repeats{
            .line = read.text,
            .pattern = search_.pattern,
            .ignoreCase = !search_.matchCase,
            .direction = search_.forward ? SearchDirection::Forward : SearchDirection::Backward,
            .forwardStart = hit,
            .forwardOffset = 0,
            .backwardStart = hit};
        const int found = MarkRepeatedMatches(repeats, marks);
        CountSearchMark(count, found);
        // Only unmarked units are filled in. Mark has already run for this hit, and overwriting
        // its units would take the current hit's mark away.
        for (size_t i = 0; i < marks.size(); ++i)
            if (marks[i] && UnitMark(doc_, read.places[i]) == 0) SetUnitMark(doc_, read.places[i], kHitMark);
    }

    void Mark(const BoxText& read, ptrdiff_t hit, ptrdiff_t length, uint8_t mark) {
        for (ptrdiff_t i = hit; i < hit + length && size_t(i) < read.places.size(); ++i)
            SetUnitMark(doc_, read.places[size_t(i)], mark);
    }

    ViewerDocument& doc_;
    const PageSearch& search_;
    SearchPosition& position_;
    bool currentTaken_ = false;
};

// Any page outside the document goes to the edge where the direction begins: with 10 pages, 11
// forwards becomes 1 and 0 backwards becomes 10.
int32_t Wrap(int32_t page, int32_t pageCount, bool forward) {
    if (page >= 1 && page <= pageCount) return page;
    return forward ? 1 : pageCount;
}

bool IsGridSearch(const ViewerDocument& doc) {
    return GetFrameContext().sourceKind == uint8_t(SourceKind::GridDocument) && !IsReflowMode(doc) &&
           doc.currentPageObject->GetGridInfo(GetFrameContext().sourceKind);
}

// The text the current hit is in: its box's lines, or its grid cell's text.
WString HitText(ViewerDocument& doc) {
    const SearchPosition& position = doc.text.search.position;
    if (IsGridSearch(doc)) {
        const PageGridInfo* grid = doc.currentPageObject->GetGridInfo(GetFrameContext().sourceKind);
        const GridCell* cell = position.object < 0 || position.line < 0
                                   ? nullptr
                                   : grid->CellAt(uint32_t(position.object), uint32_t(position.line));
        return cell ? cell->text : WString();
    }
    // The position must be that of a hit on the loaded page, as its object index is used here
    // unchecked. An object that is not a text box gives an empty text.
    auto* box = ObjectAs<PageTextBox>(doc.currentPageObject->GetObject(size_t(position.object)));
    return box ? ReadBox(*box, position.object).text : WString();
}

// The current hit's line from a few units before it to some after it, in UTF-8.
char* HitSnippet(ViewerDocument& doc) {
    const SearchPosition& position = doc.text.search.position;
    const WString text = HitText(doc);
    if (text.IsEmpty()) return nullptr;
    const size_t hit = size_t(std::max(position.hit, 0));
    const size_t first = hit > kSnippetBefore ? hit - kSnippetBefore : 0;
    // A hit at 12 with a length of 4 gives units 7 to 25, and a hit at 3 starts at 0. The offsets
    // count through the whole box, so the snippet may run over line ends. Null is returned when
    // there is no text.
    const size_t last = std::min(text.Length(), hit + size_t(position.matchLength) + kSnippetAfter);
    int32_t bytes = 0;
    return NewUtf8Text(text.Units() + first, last > first ? last - first : 0, &bytes);
}

// Brings the current hit into view.
void ScrollToHit(ViewerDocument& doc) {
    // A grid shows the hit by its grid position, which the search has set.
    if (IsGridSearch(doc)) return;
    if (IsReflowMode(doc))
        ScrollToSearchHit(doc);
    else
        ScrollToMarkedText(doc);
}

// Made for one FindText call: it refers to the caller's pattern and options and must not be kept.
// What has to survive until the next call goes into the session.
class DocumentSearch {
  public:
    DocumentSearch(ViewerDocument& doc, const WString& pattern, const SearchOptions& options)
        : doc_(doc),
          options_(options),
          session_(doc.text.search),
          page_{pattern, options.wholeWord, options.matchCase, !options.backward} {}

    SearchAnswer Run() {
        const int32_t pageCount = GetFrameContext().pageCount;
        const bool forward = page_.forward;
        // Counting needs a session without hits so far. Once a search has counted some, further
        // calls with the same text go straight to the next hit.
        counting_ = session_.hitCount == 0 && options_.mode != SearchMode::FindNext;
        collecting_ = counting_ && options_.mode == SearchMode::CollectList;
        if (collecting_) doc_.text.ClearHitList();
        const int32_t startPage = options_.startPage ? options_.startPage : doc_.currentPage;
        int32_t page = startPage;
        // Turning round in a running search makes the start page the new stop, so that the new
        // direction also gets a full tour.
        const bool turned = session_.stopPage && session_.backward != options_.backward;
        if (turned) {
            session_.stopPage = page;
        } else if (!session_.stopPage) {
            // The last search ended after showing hits, so this one begins on the neighbouring
            // page, wrapping at the ends, instead of finding the same page's hits first.
            if (session_.state == SearchState::SearchedThrough) {
                session_.state = SearchState::Idle;
                page = Wrap(doc_.currentPage + (forward ? 1 : -1), pageCount, forward);
                session_.position = SearchPosition{};
            }
            session_.stopPage = page;
        }
        if (session_.text.IsEmpty() || options_.startPage) session_.position = SearchPosition{};
        session_.backward = options_.backward;
        EngineState& state = GetEngineState();
        state.searchPage = page;
        originalPage_ = doc_.currentPage;
        bool arrivedAtStop = false;
        // Leaves room for a counting tour and a showing tour: 3 pages allow 8 visits. A page that
        // fails to load skips the stop test below, so this bound is what ends the loop when no
        // page loads.
        for (int32_t visited = 0; visited <= 2 * pageCount + 1; ++visited) {
            page = Wrap(page, pageCount, forward);
            if (!LoadTextPage(doc_, page)) {
                page += forward ? 1 : -1;
                session_.position = SearchPosition{};
                continue;
            }
            if (TryYield() == YieldStatus::Cancelled || state.searchJobState == SearchJobState::Stopping)
                return NotFound();
            // The counting tour is over and has filled the list, so the search ends here before a
            // hit is shown.
            if (collecting_ && !counting_ && !session_.hits.empty()) return SearchAnswer::ListComplete;
            if (options_.origin == kHostSearch && counting_) {
                state.searchResult = kCountingProgress;
                SendProgress(options_.origin, options_.callback, kCountingProgress, KX_RESULT_PROGRESS, -1);
            }
            if (PageFinder(doc_, page_).Find()) {
                // While counting, a host search goes on past its hits to learn the total; any
                // other origin stops at the first page with a hit.
                if (!counting_) return Found();
                if (collecting_) AddHitRecord();
                if (options_.origin != kHostSearch) return Found();
            }
            page = Wrap(page + (forward ? 1 : -1), pageCount, forward);
            session_.position = SearchPosition{};
            // Back at the stop page for the first time with hits counted, counting ends and a
            // second tour begins to show one. In a one-page document page 1 leads back to page 1,
            // so the same page is first counted and then searched again for the hit to show. A
            // second arrival ends the search.
            if (page == session_.stopPage) {
                if (session_.hitCount == 0 || arrivedAtStop) return NotFound();
                arrivedAtStop = true;
                counting_ = false;
            }
        }
        return NotFound();
    }

  private:
    void AddHitRecord() {
        // One record per page. Comparing with the last record is enough, because a tour finishes
        // with a page before it goes to the next.
        if (!session_.hits.empty() && session_.hits.back().page == doc_.currentPage) return;
        session_.hits.push_back({doc_.currentPage, HitSnippet(doc_)});
    }

    SearchAnswer Found() {
        if (options_.origin == kHostSearch) {
            // With 3 hits the calls show numbers 1, 2 and 3; the fourth finds number and count
            // equal and closes the search. Until every page is counted the total is not final, so
            // the test waits for that.
            if (session_.currentHit == session_.hitCount && AllPagesCounted()) return NotFound();
            session_.currentHit = session_.currentHit == kNoHitNumber ? 1 : session_.currentHit + 1;
        }
        GetFrameContext().currentPage = doc_.currentPage;
        session_.state = SearchState::Shown;
        // The zoom is set before the scroll, since the hit's place on the screen depends on it.
        if (options_.origin == kHostSearch && doc_.zoom < kHitZoom && !(options_.mode & SearchMode::KeepZoom))
            SetZoom(doc_, kHitZoom);
        ScrollToHit(doc_);
        doc_.tiles.InvalidateAll();
        // The hit was brought into the single-page view; the pages are laid out around it.
        if (PageView view(doc_); view.continuous())
            view.StartContinuousAt(view.CurrentPageAtOrigin(), doc_.zoom);
        if (options_.mode == 1 && session_.currentHit == session_.hitCount) return SearchAnswer::CountReached;
        return SearchAnswer::Found;
    }

    bool AllPagesCounted() const {
        return int32_t(session_.countedPages.size()) >= GetFrameContext().pageCount;
    }

    SearchAnswer NotFound() {
        // Read before the state changes below: a session that has shown a hit ends as
        // SearchedThrough, any other as NotFound. A cancelled search comes through here too and
        // gets the same cleanup.
        const SearchAnswer answer =
            session_.state == SearchState::Shown ? SearchAnswer::SearchedThrough : SearchAnswer::NotFound;
        if (session_.state == SearchState::Shown) session_.state = SearchState::SearchedThrough;
        session_.stopPage = 0;
        session_.position = SearchPosition{};
        GetEngineState().searchJobState = SearchJobState::CleaningUp;
        if (doc_.currentPage != originalPage_) LoadTextPage(doc_, originalPage_);
        ClearPageMarks(doc_);
        doc_.tiles.InvalidateAll();
        ScrollToContent(doc_);
        GetEngineState().searchJobState = SearchJobState::Ended;
        return answer;
    }

    ViewerDocument& doc_;
    const SearchOptions& options_;
    SearchSession& session_;
    PageSearch page_;
    bool counting_ = false, collecting_ = false;
    int32_t originalPage_ = 0;
};

// A new text: counts, hits and position start afresh; whether the last search ran through the
// document still decides where this one starts.
void StartNewSearch(ViewerDocument& doc) {
    // The count and the list of counted pages must be emptied together, or the pages still listed
    // would add nothing to the new count.
    SearchSession& session = doc.text.search;
    session.stopPage = 0;
    session.hitCount = 0;
    session.currentHit = kNoHitNumber;
    session.countedPages.clear();
    session.position = SearchPosition{};
    doc.text.ClearHitList();
    ClearPageMarks(doc);
}

}  // namespace

WString SearchTextFromBytes(const char* text) {
    char16_t units[kMaxSearchUnits + 1] = {};
    int n = MultiByteToWide(kUtf8CodePage, text, -1, units, int(kMaxSearchUnits) + 1);
    // Text that does not convert as UTF-8 is tried again in the locale's code page. If that fails
    // as well the result is empty, which FindText answers with NotFound.
    if (n <= 0 && text && *text)
        n = MultiByteToWide(kLocaleCodePage, text, -1, units, int(kMaxSearchUnits) + 1);
    const size_t length = std::min(size_t(std::max(n, 0)), kMaxSearchUnits);
    size_t end = 0;
    while (end < length && units[end])
        ++end;
    return WString::FromUnits(units, end);
}

SearchAnswer FindText(ViewerDocument& doc, const char* text, const SearchOptions& options) {
    const WString pattern = SearchTextFromBytes(text);
    if (pattern.IsEmpty() || !doc.content || !doc.currentPageObject) return SearchAnswer::NotFound;
    // The session's text is empty after a search that ended without showing a hit, so asking for
    // the same text again also counts from the start.
    if (!(doc.text.search.text == pattern)) StartNewSearch(doc);
    SearchAnswer answer = SearchAnswer::NotFound;
    const int32_t page = doc.currentPage;
    zem_try([&] { answer = DocumentSearch(doc, pattern, options).Run(); },
            [&](int) {
                // Close the search, show the page the search began on, and tell the host.
                EngineTask& task = GetTaskScheduler().current();
                const bool allowed = task.yieldAllowed();
                // Yielding stays off while the old page is loaded and scrolled, and the task's own
                // setting is put back before the error is passed on.
                task.setYieldAllowed(false);
                SearchSession& session = doc.text.search;
                if (session.state == SearchState::Shown) session.state = SearchState::SearchedThrough;
                session.stopPage = 0;
                session.text = WString();
                LoadTextPage(doc, page);
                ScrollToContent(doc);
                EngineState& state = GetEngineState();
                state.searchJobState = SearchJobState::Ended;
                state.searchResult = kSearchFailed;
                SendValueResult(options.origin, options.callback, kSearchFailed);
                task.setYieldAllowed(allowed);
                Rethrow();
            });
    // Only a shown hit makes the next call with this text a further step. A finished list leaves
    // the remembered text as it was.
    if (answer == SearchAnswer::Found || answer == SearchAnswer::CountReached)
        doc.text.search.text = pattern;
    else if (answer != SearchAnswer::ListComplete)
        doc.text.search.text = WString();
    return answer;
}

void ResetSearch(ViewerDocument& doc) {
    StartNewSearch(doc);
    doc.text.search.text = WString();
    // Unlike a change of text, a reset also forgets that the last search ran through, so the next
    // one starts on the current page and not on its neighbour.
    doc.text.search.state = SearchState::Idle;
}

}  // namespace kx
