/*
 * Maps points, rectangles, arrow keys and drags between a page and its quarter-turned picture by
 * swapping axes and mirroring against the page size. Rectangles go from the page to the turned
 * page; points, keys and drags come back the other way. The size passed in is that of the unturned
 * page in both directions, and no state is kept.
 */
#include "frame/document/view_geometry.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace kx {

namespace {

constexpr int32_t kQuarterTurn = 90, kHalfTurn = 180, kFullTurn = 360;

// Adding a full turn before the second remainder brings negative angles into range: -90 gives 3,
// and 450 gives 1.
int32_t QuarterTurns(int32_t angle) {
    return ((angle % kFullTurn + kFullTurn) % kFullTurn) / kQuarterTurn;
}

}  // namespace

// In a 200 by 100 page (30, 10) turned by 90 lands on (90, 30); this takes (90, 30) back to (30,
// 100 - 90).
Point RotatePointInPage(Point point, int32_t angle, ViewPageSize size) {
    switch (QuarterTurns(angle)) {
        case 1:
            return {point.y, size.height - point.x};
        case 2:
            return {size.width - point.x, size.height - point.y};
        case 3:
            return {size.width - point.y, point.x};
        default:
            return point;
    }
}

Rect RotateRectInPage(const Rect& rect, int32_t angle, ViewPageSize size) {
    const auto turn = [&](Point p) -> Point {
        switch (QuarterTurns(angle)) {
            case 1:
                return {size.height - p.y, p.x};
            case 2:
                return {size.width - p.x, size.height - p.y};
            case 3:
                return {p.y, size.width - p.x};
            default:
                return p;
        }
    };
    const Point a = turn({rect.left, rect.top}), b = turn({rect.right, rect.bottom});
    Rect turned{a.x, a.y, b.x, b.y};
    // A turn changes which corner is top left: {10, 20, 50, 40} in a 200 by 100 page turned by 90
    // gives (80, 10) and (60, 50), so left and right must be exchanged.
    RectNormalize(turned);
    return turned;
}

Rect TurnPixelRect(const Rect& rect, int32_t angle, ViewPageSize size) {
    // Inclusive edges mirror against the last pixel index, not the size: at height 100 and angle
    // 90, rows 0 to 4 become columns 95 to 99.
    const int32_t lastX = size.width - 1, lastY = size.height - 1;
    switch (QuarterTurns(angle)) {
        case 1:
            return {lastY - rect.bottom, rect.left, lastY - rect.top, rect.right};
        case 2:
            return {lastX - rect.right, lastY - rect.bottom, lastX - rect.left, lastY - rect.top};
        case 3:
            return {rect.top, lastX - rect.right, rect.bottom, lastX - rect.left};
        default:
            return rect;
    }
}

ScrollKey TurnKey(ScrollKey key, int32_t rotation) {
    constexpr ScrollKey kOrder[] = {ScrollKey::Up, ScrollKey::Right, ScrollKey::Down, ScrollKey::Left};
    const auto found = std::find(std::begin(kOrder), std::end(kOrder), key);
    // The host's key code may be any value: one that is no arrow key is not turned.
    if (found == std::end(kOrder)) return key;
    const int turns = ((rotation / kQuarterTurn) % 4 + 4) % 4;
    // With at most 3 turns, adding 4 keeps the index from going negative: Up at 90 is (0 + 4 - 1)
    // % 4 = 3, Left.
    return kOrder[(found - std::begin(kOrder) + 4 - turns) % 4];
}

// The host's words may be any value: the most negative one is taken as its opposite's negation.
Point TurnDelta(int32_t dx, int32_t dy, int32_t rotation) {
    dx = std::max(dx, -INT32_MAX);
    dy = std::max(dy, -INT32_MAX);
    // Agrees with TurnKey: at 90 a drag of (10, 0) becomes (0, -10), as Right becomes Up. Angles
    // off the quarters leave the drag as it is.
    switch (((rotation % kFullTurn) + kFullTurn) % kFullTurn) {
        case kQuarterTurn:
            return {dy, -dx};
        case kHalfTurn:
            return {-dx, -dy};
        case kHalfTurn + kQuarterTurn:
            return {-dy, dx};
        default:
            return {dx, dy};
    }
}

}  // namespace kx
