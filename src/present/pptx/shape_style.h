// A shape's look from its DrawingML properties: the line, fill, shadow, adjust values and custom
// paths of its spPr, the theme styles its style references name, and a picture's blip, all turned
// into the slide model's OfficeArt properties. Colours resolve through the master's theme and
// the slide's colour mapping.
#pragma once

#include "ooxml/drawingml/shape_tree.h"
#include "present/model/slide_model.h"
#include "present/pptx/fill_colors.h"

namespace kx {

class PptxSlide;

// True when a line or a fill was applied; a placeholder that gives neither takes its layout's or
// master's when `inherit` is set.
bool ApplyLineFillAndGeometry(SlideShape& shape, PptxSlide& slide, const ShapeNode& node, bool inherit);
void ApplyShadow(SlideShape& shape, PptxSlide& slide, const ShapeNode& node);
void ApplyPicture(SlideShape& shape, PptxSlide& slide, const PicNode& node);

// A line of its own, with the theme line style a reference names behind it; false when neither
// gives a line to draw.
bool ApplyLine(SlideShape& shape, const PptxSlide& slide, const Line* line, const StyleMatrixRef* reference,
               const ColorSources& colors);
// A fill of its own, or the theme fill style a reference names, with its colour.
bool ApplyFill(SlideShape& shape, PptxSlide& slide, Fill* fill, const StyleMatrixRef* reference,
               const ColorSources& colors);

}  // namespace kx
