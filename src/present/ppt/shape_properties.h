// The OfficeArt properties of a binary deck's shape into its slide shape: WordArt text, fill, line
// and arrow heads, shadow and picture; the same properties of a background shape into the slide's
// background fill. Scheme and derived colours are resolved here against the slide's colour scheme.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "present/model/slide_model.h"
#include "present/model/slide_picture_store.h"
#include "present/ppt/shape_records.h"
#include "present/ppt/slide_entry.h"

namespace kx {

class PptPresentation;

struct ShapePropertyContext {
    PptPresentation& deck;
    const std::array<RgbColor, 8>* scheme = nullptr;
    SlidePictureStore* pictures = nullptr;
};

// An OfficeArt colour as a 0x00BBGGRR word: scheme indexes from the scheme, derived colours
// (bit 28) from `base`, the colour they are derived from.
uint32_t ResolveShapeColor(uint32_t value, const std::array<RgbColor, 8>* scheme, uint32_t base);

void ApplyShapeProperties(ShapePropertyContext& context, const ShapePropertyTable& properties,
                          const ShapeRecord& record, SlideShape& shape);

// The fill of a background shape; null when its picture is missing, and then the slide keeps the
// background it would have had without it.
std::unique_ptr<SlideFillProps> ReadBackgroundFill(ShapePropertyContext& context,
                                                   const ShapePropertyTable& properties);

// The slide's background from its drawing's background shape container; false, leaving the background
// the slide would have had, when the shape's picture is missing.
bool ReadBackgroundShape(ShapePropertyContext& context, const PptRecordHeader& container, SlideModel& model);

// The deck's pictures as the shape setters ask for them.
class PptSlidePictures final : public SlidePictureStore {
  public:
    explicit PptSlidePictures(PptPresentation& deck) : deck_(deck) {}
    std::optional<BlipInfo> DescribeBlip(uint32_t index, bool patternBitmap) override;
    PageSource* SourceFor(uint32_t index) override;

  private:
    PptPresentation& deck_;
};

}  // namespace kx
