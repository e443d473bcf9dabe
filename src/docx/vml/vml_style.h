// The style attribute of a VML element: a CSS-like list of declarations that gives the shape's
// position, size, z-order, anchoring, wrap distances, rotation, flips, visibility and the layout of
// its text box. The same object reads the attributes of the shape's v:textbox and is the handler of
// its w:txbxContent, whose paragraphs it keeps until the shape is built (vml_text_box.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/allocator.h"
#include "docx/parts/docx_paragraph_state.h"
#include "ooxml/sax/sax_handler.h"

namespace kx {

class DocxBuildContext;
class ParagraphList;
class ParagraphNode;

// The default text insets, 2 mm by the sides and 1 mm (rounded) above and below, and the default
// wrap distance beside a shape, 3 mm.
inline constexpr int32_t kVmlInsetSide = 113;
inline constexpr int32_t kVmlInsetEnd = 36;
inline constexpr int32_t kVmlWrapDistanceSide = 170;

enum class VmlPosition : uint8_t { Static = 0, Absolute = 1, Relative = 2 };

struct VmlTextBoxLayout : HeapObject {
    int32_t anchor = 0;  // 0 top, 1 middle, 2 bottom
    int32_t insetLeft = kVmlInsetSide, insetTop = kVmlInsetEnd;
    int32_t insetRight = kVmlInsetSide, insetBottom = kVmlInsetEnd;
    bool vertical = false;
    bool fitShapeToText = false;
};

class VmlStyle : public SaxHandler {
  public:
    // Styles of v:line and v:polyline have no builder and read no text box.
    explicit VmlStyle(DocxBuildContext* builder);
    ~VmlStyle() override;

    // Every ";"-separated declaration of the text.
    void parse(std::string_view text);
    void parseDeclaration(std::string_view declaration);

    // The text box: the attributes of v:textbox, then the content of w:txbxContent.
    void readTextBox(const SaxElementRecord& record);
    int start(SaxElementRecord& record) override { return startTextBox(record); }
    int end(SaxElementRecord& record) override { return endTextBox(record); }
    // The handler of w:txbxContent: its content goes into the text box's own paragraphs, with the
    // builder's flow put aside from its start to its end.
    int startTextBox(SaxElementRecord& record);
    int endTextBox(SaxElementRecord& record);

    bool floating() const { return position != VmlPosition::Static; }
    VmlTextBoxLayout& ensureTextLayout();
    // The paragraphs of the text box, handed over to the frame that shows them.
    std::unique_ptr<ParagraphList> takeTextBoxParagraphs();
    bool hasTextBoxParagraphs() const { return textBoxParagraphs_ != nullptr; }

    DocxBuildContext* builder;
    VmlPosition position = VmlPosition::Static;
    int32_t marginLeft = 0, marginTop = 0;
    int32_t left = 0, top = 0;
    int32_t width = 0, height = 0;
    int32_t zIndex = 0;
    // The position codes of the anchor arithmetic: alignments and what they are relative to.
    int32_t horizontalAlign = 0;
    int32_t horizontalFrom = 2;
    int32_t verticalAlign = 0;
    int32_t verticalFrom = 2;
    int32_t rotation = 0;  // degrees 0..359
    bool flipY = false, flipX = false;
    bool visible = true;
    int32_t wrapLeft = kVmlWrapDistanceSide, wrapTop = 0;
    int32_t wrapRight = kVmlWrapDistanceSide, wrapBottom = 0;
    std::unique_ptr<VmlTextBoxLayout> textLayout;
    // The fill colour text of the shape, against which the text box's run colours are compared.
    const char* textBoxFill = nullptr;

  private:
    struct SavedFlow {
        ParagraphList* overrideList = nullptr;
        int32_t runningHeight = 0;
        int32_t paragraphCounter = 0;
        int32_t largestRunSize = 0;
        ParagraphNode* pendingBreak = nullptr;
        const char* textBoxFill = nullptr;  // the text box's around this one, if any
        DocxParagraphState paragraph;       // the paragraph that holds the shape
    };
    void enterTextBox();
    void leaveTextBox();
    void readInsets(std::string_view text);

    std::unique_ptr<ParagraphList> textBoxParagraphs_;
    SavedFlow saved_;
    bool insideTextBox_ = false;
};

}  // namespace kx
