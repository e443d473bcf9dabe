/*
 * Selects one word of the current page, either under a touched point or by stepping from the word
 * selected last, and stores its text as UTF-8. The page's text is flattened into one list of
 * units, a word is found as a pair of indices into it, and the text is converted before any mark
 * changes. The place, length and mark rectangles kept in doc.text.touch carry the selection from
 * one call to the next: stepping starts from them, and the old marks are cleared through them.
 */
#include "frame/text/touch_text.h"

#include <algorithm>
#include <compare>
#include <cstdlib>

#include "base/heap.h"
#include "frame/document/frame_accessors.h"
#include "frame/document/frame_context.h"
#include "frame/document/viewer_document.h"
#include "frame/text/page_text.h"
#include "frame/text/text_separators.h"
#include "pageobj/model/text_objects.h"

namespace kx {

namespace {

constexpr uint8_t kSelectedMark = uint8_t(SelectionMark::Kept);
// Hebrew and Arabic blocks; a word's first unit is tested against this range.
constexpr char16_t kRightToLeftFirst = 0x0590, kRightToLeftLast = 0x06FF;

// Since both ends are inclusive, a word holds at least one unit, and its length is last - first +
// 1.
struct Word {
    size_t first = 0, last = 0;  // indices into the page's units, inclusive
};

// The word around unit i, or nothing when i is a separator.
std::optional<Word> WordAround(const PageUnits& units, size_t i) {
    if (IsWordSeparator(units[i].unit)) return std::nullopt;
    Word word{i, i};
    // The same-line test keeps a word from running over a line end, which Select relies on, as it
    // marks one line only. In "go, now", starting at index 5 gives first 4 and last 6, while index
    // 2, the comma, gives no word.
    while (word.first > 0 && units.SameLine(word.first - 1, i) &&
           !IsWordSeparator(units[word.first - 1].unit))
        --word.first;
    while (word.last + 1 < units.size() && units.SameLine(word.last + 1, i) &&
           !IsWordSeparator(units[word.last + 1].unit))
        ++word.last;
    return word;
}

bool Contains(const Rect& r, Point p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

class TouchSelector {
  public:
    // Dereferences the current page object, so the caller must have checked that there is one.
    explicit TouchSelector(ViewerDocument& doc) : doc_(doc), units_(doc, *doc.currentPageObject) {}

    // The word the mode asks for, looked for over the readable lines of the page in reading
    // order; nothing when there is none.
    std::optional<Word> TouchTextWord(TouchMode mode, std::optional<Point> point) {
        if (units_.empty()) return std::nullopt;
        // A point takes precedence: the mode is then ignored.
        if (point) return WordAtPoint(*point);
        const TouchState& touch = doc_.text.touch;
        const bool selected = touch.object >= 0 && touch.length > 0;
        const bool forward = mode == TouchMode::NextWord || mode == TouchMode::NextFromPosition;
        // With nothing selected, stepping forward starts at the page's first word and stepping
        // back at its last.
        if (!selected) return forward ? FirstWordFrom(0) : LastWordBefore(units_.size());
        const size_t first = units_.IndexAtOrAfter({touch.object, touch.line, touch.first});
        if (mode == TouchMode::NextWord) return NearestWord(first, /*forward=*/true);
        if (mode == TouchMode::PreviousWord) return NearestWord(first, /*forward=*/false);
        // These modes go by reading order alone, without measuring rows. A selection at index 4
        // with length 3 continues forward from 7, or back from 3.
        return forward ? FirstWordFrom(first + size_t(touch.length)) : LastWordBefore(first);
    }

    void Select(const Word& word) {
        // Must come before touch is overwritten below, because it finds the old marks through the
        // old place.
        ClearPreviousSelection();
        const TextPlace& place = units_[word.first].place;
        auto* box = ObjectAs<PageTextBox>(doc_.currentPageObject->GetObject(size_t(place.object)));
        PageTextLine& line = *box->runs[size_t(place.line)];
        std::fill(line.marks.begin(), line.marks.end(), uint8_t(0));
        // The marks are addressed by the unit's index within its line, not by its index in the
        // page's list.
        for (size_t i = word.first; i <= word.last; ++i)
            line.marks[size_t(units_[i].place.unit)] = kSelectedMark;
        doc_.currentPageObject->hasSelectionMarks = 1;
        TouchState& touch = doc_.text.touch;
        touch.object = place.object;
        touch.line = place.line;
        touch.first = place.unit;
        touch.length = int32_t(word.last - word.first + 1);
        SetMarkRects(word, line);
    }

    Vector<char16_t> Text(const Word& word) const {
        Vector<char16_t> text;
        for (size_t i = word.first; i <= word.last; ++i)
            text.push_back(units_[i].unit);
        // PDF text is held in visual order: a right-to-left word reads the other way.
        const bool pdf = doc_.content && doc_.content->info.Source() == SourceKind::Pdf;
        // Only the first unit decides, and the whole word is then reversed.
        if (pdf && text[0] >= kRightToLeftFirst && text[0] <= kRightToLeftLast)
            std::reverse(text.begin(), text.end());
        return text;
    }

  private:
    // The start mark spans the marked characters that share the first one's top; the end mark is
    // the last one on another row.
    void SetMarkRects(const Word& word, const PageTextLine& line) {
        TouchState& touch = doc_.text.touch;
        const auto rect = [&](size_t i) { return line.charRects[size_t(units_[i].place.unit)]; };
        touch.startMark = rect(word.first);
        // An all-zero end mark means that the word stays on one row; SelectionRect reads it that
        // way.
        touch.endMark = {0, 0, 0, 0};
        for (size_t i = word.first + 1; i <= word.last; ++i) {
            const Rect r = rect(i);
            // Rows are told apart by exactly equal tops. With tops 10, 10 and 30, the start mark
            // covers the first two characters and the end mark is the third.
            if (r.top == touch.startMark.top) {
                touch.startMark.left = std::min(touch.startMark.left, r.left);
                touch.startMark.right = std::max(touch.startMark.right, r.right);
                touch.startMark.bottom = std::max(touch.startMark.bottom, r.bottom);
            } else {
                touch.endMark = r;
            }
        }
    }

    std::optional<Word> FirstWordFrom(size_t i) const {
        for (; i < units_.size(); ++i)
            if (auto word = WordAround(units_, i)) return word;
        return std::nullopt;
    }
    std::optional<Word> LastWordBefore(size_t i) const {
        // The index is exclusive, and it is tested before it is decremented, so 0 ends the loop
        // instead of wrapping around.
        while (i-- > 0)
            if (auto word = WordAround(units_, i)) return word;
        return std::nullopt;
    }

    PageTextLine& LineOf(size_t i) const {
        const TextPlace& place = units_[i].place;
        auto* box = ObjectAs<PageTextBox>(doc_.currentPageObject->GetObject(size_t(place.object)));
        return *box->runs[size_t(place.line)];
    }
    static bool HasRects(const PageTextLine& line) {
        // One non-zero edge in any character's rectangle is enough for the line to count as
        // measured.
        return std::any_of(line.charRects.begin(), line.charRects.end(),
                           [](const Rect& r) { return r.left || r.top || r.right || r.bottom; });
    }
    Rect WordRect(const Word& word) const {
        const PageTextLine& line = LineOf(word.first);
        const auto rect = [&](size_t i) { return line.charRects[size_t(units_[i].place.unit)]; };
        Rect r = rect(word.first);
        for (size_t i = word.first + 1; i <= word.last; ++i)
            r = Union(r, rect(i));
        return r;
    }
    static Rect Union(const Rect& a, const Rect& b) {
        return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
    }
    Rect SelectionRect() const {
        const TouchState& touch = doc_.text.touch;
        const Rect& end = touch.endMark;
        const bool hasEnd = end.left || end.top || end.right || end.bottom;
        return hasEnd ? Union(touch.startMark, end) : touch.startMark;
    }

    // How far a word lies from the selection: rows first, then across the row from the
    // selection's centre to the word's near edge.
    struct Distance {
        int64_t vertical, horizontal;
        // The default comparison goes by declaration order, so vertical must stay first: {0, 900}
        // is nearer than {1, 0}.
        auto operator<=>(const Distance&) const = default;
    };
    static Distance DistanceFrom(const Rect& selection, const Rect& word) {
        // Widened before adding, so that large coordinates cannot overflow 32 bits.
        const int64_t centre = (int64_t{selection.left} + selection.right) / 2;
        const int64_t middle = (int64_t{word.left} + word.right) / 2;
        // The side is chosen by the word's middle. For a selection from 100 to 200 the centre is
        // 150: a word from 180 to 240 lies 30 away, measured from its left edge, and one from 40
        // to 100 lies 50 away, measured from its right edge.
        const int64_t across = centre <= middle ? word.left - centre : centre - word.right;
        return {std::abs(int64_t{selection.bottom} - word.bottom), std::abs(across)};
    }

    // The next (or previous) word is the nearest one on a row below (or above) the selection,
    // from the selection's box on (or back from its box's end). A line that has never been drawn
    // has no rectangles to measure: its first word met is taken at once.
    std::optional<Word> NearestWord(size_t selectionFirst, bool forward) const {
        const TouchState& touch = doc_.text.touch;
        // Needs a length above zero, which TouchTextWord has checked before it calls this.
        const size_t selectionLast = selectionFirst + size_t(touch.length) - 1;
        const Rect selection = SelectionRect();
        std::optional<Word> best;
        Distance bestDistance{};
        const auto consider = [&](const Word& word) -> bool {  // true: take it now
            if (word.last >= selectionFirst && word.first <= selectionLast) return false;
            if (!HasRects(LineOf(word.first))) return true;
            const Rect r = WordRect(word);
            // The comparison is strict, so a word on the selection's own row, with the same top
            // and bottom, is passed over even when it follows directly.
            if (forward ? r.top <= selection.top : r.bottom >= selection.bottom) return false;
            const Distance distance = DistanceFrom(selection, r);
            // On a tie the word met first stays: the earlier one in reading order going forward,
            // the later one going back.
            if (!best || distance < bestDistance) {
                best = word;
                bestDistance = distance;
            }
            return false;
        };
        if (forward) {
            // Starts at the beginning of the selection's box, not after the selection, so words
            // that come earlier in the box but lie lower on the page are weighed too.
            for (size_t i = units_.IndexAtOrAfter({touch.object, 0, 0}); i < units_.size(); ++i) {
                const std::optional<Word> word = WordAround(units_, i);
                if (!word) continue;
                if (consider(*word)) return word;
                // Jumps to the word's end, so that each word is weighed once and not once per
                // unit.
                i = word->last;
            }
        } else {
            for (size_t i = units_.FirstOfBoxAfter({touch.object, 0, 0}); i-- > 0;) {
                const std::optional<Word> word = WordAround(units_, i);
                if (!word) continue;
                if (consider(*word)) return word;
                i = word->first;
            }
        }
        return best;
    }

    std::optional<Word> WordAtPoint(Point p) {
        // Remembers the box measured last, so that consecutive units of one box measure it only
        // once; -1 stands for none yet.
        int32_t measured = -1;
        for (size_t i = 0; i < units_.size(); ++i) {
            const TextPlace& place = units_[i].place;
            auto* box = ObjectAs<PageTextBox>(doc_.currentPageObject->GetObject(size_t(place.object)));
            const ObjectBounds b = box->Placement(IsReflowMode(doc_));
            // The box's top is its larger y here: with top 300 and height 100 it takes y from 200
            // up to, but not including, 300.
            if (p.x < b.left || p.x >= b.left + b.width || p.y < b.top - b.height || p.y >= b.top) continue;
            if (measured != place.object) {
                // Has to precede the read of charRects below, which tests the point against single
                // characters.
                MeasureTextBox(doc_, *box);
                measured = place.object;
            }
            if (!Contains(box->runs[size_t(place.line)]->charRects[size_t(place.unit)], p)) continue;
            // When the unit hit is a separator the scan goes on. Character rectangles include
            // their edges, so a neighbour that shares the touched edge can still give a word.
            if (auto word = WordAround(units_, i)) return word;
        }
        return std::nullopt;
    }

    void ClearPreviousSelection() {
        const TouchState& touch = doc_.text.touch;
        if (touch.object < 0) return;
        auto* box = ObjectAs<PageTextBox>(doc_.currentPageObject->GetObject(size_t(touch.object)));
        // The stored place may not fit the page's present objects; without a text box or a line at
        // that index, no marks are touched.
        if (!box || touch.line < 0 || size_t(touch.line) >= box->runs.size()) return;
        PageTextLine& line = *box->runs[size_t(touch.line)];
        // Clipped to the marks the line has: first 5 and length 4 on a line with 7 marks clears 5
        // and 6.
        for (int32_t i = touch.first; i < touch.first + touch.length && size_t(i) < line.marks.size(); ++i)
            if (i >= 0) line.marks[size_t(i)] = 0;
    }

    ViewerDocument& doc_;
    PageUnits units_;
};

}  // namespace

bool TouchTextSelect(ViewerDocument& doc, TouchMode mode, std::optional<Point> point) {
    if (!doc.currentPageObject) return false;
    TouchSelector selector(doc);
    const std::optional<Word> word = selector.TouchTextWord(mode, point);
    if (!word) return false;
    const Vector<char16_t> text = selector.Text(*word);
    int32_t bytes = 0;
    char* utf8 = NewUtf8Text(text.data(), text.size(), &bytes);
    // Leaving here keeps the previous selection, its marks and its result text as they were.
    if (!utf8) return false;
    selector.Select(*word);
    // Comes before the new pointer is stored, since clearing afterwards would drop the new text.
    doc.text.ClearResultText();
    doc.text.touch.resultText = utf8;
    doc.text.touch.resultLength = bytes;
    return true;
}

}  // namespace kx
