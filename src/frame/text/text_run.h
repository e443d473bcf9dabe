// Text runs: the host reads the current page's text piece by piece (event 57). A run is taken in
// reading order from the start of the page, on from the last run, back before it, from the word
// under a point, or one text box at a time; it can be marked and scrolled to, moves on to the next
// or previous page when a page has no text left, and reaches the host as UTF-8 (result kind 26).
#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "kxengine/results.h"
#include "kxengine/text.h"

namespace kx {

class ViewerDocument;

namespace TextRunFlag {
inline constexpr uint16_t WordAtPoint = KX_TEXT_RUN_WORD_AT_POINT;
inline constexpr uint16_t BetweenPoints = KX_TEXT_RUN_BETWEEN_POINTS;
inline constexpr uint16_t Marking = KX_TEXT_RUN_MARK;
inline constexpr uint16_t Scrolling = KX_TEXT_RUN_SCROLL;
inline constexpr uint16_t WordBounds = KX_TEXT_RUN_WORD_BOUNDS;
inline constexpr uint16_t Paragraphs = KX_TEXT_RUN_PARAGRAPHS;
inline constexpr uint16_t Clear = 0xFFFF;  // forget the last run; an empty answer
}  // namespace TextRunFlag

enum class TextRunMode : int32_t { FromStart = 0, Next = 1, Previous = 2 };

struct TextRunRequest {
    uint16_t flags = 0;
    int32_t limit = -1;  // a run holds at most limit + 1 units; -1 no bound; 0 clears
    TextRunMode mode = TextRunMode::FromStart;
    Point first, second;  // screen pixels
};

// Collects the run and sends it through `callback` (kind 26, source 57) on the host's stack.
// 0 when the document has no content or current page, else 1.
int CollectTextRun(ViewerDocument& doc, const TextRunRequest& request, KxResultCallback callback);

}  // namespace kx
