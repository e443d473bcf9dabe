// Windows bitmaps: BMP files (a 14-byte file header, then a device-independent bitmap) and
// headerless DIBs as documents store them, each also inside a zlib stream.
//
// The info header is the 40-byte BITMAPINFOHEADER or the 12-byte core header; larger (V4, V5)
// headers, and JPEG or PNG data in place of pixels, are refused as variants that are not read. Pixels are
// uncompressed rows of 1, 2, 4, 8, 16, 24 or 32 bits, or RLE8 and RLE4 data. A picture larger than its target
// is reduced by whole factors into RGB565 while it is read; otherwise paletted pictures keep their depth and
// colour table.
#include <algorithm>
#include <array>
#include <optional>

#include "base/byte_reader.h"
#include "base/checked.h"
#include "base/engine_state.h"
#include "base/progress_step.h"
#include "base/units.h"
#include "graphics/bitmap/dib_rows.h"
#include "graphics/bitmap/scratch.h"
#include "image/codecs/bmp_format.h"
#include "image/codecs/bmp_rle.h"
#include "image/codecs/bmp_stream.h"
#include "image/decode.h"
#include "image/scanline_sink.h"

namespace kx {
namespace {

constexpr uint32_t kMaskBytes = 12;
constexpr int kMaxPaletteEntries = 256;
constexpr int kSinkDepth = 16;

enum class Compression : uint32_t { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, Jpeg = 4, Png = 5 };

// The later info headers, which the decoder does not read, by their sizes.
constexpr struct {
    uint32_t size;
    const char* name;
} kUnreadInfoHeaders[] = {
    {52, "BITMAPV2INFOHEADER"}, {56, "BITMAPV3INFOHEADER"}, {64, "OS22XBITMAPHEADER"},
    {108, "BITMAPV4HEADER"},    {124, "BITMAPV5HEADER"},
};

// True, with the variant named, for a header of a later version or a compression that is not read.
bool ReportUnreadBmpVariant(uint32_t headerSize, Compression compression) {
    for (const auto& [size, name] : kUnreadInfoHeaders) {
        if (size == headerSize) {
            ReportUnreadVariant("BMP files with a %u-byte header (%s)", unsigned(size), name);
            return true;
        }
    }
    if (headerSize != kBmpInfoHeaderSize || compression <= Compression::BitFields) return false;
    const char* name = compression == Compression::Jpeg  ? "JPEG"
                       : compression == Compression::Png ? "PNG"
                                                         : "a scheme it does not know";
    ReportUnreadVariant("BMP files compressed with %s (compression %u)", name, unsigned(compression));
    return true;
}

// Everything the headers say, with the positions of the colour table and the pixels.
struct BmpLayout {
    ImageType type = ImageType::Dib;
    int32_t width = 0;
    int32_t height = 0;  // positive; topDown says which row comes first
    bool topDown = false;
    uint16_t bitCount = 0;
    Compression compression = Compression::Rgb;
    uint32_t colorsUsed = 0;
    int32_t xPelsPerMeter = 0, yPelsPerMeter = 0;
    bool rowsPadded = true;
    int paletteEntryBytes = 4;
    uint64_t masksAt = 0;  // BI_BITFIELDS masks follow the 40-byte header
    uint64_t tableAt = 0;
    std::optional<uint64_t> pixelsAt;  // stated by the file header, else after the colour table

    int colorCount() const {
        if (colorsUsed != 0) return int(std::min<uint32_t>(colorsUsed, kMaxPaletteEntries));
        return bitCount <= 8 ? 1 << bitCount : 0;
    }
    bool isRle() const {
        return (compression == Compression::Rle8 && bitCount == 8) ||
               (compression == Compression::Rle4 && bitCount == 4);
    }
};

uint64_t RowBytes(uint64_t width, unsigned bits, bool padded) {
    return padded ? (width * bits + 31) / 32 * 4 : (width * bits + 7) / 8;
}

// Rewrites a 12-byte core header, read into the buffer of an info header, as the 40-byte info
// header it stands for: its sides and depth, one plane, no compression, the byte-aligned image size
// and every other field 0. False, leaving the buffer alone, when it holds no core header.
bool CoreHeaderToInfoHeader(std::span<uint8_t, kBmpInfoHeaderSize> header) {
    ByteReader core(header);
    if (core.u32() != kBmpCoreHeaderSize) return false;
    const uint32_t width = core.u16(), height = core.u16();
    core.skip(2);  // planes
    const uint16_t bits = core.u16();
    std::array<uint8_t, kBmpInfoHeaderSize> info{};
    size_t at = 0;
    const auto put = [&](uint32_t value, size_t bytes) {
        for (size_t i = 0; i < bytes; ++i)
            info[at++] = uint8_t(value >> (8 * i));
    };
    put(kBmpInfoHeaderSize, 4);
    put(width, 4);
    put(height, 4);
    put(1, 2);
    put(bits, 2);
    put(uint32_t(Compression::Rgb), 4);
    put(uint32_t(RowBytes(width, bits, false) * height), 4);
    std::copy(info.begin(), info.end(), header.begin());
    return true;
}

// Reads the file header (when there is one) and the info header. Nothing is returned for headers
// that are neither 40 nor 12 bytes, or that describe no picture; a later header or a compression
// that is not read is named in the engine state as well.
std::optional<BmpLayout> ReadLayout(ImageStream& in) {
    BmpLayout layout;
    uint64_t infoAt = 0;
    if (!in.SeekTo(0)) return std::nullopt;
    std::array<uint8_t, kBmpFileHeaderSize> fileHeader{};
    if (in.Read(fileHeader.data(), fileHeader.size()) == fileHeader.size()) {
        ByteReader file(fileHeader);
        if (file.u16() == kBmpMagic) {
            layout.type = ImageType::Bmp;
            file.skip(8);
            layout.pixelsAt = file.u32();
            infoAt = kBmpFileHeaderSize;
        }
    }
    std::array<uint8_t, kBmpInfoHeaderSize> info{};
    if (!in.SeekTo(infoAt) || in.Read(info.data(), info.size()) < kBmpCoreHeaderSize) return std::nullopt;
    const uint32_t size = ByteReader(info).u32();
    const bool core = size == kBmpCoreHeaderSize;
    if (size != kBmpInfoHeaderSize && !CoreHeaderToInfoHeader(info)) {
        ReportUnreadBmpVariant(size, Compression::Rgb);
        return std::nullopt;
    }
    ByteReader header(info);
    header.skip(4);
    layout.width = header.i32();
    const int32_t height = header.i32();
    header.skip(2);  // planes
    layout.bitCount = header.u16();
    layout.compression = Compression{header.u32()};
    const uint32_t sizeImage = header.u32();
    layout.xPelsPerMeter = header.i32();
    layout.yPelsPerMeter = header.i32();
    layout.colorsUsed = header.u32();
    if (height == INT32_MIN || ReportUnreadBmpVariant(kBmpInfoHeaderSize, layout.compression))
        return std::nullopt;
    layout.topDown = height < 0;
    layout.height = height < 0 ? -height : height;
    if (core) {
        // Rows of a core-header bitmap are always padded; its colour table has 3-byte entries.
        layout.paletteEntryBytes = 3;
        layout.tableAt = infoAt + kBmpCoreHeaderSize;
    } else {
        // Only the engine's own byte-aligned size says that rows are not padded to four bytes.
        layout.rowsPadded =
            layout.width <= 0 ||
            sizeImage != RowBytes(uint64_t(layout.width), layout.bitCount, false) * uint64_t(layout.height);
        layout.masksAt = infoAt + kBmpInfoHeaderSize;
        layout.tableAt = layout.masksAt + (layout.compression == Compression::BitFields ? kMaskBytes : 0);
    }
    if (layout.width <= 0 || layout.height <= 0) return std::nullopt;
    // A headerless DIB's pixels follow its masks and its whole colour table.
    if (!layout.pixelsAt) {
        const uint64_t entries = layout.colorsUsed != 0 ? layout.colorsUsed
                                 : layout.bitCount <= 8 ? 1u << layout.bitCount
                                                        : 0;
        layout.pixelsAt = layout.tableAt + entries * uint64_t(layout.paletteEntryBytes);
    }
    return layout;
}

// RGB565 from 16-bit pixels of the four layouts that masks can name.
void ConvertRgb16Row(uint16_t* row, int count, bool is555, bool swapRedBlue) {
    if (!is555 && !swapRedBlue) return;
    constexpr uint16_t kGreenLowBit = 0x20;  // widening 5-bit green sets the sixth bit
    for (int i = 0; i < count; ++i) {
        const unsigned p = row[i];
        if (!is555)
            row[i] = uint16_t((p & 0x7E0) | (p << 11) | (p >> 11));
        else if (!swapRedBlue)
            row[i] = uint16_t(((p << 1) & 0xFFE0) | (p & 0x1F) | kGreenLowBit);
        else
            row[i] = uint16_t(kGreenLowBit | (p << 11) | ((p >> 10) & 0x1F) | ((p & 0x3E0) << 1));
    }
}

class BmpDecoder {
  public:
    BmpDecoder(ImageStream& in, const BmpLayout& layout) : in_(in), layout_(layout) {}

    // The type, size and depth from the headers alone.
    static bool ReadInfo(ImageStream& in, ImageInfo& info);
    DibPtr Decode(const DecodeArgs& args);

  private:
    bool PixelDataFits(uint64_t sourceStride) const;
    bool ReadColorTable(Dib& dib);
    void ReadMasks();
    bool DecodeRows(Dib& dib);
    RleOutcome DecodeRle8(Dib& dib) { return DecodeRleData(dib, RleCoding::Rle8); }
    RleOutcome DecodeRle4(Dib& dib) { return DecodeRleData(dib, RleCoding::Rle4); }
    RleOutcome DecodeRleData(Dib& dib, RleCoding coding);
    bool EmitRow(Dib& dib, int outputRow, std::span<const uint8_t> rows, size_t stride);

    ImageStream& in_;
    const BmpLayout& layout_;
    ScanlineSink sink_;
    std::array<uint8_t, kMaxPaletteEntries * 3> palette_{};
    bool reduced_ = false;
    bool is555_ = false;
    bool swapRedBlue_ = false;
};

DibPtr BmpDecoder::Decode(const DecodeArgs& args) {
    int width = args.width, height = args.height;
    if (args.sizePercent > 0 && args.sizePercent < 100) {
        width = MulDivRound(width, args.sizePercent, 100);
        height = MulDivRound(height, args.sizePercent, 100);
    }
    const auto out =
        sink_.ChooseBoxFactors(layout_.width, layout_.height, width, height, kSinkDepth, args.sizePercent);
    reduced_ = sink_.boxWidth() * int64_t(sink_.boxHeight()) >= 2;

    // Two-bit pixels are kept as four-bit indices: the Dib has no two-bit depth.
    const int sourceBits = layout_.bitCount;
    const int dibBits = reduced_ ? 16 : sourceBits == 2 ? 4 : sourceBits;
    const uint64_t sourceStride = RowBytes(uint64_t(layout_.width), unsigned(sourceBits), layout_.rowsPadded);
    if (!layout_.isRle() && !PixelDataFits(sourceStride)) {
        ReportImageError(kImageUnreadable);
        return nullptr;
    }
    DibPtr dib = CreateDib(out.width, out.height, dibBits);
    if (!dib) {
        ReportImageError(kImageOutOfMemory);
        return nullptr;
    }
    if (!ReadColorTable(*dib)) return nullptr;
    ReadMasks();
    if (!in_.SeekTo(*layout_.pixelsAt)) {
        ReportImageError(kImageUnreadable);
        return nullptr;
    }

    bool decoded = false;
    if (layout_.isRle()) {
        const RleOutcome outcome =
            layout_.compression == Compression::Rle8 ? DecodeRle8(*dib) : DecodeRle4(*dib);
        decoded = outcome != RleOutcome::NoMemory;
        if (outcome == RleOutcome::Damaged) NotePictureInPart();
    } else {
        decoded = DecodeRows(*dib);
    }
    if (!decoded) {
        ReportImageError(kImageOutOfMemory);
        return nullptr;
    }
    if (args.colourKey && *args.colourKey != kNoColor)
        sink_.ApplyColourKey(*dib, *args.colourKey, kNoTransparentIndex);
    return dib;
}

RleOutcome BmpDecoder::DecodeRleData(Dib& dib, RleCoding coding) {
    const RleTarget target{.dib = dib,
                           .sink = reduced_ ? &sink_ : nullptr,
                           .sourceWidth = layout_.width,
                           .sourceHeight = layout_.height,
                           .boxHeight = sink_.boxHeight()};
    return DecodeRle(in_, target, coding);
}

// Uncompressed rows must be present in full: a header may promise far more than the file holds,
// and the bitmap is not allocated for bytes that do not exist. (An inflating stream's size is that
// of its compressed bytes, so it is not held to this.)
bool BmpDecoder::PixelDataFits(uint64_t sourceStride) const {
    const auto needed = CheckedMul(sourceStride, uint64_t(layout_.height));
    if (!needed) return false;
    if (in_.kind() == ImageStreamKind::InflateFile || in_.kind() == ImageStreamKind::InflateMemory ||
        in_.kind() == ImageStreamKind::InflateOle)
        return true;
    const uint64_t start = *layout_.pixelsAt;
    const uint64_t present = in_.size() > start ? in_.size() - start : 0;
    // The padding of the last row is often left out.
    return *needed <= present + sourceStride;
}

bool BmpDecoder::ReadColorTable(Dib& dib) {
    const int count = layout_.colorCount();
    if (count == 0) return true;
    if (!in_.SeekTo(layout_.tableAt)) {
        ReportImageError(kImageUnreadable);
        return false;
    }
    const size_t entryBytes = size_t(layout_.paletteEntryBytes);
    std::array<uint8_t, kMaxPaletteEntries * 4> raw{};
    const size_t got = in_.Read(raw.data(), size_t(count) * entryBytes) / entryBytes;
    if (dib.isPaletted()) {
        // Entries past the table, or past what the file holds, stay black.
        const auto table = DibColorTable(dib);
        for (size_t i = 0; i < std::min(got, table.size()); ++i) {
            const uint8_t* e = raw.data() + i * entryBytes;
            table[i] = {e[0], e[1], e[2], 0};
        }
        return true;
    }
    if (layout_.bitCount > 8) return true;  // an optimisation palette of a true-colour picture: not needed
    for (size_t i = 0; i < got; ++i)
        std::copy_n(raw.data() + i * entryBytes, 3, palette_.data() + i * 3);
    sink_.SetPalette(palette_, count, PaletteForm::Bgr, kNoTransparentIndex);
    return true;
}

void BmpDecoder::ReadMasks() {
    if (layout_.bitCount == 16 && layout_.compression != Compression::BitFields) {
        is555_ = true;
        return;
    }
    if (layout_.compression != Compression::BitFields || !in_.SeekTo(layout_.masksAt)) return;
    const uint32_t red = in_.ReadU32(), green = in_.ReadU32(), blue = in_.ReadU32();
    if ((red | green | blue) == 0x7FFF) {
        is555_ = true;
        swapRedBlue_ = red == 0x1F && green == 0x3E0 && blue == 0x7C00;
    } else {
        swapRedBlue_ = red == 0x1F && green == 0x7E0 && blue == 0xF800;
    }
}

bool BmpDecoder::DecodeRows(Dib& dib) {
    const int bits = layout_.bitCount;
    const int outHeight = dib.height();
    const int boxHeight = sink_.boxHeight();
    const size_t sourceStride = size_t(RowBytes(uint64_t(layout_.width), unsigned(bits), layout_.rowsPadded));
    const size_t dibStride = GetDibRowStride(dib);
    const bool direct = !reduced_ && dib.bitCount() == bits;
    const bool topDown = layout_.topDown;

    ScratchArray<uint8_t> work(direct ? 0 : sourceStride * size_t(boxHeight));
    if (!direct && !work) return false;
    const int interval = ProgressInterval(outHeight);
    for (int i = 0; i < outHeight; ++i) {
        if (i % interval == 0) OpenEndedProgressStep();
        const int row = topDown ? i : outHeight - 1 - i;
        if (direct) {
            uint8_t* target = DibRow(dib, row);
            const size_t got = in_.Read(target, dibStride);
            if (bits == 16)
                ConvertRgb16Row(reinterpret_cast<uint16_t*>(target), dib.width(), is555_, swapRedBlue_);
            if (got < dibStride || !in_.Skip(sourceStride - dibStride))
                break;  // a truncated picture keeps the rows it has
            continue;
        }
        if (in_.Read(work.data(), work.size()) < work.size()) break;
        EmitRow(dib, row, {work.data(), work.size()}, sourceStride);
    }
    return true;
}

bool BmpDecoder::EmitRow(Dib& dib, int outputRow, std::span<const uint8_t> rows, size_t stride) {
    const int bits = layout_.bitCount;
    const SourceBlock block{.bytes = rows,
                            .stride = stride,
                            .count = dib.width(),
                            .boxWidth = sink_.boxWidth(),
                            .boxHeight = sink_.boxHeight()};
    if (!reduced_ && bits == 2) {
        ExpandRow2To4(DibRow(dib, outputRow), rows.data(), dib.width());
        return true;
    }
    uint16_t* out = DibRow16(dib, outputRow);
    switch (bits) {
        case 24:
        case 32:
            return sink_.RowFromBgr(out, block, bits / 8);
        case 16:
            return sink_.RowFrom16(out, block, is555_, swapRedBlue_);
        case 1:
        case 2:
        case 4:
        case 8:
            return sink_.RowFromIndex(out, block, bits);
        default:
            return false;
    }
}

bool IsSupportedDepth(int bits) {
    switch (bits) {
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            return true;
        default:
            return false;
    }
}

bool BmpDecoder::ReadInfo(ImageStream& in, ImageInfo& info) {
    const auto layout = ReadLayout(in);
    if (!layout) return false;
    info.type = layout->type;
    info.width = layout->width;
    info.height = layout->height;
    info.bitsPerPixel = uint8_t(layout->bitCount);
    return true;
}

}  // namespace

DibPtr DecodeBmpStream(ImageStream& in, const DecodeArgs& args) {
    auto layout = ReadLayout(in);
    if (!layout) return nullptr;
    if (!IsSupportedDepth(layout->bitCount)) {
        ReportImageError(kImageUnreadable);
        return nullptr;
    }
    if (args.forceTopDown) layout->topDown = true;
    BmpDecoder decoder(in, *layout);
    return decoder.Decode(args);
}

DibPtr DecodeBmp(const PictureSource& source, const DecodeArgs& args) {
    if (source.empty()) return nullptr;
    EngineState& state = GetEngineState();
    const int32_t entryError = state.lastError;
    state.lastError = kNoError;
    if (auto plain = OpenPictureStream(source)) {
        if (DibPtr dib = DecodeBmpStream(*plain, args)) {
            state.lastError = entryError;
            return dib;
        }
    }
    // Documents also store bitmaps inside a zlib stream. A lack of memory is not a reason to try.
    const int32_t plainError = state.lastError;
    if (plainError != kImageOutOfMemory) {
        state.lastError = kNoError;
        if (auto inflated = OpenInflatedPictureStream(source)) {
            if (DibPtr dib = DecodeBmpStream(*inflated, args)) {
                state.lastError = entryError;
                return dib;
            }
        }
    }
    // Say why the plain bytes failed; when they were simply not a bitmap, why the inflated ones did.
    const int32_t inflatedError = state.lastError;
    ReportImageError(plainError != kNoError      ? plainError
                     : inflatedError != kNoError ? inflatedError
                                                 : kImageUnreadable);
    return nullptr;
}

bool GetBmpInfo(const PictureSource& source, ImageInfo& info) {
    if (source.empty()) return false;
    EngineState& state = GetEngineState();
    const int32_t entryError = state.lastError;
    state.lastError = kNoError;
    const auto plain = OpenPictureStream(source);
    if (plain && BmpDecoder::ReadInfo(*plain, info)) {
        state.lastError = entryError;
        return true;
    }
    const int32_t plainError = state.lastError;
    if (auto inflated = OpenInflatedPictureStream(source);
        inflated && BmpDecoder::ReadInfo(*inflated, info)) {
        state.lastError = entryError;
        return true;
    }
    const bool unread = plainError == kImageVariantUnread || state.lastError == kImageVariantUnread;
    ReportImageError(unread ? kImageVariantUnread : kImageUnreadable);
    return false;
}

}  // namespace kx
