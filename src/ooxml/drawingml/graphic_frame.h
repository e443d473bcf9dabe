// What a graphic frame holds: a table, a chart, an embedded OLE object or a diagram.
//
// The frame node recognises the content of graphicData by its element, wherever wrappers such as
// alternate content put it, and makes the payload that reads it. Charts and objects are only
// recorded (their relationship ids and names) for the document readers to resolve; a table is read
// whole; a diagram's parts are read and laid out at once by the diagram loader.
#pragma once

#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "ooxml/drawingml/shape_tree.h"
#include "ooxml/drawingml/table.h"

namespace kx {

enum class GraphicFrameKind : uint8_t { Chart = 1, Table = 2, OleObject = 3, Diagram = 4 };

class GraphicFrameData : public SaxHandler {
  public:
    GraphicFrameData(DrawingContext context, GraphicFrameKind kind) : context_(context), kind_(kind) {}
    GraphicFrameKind kind() const { return kind_; }
    DrawingContext context() const { return context_; }
    // Accepts the element's content without reading it.
    int start(SaxElementRecord& record) override;

  protected:
    DrawingContext context_;

  private:
    GraphicFrameKind kind_;
};

class ChartFrameData : public GraphicFrameData {
  public:
    explicit ChartFrameData(DrawingContext context) : GraphicFrameData(context, GraphicFrameKind::Chart) {}
    OpcString partName;        // the part that holds the frame
    OpcString relationshipId;  // of the chart part
};

class TableFrameData : public GraphicFrameData {
  public:
    explicit TableFrameData(DrawingContext context)
        : GraphicFrameData(context, GraphicFrameKind::Table), table(context) {}
    DmlTable table;
};

class OleObjectFrameData : public GraphicFrameData {
  public:
    explicit OleObjectFrameData(DrawingContext context)
        : GraphicFrameData(context, GraphicFrameKind::OleObject) {}
    // Stores what the oleObj element gives; an attribute it leaves out keeps the earlier value.
    void readAttributes(const SaxElementRecord& record);

    OpcString partName;
    OpcString relationshipId, name, progId, spid;
    int32_t imageWidth = 0, imageHeight = 0;  // twips
    uint8_t showAsIcon = 0;
};

// What the diagram reader builds for a frame: its model and the shapes it laid out. The shapes are
// ordinary shape nodes in drawing order, their boxes already in twips in the space of the frame's
// own box, so that a reader draws them like the members of a group.
class DiagramContent : public HeapObject {
  public:
    virtual ~DiagramContent();
    Vector<std::unique_ptr<ShapeNode>> shapes;
};

class DiagramFrameData : public GraphicFrameData {
  public:
    DiagramFrameData(DrawingContext context, GraphicFrameNode& frame)
        : GraphicFrameData(context, GraphicFrameKind::Diagram), frame(frame) {}

    // The relationships of the data model, layout, quick style and colours parts.
    OpcString dataId, layoutId, styleId, colorsId;
    GraphicFrameNode& frame;                  // the frame it belongs to
    std::unique_ptr<DiagramContent> content;  // filled by the diagram loader
};

// Reads a diagram's four parts, related to `partName`, and lays the diagram out into `diagram`;
// false when the diagram cannot be shown. The diagram reader installs it; until one is installed a
// diagram is content that cannot be shown, and its frame is left without payload.
using DiagramPartsLoader = bool (*)(DiagramFrameData& diagram, const char* partName);
void SetDiagramPartsLoader(DiagramPartsLoader loader);

}  // namespace kx
