#include "frame/requests/view_options.h"

#include "base/engine_state.h"
#include "base/task.h"
#include "base/zem_try.h"
#include "frame/document/engine_request.h"
#include "frame/document/frame_accessors.h"
#include "frame/document/frame_context.h"
#include "frame/document/results.h"
#include "frame/document/viewer_document.h"
#include "frame/document/zoom.h"
#include "frame/drawing/page_overview.h"

namespace kx {

namespace {

// The words of events 42 and 43, from +4.
enum OptionWord : int {
    kEngineOptionWord = 1,
    kSendScreenOnce = 2,
    kOverviewMode = 3,
    kOverviewEnabled = 4,
};

// Document modes that show no page overview.
constexpr uint8_t kNoOverviewModeA = 1, kNoOverviewModeB = 3;
constexpr int32_t kOverviewAtFitZoom = 2;
constexpr uint16_t kFirstByte = 0xFF;

// Runs a setter that may raise; a raise leaves the option as it was.
template <class Setter>
void Guarded(Setter&& setter) {
    zem_try([&] { setter(); }, [](int) {});
}

// The image queries: query numbers as the native callers send them.
enum class ImageQuery : int32_t { Loaded = 0, Reload = 3, Background = 6 };

// Every query this engine knows answers 0, and so does an unknown one; a reload answers 1 once
// it is done.
void SendImageResult(const EngineRequest& request, int32_t answer) {
    SendResult(request.callback, request.origin, KX_RESULT_IMAGE, 0, &answer);
}

}  // namespace

int SetPageOverviewMode(ViewerDocument& doc, int32_t mode) {
    if (!IsDocumentReady() || doc.hasViewFlag(ViewFlag::SlideShow) || doc.mode == kNoOverviewModeA ||
        doc.mode == kNoOverviewModeB)
        return 0;
    Guarded([&] { SetOverviewFlag(doc, mode); });
    if (doc.hasViewFlag(ViewFlag::PageOverview) && doc.zoom == ComputeFitZoom(doc, FitMode::Page))
        return mode == kOverviewAtFitZoom;
    return 1;
}

bool ApplyViewOptions(const EngineRequest& request) {
    ViewerDocument* doc = GetCurrentDocument();
    if (!doc || !IsDocumentReady() || doc->hasViewFlag(ViewFlag::SlideShow)) return false;
    const WordsRequest& options = request.payload<WordsRequest>();
    const int32_t* words = options.words;
    GetFrameContext().overviewEnabled = words[kOverviewEnabled] != 0;
    Guarded([&] { doc->engineOptions.optionWord = static_cast<uint32_t>(words[kEngineOptionWord]); });
    Guarded([&] { doc->engineOptions.screenSentOnce = words[kSendScreenOnce] == 0 ? 1 : 0; });
    SetPageOverviewMode(*doc, words[kOverviewMode]);
    // The host asks for the view to be drawn again with the event's first byte.
    return (options.parameter & kFirstByte) != 0 && !GetTaskScheduler().isTaskActive(TaskId::Worker);
}

bool AnswerImageQuery(const EngineRequest& request) {
    const auto query = static_cast<ImageQuery>(request.payload<WordsRequest>().words[0]);
    const ViewerDocument* doc = GetCurrentDocument();
    // A query about the page loads it first.
    const bool needsPage =
        query != ImageQuery::Loaded && query != ImageQuery::Background && doc && !doc->currentPageObject;
    if (query == ImageQuery::Reload || query == ImageQuery::Background || needsPage) return true;
    SendImageResult(request, 0);
    return false;
}

int RunImageQueryWorker(const EngineRequest& request) {
    const auto query = static_cast<ImageQuery>(request.payload<WordsRequest>().words[0]);
    if (query == ImageQuery::Background) {
        FrameContext& frame = GetFrameContext();
        SendProgress(request.origin, request.callback, 0, KX_RESULT_PROGRESS_START, 0);
        frame.progressSource = ProgressSource::Open;
        frame.backgroundLoading = false;
        ClearLastError();
        SendImageResult(request, 0);
        return 0;
    }
    // A reload is drawn, then answered (AnswerDrawnImageQuery); the other queries are answered
    // once their page is loaded, and drawn.
    if (query != ImageQuery::Reload) SendImageResult(request, 0);
    return 1;
}

void AnswerDrawnImageQuery(const EngineRequest& request) {
    if (static_cast<ImageQuery>(request.payload<WordsRequest>().words[0]) == ImageQuery::Reload)
        SendImageResult(request, 1);
}

}  // namespace kx
