#include "wordproc/layout/line_break_rules.h"

#include "graphics/text/complex_script.h"
#include "wordproc/layout/line_layout_state.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/font_table.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_defaults.h"
#include "wordproc/model/wp_document.h"

namespace kx {

namespace {

constexpr bool In(char16_t c, char16_t first, char16_t last) {
    return c >= first && c <= last;
}

constexpr char16_t kHyphen = 0x2D;
constexpr uint8_t kKeepLatinWords = 0x40;     // ParaProps::alignFlags
constexpr uint8_t kKeepEastAsianRuns = 0x80;  // ParaProps::alignFlags
// A face whose name starts with these two units lets East Asian text break anywhere.
constexpr char16_t kBreakAnywhereFace[2] = {0xFF2D, 0xFF33};

const LineBreakRules& Rules() {
    static const LineBreakRules defaults;
    return gWpDefaults ? gWpDefaults->lineBreakRules : defaults;
}

bool IsTextAttr(const TextAttr& a) {
    return a.kind == CellKind::Text || (a.kind == CellKind::Field && (a.cellFlags & CellFlag::kCountsAsText));
}

// The view of the line's cells that the rules read.
class RuleCells {
  public:
    explicit RuleCells(const LineLayoutState& state) : state_(state), n_(state.cellCount()) {}

    int32_t count() const { return n_; }
    const CharCell& cell(int32_t i) const { return *state_.cells->at(i); }
    const TextAttr& attr(int32_t i) const { return state_.attrTable->at(cell(i).attr); }
    bool isText(int32_t i) const { return IsTextAttr(attr(i)); }
    char16_t unit(int32_t i) const { return cell(i).unit; }
    bool isLabelText(int32_t i) const { return isText(i) && (attr(i).cellFlags & CellFlag::kLabelText); }
    bool isAnchor(int32_t i) const { return attr(i).kind == CellKind::Anchor; }
    const FrameNode* anchoredFrame(int32_t i) const { return cell(i).frameById(state_.document); }
    bool isFloatingAnchor(int32_t i) const {
        const FrameNode* f = isAnchor(i) ? anchoredFrame(i) : nullptr;
        return f && f->positionFlags() == 0;
    }
    bool isInlineAnchor(int32_t i) const {
        const FrameNode* f = isAnchor(i) ? anchoredFrame(i) : nullptr;
        return f && f->positionFlags() != 0;
    }
    bool breaksAnywhere(int32_t i) const {
        const FontTable* fonts = state_.document ? state_.document->fontTable.get() : nullptr;
        const char16_t* face = fonts ? fonts->faceName(attr(i).eastAsianFace) : nullptr;
        return face && face[0] == kBreakAnywhereFace[0] && face[1] == kBreakAnywhereFace[1];
    }
    bool fromWordReader() const { return state_.document && state_.document->fromWordReader(); }
    uint8_t alignFlags() const { return state_.paraProps ? state_.paraProps->alignFlags : 0; }

  private:
    const LineLayoutState& state_;
    int32_t n_;
};

bool IsLatinWordChar(const RuleCells& cells, int32_t k) {
    if (!cells.isText(k)) return false;
    const char16_t c = cells.unit(k);
    const bool latin =
        In(c, 0x21, 0x24F) || In(c, 0x300, 0x36F) || In(c, 0x1E00, 0x1EFF) || IsSpacedAlphabet(c);
    return latin && c != kHyphen && !IsBreakOpportunity(c, cells.attr(k).cellFlags);
}

bool IsEastAsianWordChar(const RuleCells& cells, int32_t k) {
    if (!cells.isText(k)) return false;
    const char16_t c = cells.unit(k);
    if (In(c, 0x21, 0x7F)) return c != kHyphen;
    return c > 0x80 && !IsBreakOpportunity(c, cells.attr(k).cellFlags);
}

enum class WalkStep { Continue, ContinueOutsideWord, Stop };

// What a cell that is not a word character does to a backward walk over a word: a floating anchor
// of a Word document belongs to its word, anything else is the boundary.
WalkStep AtBoundary(const RuleCells& cells, int32_t k) {
    if (cells.isFloatingAnchor(k) && cells.fromWordReader()) return WalkStep::ContinueOutsideWord;
    return WalkStep::Stop;
}

// The break after the boundary at k: a tab begins the next line, other boundary cells end this one.
int32_t BreakAtBoundary(const RuleCells& cells, int32_t k) {
    return cells.isText(k) && cells.unit(k) == 9 ? k : k + 1;
}

int32_t LatinWordBreak(const RuleCells& cells, int32_t b) {
    const bool eastAsianRuns = cells.alignFlags() & kKeepEastAsianRuns;
    int32_t runStart = b;
    bool runOpen = true;
    for (int32_t k = b - 1; k > 0; --k) {
        if (cells.isLabelText(k)) return b;
        if (IsLatinWordChar(cells, k)) {
            if (runOpen) runStart = k;
            continue;
        }
        if (eastAsianRuns && cells.isText(k) && cells.unit(k) > 0x80 &&
            !IsBreakOpportunity(cells.unit(k), cells.attr(k).cellFlags)) {
            if (cells.breaksAnywhere(k)) return k;
            runOpen = false;
            continue;
        }
        if (AtBoundary(cells, k) == WalkStep::ContinueOutsideWord) {
            runOpen = false;
            continue;
        }
        return BreakAtBoundary(cells, k);
    }
    // No boundary on the line: a word longer than the line breaks where it overflowed, unless a run
    // of word characters ends at the break behind something that is not one.
    return runStart >= 2 && runStart < b ? runStart : b;
}

int32_t EastAsianWordBreak(const RuleCells& cells, int32_t b) {
    if (cells.isText(b - 1) &&
        (BreaksBesideAnyCharacter(cells.unit(b)) || BreaksBesideAnyCharacter(cells.unit(b - 1))))
        return b;
    for (int32_t k = b - 1; k > 0; --k) {
        if (cells.isLabelText(k)) return b;
        if (IsEastAsianWordChar(cells, k)) {
            if (cells.unit(k) > 0x80 && cells.breaksAnywhere(k)) return k;
            continue;
        }
        if (AtBoundary(cells, k) == WalkStep::ContinueOutsideWord) continue;
        return BreakAtBoundary(cells, k);
    }
    return b;
}

bool IsArabicIndicDigit(char16_t c) {
    return In(c, 0x0660, 0x066D);
}

bool IsNumberSeparator(char16_t c) {
    return c == 0x2C || c == 0x3A || c == 0x2E || c == 0x060C;
}

int32_t RightToLeftWordBreak(const RuleCells& cells, int32_t b) {
    int32_t candidate = b;
    for (int32_t k = b - 1; k >= 0; --k) {
        if (cells.isLabelText(k)) return b;
        if (!cells.isText(k)) return candidate;
        const char16_t c = cells.unit(k);
        if (IsHebrewOrArabic(c)) {
            candidate = k;
        } else if (IsNumberSeparator(c)) {
            if (k + 1 < cells.count() && IsArabicIndicDigit(cells.unit(k + 1))) candidate = k;
        } else {
            return candidate;
        }
    }
    return b;
}

int32_t ThaiClusterBreak(const RuleCells& cells, int32_t b) {
    for (int32_t k = b; k > 0; --k) {
        if (cells.isLabelText(k)) return b;
        if (!cells.isText(k - 1) || !IsThai(cells.unit(k - 1))) return k;
        if (!ThaiCanCombine(cells.unit(k - 1), cells.unit(k))) return k;
    }
    return b;
}

}  // namespace

// Chinese and Japanese text has no spaces between its words: a line may break beside any of its
// ideographs, kana and full-width punctuation even where East Asian runs are kept whole, which holds
// for scripts that set their words apart, such as Hangul.
bool BreaksBesideAnyCharacter(char16_t c) {
    return In(c, 0x3000, 0x30FF) || In(c, 0x3400, 0x4DBF) || In(c, 0x4E00, 0x9FFF) || In(c, 0xF900, 0xFAFF) ||
           In(c, 0xFF00, 0xFF60);
}

bool IsLatinLike(char16_t c) {
    return In(c, 0x0000, 0x024F) || In(c, 0x0300, 0x036F) || In(c, 0x1E00, 0x1EFF);
}

bool IsSpacedAlphabet(char16_t c) {
    return In(c, 0x0370, 0x052F) || In(c, 0x0531, 0x058F) || In(c, 0x10A0, 0x10FF) || In(c, 0x1F00, 0x1FFF);
}

bool IsHebrewOrArabic(char16_t c) {
    return In(c, 0x0590, 0x06FF);
}

bool IsThai(char16_t c) {
    return In(c, 0x0E01, 0x0E5B);
}

bool IsBreakOpportunity(char16_t c, uint8_t flags) {
    switch (c) {
        case 9:
        case 10:
        case 11:
        case 12:
        case 32:
        case 0x81:
        case 0x82:
        case 0x83:
            return true;
        case 0x80:
            return flags == 2;
        default:
            return false;
    }
}

bool IsHangingPunctuation(const LineLayoutState& state, int32_t index) {
    const RuleCells cells(state);
    if (index < 0 || index >= cells.count() || !cells.isText(index)) return false;
    const char16_t c = cells.unit(index);
    if (!Rules().isHangingChar(c)) return false;
    return !(index > 0 && cells.isText(index - 1) && cells.unit(index - 1) == c);
}

int32_t CountHangingCells(const CharArray& cells, int32_t index, bool withLabels) {
    const int32_t n = cells.count();
    if (index < 0 || index >= n) return 0;
    int32_t count = 1;
    for (int32_t k = index; k < n; ++k, ++count) {
        const CharCell& cell = *cells.at(k);
        const CellKind kind = cell.attrKind();
        const uint8_t flags = cell.attrFlags();
        if (cell.isPlainText()) {
            if (cell.unit == 10 || cell.unit == 11) return count;
            if (cell.unit == 32) continue;
            if (withLabels && (flags & CellFlag::kLabelText)) continue;
            return count - 1;
        }
        if (kind == CellKind::Field && (flags & CellFlag::kFieldEnd)) continue;
        if (kind == CellKind::Bookmark) {
            if (flags & 0x02) continue;
            const CharCell* following = cells.at(k + 1);
            if ((flags & 0x01) && following && following->attrKind() == CellKind::Bookmark &&
                following->attrFlags() != 0)
                continue;
        }
        return count - 1;
    }
    return count - 1;
}

int32_t ApplyLineBreakRules(const LineLayoutState& state, int32_t b) {
    const RuleCells cells(state);
    const int32_t n = cells.count();
    if (b <= 0 || b >= n || !cells.isText(b)) return b;
    int32_t s = b;
    if (Rules().isNotAtLineStart(cells.unit(b))) {
        int32_t k = b;
        while (k >= 0 && cells.isText(k) && Rules().isNotAtLineStart(cells.unit(k)))
            --k;
        // Every cell up to the break is in the list, or the walk reached the line's first cell: moving
        // the break there would leave nothing on the line, so it stays.
        if (k <= 0) return b;
        s = k;
    }
    const int32_t e = s - 1;
    if (cells.isText(e) && Rules().isNotAtLineEnd(cells.unit(e))) {
        int32_t k = e;
        while (k >= 0 && cells.isText(k) && Rules().isNotAtLineEnd(cells.unit(k)))
            --k;
        if (k < 0) return b;
        return k + 1;
    }
    return s;
}

int32_t FindWordBreak(const LineLayoutState& state, int32_t b) {
    const RuleCells cells(state);
    if (b <= 0 || b >= cells.count() || !cells.isText(b)) return b;
    const char16_t c = cells.unit(b);
    const uint8_t align = cells.alignFlags();
    // A break that falls on a tab or another break character is a boundary already: the character
    // begins the next line, and the word before it, which fits, stays.
    if (IsBreakOpportunity(c, cells.attr(b).cellFlags)) return b;
    if (IsLatinLike(c) || IsSpacedAlphabet(c))
        return (align & kKeepLatinWords) ? LatinWordBreak(cells, b) : b;
    if (align & kKeepEastAsianRuns) return EastAsianWordBreak(cells, b);
    if (IsHebrewOrArabic(c)) return RightToLeftWordBreak(cells, b);
    if (IsThai(c)) return ThaiClusterBreak(cells, b);
    return b;
}

int32_t KeepFloatingAnchorsWithInline(const LineLayoutState& state, int32_t b) {
    const RuleCells cells(state);
    if (b <= 0 || b >= cells.count() || !cells.isInlineAnchor(b)) return b;
    int32_t k = b;
    while (k > 0 && cells.isFloatingAnchor(k - 1))
        --k;
    return k == 0 ? b : k;
}

int32_t FindFieldGroupStart(const CharArray& cells, int32_t index) {
    for (int32_t k = index < cells.count() ? index : cells.count() - 1; k >= 0; --k) {
        const CharCell& cell = *cells.at(k);
        if (cell.attrKind() == CellKind::Field && (cell.attrFlags() & CellFlag::kFieldStart)) return k;
    }
    return 0;
}

int32_t FindFieldGroupEnd(const CharArray& cells, int32_t index) {
    const int32_t n = cells.count();
    for (int32_t k = index < 0 ? 0 : index; k < n; ++k) {
        const CharCell& cell = *cells.at(k);
        if (cell.attrKind() == CellKind::Field && (cell.attrFlags() & CellFlag::kFieldEnd)) return k + 1;
    }
    return n;
}

}  // namespace kx
