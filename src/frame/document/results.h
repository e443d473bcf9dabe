// The senders of the frame's results. Each fills a result and its payload on its own
// stack and hands them to the host's callback on the main task, so the callback always
// runs on the host's own stack, in the order the tasks produced the results.
#pragma once

#include <cstdint>

#include "kxengine/results.h"

namespace kx {

// Events that are the source of results no event of the host caused.
enum class ResultSource : int32_t {
    Initialize = 0,
    Finalize = 1,
    Open = 2,
    Close = 4,
    Timer = 46,
    Cancel = 49,
    TotalLoad = 153,
};

void SendResult(KxResultCallback callback, int32_t source, KxResultKind kind, int32_t detail, void* payload);

void SendInitComplete(int32_t status, KxResultCallback callback);
void SendFinalizeComplete(KxResultCallback callback);
void SendTerminate(KxResultCallback callback);
void SendCloseDoc(int32_t source, KxResultCallback callback);
// Kinds 2 and 3. A counter other than -1 first sets both progress counters.
void SendProgress(int32_t source, KxResultCallback callback, int32_t value, KxResultKind kind,
                  int32_t counter);
// Kind 3 for the job under way, as far as it has come (a print over the pages of its range): sent
// only when the percentage moved since the host last heard it. A counter other than -1 first sets
// both progress counters.
void SendJobProgress(int32_t source, KxResultCallback callback, int32_t value, int32_t counter);
// Kinds 4 and 5; a failure carries the last error, handed out once.
void SendLoadResult(int32_t source, KxResultCallback callback, KxResultKind kind);
void NotifyPageMove(int32_t source, KxResultCallback callback, int32_t code, int32_t page, int32_t pageCount);
void SendValueResult(int32_t source, KxResultCallback callback, int32_t value);
void SendCancelResult(KxResultCallback callback);
void SendTotalLoadComplete(KxResultCallback callback);
// Kinds 9 and 10: asks the host to start or stop its timer. Starts are sent only while
// the timer is not running; stops always.
void SetHostTimer(bool on, KxResultCallback callback);

// The last error for a result: 1 once it has been handed out or when there is none.
// With the null form, an error of 16 is handed out as 32.
int32_t GetLastErrorOnce(bool nullForm);
// lastError 1 and no open failure pending.
void ResetLastError();

}  // namespace kx
