// The page output's questions answered by the engine's line and page layout.
#include "wordproc/layout/cell_measure.h"
#include "wordproc/layout/document_layout.h"
#include "wordproc/layout/paragraph_geometry.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/output/output_layout.h"

namespace kx {
namespace {

// Holds no fields, so one instance can answer for every document. Each override turns its
// reference arguments into the pointers that the engine's functions take, so those are never null;
// the WpPage pointer goes through as given.
class EngineLayout final : public WpOutputLayout {
  public:
    // The body flag is dropped: a frame is laid out alike whether it is true or false.
    void layoutFrame(WpDocument& document, WpPage* page, FrameNode& frame, bool /*body*/) override {
        LayoutFrame(&document, page, &frame);
    }
    int32_t spaceAfter(const WpDocument& document, const ParagraphNode& node,
                       bool withoutSpaceAfter) const override {
        return ParagraphSpaceAfter(&document, &node, withoutSpaceAfter, 0);
    }
    bool paragraphBounds(const WpDocument& document, const FrameNode& frame, const ParagraphNode& node,
                         Rect& out) const override {
        return ParagraphBounds(&document, &frame, &node, out);
    }
    int32_t measureText(const WpDocument& document, const char* text, uint16_t face, int32_t size,
                        uint16_t style) const override {
        return MeasureTextWidth(&document, text, face, size, style, 0, false);
    }
    void fieldText(const WpDocument& document, int32_t page, int style, WString& out) const override {
        FieldCellText(&document, page, style, out);
    }
};

}  // namespace

WpOutputLayout& EngineLayoutForOutput() {
    // Built on the first call and kept until the program ends; callers share it by reference and
    // must not delete it.
    static EngineLayout layout;
    return layout;
}

}  // namespace kx
