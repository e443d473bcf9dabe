#include "wordproc/layout/text_wrap.h"

#include <algorithm>
#include <array>
#include <memory>

#include "base/checked.h"
#include "wordproc/layout/anchor_placement.h"
#include "wordproc/layout/floating_table_anchor.h"
#include "wordproc/layout/line_wrap.h"
#include "wordproc/layout/page_layout_services.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_defaults.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

namespace {

constexpr int kMaxObstacles = WpDeviceMetrics::kSegmentRects;
constexpr int kSquareWrap = 1;
constexpr int kTopAndBottomWrap = 2;
constexpr int kLeftAligned = 1;  // FrameNode::horzAlign

bool Meets(const Rect& a, const Rect& b) {
    return a.left < b.right && a.right > b.left && a.top < b.bottom && a.bottom > b.top;
}

Rect WithDistances(const Rect& r, const FrameNode& f) {
    return {ClampToInt32(int64_t(r.left) - f.distLeft), ClampToInt32(int64_t(r.top) - f.distTop),
            ClampToInt32(int64_t(r.right) + f.distRight), ClampToInt32(int64_t(r.bottom) + f.distBottom)};
}

Rect WithDistances(const FrameNode& f) {
    return WithDistances(f.rect, f);
}

Rect WithMargins(const FrameNode& f) {
    return WithDistances(f);
}

enum class Added { No, Full, Blocks };

// The line whose obstacles are collected: its paragraph, its band and how they are collected.
struct ObstacleLine {
    ParagraphNode& paragraph;
    const Rect& band;
    WrapCollectMode mode;
    bool word;
    bool horizontal;
    bool inText = false;  // the frame's own paragraphs, not the header's
};

// A square-wrapped frame of a Word document that reaches over an earlier obstacle from its left is
// moved beside it, unless it may overlap; where it now stands is cached for its placement.
void MoveBesideEarlierObstacles(FrameNode& frame, Rect& r, int count) {
    if (count == 0 || frame.allowsOverlap() || !ShiftPastObstacles(r, count)) return;
    frame.extraRect = {
        ClampToInt32(int64_t(r.left) + frame.distLeft), ClampToInt32(int64_t(r.top) + frame.distTop),
        ClampToInt32(int64_t(r.right) - frame.distRight), ClampToInt32(int64_t(r.bottom) - frame.distBottom)};
}

// An obstacle anchored elsewhere that starts at the line's left edge, or within the width that
// obstacles already take there, sets that width from its right edge: the paragraph's wrap indent
// (horizontal text). The last such obstacle sets it, narrower or not.
void WidenWrapIndent(const ParagraphNode& anchor, const Rect& r, const ObstacleLine& line) {
    ParagraphNode& p = line.paragraph;
    if (!line.horizontal || &anchor == &p || int64_t(r.left) - line.band.left > p.leftX) return;
    const int64_t w = int64_t(r.right) - line.band.left;
    if (w > anchor.leftX && r.right < line.band.right) p.leftX = static_cast<int32_t>(w);
}

// Where the anchor puts the frame, grown by its distances, whether or not the frame has been moved
// there yet. Placing a left-aligned frame may lay out the text of the frames anchored before it,
// which uses the obstacle table: the obstacles collected so far are kept aside meanwhile.
Rect AnchorPosition(WpDeviceMetrics& metrics, ParagraphNode& anchor, FrameNode& frame, int count) {
    if (frame.horzAlign() != kLeftAligned) return PlaceAnchoredFrame(&anchor, &frame, true);
    std::array<Rect, kMaxObstacles> kept;
    std::copy_n(metrics.segmentRects, count, kept.begin());
    const Rect r = PlaceAnchoredFrame(&anchor, &frame, true);
    std::copy_n(kept.begin(), count, metrics.segmentRects);
    return r;
}

// One anchored frame met by the line: beside it, or a band the line must pass under.
Added AddObstacle(WpDeviceMetrics& metrics, ParagraphNode& anchor, FrameNode& frame, const ObstacleLine& line,
                  int& count) {
    if (frame.positionFlags() != 0 || frame.wrapMode() == 0) return Added::No;
    // A frame that a laid-out line above moved beside an earlier obstacle stands there now: the
    // later lines keep clear of that place, not of the one its anchor gives. Its own line moves it
    // afresh.
    const bool movedAbove = line.word && line.inText && &anchor != &line.paragraph && !anchor.needsLayout() &&
                            !RectIsEmpty(frame.extraRect);
    if (line.word && !movedAbove) frame.forgetWrapRect();
    Rect r =
        movedAbove ? WithDistances(frame.extraRect, frame) : AnchorPosition(metrics, anchor, frame, count);
    if (RectIsEmpty(r)) return Added::No;
    // A Word table no taller than a line keeps clear, with itself, the wrapped frame that floats
    // over it from its first cell.
    if (line.word && line.inText && frame.isTable()) AddFloatingTableAnchor(anchor.document(), frame, r);
    const int wrap = frame.wrapMode();
    if (wrap == kSquareWrap && line.mode == WrapCollectMode::Beside) {
        if (!Meets(r, line.band)) return Added::No;
        if (line.word) {
            if (!movedAbove) MoveBesideEarlierObstacles(frame, r, count);
            WidenWrapIndent(anchor, r, line);
        }
        metrics.segmentRects[count++] = r;
        return count >= kMaxObstacles ? Added::Full : Added::No;
    }
    if (wrap == kSquareWrap || wrap == kTopAndBottomWrap) {
        if (r.left < line.band.right && r.right > line.band.left) {
            r.left = line.band.left;
            r.right = line.band.right;
        }
        if (!Meets(r, line.band)) return Added::No;
        metrics.segmentRects[0] = r;
        anchor.leftX = 0;
        count = 1;
        return Added::Blocks;
    }
    return Added::No;
}

Added SweepAnchors(WpDocument* document, WpDeviceMetrics& metrics, ParagraphNode& p, const ObstacleLine& line,
                   int& count) {
    for (const CharCell& cell : p.cells()) {
        if (cell.attrKind() != CellKind::Anchor) continue;
        FrameNode* frame = document->floatingFrames.findById(cell.unit);
        if (!frame) continue;
        if (Added added = AddObstacle(metrics, p, *frame, line, count); added != Added::No) return added;
    }
    return Added::No;
}

// The side a frame keeps text on when it wraps (flags0 bits 6-7), 0 for none.
int WrapSide(const FrameNode& frame) {
    return (frame.flags0 >> 6) & 3;
}

// In-line objects with a wrap side in the lines before the paragraph whose objects reach down into
// the line: their extent across, widened by their side distances, is kept clear as well.
Added SweepObjectsAbove(WpDocument* document, WpDeviceMetrics& metrics, ParagraphNode* first,
                        const ParagraphNode* paragraph, const WpPage* page, const Rect& line, int& count) {
    for (ParagraphNode* p = first; p && p != paragraph; p = p->list ? p->list->nextInFlow(p) : nullptr) {
        if (page && p->page() != page) break;
        const FrameNode* owner = p->ownerFrame();
        if (!owner || p->isParked() || p->lineBelow <= 0 || !p->getFlag(ParaFlagNumber::HoldsAnchors))
            continue;
        if (int64_t(owner->rect.top) + p->lineBottom + p->lineBelow <= line.top) continue;
        for (const CharCell& cell : p->cells()) {
            if (cell.attrKind() != CellKind::Anchor) continue;
            const FrameNode* frame = document->floatingFrames.findById(cell.unit);
            if (!frame || frame->positionFlags() == 0 || WrapSide(*frame) == 0) continue;
            const Rect r{ClampToInt32(int64_t(frame->rect.left) - frame->distLeft), frame->rect.top,
                         ClampToInt32(int64_t(frame->rect.right) + frame->distRight), frame->rect.bottom};
            if (!Meets(r, line)) continue;
            metrics.segmentRects[count++] = r;
            if (count >= kMaxObstacles) return Added::Full;
        }
    }
    return Added::No;
}

// How far down a band that has no free segment stays blocked: every obstacle meets the band until
// its bottom, so nothing can free it before the first of them ends, and the line may move straight
// to that step. A page region that no text may stand beside stands in the table as the band
// itself; its own bottom is the page's.
int32_t BlockedUntil(const WpPage* page, const Rect& band, int count) {
    const WpDeviceMetrics& metrics = LineMetrics();
    int32_t until = INT32_MAX;
    for (int i = 0; i < count && i < kMaxObstacles; ++i) {
        const Rect& o = metrics.segmentRects[i];
        if (o != band || !page || !page->movedFrames) {
            until = std::min(until, o.bottom);
            continue;
        }
        for (const WrapRegion& region : *page->movedFrames)
            if (region.wrapMode == kTopAndBottomWrap && Meets(region.rect, band))
                until = std::min(until, region.rect.bottom);
    }
    return until == INT32_MAX ? band.bottom : until;
}

// The width of the table that stands in line in the node, 0 without one.
int32_t InlineTableWidth(const WpDocument* document, ParagraphNode& node) {
    for (const CharCell& cell : node.cells()) {
        const FrameNode* f = cell.isAnchor() ? cell.frameById(document) : nullptr;
        if (f && f->isTable() && f->positionFlags() != 0) return f->extentX(false, false);
    }
    return 0;
}

// Whether one of the line's free stretches is at least `width` wide.
bool AnyStretchHolds(int32_t segments, int32_t width) {
    const WpDeviceMetrics& metrics = LineMetrics();
    for (int32_t i = 0; i < segments && i < WpDeviceMetrics::kLineSegments; ++i)
        if (metrics.lineSegments[i].end - metrics.lineSegments[i].start >= width) return true;
    return false;
}

// A vertical line runs down its band: the obstacles cut it along their vertical extents, which take
// the place of the horizontal ones for the cut.
int32_t VerticalLineSegments(int count, const Rect& band) {
    WpDeviceMetrics& metrics = LineMetrics();
    const int n = std::min(count, kMaxObstacles);
    for (int i = 0; i < n; ++i) {
        Rect& o = metrics.segmentRects[i];
        o = {o.top, o.left, o.bottom, o.right};
    }
    return ComputeLineSegments(n, band.top, band.bottom);
}

}  // namespace

int CollectWrapObstacles(WpDocument* document, FrameNode* frame, ParagraphNode* paragraph, const Rect& line,
                         int count, WrapCollectMode mode) {
    if (!document || !frame || !paragraph) return count;
    // Without floating frames nothing in the text can be in the way.
    if (document->floatingFrames.empty()) return count;
    WpDeviceMetrics& metrics = LineMetrics();
    const WpPage* page = frame->page;
    ObstacleLine obstacleLine{*paragraph, line, mode, document->fromWordReader(),
                              frame->direction != TextDirection::Vertical};
    if (obstacleLine.word && frame->kind == FrameKind::Body && page)
        if (const FrameNode* header = page->headerFrame())
            for (ParagraphNode* p = header->firstParagraph(); p; p = p->next)
                if (p->getFlag(ParaFlagNumber::HoldsAnchors))
                    if (SweepAnchors(document, metrics, *p, obstacleLine, count) != Added::No) return count;
    obstacleLine.inText = true;
    ParagraphNode* first =
        frame->kind == FrameKind::Body && page ? page->firstParagraph() : frame->firstParagraph();
    for (ParagraphNode* p = first; p; p = p->list ? p->list->nextInFlow(p) : nullptr) {
        if (p == paragraph || p->getFlag(ParaFlagNumber::HoldsAnchors))
            if (SweepAnchors(document, metrics, *p, obstacleLine, count) != Added::No) return count;
        if (p == paragraph || (page && p->page() != page)) break;
    }
    SweepObjectsAbove(document, metrics, first, paragraph, page, line, count);
    return count;
}

int32_t FindLineObstacles(WpDocument* document, WpPage* page, FrameNode* frame, ParagraphNode* node,
                          const Rect& band, bool hasTable, bool clearBreak, int32_t* blockedUntil) {
    (void)clearBreak;
    if (!frame) return 0;
    int count = 0;
    if (frame->kind == FrameKind::Body && page && page->movedFrames)
        count = CollectPageWrapObstacles(page, band.left, band.top, band.right, band.bottom);
    const int pageRegions = count;
    count = CollectWrapObstacles(document, frame, node, band, count, WrapCollectMode::Beside);
    const bool vertical = frame->direction == TextDirection::Vertical;
    if (count == 0)
        return vertical ? SetSingleSegment(band.top, band.bottom) : SetSingleSegment(band.left, band.right);
    if (vertical) return VerticalLineSegments(count, band);
    int32_t segments = ComputeLineSegments(count, band.left, band.right);
    // A table does not wrap round a frame as text does: one that no free stretch beside the frames
    // can hold passes below them.
    if (hasTable && node && count > pageRegions &&
        !AnyStretchHolds(segments, InlineTableWidth(document, *node))) {
        count = CollectWrapObstacles(document, frame, node, band, pageRegions, WrapCollectMode::Below);
        segments = ComputeLineSegments(count, band.left, band.right);
    }
    if (segments == 0 && blockedUntil) {
        const int64_t until = int64_t(BlockedUntil(page, band, count)) - frame->rect.top;
        *blockedUntil = static_cast<int32_t>(std::clamp<int64_t>(until, 0, INT32_MAX));
    }
    return segments;
}

int32_t OverlapWithAreaBelow(const WpPage* page, const FrameNode* frame) {
    if (!page || !frame) return 0;
    const FrameNode* below = page->footnoteFrameById(frame->linkId);
    if (!below) below = page->footerFrame();
    if (!below) return 0;
    const Rect r = WithMargins(*below);
    const int32_t overlap =
        frame->direction == TextDirection::Vertical ? r.right - frame->rect.left : frame->rect.bottom - r.top;
    return std::max(overlap, 0);
}

int32_t OverlapWithHeader(const WpPage* page, const FrameNode* frame) {
    if (!page || !frame) return 0;
    const FrameNode* header = page->headerFrame();
    if (!header) return 0;
    const Rect r = WithMargins(*header);
    const int32_t overlap =
        frame->direction == TextDirection::Vertical ? frame->rect.right - r.left : r.bottom - frame->rect.top;
    return std::max(overlap, 0);
}

void ClipToHeaderFooter(const FrameNode& frame, Rect& rect) {
    const WpPage* page = frame.page;
    if (!page) return;
    const bool vertical = frame.direction == TextDirection::Vertical;
    for (const FrameNode* f = page->marginFrames.first(); f; f = page->marginFrames.next(f)) {
        const Rect r = WithMargins(*f);
        if (!Meets(r, rect)) continue;
        if (f->kind == FrameKind::Header) {
            if (vertical)
                rect.right = std::min(rect.right, r.left);
            else
                rect.top = std::max(rect.top, r.bottom);
        } else if (f->kind == FrameKind::Footer || f->kind == FrameKind::FootnoteArea) {
            if (vertical)
                rect.left = std::max(rect.left, r.right);
            else
                rect.bottom = std::min(rect.bottom, r.top);
        }
    }
}

void AddWrapRegion(WpPage* page, const FrameNode& frame) {
    if (page) page->movedFrameList().addOrUpdate(frame);
}

void RebuildWrapRegions(WpPage* page) {
    if (!page) return;
    page->movedFrames = std::make_unique<WrapRegionList>();
    WrapRegionList& regions = *page->movedFrames;
    for (const FrameNode* f = page->marginFrames.first(); f; f = page->marginFrames.next(f))
        if (f->wrapMode() != 0) regions.addOrUpdate(*f);
}

}  // namespace kx
