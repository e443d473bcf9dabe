// The spTree of a master, or of a layout and its slide, read as DrawingML shape nodes and built
// into the slide's shapes: the layout's nodes first, then the slide's; groups as containers whose
// members follow them; tables as cell rectangles and border lines; and a light grey box where the
// content cannot be shown (charts, unknown presets, objects without a picture).
#pragma once

#include <cstdint>
#include <memory>

#include "ooxml/drawingml/graphic_frame.h"
#include "ooxml/drawingml/shape_tree.h"
#include "present/model/slide_model.h"

namespace kx {

class PptxPartEntry;
class PptxSlide;
class TableCellTextStyle;

class ShapeTreeHandler final : public SaxHandler {
  public:
    explicit ShapeTreeHandler(PptxSlide& slide) : slide_(slide) {}
    ~ShapeTreeHandler() override;
    int start(SaxElementRecord& record) override;

    // At the end of each spTree: the nodes read since the last one become twips, once.
    void finishTree();
    // Hands the placeholder nodes read so far to the entry, which keeps them for later slides.
    void publishPlaceholders(PptxPartEntry& entry);
    void buildSlide();

  private:
    void buildNode(ShapeNode& node, QbGroup* group);
    SlideShape* createSlideShape(ShapeNode& node, QbGroup* group);
    void fillSlideShape(SlideShape& shape, ShapeNode& node);
    void buildGroupChildren(GroupNode& node, QbGroup* parent);
    SlideShape* addShape(int32_t shapeType, QbGroup* group);
    void addUnsupportedFrame(const ShapeNode& node, QbGroup* group);
    SlideShape* addLegacyOleFrame(const GraphicFrameNode& node, QbGroup* group);
    bool buildTable(const GraphicFrameNode& node, QbGroup* group);
    // The fill the table's style gives a cell without one of its own: its part's, else the
    // table background's.
    static Fill* cellStyleFill(int32_t row, int32_t column, DmlTable& table);
    // The text style of the style part that applies to the cell, else the whole table's.
    static const TableCellTextStyle* cellTextStyle(int32_t row, int32_t column, const DmlTable& table);
    void addTableCells(const GraphicFrameNode& node, DmlTable& table, QbGroup* group);
    void addTableBorders(const GraphicFrameNode& node, DmlTable& table, QbGroup* group);

    PptxSlide& slide_;
    Vector<std::unique_ptr<ShapeNode>> nodes_;
    size_t converted_ = 0;
    std::unique_ptr<ShapeProperties> groupProperties_;
};

// The shape's box, rotation and flips from its properties (twips); false without properties.
bool CopyTransform(SlideShape& shape, const ShapeProperties* properties);

}  // namespace kx
