/*
 * Fills one line of text: it walks the cells of a paragraph node, positions them in the segments
 * of the line, and cuts the node where the line has to break. FillParagraphLines sets up a
 * LineFiller, whose run takes the segments in turn while cellLoop hands tabs, field groups, inline
 * tables and overflow to their own steps. When the node ends early, CountCellsToPull decides how
 * much of the next node joins the line and pull moves it over. Advances, positions and the present
 * segment live in the shared LineLayoutState, so cells must be measured before their widths count.
 */
#include "wordproc/layout/fill_lines.h"

#include <algorithm>
#include <cmath>

#include "wordproc/layout/cell_measure.h"
#include "wordproc/layout/char_advance.h"
#include "wordproc/layout/line_break_rules.h"
#include "wordproc/layout/line_layout_state.h"
#include "wordproc/layout/line_nodes.h"
#include "wordproc/layout/line_wrap.h"
#include "wordproc/layout/page_layout_services.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/cursor.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"

namespace kx {

namespace {

// The low four bits of alignFlags hold the alignment as a number and the bits above hold the
// word-keeping flags, so the value has to be masked before it is compared with kCentred.
constexpr uint8_t kAlignmentMask = 0x0F;
constexpr uint8_t kCentred = 2;
constexpr uint8_t kKeepLatinWords = 0x40;     // ParaProps::alignFlags
constexpr uint8_t kKeepEastAsianRuns = 0x80;  // ParaProps::alignFlags
constexpr uint8_t kFieldOutsideGroup = 0x40;  // field cells: not part of a measured group
constexpr uint8_t kClearBreakFlag = 0x40;
constexpr uint8_t kReaderTabStops = 0x40;  // WpDocument::stateBits[3]
// A text shape lets its last cells overflow by this much before it breaks.
constexpr int32_t kTextShapeOverflow = 25;
// The allowance goes by index from the node's end: in a node of 10 cells it covers cells 7, 8 and
// 9.
constexpr int kTextShapeTailCells = 3;
constexpr uint32_t kLabelTabZeroType = 11;

bool IsText(const CharCell& cell) {
    return cell.isPlainText();
}

// A cell of field kind with no flags set does not count as part of a field here, and the group
// scans below stop at such a cell in the same way.
bool IsFieldCell(const CharCell& cell) {
    return cell.attrKind() == CellKind::Field && cell.attrFlags() != 0;
}

bool IsFieldGroupStart(const CharCell& cell) {
    const uint8_t flags = cell.attrFlags();
    return cell.attrKind() == CellKind::Field && (flags & CellFlag::kFieldStart) &&
           !(flags & kFieldOutsideGroup) && !(flags & CellFlag::kCountsAsText);
}

bool IsHebrewOrArabicCell(const CharCell& cell) {
    return IsText(cell) && IsHebrewOrArabic(cell.unit);
}

bool IsFormFeed(const CharCell& cell) {
    return IsText(cell) && cell.unit == 12;
}

// Answers null for a table whose positionFlags are zero, so such a table does not get a line to
// itself in cellLoop.
FrameNode* InlineTable(const WpDocument* document, const CharCell& cell) {
    FrameNode* frame = cell.isAnchor() ? cell.frameById(document) : nullptr;
    return frame && frame->isTable() && frame->positionFlags() != 0 ? frame : nullptr;
}

// The width of a tab whose pen stands at x (frame-relative): to the paragraph's next stop.
int32_t TabWidthAt(const LineLayoutState& state, int32_t x) {
    // Stops are measured from the text area, while x counts from the frame; the base converts one
    // to the other. With base 100, x 250 and a stop at 200, the tab is 200 + 100 - 250 = 50 wide.
    const int32_t tabBase = state.vertical ? state.frame->textRect.top : state.frame->textRect.left;
    TabKind kind = TabKind::Left;
    const int32_t limit = state.textLeft + state.textWidth - tabBase;
    const int32_t stop = state.paraProps->nextTabStop(x - tabBase, limit, kind, 0);
    // Right, centre and decimal tabs count as 0, because their width depends on the text after
    // them, which is not known here. A stop behind the pen gives 0 and not a negative width.
    return kind == TabKind::Left || kind == TabKind::Bar ? std::max(0, stop + tabBase - x) : 0;
}

// The node ends inside a word that the next node carries on.
bool WordContinuesAfter(const ParagraphNode* node) {
    const CharCell* last = node->charAt(node->charCount() - 1);
    if (!last || !last->isPlainText() || IsBreakOpportunity(last->unit, last->attrFlags())) return false;
    if (node->endsParagraph() || BreaksBesideAnyCharacter(last->unit)) return false;
    const ParagraphNode* following = NextNonEmpty(node);
    const CharCell* first = following ? following->charAt(0) : nullptr;
    return first && first->isPlainText() && !IsBreakOpportunity(first->unit, first->attrFlags()) &&
           !BreaksBesideAnyCharacter(first->unit);
}

// The width of the rest of the word that starts in the nodes after `node`, up to its first break.
int32_t WidthOfContinuedWord(LineLayoutState& state, const ParagraphNode* node) {
    int32_t width = 0;
    for (const ParagraphNode* p = NextNonEmpty(node); p; p = NextNonEmpty(p)) {
        for (int32_t k = 0; k < p->charCount(); ++k) {
            const CharCell& cell = *p->charAt(k);
            // The cell that ends the word is not counted, so a following node that opens with a
            // space adds nothing.
            if (!cell.isPlainText() || IsBreakOpportunity(cell.unit, cell.attrFlags())) return width;
            width += CellWidthInNode(state.document, p, k, state.measurer);
        }
        if (p->endsParagraph()) break;
    }
    return width;
}

// One fill of the state's line.
class LineFiller {
  public:
    LineFiller(LineLayoutState& state, bool allowPull)
        : s_(state), allowPull_(allowPull), props_(*state.paraProps), document_(state.document) {}

    LineStatus run();

  private:
    // Next lets the caller carry on, Return ends the whole fill with the result that was set, and
    // NextSegment makes run go round again after s_.segment and i_ have been moved on.
    enum class Step { Next, Return, NextSegment };

    int32_t n() const { return s_.cellCount(); }
    // Reads through s_.cells, which is why each split or pull is followed by a fresh s_.cells =
    // s_.node->chars.get().
    const CharCell& cell(int32_t i) const { return *s_.cells->at(i); }
    // Indices past the measured arrays read as 0, so the three readers can be asked about a cell
    // that has no measurements yet.
    int32_t adv(int32_t i) const { return i < int32_t(s_.advance.size()) ? s_.advance[size_t(i)] : 0; }
    int32_t ext(int32_t i) const { return i < int32_t(s_.extra.size()) ? s_.extra[size_t(i)] : 0; }
    int32_t pos(int32_t i) const { return i < int32_t(s_.position.size()) ? s_.position[size_t(i)] : 0; }
    // Entry i is the left edge of cell i and entry i + 1 its right edge, so a line of n cells uses
    // n + 1 positions. The arrays are extended first because i may lie past their end.
    void setPos(int32_t i, int32_t x) {
        s_.ensureCells(i);
        s_.position[size_t(i)] = x;
    }
    void clearCell(int32_t i, int32_t x) {
        s_.ensureCells(i + 1);
        s_.advance[size_t(i)] = 0;
        s_.extra[size_t(i)] = 0;
        s_.position[size_t(i)] = x;
    }
    bool body() const { return s_.frame->kind == FrameKind::Body; }
    bool lastSegment() const { return s_.segment >= s_.segmentCount - 1; }
    bool optionLists() const { return document_->optionBits[0] & WpDocument::kApplyLineBreakLists; }
    bool keepWords() const { return props_.alignFlags & (kKeepLatinWords | kKeepEastAsianRuns); }

    bool squeezeLeadingSpaces(LineStatus& result);
    Step cellLoop(LineStatus& result);
    Step tab(int32_t& j, int32_t acc, int32_t& end, bool& skipWidthTest);
    void reachRightTabBeyondIndent(int32_t target);
    int32_t segmentBreak(int32_t overflow) const;
    Step atNodeEnd(int32_t j, int32_t end, LineStatus& result, bool& pulledMore);
    Step breakAt(int32_t& j, int32_t& acc, int32_t end, LineStatus& result);
    LineStatus splitAndClose(int32_t b, int32_t overflowCell);
    // Pulls k leading cells of next; Next to go on, Return with the result otherwise.
    Step pull(ParagraphNode* next, int32_t k, LineStatus& result);
    LineStatus replace(ParagraphNode* next);
    void handleLineEnd(int32_t j);

    LineLayoutState& s_;
    bool allowPull_;
    const ParaProps& props_;
    WpDocument* document_;
    ParagraphNode* prev_ = nullptr;
    // Set by a pull that lets the fill go on; splitAndClose passes it to the split together with
    // the break. Null means that this filler has pulled nothing yet.
    ParagraphNode* pulledFrom_ = nullptr;
    int32_t i_ = 0;  // the first cell of the present segment
    // The left edge of the segment, relative to the frame rectangle. Together with w_ it gives the
    // right edge as x0_ + w_, so code that moves one edge has to adjust both if the other edge is
    // to stay.
    int32_t x0_ = 0;
    int32_t w_ = 0;
    int32_t j_ = 0;
    int32_t acc_ = 0;
};

LineStatus LineFiller::run() {
    // An empty node is a failure too: the code below reads cell 0 and subtracts 1 from the cell
    // count.
    if (s_.segmentCount < 1 || s_.segment < 0 || s_.segment >= s_.segmentCount || n() == 0)
        return LineStatus::Failed;
    prev_ = s_.node->prev();
    // Holds the first cell of every segment but the first, so segment s is stored at s - 1.
    if (s_.segmentCount > 1) s_.segmentStart.assign(size_t(s_.segmentCount - 1), 0);
    i_ = 0;
    const int32_t origin = s_.vertical ? s_.frameRect.top : s_.frameRect.left;
    while (s_.segment < s_.segmentCount) {
        if (s_.segment > 0) s_.segmentStart[size_t(s_.segment - 1)] = static_cast<uint16_t>(i_);
        int32_t start = 0;
        if (!LineSegmentAt(s_.segment, start, w_)) return LineStatus::Failed;
        x0_ = start - origin;
        int32_t only = 0;
        // A centred paragraph that holds a single object wider than the line lets it stick out
        // equally on both sides: an object of 500 in a width of 400 moves the start left by 50.
        if (s_.segmentCount == 1 && (props_.alignFlags & kAlignmentMask) == kCentred &&
            s_.node->singlePositionedAnchor(only) && adv(only) > w_)
            x0_ -= static_cast<int32_t>(static_cast<uint32_t>(adv(only) - w_) >> 1);
        if (s_.segment == 0) {
            LineStatus result = LineStatus::Done;
            // Only the first segment can open with spaces left over from the line before; later
            // segments carry on the same line.
            if (!squeezeLeadingSpaces(result)) return result;
        }
        setPos(i_, x0_);
        int32_t continuedX = 0;
        if (i_ == 0 && (body() || s_.frame->kind == FrameKind::Cell) &&
            s_.node->continuesTableOf(document_, continuedX)) {
            // The start moves to the table's own left edge while the right edge stays: with x0_
            // 100, w_ 300 and continuedX 40, the width becomes 360 and the line still ends at 400.
            w_ += x0_ - continuedX;
            x0_ = continuedX;
            setPos(0, x0_);
            s_.continuedTable = 1;
        }
        LineStatus result = LineStatus::Done;
        switch (cellLoop(result)) {
            case Step::Return:
                return result;
            case Step::NextSegment:
                // cellLoop asks for another segment only when one is left, and it has raised
                // s_.segment by then. The loop therefore ends even when i_ stays on the same cell
                // because nothing fitted.
                continue;
            case Step::Next:
                return LineStatus::Done;
        }
    }
    return LineStatus::Failed;
}

// A continuation line shows its leading spaces at width 0. Answers false to end the fill with result.
bool LineFiller::squeezeLeadingSpaces(LineStatus& result) {
    // Spaces that open a paragraph, or that follow a plain line end, were put there as text and
    // keep their width. Only spaces after a line that broke by itself are squeezed.
    if (!prev_ || prev_->endsParagraph()) return true;
    const CharCell* last = prev_->lastChar();
    if (last && IsPlainLineEnd(*last)) return true;
    int32_t k = i_;
    for (;;) {
        while (k < n() && IsPlainSpace(cell(k))) {
            clearCell(k, x0_);
            ++k;
        }
        if (k < n()) break;
        // Nothing but spaces: the whole next node joins the line.
        ParagraphNode* next = NextNonEmpty(s_.node);
        if (!next || !allowPull_) {
            result = LineStatus::Done;
            return false;
        }
        setPos(n(), x0_);
        // After the pull, k stands on the first cell taken over, so the scan goes on through the
        // new cells and stops at the first one that is not a space.
        if (pull(next, next->charCount(), result) == Step::Return) return false;
    }
    return true;
}

LineFiller::Step LineFiller::cellLoop(LineStatus& result) {
    // acc is the width used in the segment before cell j, and end the width including it. With acc
    // 120, an advance of 30 and an extra of 5, end is 155 and the next cell starts at x0_ + 155.
    int32_t acc = 0;
    for (int32_t j = i_; j < n(); ++j) {
        int32_t end = acc + adv(j) + ext(j);
        setPos(j + 1, x0_ + end);
        const CharCell& c = cell(j);
        if (!IsText(c) && IsFieldGroupStart(c)) {
            int32_t count = 0;
            const int32_t g = MeasureFieldGroup(s_, j, count);
            if (count > 0) {
                if (end + g > w_) {
                    // A segment beside an obstacle that the group does not fit: it goes on in
                    // the next one.
                    if (!lastSegment()) {
                        ++s_.segment;
                        i_ = j;
                        return Step::NextSegment;
                    }
                    // Nothing with any width stands before the group, so breaking in front of it
                    // would gain no room: the line then keeps the whole group, although it is too
                    // wide. Otherwise the group moves to the next line.
                    const bool alone = lastSegment() && pos(0) == pos(j);
                    result = splitAndClose(alone ? std::min(j + count, n()) : j, j);
                    return Step::Return;
                }
                // The loop resumes after the group's last member. MeasureFieldGroup leaves the
                // first cell out of its width, since end already holds it, and so g is added
                // without counting that cell twice.
                j += count - 1;
                end += g;
                setPos(j + 1, x0_ + end);
            }
        }
        // Tested before the width, so a line end closes the line it stands on even if the text
        // before it fills that line completely.
        if (IsPlainLineEnd(c)) {
            handleLineEnd(j);
            result = LineStatus::Done;
            return Step::Return;
        }
        bool skipWidthTest = false;
        if (IsText(c) && c.unit == 9) {
            tab(j, acc, end, skipWidthTest);
            // A paragraph mark follows the tab's run, so the node goes on and atNodeEnd is not due
            // yet; the mark closes the line on the next turn.
            if (skipWidthTest) {
                acc = end;
                continue;
            }
        }
        if (end >= w_) {
            // A frame that grows with its text, or does not wrap it, has no right edge to break
            // at. This exemption does not apply to body text.
            const bool grows = s_.frame->growsWithText() || !s_.frame->textWraps();
            const bool shapeTail = s_.frame->kind == FrameKind::TextBox && j >= n() - kTextShapeTailCells &&
                                   adv(j) != 0 && end <= w_ + kTextShapeOverflow;
            if (!body() && (grows || shapeTail)) {
                // The cell stays.
            } else if (j == 0 && n() == 1 && c.isAnchor()) {
                ParagraphNode* next = NextNonEmpty(s_.node);
                const CharCell* first = next ? next->firstChar() : nullptr;
                // An object that is too wide and alone in its node stays on the line, and takes
                // its paragraph mark along so that the mark does not open a line of its own.
                if (allowPull_ && first && first->isParagraphMark()) {
                    if (pull(next, 1, result) == Step::Return) return Step::Return;
                } else {
                    result = splitAndClose(1, 0);
                    return Step::Return;
                }
            } else {
                // Next comes back only for a cell that ends exactly at the segment end with more
                // cells behind it; acc has been updated by then.
                const Step step = breakAt(j, acc, end, result);
                if (step != Step::Next) return step;
                continue;
            }
        }
        if (InlineTable(document_, cell(j))) {
            // An inline table has a line to itself. Anything with width before it closes this
            // line, and the table opens the next one.
            if (j > 0 && acc > 0) {
                SplitParagraphAt(s_.node, j, nullptr, s_.cursor);
                s_.cells = s_.node->chars.get();
                result = LineStatus::Done;
                return Step::Return;
            }
            if (j == n() - 1) {
                ParagraphNode* next = NextNonEmpty(s_.node);
                const CharCell* first = next ? next->firstChar() : nullptr;
                // After the table only a line end may still join. When the next node opens with
                // something else the line closes here; when it opens with a line end, atNodeEnd
                // below gets the chance to pull it.
                if (!first || !IsPlainLineEnd(*first)) {
                    result = LineStatus::Done;
                    return Step::Return;
                }
            } else if (!IsPlainLineEnd(cell(j + 1))) {
                SplitParagraphAt(s_.node, j + 1, nullptr, s_.cursor);
                s_.cells = s_.node->chars.get();
                result = LineStatus::Done;
                return Step::Return;
            }
        }
        // When cells are pulled, n() grows and the loop runs on into them, so one line can gather
        // text from several nodes.
        if (j == n() - 1) {
            bool pulledMore = false;
            if (atNodeEnd(j, end, result, pulledMore) == Step::Return) return Step::Return;
        }
        acc = end;
    }
    result = LineStatus::Done;
    return Step::Return;
}

void LineFiller::handleLineEnd(int32_t j) {
    // Cells behind the line end belong to the next line. The split comes first because the cursor
    // test below compares with the shortened cell count.
    if (j < n() - 1) {
        SplitParagraphAt(s_.node, j + 1, nullptr, s_.cursor);
        s_.cells = s_.node->chars.get();
    }
    WpCursor* cursor = s_.cursor;
    if (cursor && cursor->paragraph == s_.node && cursor->index >= n()) cursor->stepOverParagraphEnd(s_.node);
    if (body()) s_.handleForcedBreak(j);
}

LineFiller::Step LineFiller::tab(int32_t& j, int32_t acc, int32_t& end, bool& skipWidthTest) {
    const int32_t tabBase = s_.vertical ? s_.frame->textRect.top : s_.frame->textRect.left;
    const bool startsParagraph = !prev_ || prev_->endsParagraph();
    // On the first line of a paragraph with a negative first indent, the text edge acts as an
    // extra stop: leftIndent 360 and firstIndent -360 give 720. On other lines it is 0.
    const int32_t hang =
        props_.firstIndent < 0 && startsParagraph ? props_.leftIndent - props_.firstIndent : 0;
    const int32_t pen = acc + x0_ - tabBase;
    const int32_t limit = x0_ + w_ - tabBase;
    const bool label = cell(j).isLabelText() || (j > 0 && cell(j - 1).isLabelText());
    TabKind kind = TabKind::Left;
    int32_t stop = 0;
    if (label) {
        // The tab after a list label goes to the hanging indent, or gets no width if the label
        // already reaches past it. The tests below can replace this with an explicit or a regular
        // stop.
        stop = hang > pen ? hang : pen;
        if (stop < 0 && static_cast<uint32_t>(document_->documentType) == kLabelTabZeroType) stop = 0;
        if ((document_->stateBits[3] & kReaderTabStops) || (document_->isDocx() && props_.firstIndent > 0)) {
            const int32_t explicitStop = props_.nextTabPosition(pen, limit);
            if (explicitStop > 0) {
                stop = explicitStop;
            } else {
                TabKind ignored = TabKind::Left;
                const int32_t regular = props_.nextTabStop(pen, limit, ignored, hang);
                if ((props_.firstIndent > 0 && regular > stop) || (props_.firstIndent < 0 && regular < stop))
                    stop = regular;
            }
        }
    } else {
        stop = props_.nextTabStop(pen, limit, kind, hang);
    }
    // A bar tab only draws a line at its stop: the text after it goes on as after a left tab.
    if (kind == TabKind::Bar) kind = TabKind::Left;
    const int32_t target = stop + tabBase;
    // Has to run before the room is worked out, because it may widen w_, which goes into runWidth.
    if (kind == TabKind::Right) reachRightTabBeyondIndent(target);
    const int32_t gap = target - acc - x0_;
    int32_t runWidth = 0;
    int32_t runCells = 0;
    if (kind != TabKind::Left) {
        // This comes to w_ - acc, the room from the pen to the segment end. MeasureTabRun reads it
        // as a cap for centred runs and overwrites it with the width of the run it measured.
        runWidth = w_ + x0_ - target + gap;
        runCells = MeasureTabRun(s_, j, static_cast<int>(kind), gap, runWidth);
    }
    switch (kind) {
        case TabKind::Right:
        case TabKind::Decimal:
            // The run ends at the stop: with acc 100, gap 200 and a run of 80, the tab ends at 220
            // and the run fills 220 to 300. For a decimal tab the run stops before the point, so
            // the point lands on the stop.
            end = acc + gap - runWidth;
            break;
        case TabKind::Centre:
            // Half of the run goes on each side of the stop. If it would pass the segment end it
            // is pushed back to end one unit short of it, since reaching w_ counts as overflow:
            // with x0_ 0, w_ 320, a stop at 300 and a run of 80, the tab ends at 239 and the run
            // at 319.
            end = target + runWidth / 2 > x0_ + w_ ? w_ - 1 - runWidth : target - runWidth / 2 - x0_;
            break;
        default:
            end = acc + gap;
            break;
    }
    // A right or centre run that would start left of the pen is set as after a left tab: the pen
    // never moves back.
    if (end < acc) {
        // With runCells at 0, the cells after the tab go through cellLoop one by one like any
        // other text.
        end = acc + std::max(gap, 0);
        runCells = 0;
    }
    setPos(j + 1, x0_ + end);
    if (runCells <= 0) return Step::Next;
    for (int32_t k = j + 1; k <= j + runCells; ++k)
        setPos(k + 1, pos(k) + adv(k) + ext(k));
    // The run has been placed, so j moves to its last cell; otherwise cellLoop would add the same
    // widths again.
    j += runCells;
    end = pos(j + 1) - x0_;
    // Text set against a right stop can end exactly at the segment end, which the width test would
    // treat as overflow. A paragraph mark right behind it closes the line anyway.
    if (j + 1 < n() && cell(j + 1).isParagraphMark()) skipWidthTest = true;
    return Step::Next;
}

// A right tab stop set past the right indent but inside the text area still takes the text that
// follows it: the line reaches out to the stop instead of sending that text on. A line that an
// obstacle cuts short keeps its end.
void LineFiller::reachRightTabBeyondIndent(int32_t target) {
    // The first test tells a full line from one that an obstacle cut short. With x0_ 50, w_ 350
    // and a stop at 450 inside the text area, w_ becomes 400.
    if (x0_ + w_ >= s_.textLeft + s_.textWidth && target > x0_ + w_ && target <= s_.textAreaEnd())
        w_ = target - x0_;
}

// Where the text that runs past the end of a segment goes on in the next one: at the start of the
// word that overflows, as a line breaks between words. A word that has the whole segment to itself,
// and text that breaks beside any character, go on from the overflowing cell.
int32_t LineFiller::segmentBreak(int32_t overflow) const {
    if (IsText(cell(overflow)) && BreaksBesideAnyCharacter(cell(overflow).unit)) return overflow;
    // The search stays inside the present segment. For the cells "ab cd" overflowing at "d", it
    // finds the space at index 2 and answers 3, so "cd" goes on in the next segment.
    for (int32_t m = overflow - 1; m >= i_; --m) {
        const CharCell& c = cell(m);
        if (IsText(c) && (IsBreakOpportunity(c.unit, c.attrFlags()) || BreaksBesideAnyCharacter(c.unit)))
            return m + 1;
    }
    return overflow;
}

LineFiller::Step LineFiller::atNodeEnd(int32_t j, int32_t end, LineStatus& result, bool& pulledMore) {
    pulledMore = false;
    ParagraphNode* next = NextNonEmpty(s_.node);
    if ((s_.hasTable && FindJoinedTableAfter(document_, s_.node)) || !allowPull_ || !next) {
        result = LineStatus::Done;
        return Step::Return;
    }
    const CharCell* first = next->firstChar();
    // The next node opens with an inline table, which may join only a line that has no width used
    // so far.
    if (first && InlineTable(document_, *first) && end > 0) {
        result = LineStatus::Done;
        return Step::Return;
    }
    // Later segments count as well, because text pulled now can flow on beside the next obstacle.
    const int32_t room = RemainingLineWidth(s_, w_ - end);
    int32_t firstWidth = 0;
    for (int32_t k = 0; k < next->charCount(); ++k) {
        const CharCell& c = *next->charAt(k);
        // Plain text leaves firstWidth at 0, so whether it fits is left to CountCellsToPull. The
        // early test below is for a leading object or field cell that takes room.
        if (c.attrKind() == CellKind::Text && c.attrFlags() == 0) break;
        firstWidth = CellWidthInNode(document_, next, k, s_.measurer);
        if (firstWidth != 0) break;
    }
    const bool wordRules = optionLists() || keepWords() || IsHebrewOrArabicCell(cell(j));
    PullMode mode = wordRules ? PullMode::WholeWords : PullMode::AnyCell;
    if (room < firstWidth && end > 0) {
        // The line may end here if it can break between any two cells or if a word ends at the
        // seam. Otherwise the seam lies inside a word, whose rest is pulled in so that the break
        // can be chosen with the whole word in view.
        if (!wordRules || cell(j).isWordBoundary(0) || (first && first->isWordBoundary(0))) {
            result = LineStatus::Done;
            return Step::Return;
        }
        mode = PullMode::RestOfWord;
    }
    const int32_t k = CountCellsToPull(s_, next, x0_ + end, room, 0, mode);
    // Without this exit a pull of no cells would leave the loop at the same node end.
    if (k == 0) {
        result = LineStatus::Done;
        return Step::Return;
    }
    pulledMore = true;
    return pull(next, k, result);
}

LineFiller::Step LineFiller::breakAt(int32_t& j, int32_t& acc, int32_t end, LineStatus& result) {
    // A cell that ends exactly at the segment end stays.
    if (end == w_ && (lastSegment() || j < n() - 1)) {
        // The node's last cell fills the line to the end: the line breaks after it, taking the
        // next node's paragraph mark when that is all that stands before the next line.
        if (j == n() - 1) {
            j = n();
            result = splitAndClose(n(), j);
            return Step::Return;
        }
        acc = end;
        if (j + 1 < n()) setPos(j + 2, pos(j + 1) + adv(j + 1));
        return Step::Next;
    }
    // Moving on to another segment does not cut the node; only the last segment can end the line.
    if (!lastSegment()) {
        ++s_.segment;
        i_ = segmentBreak(j);
        return Step::NextSegment;
    }
    const int32_t overflow = j;
    int32_t b = j;
    // The overflowing cell stays although it is too wide, since otherwise every following line
    // would face the same cell again. With b at 1 and two spaces behind it, the break falls at 3
    // and both spaces get width 0.
    if (acc == 0 || j == 0) {
        // Nothing stands before the break: at least one cell stays, with the spaces after it hanging.
        ++b;
        const int32_t c = CountHangingCells(*s_.cells, b, true);
        if (c > 0) {
            const int32_t x = pos(b);
            for (int32_t k = b; k < b + c; ++k)
                clearCell(k, x);
            setPos(b + c, x);
            b += c;
        }
    } else {
        if (b < n() && (document_->optionBits[2] & WpDocument::kHangingPunctuation) && body() &&
            IsHangingPunctuation(s_, b)) {
            ++b;
            if (b < n()) setPos(b + 1, pos(b) + adv(b));
        }
        const int32_t c = CountHangingCells(*s_.cells, b, true);
        if (c > 0) {
            // Here b is the overflowing space itself. It keeps its width and only the spaces after
            // it shrink to 0, so the positions start from pos(b + 1) and not from pos(b) as above.
            const int32_t x = pos(b + 1);
            for (int32_t k = b + 1; k < b + c; ++k)
                clearCell(k, x);
            setPos(b + c, x);
            b += c;
        } else {
            const int32_t original = b;
            // The order matters: the word search starts from the break that the line break rules
            // chose, and floating anchors are looked at only if neither step moved it. From b = 2
            // on, there is room to move the break back and still leave a cell on the line.
            if (b >= 2 && b < n() && optionLists()) b = ApplyLineBreakRules(s_, b);
            if (b >= 2 && b < n() && (keepWords() || IsHebrewOrArabicCell(cell(overflow))))
                b = FindWordBreak(s_, b);
            if (b == original) b = KeepFloatingAnchorsWithInline(s_, b);
        }
    }
    // Fields are not split.
    if (b < n() && IsFieldCell(cell(b)) && !(cell(b).attrFlags() & kFieldOutsideGroup)) {
        // The break moves back to the start of the field group. A group that starts at cell 0
        // cannot be moved off the line, so the break goes to its end instead.
        const int32_t start = FindFieldGroupStart(*s_.cells, b);
        b = start > 0 ? start : FindFieldGroupEnd(*s_.cells, b);
    }
    j = b;
    result = splitAndClose(b, overflow);
    return Step::Return;
}

LineStatus LineFiller::splitAndClose(int32_t b, int32_t overflowCell) {
    (void)overflowCell;
    if (b < 1) b = 1;  // a break always leaves a cell on the line
    if (b < n()) {
        ParagraphNode* receiver = SplitParagraphAt(s_.node, b, pulledFrom_, s_.cursor);
        s_.cells = s_.node->chars.get();
        const CharCell* first = receiver ? receiver->firstChar() : nullptr;
        const FrameNode* anchored = first && first->isAnchor() ? first->frameById(document_) : nullptr;
        // A table anchor that now opens the node behind the break makes the caller start this line
        // again, unless the state asks for the line to be committed as it is.
        if (s_.hasTable && anchored && anchored->isTable() && !s_.commitAsIs) return LineStatus::Restart;
    } else if (b > n()) {
        b = n();
    }
    // After a split the node holds exactly the cells of this line, so its last cell tells how the
    // line ends.
    const int32_t count = n();
    const CharCell& before = cell(std::min(b, count) - 1);
    if (before.isParagraphMark()) {
        WpCursor* cursor = s_.cursor;
        if (cursor && cursor->paragraph == s_.node && cursor->index >= count)
            cursor->stepOverParagraphEnd(s_.node);
        if (body()) s_.handleForcedBreak(count - 1);
    } else if (b >= count && !IsPlainLineEnd(cell(count - 1)) && allowPull_) {
        ParagraphNode* next = NextNonEmpty(s_.node);
        const CharCell* first = next ? next->firstChar() : nullptr;
        if (first && first->isParagraphMark()) {
            // The right edge of the text is read before the pull, which measures the new cell; the
            // mark is then placed from this value.
            const int32_t x = pos(count);
            LineStatus result = LineStatus::Done;
            if (pull(next, 1, result) == Step::Return) return result;
            setPos(count + 1, x + adv(count));
        }
    }
    // A form feed takes the whole width: each later position on the line is set to the right edge
    // of the segment.
    if (IsFormFeed(cell(0))) {
        for (int32_t k = std::min(b, n() - 1); k >= 1; --k)
            setPos(k, pos(0) + w_);
    }
    return LineStatus::Done;
}

// Moves k cells from the front of next to the end of the line's node and measures only those.
// Return does not always mean failure: it also carries a restart, or the outcome of a nested fill.
LineFiller::Step LineFiller::pull(ParagraphNode* next, int32_t k, LineStatus& result) {
    const int32_t first = n();
    if (!TakeCells(next, k, s_.node)) {
        result = LineStatus::Failed;
        return Step::Return;
    }
    s_.cells = s_.node->chars.get();
    const int32_t before = s_.lineHeight + s_.objectExtra;
    const bool heldAnchors = s_.node->getFlag(ParaFlagNumber::HoldsAnchors);
    s_.measureCells(first);
    // The line has just gained its first anchor, which its present placing did not reckon with, so
    // it has to be started again.
    if (!heldAnchors && s_.node->getFlag(ParaFlagNumber::HoldsAnchors) && !s_.commitAsIs) {
        result = LineStatus::Restart;
        return Step::Return;
    }
    // The height can only be compared after measuring. The counter limits how often a line is
    // placed again; once it is used up, the line keeps its place and the fill goes on with the
    // taller height.
    if (s_.lineHeight + s_.objectExtra > before && s_.fillReplacements < kMaxFillReplacements) {
        // replace may have filled the line to its end with a new LineFiller, so this one has to
        // stop even on Done: its own i_, x0_ and w_ belong to the old placing.
        result = replace(next);
        return Step::Return;
    }
    pulledFrom_ = next;
    return Step::Next;
}

// The pulled cells made the line taller: it is placed again and the fill starts over.
LineStatus LineFiller::replace(ParagraphNode* next) {
    ++s_.fillReplacements;
    const int32_t savedY = s_.y;
    switch (s_.placeLine()) {
        case LineStatus::PageFull:
            return LineStatus::PageFull;
        case LineStatus::Done:
            // Placing the line again can change its segments, so the fill starts over with fresh
            // members instead of going on from the present cell.
            return FillParagraphLines(s_, allowPull_);
        case LineStatus::NextFrame:
            if (!allowPull_) return LineStatus::Failed;
            // The taller line no longer fits in this frame. Splitting at index 0 hands its cells
            // to next, and y returns to its value from before the attempt.
            SplitParagraphAt(s_.node, 0, next, s_.cursor);
            s_.cells = s_.node->chars.get();
            s_.y = savedY;
            s_.measureCells(0);
            return LineStatus::Done;
        default:
            return LineStatus::Failed;
    }
}

}  // namespace

bool IsPlainSpace(const CharCell& cell) {
    return cell.unit == 32 && cell.isPlainText();
}

// A form feed, unit 12, is not a line end here, although CountCellsToPull stops right after one.
bool IsPlainLineEnd(const CharCell& cell) {
    return (cell.unit == 10 || cell.unit == 11) && cell.isPlainText();
}

LineStatus FillParagraphLines(LineLayoutState& state, bool allowPull) {
    if (!state.node || !state.paraProps) return LineStatus::Failed;
    state.cells = state.node->chars.get();
    LineFiller filler(state, allowPull);
    return filler.run();
}

int32_t MeasureTabRun(LineLayoutState& state, int32_t tabIndex, int tabKind, int32_t room, int32_t& width) {
    int32_t limit = 0;
    const TabKind kind = static_cast<TabKind>(tabKind);
    // The incoming width has to be read before it is reset below. A centred run may take twice the
    // distance to the stop, as half of it lies before the stop: a room of 100 allows 200, or 150
    // if only 150 is left in the segment.
    if (kind == TabKind::Centre)
        limit = std::min(width, 2 * room);
    else if (kind == TabKind::Right || kind == TabKind::Decimal)
        limit = room;
    width = 0;
    if (kind != TabKind::Centre && kind != TabKind::Right && kind != TabKind::Decimal) return 0;
    int32_t count = 0;
    for (int32_t k = tabIndex + 1; k < state.cellCount(); ++k) {
        const CharCell& cell = *state.cells->at(k);
        if (cell.isPlainText() && (cell.unit == 9 || cell.unit == 10 || cell.unit == 11)) break;
        if (kind == TabKind::Decimal && cell.isPlainText() && cell.unit == u'.') break;
        const int32_t a =
            (k < int32_t(state.advance.size()) ? state.advance[size_t(k)] + state.extra[size_t(k)] : 0);
        // A run that is too long is cut at the last cell that fits; the cells after it follow as
        // ordinary text.
        if (width + a > limit) break;
        width += a;
        ++count;
    }
    return count;
}

// Answers the width of the members after the first, while count includes the first; a count of 0
// means that no group starts here. It also sets the position of each later member, and leaves the
// right edge of the last one to the caller.
int32_t MeasureFieldGroup(LineLayoutState& state, int32_t startIndex, int32_t& count) {
    count = 0;
    const CharCell* start = state.cells ? state.cells->at(startIndex) : nullptr;
    if (!start || !IsFieldGroupStart(*start)) return 0;
    count = 1;
    state.ensureCells(startIndex + 1);
    int32_t x = state.position[static_cast<size_t>(startIndex) + 1];
    int32_t width = 0;
    for (int32_t k = startIndex + 1; k < state.cellCount(); ++k) {
        const CharCell& cell = *state.cells->at(k);
        if (cell.attrKind() != CellKind::Field || cell.attrFlags() == 0) break;
        state.ensureCells(k + 1);
        state.position[size_t(k)] = x;
        const int32_t a = state.advance[size_t(k)] + state.extra[size_t(k)];
        width += a;
        x += a;
        ++count;
        // The end must carry the same unit as the start, so the end cell of another field inside
        // the group does not close it. Without a matching end, the group runs to the first cell
        // that is not a field cell or to the end of the node.
        if ((cell.attrFlags() & CellFlag::kFieldEnd) && cell.unit == start->unit) break;
    }
    return width;
}

// With 50 left in this segment and later ones of 200 and 120, the answer is 370.
int32_t RemainingLineWidth(const LineLayoutState& state, int32_t room) {
    int32_t start = 0;
    int32_t width = 0;
    for (int32_t s = state.segment + 1; s < state.segmentCount && LineSegmentAt(s, start, width); ++s)
        room += width;
    return room;
}

int32_t CountCellsToPull(LineLayoutState& state, ParagraphNode* next, int32_t x, int32_t room, int32_t start,
                         PullMode mode) {
    const int32_t count = next ? next->charCount() : 0;
    if (room < 1 || count == 0 || start < 0 || start >= count) return 0;
    WpDocument* document = state.document;
    int32_t sum = 0;
    // The cells through the last place where whole words end on the line: after a space (with the
    // spaces that hang after it), or before a tab, which begins the next line.
    int32_t wordsEnd = 0;
    for (int32_t k = start; k < count; ++k) {
        const CharCell& cell = *next->charAt(k);
        const TextAttr& attr = document->textAttrTable.at(cell.attr);
        const int32_t taken = k - start;
        // A line end or form feed is taken whatever its width, and nothing behind it, since the
        // line is over there.
        if (cell.isPlainText() && (cell.unit == 10 || cell.unit == 11 || cell.unit == 12)) return taken + 1;
        int32_t width = 0;
        int32_t groupCells = 1;
        if (IsFieldGroupStart(cell)) {
            for (int32_t g = k; g < count; ++g) {
                const CharCell& member = *next->charAt(g);
                if (g > k && (member.attrKind() != CellKind::Field || member.attrFlags() == 0)) break;
                width += CellWidthInNode(document, next, g, state.measurer);
                groupCells = g - k + 1;
                if (g > k && (member.attrFlags() & CellFlag::kFieldEnd) && member.unit == cell.unit) break;
            }
            // A field group is taken whole or not at all: the count stops in front of its first
            // cell.
            if (sum + width > room) return taken;
        } else if (cell.isPlainText() && cell.unit == 9) {
            // A tab's width depends on where it stands, so the pen is x plus what has been counted
            // so far.
            width = TabWidthAt(state, x + sum);
        } else if (cell.isPlainText() || cell.isAnchor() ||
                   (cell.attrKind() == CellKind::Note && cell.attrFlags())) {
            width = CellWidthInNode(document, next, k, state.measurer);
        }
        // Chinese and Japanese text may break after any of its characters, as after a space.
        const bool breakHere =
            cell.isPlainText() && (IsBreakOpportunity(cell.unit, cell.attrFlags()) ||
                                   (mode == PullMode::WholeWords && BreaksBesideAnyCharacter(cell.unit)));
        switch (mode) {
            case PullMode::AnyCell:
                // With a room of 100, widths 40, 40 and 20 take three cells, while 40, 40 and 30
                // take two.
                if (sum + width == room) return taken + 1;
                if (sum + width > room) return taken;
                break;
            case PullMode::RestOfWord:
                // The room is ignored here: the word is taken through its end even if it
                // overflows, and the line breaking then decides where the whole word goes.
                if (breakHere) {
                    if (cell.unit == 32) return taken + 1 + CountHangingCells(*next->chars, k + 1, false);
                    return taken + 1;
                }
                break;
            case PullMode::WholeWords:
                // The word that overflows is still taken, with its spaces, so that the break is
                // searched for in complete words. With a room of 100 and cells of 20, "aaa bbb "
                // passes the first space at 80 and stops at the second with all 8 cells.
                if (breakHere && sum + width > room) {
                    const int32_t hanging =
                        cell.unit == 32 ? CountHangingCells(*next->chars, k + 1, false) : 0;
                    return taken + 1 + hanging;
                }
                if (breakHere) wordsEnd = cell.unit == 9 ? taken : taken + 1;
                break;
        }
        // Spacing is either an absolute amount or a percentage of the cell's width: width 200 with
        // spacing 10 adds 20.
        int32_t spacing = 0;
        if (attr.spacing != 0)
            spacing =
                (attr.flags & TextFlag::kSpacingInTwips)
                    ? attr.spacing
                    : static_cast<int32_t>(std::lround(static_cast<double>(width) * attr.spacing / 100.0));
        sum += width + spacing;
        // Skips the members whose widths were summed as one group; for a single cell it adds 0.
        k += groupCells - 1;
    }
    // The node ran out inside a word that a line break earlier cut in two: the word goes on in the
    // nodes after it, and it joins this line only when all of it fits. Pulling just its first piece
    // would make a second pass over the lines break differently from the first.
    if (mode == PullMode::WholeWords && WordContinuesAfter(next)) {
        // With a room of 100, a piece of 40 whose word needs 80 more does not fit, so only the
        // whole words before it are taken. If there are none the answer is 0 and the line closes.
        if (sum + WidthOfContinuedWord(state, next) > room) return wordsEnd;
    }
    return count - start;
}

}  // namespace kx
