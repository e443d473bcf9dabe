// Filling a line: every cell of the node gets its left edge, the line's segments are walked, the
// break is found, the overflow moves into the next node and, while the line has room, cells are
// pulled back from the next node. When pulled cells make the line taller the line is placed again
// and the fill starts over, at most kMaxFillReplacements times.
#pragma once

#include <cstdint>

#include "wordproc/layout/line_status.h"

namespace kx {

class LineLayoutState;
class ParagraphNode;
struct CharCell;

// Modes of CountCellsToPull.
enum class PullMode : int {
    AnyCell = 0,     // break anywhere: as many cells as fit
    RestOfWord = 1,  // the rest of a word that continues into the next node; room is not tested
    WholeWords = 4,  // whole words, up to the break opportunity where the width passes the room
};

// allowPull 0 takes no cells from the next node.
LineStatus FillParagraphLines(LineLayoutState& state, bool allowPull);

// The number of cells after the tab at tabIndex that belong to its run, and their width in `width`
// (in: the width a centre tab's run may take).
int32_t MeasureTabRun(LineLayoutState& state, int32_t tabIndex, int tabKind, int32_t room, int32_t& width);
// The width of the field group that starts at startIndex; sets the positions of its cells.
int32_t MeasureFieldGroup(LineLayoutState& state, int32_t startIndex, int32_t& count);
// room plus the widths of the segments after the current one.
int32_t RemainingLineWidth(const LineLayoutState& state, int32_t room);
// How many leading cells of `next`, from `start`, join a line at x with `room` left.
int32_t CountCellsToPull(LineLayoutState& state, ParagraphNode* next, int32_t x, int32_t room, int32_t start,
                         PullMode mode);

bool IsPlainSpace(const CharCell& cell);
bool IsPlainLineEnd(const CharCell& cell);

}  // namespace kx
