// Text search over the pages of the open document. A search walks the pages from the current
// position, marks the hits of each page it reads (the current hit apart from the others), makes
// the hit's page current and scrolls the hit into view. It can also count the document's hits
// first and collect a list of hits with a snippet of text around each.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kxengine/results.h"

namespace kx {

class ViewerDocument;
class WString;

enum class SearchAnswer : int32_t {
    NotFound = 0,
    Found = 1,
    SearchedThrough = 16,  // nothing further after hits were shown: the document was searched through
    CountReached = 48,     // counting: the last counted hit has been reached
    ListComplete = 64,     // the hit list holds every page's first hit
};

namespace SearchMode {
inline constexpr int32_t FindNext = 0;
inline constexpr int32_t CollectList = 2;
inline constexpr int32_t KeepZoom = 1 << 4;
}  // namespace SearchMode

struct SearchOptions {
    bool wholeWord = false;
    bool matchCase = false;
    bool backward = false;
    int32_t mode = SearchMode::FindNext;  // non-zero: count the document's hits first
    int32_t startPage = 0;                // 0: the current page
    uint16_t origin = 45;                 // the event that asked; 45 is the host's search
    KxResultCallback callback = nullptr;  // for the progress of counting and for failures
};

// The longest search text, in UTF-16 units, that a search takes; longer texts are cut.
inline constexpr size_t kMaxSearchUnits = 256;

// Searches for `text` (UTF-8, else the locale's code page). Runs on the worker; may yield
// between pages.
SearchAnswer FindText(ViewerDocument& doc, const char* text, const SearchOptions& options);

// Forgets the running search: its text, counts, hit list, position and the page's marks.
void ResetSearch(ViewerDocument& doc);

// The search text as the search compares it.
WString SearchTextFromBytes(const char* text);

}  // namespace kx
