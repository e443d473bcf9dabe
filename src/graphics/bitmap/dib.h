// Dib: the engine's one in-memory bitmap.
//
// A Dib is a single heap block: a 40-byte BITMAPINFOHEADER, three mask words when biCompression is
// BI_BITFIELDS, a colour table for depths up to 8, then the pixels. Rows run top row first (although
// biHeight is positive) and are padded only to whole bytes. Depths are 1, 4 and 8 (colour-table
// indices) and 16 (RGB565, whatever the masks say); 24 and 32 bits are asked for as 16. Because the
// block is self-contained it may be copied, compressed or stored byte for byte; IsStoredDibSound
// checks such bytes before they are used as a Dib.
//
// Pixel addresses are always derived from the header (GetDibBits), never cached: operations replace
// Dibs through their owners. biClrImportant is an ordinary count and never an address.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "graphics/bitmap/color.h"

namespace kx {

static_assert(std::endian::native == std::endian::little, "Dib headers are stored little-endian");

inline constexpr uint32_t kDibHeaderSize = 40;
inline constexpr uint32_t kDibMaskBytes = 12;
inline constexpr uint32_t kBiRgb = 0;
inline constexpr uint32_t kBiBitFields = 3;
// The largest pixel area a Dib may hold: biSizeImage is read as a signed 32-bit size by its users.
inline constexpr uint64_t kMaxDibImageBytes = 0x7FFFFFFF;

struct Dib {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
    // Masks, colour table and pixels follow in the same block.

    int width() const { return biWidth; }
    int height() const { return biHeight; }
    int bitCount() const { return biBitCount; }
    bool isRgb565() const { return biBitCount == 16; }
    bool isPaletted() const { return biBitCount <= 8; }
};
static_assert(sizeof(Dib) == kDibHeaderSize);

struct DibDeleter {
    void operator()(Dib* dib) const;
};
// The owner of a Dib. Operations that replace a bitmap (scaling, rotation, crops) take a DibPtr& and
// leave it holding the new one.
using DibPtr = std::unique_ptr<Dib, DibDeleter>;

// A new Dib with every byte of its table and pixels 0, or null when a side is not positive, the depth
// is not 1, 4, 8 or 16 (0 and 24 and above mean 16), the size does not fit, or the heap has no room
// for a large block (a small one raises, as the heap does).
DibPtr CreateDib(int width, int height, int bitsPerPixel = 16);

// The bytes a Dib of this shape occupies (0 when CreateDib would refuse it), as InitDibHeader lays it.
size_t DibBlockSizeFor(int width, int height, int bitsPerPixel);

// Writes a 40-byte header over the start of a block the caller owns and has sized with
// DibBlockSizeFor; biCompression stays 0, so 16-bit pixels start right after the header. Returns the
// block as a Dib, or null when the destination is null or CreateDib would refuse the shape.
Dib* InitDibHeader(void* destination, int width, int height, int bitsPerPixel);

// Makes a 16-bit Dib into the owner; true when the owner holds one afterwards.
bool CreateDibHandle(DibPtr& owner, int width, int height);
// A 16-bit Dib of the screen's size.
bool CreateScreenDibHandle(DibPtr& owner);
// As CreateDibHandle at the depth of a drawing target (16 when there is none).
bool CreateDibForDc(DibPtr& owner, const Dib* target, int width, int height);

// Frees the owner's Dib, if any, and leaves it empty.
void FreeDibHandle(DibPtr& owner);
// The points where a host bitmap would be attached to a Dib made through an owner and let go of
// before it is freed. Nothing attaches one: the engine's Dibs always carry their own pixels.
int DibAllocatedHook(Dib* dib);
void DibReleaseHook(Dib* dib);

// Width and height, or 0 x 0 for a null Dib.
void GetDibSize(const Dib* dib, int& width, int& height);

// Colour-table entries: biClrUsed when set, else 2^depth up to 8 bits, else none.
uint32_t DibColorCount(const Dib& dib);
size_t DibPixelOffset(const Dib& dib);
std::span<RgbQuad> DibColorTable(Dib& dib);
std::span<const RgbQuad> DibColorTable(const Dib& dib);

// Bytes per row for an alignment of 8, 16 or 32 bits; 0 for any other alignment.
size_t GetDibRowStride(const Dib& dib, int alignmentBits = 8);
size_t GetDibImageSize(const Dib& dib, int alignmentBits = 8);
size_t GetDibTotalSize(const Dib& dib, int alignmentBits = 8);

uint8_t* GetDibBits(Dib& dib);
const uint8_t* GetDibBits(const Dib& dib);
inline uint8_t* DibRow(Dib& dib, int y) {
    return GetDibBits(dib) + GetDibRowStride(dib) * size_t(y);
}
inline const uint8_t* DibRow(const Dib& dib, int y) {
    return GetDibBits(dib) + GetDibRowStride(dib) * size_t(y);
}
// Row y of a 16-bit Dib. The heap aligns blocks to 16 and pixels start at an even offset.
inline uint16_t* DibRow16(Dib& dib, int y) {
    return reinterpret_cast<uint16_t*>(DibRow(dib, y));
}
inline const uint16_t* DibRow16(const Dib& dib, int y) {
    return reinterpret_cast<const uint16_t*>(DibRow(dib, y));
}

// True when bytes hold a whole Dib: a 40-byte header of a supported depth and positive size, a colour
// table of at most 256 entries, and every byte that the header promises. Bitmaps that come back from a
// file or a document pass here before they are used.
bool IsStoredDibSound(std::span<const uint8_t> bytes);

// The colour table as RGB565, 256 entries wide: indices past a short table read as black.
using Rgb565Palette = std::array<uint16_t, 256>;
void BuildRgb565Palette(const Dib& dib, Rgb565Palette& palette);

// Pixel index x of a row of 1, 4 or 8 bits (1 bit: most significant first; 4 bits: high nibble first).
inline unsigned DibIndexAt(const uint8_t* row, int bitCount, int x) {
    switch (bitCount) {
        case 1:
            return (row[x >> 3] >> (7 - (x & 7))) & 1;
        case 4:
            return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
        default:
            return row[x];
    }
}

// Colour-table entries {blue, green, red, x} to RGB565.
void BgraToRgb565(uint16_t* out, std::span<const RgbQuad> entries);

// Fills a 16-bit Dib: at alpha 255 with the colour (bit 28 honoured), else blending the 0x00BBGGRR
// colour into every pixel. Does nothing to a null Dib or one of another depth.
void FillDib(Dib* dib, uint32_t color, unsigned alpha = 255);

}  // namespace kx
