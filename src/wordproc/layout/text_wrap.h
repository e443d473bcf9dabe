// What a line must keep clear of: the floating frames anchored in the text that wrap, the wrap
// regions of the page's header, footer and footnote areas, and the margin frames that narrow a body
// frame. Obstacles go into the device metrics' table of kSegmentRects rectangles.
#pragma once

#include <cstdint>

#include "base/geometry.h"

namespace kx {

class FrameNode;
class ParagraphNode;
class WpDocument;
class WpPage;

// How obstacles are collected: square wraps beside the line, or every wrap as a band to pass under.
enum class WrapCollectMode : int { Beside = 0, Below = 1 };

// FindLineObstacles, OverlapWithAreaBelow and OverlapWithHeader are declared with the services
// that line layout calls.

// Adds the wrapping frames anchored in the text that meet the line to the obstacle table after
// `count` entries; the new count, or 1 with a band to pass under in slot 0.
int CollectWrapObstacles(WpDocument* document, FrameNode* frame, ParagraphNode* paragraph, const Rect& line,
                         int count, WrapCollectMode mode);

// Narrows rect to leave out the header, footer and footnote areas of the frame's page that meet it.
void ClipToHeaderFooter(const FrameNode& frame, Rect& rect);

// The frame's record in its page's wrap regions, added or brought up to date.
void AddWrapRegion(WpPage* page, const FrameNode& frame);
// The page's wrap regions made again from its margin frames that have a wrap mode.
void RebuildWrapRegions(WpPage* page);

}  // namespace kx
