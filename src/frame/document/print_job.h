// The state of the print job, which the page drawing reads while it draws a page for printing:
// one record, from the print request that prepares it to the next one.
#pragma once

#include <cstdint>

#include "kxengine/events.h"
#include "kxengine/results.h"

namespace kx {

// The print job's state, as the host's results and the next job see it.
struct PrintJobStatus {
    int32_t result = 0;  // 255 prepared, 0 running or failed, 1 done
    int32_t firstPage = 0, lastPage = 0, nextPage = 0;
    int32_t printedCount = 0;  // files written, also the number of the last file
    uint32_t options = 0;
    char path[KX_PATH_BYTES] = {};
    // Whom a job ended before it finished still owes its count: a task that is being ended
    // cannot reach the host, so the host's thread tells it after the event that ended it.
    KxResultCallback unreported = nullptr;
};
PrintJobStatus& GetPrintJobStatus();

// Tells the host how many files the job wrote (also the number of the last file).
void SendPrintResult(KxResultCallback callback);
// The count that an ended job still owes, sent on the host's thread; nothing when none is owed.
void SendUnreportedPrintResult();

}  // namespace kx
