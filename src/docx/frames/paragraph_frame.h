// Paragraph frames: a paragraph whose properties hold w:framePr (a positioned text frame or a drop
// cap) leaves the running text. It and the paragraphs after it with equal frame properties go into a
// text frame of their own, placed and sized by DocxFramePlacement.
#pragma once

#include <cstdint>

#include "base/allocator.h"

namespace kx {

class DocxDocumentBuilder;
class DocxParagraphProperties;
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

class DocxParagraphFrames {
  public:
    explicit DocxParagraphFrames(DocxDocumentBuilder& builder) : builder_(builder) {}

    // Makes or continues the paragraph frame of a frame paragraph whose w:pPr has ended, and points
    // the builder's paragraphs at the frame's list. Nothing for a paragraph in the running text, in a
    // table cell, in a field code or ending a section.
    void beginParagraphFrame(DocxParagraphProperties* properties);
    // At the end of a w:pPr: whether the paragraph goes into a frame, and into a new one, then
    // beginParagraphFrame.
    void endParagraphProperties(DocxParagraphProperties& properties);
    // A frame paragraph is complete: its frame is sized and placed; any other paragraph ends the frame.
    void completeParagraph(const DocxParagraphProperties& properties);
    // After a paragraph: from a frame paragraph the builder's paragraphs go back to the flow the frame
    // stood in for; a paragraph without frame properties ends the run of equal ones.
    void restoreFlow(const DocxParagraphProperties& properties);

  private:
    DocxDocumentBuilder& builder_;
};

}  // namespace kx
