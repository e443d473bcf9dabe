#include "wordproc/engine_output.h"

#include <new>

#include "base/heap.h"
#include "wordproc/document_manager.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/output/output_layout.h"
#include "wordproc/output/page_output.h"

namespace kx {

namespace {

class ManagedOutputLayout final : public WpOutputLayout {
  public:
    void placePageFrames(WpDocument& document, WpPage& page) override {
        WpDocumentManager manager(document);
        manager.placeFloatingFramesOfPage(page.pageNumber);
        manager.placeSecondListFrames(page.pageNumber);
    }
    void layoutParagraphRange(WpDocument& document, ParagraphNode* first, ParagraphNode* last,
                              bool /*body*/) override {
        WpDocumentManager(document).layoutParagraphRange(first, last);
    }
};

}  // namespace

class WpEngineOutput final : public WpPageOutput, public HeapObject {
  public:
    WpEngineOutput() { setLayout(&layout_); }

  private:
    ManagedOutputLayout layout_;
};

WpEngineOutput* MakeEngineOutput() {
    void* block = MemAlloc(sizeof(WpEngineOutput));
    return block ? ::new (block) WpEngineOutput() : nullptr;
}

void DestroyEngineOutput(WpEngineOutput* output) {
    delete output;
}

void ResetEngineOutput(WpEngineOutput& output) {
    output.reset();
}

bool RenderEnginePage(WpEngineOutput& output, WpDocument& document, int32_t page, RenderedPage& out) {
    return output.renderPage(document, page, out);
}

void PublishEnginePageCount(WpEngineOutput& output, const WpDocument& document) {
    output.publishPageCount(document);
}

void PublishPageCountTo(PageObjectDocument& target, const WpDocument& document) {
    target.info.pageCount = document.pages->count();
}

}  // namespace kx
