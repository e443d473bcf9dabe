// The bg element of a master, layout or slide: a fill of its own (bgPr) or a reference into the
// theme's fill and background-fill styles (bgRef), made into the slide model's background fill.
#pragma once

#include <cstdint>
#include <memory>

#include "ooxml/drawingml/effect.h"
#include "ooxml/drawingml/fill.h"
#include "present/model/slide_model.h"
#include "present/pptx/fill_colors.h"

namespace kx {

class PptxSlide;

// A master's handler outlives its conversion (PptxPartEntry::background): it holds only what it
// read and the package.
class BackgroundHandler final : public SaxHandler {
  public:
    BackgroundHandler(DrawingContext package, bool fromLayout) : package_(package), fromLayout_(fromLayout) {}
    int start(SaxElementRecord& record) override;

    // Hands the background to the slide, when the element gave one that can be drawn.
    void apply(PptxSlide& slide);
    // The background's fill in the colours of `theme` and `sources`; null when the element gave
    // none that can be drawn.
    std::unique_ptr<SlideFillProps> makeFill(const ThemePartReader* theme, const ColorSources& sources);

  private:
    std::unique_ptr<SlideFillProps> fromProperties(const ColorSources& sources);
    std::unique_ptr<SlideFillProps> fromStyleRef(const ThemePartReader* theme, const ColorSources& sources);
    // The picture, gradient or pattern detail of the record, over `start`, the colour of the
    // chosen fill.
    void setPicture(SlideFillProps& record, const BlipFill& blip, const ColorSources& sources, Rgb start);
    static void setGradient(SlideFillProps& record, GradientFill& gradient, const ColorSources& sources,
                            Rgb start);
    static void setPattern(SlideFillProps& record, PatternFill& pattern, const ColorSources& sources,
                           Rgb start);
    std::unique_ptr<SlideFillProps> fromFill(Fill& fill, const ColorSources& sources, Rgb start);

    DrawingContext package_;
    bool fromLayout_;
    std::unique_ptr<Fill> propertiesFill_;
    std::unique_ptr<Effect> propertiesEffect_;  // read and kept, not drawn
    std::unique_ptr<SolidFill> referenceColor_;
    int32_t referenceIndex_ = -1;
};

}  // namespace kx
