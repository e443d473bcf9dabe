// Laying a diagram out into shapes: reading a graphic frame's four diagram parts, placing the
// saved presentation points with the layout definition's algorithms, and turning each drawn point
// into an ordinary shape.
//
// The engine never rebuilds a diagram from its abstract tree and never expands "forEach": it only
// decides the sizes and positions of the presentation points the authoring application saved, and
// draws only the layouts it knows. It runs once per frame, without yielding.
#pragma once

#include <memory>

#include "ooxml/diagram/diagram_layout_def.h"
#include "ooxml/diagram/diagram_style_def.h"
#include "ooxml/drawingml/graphic_frame.h"

namespace kx {

// A frame's diagram: the four definitions (each the handler of its part) and, once laid out, the
// shapes in the base's list. The definitions are made empty, in reading order.
class DiagramDocument : public DiagramContent {
  public:
    explicit DiagramDocument(DrawingContext context);
    ~DiagramDocument() override;

    std::unique_ptr<DiagramDataModel> model;
    std::unique_ptr<DiagramLayoutDef> layout;
    std::unique_ptr<DiagramStyleDef> styles;
    std::unique_ptr<DiagramColorsDefReader> colors;
};

// Reads the frame's diagram parts, related to `partName`, and lays the diagram out into shapes.
// False when a part cannot be read; true once all four are read, whether or not the layout is one
// the engine draws.
bool LoadDiagramParts(DiagramFrameData& frame, const char* partName);

// Lays the diagram out and makes its shapes; false (and no shapes) when the layout did not run.
bool BuildDiagramShapes(DiagramDocument& diagram);

// Places the root group at the frame rectangle and runs the root's algorithm; false when the
// layout is not one the engine draws.
bool RunDiagramLayout(DiagramLayoutDef& layout);

// Makes graphic frames lay their diagrams out through LoadDiagramParts.
void InstallDiagramLayout();

}  // namespace kx
