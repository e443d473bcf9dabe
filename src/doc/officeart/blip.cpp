/*
 * Reads one OfficeArt picture record into a Blip: it finds the payload behind the record header,
 * derives the image type from the instance and, for a metafile, takes sizes and compression from
 * the header before the data. The data is handed on as stored, still compressed when deflated is
 * set.
 */
#include "doc/officeart/blip.h"

#include "shapes/officeart/officeart_records.h"

namespace kx {

namespace {

// The metafile header before a metafile's bytes: cbSize, rcBounds, ptSize, cbSave, compression,
// filter.
constexpr size_t kMetafileHeaderBytes = 34;
constexpr size_t kBoundsAndSizeBytes = 16 + 8;
constexpr uint8_t kDeflated = 0x00;
constexpr int32_t kCmykJpegInstance = 0x6E2;

// The lowest bit does not affect the type, so 0x6E3 is a JPEG just like 0x6E2.
ImageType TypeOfInstance(uint16_t instance) {
    const auto kind = ImageType{static_cast<int32_t>(instance & ~1u)};
    if (kind == ImageType::BlipPict) return ImageType::Unknown;
    if (kind == ImageType{kCmykJpegInstance}) return ImageType::Jpeg;
    return ImageTypeOfBlip(kind);
}

}  // namespace

std::optional<Blip> ReadBlip(std::span<const uint8_t> bytes) {
    ByteReader in(bytes);
    const auto header = ReadOfficeArtRecordHeader(in);
    const auto payload = header ? OfficeArtBlipPayloadOf(*header, 0, bytes.size()) : std::nullopt;
    if (!payload) return std::nullopt;
    Blip blip;
    blip.type = TypeOfInstance(payload->instance);
    if (payload->isMetafile()) {
        ByteReader metafile(bytes.subspan(payload->offset - kMetafileHeaderBytes, kMetafileHeaderBytes));
        blip.inflatedSize = metafile.u32();
        metafile.skip(kBoundsAndSizeBytes);
        const uint32_t stored = metafile.u32();
        blip.deflated = metafile.u8() == kDeflated;
        // Two lengths that disagree mean a damaged record.
        if (stored != payload->length) return std::nullopt;
    }
    blip.data = bytes.subspan(payload->offset, payload->length);
    return blip;
}

}  // namespace kx
