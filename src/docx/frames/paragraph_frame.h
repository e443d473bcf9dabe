// Paragraph frames: a paragraph whose properties hold w:framePr (a positioned text frame or a drop
// cap) leaves the running text. It and the paragraphs after it with equal frame properties go into a
// text frame of their own, placed and sized by DocxFramePlacement.
#pragma once

#include <cstdint>

#include "docx/parts/paragraph_frame_props.h"

namespace kx {

class DocxBuildContext;
class DocxParagraphProperties;

class DocxParagraphFrames {
  public:
    explicit DocxParagraphFrames(DocxBuildContext& builder) : builder_(builder) {}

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
    DocxBuildContext& builder_;
};

}  // namespace kx
