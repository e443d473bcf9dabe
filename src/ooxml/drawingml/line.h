// DrawingML lines (a:ln): width, fill, dash, cap, join and arrow heads.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "ooxml/drawingml/fill.h"

namespace kx {

struct LineEnd {
    OpcString type;           // "triangle", "arrow" ...; empty when not given
    OpcString width, length;  // "sm", "med", "lg"
};

// One dash and the space after it, in 1000ths of a percent of the line's width.
struct DashStop {
    int32_t dash = 0, space = 0;
};

class Line : public SaxHandler {
  public:
    explicit Line(DrawingContext context) : context_(context) {}
    // Reads the ln element's own attributes; the object then takes its content.
    void readAttributes(const SaxElementRecord& record);
    int start(SaxElementRecord& record) override;

    std::optional<int32_t> width;  // EMU
    OpcString cap, compound, alignment;
    std::unique_ptr<Fill> fill;   // null when the line names no fill
    OpcString presetDash;         // "dash", "sysDot" ...
    Vector<DashStop> customDash;  // custDash, in document order
    OpcString join;               // "round", "bevel", "miter"
    LineEnd head, tail;

  private:
    DrawingContext context_;
};

// The preset dash that draws most like the line's own dash: its preset, else the preset nearest
// its custom dash; empty when the line gives neither. The drawers know only the presets.
std::string_view DashNameOf(const Line& line);

// The theme's line styles, in document order.
class LineStyleList : public SaxHandler {
  public:
    explicit LineStyleList(DrawingContext context) : context_(context) {}
    int start(SaxElementRecord& record) override;
    Line* at(int32_t index) const;
    size_t size() const { return lines_.size(); }

  private:
    DrawingContext context_;
    Vector<std::unique_ptr<Line>> lines_;
};

// The line of an ln element, installed for its content.
std::unique_ptr<Line> CreateLineProperties(DrawingContext context, SaxElementRecord& record);

}  // namespace kx
