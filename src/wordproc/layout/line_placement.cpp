// Where a line goes: its vertical position in the frame, whether it still fits, and the free
// segments of its band.
#include <algorithm>

#include "wordproc/layout/line_layout_state.h"
#include "wordproc/layout/line_wrap.h"
#include "wordproc/layout/page_layout_services.h"
#include "wordproc/layout/paragraph_geometry.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

namespace {

// A line whose band stays blocked is moved down at most this often before it is placed where it is
// stopped; with the steps jumping past obstacles, real pages need a handful.
constexpr int kMaxPlacementRounds = 256;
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

bool IsSingleBreak(const ParagraphNode* node) {
    const CharCell* only = node->charCount() == 1 ? node->charAt(0) : nullptr;
    return only && (only->isPageBreak() || only->isColumnBreak());
}

int32_t CeilSteps(int32_t distance, int32_t step) {
    return distance <= 0 ? 0 : (distance + step - 1) / step;
}

}  // namespace

LineStatus LineLayoutState::placeLine() {
    if (y < 0) y = 0;
    if (lineHeight + objectExtra < 1) lineHeight = 1;
    node->leftX = 0;
    const bool word = document->fromWordReader();
    const bool body = frame->kind == FrameKind::Body;
    const bool canGrow = frame->overflowWidens();
    const bool singleBreak = word && IsSingleBreak(node);
    const int32_t h = singleBreak ? 0 : lineHeight + objectExtra;

    if (bottomLimit <= y && !canGrow) {
        if (word && h == 0) {
            y = bottomLimit - 1;
        } else if (commitAsIs) {
            bottomLimit = y;
        } else if (!body && !IsMergedCell(frame)) {
            ParkOverflow(document, frame, node);
            return LineStatus::PageFull;
        } else if (previousInList(node)) {
            return LineStatus::NextFrame;
        } else {
            bottomLimit = y;  // the first line of a frame always goes in
        }
    }
    const int32_t y0 = y;
    segment = 0;
    segmentCount = 0;
    Rect band{0, 0, 0, 0};
    for (int round = 0; round < kMaxPlacementRounds; ++round) {
        const int32_t reserve = ParagraphSpaceAfter(document, node, false, 1);
        if (vertical) {
            band.top = frameRect.top + textLeft;
            band.bottom = band.top + textWidth;
            band.right = frameRect.right - y;
            band.left = band.right - h - reserve;
        } else {
            band.left = frameRect.left + textLeft;
            band.right = band.left + textWidth;
            band.top = frameRect.top + y;
            band.bottom = band.top + h + reserve;
        }
        node->lineAbove = lineHeight;
        node->lineBelow = objectExtra;
        if (bottomLimit <= y && !canGrow) break;

        int32_t blockedUntil = INT32_MIN;
        const bool wraps = wrapSituation != 0 && wrapSituation != WrapSituation::kRecordsWithinFrames;
        if (wraps && (!hasTable || word))
            segmentCount =
                FindLineObstacles(document, page, frame, node, band, hasTable, clearBreak, &blockedUntil);
        else
            segmentCount =
                vertical ? SetSingleSegment(band.top, band.bottom) : SetSingleSegment(band.left, band.right);

        if (segmentCount == 0) {
            if (y + h < bottomLimit || hasTable || canGrow) {
                // Move down to the first step at which an obstacle that blocks the band ends, but
                // never past the step at which the frame's bottom would stop the line.
                int32_t steps = blockedUntil == INT32_MIN ? 1 : CeilSteps(blockedUntil - y, kWrapStep);
                if (!canGrow) {
                    const int32_t toLimit = hasTable ? bottomLimit - y : bottomLimit - h - y;
                    steps = std::min(steps, CeilSteps(toLimit, kWrapStep));
                }
                y += kWrapStep * std::max(steps, 1);
                continue;
            }
            break;
        }
        segment = FirstFreeSegment(segmentCount, segment);
        const int32_t lineExtent = singleBreak ? 0 : lineHeight + objectExtra;
        node->lineAbove = lineExtent;
        const int32_t fit =
            body && word ? static_cast<int32_t>(kWordBodyFitShare * (lineExtent + reserve)) : lineExtent;
        const int32_t r = ReservesSpacing(frame->kind) ? reserve : 0;
        const bool overBottom =
            body && word ? lineExtent > 0 && bottomLimit < fit + y : bottomLimit < lineExtent + y + r;
        const bool noFit =
            segment < 0 || (!canGrow && (body || bottomLimit <= y) && overBottom) || tallerAnchoredTable();
        if (noFit) {
            if (hasTable && tableRetry && body) {
                tableRetry = 0;
                const int32_t room = bottomLimit - y;
                if ((room > 0 && splitAnchoredTable(room, 1)) || splitAnchoredTable(room, 2)) {
                    if (!remeasureHeights()) return LineStatus::Failed;
                    movedFollowing = 1;
                    continue;
                }
            }
            break;
        }
        return LineStatus::Done;
    }

    // The line did not fit, or its band stayed blocked.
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
    const ParagraphList* list = frame->paragraphs();
    ParagraphNode* first = body && page ? page->firstParagraph() : (list ? list->first() : nullptr);
    for (ParagraphNode* p = first; p && !p->isParked(); p = p->nextInFlow()) {
        if (p->getFlag(ParaFlagNumber::HoldsAnchors) || p == node) {
            for (int32_t i = 0, n = p->charCount(); i < n; ++i) {
                const CharCell& cell = *p->charAt(i);
                FrameNode* anchored = cell.isAnchor() ? cell.frameById(document) : nullptr;
                if (!anchored || anchored->positionFlags() != 0 || anchored->wrapMode() == 0) continue;
                const Rect r = PlaceAnchoredFrame(document, anchored, p);
                const int32_t e = vertical ? frameRect.right - r.left : r.bottom - frameRect.top;
                if (p == node && word && e == y + 23) return;
                if (e > y) {
                    wrapSituation |= WrapSituation::kOverlapsLine;
                    return;
                }
            }
        }
        if (p == node) break;
    }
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

// Joining and splitting in-line tables belong to the table pass; until it is in the engine a table
// on the line is placed whole.
int LineLayoutState::joinTrailingTable(int32_t room, int32_t reserve) {
    (void)room;
    (void)reserve;
    return 0;
}

int LineLayoutState::splitAnchoredTable(int32_t room, int mode) {
    (void)room;
    (void)mode;
    return 0;
}

}  // namespace kx
