// The work that goes on while the user looks at the document: the background page job, which
// converts the pages around the current one into the page table so that turning to them needs
// no reader, and the background layout job, which lays a flowing document out page by page
// until its page count is known. Both run in the background slot, one step per job; an idle
// tick of the host's timer posts the next step while there is work left.
//
// A page move, zoom, scroll, turn or redraw ends the page job before its worker starts, so
// that a reader is never inside two pages at once; a layout in progress (the document's state
// flag) keeps its job.
#pragma once

#include <cstdint>

#include "kxengine/results.h"

namespace kx {

struct EngineRequest;
class ViewerDocument;

// What ConvertPageInBackground answers (the same words as PrefetchPageImages).
enum class PageJobStep : int {
    Failed = 0,
    Complete = 1,  // the window needs nothing more
    MoreToDo = 2,
};

// The idle tick's part: posts the layout step or the page step that is due; true when one was
// posted and the queue is to be dispatched.
bool PostIdleBackgroundWork(KxResultCallback callback);
// Dispatch of request kinds 4 and 9: starts the job unless one is running.
void StartBackgroundPageJob(const EngineRequest& request);
void StartBackgroundLayoutJob(const EngineRequest& request);
// Ends the background page job before other work takes the reader; a layout keeps running.
void EndBackgroundPageJob();

// The idle ticks post page steps while the document has pages left to prepare.
void SetPageJobPending(ViewerDocument& doc);
void SetPageJobMode(ViewerDocument& doc, PageJobStep step);

// One background page step: page 0 prepares the window around the current page, any other
// page is converted into the page table and its thumbnail written and reported for the
// thumbnail pass under way.
PageJobStep ConvertPageInBackground(int32_t page, KxResultCallback callback);
// One layout step towards `page`: the new page count, the page while the count is not known,
// or 0.
int32_t BackgroundLayoutStep(int32_t page);

}  // namespace kx
