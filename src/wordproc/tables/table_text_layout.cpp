#include "wordproc/tables/table_text_layout.h"

#include "wordproc/model/frame_node.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_document.h"

namespace kx {

namespace {

TableTextLayout gBuiltInLayout;
TableTextLayout* gInstalledLayout = nullptr;

}  // namespace

// The built-in layout keeps each line's measured height and stacks the lines from the text top.
void TableTextLayout::layoutFrameText(WpDocument* document, FrameNode& frame) {
    layoutContent(document, frame);
}

void TableTextLayout::layoutContent(WpDocument* document, FrameNode& frame) {
    ParagraphList* list = frame.paragraphs();
    if (!list) return;
    int32_t y = frame.textRect.top;
    for (ParagraphNode* p = list->first(); p; p = list->next(p)) {
        y += p->lineAbove + p->lineBelow;
        p->lineBottom = y;
        y += paragraphSpacing(document, *p);
        p->setFlag(ParaFlagNumber::NeedsLayout, 0);
    }
}

int32_t TableTextLayout::contentHeight(WpDocument* document, const FrameNode& frame) {
    const ParagraphNode* last = frame.lastParagraph();
    if (!last || last->isParked()) return 0;
    const int32_t bottom = last->lineBottom + paragraphSpacing(document, *last) - frame.textRect.top;
    return bottom > 0 ? bottom : 0;
}

int32_t TableTextLayout::paragraphSpacing(WpDocument* document, const ParagraphNode& node) {
    const ParaProps& props = document ? document->paraPropsPool.at(node.paraIndex) : node.props();
    int32_t space = props.extraLineSpace(&node, false, false);
    if (node.endsParagraph()) space += props.spaceAfter;
    return space;
}

void TableTextLayout::applyVerticalAlign(WpDocument*, FrameNode&, bool) {}

void TableTextLayout::clearVerticalAlign(WpDocument*, FrameNode&, bool) {}

bool TableTextLayout::moveFootnotes(WpDocument*, WpPage*, FrameNode*, int32_t) {
    return false;
}

TableTextLayout& TableTextLayoutInUse() {
    return gInstalledLayout ? *gInstalledLayout : gBuiltInLayout;
}

void InstallTableTextLayout(TableTextLayout* layout) {
    gInstalledLayout = layout;
}

}  // namespace kx
