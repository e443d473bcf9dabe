// What the builder keeps for its drawings between elements: the paragraph frame being filled and the
// flow it stands in for, and whether the picture being built is drawn as a shape's fill.
#pragma once

#include <cstdint>
#include <optional>

#include "docx/frames/paragraph_frame.h"

namespace kx {

class FrameNode;
class ParagraphList;

struct DocxDrawingState {
    // The frame properties of the paragraph frame being filled, which later paragraphs compare with.
    std::optional<ParagraphFrameProps> frameProps;
    // The text frame of the paragraphs with equal frame properties being read; null outside one.
    FrameNode* paragraphFrame = nullptr;
    // The frame was given no width or no height: its text sizes it when its paragraph completes.
    bool frameNeedsSize = false;
    // The flow the builder goes back to when the frame's paragraph is done.
    ParagraphList* savedOverrideList = nullptr;
    int32_t savedParagraphCounter = 0;
    int32_t savedRunningHeight = 0;
    // While set, a picture frame is made as a shape frame with a picture fill.
    bool pictureFillFrame = false;
    // While a VML text box is read, the fill colour text of its shape (null when it gives none):
    // every paragraph of the text box, a table's among them, takes it for its automatic text.
    const char* textBoxFill = nullptr;
};

}  // namespace kx
