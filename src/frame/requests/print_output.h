// Printing: the pages of a file rendered at a print resolution onto an A4 sheet and written
// as numbered image files in a folder, the host told of every file and then of their number.
#pragma once

#include <cstdint>

#include "base/allocator.h"
#include "frame/document/print_job.h"
#include "kxengine/events.h"

namespace kx {

struct EngineRequest;

// The request of event 40. It owns its strings, so that nothing of it lives in the heap that
// the job's close releases.
struct PrintRequest {
    int32_t paperSize;
    int32_t firstPage;
    int32_t lastPage;
    char path[KX_PATH_BYTES];  // empty: the open document
    uint32_t options;
    char pageRange[KX_PAGE_BOUNDARY_BYTES];
    char outputFolder[KX_PATH_BYTES];
    int32_t imageWidth;
    int32_t imageHeight;
};

// Event 40: -257 when there is nothing to print now, -261 when the queue is full, else 1.
int PostPrintRequest(const KxPrintEvent& event, KxResultCallback callback);
// The job, on the worker task: 1 when every asked page was written, else 0. It ends by
// telling the host how many files it wrote.
int PrintWorker(const PrintRequest& request, KxResultCallback callback);

// A run of pages from a page-range text, both ends included.
struct PageSpan {
    int32_t first, last;
    friend bool operator==(const PageSpan&, const PageSpan&) = default;
};
// "1-3,5" gives {1, 3}, {5, 5}. Digits after any other character up to the next '-' or ','
// are ignored, and a reversed range is empty.
Vector<PageSpan> ParsePageRange(const char* text);

// The resolution that a paper-size word asks for; 0 keeps the screen's.
int32_t PrintResolution(int32_t paperSize);

}  // namespace kx
