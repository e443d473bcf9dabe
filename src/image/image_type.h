// Picture formats, how they are recognised, and the size facts that a picture states about itself.
//
// A picture is recognised from its first bytes; a file whose bytes say nothing may still be named
// by its extension. Metafiles, BMP files and headerless DIBs are also stored inside a zlib stream by
// some writers: those forms have codes of their own, found by inflating the first bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kx {

// The engine's own numbering, which documents and the page cache store. The OfficeArt BLIP instance
// values that the document readers pass on from their picture records are accepted wherever a type
// is taken, and name the same formats.
enum class ImageType : int32_t {
    Unknown = 0,
    Jpeg = 1,
    Gif = 2,
    Png = 3,
    Bmp = 4,  // with its 14-byte file header
    Pcx = 6,  // named by extension only; never decoded
    Wbmp = 7,
    Tiff = 9,
    Wmf = 10,  // placeable or standard
    Emf = 11,
    Dib = 12,  // starts with a BITMAPINFOHEADER or a 12-byte core header
    ZlibBmp = 14,
    ZlibWmf = 15,
    ZlibEmf = 16,
    ZlibDib = 17,

    BlipWmf = 0x216,
    BlipEmf = 0x3D4,
    BlipJpeg = 0x46A,
    BlipPict = 0x542,  // handled by drawing nothing
    BlipPng = 0x6E0,
    BlipTiff = 0x6E4,
    BlipDib = 0x7A8,
};

// What the information calls report. Callers clear it first; the entry points then set one page
// and 96 dpi before the format's reader overwrites what it knows.
struct ImageInfo {
    ImageType type = ImageType::Unknown;
    int32_t width = 0;  // pixels; metafiles at 96 dpi
    int32_t height = 0;
    // The transparent palette index as 0x80000000 | index (GIF), -1 when none; other readers leave
    // what the caller put here.
    int32_t transparentIndex = -1;
    uint32_t pageCount = 1;
    int32_t dpiX = 96;
    int32_t dpiY = 96;
    uint8_t bitsPerPixel = 0;  // of the source, as its reader reports it (16 for metafiles)
};

inline constexpr int32_t kDefaultPictureDpi = 96;

// The bytes that detection looks at beyond the strong signatures, and what a zlib probe must deliver.
inline constexpr size_t kSignatureProbeBytes = 108;
// The bytes the file entry points read for detection.
inline constexpr size_t kSignatureReadBytes = 256;

// The type from the first bytes of a picture of `totalSize` bytes; `data` holds what is available
// (it may be shorter than the picture). Unknown for fewer than 4 bytes in all.
ImageType ImageTypeFromSignature(std::span<const uint8_t> data, uint64_t totalSize);
// As above, with the zlib-wrapped forms mapped to the formats they hold.
ImageType ImageBaseType(std::span<const uint8_t> data, uint64_t totalSize);
// The type that a file name's extension names, Unknown when none.
ImageType ImageTypeFromExtension(std::string_view name);

// The plain format of a zlib-wrapped type, or the type itself.
ImageType UnwrappedImageType(ImageType type);
// BLIP instance values as the engine's own codes (Wmf, Emf, Jpeg, Png, Tiff, Dib); PICT and every
// other value stay as they are.
ImageType ImageTypeOfBlip(ImageType type);
bool IsMetafileType(ImageType type);

}  // namespace kx
