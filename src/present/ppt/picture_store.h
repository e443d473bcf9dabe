// The deck's picture store as the slide model's shape setters ask for it: what a picture is (its
// kind and, when asked, the picture decoded now) and the lazily decoded source that a shape keeps.
#pragma once

#include <cstdint>
#include <optional>

#include "present/model/slide_picture_store.h"

namespace kx {

class PptPresentation;

// Describes picture `index` (1-based) of the deck's store. With `decodeNow`, or for a picture that
// is not a metafile, its size is read and (with `decodeNow`) the picture decoded at a size the heap
// can hold; a metafile that need not be decoded is described by its type alone.
std::optional<BlipInfo> DescribePptBlip(PptPresentation& deck, uint32_t index, bool decodeNow);

class PptPictureStore final : public SlidePictureStore {
  public:
    explicit PptPictureStore(PptPresentation& deck) : deck_(deck) {}
    std::optional<BlipInfo> DescribeBlip(uint32_t index, bool patternBitmap) override;
    PageSource* SourceFor(uint32_t index) override;

  private:
    PptPresentation& deck_;
};

}  // namespace kx
