// Runs queued requests: the quick part on the task that takes them, the long part on
// the worker, of which only one exists at a time. Requests are taken either inline on
// the main task right after they were posted, or by the request task in tick slices.
#pragma once

#include "frame/document/engine_request.h"

namespace kx {

// Performs one request.
void DispatchEngineRequest(EngineRequest& request);
// Hands the long part of `request` to a new worker, ending the previous one; false
// while a job of the engine is busy.
bool StartWorkerJob(const EngineRequest& request);
// Hands the follow-up that a background job left to the worker; true when a worker started.
bool RunWorkerFollowUp();
// Starts the request task, which takes the queue's requests one per slice.
bool StartRequestTask();
// The long part of a request, on the worker: 1 when the screen should be drawn.
int RunWorkerRequest(EngineRequest& request);

}  // namespace kx
