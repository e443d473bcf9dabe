// Finds one shape of a legacy VML drawing part by its id and keeps what the slide reader needs of
// it: the relationship of its picture, its box from the style text and its cell anchor.
#pragma once

#include <cstdint>
#include <memory>

#include "ooxml/opc/opc_uri.h"
#include "ooxml/sax/sax_handler.h"

namespace kx {

struct VmlStyleBox {
    double marginLeft = 0, marginTop = 0, width = 0, height = 0;  // points
};

struct VmlAnchor {
    int32_t leftColumn = 0, rightColumn = 0, topRow = 0, bottomRow = 0;
    uint16_t leftOffset = 0, topOffset = 0, rightOffset = 0, bottomOffset = 0;
};

// The root handler of a vmlDrawing part's parse.
class VmlShapeMatch : public SaxHandler {
  public:
    explicit VmlShapeMatch(std::string_view shapeId) : shapeId_(shapeId) {}
    int start(SaxElementRecord& record) override { return onStartElement(record); }
    int end(SaxElementRecord& record) override { return onEndElement(record); }
    int onStartElement(SaxElementRecord& record);
    int onEndElement(SaxElementRecord& record);

    const OpcString& relationshipId() const { return relationshipId_; }
    const VmlStyleBox& box() const { return box_; }
    const VmlAnchor& anchor() const { return anchor_; }

  private:
    void startShape(SaxElementRecord& record);
    void onShapeChild(SaxElementRecord& record);
    // The n-th number of an anchor text: left column, left offset, top row, top offset, right
    // column, right offset, bottom row, bottom offset; later numbers are left out.
    void setAnchorField(size_t n, int32_t value);

    OpcString shapeId_;
    OpcString relationshipId_;
    VmlStyleBox box_;
    VmlAnchor anchor_;
};

// A root handler that owns a child handler and reads nothing itself.
class VmlDrawingLookup : public SaxHandler {
  public:
    int start(SaxElementRecord&) override { return 1; }
    std::unique_ptr<SaxHandler> child;
};

// The box of a VML style text: each of margin-left, margin-top, width and height up to the next
// "pt", read as a number; 0 for a key that is missing or has no "pt" after it.
VmlStyleBox ReadVmlStyleBox(std::string_view style);

}  // namespace kx
