#include "doc/officeart/blip.h"

#include "shapes/officeart/officeart_records.h"

namespace kx {

namespace {

enum class BlipRecord : uint16_t {
    Emf = 0xF01A,
    Wmf = 0xF01B,
    Pict = 0xF01C,
    Jpeg = 0xF01D,
    Png = 0xF01E,
    Dib = 0xF01F,
    Tiff = 0xF029,
    CmykJpeg = 0xF02A,
};

constexpr size_t kUidBytes = 16;
constexpr size_t kTagBytes = 1;
// cbSize, rcBounds, ptSize, cbSave, compression, filter.
constexpr size_t kMetafileHeaderBytes = 34;
constexpr uint8_t kDeflated = 0x00;

ImageType TypeOf(BlipRecord record) {
    switch (record) {
        case BlipRecord::Emf:
            return ImageType::Emf;
        case BlipRecord::Wmf:
            return ImageType::Wmf;
        case BlipRecord::Jpeg:
        case BlipRecord::CmykJpeg:
            return ImageType::Jpeg;
        case BlipRecord::Png:
            return ImageType::Png;
        case BlipRecord::Dib:
            return ImageType::Dib;
        case BlipRecord::Tiff:
            return ImageType::Tiff;
        case BlipRecord::Pict:
            break;
    }
    return ImageType::Unknown;
}

bool IsMetafile(BlipRecord record) {
    return record == BlipRecord::Emf || record == BlipRecord::Wmf || record == BlipRecord::Pict;
}

}  // namespace

std::optional<Blip> ReadBlip(std::span<const uint8_t> bytes) {
    ByteReader in(bytes);
    const auto header = ReadOfficeArtRecordHeader(in);
    if (!header || header->type < OfficeArtType::FirstBlip || header->type > OfficeArtType::LastBlip)
        return std::nullopt;
    ByteReader body = in.sub(header->length);
    const auto record = static_cast<BlipRecord>(header->type);
    // An odd instance carries a second UID.
    body.skip(header->instance & 1 ? 2 * kUidBytes : kUidBytes);
    Blip blip;
    blip.type = TypeOf(record);
    if (IsMetafile(record)) {
        ByteReader metafile = body.sub(kMetafileHeaderBytes);
        blip.inflatedSize = metafile.u32();
        metafile.skip(16 + 8);
        const uint32_t stored = metafile.u32();
        blip.deflated = metafile.u8() == kDeflated;
        if (metafile.failed() || stored != body.remaining()) return std::nullopt;
    } else {
        body.skip(kTagBytes);
    }
    if (body.failed()) return std::nullopt;
    blip.data = body.bytes(body.remaining());
    return blip;
}

}  // namespace kx
