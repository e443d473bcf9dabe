// The queued requests of the text features. A text run (event 57), a touch-string lookup (event
// 52) and a hyperlink lookup (event 53) run on the task that takes the queue, and the worker then
// draws the view with their marks; a search (event 45) runs on the worker, which draws the hit.
#pragma once

#include "frame/document/engine_request.h"

namespace kx {

FollowUp DispatchTextRunRequest(const EngineRequest& request);

// The worker runs the search; the host hears a kind-13 result when it starts (3) and one with
// the search's answer.
FollowUp DispatchSearchRequest(const EngineRequest& request);
// Once the worker took the search: the search job runs from the current page.
void MarkSearchStarted();
int RunSearchRequest(const EngineRequest& request);

// The word at the request's point is selected and reported as kind 20; the worker draws it.
FollowUp DispatchTouchStringRequest(const EngineRequest& request);
// Origin 2 looks the link at the request's point up and reports kind 21; any other origin sets
// how later taps look links up. Ignored in the continuous layout.
FollowUp DispatchHyperlinkRequest(const EngineRequest& request);

}  // namespace kx
