// Pictures of a binary deck: where a picture of the deck's store lies, its bytes, and the PageSource
// that slide shapes and backgrounds hold so that a picture is decoded only when it is drawn.
//
// Pictures are read through the "Pictures" stream's own cursor (or from the document stream's
// bytes, for a picture kept inside its store record), so a decode that runs while the deck's reader
// is suspended disturbs nothing the reader holds.
#pragma once

#include <cstdint>
#include <optional>

#include "base/allocator.h"
#include "graphics/bitmap/crop.h"
#include "image/decode.h"
#include "image/page_source.h"

namespace kx {

class PptPresentation;
class OleStream;

inline constexpr uint16_t kBlipRecordHeaderSize = 8;

// One picture's encoded bytes: the record's instance and the span of the data after the record's
// own header parts. Exactly one of `stream` and `memory` is set.
struct BlipData {
    uint16_t instance = 0;
    OleStream* stream = nullptr;  // "Pictures", positioned nowhere in particular
    std::span<const uint8_t> memory = {};
    uint32_t offset = 0;  // of the data within the stream
    uint32_t length = 0;

    // The image type the decoders take: the instance with its second-UID bit cleared.
    ImageType imageType() const { return ImageType{static_cast<int32_t>(instance & ~1u)}; }
    bool isMetafile() const;
};

// Locates picture `index` (1-based) of the deck's store. Nothing for an index outside the store,
// an empty slot, a missing "Pictures" stream, a record that is not a picture, or data that would
// pass the end of the record or stream.
std::optional<BlipData> LocateBlip(PptPresentation& deck, uint32_t index);

// The encoded bytes of picture `index`; empty when it cannot be read.
Vector<uint8_t> ReadPptBlipData(PptPresentation& deck, uint32_t index);

// Decodes picture `index` for a draw into `target`. Metafiles give nothing when the target
// excludes them.
struct PptPictureLook {
    uint32_t transparentColor = 0xFFFFFFFF;  // -1: the picture's own
    CropFractions crop{};
    int brightness = 0;
    int contrast = 0;
    int colourMode = 1;

    bool operator==(const PptPictureLook& other) const;
};
DibPtr DecodePptBlip(PptPresentation& deck, uint32_t index, const PptPictureLook& look, PictureTarget& target,
                     uint32_t& colour);

class PptPictureSource final : public PageSource {
  public:
    PptPictureSource(PptPresentation& deck, uint32_t blipIndex, const PptPictureLook& look);
    ~PptPictureSource() override;

    SourcePicture draw(const PictureTarget& request, uint32_t& colour, bool keep) override;
    Vector<uint8_t> load() override;
    void releaseCache() override;

    CropFractions crop() const override { return look_.crop; }
    int brightness() const override { return look_.brightness; }
    int contrast() const override { return look_.contrast; }
    int colourMode() const override { return look_.colourMode; }

    uint32_t blipIndex() const { return blipIndex_; }
    const PptPictureLook& look() const { return look_; }

  private:
    PptPresentation& deck_;
    uint32_t blipIndex_;
    PptPictureLook look_;
    DibPtr kept_;
    uint32_t keptColour_ = 0xFFFFFFFF;
    // The box the kept copy was decoded for: a draw at another zoom decodes again.
    int32_t keptWidth_ = 0, keptHeight_ = 0;
};

// The deck's source for picture `blipIndex` with that look, made and kept by the deck on first use.
PptPictureSource& GetPptPictureSource(PptPresentation& deck, uint32_t blipIndex, const PptPictureLook& look);

}  // namespace kx
