#include "frame/frame_context.h"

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

}  // namespace kx
