// The drawing properties of VML shapes: what a record's stroke, fill, o:fill, shadow, arrows, text
// path, path, formulas and adjust values give the word-processing shape, its line and its frame.
#pragma once

#include <cstdint>
#include <string_view>

#include "docx/vml/vml_fill_pattern.h"
#include "docx/vml/vml_records.h"

namespace kx {

class FrameNode;
class LineProps;
class OpcPackage;
class ShapeBase;
class ShapeProps;

// The line of a stroked record from its stroke record (and arrows, when asked); an unstroked
// record draws no line.
void ApplyVmlStroke(LineProps& line, const VmlElementRecord& record, bool withArrows);
// DocxDocumentBuilder::applyVmlArrows.
void ApplyVmlArrows(LineProps& line, const VmlArrowRecord* arrows);
// The fill colour of a filled record (white without fillcolor), or no fill.
void ApplyVmlFillColor(ShapeProps& shape, const VmlElementRecord& record);
// DocxDocumentBuilder::applyVmlFill: false when a pattern has no picture part.
bool ApplyVmlFill(ShapeProps& shape, FrameNode* frame, const VmlFillRecord& fill, const VmlOFillRecord* oFill,
                  const VmlPictureContext& pictures);
// DocxDocumentBuilder::applyVmlShadow and applyVmlShadowMatrix.
void ApplyVmlShadow(ShapeProps& shape, const VmlShadowRecord& shadow, const VmlStyle& style, bool textPath);
void ApplyVmlShadowMatrix(std::string_view matrix, ShapeProps& shape);
// DocxDocumentBuilder::applyVmlTextPath: the text of a text effect.
void ApplyVmlTextPath(ShapeBase& shape, const VmlTextPathRecord& textPath);
// DocxDocumentBuilder::applyVmlGeometry: the path, formulas and coordinate box as custom geometry.
void ApplyVmlGeometry(ShapeBase& shape, const VmlShapeRecord& record);
// DocxDocumentBuilder::applyVmlBorderTop: the outline of a VML picture.
void ApplyVmlBorderTop(LineProps& line, const VmlShapeRecord& record);

// DocxDocumentBuilder::applyVmlRectProperties and applyVmlShapeProperties.
// `shape` is the frame's word-processing shape, or the line object of a line frame.
void ApplyVmlRectProperties(const VmlRectRecord& record, FrameNode& frame, ShapeProps* shape,
                            const VmlPictureContext& pictures);
void ApplyVmlShapeProperties(const VmlShapeRecord& record, FrameNode& frame, ShapeProps* shape,
                             const VmlPictureContext& pictures);
// The style's rotation and flips on the shape.
void ApplyVmlPlacementProperties(const VmlStyle& style, ShapeProps& shape);

}  // namespace kx
