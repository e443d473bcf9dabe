// The picture a page-turn gesture shows while the view moves from one page to the next: the
// page being left where it stands and the page coming in beside it, a page gap apart.
#pragma once

#include <cstdint>

namespace kx {

struct EngineRequest;

// Whether the gesture in progress turns pages (page events 6 to 9).
bool IsPageTurnGesture();
// Sends the page-turn screen (result kind 8) from previousPage, still in the single-page
// tiles, to newPage, shown from its cached picture. Only while the engine is idle, and never
// for PDF pages or grid pages, which have no cached pictures to turn to.
void SendPageTurnBitmap(const EngineRequest& request, int32_t previousPage, int32_t newPage);

}  // namespace kx
