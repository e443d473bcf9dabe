// The requests waiting for the dispatcher, oldest first, in 32 packed slots. While the
// last slot is taken, posting runs the other tasks so that one of them can take a
// request; when none can, or none does within a bounded wait, the post fails.
#pragma once

#include "frame/document/engine_request.h"

namespace kx {

inline constexpr int kRequestQueueSlots = 32;
// How long a post waits for room in a full queue: rounds of kQueueWaitSliceMs.
inline constexpr int kQueueWaitSliceMs = 50;
inline constexpr int kQueueFullWaitRounds = 100;

// Copies the request into the pool and queues it. False when it could not be copied
// or no room came free.
bool PostEngineRequest(const EngineRequest& request);
template <class Payload>
bool PostEngineRequest(const RequestBuilder<Payload>& builder) {
    return PostEngineRequest(builder.header);
}
RequestPtr TakeEngineRequest();
const EngineRequest* PeekNewestRequest();
bool IsRequestKindQueued(RequestKind kind);
// Keeps the oldest request of `kind` and drops every newer one; true when any was dropped.
bool DropDuplicateRequests(RequestKind kind);
// Frees every queued request and the worker follow-up.
void ClearRequestQueue();

// The follow-up a background job leaves for the dispatcher: a request whose long part the worker
// is to run once the job's slice is over. One is kept; a newer one replaces it. False when the
// request could not be copied.
bool PostWorkerFollowUp(const EngineRequest& request);
RequestPtr TakeWorkerFollowUp();

}  // namespace kx
