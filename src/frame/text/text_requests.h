// The queued requests of the text features: a text run (event 57) runs on the task that takes the
// queue, and the worker then draws the view with the run's marks.
#pragma once

namespace kx {

struct EngineRequest;

void DispatchTextRunRequest(const EngineRequest& request);

}  // namespace kx
