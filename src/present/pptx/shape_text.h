// DrawingML text bodies into slide text: the text frame of a shape or table cell, its
// paragraphs with resolved spacing, indents, alignment, bullets and numbers, and runs of cells
// whose formats are interned in the deck's run-format table. A text warp makes the shape WordArt,
// whose text and format come from its runs.
#pragma once

#include "ooxml/drawingml/shape_tree.h"
#include "present/model/slide_model.h"
#include "present/pptx/text_sources.h"

namespace kx {

class ColorChoice;
class PptxSlide;
class TableCellTextStyle;

// The text a run shows: a break is a line break; a field (a slide number) shows its own text.
Vector<char16_t> RunUnits(const TextRun& run);

// The text sources of an sp of the slide (placeholders found, list styles gathered).
ShapeTextSources TextSourcesOfShape(const PptxSlide& slide, const ShapeNode& node);

// The shape's text; sets its visibility as a placeholder and makes it WordArt for a text warp.
void ConvertShapeText(SlideShape& shape, PptxSlide& slide, const SpNode& node);

// A table cell's text, styled by the master's other style, the default text style, the table
// style's text style of the cell and the text colour the table style gives the cell.
void ConvertCellText(SlideShape& shape, PptxSlide& slide, const TextBody& body,
                     const TableCellTextStyle* cellStyle, ColorChoice* styleColor);

}  // namespace kx
