/*
 * Holds the frame's one global record and the gesture in progress, and hands out references to
 * them, so a change made through a reference is seen by every later reader. It also resets them,
 * restarts the progress counters and times how often the screen is shown during a tile render:
 * opening the window sets the tick, each turn taken moves it on, and the scope's destructor clears
 * it.
 */
#include "frame/document/frame_context.h"

#include <algorithm>

#include "base/engine_state.h"
#include "base/task.h"
#include "kxengine/porting.h"
#include "pageobj/model/text_objects.h"

namespace kx {

namespace {
FrameContext gFrame;
GestureState gGesture;
}  // namespace

FrameContext& GetFrameContext() {
    return gFrame;
}

GestureState& GetGestureState() {
    return gGesture;
}

void ClearGesture() {
    gGesture = GestureState{};
}

void ResetFrameContext() {
    gFrame = FrameContext{};
}

void InitFrameContext() {
    GetTaskScheduler().start();
    ResetFrameContext();
}

// Host settings, zoom limits, default page size and orientation are left alone, so they carry over
// to the next document.
void ResetDocumentFields(FrameContext& frame) {
    frame.currentPage = 0;
    frame.pageCount = 0;
    frame.backgroundLoad = false;
    frame.zoomRatio = 0;
    frame.rotateAngle = 0;
    frame.scrollFlags = 0;
    frame.sourceKind = 0;
    frame.documentType = DocumentType::Qdx;
    frame.documentCategory = DocumentCategory::Qdx;
    frame.documentPath[0] = '\0';
    frame.backgroundLoading = false;
    frame.progressSource = ProgressSource::Open;
}

void SetBackgroundLoading(bool on, ProgressSource source) {
    gFrame.backgroundLoading = on;
    gFrame.progressSource = source;
    EngineState& state = GetEngineState();
    state.progressTotal = state.progressDone = 0;
    // No percentage equals -1, so the first one computed counts as a change, even 0.
    state.progressMark = -1;
}

bool ShowsWordsOf(const PageTextBox& box) {
    return gFrame.view.showMasterPage || !box.HoldsMasterWords();
}

namespace {
constexpr uint32_t kFirstRefreshDelayMs = 500;
constexpr uint32_t kRefreshDelayStepMs = 100;
constexpr uint32_t kLongestRefreshDelayMs = 800;
}  // namespace

void OpenTileRefreshWindow() {
    // 0 means no window, so a tick count that wrapped to 0 is taken as 1.
    gFrame.refreshTick = std::max<uint32_t>(BGetTickCount(), 1);
    gFrame.refreshDelay = kFirstRefreshDelayMs;
}

TileRefreshScope::~TileRefreshScope() {
    gFrame.refreshTick = 0;
    gFrame.refreshDelay = 0;
}

bool TakeTileRefreshTurn() {
    // A tick of 0 means that no window is open.
    if (gFrame.refreshTick == 0 || BGetElapsedTime(gFrame.refreshTick) < gFrame.refreshDelay) return false;
    gFrame.refreshTick = std::max<uint32_t>(BGetTickCount(), 1);
    // The waits grow from 500 to 600, 700 and 800 ms, then stay at 800.
    gFrame.refreshDelay = std::min(gFrame.refreshDelay + kRefreshDelayStepMs, kLongestRefreshDelayMs);
    return true;
}

}  // namespace kx
