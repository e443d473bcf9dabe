#include "docx/frames/paragraph_frame.h"

#include <cstring>

#include "base/chars.h"
#include "docx/build/docx_document_builder.h"
#include "docx/frames/docx_frame_placement.h"
#include "docx/parts/docx_attribute_values.h"
#include "docx/parts/docx_paragraph_properties.h"
#include "docx/parts/docx_section.h"
#include "ooxml/sax/sax_attributes.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/shape_factory.h"

namespace kx {
namespace {

constexpr uint8_t kAutomaticWidth = 0x20;  // flags1
constexpr uint8_t kFitToText = 0x10;

constexpr SaxNameTable kFrameAnchors{{SaxName<int32_t>{"margin", 0}, {"page", 1}, {"text", 2}}};
constexpr SaxNameTable kXAlignments{
    {SaxName<int32_t>{"left", 1}, {"right", 3}, {"center", 5}, {"inside", 6}, {"outside", 7}}};
constexpr SaxNameTable kYAlignments{{SaxName<int32_t>{"top", 2},
                                     {"bottom", 4},
                                     {"center", 5},
                                     {"inside", 6},
                                     {"outside", 7},
                                     {"inline", ParagraphFrameProps::kInlineAlign}}};

template <class Table>
void Keyword(const char* value, const Table& table, int32_t& field) {
    if (auto code = table.lookup(value)) field = *code;
}

// A short text kept whole where it fits and cut where it does not.
void CopyText(const char* value, char (&field)[ParagraphFrameProps::kTextSize]) {
    std::strncpy(field, value, sizeof field - 1);
    field[sizeof field - 1] = '\0';
}

}  // namespace

void ParagraphFrameProps::parse(const SaxElementRecord& record) {
    const char* const* attributes = record.element->attributes;
    for (size_t i = 0; attributes && attributes[i]; i += 2) {
        const std::string_view name = attributes[i];
        const char* value = attributes[i + 1];
        if (name == "w:anchorLock") {
            anchorLock = ParseOnOff(value);
        } else if (name == "w:lines") {
            lines = StrToInt(value);
        } else if (name == "w:w") {
            width = HeldLength(StrToInt(value), kDocxExtentRange);
        } else if (name == "w:h") {
            height = HeldLength(StrToInt(value), kDocxExtentRange);
        } else if (name == "w:vSpace") {
            vSpace = HeldLength(StrToInt(value), kDocxExtentRange);
        } else if (name == "w:hSpace") {
            hSpace = HeldLength(StrToInt(value), kDocxExtentRange);
        } else if (name == "w:x") {
            x = HeldLength(StrToInt(value), kDocxOffsetRange);
        } else if (name == "w:y") {
            y = HeldLength(StrToInt(value), kDocxOffsetRange);
        } else if (name == "w:hAnchor") {
            Keyword(value, kFrameAnchors, hAnchor);
        } else if (name == "w:vAnchor") {
            Keyword(value, kFrameAnchors, vAnchor);
        } else if (name == "w:dropCap") {
            CopyText(value, dropCap);
        } else if (name == "w:wrap") {
            const std::string_view wrapValue = value;
            wrap = wrapValue == "notBeside" ? 2 : wrapValue == "none" ? 0 : 1;
        } else if (name == "w:xAlign") {
            Keyword(value, kXAlignments, xAlign);
        } else if (name == "w:yAlign") {
            Keyword(value, kYAlignments, yAlign);
        } else if (name == "w:hRule") {
            CopyText(value, heightRule);
        }
    }
}

bool ParagraphFrameProps::equals(const ParagraphFrameProps& o) const {
    return anchorLock == o.anchorLock && lines == o.lines && width == o.width && height == o.height &&
           vSpace == o.vSpace && hSpace == o.hSpace && x == o.x && y == o.y && hAnchor == o.hAnchor &&
           vAnchor == o.vAnchor && std::strcmp(dropCap, o.dropCap) == 0 && wrap == o.wrap &&
           xAlign == o.xAlign && yAlign == o.yAlign && std::strcmp(heightRule, o.heightRule) == 0;
}

void DocxParagraphFrames::endParagraphProperties(DocxParagraphProperties& properties) {
    const ParagraphFrameProps* props = properties.frameProps.get();
    if (!props || !props->isFrame() || builder_.inCell() || !properties.paragraphRecord) return;
    properties.frameParagraph = true;
    std::optional<ParagraphFrameProps>& current = builder_.drawingState().frameProps;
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
    DocxDrawingState& state = builder_.drawingState();
    const ParagraphFrameProps& props = *properties->frameProps;
    bool switched = false;
    if (properties->newFrame) {
        FrameNode* frame =
            builder_.createShape(uint8_t(FrameKind::TextBox), Rect{0, 0, props.width, props.height}, false);
        state.paragraphFrame = frame;
        if (!frame) return;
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
        if (properties->paraPropsIndex != 0xFFFF) list->last()->paraIndex = properties->paraPropsIndex;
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
        if (opened && opened->charCount() == 0) flow->removeAndDelete(opened);
        ParagraphList* list = state.paragraphFrame->paragraphs();
        const int32_t n = list->count();
        if (!builder_.newParagraph(list)) return;
        if (properties->paraPropsIndex != 0xFFFF) list->last()->paraIndex = properties->paraPropsIndex;
        state.savedOverrideList = builder_.overrideList();
        builder_.setOverrideList(list);
        state.savedParagraphCounter = builder_.paragraphCounter();
        builder_.paragraphCounter() = n;
        switched = true;
    }
    properties->frameSwitched = switched;
    if (props.width == 0 || props.height == 0) state.frameNeedsSize = true;
}

void DocxParagraphFrames::completeParagraph(const DocxParagraphProperties& properties) {
    DocxDrawingState& state = builder_.drawingState();
    if (!properties.frameParagraph) {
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
    if (!properties.frameProps) state.frameProps.reset();
}

}  // namespace kx
