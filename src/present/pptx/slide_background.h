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

class BackgroundHandler final : public SaxHandler {
  public:
    BackgroundHandler(PptxSlide& slide, bool fromLayout) : slide_(slide), fromLayout_(fromLayout) {}
    int start(SaxElementRecord& record) override;

    // Hands the background to the slide, when the element gave one that can be drawn.
    void apply();

  private:
    std::unique_ptr<SlideFillProps> fromProperties(const ColorSources& sources);
    std::unique_ptr<SlideFillProps> fromStyleRef(const ColorSources& sources);
    std::unique_ptr<SlideFillProps> fromFill(Fill& fill, const ColorSources& sources, Rgb start);

    PptxSlide& slide_;
    bool fromLayout_;
    std::unique_ptr<Fill> propertiesFill_;
    std::unique_ptr<Effect> propertiesEffect_;  // read and kept, not drawn
    std::unique_ptr<SolidFill> referenceColor_;
    int32_t referenceIndex_ = -1;
};

}  // namespace kx
