// One BLIP record (a picture of the drawing group's store): its kind and where its image bytes
// lie. A metafile's bytes may be deflated; the decoder is told so, not handed inflated bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "image/image_type.h"

namespace kx {

struct Blip {
    ImageType type = ImageType::Unknown;  // Unknown for a PICT, which is not drawn
    std::span<const uint8_t> data;        // the image bytes after the BLIP's own header
    // Metafiles only: whether the bytes are deflated, and their size once inflated.
    bool deflated = false;
    uint32_t inflatedSize = 0;
};

// The BLIP record that starts `bytes` (an 8-byte header and its body). Nothing when it is not a
// BLIP, does not fit, or is a metafile whose stored size disagrees with the record.
std::optional<Blip> ReadBlip(std::span<const uint8_t> bytes);

}  // namespace kx
