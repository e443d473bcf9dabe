/*
 * Keeps the single print job record and reports its file count, at once or later from the main
 * task.
 */
#include "frame/document/print_job.h"

#include "base/task.h"
#include "frame/document/results.h"

namespace kx {

namespace {
PrintJobStatus gStatus;
}

PrintJobStatus& GetPrintJobStatus() {
    return gStatus;
}

void SendPrintResult(KxResultCallback callback) {
    constexpr int32_t kReportsCount = 0x10 << KX_PRINT_REPORT_SHIFT;
    // The count fills only the masked bits, leaving the bits above for the report tag.
    _tagVELLPRINTRESULT result{.status = (gStatus.printedCount & KX_PRINT_VALUE_MASK) | kReportsCount,
                               .name = nullptr};
    SendResult(callback, KX_EVENT_PRINT, KX_RESULT_PRINT, 0, &result);
}

void SendUnreportedPrintResult() {
    if (!gStatus.unreported || !GetTaskScheduler().onMainTask()) return;
    const KxResultCallback callback = gStatus.unreported;
    // Cleared before sending, so a callback that leads back here finds nothing owed.
    gStatus.unreported = nullptr;
    SendPrintResult(callback);
}

}  // namespace kx
