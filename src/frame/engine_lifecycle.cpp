/*
 * Brings the engine up from the host's initialise event and takes it down again, with gHeapCreated
 * recording whether the engine's heap exists. Starting checks the host's values, creates the heap,
 * then runs the setup inside CatchInitialisation; a failure in either of the last two steps goes
 * through the same teardown as a normal end. The engine counts as initialised only while the heap
 * exists and the task scheduler runs.
 */
#include "frame/engine_lifecycle.h"

#include "base/engine_state.h"
#include "base/heap.h"
#include "base/porting_wrappers.h"
#include "base/task.h"
#include "base/units.h"
#include "base/zem_try.h"
#include "doc/load/doc_loader.h"
#include "docx/load/docx_loader.h"
#include "frame/document/engine_request.h"
#include "frame/document/frame_context.h"
#include "frame/document/request_queue.h"
#include "frame/document/results.h"
#include "frame/document/screen_bitmap.h"
#include "frame/document/viewer_document.h"
#include "frame/drawing/page_objects_drawer.h"
#include "frame/requests/document_open.h"
#include "graphics/text/font_engine.h"
#include "kxengine/codes.h"
#include "kxengine/porting.h"
#include "ooxml/diagram/diagram_layout.h"
#include "wordproc/word_readers.h"

namespace kx {

namespace {

bool gHeapCreated = false;

int CurrentPageForErrors() {
    const ViewerDocument* document = GetCurrentDocument();
    return document && document->hasContent() ? document->currentPage : 0;
}

void SetUpEngine(const KxInitializeEvent& event) {
    // Only the low 16 bits count as the resolution: 0x00A000F0 gives 240, while 0x00A00000 gives 0
    // and falls back to the default.
    const int32_t dpi = (event.screenDpi & 0xFFFF) ? (event.screenDpi & 0xFFFF) : kDefaultScreenDpi;
    SetScreenSize(event.screenWidth, event.screenHeight);
    SetScreenDpi(dpi);
    InitFrameContext();
    FrameContext& frame = GetFrameContext();
    frame.initScreenWidth = event.screenWidth;
    frame.initScreenHeight = event.screenHeight;
    frame.saveInfoOnClose = event.saveInfoOnClose != 0;
    frame.hostOption = event.hostOption;
    frame.viewOptions = event.viewOptions ? static_cast<uint32_t>(event.viewOptions) : 1;
    frame.keptWord = event.unset;
    GetTaskScheduler().finalisePending = false;
    SetCurrentPageSource(&CurrentPageForErrors);
    SetPageObjectsDrawer(&DrawPageObjects);
    // Graphic frames that hold a diagram lay it out into shapes.
    InstallDiagramLayout();
    // The Word readers; a kind whose reader is not installed is refused as one the engine does not read.
    InstallWpWordReaders({
        .makeDocLoader = &MakeDocLoader,
        .makeDocxLoader = &MakeDocxLoader,
    });
    // Without its faces the engine still opens documents; their text is then not drawn.
    DeferFontEngine();
    ResetEngineState();
    // Set after the reset, so that the reset cannot undo the host's choice.
    GetEngineState().initOption = event.initOption;
}

}  // namespace

bool IsEngineInitialized() {
    return gHeapCreated && GetTaskScheduler().running();
}

int InitializeEngine(const KxInitializeEvent& event, KxResultCallback callback) {
    const uint32_t available = BGetAvailableMemSize();
    // A second initialise is refused here through gHeapCreated; this path returns without
    // TeardownEngine, so an engine that is already up is left as it was.
    if (available < kMinimumHostMemory || event.screenWidth < kMinimumScreenSide ||
        event.screenHeight < kMinimumScreenSide || gHeapCreated) {
        SendInitComplete(KX_INIT_REFUSED, callback);
        return KX_NOT_INITIALIZED;
    }
    gHeapCreated = CreateEngineHeap(available);
    int failure = 0;
    if (!gHeapCreated) {
        failure = KX_SETUP_NO_MEMORY;
    } else if (CatchInitialisation([&] { SetUpEngine(event); }) != 0) {
        failure = KX_SETUP_FAILED;
    }
    if (failure) {
        // Teardown comes before the result, so gHeapCreated is false again when the host hears of
        // the failure, and a new initialise is not refused on its account.
        TeardownEngine();
        SendInitComplete(failure, callback);
        return KX_NOT_INITIALIZED;
    }
    SendInitComplete(KX_INIT_DONE, callback);
    return KX_OK;
}

void TeardownEngine() {
    // Queued requests and tasks go first, ahead of the document and the fonts they may be working
    // on; the heap goes after both.
    ClearRequestQueue();
    EndAllTasks();
    TaskScheduler& scheduler = GetTaskScheduler();
    if (scheduler.running()) scheduler.stop();
    // A document still open goes with the heap, but its reader may hold what the heap
    // does not: it is destroyed, without the close's saving and reporting.
    DestroyViewerDocument();
    SetCurrentPageSource(nullptr);
    DestroyFontEngine();
    // After a failed heap creation there is no heap to destroy, though the rest of the teardown
    // still runs.
    if (gHeapCreated) DestroyEngineHeap();
    gHeapCreated = false;
    ResetEngineState();
    if (const char* temp = BGetTempPath()) {
        char path[BPATH_CAPACITY];
        CopyBoundedString(path, sizeof path, temp, sizeof path);
        DeleteDirectory(path);
    }
}

int FinalizeEngine(const KxFinalizeEvent& event, KxResultCallback callback) {
    // With closeFirst the host gets a close result before the finalise one; without it, an open
    // document is simply destroyed in TeardownEngine.
    if (event.closeFirst) {
        CloseDocument();
        SendCloseDoc(static_cast<int32_t>(ResultSource::Finalize), callback);
    }
    TeardownEngine();
    SetHostTimer(false, callback);
    SendFinalizeComplete(callback);
    return KX_OK;
}

}  // namespace kx
