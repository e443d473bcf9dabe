// The queued requests of the text features: a text run (event 57) runs on the task that takes the
// queue, and the worker then draws the view with the run's marks; a search (event 45) runs on the
// worker.
#pragma once

namespace kx {

struct EngineRequest;

void DispatchTextRunRequest(const EngineRequest& request);

// A search (event 45) runs on the worker; its answer goes to the host as a kind-13 result before
// the view is drawn.
void DispatchSearchRequest(const EngineRequest& request);
int RunSearchRequest(const EngineRequest& request);

}  // namespace kx
