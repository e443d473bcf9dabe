// The frame properties of a paragraph (w:framePr): where a positioned text frame or a drop cap
// stands, and when two paragraphs share one frame.
#pragma once

#include <cstdint>

#include "base/allocator.h"

namespace kx {

struct SaxElementRecord;

// The attributes of a w:framePr. Anchors and alignments use the codes of DocxAnchorRequest.
class ParagraphFrameProps : public HeapObject {
  public:
    // The y alignment "inline": a frame that is not one.
    static constexpr int32_t kInlineAlign = 8;
    static constexpr int32_t kTextSize = 12;

    // Reads the element's attributes; unknown attributes and values leave their fields.
    void parse(const SaxElementRecord& record);
    bool equals(const ParagraphFrameProps& other) const;
    void assign(const ParagraphFrameProps& other) { *this = other; }
    bool isFrame() const { return yAlign != kInlineAlign; }

    int32_t anchorLock = 0;
    int32_t lines = 0;              // a drop cap's height in lines
    int32_t width = 0, height = 0;  // twips; 0 sizes the frame from its text
    int32_t vSpace = 0, hSpace = 0;
    int32_t x = 0, y = 0;
    int32_t hAnchor = 1;  // 0 margin, 1 page, 2 text
    int32_t vAnchor = 0;
    char dropCap[kTextSize] = {};
    int32_t wrap = 0;  // "notBeside" 2, "none" 0, any other value 1
    int32_t xAlign = 0, yAlign = 0;
    char heightRule[kTextSize] = {};
};

}  // namespace kx
