// The relayout that follows a turn or a new screen size (DvPivotScreen): the turn itself
// answers the host at once with a picture; this request lays the view out for the new screen
// and draws it again on the worker.
#pragma once

#include <cstdint>

#include "frame/document/engine_request.h"
#include "kxengine/results.h"

namespace kx {

struct EngineRequest;
class ViewerDocument;

// Posts the relayout for the new screen and starts the request task that runs it, with the
// host's timer unless the engine is paused.
// Queues the relayout for the new screen; the caller starts the request task that runs it.
bool PostPivotRelayout(int32_t width, int32_t height, KxResultCallback callback);
// On the request task: the overview of a reflowed page is made again for the new screen, and
// the request goes to the worker.
FollowUp DispatchPivotRelayout(EngineRequest& request);
// On the worker: 1 when the view is ready to be drawn. In the reflow view the reading
// position kept at the turn is restored.
int RunPivotRelayout(EngineRequest& request);
// How much of the current page lies above the view's top, as a part of its height: what a
// screen change keeps of the reading position.
float ScrolledFraction(const ViewerDocument& doc);
// In the single-page reflow view, the kept part of the page's height goes above the screen's
// top again, never so far that less than a screen of the page shows.
void RestoreSinglePagePosition(ViewerDocument& doc);
// A search under way ends as the host's stop would end it: the view it searched is laid out
// afresh.
void EndRunningSearch();

}  // namespace kx
