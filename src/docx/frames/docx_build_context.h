// What the drawing readers (frames, VML, DrawingML) need of the document builder that drives them:
// the document, package and page being filled, making and anchoring frames, the paragraph flow that
// a paragraph frame or a text box switches to its own list and back, and the conversions of a
// shape's text. The builder implements it; the floors below the builder see only this.
#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "docx/frames/docx_drawing_state.h"

namespace kx {

class DocxPropertyStore;
class FrameNode;
class OpcPackage;
class ParagraphList;
class ParagraphNode;
class ParagraphProperties;
class RunProperties;
class StyleMatrixRefs;
class WpDocument;
class WpPage;
struct DocxParagraphState;
struct SaxElementRecord;

// A paragraph node is closed once it holds more cells than this.
inline constexpr int32_t kDocxMaxNodeCells = 128;

class DocxBuildContext {
  public:
    virtual ~DocxBuildContext() = default;

    // What is being filled.
    virtual WpDocument& document() const = 0;
    virtual OpcPackage& package() const = 0;
    virtual WpPage* currentPage() const = 0;
    // What the styles, numbering, font table, settings and theme parts gave.
    virtual DocxPropertyStore& propertyStore() const = 0;
    // The drawings' paragraph frame and picture-fill state.
    virtual DocxDrawingState& drawingState() = 0;

    // DocxCreateShape: a frame on the current page with a new id, not yet in any list; a picture
    // frame when `picture` is set.
    virtual FrameNode* docxCreateShape(uint8_t kind, const Rect& rect, bool inlineFrame, bool picture) = 0;
    FrameNode* docxCreateShape(uint8_t kind, const Rect& rect, bool inlineFrame) {
        return docxCreateShape(kind, rect, inlineFrame, false);
    }
    virtual void anchorFrame(FrameNode* frame) = 0;

    // Where the text being read stands.
    virtual bool inHeaderFooterPart() const = 0;
    virtual bool inCell() const = 0;
    virtual bool fieldResult() const = 0;

    // The paragraph flow. A text box or paragraph frame saves these, points the flow at its own
    // list, and puts them back when it ends.
    virtual ParagraphList* currentParagraphList() = 0;
    virtual bool newParagraph(ParagraphList* list) = 0;
    virtual ParagraphList* overrideList() const = 0;
    virtual void setOverrideList(ParagraphList* list) = 0;
    virtual int32_t& paragraphCounter() = 0;
    virtual int32_t& runningHeight() = 0;
    virtual int32_t& largestRunSize() = 0;
    virtual ParagraphNode* pendingBreakParagraph() const = 0;
    virtual void setPendingBreakParagraph(ParagraphNode* node) = 0;
    virtual DocxParagraphState& paragraphState() = 0;
    // Block-level content of a text box, read by the builder's own body handler.
    virtual int docxBodyHandler(SaxElementRecord& record) = 0;
    virtual int endBodyChild(SaxElementRecord& record) = 0;

    // A shape's text: its runs and paragraphs as interned records, its bullets, and what its runs
    // tell the paragraph that holds the shape (the tallest run; text that is not Latin).
    virtual uint16_t internDrawingParaProps(const ParagraphProperties* properties) = 0;
    virtual uint16_t internDrawingRun(const RunProperties& run, const StyleMatrixRefs* style) = 0;
    virtual uint16_t internResized(uint16_t attr, int32_t halfPoints) = 0;
    // False without a bullet.
    virtual bool buildDrawingBullet(ParagraphNode& paragraph, const ParagraphProperties& properties,
                                    const RunProperties* run, const StyleMatrixRefs* style) = 0;
    virtual void noteRunAttr(uint16_t attr) = 0;
    virtual void clearLatinOnly() = 0;
};

}  // namespace kx
