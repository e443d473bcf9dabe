// Where a full line may break. The first cell that no longer fits is the candidate break, the index
// of the cell that begins the next line; these operations move it so that the break respects the
// writing system and the document's rules. They read cells only. An index equal to the cell count
// means the position after the last cell.
//
// Every answer of ApplyLineBreakRules and FindWordBreak leaves at least one cell on the line: a rule
// that would move the break to the line's start leaves the break where it was.
#pragma once

#include <cstdint>

namespace kx {

class CharArray;
class LineLayoutState;

bool IsBreakOpportunity(char16_t c, uint8_t flags);
bool IsHangingPunctuation(const LineLayoutState& state, int32_t index);
// The length of the run from index of cells that may stay on a full line past its end.
int32_t CountHangingCells(const CharArray& cells, int32_t index, bool withLabels);
// The break moved by the not-at-line-start and not-at-line-end lists.
int32_t ApplyLineBreakRules(const LineLayoutState& state, int32_t index);
// The break moved back to a word or cluster boundary.
int32_t FindWordBreak(const LineLayoutState& state, int32_t index);
// A break on an in-line object moved before the floating anchors just before it.
int32_t KeepFloatingAnchorsWithInline(const LineLayoutState& state, int32_t index);
int32_t FindFieldGroupStart(const CharArray& cells, int32_t index);
int32_t FindFieldGroupEnd(const CharArray& cells, int32_t index);

// Script ranges the rules test.
bool IsLatinLike(char16_t c);
// Greek, Cyrillic, Armenian and Georgian letters: alphabets that set their words apart by spaces, so
// that their words break as Latin words do.
bool IsSpacedAlphabet(char16_t c);
bool IsHebrewOrArabic(char16_t c);
bool IsThai(char16_t c);
// Ideographs, kana and full-width forms, beside which a line may break.
bool BreaksBesideAnyCharacter(char16_t c);

}  // namespace kx
