// A VML text box: the attributes of v:textbox and the content of its w:txbxContent, which the
// builder's body handler reads into the style's own paragraph list. The builder's flow (the list it
// writes to, its running height, paragraph counter, largest run and pending break) is put aside while
// the text box is read, so that the text box never adds to the page's height.
#include <cmath>

#include "base/checked.h"
#include "docx/frames/docx_build_context.h"
#include "docx/parts/docx_states.h"
#include "docx/vml/vml_style.h"
#include "docx/vml/vml_values.h"
#include "wordproc/model/paragraph_node.h"

namespace kx {
namespace {

constexpr double kTwipsPerPoint = 20;
constexpr double kTwipsPerInch = 1440;
constexpr double kMillimetresPerInch = 25.4;

// An inset in points, inches, centimetres, or millimetres for a number without unit; fractions are
// kept ("2.5mm" is 142 twips, not the 113 of 2 mm).
int32_t InsetTwips(std::string_view text) {
    const double value = VmlNumber(text);
    if (text.find("pt") != std::string_view::npos) return SaturateCast<int32_t>(value * kTwipsPerPoint);
    if (text.find("in") != std::string_view::npos) return SaturateCast<int32_t>(value * kTwipsPerInch);
    const double millimetres = text.find("cm") != std::string_view::npos ? value * 10 : value;
    return SaturateCast<int32_t>(std::round(millimetres * kTwipsPerInch / kMillimetresPerInch));
}

}  // namespace

void VmlStyle::readTextBox(const SaxElementRecord& record) {
    const char* const* attributes = record.element->attributes;
    if (!attributes || !attributes[0]) return;
    ensureTextLayout();
    if (const char* style = record.attribute("style")) parse(style);
    if (const char* inset = record.attribute("inset")) readInsets(inset);
}

void VmlStyle::readInsets(std::string_view text) {
    int32_t* insets[] = {&textLayout->insetLeft, &textLayout->insetTop, &textLayout->insetRight,
                         &textLayout->insetBottom};
    VmlListReader items(text);
    std::string_view item;
    for (int32_t* inset : insets) {
        if (!items.next(item)) break;
        if (!item.empty()) *inset = InsetTwips(item);
    }
}

int VmlStyle::startTextBox(SaxElementRecord& record) {
    record.handler = this;
    if (record.state == kDocxTextBoxState) {
        if (!builder) return 1;
        if (!textBoxParagraphs_) textBoxParagraphs_ = std::make_unique<ParagraphList>();
        builder->setOverrideList(textBoxParagraphs_.get());
        builder->docxBodyHandler(record);
        return 1;
    }
    if (record.name() == "w:txbxContent") {
        if (builder) enterTextBox();
        record.state = kDocxTextBoxState;
        record.wantEnd();
    }
    return 1;
}

int VmlStyle::endTextBox(SaxElementRecord& record) {
    if (!builder) return 1;
    if (record.name() == "w:txbxContent") {
        if (insideTextBox_) leaveTextBox();
        return 1;
    }
    if (insideTextBox_) return builder->endBodyChild(record);
    return 1;
}

void VmlStyle::enterTextBox() {
    if (insideTextBox_) return;
    insideTextBox_ = true;
    saved_ = {.overrideList = builder->overrideList(),
              .runningHeight = builder->runningHeight(),
              .paragraphCounter = builder->paragraphCounter(),
              .largestRunSize = builder->largestRunSize(),
              .pendingBreak = builder->pendingBreakParagraph(),
              .textBoxFill = builder->drawingState().textBoxFill,
              .paragraph = builder->paragraphState()};
    builder->drawingState().textBoxFill = textBoxFill;
    builder->setOverrideList(nullptr);
    builder->runningHeight() = 0;
    builder->paragraphCounter() = 0;
    builder->largestRunSize() = 0;
    builder->setPendingBreakParagraph(nullptr);
}

void VmlStyle::leaveTextBox() {
    insideTextBox_ = false;
    builder->setOverrideList(saved_.overrideList);
    builder->runningHeight() = saved_.runningHeight;
    builder->paragraphCounter() = saved_.paragraphCounter;
    builder->largestRunSize() = saved_.largestRunSize;
    builder->setPendingBreakParagraph(saved_.pendingBreak);
    builder->drawingState().textBoxFill = saved_.textBoxFill;
    builder->paragraphState() = saved_.paragraph;
}

}  // namespace kx
