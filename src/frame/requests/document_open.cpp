#include "frame/requests/document_open.h"

#include <cstring>
#include <new>

#include "base/engine_state.h"
#include "base/heap.h"
#include "base/porting_wrappers.h"
#include "base/task.h"
#include "base/units.h"
#include "base/zem_try.h"
#include "frame/document/conversion_driver.h"
#include "frame/document/document_kind.h"
#include "frame/document/frame_accessors.h"
#include "frame/document/frame_context.h"
#include "frame/document/kind_hooks.h"
#include "frame/document/request_queue.h"
#include "frame/document/results.h"
#include "frame/document/viewer_document.h"
#include "frame/document/zoom.h"
#include "frame/store/bookclip_file.h"
#include "frame/store/info_file.h"
#include "frame/view/shown_page.h"
#include "kxengine/codes.h"
#include "kxengine/porting.h"

namespace kx {

namespace {

// The open flags' class nibble (bits 4 to 7) of a quiet open.
constexpr uint16_t kOpenClassMask = 0xF0;
constexpr uint16_t kQuietOpenClass = 0x10;
constexpr uint16_t kHostTextColoursFlag = 1 << 6;
constexpr uint32_t kDefaultTextBackground = 0xFFFFFF;
constexpr uint32_t kDefaultText = 0;
// The view flags of a quiet open: the reflow-style view.
constexpr uint16_t kQuietViewFlags = 6;
constexpr int kMemoryImageShare = 10;  // the document's memory copy may take a tenth
constexpr int32_t kProgressComplete = 100;

bool IsQuietOpen(uint16_t flags) {
    return (flags & kOpenClassMask) == kQuietOpenClass;
}

// Any extension that takes the host's text colours under the text-colour flag.
bool TakesHostTextColours(const char* path) {
    char extension[kExtensionBytes];
    if (!GetLowerExtension(path, extension)) return false;
    return std::strcmp(extension, ".txt") == 0 || std::strcmp(extension, ".epub") == 0;
}

void ChooseTextColours(const KxOpenEvent& event) {
    ViewSettings& view = GetFrameContext().view;
    const bool hostColours = IsQuietOpen(event.openFlags) ||
                             ((event.openFlags & kHostTextColoursFlag) && TakesHostTextColours(event.path));
    view.textBackgroundColour = hostColours ? event.backgroundColour : kDefaultTextBackground;
    view.textColour = hostColours ? event.textColour : kDefaultText;
}

// The state of a new open: the job words back at rest, the open accepted, no error yet.
// What the host set through the viewer properties survives.
void ResetStateForOpen(uint16_t openFlags) {
    EngineState& state = GetEngineState();
    const EngineState kept = state;
    ResetEngineState();
    state.engineOptions = kept.engineOptions;
    state.initOption = kept.initOption;
    state.thumbnailsEnabled = kept.thumbnailsEnabled;
    state.maxThumbnails = kept.maxThumbnails;
    state.jobState = JobState::Accepted;
    state.loadResult = 1;
    state.lastError = kNoError;
    state.openFlags = openFlags;
    state.docCopy.limit = BGetAvailableMemSize() / kMemoryImageShare;
    FrameContext& frame = GetFrameContext();
    SetScreenSize(frame.initScreenWidth, frame.initScreenHeight);
    frame.gifAnimation = false;
}

void StartProgress(uint16_t openFlags, KxResultCallback callback) {
    if (IsQuietOpen(openFlags)) return;
    FrameContext& frame = GetFrameContext();
    frame.backgroundLoading = true;
    frame.progressSource = ProgressSource::Open;
    EngineState& state = GetEngineState();
    state.progressTotal = state.progressDone = 0;
    state.progressMark = -1;
    SendProgress(KX_EVENT_TIMER, callback, static_cast<int32_t>(ProgressSource::Open),
                 KX_RESULT_PROGRESS_START, 0);
}

bool FileIsReadable(const char* path) {
    int kind = 0;
    return BGetFileInfoEx(path, &kind, nullptr, nullptr) == 1 && !(kind & BFILE_KIND_DIRECTORY);
}

int FailContent(int code) {
    EngineState& state = GetEngineState();
    state.loadResult = code;
    state.lastError = code;
    SignalEngineError();
    return 0;
}

// Asks the driver for the current page; the frame's page count follows it.
int ShowFirstPage(ViewerDocument& document) {
    int32_t page = document.currentPage;
    if (!ConvertDocument(document, page)) return 0;
    document.currentPage = page;
    FrameContext& frame = GetFrameContext();
    frame.currentPage = page;
    if (document.reader) frame.pageCount = document.reader->pageCount();
    return 1;
}

// Marks a throw that unwinds the open as a failed open: the frames between the reader
// and the task's own scope are skipped, but this destructor still runs.
class OpenFailureGuard {
  public:
    ~OpenFailureGuard() {
        if (!done_ && GetEngineState().lastError != kNoError) GetFrameContext().openFailPending = true;
    }
    void finished() { done_ = true; }

  private:
    bool done_ = false;
};

struct OpenSteps {
    const char* path;
    const char* password;
    uint16_t openFlags;
    KxResultCallback callback;
};

int RunOpen(const OpenSteps& steps, bool kindKnown) {
    EngineState& state = GetEngineState();
    SetNewSegmentFirst(static_cast<int>(GetDocumentType()));
    // A heap too full for the document's own record fails the open, as the host can be told.
    void* place = TryMemAlloc(sizeof(ViewerDocument));
    if (!place) {
        state.lastError = state.loadResult = KX_ERROR;
        state.jobState = JobState::Done;
        return 0;
    }
    auto* document = ::new (place) ViewerDocument();
    SetCurrentDocument(document);
    StartProgress(steps.openFlags, steps.callback);
    state.jobState = JobState::Running;
    document->setPassword(steps.password);
    if (kindKnown) RegisterPageImageCache(*document, steps.path);
    const bool loaded = kindKnown && LoadViewerDocument(*document, steps.path) == 1 && document->hasContent();
    state.loadResult = state.lastError;
    state.jobState = JobState::Done;
    if (!loaded) return 0;
    state.progressDone = state.progressTotal;
    if (GetFrameContext().backgroundLoading)
        SendJobProgress(KX_EVENT_TIMER, steps.callback,
                        static_cast<int32_t>(GetFrameContext().progressSource), kProgressComplete);
    return 1;
}

}  // namespace

int OpenDocumentContent(ViewerDocument& document, const char* path, DocumentType type) {
    if (!FileIsReadable(path)) return FailContent(KX_NO_FILE);
    document.viewFlags = IsQuietOpen(GetEngineState().openFlags) ? kQuietViewFlags : kDefaultViewFlags;
    // The frame owns the content of pictures and QDX files: a picture's is made with its page.
    if (document.category == DocumentCategory::Image) return 1;
    if (document.category == DocumentCategory::Qdx)
        return OpenQdxContent(document, path) ? 1 : FailContent(GetEngineState().lastError);
    document.reader = MakeDocumentReader(document.category);
    if (!document.reader) return FailContent(KX_UNSUPPORTED_KIND);
    const ReaderOpenParameters parameters{
        .path = path, .password = document.password, .openFlags = GetEngineState().openFlags, .type = type};
    const int opened = document.reader->open(parameters);
    if (opened != 1) {
        document.reader.reset();
        return FailContent(opened < 0 ? opened : KX_NO_FILE);
    }
    document.content = document.reader->content();
    if (!document.content) return FailContent(KX_NO_FILE);
    return 1;
}

int OpenDocumentRequest(const KxOpenEvent& event, KxResultCallback callback) {
    CloseDocument();
    ClearRequestQueue();
    FrameContext& frame = GetFrameContext();
    frame.orientation = static_cast<uint8_t>(event.orientation);
    RequestBuilder<OpenRequest> request(RequestKind::Open, KX_EVENT_OPEN, callback);
    OpenRequest& open = request.body;
    CopyBoundedString(open.path, sizeof open.path, event.path, sizeof event.path);
    NormalizePathSlashes(open.path);
    open.openFlags = event.openFlags;
    open.openWords[0] = event.openWord1;
    open.openWords[1] = event.openWord2;
    const int32_t view[] = {event.viewPage, event.viewZoom, event.viewRotation, event.viewX, event.viewY};
    std::memcpy(open.viewWords, view, sizeof view);
    open.backgroundColour = event.backgroundColour;
    open.textColour = event.textColour;
    ChooseTextColours(event);
    frame.view.openReservedByte = static_cast<uint8_t>(event.reserved1);
    return PostEngineRequest(request) ? KX_OK : KX_NOT_QUEUED;
}

int OpenDocumentExRequest(const KxOpenExEvent& event, KxResultCallback callback) {
    CloseDocument();
    ClearRequestQueue();
    GetFrameContext().orientation = static_cast<uint8_t>(event.orientation);
    RequestBuilder<OpenExRequest> request(RequestKind::OpenEx, KX_EVENT_OPEN_EX, callback);
    CopyBoundedString(request.body.path, sizeof request.body.path, event.path, sizeof event.path);
    NormalizePathSlashes(request.body.path);
    CopyBoundedString(request.body.password, sizeof request.body.password, event.password,
                      sizeof event.password);
    return PostEngineRequest(request) ? KX_OK : KX_NOT_QUEUED;
}

int OpenDocumentWorker(const OpenRequest& request, KxResultCallback callback) {
    OpenFailureGuard guard;
    SetOpenView({.page = request.viewWords[0],
                 .zoom = request.viewWords[1],
                 .rotation = request.viewWords[2],
                 .x = request.viewWords[3],
                 .y = request.viewWords[4]});
    ResetStateForOpen(request.openFlags);
    const bool kindKnown = DetectViewerDocumentKind(request.path[0] ? request.path : nullptr) == 1;
    const char* hostPassword = BGetDocPassword();
    const int result = RunOpen({.path = request.path,
                                .password = hostPassword ? hostPassword : "",
                                .openFlags = request.openFlags,
                                .callback = callback},
                               kindKnown);
    guard.finished();
    return result;
}

int OpenDocumentExWorker(const OpenExRequest& request, KxResultCallback callback) {
    OpenFailureGuard guard;
    ResetStateForOpen(0);
    if (DetectViewerDocumentKind(request.path[0] ? request.path : nullptr) != 1) {
        guard.finished();
        return 0;
    }
    const int result = RunOpen(
        {.path = request.path, .password = request.password, .openFlags = 0, .callback = callback}, true);
    guard.finished();
    return result;
}

int LoadViewerDocument(ViewerDocument& document, const char* path) {
    const FrameContext& frame = GetFrameContext();
    if (document.hasContent() && std::strcmp(frame.documentPath, path) == 0) return 1;
    if (!OpenDocumentContent(document, path, frame.documentType)) return 0;
    document.currentPage = 1;
    if (document.content) EnsureDefaultCharFormat(*document.content);
    SavedView saved;
    const OpenView open = TakeOpenView();
    LoadInfoState(document, saved, InfoPhase::BeforeFirstPage, open);
    if (!ShowFirstPage(document)) {
        // A stored page the document no longer has: start at the first.
        if (document.currentPage == 1) return 0;
        document.currentPage = 1;
        saved.valid = false;
        if (!ShowFirstPage(document)) return 0;
    }
    // The first page starts at its own fit, with the zoom range that zoom requests keep to;
    // a stored view then puts back its own zoom.
    ResetZoomForPage(document);
    LoadInfoState(document, saved, InfoPhase::AfterFirstPage, open);
    document.initialViewFlags = document.viewFlags;
    return 1;
}

// The bookclip file's temporary records are settled before the jobs end.
static void MaintainBookclips() {
    if (ViewerDocument* document = GetCurrentDocument())
        RunNonCancellable([&] { CloseBookClipMaintenance(*document); });
}

// The info-file record of the closing document, once no job changes its view any more. A
// finalise that a raise asked for saves nothing: the view may be what the raise left.
static void SaveInfoOnClose(const EngineState& state) {
    ViewerDocument* document = GetCurrentDocument();
    if (!document || !document->hasContent() || !GetFrameContext().saveInfoOnClose ||
        GetTaskScheduler().finalisePending || state.suppressCloseSave)
        return;
    RunNonCancellable([&] { SaveInfoRecord(*document, true); });
}

void EndAllTasks() {
    TaskScheduler& scheduler = GetTaskScheduler();
    if (!scheduler.running() || !scheduler.onMainTask()) return;
    for (TaskId slot : {TaskId::Request, TaskId::Background, TaskId::Worker})
        scheduler.endTaskById(slot, CancelReason::Close);
}

int CloseDocument() {
    EngineState& state = GetEngineState();
    MaintainBookclips();
    const char* tempPath = BGetTempPath();
    if (tempPath && TempFolderExists() && state.jobState == JobState::Done &&
        state.printJobState != PrintJobState::Busy && !state.suppressCloseSave) {
        char temp[BPATH_CAPACITY];
        CopyBoundedString(temp, sizeof temp, tempPath, sizeof temp);
        DeleteDirectory(temp);
    }
    EndAllTasks();
    SaveInfoOnClose(state);
    SetHeapEnabled(false);
    DestroyViewerDocument();
    FrameContext& frame = GetFrameContext();
    ResetDocumentFields(frame);
    SetHeapEnabled(true);
    state.progressTotal = state.progressDone = 0;
    state.progressMark = -1;
    FreeMainHeap();
    // The memory copy of the document lived in the heap just released.
    state.docCopy = DocumentCopy{};
    return 1;
}

}  // namespace kx
