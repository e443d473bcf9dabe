/*
 * Takes one paragraph node through layout as a single line: binds it to its page and frame, works
 * out its text box and top, and after the fill writes the result back and tells the driver how to
 * go on. The steps share the members of one state object, and y and the limits count from the
 * frame's edges. snapshotNode keeps the node's old extent, finishLine stores the new one, and
 * nextStep compares the two so that layout can stop once the lines below would not change.
 * finishLine may also pull text back from a later frame when its line is the last in the frame.
 */
#include "wordproc/layout/line_layout_state.h"

#include <algorithm>

#include "wordproc/layout/cell_metrics.h"
#include "wordproc/layout/char_advance.h"
#include "wordproc/layout/fill_lines.h"
#include "wordproc/layout/line_nodes.h"
#include "wordproc/layout/line_wrap.h"
#include "wordproc/layout/page_layout_services.h"
#include "wordproc/layout/paragraph_geometry.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/cursor.h"
#include "wordproc/model/frame_flow.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/note_settings.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_defaults.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

namespace {

// Set by snapshotNode and cleared once finishLine has measured the line; while it is set,
// beginNode takes no properties from the node and nextStep does not count it as settled.
constexpr uint8_t kNeedsLayout = 0x01;  // flags42
constexpr uint8_t kBeingFilled = 0x02;  // flags42
constexpr uint8_t kCellXValid = 0x04;   // flags42
constexpr uint8_t kAlignmentMask = 0x0F;
constexpr uint8_t kClearBreakFlag = 0x40;  // on a line-break cell's attribute

bool IsBodyOrNotes(const FrameNode* frame) {
    return frame->kind == FrameKind::Body || frame->kind == FrameKind::FootnoteArea;
}

// Half of a cell border's width, which a cell keeps clear inside its text box.
// The readers mark a side that draws nothing with this width; it keeps nothing clear.
constexpr uint32_t kNoBorderWidth = 0xFFFFFFFF;
// A wider side than a line pen can draw keeps no more clear than the widest pen.
constexpr uint32_t kMaxBorderWidth = 0xFFFF;

// Sides run 0 left, 1 top, 2 right, 3 bottom. The no-border mark has to be tested before the
// clamp, which would turn it into 32767. A width of 5 gives 2.
int32_t HalfBorder(const FrameNode* frame, int side) {
    if (frame->kind != FrameKind::Cell || !frame->ownerCell) return 0;
    const uint32_t width = frame->ownerCell->borders.sides[side].width;
    return width == kNoBorderWidth ? 0 : static_cast<int32_t>(std::min(width, kMaxBorderWidth) / 2);
}

// Takes the node before in the flow, which may lie in an earlier frame; no node before counts as a
// start.
bool StartsLogicalParagraph(const ParagraphNode* previous) {
    return !previous || previous->endsParagraph();
}

}  // namespace

LineLayoutState::LineLayoutState(const CharMeasurer* m) : measurer(m ? m : &FontCharMeasurer()) {
    reset();
}

LineLayoutState::~LineLayoutState() = default;

// beginNode leaves hasTable, movedFollowing, forcedBreak, clearBreak and commitAsIs alone, so a
// state used for another node keeps their old values unless this runs or they are set elsewhere.
void LineLayoutState::reset() {
    document = nullptr;
    cursor = nullptr;
    page = nullptr;
    frame = nullptr;
    node = nullptr;
    nextNode = nullptr;
    paragraphList = nullptr;
    cells = nullptr;
    attrTable = nullptr;
    paraProps = nullptr;
    textLeft = textWidth = y = bottomLimit = lineHeight = objectExtra = 0;
    vertical = wrapSituation = 0;
    minHeight = maxTextHeight = maxObjectHeight = 0;
    segmentCount = segment = 0;
    oldY = oldHeight = oldCount = oldNextCount = 0;
    firstNoteRef = lastNoteRef = nodeFirstNoteRef = nodeLastNoteRef = noteLimit = 0;
    hasTable = movedFollowing = continuedTable = clearBreak = forcedBreak = 0;
    tableRetry = 1;
    commitAsIs = 0;
    restartForRemovedPiece = 0;
    fillReplacements = 0;
}

int32_t LineLayoutState::cellCount() const {
    return cells ? cells->count() : 0;
}

// One entry more than the cells, for the position after the last: 10 cells need 11. The four
// arrays grow together and do not shrink here, so the size of position speaks for all of them.
void LineLayoutState::ensureCells(int32_t count) {
    const size_t size = static_cast<size_t>(std::max(count, 0)) + 1;
    if (position.size() >= size) return;
    advance.resize(size);
    extra.resize(size);
    height.resize(size);
    position.resize(size);
}

ParagraphNode* LineLayoutState::previousInList(const ParagraphNode* of) {
    return of && of->list ? of->list->prev(of) : nullptr;
}

bool LineLayoutState::beginNode(WpDocument* doc, WpPage* onPage, FrameNode* inFrame, ParagraphNode* line) {
    // These tests come before any member is written, so a refusal here leaves the state as it was.
    if (!doc || !onPage || !inFrame || !line || !inFrame->paragraphs() || line->charCount() == 0)
        return false;
    document = doc;
    page = onPage;
    frame = inFrame;
    node = line;
    cursor = doc->cursor.get();
    paragraphList = inFrame->paragraphs();
    cells = line->chars.get();
    restartForRemovedPiece = 0;
    const ParagraphNode* before = previousInList(line);
    // A node after a parked one is parked too, which keeps the text in order. paraProps and
    // attrTable are not set yet at this point, so the caller must not go on to prepareNode after
    // false.
    if (before && before->isParked()) {
        ParkOverflow(document, frame, node);
        return false;
    }
    // A continuation line always carries the properties of its logical paragraph.
    const ParagraphNode* previous = line->prev();
    // Has to run before paraProps is looked up below, because it may change paraIndex.
    if (previous && !(previous->flags42 & kNeedsLayout) && !previous->isParked() &&
        !previous->endsParagraph()) {
        line->paraIndex = previous->paraIndex;
        line->listRef = previous->listRef;
    }
    attrTable = &doc->textAttrTable;
    paraProps = &doc->paraPropsPool.at(line->paraIndex);
    if (inFrame->rect.right < inFrame->rect.left || inFrame->rect.bottom < inFrame->rect.top)
        RectNormalize(inFrame->rect);
    // Copied after the edges are put in order, so that the extents taken from it are not negative.
    frameRect = inFrame->rect;
    vertical = inFrame->direction == TextDirection::Vertical ? 1 : 0;
    return true;
}

bool LineLayoutState::computeTextBox() {
    const Rect& insets = frame->textRect;  // distances from the frame's edges
    const int32_t leading = vertical ? insets.top : insets.left;
    const int32_t trailing = vertical ? insets.bottom : insets.right;
    const int32_t extent = vertical ? frameRect.bottom - frameRect.top : frameRect.right - frameRect.left;
    const ParaProps& pp = *paraProps;
    // With a leading inset of 100, a left indent of 300 and no border, a first indent of 200 puts
    // the first line at 600 and its continuations at 400. A first indent of -200 puts the first
    // line at 400 and the continuations at 600.
    textLeft = leading + pp.leftIndent + HalfBorder(frame, vertical ? 1 : 0);
    const ParagraphNode* previous = node->prev();
    if (!StartsLogicalParagraph(previous)) {
        if (pp.firstIndent < 0) textLeft -= pp.firstIndent;
    } else if (pp.firstIndent >= 1) {
        textLeft += pp.firstIndent;
    }
    textLeft = std::min(textLeft, extent);
    textWidth = extent - pp.rightIndent - textLeft - trailing - HalfBorder(frame, vertical ? 3 : 2);
    // Indents wider than the frame still leave a width of 1: in an extent of 1000 a textLeft of
    // 1200 becomes 1000, and the width computed from it is raised to 1.
    if (textWidth < 1) textWidth = 1;
    return true;
}

int32_t LineLayoutState::textAreaEnd() const {
    const Rect& insets = frame->textRect;
    return vertical ? frameRect.bottom - frameRect.top - insets.bottom
                    : frameRect.right - frameRect.left - insets.right;
}

int32_t LineLayoutState::rightTabReach() const {
    const int32_t tabBase = vertical ? frame->textRect.top : frame->textRect.left;
    const int32_t lineEnd = textLeft + textWidth;
    const int32_t areaEnd = textAreaEnd();
    int32_t reach = 0;
    for (int i = 0; i < kTabStopCount && paraProps->tabPos[i] != 0; ++i) {
        // Stops count from the leading inset, and the first zero ends the list. With the line
        // ending at 5400, the text area at 6000 and an inset of 100, a right stop at 5700 lies at
        // 5800 and gives a reach of 400; one at 6000 lies at 6100 and is ignored. The sum is
        // 64-bit so that a huge stop cannot overflow.
        const int64_t stop = int64_t{paraProps->tabPos[i]} + tabBase;
        if (paraProps->tabKind[i] == TabKind::Right && stop > lineEnd && stop <= areaEnd)
            reach = std::max(reach, int32_t(stop - lineEnd));
    }
    return reach;
}

int32_t LineLayoutState::startY() const {
    const ParaProps& pp = *paraProps;
    const bool word = document->fromWordReader();
    if (const ParagraphNode* before = previousInList(node)) {
        int32_t top = before->lineBottom + ParagraphSpaceAfter(document, before, false, 1);
        // A further line of the same paragraph takes no space before.
        if (!before->endsParagraph()) return top;
        const int32_t previousAfter = document->paraPropsPool.at(before->paraIndex).spaceAfter;
        // In a Word document only the part of the space before that exceeds the previous space
        // after is added: 120 after and 200 before add 80, while 120 and 100 add nothing.
        if (word && pp.spaceBefore > 0 && previousAfter > 0)
            top += std::max(0, pp.spaceBefore - previousAfter);
        else
            top += pp.spaceBefore;
        return top;
    }
    // Vertical text stacks its lines from the right edge, so the right inset takes the place of
    // the top one.
    int32_t top = vertical ? frame->textRect.right : frame->textRect.top;
    if (frame->kind == FrameKind::Body) top = std::max(top, OverlapWithHeader(page, frame));
    const ParagraphNode* previous = node->prev();
    // At the top of a frame a continuation line gets no space before, and in a Word document
    // neither does a new paragraph, unless nothing precedes it in the flow.
    if (previous && (!previous->endsParagraph() || word)) return top;
    return top + pp.spaceBefore;
}

int32_t LineLayoutState::computeBottomLimit() const {
    int32_t limit = vertical ? (frameRect.right - frameRect.left) - frame->textRect.left
                             : (frameRect.bottom - frameRect.top) - frame->textRect.bottom;
    if (frame->kind == FrameKind::Body) limit -= OverlapWithAreaBelow(page, frame);
    return std::max(limit, 0);
}

bool LineLayoutState::prepareNode() {
    if (!computeTextBox()) return false;
    if (textWidth == 0) {
        ParkOverflow(document, frame, node);
        return false;
    }
    y = startY();
    if (!measureCells(0)) return false;
    ParagraphNode* before = previousInList(node);
    // lineBottom leaves out the object part of a line, which finishLine keeps in lineBelow, so a
    // table joined to the one above needs it added to start below that table.
    if (hasTable && before && TableAnchorsJoin(document, before, node)) y += before->lineBelow;
    if (document->fromWordReader() && before) {
        // The break that ended the line above acts on this line, so the flag is read from the
        // previous node's last cell.
        const CharCell* last = before->lastChar();
        if (last && last->unit == 11 && last->isPlainText() && (last->attrFlags() & kClearBreakFlag))
            clearBreak = 1;
    }
    placeWrappedFramesFirst();
    decideWrapMode();
    bottomLimit = computeBottomLimit();
    return true;
}

void LineLayoutState::snapshotNode() {
    oldCount = node->charCount();
    // These values must be read before finishLine overwrites them; nextStep judges by them whether
    // the line moved or changed.
    oldY = node->lineBottom;
    oldHeight = node->lineAbove + node->lineBelow;
    nextNode = NextNonEmpty(node);
    oldNextCount = nextNode ? nextNode->charCount() : 0;
    firstNoteRef = lastNoteRef = noteLimit = 0;
    nodeFirstNoteRef = nodeLastNoteRef = 0;
    // Only a document with footnotes has references to look for; the scan reads the node's whole
    // tail, which is long in a long paragraph.
    const bool hasFootnotes = document->engineRecord && document->engineRecord->footnotes.count > 0;
    if (node->chars && hasFootnotes) node->chars->scanNumberedReferences(nodeFirstNoteRef, nodeLastNoteRef);
    node->flags40 = 0;
    // Clearing the low four bits also drops kCellXValid: the stored positions no longer count
    // until finishLine writes new ones.
    node->flags42 = static_cast<uint8_t>((node->flags42 & ~0x0F) | kNeedsLayout | kBeingFilled);
    node->flags43 = static_cast<uint8_t>(node->flags43 & ~0x03);
}

LineStatus LineLayoutState::finishLine(bool continuing) {
    (void)continuing;
    // Read again from the node, since the fill may have changed what it holds.
    cells = node->chars.get();
    if (cellCount() == 0 || !summarizeLine()) return LineStatus::Failed;
    const int32_t n = cellCount();
    // Cleared only after the summary succeeded, so a line that failed still asks for layout.
    node->flags42 = static_cast<uint8_t>(node->flags42 & ~kNeedsLayout);
    node->lineBottom = y + lineHeight;
    node->lineAbove = lineHeight;
    node->lineBelow = objectExtra;
    // Alignment comes before the copy into cellX, so that the positions it changes are the ones
    // stored.
    if ((paraProps->alignFlags & kAlignmentMask) != 0) alignLine();
    ensureCells(n);
    node->cellX.resize(n + 1);
    for (int32_t i = 0; i <= n; ++i)
        node->cellX.set(i, static_cast<uint32_t>(position[static_cast<size_t>(i)]));
    node->flags42 |= kCellXValid;
    // The node keeps this line's cells from now on: the room it had while its paragraph was cut
    // into lines goes back to the heap.
    node->chars->shrinkToFit();
    // An empty lineArray stands for a line of one segment; starts are stored only from two
    // segments on.
    node->lineArray.clear();
    if (segmentCount > 1)
        for (uint16_t start : segmentStart)
            node->lineArray.append(start);
    if (node->getFlag(ParaFlagNumber::HoldsAnchors)) placeAnchoredObjects();
    // Done before the next node is looked up below, so that the decision does not rest on an empty
    // one.
    RemoveEmptyParagraphs(node->nextInFlow(), cursor);

    // Continuing into the next frame of the flow.
    if (!paragraphList || paragraphList->last() != node || !IsBodyOrNotes(frame)) return LineStatus::Done;
    ParagraphNode* next = node->nextInFlow();
    if (!next) return LineStatus::Done;
    const bool notes = frame->kind == FrameKind::FootnoteArea;
    if (notes) {
        const WpDeviceMetrics& metrics = LineMetrics();
        const int32_t footnotes = document->engineRecord ? document->engineRecord->footnotes.count : 0;
        if (!metrics.noteMode || next->noteId > footnotes) return LineStatus::Done;
    }
    FrameNode* owner = next->list ? next->list->owner : nullptr;
    if (!owner) return LineStatus::Failed;
    const bool body = frame->kind == FrameKind::Body;
    if (body && node->endsParagraph()) {
        const CharCell* last = node->lastChar();
        if (last && last->isPageBreak()) return LineStatus::Done;
        // Text after a column break belongs in the following body frame of the page. If it now
        // lies in some other frame, it is pulled there and not into this one.
        if (last && last->isColumnBreak()) {
            FrameNode* following = page->bodyFrames.next(frame);
            if (following && following != owner) PullBackFromNextFrame(following, owner);
            return LineStatus::Done;
        }
    }
    const CharCell* first = next->firstChar();
    // A node that begins with a break is pulled in without the room test below.
    if (first && (first->isPageBreak() || first->isColumnBreak())) {
        PullBackFromNextFrame(frame, owner);
        return LineStatus::Done;
    }
    if (firstNoteRef == 0 && body && owner == NextFrameInFlow(*frame)) {
        const int32_t room = RoomBelowInFrame(document, page, frame, node->lineBottom);
        // With 200 left and a first cell 280 high, pulling would gain nothing, so the next node
        // stays where it is. A node with a multi-row table is let through unless bit 0x04 of this
        // node's flags41 is set.
        if (room > 0 && room < CellHeight(document, next, 0) &&
            ((node->flags41 & 0x04) || !FindMultiRowTable(document, next)))
            return LineStatus::Done;
    }
    // Holds for one line only: nodes that were just sent on to the next frame would otherwise be
    // pulled straight back.
    if (movedFollowing) {
        movedFollowing = 0;
        return LineStatus::Done;
    }
    PullBackFromNextFrame(frame, owner);
    return LineStatus::Done;
}

LineStatus LineLayoutState::nextStep() {
    const bool body = frame->kind == FrameKind::Body;
    if (body) {
        // The node's cells held note references before the fill but the line has none now, so the
        // notes from the first of them on are released.
        if (nodeFirstNoteRef != 0 && firstNoteRef == 0)
            ReleaseFootnotes(document, page, frame, nodeFirstNoteRef);
        if (firstNoteRef != 0) {
            if (!PlaceLineFootnotes(document, frame, node, firstNoteRef, lastNoteRef, noteLimit))
                return LineStatus::Failed;
            // The limit is computed afresh, as placing the notes may have moved the area below. A
            // table that now reaches past it starts the node again, unless commitAsIs says the
            // restarts are used up.
            if (!hasTable || node->lineBottom <= computeBottomLimit()) return LineStatus::Continue;
            tableRetry = 1;
            return commitAsIs ? LineStatus::Continue : LineStatus::Restart;
        }
    }
    if (hasTable || frame->verticalAlign() != 0) return LineStatus::Continue;
    ParagraphNode* next = node->nextInFlow();
    if (!next) {
        if (body) document->pendingLayoutPage = 0;
        return LineStatus::PageFull;
    }
    if (frame->kind == FrameKind::FootnoteArea && LineMetrics().noteMode)
        return next->noteId > LineMetrics().noteLimitNumber ? LineStatus::PageFull : LineStatus::Continue;
    const bool nextClean = !(next->flags42 & kNeedsLayout) && (next->flags42 & kCellXValid);
    // The count is compared as well as the node, because the fill can take cells from the next
    // node and leave it in place.
    const bool sameNext = next == nextNode && next->charCount() == oldNextCount;
    // The line ends its paragraph with the same bottom and height as before, and the next line is
    // settled, so the lines below would come out where they already stand. A forced break is
    // excused from the test of the bottom.
    if ((node->lineBottom == oldY || forcedBreak) && node->endsParagraph() && node->lineBelow == 0 &&
        node->lineAbove + node->lineBelow == oldHeight && nextClean && sameNext) {
        if (!body || document->pendingLayoutPage == 0) return LineStatus::PageFull;
        // A pending page at or after this one keeps layout going: with page 5 pending, page 3
        // continues. On page 6 the mark is cleared and layout stops.
        if (page && document->pendingLayoutPage >= page->pageNumber) return LineStatus::Continue;
        document->pendingLayoutPage = 0;
        return LineStatus::PageFull;
    }
    if (wrapSituation != 0 || node->charCount() != oldCount || !(next->flags42 & kCellXValid) || !sameNext)
        return LineStatus::Continue;
    // Reached when the line holds as many cells as before and the next node kept its cells and
    // positions, though the stricter test above failed, for instance because the line moved or
    // ends inside its paragraph.
    return LineStatus::Unchanged;
}

}  // namespace kx
