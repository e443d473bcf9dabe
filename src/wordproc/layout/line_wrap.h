// The free pieces of a line band: the floating objects that meet the band go into the device
// metrics' obstacle table, and the band less those obstacles becomes the line's segments, kept in
// the same record for the filling step. Segments of 380 twips or less are not used.
#pragma once

#include <cstdint>

#include "base/geometry.h"

namespace kx {

class FrameNode;
class WpDocument;
class WpDeviceMetrics;
class WpPage;

inline constexpr int32_t kMinSegmentWidth = 380;

// Fills the segment table from the first `count` obstacles between start and end; the number of
// segments left.
int32_t ComputeLineSegments(int32_t count, int32_t start, int32_t end);
// The first non-empty segment in from..count-1, or -1.
int32_t FirstFreeSegment(int32_t count, int32_t from);
bool LineSegmentAt(int32_t index, int32_t& start, int32_t& width);
int32_t SetSingleSegment(int32_t start, int32_t end);
// Copies the page's wrap regions that meet the band into the obstacle table (at most 50); a region
// that blocks the band makes obstacle 0 the band and answers 1.
int32_t CollectPageWrapObstacles(const WpPage* page, int32_t left, int32_t top, int32_t right,
                                 int32_t bottom);
// Moves rect right past the obstacles it overlaps; true when it moved.
bool ShiftPastObstacles(Rect& rect, int32_t count);
// The room from y to the frame's bottom, cut at the nearest blocking region below y.
int32_t RoomBelowInFrame(const WpDocument* document, const WpPage* page, const FrameNode* frame, int32_t y);
// The obstacle table and the segment table of the engine's device metrics (a record of this layer's
// own while no engine exists).
WpDeviceMetrics& LineMetrics();

}  // namespace kx
