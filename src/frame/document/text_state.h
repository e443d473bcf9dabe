// What the text features of the view keep between requests: where the last text run ended, how
// far the search has gone, and what a touch selected or a tap marked. One per open document; none
// of it is saved.
#pragma once

#include <cstdint>

#include "base/allocator.h"
#include "base/geometry.h"
#include "base/wstring.h"

namespace kx {

class PageObjectPage;

// A place in a page's text: a text box in drawing order, one of its lines, a unit of that line.
struct TextPlace {
    int32_t object = -1, line = -1, unit = -1;
    bool valid() const { return object >= 0; }
};

// The last text run: its page (0 none), its first marked unit and the first unit not taken.
struct TextRunRange {
    int32_t page = 0;
    TextPlace start, end;
};

enum class SearchState : int8_t { Idle = 0, Shown = 1, SearchedThrough = 2 };

// Where the search stands on the current page.
struct SearchPosition {
    int32_t direction = -1;  // 1 forward, 0 backward, -1 page not searched yet
    int32_t object = 0;      // drawing position of the box that holds the current hit
    int32_t hit = -1;        // its first unit in the box's text, -1 none
    int32_t matchLength = 0;
    int32_t line = 0;  // the line of the hit's first unit
};

struct SearchHitRecord {
    int32_t page = 0;
    char* snippet = nullptr;  // main heap, NUL-terminated UTF-8
};

struct SearchSession {
    WString text;  // empty while no search runs
    bool wholeWord = false, matchCase = false, backward = false;
    int32_t stopPage = 0;
    SearchState state = SearchState::Idle;
    int32_t hitCount = 0;
    int32_t currentHit = 0xFFFF;  // none
    Vector<int32_t> countedPages;
    Vector<SearchHitRecord> hits;
    SearchPosition position;
};

// The touch-string and link answers, in UTF-8 on the main heap.
struct TouchState {
    char* resultText = nullptr;
    int32_t resultLength = 0;
    int32_t touchStringPage = 0;  // the page of the last touch selection, 0 none
    int32_t markedLink = -1;      // the hyperlink marked by a first tap
    uint8_t linkLookup = 0;       // set by event 53: taps look links up without a result pointer
    WString pendingAnchor;        // the named place on the next page shown, empty for none
    // The selection: its box, line, first unit and length.
    int32_t object = -1, line = -1, first = 0, length = 0;
    // Twips: the marked characters of the selection's first row, and its last character on a
    // further row (all 0 when it has one row).
    Rect startMark{0, 0, 0, 0}, endMark{0, 0, 0, 0};
};

// What SetTouchStringState does with the touch selection: forget it, or mark its characters
// again on a page that came back without them (marks are not kept with a stored page).
enum class TouchStringState : uint8_t { Cleared, Reapplied };

struct TextViewState {
    TextViewState() = default;
    ~TextViewState();
    TextViewState(const TextViewState&) = delete;
    TextViewState& operator=(const TextViewState&) = delete;

    void ClearResultText();
    void ClearHitList();

    TextRunRange run;
    SearchSession search;
    TouchState touch;
};

// Clears the touch selection, or marks its characters again when `page` (number `pageNumber`)
// is the page it was made on.
void SetTouchStringState(TextViewState& text, PageObjectPage* page, int32_t pageNumber,
                         TouchStringState state);

}  // namespace kx
