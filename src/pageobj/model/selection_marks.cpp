/*
 * Finds the further hits that overlap a search hit already known and sets their entries in the
 * mark array. The pattern is classed first, and one that does not repeat itself ends the call with
 * 0. Otherwise the line is searched again from the positions next to the known hit, on the side
 * the direction gives, and each new hit is marked and counted.
 */
#include "pageobj/model/selection_marks.h"

#include "pageobj/model/text_objects.h"

namespace kx {

namespace {

enum class Repetition { None, Uniform, PeriodTwo };

// "aa" is Uniform, "aba" and "abab" are PeriodTwo, and "ab" is None, having no two units that lie
// two apart.
Repetition RepetitionOf(const WString& pattern) {
    const size_t n = pattern.Length();
    const char16_t* units = pattern.Units();
    if (n < 2) return Repetition::None;
    bool uniform = true;
    for (size_t i = 1; i < n && uniform; ++i)
        uniform = units[i] == units[0];
    if (uniform) return Repetition::Uniform;
    if (n < 3) return Repetition::None;
    for (size_t i = 0; i + 2 < n; ++i)
        if (units[i] != units[i + 2]) return Repetition::None;
    return Repetition::PeriodTwo;
}

void Mark(Vector<uint8_t>& marks, ptrdiff_t first, ptrdiff_t count, bool keepKept) {
    for (ptrdiff_t k = first; k < first + count; ++k) {
        // The mark array is not grown here; positions outside it are dropped.
        if (k < 0 || size_t(k) >= marks.size()) continue;
        if (keepKept && marks[k] == uint8_t(SelectionMark::Kept)) continue;
        marks[k] = uint8_t(SelectionMark::Marked);
    }
}

}  // namespace

int MarkRepeatedMatches(const RepeatedMatchSearch& s, Vector<uint8_t>& marks) {
    const Repetition repetition = RepetitionOf(s.pattern);
    if (repetition == Repetition::None) return 0;
    const ptrdiff_t n = static_cast<ptrdiff_t>(s.pattern.Length());
    const bool exact = !s.ignoreCase;
    int found = 0;
    // Only the hits that overlap the one marked are its repetitions: the search itself goes on
    // beyond it. Two steps may come on one hit (period two), which counts once.
    ptrdiff_t last = -1;
    if (s.direction == SearchDirection::Forward) {
        const ptrdiff_t start = s.forwardStart + s.forwardOffset;
        ptrdiff_t p = start;
        for (ptrdiff_t step = 0; step < n - 1; ++step) {
            // For "aba" in "ababa" with start 0, the searches from 1 and 2 both find 2, so found
            // ends at 1.
            const ptrdiff_t h = s.line.Find(s.pattern, ++p, exact);
            if (h < 0 || h >= start + n || h == last) continue;
            last = h;
            ++found;
            // A uniform hit lies one unit past the one before, so only its last unit is new: "aa"
            // at 1 marks 2.
            if (repetition == Repetition::Uniform)
                Mark(marks, h + n - 1, 1, false);
            else
                Mark(marks, h, n, true);
        }
        return found;
    }
    ptrdiff_t p = s.backwardStart;
    for (ptrdiff_t step = 0; step < n - 1; ++step) {
        if (--p < 0) continue;
        const ptrdiff_t h = s.line.ReverseFind(s.pattern, p, exact);
        if (h < 0 || h <= s.backwardStart - n || h == last) continue;
        last = h;
        ++found;
        // Going backward, the new unit is the first of the hit.
        if (repetition == Repetition::Uniform)
            Mark(marks, h, 1, false);
        else
            Mark(marks, h, n, true);
    }
    return found;
}

}  // namespace kx
