/*
 * Works out which stretches of a line remain for text beside floating objects.
 * CollectPageWrapObstacles fills the obstacle table, ComputeLineSegments cuts those obstacles out
 * of the line, and FirstFreeSegment and LineSegmentAt read the pieces. Both tables live in the
 * record that LineMetrics returns, so each line overwrites the one before, and the count from one
 * step must be handed to the next. ShiftPastObstacles moves a whole rectangle using the same
 * obstacles, while RoomBelowInFrame reads the page's regions directly.
 */
#include "wordproc/layout/line_wrap.h"

#include "wordproc/model/frame_node.h"
#include "wordproc/model/wp_defaults.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

namespace {

constexpr int kWrapAround = 1;
constexpr int kWrapTopAndBottom = 2;

// An all-zero slot marks a segment that was cut away, so one can be cleared without moving its
// neighbours.
bool IsEmpty(const LineSegment& s) {
    return s.start == 0 && s.end == 0;
}

bool Meets(const Rect& r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return r.top < bottom && r.bottom > top && r.left < right && r.right > left;
}

// Cuts one obstacle [oL, oR] out of the segments; may add one segment.
void CutObstacle(LineSegment* segments, int32_t& count, int32_t oL, int32_t oR) {
    // Segments run left to right without overlapping, so an obstacle that ends inside one cannot
    // reach those after it and the walk returns.
    for (int32_t s = 0; s < count; ++s) {
        LineSegment& seg = segments[s];
        if (IsEmpty(seg)) continue;
        if (oL > seg.start) {
            if (oL >= seg.end) continue;
            if (oR >= seg.end) {
                seg.end = oL;
                continue;
            }
            if (oR <= seg.start) continue;
            // The obstacle lies inside: the segment becomes two.
            if (count < WpDeviceMetrics::kLineSegments) {
                // Moves from the back so that no segment is overwritten before it is copied. An
                // obstacle 3000..5000 in 0..10000 leaves 0..3000 and 5000..10000.
                for (int32_t k = count; k > s + 1; --k)
                    segments[k] = segments[k - 1];
                segments[s + 1] = {oR, seg.end};
                ++count;
            }
            seg.end = oL;
            return;
        }
        if (oR < seg.end) {
            if (oR > seg.start) seg.start = oR;
            return;
        }
        seg = {};
    }
}

}  // namespace

WpDeviceMetrics& LineMetrics() {
    if (gWpDeviceMetrics) return *gWpDeviceMetrics;
    static WpDeviceMetrics own;
    return own;
}

int32_t ComputeLineSegments(int32_t count, int32_t start, int32_t end) {
    WpDeviceMetrics& metrics = LineMetrics();
    LineSegment* segments = metrics.lineSegments;
    for (LineSegment& s : metrics.lineSegments)
        s = {};
    segments[0] = {start, end};
    int32_t segmentCount = 1;
    if (count > WpDeviceMetrics::kSegmentRects) count = WpDeviceMetrics::kSegmentRects;
    for (int32_t i = 0; i < count; ++i)
        CutObstacle(segments, segmentCount, metrics.segmentRects[i].left, metrics.segmentRects[i].right);
    // Packs the usable segments to the front. A piece 5000..5200 is 200 wide, not above 380, and
    // is dropped.
    int32_t kept = 0;
    for (int32_t s = 0; s < segmentCount; ++s) {
        const LineSegment seg = segments[s];
        if (!IsEmpty(seg) && seg.end - seg.start > kMinSegmentWidth) segments[kept++] = seg;
    }
    // Clears the slots behind the packed ones, which still hold segments from before the packing.
    for (int32_t s = kept; s < segmentCount; ++s)
        segments[s] = {};
    return kept;
}

int32_t FirstFreeSegment(int32_t count, int32_t from) {
    if (from < 0 || from >= WpDeviceMetrics::kSegmentRects) return -1;
    const WpDeviceMetrics& metrics = LineMetrics();
    for (int32_t i = from; i < count && i < WpDeviceMetrics::kLineSegments; ++i)
        if (!IsEmpty(metrics.lineSegments[i])) return i;
    return -1;
}

// Leaves start and width untouched when it answers false; a cleared slot answers true with width
// 0.
bool LineSegmentAt(int32_t index, int32_t& start, int32_t& width) {
    if (index < 0 || index >= WpDeviceMetrics::kLineSegments) return false;
    const LineSegment& s = LineMetrics().lineSegments[index];
    start = s.start;
    width = s.end - s.start;
    return true;
}

int32_t SetSingleSegment(int32_t start, int32_t end) {
    LineMetrics().lineSegments[0] = {start, end};
    return 1;
}

int32_t CollectPageWrapObstacles(const WpPage* page, int32_t left, int32_t top, int32_t right,
                                 int32_t bottom) {
    if (!page || !page->movedFrames) return 0;
    WpDeviceMetrics& metrics = LineMetrics();
    int32_t count = 0;
    for (const WrapRegion& region : *page->movedFrames) {
        if (!Meets(region.rect, left, top, right, bottom)) continue;
        if (region.wrapMode == kWrapTopAndBottom) {
            // Replaces whatever was collected so far: an obstacle as wide as the band leaves
            // ComputeLineSegments no segment for the same left and right.
            metrics.segmentRects[0] = {left, top, right, bottom};
            return 1;
        }
        if (region.wrapMode != kWrapAround) continue;
        metrics.segmentRects[count++] = region.rect;
        if (count == WpDeviceMetrics::kSegmentRects) break;
    }
    return count;
}

bool ShiftPastObstacles(Rect& rect, int32_t count) {
    const WpDeviceMetrics& metrics = LineMetrics();
    bool moved = false;
    for (int32_t i = 0; i < count && i < WpDeviceMetrics::kSegmentRects; ++i) {
        const Rect& o = metrics.segmentRects[i];
        // Each test sees the rectangle as already moved by earlier obstacles. With an obstacle
        // ending at 400, a rectangle 100..600 becomes 400..900.
        if (rect.top < o.bottom && rect.bottom > o.top && rect.left < o.right && rect.right > o.right) {
            const int32_t width = rect.right - rect.left;
            rect.left = o.right;
            rect.right = o.right + width;
            moved = true;
        }
    }
    return moved;
}

int32_t RoomBelowInFrame(const WpDocument* document, const WpPage* page, const FrameNode* frame, int32_t y) {
    if (!document || !page || !frame) return 0;
    const int32_t from = frame->rect.top + y;
    int32_t room = frame->rect.bottom - from;
    if (page->movedFrames) {
        for (const WrapRegion& region : *page->movedFrames) {
            if (region.wrapMode != kWrapTopAndBottom) continue;
            // Regions starting at or above the position do not count. From 3000 with the frame's
            // bottom at 9000, a region at 5000 cuts the room from 6000 to 2000.
            const int32_t d = region.rect.top - from;
            if (d > 0 && d < room) room = d;
        }
    }
    return room;
}

}  // namespace kx
