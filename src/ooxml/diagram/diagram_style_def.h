// The style and colour definitions of a diagram: per style label, the style-matrix references and
// the colour lists that fill, outline and colour the text of the points that carry the label.
//
// The style part makes one record for each label that some presentation point uses; the colour
// part adds its lists to the records of the same name and drops labels the style part did not
// have. The data model must be read before both, and the style part before the colour part.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/allocator.h"
#include "ooxml/diagram/diagram_data_model.h"

namespace kx {

// A copy of a colour with its transforms, for a fill that must outlive nothing but itself.
std::unique_ptr<ColorChoice> CopyColor(const ColorChoice& color);

enum class DiagramHueDirection : uint8_t { NotGiven = 0, CounterClockwise = 1, Clockwise = 2 };
enum class DiagramColorMethod : uint8_t { Repeat = 0, Cycle = 1, Span = 2 };

class DiagramColorList : public SaxHandler {
  public:
    explicit DiagramColorList(DrawingContext context) : context_(context) {}
    int start(SaxElementRecord& record) override;
    void readAttributes(const SaxElementRecord& record);

    // A solid fill of the list's first colour, owned by the caller; null for an empty list.
    std::unique_ptr<SolidFill> firstColorFill() const;

    Vector<std::unique_ptr<ColorChoice>> colors;
    DiagramHueDirection hueDir = DiagramHueDirection::NotGiven;
    DiagramColorMethod meth = DiagramColorMethod::Repeat;

  private:
    DrawingContext context_;
};

enum class DiagramColorRole : uint8_t { Fill, Line, Effect, TextFill, TextLine, TextEffect };
inline constexpr size_t kDiagramColorRoles = 6;

class DiagramStyleLabel : public SaxHandler {
  public:
    DiagramStyleLabel(DrawingContext context, int16_t labelId) : labelId(labelId), context_(context) {}
    int start(SaxElementRecord& record) override;
    DiagramColorList* colors(DiagramColorRole role) const {
        return colorLists[static_cast<size_t>(role)].get();
    }

    int16_t labelId;
    std::unique_ptr<StyleMatrixRefs> style;
    std::unique_ptr<DiagramColorList> colorLists[kDiagramColorRoles];

  private:
    DrawingContext context_;
};

class DiagramStyleDef : public SaxHandler {
  public:
    DiagramStyleDef(DrawingContext context, DiagramDataModel& model) : model(model), context_(context) {}
    int start(SaxElementRecord& record) override;

    DiagramStyleLabel* findLabel(int32_t labelId) const;
    DiagramStyleLabel* findLabelByName(std::string_view name) const;

    DiagramDataModel& model;
    Vector<std::unique_ptr<DiagramStyleLabel>> labels;

  private:
    DrawingContext context_;
};

// The handler of the colour part; what it reads goes into the style definition's labels.
class DiagramColorsDefReader : public SaxHandler {
  public:
    explicit DiagramColorsDefReader(DiagramStyleDef& styles) : styles(styles) {}
    int start(SaxElementRecord& record) override;

    DiagramStyleDef& styles;
};

}  // namespace kx
