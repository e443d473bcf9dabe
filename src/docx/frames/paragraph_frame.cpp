/*
 * Moves paragraphs with frame properties out of the running text by pointing the builder at a text
 * frame's own paragraph list. The end of the paragraph properties decides between a new frame and
 * the current one and switches the list; completing the paragraph sizes and places the frame;
 * restoring the flow puts the saved list and counters back. The drawing state carries the current
 * frame, its properties and the saved values from one paragraph to the next, while the paragraph's
 * own flags tell the later calls what was done for it.
 */
#include "docx/frames/paragraph_frame.h"

#include "docx/frames/docx_build_context.h"
#include "docx/frames/docx_frame_placement.h"
#include "docx/parts/docx_paragraph_properties.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/shape_factory.h"

namespace kx {
namespace {

constexpr uint8_t kAutomaticWidth = 0x20;  // flags1
constexpr uint8_t kFitToText = 0x10;

}  // namespace

void DocxParagraphFrames::endParagraphProperties(DocxParagraphProperties& properties) {
    const ParagraphFrameProps* props = properties.frameProps.get();
    if (!props || !props->isFrame() || builder_.inCell() || !properties.paragraphRecord) return;
    properties.frameParagraph = true;
    std::optional<ParagraphFrameProps>& current = builder_.drawingState().frameProps;
    // The comparison must come before the stored copy is replaced, or each frame paragraph would
    // look equal to itself and none would open a frame. The copy lets the next paragraph be
    // compared without reference to this one's properties.
    properties.newFrame = !current || !current->equals(*props);
    if (properties.newFrame) current = *props;
    beginParagraphFrame(&properties);
}

void DocxParagraphFrames::beginParagraphFrame(DocxParagraphProperties* properties) {
    if (!properties || !properties->frameParagraph || !properties->frameProps || !builder_.fieldResult() ||
        builder_.inCell() || properties->sectionBreak)
        return;
    ParagraphList* flow = builder_.currentParagraphList();
    if (!flow) return;
    // A paragraph that follows a table's anchor stays in the running text.
    if (const ParagraphNode* last = flow->last(); last) {
        const ParagraphNode* before = last->prev();
        if (before && before->flags41 != 0) return;
    }
    DocxDrawingState& state = builder_.drawingState();
    const ParagraphFrameProps& props = *properties->frameProps;
    bool switched = false;
    if (properties->newFrame) {
        FrameNode* frame = builder_.docxCreateShape(uint8_t(FrameKind::TextBox),
                                                    Rect{0, 0, props.width, props.height}, false);
        // Stored even when creation failed: a following paragraph with equal properties then finds
        // no frame to continue and stays in the running text.
        state.paragraphFrame = frame;
        if (!frame) return;
        // A width or height of 0 means that the properties gave none, so the frame is marked to
        // take that measure from its content.
        if (props.width == 0) frame->flags1 |= kAutomaticWidth;
        if (props.height == 0) frame->flags1 |= kFitToText;
        builder_.anchorFrame(frame);
        if (auto shape = ShapeFactory(1, frame->rect, 0, 0)) {
            shape->line().compound = 0;
            shape->line().lineState = kLineOff;
            frame->setShape(std::move(shape));
        }
        if (!frame->paragraphs()) frame->setContent(FrameNode::createContent(frame, FrameKind::TextBox));
        ParagraphList* list = frame->paragraphs();
        if (!builder_.newParagraph(list)) return;
        // 0xFFFF stands for no property index; the new paragraph then keeps the one it was created
        // with.
        if (properties->paraPropsIndex != 0xFFFF) list->last()->paraIndex = properties->paraPropsIndex;
        // The list in force is saved before it is replaced, since restoreFlow has only this copy
        // to go back to. The switch happens after the frame has its first paragraph, so a failure
        // above leaves the builder on the running text.
        state.savedOverrideList = builder_.overrideList();
        builder_.setOverrideList(list);
        state.savedParagraphCounter = builder_.paragraphCounter();
        builder_.paragraphCounter() = 0;
        state.savedRunningHeight = builder_.runningHeight();
        builder_.runningHeight() = 0;
        switched = true;
    } else if (state.paragraphFrame && state.paragraphFrame->paragraphs()) {
        // The paragraph goes on in the frame: the node the running text opened for it is not needed.
        ParagraphNode* opened = flow->last();
        // Only an empty node is removed; one that already holds characters stays in the running
        // text.
        if (opened && opened->charCount() == 0) flow->removeAndDelete(opened);
        ParagraphList* list = state.paragraphFrame->paragraphs();
        // Counted before the new paragraph is added, so the counter below gets that paragraph's
        // zero-based place: with two paragraphs in the frame it becomes 2, just as a new frame
        // starts at 0.
        const int32_t n = list->count();
        if (!builder_.newParagraph(list)) return;
        if (properties->paraPropsIndex != 0xFFFF) list->last()->paraIndex = properties->paraPropsIndex;
        state.savedOverrideList = builder_.overrideList();
        builder_.setOverrideList(list);
        state.savedParagraphCounter = builder_.paragraphCounter();
        builder_.paragraphCounter() = n;
        switched = true;
    }
    // Tells restoreFlow whether there is anything to put back; the early returns above do not
    // reach this line.
    properties->frameSwitched = switched;
    if (props.width == 0 || props.height == 0) state.frameNeedsSize = true;
}

void DocxParagraphFrames::completeParagraph(const DocxParagraphProperties& properties) {
    DocxDrawingState& state = builder_.drawingState();
    if (!properties.frameParagraph) {
        // Dropping the pointer ends the run, so a later paragraph cannot be added to this frame.
        state.paragraphFrame = nullptr;
        return;
    }
    DocxFramePlacement placement(builder_);
    placement.sizeParagraphFrame(&properties);
    placement.placeParagraphFrame(&properties);
}

void DocxParagraphFrames::restoreFlow(const DocxParagraphProperties& properties) {
    DocxDrawingState& state = builder_.drawingState();
    if (properties.frameSwitched) {
        builder_.setOverrideList(state.savedOverrideList);
        builder_.paragraphCounter() = state.savedParagraphCounter;
        builder_.runningHeight() = state.savedRunningHeight;
    }
    state.frameNeedsSize = false;
    // Frame properties are kept after a frame paragraph because the next paragraph is compared
    // with them.
    if (!properties.frameProps) state.frameProps.reset();
}

}  // namespace kx
