/*
 * Holds copies of posted requests in a fixed array, oldest at slot 0, plus one separate follow-up
 * slot. The slots are raw pointers that own their records: posting releases a copy into them,
 * taking wraps the record in a RequestPtr again, and dropping or clearing frees it.
 */
#include "frame/document/request_queue.h"

#include "base/task.h"

namespace kx {

namespace {

struct RequestQueue {
    EngineRequest* slots[kRequestQueueSlots] = {};
    int count = 0;
};
RequestQueue gQueue;
EngineRequest* gWorkerFollowUp = nullptr;

bool Full() {
    return gQueue.count == kRequestQueueSlots;
}

// Runs the other tasks until one takes a request. Only the main task hands out time,
// and only a running job can take a request.
bool WaitForRoom() {
    TaskScheduler& scheduler = GetTaskScheduler();
    // At most 100 rounds of 50 ms, so about five seconds of slices; the task conditions are
    // checked again each round because a slice may change them.
    for (int round = 0; Full() && round < kQueueFullWaitRounds; ++round) {
        if (!scheduler.onMainTask() || !scheduler.isTaskActive(TaskId::Request)) return false;
        scheduler.runBackgroundTasks(kQueueWaitSliceMs);
    }
    return !Full();
}

// Only closes the gap; the caller must already have taken over or freed the record at this index.
void RemoveAt(int index) {
    for (int i = index; i + 1 < gQueue.count; ++i)
        gQueue.slots[i] = gQueue.slots[i + 1];
    gQueue.slots[--gQueue.count] = nullptr;
}

}  // namespace

bool PostEngineRequest(const EngineRequest& request) {
    if (Full() && !WaitForRoom()) return false;
    RequestPtr copy = CopyEngineRequest(request);
    if (!copy) return false;
    gQueue.slots[gQueue.count++] = copy.release();
    return true;
}

RequestPtr TakeEngineRequest() {
    if (gQueue.count == 0) return nullptr;
    RequestPtr oldest(gQueue.slots[0]);
    RemoveAt(0);
    return oldest;
}

// The queue keeps ownership, so the pointer is good only until that request is taken or dropped.
const EngineRequest* PeekNewestRequest() {
    return gQueue.count ? gQueue.slots[gQueue.count - 1] : nullptr;
}

bool IsRequestKindQueued(RequestKind kind) {
    for (int i = 0; i < gQueue.count; ++i)
        if (gQueue.slots[i]->kind == kind) return true;
    return false;
}

bool DropDuplicateRequests(RequestKind kind) {
    bool seen = false;
    bool dropped = false;
    for (int i = 0; i < gQueue.count;) {
        if (gQueue.slots[i]->kind != kind) {
            ++i;
        } else if (!seen) {
            seen = true;
            ++i;
        } else {
            FreeEventRecord(gQueue.slots[i]);
            // The index stays put because the next request has just moved into it; kinds A, B, A,
            // A end as A, B.
            RemoveAt(i);
            dropped = true;
        }
    }
    return dropped;
}

void ClearRequestQueue() {
    while (gQueue.count) {
        --gQueue.count;
        FreeEventRecord(gQueue.slots[gQueue.count]);
        gQueue.slots[gQueue.count] = nullptr;
    }
    TakeWorkerFollowUp();
}

bool PostWorkerFollowUp(const EngineRequest& request) {
    RequestPtr copy = CopyEngineRequest(request);
    if (!copy) return false;
    // Takes over the old follow-up and frees it on return; a failed copy returns earlier and
    // leaves the old one in place.
    RequestPtr replaced(gWorkerFollowUp);
    gWorkerFollowUp = copy.release();
    return true;
}

RequestPtr TakeWorkerFollowUp() {
    RequestPtr next(gWorkerFollowUp);
    gWorkerFollowUp = nullptr;
    return next;
}

}  // namespace kx
