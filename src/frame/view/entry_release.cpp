// Redraws of the continuous layout: the view held to the document's page count when the
// document turned out shorter, the pages the entries show given up when what they hold changed,
// and the choice between the worker's redraw and the view sent as it stands.
#include "base/task.h"
#include "frame/document/document_reader.h"
#include "frame/document/engine_request.h"
#include "frame/document/frame_accessors.h"
#include "frame/document/frame_context.h"
#include "frame/document/viewer_document.h"
#include "frame/view/page_view.h"
#include "kxengine/events.h"

namespace kx {

namespace {

bool RunningInWorker() {
    TaskScheduler& scheduler = GetTaskScheduler();
    return &scheduler.current() == scheduler.task(TaskId::Worker);
}

void EndWorker() {
    GetTaskScheduler().endTaskById(TaskId::Worker, CancelReason::Superseded);
}

}  // namespace

void PageView::ReleaseEntryPage(int32_t page) {
    if (PageViewEntry* entry = FindViewEntryForPage(page)) entry->ReleasePage(doc_);
}

bool PageView::ClampToPageCount() {
    const int32_t count = GetFrameContext().pageCount;
    if (!continuous() || count < 1 || count == kPageCountUnknown) return false;
    size_t first = 0, last = 0;
    if (!FindVisibleRange(layout_.viewRect, first, last) || layout_.entries[last]->page <= count)
        return false;
    // A worker drawing the pages that are gone would go on drawing them.
    if (IsEngineIdle() && !RunningInWorker()) EndWorker();
    GoToPageSimple(count, doc_.currentPage);
    doc_.currentPage = count;
    GetFrameContext().currentPage = count;
    doc_.overview.behindPage = true;
    return true;
}

bool PageView::ReleaseEntries(bool all) {
    const bool moved = ClampToPageCount();
    if (!all) return moved;
    const bool inWorker = RunningInWorker();
    if (!moved && IsEngineIdle() && !inWorker) EndWorker();
    for (const auto& entry : layout_.entries)
        ReleaseEntryPage(entry->page);
    // The entries are drawn from pages converted as they are drawn; only the page held with its
    // marks would be taken as it stands, and it is converted anew as well.
    layout_.markedPage = 0;
    InvalidateTiles();
    return true;
}

bool PageView::IsFullRedrawRequest(const EngineRequest& request, const ViewerDocument& doc) {
    // The kind of a layout step's own redraw, which this engine posts as a redraw.
    constexpr uint16_t kLayoutRedraw = 25;
    if (!IsPageOverviewAvailable(doc)) return true;
    switch (request.kind) {
        case RequestKind::GifFrame:
        case RequestKind::Search:
        case RequestKind::TouchString:
        case RequestKind::TextRun:
            return true;
        case RequestKind::Redraw:
            return request.origin == KX_EVENT_THUMBNAILS;
        default:
            return static_cast<uint16_t>(request.kind) == kLayoutRedraw;
    }
}

bool PageView::StartRedrawJob(const Rect& area) const {
    if (!doc_.currentPageObject) return true;
    Rect part;
    for (const auto& entry : layout_.entries)
        if (RectIntersect(part, entry->rect, area) && !EntryCoversView(*entry)) return true;
    return false;
}

}  // namespace kx
