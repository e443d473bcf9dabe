// What the shape setters ask of a deck's picture store when a fill names a picture. The deck
// reader implements it; the model only borrows it while a shape's properties are set.
#pragma once

#include <cstdint>
#include <optional>

#include "graphics/bitmap/dib.h"

namespace kx {

class PageSource;

// One picture of the store, as a fill takes it over.
struct BlipInfo {
    int32_t kind = 0;  // a BLIP type or image-type code
    DibPtr picture;    // decoded now, or null when it is decoded lazily through a source
    uint32_t transparentColor = 0xFFFFFFFF;
    uint32_t byteSize = 0;
    uint32_t reserved = 0;
};

class SlidePictureStore {
  public:
    virtual ~SlidePictureStore() = default;
    // The picture at a store index, decoded when `patternBitmap` asks for the 1-bit bitmap of a
    // pattern fill; nothing for an index the store does not hold.
    virtual std::optional<BlipInfo> DescribeBlip(uint32_t index, bool patternBitmap) = 0;
    // The lazily decoded source of the picture at an index, owned by the deck; null when none.
    virtual PageSource* SourceFor(uint32_t index) = 0;
};

}  // namespace kx
