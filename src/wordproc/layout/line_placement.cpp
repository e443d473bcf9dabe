// Where a line goes: its vertical position in the frame, whether it still fits, and the free
// segments of its band.
#include <algorithm>

#include "base/checked.h"
#include "wordproc/layout/floating_table_anchor.h"
#include "wordproc/layout/line_layout_state.h"
#include "wordproc/layout/line_nodes.h"
#include "wordproc/layout/line_wrap.h"
#include "wordproc/layout/page_layout_services.h"
#include "wordproc/layout/paragraph_geometry.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/cursor.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/wp_defaults.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/tables/table_cutting.h"
#include "wordproc/tables/table_joining.h"
#include "wordproc/tables/table_pieces.h"

namespace kx {

namespace {

// A line whose band stays blocked is moved down at most this often before it is placed where it is
// stopped; with the steps jumping past obstacles, real pages need a handful.
constexpr int kMaxPlacementRounds = 256;
// A line is never moved down beyond this position, so that the band's page coordinates stay within
// range whatever heights a document gives its objects.
constexpr int64_t kMaxLinePosition = int64_t{1} << 30;
// With the Word readers a body line fits when this share of its height with spacing fits.
constexpr double kWordBodyFitShare = 0.8;
// Document types whose pages never wrap text around page frames.
constexpr uint32_t kUnwrappedTypes[] = {1, 14, 17};

bool IsUnwrappedType(const WpDocument* document) {
    const uint32_t type = static_cast<uint32_t>(document->documentType);
    return std::find(std::begin(kUnwrappedTypes), std::end(kUnwrappedTypes), type) !=
           std::end(kUnwrappedTypes);
}

bool ReservesSpacing(FrameKind kind) {
    return kind == FrameKind::Cell || kind == FrameKind::FootnoteArea || kind == FrameKind::Header ||
           kind == FrameKind::Footer;
}

bool IsMergedCell(const FrameNode* frame) {
    if (frame->kind != FrameKind::Cell || !frame->ownerCell) return false;
    const MergeState state = frame->ownerCell->mergeState;
    return state == MergeState::First || state == MergeState::Continues;
}

constexpr int kMaxJoinRounds = 8;
// How close to the bottom limit, and how far beyond the page's right edge, an anchored object of the
// last line of a right-hand column has to be for the line to go to the next page.
constexpr int32_t kNearBottom = 299;
constexpr int32_t kOffPageReach = 4000;
constexpr uint8_t kContinuesFromPrevious = 0x02;  // ParagraphNode::flags41
constexpr uint8_t kContinuesIntoNext = 0x04;      // ParagraphNode::flags41
constexpr uint8_t kCarriedTableFlags = TableContent::kKeepCellHeights | TableContent::kRightToLeft;

bool IsSingleBreak(const ParagraphNode* node) {
    const CharCell* only = node->charCount() == 1 ? node->charAt(0) : nullptr;
    return only && (only->isPageBreak() || only->isColumnBreak());
}

int32_t CeilSteps(int32_t distance, int32_t step) {
    return distance <= 0 ? 0 : (distance + step - 1) / step;
}

uint64_t gAnchorSearchSteps = 0;

// Whether a frame of the list, or a member of a group in it, floats beside the text and wraps it:
// only such frames are looked at above a line.
bool HoldsWrappingFrame(const FrameList& frames, int depth) {
    if (depth >= kMaxNestingDepth) return false;
    for (const FrameNode* f = frames.first(); f; f = frames.next(f)) {
        if (f->positionFlags() == 0 && f->wrapMode() != 0) return true;
        if (const FrameList* members = f->isGroup() ? f->members() : nullptr)
            if (HoldsWrappingFrame(*members, depth + 1)) return true;
    }
    return false;
}

uint64_t gAnchorSearches = 0;

}  // namespace

uint64_t AnchorHolderSearchSteps() {
    return gAnchorSearchSteps;
}

uint64_t AnchorHolderSearches() {
    return gAnchorSearches;
}

AnchorHolderSearch& AnchorHolderSearch::of(WpDocument& document) {
    if (!document.wrapSearch) document.wrapSearch = std::make_unique<AnchorHolderSearch>();
    return static_cast<AnchorHolderSearch&>(*document.wrapSearch);
}

// Lines are laid out in flow order, so the next search usually asks for the node after the last
// one: it goes on from there. Anything else, or a change that the remembered nodes cannot follow
// (a node deleted, moved, parked or given anchors), starts again: at once with no node to remember
// when no frame of the document wraps text, else by walking from the first node.
bool AnchorHolderSearch::holdersBefore(const WpDocument& document, ParagraphNode* first,
                                       ParagraphNode* line) {
    const uint64_t epoch = ParagraphStructureEpoch();
    ++gAnchorSearches;
    if (reached_ && first == first_ && epoch == epoch_) {
        if (line == reached_) return true;
        // The walk would stop at a node that is not shown: the line after it is not reached.
        if (!reached_->isParked() && line == reached_->nextInFlow()) {
            ++gAnchorSearchSteps;
            if (reached_->getFlag(ParaFlagNumber::HoldsAnchors)) holders.push_back(reached_);
            reached_ = line;
            return true;
        }
    }
    reached_ = nullptr;
    holders.clear();
    if (!HoldsWrappingFrame(document.floatingFrames, 0)) {
        remember(first, line, epoch);
        return true;
    }
    for (ParagraphNode* p = first; p; p = p->nextInFlow()) {
        ++gAnchorSearchSteps;
        if (p == line) {
            remember(first, line, epoch);
            return true;
        }
        if (p->isParked()) break;
        if (p->getFlag(ParaFlagNumber::HoldsAnchors)) holders.push_back(p);
    }
    // The line lies beyond a node that is not shown, or outside the flow: nothing is remembered.
    return false;
}

void AnchorHolderSearch::remember(ParagraphNode* first, ParagraphNode* line, uint64_t epoch) {
    first_ = first;
    reached_ = line;
    epoch_ = epoch;
}

LineLayoutState::PlacementFacts LineLayoutState::placementFacts() const {
    PlacementFacts facts;
    facts.word = document->fromWordReader();
    facts.body = frame->kind == FrameKind::Body;
    facts.canGrow = frame->overflowWidens();
    facts.singleBreak = facts.word && IsSingleBreak(node);
    facts.height = facts.singleBreak ? 0 : lineHeight + objectExtra;
    return facts;
}

bool LineLayoutState::stopsAtFrameBottom(const PlacementFacts& facts, LineStatus& status) {
    if (bottomLimit > y || facts.canGrow) return false;
    if (facts.word && facts.height == 0) {
        y = bottomLimit - 1;
        return false;
    }
    if (!commitAsIs) {
        if (!facts.body && !IsMergedCell(frame)) {
            ParkOverflow(document, frame, node);
            status = LineStatus::PageFull;
            return true;
        }
        if (previousInList(node)) {
            status = LineStatus::NextFrame;
            return true;
        }
    }
    bottomLimit = y;  // a line committed as it stands, and the first line of a frame, always go in
    return false;
}

Rect LineLayoutState::lineBand(int32_t h, int32_t reserve) const {
    // A hostile file's spacing may come near the int range: the edges saturate instead.
    const int64_t depth = int64_t{h} + reserve;
    Rect band{0, 0, 0, 0};
    if (vertical) {
        band.top = ClampToInt32(int64_t{frameRect.top} + textLeft);
        band.bottom = ClampToInt32(int64_t{band.top} + textWidth);
        band.right = ClampToInt32(int64_t{frameRect.right} - y);
        band.left = ClampToInt32(int64_t{band.right} - depth);
    } else {
        band.left = ClampToInt32(int64_t{frameRect.left} + textLeft);
        band.right = ClampToInt32(int64_t{band.left} + textWidth);
        band.top = ClampToInt32(int64_t{frameRect.top} + y);
        band.bottom = ClampToInt32(int64_t{band.top} + depth);
    }
    return band;
}

int32_t LineLayoutState::bandSegments(const PlacementFacts& facts, const Rect& band, int32_t& blockedUntil) {
    const bool wraps = wrapSituation != 0 && wrapSituation != WrapSituation::kRecordsWithinFrames;
    if (wraps && (!hasTable || facts.word))
        return FindLineObstacles(document, page, frame, node, band, hasTable, clearBreak, &blockedUntil);
    return vertical ? SetSingleSegment(band.top, band.bottom) : SetSingleSegment(band.left, band.right);
}

bool LineLayoutState::stepPastObstacle(const PlacementFacts& facts, int32_t blockedUntil) {
    if (!(y + facts.height < bottomLimit || hasTable || facts.canGrow)) return false;
    // Move down to the first step at which an obstacle that blocks the band ends, but never past the
    // step at which the frame's bottom would stop the line.
    int32_t steps = blockedUntil == INT32_MIN ? 1 : CeilSteps(blockedUntil - y, kWrapStep);
    if (!facts.canGrow) {
        const int32_t toLimit = hasTable ? bottomLimit - y : bottomLimit - facts.height - y;
        steps = std::min(steps, CeilSteps(toLimit, kWrapStep));
    }
    const int64_t below = int64_t(y) + int64_t(kWrapStep) * std::max(steps, 1);
    if (below > kMaxLinePosition) return false;
    y = static_cast<int32_t>(below);
    return true;
}

bool LineLayoutState::fitAnchoredTableCells() {
    // Fitting the cells may change the heights; the table pass may use the segment table.
    const LineSegment kept = LineMetrics().lineSegments[0];
    if (TableLayout::fitCellsHoldingEnd(document, node) && !remeasureHeights()) return false;
    LineMetrics().lineSegments[0] = kept;
    return true;
}

LineLayoutState::LineFit LineLayoutState::measureFit(const PlacementFacts& facts, int32_t reserve) const {
    LineFit fit;
    fit.extent = facts.singleBreak ? 0 : lineHeight + objectExtra;
    const bool wordBody = facts.body && facts.word;
    fit.share = wordBody ? static_cast<int32_t>(kWordBodyFitShare * (fit.extent + reserve)) : fit.extent;
    fit.reserved = ReservesSpacing(frame->kind) ? reserve : 0;
    // The share lets a line overhang the bottom margin a little; a table piece that would reach past
    // the bottom limit is cut there instead, as a table's rows never stand in the bottom margin.
    const bool overBottom = wordBody
                                ? fit.extent > 0 && (bottomLimit < fit.share + y || anchoredTableOverhangs())
                                : bottomLimit < fit.extent + y + fit.reserved;
    fit.misses = segment < 0 || (!facts.canGrow && (facts.body || bottomLimit <= y) && overBottom) ||
                 tallerAnchoredTable();
    return fit;
}

LineLayoutState::TableSplit LineLayoutState::splitTableToFit(const PlacementFacts& facts) {
    if (!(hasTable && tableRetry && facts.body && (!vertical || tallerAnchoredTable())))
        return TableSplit::Stopped;
    tableRetry = 0;
    const int32_t room = bottomLimit - y;
    if (room > 0 && splitAnchoredTable(room, 1))
        return remeasureHeights() ? TableSplit::Split : TableSplit::Failed;
    if (restartForRemovedPiece) return TableSplit::Restart;
    if (splitAnchoredTable(room, 2)) return remeasureHeights() ? TableSplit::Split : TableSplit::Stopped;
    if (restartForRemovedPiece) return TableSplit::Restart;
    TableLayout::fitCellsHoldingEnd(document, node);
    remeasureHeights();
    return TableSplit::Stopped;
}

LineStatus LineLayoutState::placeStoppedLine(bool body, int32_t y0, const Rect& band) {
    const bool firstOfFrame = !previousInList(node);
    if (commitAsIs || (body && firstOfFrame)) {
        if (body && firstOfFrame) y = y0;
        if (segmentCount < 1 || segment < 0) {
            segmentCount =
                vertical ? SetSingleSegment(band.top, band.bottom) : SetSingleSegment(band.left, band.right);
            segment = 0;
        }
        return LineStatus::Done;
    }
    if (body || IsMergedCell(frame)) return LineStatus::NextFrame;
    ParkOverflow(document, frame, node);
    return LineStatus::PageFull;
}

LineStatus LineLayoutState::placeLine() {
    if (y < 0) y = 0;
    if (lineHeight + objectExtra < 1) lineHeight = 1;
    node->leftX = 0;
    const PlacementFacts facts = placementFacts();
    if (LineStatus stopped; stopsAtFrameBottom(facts, stopped)) return stopped;

    const int32_t y0 = y;
    segment = 0;
    segmentCount = 0;
    bool moveFollowing = false;
    Rect band{0, 0, 0, 0};
    for (int round = 0; round < kMaxPlacementRounds; ++round) {
        // The space the line keeps below it follows from its own height, not from whatever height
        // the node had when it was laid out before.
        node->lineAbove = lineHeight;
        node->lineBelow = objectExtra;
        const int32_t reserve = ParagraphSpaceAfter(document, node, false, 1);
        band = lineBand(facts.height, reserve);
        // The wrap indent is that of the band where the line now stands.
        node->leftX = 0;
        if (bottomLimit <= y && !facts.canGrow) break;

        int32_t blockedUntil = INT32_MIN;
        segmentCount = bandSegments(facts, band, blockedUntil);
        if (segmentCount == 0) {
            if (!stepPastObstacle(facts, blockedUntil)) break;
            continue;
        }
        segment = FirstFreeSegment(segmentCount, segment);
        if (hasTable && tableRetry && facts.body && !fitAnchoredTableCells()) return LineStatus::Failed;
        const LineFit fit = measureFit(facts, reserve);
        node->lineAbove = fit.extent;
        if (fit.misses) {
            const TableSplit split = splitTableToFit(facts);
            if (split == TableSplit::Failed) return LineStatus::Failed;
            if (split == TableSplit::Restart) return LineStatus::Restart;
            if (split == TableSplit::Stopped) break;
            moveFollowing = true;
            continue;
        }
        const int32_t roomBelow = bottomLimit - y - fit.extent - fit.reserved;
        if (facts.body && hasTable && roomBelow > 0 && tableRetry && !IsUnwrappedType(document)) {
            const int joined = joinTrailingTable(roomBelow, fit.reserved);
            if (joined == 1) {
                if (!remeasureHeights()) return LineStatus::Failed;
                continue;
            }
            if (joined == 2) moveFollowing = true;
        }
        if (!moveFollowing)
            return !commitAsIs && anchorPushedOffPage(fit.share) ? LineStatus::NextFrame : LineStatus::Done;
        bool repeat = false;
        moveFollowingNodes(repeat);
        if (!repeat) return LineStatus::Done;
        moveFollowing = false;
    }
    // The line did not fit, or its band stayed blocked.
    return placeStoppedLine(facts.body, y0, band);
}

void LineLayoutState::decideWrapMode() {
    wrapSituation = 0;
    const bool body = frame->kind == FrameKind::Body;
    if (body && !IsUnwrappedType(document) && page && page->movedFrames && page->movedFrames->count() > 0) {
        const size_t records = page->movedFrames->count();
        wrapSituation = static_cast<size_t>(page->marginFrames.count()) < records
                            ? WrapSituation::kMoreRecordsThanFrames
                            : WrapSituation::kRecordsWithinFrames;
    }
    const bool word = document->fromWordReader();
    if (word && body && headerObjectReachesLine()) {
        wrapSituation |= WrapSituation::kOverlapsLine;
        return;
    }
    const ParagraphList* list = frame->paragraphs();
    ParagraphNode* first = body && page ? page->firstParagraph() : (list ? list->first() : nullptr);
    // The nodes from the frame's first node up to the line, stopping at one that is not shown: only
    // those that hold anchors can carry objects that reach down beside the line.
    AnchorHolderSearch& search = AnchorHolderSearch::of(*document);
    const bool reached = search.holdersBefore(*document, first, node);
    if (search.holders.empty()) {
        if (reached && !node->isParked()) anchoredObjectReachesLine(node);
        return;
    }
    // Placing an object may lay out text of its own, which searches too: the holders are copied,
    // and when the nodes changed meanwhile the rest of the way is walked as it now stands.
    const Vector<ParagraphNode*> holders = search.holders;
    const uint64_t epoch = ParagraphStructureEpoch();
    for (ParagraphNode* holder : holders) {
        if (holder->isParked()) return;
        if (holder->getFlag(ParaFlagNumber::HoldsAnchors) && anchoredObjectReachesLine(holder)) return;
        if (ParagraphStructureEpoch() != epoch) {
            walkToLineFrom(holder->nextInFlow());
            return;
        }
    }
    if (reached && !node->isParked()) anchoredObjectReachesLine(node);
}

// The walk along the flow from p to the line, looking at every node that holds anchors.
void LineLayoutState::walkToLineFrom(ParagraphNode* p) {
    for (; p && !p->isParked(); p = p->nextInFlow()) {
        if ((p->getFlag(ParaFlagNumber::HoldsAnchors) || p == node) && anchoredObjectReachesLine(p)) return;
        if (p == node) return;
    }
}

// Whether an object that wraps text, anchored in p, reaches below the line's top (then the line
// wraps) or ends the decision on the line's own node; the situation takes the overlap bit.
bool LineLayoutState::anchoredObjectReachesLine(ParagraphNode* p) {
    const bool word = document->fromWordReader();
    for (int32_t i = 0, n = p->charCount(); i < n; ++i) {
        const CharCell& cell = *p->charAt(i);
        FrameNode* anchored = cell.isAnchor() ? cell.frameById(document) : nullptr;
        if (!anchored || anchored->positionFlags() != 0 || anchored->wrapMode() == 0) continue;
        Rect r = PlaceAnchoredFrame(document, anchored, p);
        // A Word table no taller than a line reaches as far as the wrapped frame over its first cell.
        if (word && anchored->isTable()) AddFloatingTableAnchor(document, *anchored, r);
        const int32_t e = vertical ? frameRect.right - r.left : r.bottom - frameRect.top;
        if (p == node && word && e == y + 23) return true;
        if (e > y) {
            wrapSituation |= WrapSituation::kOverlapsLine;
            return true;
        }
    }
    return false;
}

// In a Word document an object anchored in the page's header that wraps text and reaches below the
// line's top pushes body lines aside.
bool LineLayoutState::headerObjectReachesLine() {
    FrameNode* header = page ? page->headerFrame() : nullptr;
    const ParagraphList* list = header ? header->paragraphs() : nullptr;
    for (ParagraphNode* p = list ? list->first() : nullptr; p; p = list->next(p)) {
        if (!p->getFlag(ParaFlagNumber::HoldsAnchors)) continue;
        for (int32_t i = 0, n = p->charCount(); i < n; ++i) {
            const CharCell& cell = *p->charAt(i);
            FrameNode* anchored = cell.isAnchor() ? cell.frameById(document) : nullptr;
            if (!anchored || anchored->wrapMode() == 0) continue;
            const Rect r = PlaceAnchoredFrame(document, anchored, p);
            const int32_t reach = vertical ? frameRect.right - r.left : r.bottom - frameRect.top;
            if (reach > y) return true;
        }
    }
    return false;
}

// In a Word document, a last line near the bottom of the right-hand column whose first cell anchors
// a floating object that would stand far beyond the page's right edge goes to the next page.
bool LineLayoutState::anchorPushedOffPage(int32_t fit) {
    if (!document->fromWordReader() || frame->kind != FrameKind::Body ||
        !node->getFlag(ParaFlagNumber::HoldsAnchors))
        return false;
    if (fit + y < bottomLimit - kNearBottom) return false;
    const FrameList* columns = frame->ownerList;
    const FrameNode* before = columns ? columns->prev(frame) : nullptr;
    if (!before || before->rect.right > frame->rect.left || columns->next(frame)) return false;
    const CharCell* first = node->firstChar();
    FrameNode* anchored = first && first->isAnchor() ? first->frameById(document) : nullptr;
    if (!anchored || anchored->positionFlags() != 0 || !page) return false;
    return PlaceAnchoredFrame(document, anchored, node).right > page->pageSize.width + kOffPageReach;
}

bool LineLayoutState::tallerAnchoredTable() const {
    if (!vertical || !hasTable || frame->kind != FrameKind::Body) return false;
    for (int32_t i = 0, n = cellCount(); i < n; ++i) {
        const CharCell& cell = *cells->at(i);
        const FrameNode* anchored = cell.isAnchor() ? cell.frameById(document) : nullptr;
        if (anchored && anchored->isTable() && anchored->positionFlags() != 0 &&
            anchored->extentY(false, false) > frame->extentY(false, false))
            return true;
    }
    return false;
}

bool LineLayoutState::anchoredTableOverhangs() const {
    if (!hasTable || vertical || frame->kind != FrameKind::Body) return false;
    int32_t index = -1;
    const FrameNode* table = firstInlineTable(index);
    if (!table || !table->table() || !table->table()->firstRow) return false;
    // Where the table stands once moved to this line, against the frame's bottom limit.
    const int64_t bottom = int64_t(y) + table->distTop + table->extentY(false, false);
    return bottom > bottomLimit;
}

int LineLayoutState::joinTrailingTable(int32_t room, int32_t reserve) {
    const int32_t n = cellCount();
    if (frame->kind == FrameKind::Cell || n == 0) return 0;
    const CharCell& last = *cells->at(n - 1);
    FrameNode* table = last.isAnchor() ? last.frameById(document) : nullptr;
    if (!table || !table->isTable() || !table->table()) return 0;
    table->setPage(page, SetPageParts::kTableCells);
    table->anchorParagraph = node;
    table->anchorCell = n - 1;
    ParagraphNode* next = node->nextInFlow();
    const int32_t tableHeight = table->extentY(false, false);
    for (int round = 0; round < kMaxJoinRounds; ++round) {
        FrameNode* piece = next ? tables::continuationIn(document, table, next) : nullptr;
        if (!piece || !piece->table() || !piece->anchorParagraph) return 0;
        if (bottomLimit - room - y > tableHeight + reserve) room = bottomLimit - y - tableHeight;
        switch (tables::rowFitsCheck(document, table, piece, room)) {
            case RowFit::Removed:
                next = node->nextInFlow();
                continue;
            case RowFit::Keep:
                return 0;
            case RowFit::KeepWithContent:
                return 2;
            case RowFit::Join:
                break;
        }
        if (!piece->table()->firstRow) return 0;
        tables::joinNextPiece(document, table, piece);
        ParagraphNode* holder = piece->anchorParagraph;
        node->flags41 |= holder->flags41 & kContinuesIntoNext;
        MarkForLayout(holder);
        if (piece->table()->firstRow) return 1;
        // The piece is empty now: its anchor goes, and the table stands in for it.
        if (holder->charCount() > 1) {
            tables::removeAnchor(document, holder, -1, piece->table(), table->table(), false);
        } else {
            ParagraphNode* before = previousInList(holder);
            tables::removeSingleAnchorParagraph(document, holder, table->table(), false);
            ParagraphNode* after = before && before->list ? before->list->next(before) : nullptr;
            if (after) after->moveTableAnchorToFront(document, table->tableIdentity());
        }
        return 1;
    }
    return 0;
}

FrameNode* LineLayoutState::firstInlineTable(int32_t& index) const {
    for (int32_t i = 0, n = cellCount(); i < n; ++i) {
        const CharCell& cell = *cells->at(i);
        FrameNode* f = cell.isAnchor() ? cell.frameById(document) : nullptr;
        if (f && f->isTable() && f->positionFlags() != 0) {
            index = i;
            return f;
        }
    }
    return nullptr;
}

FrameNode* LineLayoutState::continuationFor(FrameNode* piece, int32_t anchorIndex) {
    TableContent& content = *piece->table();
    ParagraphNode* next = node->nextInFlow();
    FrameNode* continuation = next ? next->findTableAnchor(document, false) : nullptr;
    if (continuation && continuation->tableIdentity() == content.tableKey && continuation->table()) {
        const int32_t width = piece->extentX(false, false);
        if (continuation->extentX(false, false) != width)
            continuation->rect.right = continuation->rect.left + width;
        continuation->setPage(next->page(), SetPageParts::kTableCells);
        if (anchorIndex != cellCount() - 1) {
            next->moveTableAnchorToFront(document, content.tableKey);
            SplitParagraphAt(node, anchorIndex + 1, next, cursor);
            cells = node->chars.get();
        }
        return continuation;
    }
    continuation =
        TableFrame::create(*document, page,
                           {.reference = piece,
                            .key = content.tableKey,
                            .rect = {piece->rect.left, 0, piece->rect.right, 0},
                            .headerRows = content.headerRows,
                            .tableFlags = static_cast<uint8_t>(content.tableFlags & kCarriedTableFlags)});
    // The rest of an in-line table stands in the text like the table itself.
    continuation->flags1 = static_cast<uint8_t>((continuation->flags1 & ~3) | (piece->flags1 & 3));
    tables::anchorInParagraph(document, node, continuation, anchorIndex + 1);
    cells = node->chars.get();
    return continuation;
}

// An in-line table with nothing to cut: a frame without content goes with its anchor, and a piece
// without rows loses its anchor, the piece above taking its place. The node stays, even when that
// was its only cell: it is the node being placed. Its cells changed, so the node is measured
// again from its start (restartForRemovedPiece); on the last round nothing is removed.
void LineLayoutState::removeEmptyPiece(FrameNode* table, int32_t index) {
    if (commitAsIs) return;
    table->anchorParagraph = node;
    table->anchorCell = index;
    if (table->table()) {
        tables::removeAnchor(document, node, index, nullptr, nullptr, false);
    } else {
        table->detachFromAnchor();
        if (WpCursor* c = document->cursor.get();
            c && c->mode != WpCursor::Unplaced && c->paragraph == node && c->index > index)
            --c->index;
        if (table->ownerList) table->ownerList->removeAndDelete(table);
    }
    cells = node->chars.get();
    restartForRemovedPiece = 1;
}

// A cursor past the cut piece's anchor stood in the rows that moved on: it goes to the next node, just
// after the continuation's anchor (at the node's start when the anchor is not there), so that find
// and selection go on from the rest of the table.
void LineLayoutState::moveCursorAfterContinuation(ParagraphNode* following, const FrameNode* continuation,
                                                  int32_t anchorIndex) {
    WpCursor* cursor = document->cursor.get();
    if (!cursor || cursor->mode == WpCursor::Unplaced || cursor->paragraph != node ||
        cursor->index <= anchorIndex)
        return;
    int32_t index = 0;
    for (int32_t i = 0, n = following->charCount(); i < n; ++i)
        if (const CharCell* cell = following->charAt(i);
            cell->isAnchor() && cell->frameById(document) == continuation) {
            index = i + 1;
            break;
        }
    cursor->setPosition(following, index, WpCursor::kKeepMode);
}

int LineLayoutState::splitAnchoredTable(int32_t room, int mode) {
    (void)room;
    if (frame->kind == FrameKind::Cell) return 0;
    int32_t index = -1;
    FrameNode* table = firstInlineTable(index);
    if (!table) return 0;
    if (!table->table() || !table->table()->firstRow) {
        removeEmptyPiece(table, index);
        return 0;
    }
    TableContent& content = *table->table();
    if ((content.tableFlags & kCutRuleMask) == kUncuttableTable) return 0;
    table->setPage(page, SetPageParts::kTableCells);
    table->anchorParagraph = node;
    table->anchorCell = index;
    int32_t limit = vertical ? frameRect.bottom : frameRect.top + bottomLimit;
    if (!vertical) {
        const int32_t dy = frameRect.top + y + table->distTop - table->rect.top;
        // The frame moves with its rows: cutting and the next layout measure from its rectangle.
        if (dy != 0) TableFrame::moveTable(document, *table, 0, dy);
    }
    limit -= table->distBottom;
    TableCutState cut{.node = node, .bottomLimit = limit};
    int32_t cutY = limit;
    int32_t anchorIndex = index;
    // The tables nested in the rows that cross the cut are cut with it.
    FrameNode* piece = TableLayout::cutAtPageEnd(cut, document, node, cutY, anchorIndex, mode, true);
    if (!piece || !piece->table() || piece->tableIdentity() != table->tableIdentity() ||
        piece->rect.bottom <= limit || frame->kind != FrameKind::Body)
        return 0;
    FrameNode* continuation = continuationFor(piece, anchorIndex);
    node->flags41 |= kContinuesIntoNext;
    const bool split =
        TableLayout::splitContent(cut, document, frame, piece, continuation, 0, cutY,
                                  mode == 1 ? TableSplitMode::AtLine : TableSplitMode::WholeRows);
    if (tables::pieceHasContent(document, continuation)) {
        if (!split) return 1;
        ParagraphNode* following = node->nextInFlow();
        if (!following) return 0;
        MarkForLayout(following);
        following->flags41 |= kContinuesFromPrevious;
        movedFollowing = 1;
        continuation->setPage(following->page(), SetPageParts::kTableCells);
        moveCursorAfterContinuation(following, continuation, anchorIndex);
        return 1;
    }
    if (ParagraphNode* holder = continuation->anchorParagraph) {
        tables::removeAnchor(document, holder, -1, continuation->table(), &content, false);
        MarkForLayout(holder);
        cells = node->chars.get();
    }
    return split ? 1 : 0;
}

LineStatus LineLayoutState::moveFollowingNodes(bool& repeat) {
    repeat = false;
    movedFollowing = 1;
    ParagraphNode* m = node->nextInFlow();
    if (!m || frame->kind != FrameKind::Body || !m->list) return LineStatus::Done;
    FrameNode* owner = m->list->owner;
    if (!owner) return LineStatus::Done;
    if (owner != frame) {
        FrameNode* target = frame->ownerList ? frame->ownerList->next(frame) : nullptr;
        if (!target) target = NextFrameInDocument(frame);
        if (!target || target == owner) return LineStatus::Done;
        if (ParagraphList* into = target->paragraphs()) {
            into->appendAll(*owner->paragraphs());
            owner->takeContent();  // the emptied list goes with nothing left to hold
        } else {
            target->setContent(owner->takeContent());
            if (ParagraphList* taken = target->paragraphs()) taken->owner = target;
        }
        return LineStatus::Done;
    }
    const int32_t note = FirstFootnoteNumberFrom(document, frame, m);
    const bool notesMoved = note != 0 && MoveFootnoteForward(document, page, frame, note);
    ContinueInNextFrame(document, page, frame, m);
    if (notesMoved) {
        tableRetry = 1;
        bottomLimit = computeBottomLimit();
        repeat = true;
    }
    return LineStatus::Done;
}

}  // namespace kx
