// DrawingML drawings into frames of the word-processing model: what a DrawingAnchorHandler collected
// becomes a picture, a locked canvas's group with its members, the shapes of a laid-out diagram, or
// the grey box of content that cannot be shown (charts among it). Shapes take their geometry, fill,
// line, rotation and flips from their shape properties and the theme's style matrix, and their text
// from their text body, scaled where the drawing is shown at another size than it was made.
//
// Rectangles are twips. A shape's text scales by two of them: the space the shape was made in (a
// canvas's own box, a diagram's first shape) and the size it is shown at (the drawing's extent).
#pragma once

#include <cstdint>
#include <optional>

#include "base/geometry.h"
#include "docx/frames/docx_drawing_frames.h"
#include "ooxml/drawingml/theme.h"

namespace kx {

class DocxBuildContext;
class DrawingAnchorHandler;
class Fill;
class FrameNode;
class Line;
class RunProperties;
class ShapeNode;
class ShapeProps;
class ThemeColorScheme;
class ThemePartReader;
struct StyleMatrixRef;

// What every colour of a drawing is resolved with: the theme's colours and the document's mapping.
struct DrawingColors {
    const ThemePartReader* theme = nullptr;
    const ThemeColorScheme* scheme = nullptr;
    const ColorMapping* mapping = nullptr;
};

class DocxDrawingBuilder {
  public:
    explicit DocxDrawingBuilder(DocxBuildContext& builder);

    // Builds the drawing and puts its frames into the text.
    void buildDrawing(DrawingAnchorHandler& anchor);

    // A group's members into its frame (null: each anchored in the text); 0 without group or anchor.
    int buildDrawingGroupMembers(const ShapeNode* group, const DrawingAnchorHandler* anchor,
                                 FrameNode* groupFrame);
    FrameNode* buildPicture(const ShapeNode& picture, const Rect& rect, bool inlineFrame);
    FrameNode* buildDrawingShape(const ShapeNode& shape, const Rect& rect, const Rect& drawnRect,
                                 const Rect& shapeRect, bool diagram);
    FrameNode* buildConnector(const ShapeNode& connector, const Rect& rect);

    // The node's shape properties and style onto the frame's shape (or its drawing object): 1, or 0
    // without shape properties.
    int applyShapeProperties(const ShapeNode& node, FrameNode& frame);
    void applyDrawingFill(Fill* fill, const StyleMatrixRef* fillRef, ShapeProps& shape);
    void applyDrawingLine(Line* line, const StyleMatrixRef* lineRef, ShapeProps& shape);
    void applyConnectorLine(Line* line, const StyleMatrixRef* lineRef, ShapeProps& shape);

    // The node's text body into the frame's paragraphs: 1 when text was built.
    int buildDrawingText(const ShapeNode& node, FrameNode& frame, const Rect& shapeRect,
                         const Rect& drawnRect);
    // Insets (left, top, right, bottom) and a run's spacing and size for a shape shown at drawnRect.
    static void scaleInsets(const Rect& shapeRect, const Rect& drawnRect, Rect& insets);
    static void scaleRunProperties(const Rect& shapeRect, const Rect& drawnRect, RunProperties& run);

    const DrawingColors& colors() const { return colors_; }

  private:
    // `madeIn`: the box the drawing's shapes were made in, against which their text is scaled.
    int buildGroupMembers(const ShapeNode* group, const DrawingAnchorHandler* anchor, FrameNode* groupFrame,
                          const Rect& madeIn, int depth);
    void place(FrameNode& frame, DrawingAnchorHandler& anchor);
    void anchorInText(FrameNode& frame, const DrawingAnchorHandler& anchor);
    void buildPictureDrawing(DrawingAnchorHandler& anchor);
    void buildCanvas(DrawingAnchorHandler& anchor);
    void buildDiagram(DrawingAnchorHandler& anchor);
    void buildPlaceholderDrawing(DrawingAnchorHandler& anchor);
    // The colour of a style reference (its own colour, placeholder colours resolved against black).
    bool referenceColor(const StyleMatrixRef* ref, Rgb& color) const;

    DocxBuildContext& builder_;
    DocxDrawingFrames frames_;
    DrawingColors colors_;
    ColorMapping mapping_;
};

}  // namespace kx
