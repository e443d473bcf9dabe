// The handler of a w:drawing's whole subtree: it collects the drawing's placement (inline or anchored,
// position, wrap, z-order, extent) and its payload (a picture, a locked canvas, a chart or a diagram)
// for the drawing builder, which the run handler calls at the end of w:drawing.
#pragma once

#include <cstdint>
#include <memory>

#include "docx/frames/docx_frame_placement.h"
#include "ooxml/sax/sax_handler.h"

namespace kx {

class ChartFrameData;
class DiagramFrameData;
class DocxBuildContext;
class GraphicFrameNode;
class GroupNode;
class PicNode;

class DrawingAnchorHandler : public SaxHandler, public DrawingPlacement {
  public:
    explicit DrawingAnchorHandler(DocxBuildContext& builder);
    ~DrawingAnchorHandler() override;

    int start(SaxElementRecord& record) override;
    int end(SaxElementRecord& record) override { return endElement(record); }
    int endElement(SaxElementRecord& record);
    // One start tag inside w:drawing.
    int readElement(SaxElementRecord& record);

    DocxBuildContext& builder() const { return builder_; }
    PicNode* picture() const { return picture_.get(); }
    GroupNode* canvasGroup() const { return canvasGroup_.get(); }
    ChartFrameData* chart() const { return chart_.get(); }
    DiagramFrameData* diagram() const { return diagram_.get(); }

  private:
    void readAnchor(const SaxElementRecord& record);
    void readPosition(SaxElementRecord& record, bool horizontal);
    void readExtent(const SaxElementRecord& record);
    void startChart(SaxElementRecord& record);
    void startDiagram(SaxElementRecord& record);

    DocxBuildContext& builder_;
    std::unique_ptr<PicNode> picture_;
    std::unique_ptr<GroupNode> canvasGroup_;
    std::unique_ptr<ChartFrameData> chart_;
    std::unique_ptr<GraphicFrameNode> diagramFrame_;
    std::unique_ptr<DiagramFrameData> diagram_;
    bool inHorizontalPosition_ = false, inVerticalPosition_ = false;
};

}  // namespace kx
