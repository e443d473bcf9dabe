/*
 * Holds the one frame context of the process and resets it at two depths: the whole struct, or the
 * per-document fields alone, which leaves the view settings and zoom limits as they were.
 */
#include "frame/frame_context.h"

#include "base/engine_state.h"
#include "pageobj/model/text_objects.h"

namespace kx {

namespace {
FrameContext gFrame;
}

FrameContext& GetFrameContext() {
    return gFrame;
}

void ResetFrameContext() {
    gFrame = FrameContext{};
}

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
    // Switching the load on or off starts the counters anew, so one load's progress never carries
    // into the next.
    state.progressTotal = state.progressDone = 0;
    state.progressMark = -1;
}

bool ShowsWordsOf(const PageTextBox& box) {
    // Master words are hidden when the view has master pages off; other boxes show either way.
    return gFrame.view.showMasterPage || !box.HoldsMasterWords();
}

}  // namespace kx
