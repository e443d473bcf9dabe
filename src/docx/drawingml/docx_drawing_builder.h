// DrawingML drawings into frames of the word-processing model: what a DrawingAnchorHandler collected
// becomes a picture, a locked canvas's group with its members, the shapes of a laid-out diagram, or
// the grey box of content that cannot be shown (charts among it). Shapes take their geometry, fill,
// line, rotation and flips from their shape properties and the theme's style matrix, and their text
// from their text body, scaled where the drawing is shown at another size than it was made.
#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "docx/frames/docx_drawing_frames.h"

namespace kx {

class DocxDocumentBuilder;
class DrawingAnchorHandler;
class FrameNode;
class Fill;
class Line;
class ShapeBase;
class ShapeNode;
class ShapeProps;
class TextBody;
struct ColorMapping;
struct StyleMatrixRef;

class DocxDrawingBuilder {
  public:
    explicit DocxDrawingBuilder(DocxDocumentBuilder& builder) : builder_(builder), frames_(builder) {}

    // Builds the drawing and puts its frame into the text.
    void buildDrawing(DrawingAnchorHandler& anchor);

    int buildDrawingGroupMembers(const ShapeNode* group, const DrawingAnchorHandler* anchor,
                                 FrameNode* groupFrame);
    FrameNode* buildPicture(const ShapeNode& picture, const Rect& rect, bool inlineFrame);
    // `shapeRect` is the space the shape was made in and `drawnRect` what it is shown at (twips): its
    // text scales by their ratio.
    FrameNode* buildDrawingShape(const ShapeNode& shape, const Rect& rect, const Rect& drawnRect,
                                 const Rect& shapeRect, bool diagram);
    FrameNode* buildConnector(const ShapeNode& connector, const Rect& rect);

    // The node's shape properties and style onto the frame's shape (or its drawing object): 1, or 0
    // without shape properties.
    int applyShapeProperties(const ShapeNode& node, FrameNode& frame);
    void applyDrawingFill(Fill* fill, const StyleMatrixRef* fillRef, ShapeProps& shape,
                          const ColorMapping& mapping);
    void applyDrawingLine(Line* line, const StyleMatrixRef* lineRef, ShapeProps& shape,
                          const ColorMapping& mapping);
    void applyConnectorLine(Line* line, const StyleMatrixRef* lineRef, ShapeProps& shape,
                            const ColorMapping& mapping);
    // The node's text body into the frame's paragraphs: 1 when text was built.
    int buildDrawingText(const ShapeNode& node, FrameNode& frame, const Rect& shapeRect,
                         const Rect& drawnRect);

  private:
    void place(FrameNode& frame, DrawingAnchorHandler& anchor);
    void placeAndAnchor(FrameNode& frame, DrawingAnchorHandler& anchor);
    void buildCanvas(DrawingAnchorHandler& anchor);
    void buildDiagram(DrawingAnchorHandler& anchor);

    DocxDocumentBuilder& builder_;
    DocxDrawingFrames frames_;
};

// The text insets and run sizes of a shape drawn at another size than its own (twips).
struct DrawingTextScale {
    double x = 1.0, y = 1.0;  // drawn over own, each way
    static DrawingTextScale between(const Rect& shapeRect, const Rect& drawnRect);
    bool identity() const { return x == 1.0 && y == 1.0; }
};

}  // namespace kx
