/*
 * Tells a picture's type from its first bytes or from its file name, and maps wrapped and blip
 * types onto plain ones. The signature tests run in a fixed order over the head and a zero-padded
 * copy of it; a head that matches none is inflated as a zlib stream and its first decompressed
 * bytes are tested in turn. The name lookup stands apart, and it is for the caller to combine the
 * two.
 */
#include "image/image_type.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/byte_reader.h"
#include "image/codecs/bmp_format.h"
#include "image/image_stream.h"
#include "image/metafile/emf_format.h"
#include "image/metafile/wmf_format.h"

namespace kx {
namespace {

// U32At reads little-endian, so the file's first byte is the constant's lowest: 4D 4D 00 2A gives
// 0x2A004D4D.
constexpr uint32_t kTiffBigEndian = 0x2A004D4D;     // "MM\0*"
constexpr uint32_t kTiffLittleEndian = 0x002A4949;  // "II*\0"
constexpr uint16_t kWmfHeaderWords = kWmfHeaderSize / 2;
constexpr size_t kMinimumPictureBytes = 4;

// The first bytes, zero-padded to the probe length so that every test reads defined bytes.
using Probe = std::array<uint8_t, kSignatureProbeBytes>;

Probe PadProbe(std::span<const uint8_t> data) {
    Probe probe{};
    std::copy_n(data.begin(), std::min(data.size(), probe.size()), probe.begin());
    return probe;
}

// There is no bounds check: at + 1, or at + 3 in U32At, must lie inside the probe.
uint16_t U16At(const Probe& p, size_t at) {
    return uint16_t(p[at] | p[at + 1] << 8);
}
uint32_t U32At(const Probe& p, size_t at) {
    return uint32_t(p[at]) | uint32_t(p[at + 1]) << 8 | uint32_t(p[at + 2]) << 16 | uint32_t(p[at + 3]) << 24;
}

bool StartsWith(std::span<const uint8_t> data, std::string_view text) {
    return data.size() >= text.size() && std::memcmp(data.data(), text.data(), text.size()) == 0;
}

bool IsHeaderlessDib(const Probe& p) {
    if (U32At(p, 0) == kBmpInfoHeaderSize) return true;
    // In a core header these fields follow a 4-byte size and two 2-byte dimensions, hence offsets
    // 8 and 10.
    const uint16_t planes = U16At(p, 8), bits = U16At(p, 10);
    return U32At(p, 0) == kBmpCoreHeaderSize && planes == 1 &&
           (bits == 1 || bits == 4 || bits == 8 || bits == 24);
}

// A standard metafile header: type 1 (memory) or 2 (disk), nine header words, version 1 or 3.
bool IsStandardWmfHeader(const Probe& p) {
    const uint16_t type = U16At(p, 0), version = U16At(p, 4);
    return (type == 1 || type == 2) && U16At(p, 2) == kWmfHeaderWords &&
           (version == 0x100 || version == 0x300);
}

bool IsEmf(const Probe& p) {
    return U32At(p, kEmfSignatureOffset) == kEmfSignature;
}

ImageType ProbeZlibWrapped(std::span<const uint8_t> data) {
    // A failed opening stores a code in the engine error word; the information calls save that
    // word before they test a signature.
    auto stream = OpenInflateMemoryImageStream(data.data(), 0, data.size(), InflateWindow::Probe);
    if (!stream) return ImageType::Unknown;
    Probe p{};
    // Data that is not zlib ends here, because its first refill fails. Unlike a plain head, a
    // short result is not padded but refused.
    if (stream->Read(p.data(), p.size()) != p.size()) return ImageType::Unknown;
    if (IsEmf(p)) return ImageType::ZlibEmf;
    if (U32At(p, 0) == kPlaceableKey || IsStandardWmfHeader(p)) return ImageType::ZlibWmf;
    if (U16At(p, 0) == kBmpMagic) return ImageType::ZlibBmp;
    if (IsHeaderlessDib(p)) return ImageType::ZlibDib;
    return ImageType::Unknown;
}

}  // namespace

ImageType ImageTypeFromSignature(std::span<const uint8_t> data, uint64_t totalSize) {
    // totalSize is the length of the whole picture, while data may be just its head.
    if (data.empty() || totalSize < kMinimumPictureBytes) return ImageType::Unknown;
    if (StartsWith(data, "\xFF\xD8\xFF")) return ImageType::Jpeg;
    if (StartsWith(data, "GIF87a") || StartsWith(data, "GIF89a")) return ImageType::Gif;
    const Probe p = PadProbe(data);
    if (U16At(p, 0) == kBmpMagic) return ImageType::Bmp;
    if (IsHeaderlessDib(p)) return ImageType::Dib;
    if (StartsWith(data, "\x89PNG")) return ImageType::Png;
    // A standard header has no magic number, so the file size field at offset 6 must be non-zero
    // as well.
    if (U32At(p, 0) == kPlaceableKey || (IsStandardWmfHeader(p) && U32At(p, 6) != 0)) return ImageType::Wmf;
    if (IsEmf(p)) return ImageType::Emf;
    if (U32At(p, 0) == kTiffBigEndian || U32At(p, 0) == kTiffLittleEndian) return ImageType::Tiff;
    // This comes last because it allocates and decompresses, which the plain tests avoid.
    return ProbeZlibWrapped(data);
}

ImageType UnwrappedImageType(ImageType type) {
    switch (type) {
        case ImageType::ZlibBmp:
            return ImageType::Bmp;
        case ImageType::ZlibWmf:
            return ImageType::Wmf;
        case ImageType::ZlibEmf:
            return ImageType::Emf;
        case ImageType::ZlibDib:
            return ImageType::Dib;
        default:
            return type;
    }
}

ImageType ImageBaseType(std::span<const uint8_t> data, uint64_t totalSize) {
    // A compressed BMP and a plain one both come out as Bmp.
    return UnwrappedImageType(ImageTypeFromSignature(data, totalSize));
}

ImageType ImageTypeFromExtension(std::string_view name) {
    constexpr size_t kExtensionChars = 8;
    const size_t dot = name.rfind('.');
    // Without a dot the whole name is searched, but each table entry begins with one, so the
    // result is Unknown.
    std::string_view tail = dot == std::string_view::npos ? name : name.substr(dot);
    tail = tail.substr(0, kExtensionChars);
    std::array<char, kExtensionChars> lower{};
    // Letters are lowered by hand, so the locale has no influence.
    std::transform(tail.begin(), tail.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    const std::string_view extension(lower.data(), tail.size());

    static constexpr struct {
        std::string_view text;
        ImageType type;
    } kExtensions[] = {
        {".jpg", ImageType::Jpeg}, {".jpeg", ImageType::Jpeg}, {".bmp", ImageType::Bmp},
        {".gif", ImageType::Gif},  {".png", ImageType::Png},   {".wmf", ImageType::Wmf},
        {".emf", ImageType::Emf},  {".tif", ImageType::Tiff},  {".wbmp", ImageType::Wbmp},
        {".pcx", ImageType::Pcx},
    };
    for (const auto& [text, type] : kExtensions)
        if (extension.find(text) != std::string_view::npos) return type;
    return ImageType::Unknown;
}

ImageType ImageTypeOfBlip(ImageType type) {
    switch (type) {
        case ImageType::BlipWmf:
            return ImageType::Wmf;
        case ImageType::BlipEmf:
            return ImageType::Emf;
        case ImageType::BlipJpeg:
            return ImageType::Jpeg;
        case ImageType::BlipPng:
            return ImageType::Png;
        case ImageType::BlipTiff:
            return ImageType::Tiff;
        case ImageType::BlipDib:
            return ImageType::Dib;
        default:
            return type;
    }
}

bool IsMetafileType(ImageType type) {
    // Both mappings apply, so ZlibWmf and BlipWmf count as metafiles. Unknown does not, although
    // ReadInfoOfType tries the metafile reader on it.
    switch (ImageTypeOfBlip(UnwrappedImageType(type))) {
        case ImageType::Wmf:
        case ImageType::Emf:
            return true;
        default:
            return false;
    }
}

}  // namespace kx
