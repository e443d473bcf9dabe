#include "pageobj/draw/text_box_script.h"

#include <algorithm>
#include <cstdint>

#include "graphics/text/complex_script.h"
#include "pageobj/model/text_objects.h"

namespace kx {
namespace {

// Where the character at old index i of a run stands after composing: a mark that went into the
// letter before it counts as that letter, or, for a position that starts a stretch, as the
// character after it.
size_t NewIndex(const Vector<uint32_t>& sources, size_t i, bool startsStretch) {
    const auto after = std::upper_bound(sources.begin(), sources.end(), i);
    size_t index = static_cast<size_t>(after - sources.begin());
    if (index > 0 && (!startsStretch || sources[index - 1] == i)) --index;
    return index;
}

// Keeps a per-character array in step with its run: the composed letter takes what its base had
// (or the sum over its units, for widths). An array shorter than the old run is not per character.
template <bool kSum = false, typename T>
void Compact(Vector<T>& values, const Vector<uint32_t>& sources, size_t oldLength) {
    if (values.size() < oldLength) return;
    for (size_t k = 0; k < sources.size(); ++k) {
        const size_t end = k + 1 < sources.size() ? sources[k + 1] : oldLength;
        T value = values[sources[k]];
        if constexpr (kSum)
            for (size_t i = sources[k] + 1; i < end; ++i)
                value += values[i];
        values[k] = value;
    }
    values.erase(values.begin() + static_cast<ptrdiff_t>(sources.size()),
                 values.begin() + static_cast<ptrdiff_t>(oldLength));
}

struct RunChange {
    size_t oldStart = 0, newStart = 0, oldLength = 0;
    Vector<uint32_t> sources;  // empty when the run kept its characters
};

// The box-wide character position p after composing; `last` for an inclusive end.
int16_t MovePosition(const Vector<RunChange>& changes, int32_t p, bool last) {
    for (const RunChange& run : changes) {
        if (p < 0 || size_t(p) >= run.oldStart + run.oldLength) continue;
        if (size_t(p) < run.oldStart) break;
        const size_t i = size_t(p) - run.oldStart;
        const size_t moved = run.sources.empty() ? i : NewIndex(run.sources, i, !last);
        return static_cast<int16_t>(run.newStart + moved);
    }
    if (p < 0 || changes.empty()) return static_cast<int16_t>(p);
    const RunChange& end = changes.back();
    return static_cast<int16_t>(
        int64_t{p} - int64_t(end.oldStart + end.oldLength) +
        int64_t(end.newStart + (end.sources.empty() ? end.oldLength : end.sources.size())));
}

bool AnyCharIn(const PageTextBox& box, char16_t from, char16_t to) {
    for (const auto& run : box.runs)
        if (run && std::any_of(run->chars.begin(), run->chars.end(),
                               [&](char16_t ch) { return ch >= from && ch <= to; }))
            return true;
    return false;
}

constexpr char16_t kCombiningMarksFirst = 0x0300, kCombiningMarksLast = 0x036F;
constexpr char16_t kThaiNoYoYing = 0x0E0D, kThaiThoThan = 0x0E10;

}  // namespace

bool ComposeTextBoxMarks(PageTextBox& box) {
    if (!AnyCharIn(box, kCombiningMarksFirst, kCombiningMarksLast)) return false;
    Vector<RunChange> changes(box.runs.size());
    Vector<ShapingRun> runs;
    for (size_t r = 0; r < box.runs.size(); ++r) {
        PageTextLine* run = box.runs[r].get();
        changes[r].oldLength = run ? run->chars.size() : 0;
        if (r > 0) changes[r].oldStart = changes[r - 1].oldStart + changes[r - 1].oldLength;
        runs.push_back(run ? ShapingRun{&run->chars, &run->marks, &changes[r].sources} : ShapingRun{});
    }
    if (!ComposeCombiningMarks(runs)) return false;
    for (size_t r = 0; r < box.runs.size(); ++r) {
        RunChange& change = changes[r];
        PageTextLine* run = box.runs[r].get();
        if (run && change.sources.size() == change.oldLength) change.sources.clear();
        if (r > 0) {
            const RunChange& before = changes[r - 1];
            change.newStart =
                before.newStart + (before.sources.empty() ? before.oldLength : before.sources.size());
        }
        if (!run || change.sources.empty()) continue;
        Compact(run->positions, change.sources, change.oldLength);
        Compact(run->advances, change.sources, change.oldLength);
        Compact(run->charRects, change.sources, change.oldLength);
        Compact</*kSum=*/true>(run->breakWidths, change.sources, change.oldLength);
    }
    for (const auto& range : box.directionRuns) {
        if (!range) continue;
        range->first = MovePosition(changes, range->first, false);
        range->last = MovePosition(changes, range->last, true);
    }
    for (ReflowRow& row : box.reflowRows) {
        if (row.endRun < 0 || size_t(row.endRun) >= changes.size()) continue;
        const RunChange& change = changes[size_t(row.endRun)];
        if (!change.sources.empty() && row.endChar >= 0)
            row.endChar = static_cast<int32_t>(size_t(row.endChar) >= change.oldLength
                                                   ? change.sources.size()
                                                   : NewIndex(change.sources, size_t(row.endChar), true));
    }
    return true;
}

bool SubstituteTextBoxThaiForms(PageTextBox& box) {
    // Only the consonants between these two have a descender.
    if (!AnyCharIn(box, kThaiNoYoYing, kThaiThoThan)) return false;
    Vector<ShapingRun> runs;
    for (const auto& run : box.runs)
        if (run) runs.push_back({&run->chars, nullptr});
    return ThaiPuaSubstitute(runs);
}

}  // namespace kx
