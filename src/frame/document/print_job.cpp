#include "frame/document/print_job.h"

namespace kx {

namespace {
PrintJobStatus gStatus;
}

PrintJobStatus& GetPrintJobStatus() {
    return gStatus;
}

}  // namespace kx
