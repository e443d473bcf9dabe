// TIFF 6.0 files: the header, the chain of image file directories, and the facts of one page that
// the decoder needs. Every value is checked as it is read; a directory that cannot be decoded is
// refused here, so the decoder never meets an impossible layout.
#pragma once

#include <cstdint>
#include <optional>

#include "base/allocator.h"

namespace kx {

class ImageStream;

enum class TiffCompression : uint32_t {
    None = 1,
    ModifiedHuffman = 2,  // CCITT one-dimensional, rows byte-aligned
    Group3 = 3,
    Group4 = 4,
    Lzw = 5,
    PackBits = 32773,
};

enum class TiffPhotometric : uint32_t { WhiteIsZero = 0, BlackIsZero = 1, Rgb = 2, Palette = 3, Cmyk = 5 };

inline constexpr int kMaxTiffDirectories = 4096;

struct TiffRational {
    uint32_t numerator = 300, denominator = 1;
};

struct TiffPage {
    uint32_t width = 100, height = 100;
    uint32_t bitsPerSample = 1, samplesPerPixel = 1;
    TiffCompression compression = TiffCompression::None;
    TiffPhotometric photometric = TiffPhotometric::WhiteIsZero;
    bool reverseBits = false;  // FillOrder 2
    uint32_t rowsPerStrip = 0xFFFFFFFF;
    bool planar = false;  // PlanarConfiguration 2: one plane of samples after another
    uint32_t t4Options = 0;
    bool horizontalPredictor = false;
    bool centimetres = false;
    TiffRational xResolution, yResolution;
    uint32_t tileWidth = 0, tileLength = 0;  // 0: stored in strips
    Vector<uint32_t> segmentOffsets;         // strips or tiles, plane by plane
    Vector<uint16_t> colorMap;               // red, green, blue planes of 2^bitsPerSample values
    bool bigEndian = false;

    bool tiled() const { return tileWidth != 0; }
    uint32_t planes() const { return planar ? samplesPerPixel : 1; }
    // Samples of one pixel inside a plane.
    uint32_t samplesPerPlanePixel() const { return planar ? 1 : samplesPerPixel; }
    uint32_t pixelBits() const { return bitsPerSample * samplesPerPixel; }
    // Group 3 rows may each be coded against the row above (T4Options bit 0), which is not read.
    bool twoDimensionalGroup3() const {
        constexpr uint32_t kTwoDimensional = 1;
        return (compression == TiffCompression::ModifiedHuffman || compression == TiffCompression::Group3) &&
               (t4Options & kTwoDimensional);
    }
    bool ccitt() const {
        return compression == TiffCompression::ModifiedHuffman || compression == TiffCompression::Group3 ||
               compression == TiffCompression::Group4;
    }
    // Bytes of one row of `pixels` pixels of one plane.
    uint64_t PlaneRowBytes(uint64_t pixels) const {
        return (uint64_t(bitsPerSample) * samplesPerPlanePixel() * pixels + 7) / 8;
    }
    uint32_t stripsPerPlane() const { return uint32_t((uint64_t(height) + rowsPerStrip - 1) / rowsPerStrip); }
    uint32_t tilesAcross() const { return uint32_t((uint64_t(width) + tileWidth - 1) / tileWidth); }
    uint32_t tilesDown() const { return uint32_t((uint64_t(height) + tileLength - 1) / tileLength); }
};

// Whether the decoder reads strips or tiles of this compression; the name of one it does not read
// ("JPEG"), for telling the user.
bool IsReadTiffCompression(TiffCompression compression);
const char* TiffCompressionName(TiffCompression compression);
// The same for the colour spaces of the Photometric tag ("YCbCr").
bool IsReadTiffPhotometric(TiffPhotometric photometric);
const char* TiffPhotometricName(TiffPhotometric photometric);

// Reads the header; false when the stream holds no TIFF. The stream's byte order follows the file.
bool ReadTiffHeader(ImageStream& stream, uint32_t& firstDirectory);
// The number of pages, or nothing when the chain is broken (an empty directory, a loop, an offset
// outside the file, or more than kMaxTiffDirectories).
std::optional<uint32_t> CountTiffPages(ImageStream& stream);
// Page `page` (1-based; below 1 means 1); false when the file or that page cannot be decoded. A
// page refused for its compression or colour space keeps that value in `out`.
bool ReadTiffPage(ImageStream& stream, uint32_t page, TiffPage& out);

}  // namespace kx
