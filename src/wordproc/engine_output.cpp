/*
 * Connects the page output to layout and hands the engine a small set of functions over an
 * otherwise hidden type. The engine makes one output, renders pages and publishes counts through
 * it, and destroys it through the function here. While a page renders, the output asks its layout
 * object for placement and measurements. Those calls go to the engine's layout, except for placing
 * a page's frames, which runs through a document manager.
 */
#include "wordproc/engine_output.h"

#include <new>

#include "base/heap.h"
#include "wordproc/document_manager.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/output/output_layout.h"
#include "wordproc/output/page_output.h"

namespace kx {

namespace {

// The engine's layout answers the output, with the frames of a page placed and a frame's pending
// text laid out through the document manager, which records what it placed.
class ManagedOutputLayout final : public WpOutputLayout {
  public:
    // A manager is made for this one call over the document being rendered. It places the floating
    // frames first and those of the second list after them.
    void placePageFrames(WpDocument& document, WpPage& page) override {
        WpDocumentManager manager(document);
        manager.placeFloatingFramesOfPage(page.pageNumber);
        manager.placeSecondListFrames(page.pageNumber);
    }
    void layoutFrame(WpDocument& document, WpPage* page, FrameNode& frame, bool body) override {
        EngineLayoutForOutput().layoutFrame(document, page, frame, body);
    }
    int32_t spaceAfter(const WpDocument& document, const ParagraphNode& node,
                       bool withoutSpaceAfter) const override {
        return EngineLayoutForOutput().spaceAfter(document, node, withoutSpaceAfter);
    }
    bool paragraphBounds(const WpDocument& document, const FrameNode& frame, const ParagraphNode& node,
                         Rect& out) const override {
        return EngineLayoutForOutput().paragraphBounds(document, frame, node, out);
    }
    int32_t fontMetric(const WpDocument& document, const ParagraphNode& node,
                       FontMetric metric) const override {
        return EngineLayoutForOutput().fontMetric(document, node, metric);
    }
    int32_t measureText(const WpDocument& document, const char* text, uint16_t face, int32_t size,
                        uint16_t style) const override {
        return EngineLayoutForOutput().measureText(document, text, face, size, style);
    }
    void fieldText(const WpDocument& document, int32_t page, int style, WString& out) const override {
        EngineLayoutForOutput().fieldText(document, page, style, out);
    }
};

}  // namespace

class WpEngineOutput final : public WpPageOutput, public HeapObject {
  public:
    // Members are built before the constructor body runs, so layout_ exists when its address is
    // given to the base. The pointer leads into this same object, which must therefore stay where
    // it was built.
    WpEngineOutput() { setLayout(&layout_); }

  private:
    ManagedOutputLayout layout_;
};

WpEngineOutput* MakeEngineOutput() {
    void* block = MemAlloc(sizeof(WpEngineOutput));
    // The global placement form builds the object in the block already taken from the heap, and a
    // failed allocation comes back as null without running the constructor.
    return block ? ::new (block) WpEngineOutput() : nullptr;
}

void DestroyEngineOutput(WpEngineOutput* output) {
    // The class is complete only in this source file, so the delete has to stand here for the
    // destructor to run. Null is accepted.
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
    // Reads the page list directly, so the document must already have one.
    target.info.pageCount = document.pages->count();
}

}  // namespace kx
