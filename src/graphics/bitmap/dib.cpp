/*
 * Creates, measures, checks and fills Dibs, whose header, optional masks, colour table and pixels
 * share one block. New shapes go through ShapeFor, which settles depth, compression and byte
 * counts before anything is allocated or written. Afterwards every address is worked out again
 * from the header fields, so the offset functions must agree with the layout that ShapeFor
 * counted. Stored bytes have to pass IsStoredDibSound first, because the accessors themselves do
 * not check the header against the size of the block.
 */
#include "graphics/bitmap/dib.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "base/byte_reader.h"
#include "base/checked.h"
#include "base/heap.h"
#include "base/units.h"

namespace kx {
namespace {

constexpr uint32_t kMaxColorTableEntries = 256;

// 0 and anything from 24 bits up are asked for as 16; other depths outside 1, 4, 8, 16 are refused.
int NormalizedDepth(int bitsPerPixel) {
    // Depths 17 to 23 fall through to 0, which ShapeFor treats as a refusal.
    if (bitsPerPixel == 0 || bitsPerPixel > 23) return 16;
    if (bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 16)
        return bitsPerPixel;
    return 0;
}

uint32_t DefaultColorCount(int depth) {
    return depth <= 8 ? 1u << depth : 0;
}

// Rounds the row up to whole alignment units: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes at
// 8-bit alignment and (10 + 31) / 32 = 1 unit, or 4 bytes, at 32.
std::optional<uint64_t> RowBytes(int depth, int64_t width, int alignmentBits) {
    const auto bits = CheckedMulAdd(width, depth, alignmentBits - 1);
    if (!bits || *bits < 0) return std::nullopt;
    return uint64_t(*bits / alignmentBits) * uint64_t(alignmentBits / 8);
}

struct DibShape {
    int depth;
    uint32_t compression;
    uint32_t imageBytes;
    size_t totalBytes;
};

// Takes the compression to use for 16-bit shapes; paletted ones get kBiRgb. A 100x50 Dib at 16
// bits has 10000 image bytes, making 10052 in all with masks and 10040 without.
std::optional<DibShape> ShapeFor(int width, int height, int bitsPerPixel, uint32_t compression16) {
    const int depth = NormalizedDepth(bitsPerPixel);
    if (width <= 0 || height <= 0 || depth == 0) return std::nullopt;
    const auto stride = RowBytes(depth, width, 8);
    const auto image = stride ? CheckedMul(*stride, uint64_t(height)) : std::nullopt;
    // This limit is what lets the image size be narrowed to 32 bits below.
    if (!image || *image > kMaxDibImageBytes) return std::nullopt;
    const uint32_t compression = depth == 16 ? compression16 : kBiRgb;
    const uint64_t header =
        kDibHeaderSize + (compression == kBiBitFields ? kDibMaskBytes : 0) + 4 * DefaultColorCount(depth);
    return DibShape{depth, compression, uint32_t(*image), size_t(header + *image)};
}

void WriteHeader(Dib& dib, int width, int height, const DibShape& shape) {
    // Clearing the header leaves biClrUsed at 0, so DibColorCount falls back to the full table for
    // the depth, the same number ShapeFor counted.
    dib = Dib{};
    dib.biSize = kDibHeaderSize;
    dib.biWidth = width;
    dib.biHeight = height;
    dib.biPlanes = 1;
    dib.biBitCount = uint16_t(shape.depth);
    dib.biCompression = shape.compression;
    dib.biSizeImage = shape.imageBytes;
}

}  // namespace

void DibDeleter::operator()(Dib* dib) const {
    // The hook runs while the block is still allocated.
    DibReleaseHook(dib);
    MemFree(dib);
}

void FreeDibHandle(DibPtr& owner) {
    owner.reset();
}

int DibAllocatedHook(Dib*) {
    return 0;
}

void DibReleaseHook(Dib*) {}

// The three mask words of a 16-bit Dib are counted in the block but stay zero, since the pixels
// are taken as RGB565 without consulting them.
DibPtr CreateDib(int width, int height, int bitsPerPixel) {
    const auto shape = ShapeFor(width, height, bitsPerPixel, kBiBitFields);
    if (!shape) return nullptr;
    void* block = MemAlloc(shape->totalBytes);
    if (!block) return nullptr;
    // Cleared whole: a truncated picture shows black, never old heap bytes.
    std::memset(block, 0, shape->totalBytes);
    auto* dib = static_cast<Dib*>(block);
    WriteHeader(*dib, width, height, *shape);
    return DibPtr(dib);
}

// Leaves out the masks, so at 16 bits this is 12 bytes less than CreateDib allocates;
// GetDibTotalSize measures an existing Dib by its own header.
size_t DibBlockSizeFor(int width, int height, int bitsPerPixel) {
    const auto shape = ShapeFor(width, height, bitsPerPixel, kBiRgb);
    return shape ? shape->totalBytes : 0;
}

// Only the header is written: the colour table and pixels keep whatever the caller's block held.
Dib* InitDibHeader(void* destination, int width, int height, int bitsPerPixel) {
    const auto shape = ShapeFor(width, height, bitsPerPixel, kBiRgb);
    if (!destination || !shape) return nullptr;
    auto* dib = static_cast<Dib*>(destination);
    WriteHeader(*dib, width, height, *shape);
    return dib;
}

bool CreateDibHandle(DibPtr& owner, int width, int height) {
    return CreateDibForDc(owner, nullptr, width, height);
}

bool CreateScreenDibHandle(DibPtr& owner) {
    return CreateDibHandle(owner, GetScreenWidth(), GetScreenHeight());
}

bool CreateDibForDc(DibPtr& owner, const Dib* target, int width, int height) {
    // The new Dib is made before the assignment frees the old one, so target may be the Dib that
    // owner holds. On failure the owner ends up empty and its former Dib is gone.
    owner = CreateDib(width, height, target ? target->biBitCount : 16);
    if (owner) DibAllocatedHook(owner.get());
    return owner != nullptr;
}

void GetDibSize(const Dib* dib, int& width, int& height) {
    width = dib ? dib->biWidth : 0;
    height = dib ? dib->biHeight : 0;
}

uint32_t DibColorCount(const Dib& dib) {
    // biClrUsed is taken as it stands, without an upper limit.
    return dib.biClrUsed ? dib.biClrUsed : DefaultColorCount(std::min<int>(dib.biBitCount, 9));
}

// A 4-bit Dib with its default table has its pixels at 40 + 64 = 104; a 16-bit one from CreateDib
// at 52, and one from InitDibHeader at 40.
size_t DibPixelOffset(const Dib& dib) {
    return kDibHeaderSize + (dib.biCompression == kBiBitFields ? kDibMaskBytes : 0) +
           4 * size_t(DibColorCount(dib));
}

std::span<RgbQuad> DibColorTable(Dib& dib) {
    // Stepping back from the pixels by the table's size lands after the masks, whether or not
    // there are any.
    auto* start = reinterpret_cast<uint8_t*>(&dib) + DibPixelOffset(dib) - 4 * size_t(DibColorCount(dib));
    return {reinterpret_cast<RgbQuad*>(start), DibColorCount(dib)};
}

std::span<const RgbQuad> DibColorTable(const Dib& dib) {
    return DibColorTable(const_cast<Dib&>(dib));
}

size_t GetDibRowStride(const Dib& dib, int alignmentBits) {
    if (alignmentBits != 8 && alignmentBits != 16 && alignmentBits != 32) return 0;
    return RowBytes(dib.biBitCount, dib.biWidth, alignmentBits).value_or(0);
}

size_t GetDibImageSize(const Dib& dib, int alignmentBits) {
    return GetDibRowStride(dib, alignmentBits) * size_t(std::max(dib.biHeight, 0));
}

size_t GetDibTotalSize(const Dib& dib, int alignmentBits) {
    // Uses the dimensions in the header, not biSizeImage.
    return DibPixelOffset(dib) + GetDibImageSize(dib, alignmentBits);
}

uint8_t* GetDibBits(Dib& dib) {
    return reinterpret_cast<uint8_t*>(&dib) + DibPixelOffset(dib);
}

const uint8_t* GetDibBits(const Dib& dib) {
    return reinterpret_cast<const uint8_t*>(&dib) + DibPixelOffset(dib);
}

bool IsStoredDibSound(std::span<const uint8_t> bytes) {
    ByteReader in(bytes);
    const uint32_t size = in.u32();
    const int32_t width = in.i32();
    const int32_t height = in.i32();
    in.skip(2);
    const uint16_t depth = in.u16();
    const uint32_t compression = in.u32();
    in.skip(12);
    const uint32_t colors = in.u32();
    // Failed reads are tested once, after the last field. The depth must already be in normal
    // form, so 0 and 24, which CreateDib takes as 16, are refused here.
    if (in.failed() || size != kDibHeaderSize || NormalizedDepth(depth) != depth) return false;
    if (compression != kBiRgb && !(compression == kBiBitFields && depth == 16)) return false;
    // A paletted Dib may declare fewer colours than its depth allows but not more; a 16-bit one
    // may carry a table too, which shifts its pixels and is counted below.
    if (colors > kMaxColorTableEntries || (depth <= 8 && colors > DefaultColorCount(depth))) return false;
    const auto shape = ShapeFor(width, height, depth, compression);
    if (!shape) return false;
    const uint64_t table = 4 * uint64_t(colors ? colors : DefaultColorCount(depth));
    const uint64_t masks = compression == kBiBitFields ? kDibMaskBytes : 0;
    // The stored image size is ignored in favour of the computed one. A 5x2 Dib at 4 bits with 3
    // colours needs 40 + 12 + 6 = 58 bytes; longer input passes.
    return kDibHeaderSize + masks + table + shape->imageBytes <= bytes.size();
}

void BuildRgb565Palette(const Dib& dib, Rgb565Palette& palette) {
    palette.fill(0);
    const auto table = DibColorTable(dib);
    // Cutting the table to 256 entries keeps a larger biClrUsed from writing past the palette.
    BgraToRgb565(palette.data(), table.first(std::min<size_t>(table.size(), palette.size())));
}

// The caller provides room for entries.size() pixels; the reserved byte is dropped.
void BgraToRgb565(uint16_t* out, std::span<const RgbQuad> entries) {
    for (const RgbQuad& entry : entries)
        *out++ = RgbQuadToRgb565(entry);
}

void FillDib(Dib* dib, uint32_t color, unsigned alpha) {
    if (!dib || !dib->isRgb565()) return;
    // 16-bit rows have no padding, so the picture can be treated as one run of pixels.
    const size_t pixels = size_t(std::max(dib->biWidth, 0)) * size_t(std::max(dib->biHeight, 0));
    auto* out = reinterpret_cast<uint16_t*>(GetDibBits(*dib));
    // Full alpha is stored directly because blending divides by 256: a red of 8 would become 8 *
    // 255 >> 8 = 7 and be truncated to 0.
    if (alpha >= 255) {
        std::fill_n(out, pixels, ResolveRgb565(color));
        return;
    }
    for (size_t i = 0; i < pixels; ++i)
        out[i] = BlendColorIntoRgb565(out[i], color, alpha);
}

}  // namespace kx
