// The host's screen turned or changed size: the screen picture is made for the new size, the
// zoom follows the rules of a turn, and the view is redrawn at once so the host has a picture
// to show; the relayout that the new size needs follows as a request.
#include "frame/requests/screen_turn.h"

#include <algorithm>
#include <cmath>

#include "base/engine_state.h"
#include "base/task.h"
#include "base/units.h"
#include "base/zem_try.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_geometry.h"
#include "frame/document/request_queue.h"
#include "frame/document/viewer_document.h"
#include "frame/drawing/page_overview.h"
#include "frame/requests/background_jobs.h"
#include "frame/view/page_view.h"
#include "kxengine/config.h"
#include "kxengine/events.h"

namespace kx {

namespace {

// The origin of the relayout request that a turn posts.
constexpr uint16_t kPivotOrigin = 33;

struct PivotRequest {
    int32_t width;
    int32_t height;
};

bool IsContinuous(const ViewerDocument& doc) {
    return doc.layout.continuous();
}

}  // namespace

bool PostPivotRelayout(int32_t width, int32_t height, KxResultCallback callback) {
    RequestBuilder<PivotRequest> request(RequestKind::Pivot, kPivotOrigin, callback);
    request.body = {width, height};
    return PostEngineRequest(request);
}

// How much of the current page lies above the view's top, as a part of its height.
float ScrolledFraction(const ViewerDocument& doc) {
    if (IsContinuous(doc)) {
        const Rect entry = doc.layout.GetViewEntryRect(doc.currentPage);
        if (RectIsEmpty(entry)) return -1.0f;
        const int32_t above = std::max(0, doc.layout.viewRect.top - entry.top);
        return static_cast<float>(double(above) / std::max(RectHeight(entry), 1));
    }
    const int32_t height = GetPageSizePixels(doc, doc.zoom, doc.currentPage).height;
    return static_cast<float>(double(std::max(doc.scrollOrigin.y, 0)) / std::max(height, 1));
}

// A reflowed page takes up its reading position again: the kept part of its height above the
// screen's top, but never so far that less than a screen of the page would show.
void RestoreSinglePagePosition(ViewerDocument& doc) {
    if (!doc.hasViewFlag(ViewFlag::Reflow) || !(doc.scrollFraction >= 0)) return;
    const int32_t height = GetPageSizePixels(doc, doc.zoom, doc.currentPage).height;
    const int32_t screen = GetRotatedScreenSize(doc).height;
    int32_t y = static_cast<int32_t>(std::trunc(double(doc.scrollFraction) * height));
    if (height > screen && height - y < screen) y = height - screen;
    doc.scrollOrigin.y = y;
}

FollowUp DispatchPivotRelayout(EngineRequest&) {
    ViewerDocument* doc = GetCurrentDocument();
    if (doc && !IsContinuous(*doc) && doc->hasViewFlag(ViewFlag::Reflow)) {
        doc->overview.image.reset();
        FreeOverviewSource(*doc);
    }
    return FollowUp::Worker;
}

void EndRunningSearch() {
    EngineState& state = GetEngineState();
    if (state.searchJobState != SearchJobState::Searching &&
        state.searchJobState != SearchJobState::SearchingPage)
        return;
    state.searchJobState = SearchJobState::Stopping;
    GetTaskScheduler().endTaskById(TaskId::Worker, CancelReason::Superseded);
    state.searchJobState = SearchJobState::Ended;
}

int RunPivotRelayout(EngineRequest&) {
    ViewerDocument* doc = GetCurrentDocument();
    if (!doc || !doc->hasContent()) return 0;
    const bool ready = IsContinuous(*doc) || doc->currentPageObject;
    if (ready && IsContinuous(*doc)) PageView(*doc).RestoreReflowPosition();
    return ready ? 1 : 0;
}

}  // namespace kx
