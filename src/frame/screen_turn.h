// The relayout that follows a turn or a new screen size (DvPivotScreen): the turn itself
// answers the host at once with a picture; this request lays the view out for the new screen
// and draws it again on the worker.
#pragma once

namespace kx {

struct EngineRequest;

// On the request task: the overview of a reflowed page is made again for the new screen, and
// the request goes to the worker.
void DispatchPivotRelayout(EngineRequest& request);
// On the worker: 1 when the view is ready to be drawn. In the reflow view the reading
// position kept at the turn is restored.
int RunPivotRelayout(EngineRequest& request);
// A search under way ends as the host's stop would end it: the view it searched is laid out
// afresh.
void EndRunningSearch();

}  // namespace kx
