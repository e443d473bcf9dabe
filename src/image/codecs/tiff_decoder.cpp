// TIFF pages: strips or tiles, uncompressed, CCITT, LZW (with the horizontal predictor) or
// PackBits, in one plane or several. Bilevel, grey and palette pages of up to 8 bits a pixel stay
// paletted; deeper pages become RGB565 through the scanline sink, which may also reduce them.
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "base/allocator.h"
#include "base/checked.h"
#include "base/heap.h"
#include "base/progress_step.h"
#include "base/units.h"
#include "image/codecs/codec_support.h"
#include "image/codecs/tiff_directory.h"
#include "image/codecs/tiff_fax.h"
#include "image/codecs/tiff_lzw.h"
#include "image/codecs/tiff_segment.h"
#include "image/scanline_sink.h"

namespace kx {
namespace {

constexpr int kBgrBytes = 3;

// A page refused for a compression or colour space the decoder does not read says which; any
// other is damaged.
void ReportRefusedPage(const TiffPage& page) {
    // The page may be only partly filled, because ReadTag stops at the first entry it refuses. It
    // stores a compression or photometric value before refusing it, which is what lets the message
    // name that value.
    if (!IsReadTiffCompression(page.compression)) {
        ReportUnreadVariant("TIFF files compressed with %s (compression %u)",
                            TiffCompressionName(page.compression), unsigned(page.compression));
    } else if (page.twoDimensionalGroup3()) {
        ReportUnreadVariant("TIFF files in two-dimensional Group 3 coding (T4Options %u)",
                            unsigned(page.t4Options));
    } else if (!IsReadTiffPhotometric(page.photometric)) {
        ReportUnreadVariant("TIFF files with %s (photometric %u)", TiffPhotometricName(page.photometric),
                            unsigned(page.photometric));
    } else {
        ReportImageError(kImageUnreadable);
    }
}

// The decoded rows of one plane, strip after strip or within one tile at a time. Each row comes
// out decompressed, with the predictor undone and WhiteIsZero samples inverted, in that order.
class PlaneRows : public HeapObject {
  public:
    // LZW and CCITT pages get a decoder that draws from input_; for the other schemes both
    // optionals stay empty and rows are read from input_ directly.
    PlaneRows(ImageStream& stream, const TiffPage& page, uint32_t pixels)
        : page_(page), rowBytes_(size_t(page.PlaneRowBytes(pixels))), input_(stream, page.reverseBits) {
        if (page.compression == TiffCompression::Lzw) lzw_.emplace(input_);
        if (page.ccitt()) fax_.emplace(input_, pixels, page.compression);
    }

    bool valid() const { return input_.valid() && (!lzw_ || lzw_->valid()); }
    size_t rowBytes() const { return rowBytes_; }

    // Has to run before the first row of each strip or tile. Segments are coded independently, so
    // the decoder state left by the previous one must not carry over, and the input has to stand
    // at the new offset.
    void Begin(uint32_t offset) {
        input_.Begin(offset);
        if (lzw_) lzw_->Restart();
        if (fax_) fax_->Restart();
    }

    // The predictor stores differences of the original samples, so inverting first would spoil the
    // sums. Stored bytes 10 and 5 become 10 and 15, then 245 and 240; inverted first, they would
    // end as 245 and 239.
    bool DecodeRow(uint8_t* out) {
        if (!Decompress(out)) return false;
        if (page_.horizontalPredictor && page_.compression == TiffCompression::Lzw) UndoPredictor(out);
        if (page_.photometric == TiffPhotometric::WhiteIsZero)
            for (size_t i = 0; i < rowBytes_; ++i)
                out[i] = uint8_t(~out[i]);
        return true;
    }

  private:
    bool Decompress(uint8_t* out) {
        switch (page_.compression) {
            case TiffCompression::None:
                return input_.Read(out, rowBytes_) == rowBytes_;
            case TiffCompression::Lzw:
                return lzw_->DecodeRow(out, rowBytes_);
            case TiffCompression::PackBits:
                return PackBitsRow(out);
            // ReadTag refuses compressions outside the list in IsReadTiffCompression, which leaves
            // the three CCITT schemes here, for which the constructor has set fax_.
            default:
                return fax_->DecodeRow(out);
        }
    }

    // Count bytes: 0..127 copy the next n + 1 bytes, -1..-127 repeat the next byte 1 - n times,
    // -128 is nothing.
    bool PackBitsRow(uint8_t* out) {
        // A row is complete when exactly rowBytes_ bytes have been produced; a run that would
        // cross the end of the row fails it. Count byte 0x02 copies three bytes, and 0xFE, which
        // is -2, repeats the next byte three times.
        size_t done = 0;
        while (done < rowBytes_) {
            const int count = input_.Next();
            if (count < 0) return false;
            const auto n = int8_t(count);
            if (n == -128) continue;
            if (n >= 0) {
                const size_t length = size_t(n) + 1;
                // The length is compared with the space left before anything is read, so a bad
                // count cannot write past the row.
                if (length > rowBytes_ - done || input_.Read(out + done, length) != length) return false;
                done += length;
                continue;
            }
            const size_t length = size_t(1 - n);
            const int value = input_.Next();
            if (value < 0 || length > rowBytes_ - done) return false;
            std::memset(out + done, value, length);
            done += length;
        }
        return true;
    }

    // Horizontal differencing (TIFF 6.0, section 14): each sample is stored as its difference from
    // the same sample of the pixel to its left.
    void UndoPredictor(uint8_t* row) const {
        // Works from left to right, because each sum needs the neighbour already restored; the
        // first pixel stays as stored. With three samples, 10 20 30 followed by 5 0 255 gives 15
        // 20 29 for the second pixel, as sums wrap at 256.
        const size_t samples = page_.samplesPerPlanePixel();
        if (page_.bitsPerSample == 8) {
            for (size_t i = samples; i < rowBytes_; ++i)
                row[i] = uint8_t(row[i] + row[i - samples]);
        } else if (page_.bitsPerSample == 16) {
            // Adds whole 16-bit samples so that a carry passes between the bytes: 0x00FF plus
            // 0x0001 gives 0x0100. Results go back in the file's byte order, which the later
            // colour conversion expects.
            const size_t count = rowBytes_ / 2;
            auto get = [&](size_t i) {
                return page_.bigEndian ? unsigned(row[2 * i] << 8 | row[2 * i + 1])
                                       : unsigned(row[2 * i] | row[2 * i + 1] << 8);
            };
            auto put = [&](size_t i, unsigned v) {
                const uint8_t high = uint8_t(v >> 8), low = uint8_t(v);
                row[2 * i] = page_.bigEndian ? high : low;
                row[2 * i + 1] = page_.bigEndian ? low : high;
            };
            for (size_t i = samples; i < count; ++i)
                put(i, (get(i) + get(i - samples)) & 0xFFFF);
        }
    }

    const TiffPage& page_;
    size_t rowBytes_;
    SegmentInput input_;
    std::optional<LzwDecoder> lzw_;
    std::optional<FaxDecoder> fax_;
};

// The depth of the Dib that a page becomes; 24 stands for RGB565 through the sink.
int OutputDepth(uint32_t pixelBits) {
    // Two-bit pixels get a 4-bit Dib, into which TakeRow expands them. An 8-bit grey page stays at
    // 8, while three samples of 8 bits make 24.
    return pixelBits >= 9 ? 24 : pixelBits >= 5 ? 8 : pixelBits >= 2 ? 4 : 1;
}

// CMYK samples (8 or 16 bits) as blue, green, red bytes.
void CmykToBgr(const uint8_t* in, uint8_t* out, uint32_t width, const TiffPage& page) {
    const bool wide = page.bitsPerSample == 16;
    const size_t stride = size_t(page.samplesPerPixel) * (wide ? 2 : 1);
    const int32_t top = wide ? 0xFFFF : 0xFF;
    auto sample = [&](const uint8_t* p, int i) {
        return wide ? int32_t(page.bigEndian ? p[2 * i] << 8 | p[2 * i + 1] : p[2 * i] | p[2 * i + 1] << 8)
                    : int32_t(p[i]);
    };
    for (uint32_t x = 0; x < width; ++x, in += stride, out += kBgrBytes) {
        // Black lowers the white level first, then each ink takes its share of what is left. For
        // 8-bit cyan 51, magenta 0, yellow 255 and black 55, white is 200, so red is 200 - 40 =
        // 160, green 200 and blue 0. Samples of 16 bits are computed at full width and keep their
        // high byte.
        const int32_t white = top - sample(in, 3);
        auto channel = [&](int32_t ink) {
            const int32_t v = std::max(0, white - MulDivRound(ink, white, top));
            return uint8_t(wide ? v >> 8 : v);
        };
        out[0] = channel(sample(in, 2));
        out[1] = channel(sample(in, 1));
        out[2] = channel(sample(in, 0));
    }
}

// A chunky row of a page deeper than 8 bits as blue, green, red bytes.
void ToBgr(const uint8_t* in, uint8_t* out, uint32_t width, const TiffPage& page) {
    // Four samples are required because CmykToBgr reads sample 3 as black.
    if (page.photometric == TiffPhotometric::Cmyk && page.samplesPerPixel >= 4) {
        CmykToBgr(in, out, width, page);
        return;
    }
    const size_t sampleBytes = page.bitsPerSample == 16 ? 2 : page.bitsPerSample == 8 ? 1 : 0;
    if (sampleBytes == 0) {
        std::memset(out, 0, size_t(width) * kBgrBytes);  // no conversion for other sample sizes
        return;
    }
    // Of a 16-bit sample only the high byte counts, which comes first in a big-endian file.
    const size_t high = sampleBytes == 2 && !page.bigEndian ? 1 : 0;
    // The stride covers all samples of a pixel, so any after the third are stepped over. In
    // little-endian 16-bit RGB, red, green and blue come from bytes 1, 3 and 5 of each six.
    const size_t stride = sampleBytes * page.samplesPerPixel;
    // With one or two samples, the first serves as grey for all three channels.
    const bool colour = page.samplesPerPixel >= 3;
    for (uint32_t x = 0; x < width; ++x, in += stride, out += kBgrBytes) {
        const uint8_t red = in[high];
        out[0] = colour ? in[2 * sampleBytes + high] : red;
        out[1] = colour ? in[sampleBytes + high] : red;
        out[2] = red;
    }
}

// Decodes one page. Decode reads the directory, sizes the output and the buffers, then lets
// ReadStrips or ReadTiledRows pass source rows in order to TakeRow, which fills dib_ and advances
// outRow_.
class TiffDecoder {
  public:
    TiffDecoder(ImageStream& stream, const DecodeArgs& args) : stream_(stream), args_(args) {}

    DibPtr Decode();

  private:
    bool CreateOutput();
    void SetDibPalette();
    bool AllocateRows();
    bool ReadStrips();
    bool ReadTiledRows();
    // Takes the next source row of the page, assembled from its planes.
    void TakeRow(uint32_t y, const uint8_t* const* planeRows);
    // Reduction can leave source rows over once the Dib is full; both readers test this before a
    // row is taken, so TakeRow does not write below the last one.
    bool finished() const { return outRow_ >= dib_->height(); }

    ImageStream& stream_;
    const DecodeArgs& args_;
    TiffPage page_;
    ScanlineSink sink_;
    DibPtr dib_;
    int depth_ = 1;
    int outRow_ = 0;
    int interval_ = 1;
    Vector<uint8_t> chunky_;  // one source row, samples interleaved
    Vector<uint8_t> group_;   // boxHeight rows of blue, green, red bytes
};

DibPtr TiffDecoder::Decode() {
    // Page numbers start at 1; zero and negative requests become the first page, and ReadTiffPage
    // clamps those past the end.
    if (!ReadTiffPage(stream_, uint32_t(std::max(args_.page, 1)), page_)) {
        ReportRefusedPage(page_);
        return nullptr;
    }
    // The order matters: AllocateRows needs the depth and the box height that CreateOutput
    // settles.
    if (!CreateOutput() || !AllocateRows()) {
        dib_.reset();
        ReportImageError(kImageOutOfMemory);
        return nullptr;
    }
    SetDibPalette();
    interval_ = ProgressInterval(int(std::min<uint32_t>(page_.height, INT32_MAX)));
    if (!(page_.tiled() ? ReadTiledRows() : ReadStrips())) {
        dib_.reset();
        ReportImageError(kImageOutOfMemory);
        return nullptr;
    }
    // The key is applied after all rows are in place, since it works on the finished Dib.
    if (args_.colourKey && *args_.colourKey != kNoColor)
        sink_.ApplyColourKey(*dib_, *args_.colourKey, kNoTransparentIndex);
    // dib_ is a member, which a return statement would not move from by itself.
    return std::move(dib_);
}

bool TiffDecoder::CreateOutput() {
    // The sides are passed on as int below, so larger values have to be refused first.
    if (page_.width > uint32_t(INT32_MAX) || page_.height > uint32_t(INT32_MAX)) return false;
    depth_ = OutputDepth(page_.pixelBits());
    const auto size = sink_.ChooseBoxFactors(
        int(page_.width), int(page_.height), RequestedSide(args_.width, args_.sizePercent),
        RequestedSide(args_.height, args_.sizePercent), depth_, args_.sizePercent);
    // Rounds a row up to whole bytes: 100 pixels at 1 bit take 13. The product is checked against
    // half the heap limit before CreateDib is asked for the memory.
    const uint64_t rowBytes = (uint64_t(depth_) * uint64_t(size.width) + 7) / 8;
    const auto bytes = CheckedMul(rowBytes, uint64_t(size.height));
    if (!bytes || *bytes > GetHeapLimit() / 2) return false;
    dib_ = CreateDib(size.width, size.height, depth_ == 24 ? 16 : depth_);
    return dib_ != nullptr;
}

// Colour maps hold 16-bit values; grey levels run from black to white whatever the sample size.
void TiffDecoder::SetDibPalette() {
    if (!dib_->isPaletted()) return;
    auto table = DibColorTable(*dib_);
    // Levels follow the source depth, not the Dib's: a 2-bit page in a 4-bit Dib fills four
    // entries with 0, 85, 170 and 255. Settle refuses zero bits or samples, so there are at least
    // two entries and the division below is defined.
    const size_t sourceEntries = size_t(1) << std::min<uint32_t>(page_.pixelBits(), 8);
    const size_t count = std::min(table.size(), sourceEntries);
    const bool mapped = page_.photometric == TiffPhotometric::Palette && !page_.colorMap.empty();
    // The map holds all reds, then all greens, then all blues. With 48 values a plane has 16, so
    // entry 5 takes its red at 5, green at 21 and blue at 37, keeping the high byte of each.
    const size_t plane = page_.colorMap.size() / 3;
    for (size_t i = 0; i < count; ++i) {
        if (mapped) {
            table[i] = {.blue = uint8_t(page_.colorMap[2 * plane + i] >> 8),
                        .green = uint8_t(page_.colorMap[plane + i] >> 8),
                        .red = uint8_t(page_.colorMap[i] >> 8),
                        .reserved = 0};
        } else {
            const auto level = uint8_t(i * 255 / (sourceEntries - 1));
            table[i] = {level, level, level, 0};
        }
    }
}

bool TiffDecoder::AllocateRows() {
    // One packed source row, rounded up to whole bytes, plus four spare ones: TakeRow may copy a
    // full Dib stride, which can be longer than the packed row.
    const uint64_t chunkyBytes = (uint64_t(page_.pixelBits()) * page_.width + 7) / 8 + 4;
    if (chunkyBytes > GetHeapLimit() / 4) return false;
    chunky_.resize(size_t(chunkyBytes));
    if (depth_ == 24) {
        // Room for one box of rows at source width, as reduction happens after the conversion to
        // BGR: 1000 pixels and a box height of 2 take 6000 bytes.
        const auto bytes = CheckedMul(uint64_t(page_.width) * kBgrBytes, uint64_t(sink_.boxHeight()));
        if (!bytes || *bytes > GetHeapLimit() / 4) return false;
        group_.resize(size_t(*bytes));
    }
    return true;
}

void TiffDecoder::TakeRow(uint32_t y, const uint8_t* const* planeRows) {
    const uint8_t* row = planeRows[0];
    if (page_.planes() > 1) {
        // Settle admits planar pages only with 8 or 16 bits a sample, so this is 1 or 2 and
        // samples can be interleaved as whole bytes.
        const size_t sampleBytes = page_.bitsPerSample / 8;
        const uint32_t planes = page_.planes();
        uint8_t* out = chunky_.data();
        for (uint32_t x = 0; x < page_.width; ++x)
            for (uint32_t p = 0; p < planes; ++p, out += sampleBytes)
                std::memcpy(out, planeRows[p] + size_t(x) * sampleBytes, sampleBytes);
        row = chunky_.data();
    }
    if (depth_ != 24) {
        uint8_t* out = DibRow(*dib_, outRow_);
        if (page_.pixelBits() == 2)
            ExpandRow2To4(out, row, int(page_.width));
        else
            std::memcpy(out, row, std::min<size_t>(GetDibRowStride(*dib_), chunky_.size()));
        ++outRow_;
        return;
    }
    const int box = sink_.boxHeight();
    const size_t stride = size_t(page_.width) * kBgrBytes;
    // Rows collect in group_ until a box is full. With a box height of 3, rows 0 and 1 are only
    // stored and row 2 completes the first output row. An incomplete last group produces no
    // output.
    ToBgr(row, group_.data() + size_t(y % uint32_t(box)) * stride, page_.width, page_);
    if ((y + 1) % uint32_t(box) != 0) return;
    const SourceBlock block{.bytes = group_,
                            .stride = stride,
                            .count = dib_->width(),
                            .boxWidth = sink_.boxWidth(),
                            .boxHeight = box};
    sink_.RowFromBgr(DibRow16(*dib_, outRow_), block, kBgrBytes);
    ++outRow_;
}

// A row needs all planes at once, but their strips lie apart in the file, so each plane has its
// own reader and all of them advance row by row together.
bool TiffDecoder::ReadStrips() {
    const uint32_t planes = page_.planes();
    Vector<std::unique_ptr<PlaneRows>> readers;
    Vector<Vector<uint8_t>> rows(planes);
    // Eight pointers are enough, as Settle limits a page to five samples per pixel.
    std::array<const uint8_t*, 8> rowPointers{};
    for (uint32_t p = 0; p < planes; ++p) {
        readers.push_back(std::make_unique<PlaneRows>(stream_, page_, page_.width));
        if (!readers.back()->valid()) return false;
        rows[p].resize(readers.back()->rowBytes() + 4);
        rowPointers[p] = rows[p].data();
    }
    // TakeRow may copy as many bytes as chunky_ holds, so the single plane's buffer must be at
    // least that long. Resizing can move it, hence the pointer is taken again.
    if (planes == 1)
        rows[0].resize(std::max(rows[0].size(), chunky_.size())), rowPointers[0] = rows[0].data();
    const uint32_t strips = page_.stripsPerPlane();
    for (uint32_t y = 0; y < page_.height && !finished(); ++y) {
        if (y % uint32_t(interval_) == 0) OpenEndedProgressStep();
        for (uint32_t p = 0; p < planes; ++p) {
            // Offsets run plane after plane. With 100 rows in strips of 40 there are three strips
            // a plane, so row 80 of plane 1 starts segment 1 * 3 + 2 = 5. Settle has made
            // rowsPerStrip nonzero.
            if (y % page_.rowsPerStrip == 0)
                readers[p]->Begin(page_.segmentOffsets[p * strips + y / page_.rowsPerStrip]);
            if (!readers[p]->DecodeRow(rows[p].data())) return false;
        }
        TakeRow(y, rowPointers.data());
    }
    return true;
}

// Decodes one row of tiles at a time, for all planes, into a band where the tiles lie side by
// side, and then takes whole picture rows from it. One PlaneRows serves all tiles, since each is
// decoded to its end before the next begins.
bool TiffDecoder::ReadTiledRows() {
    const uint32_t planes = page_.planes(), across = page_.tilesAcross(), down = page_.tilesDown();
    PlaneRows tileRows(stream_, page_, page_.tileWidth);
    if (!tileRows.valid()) return false;
    const size_t tileBytes = tileRows.rowBytes();
    const auto bandStride = CheckedMul(tileBytes, across);
    const auto bandBytes = bandStride ? CheckedMul(*bandStride * page_.tileLength, planes) : std::nullopt;
    if (!bandBytes || *bandBytes > GetHeapLimit() / 4) return false;
    Vector<uint8_t> band(size_t(*bandBytes) + 4);
    Vector<uint8_t> scratch(tileBytes + 4);
    std::array<const uint8_t*, 8> rowPointers{};
    for (uint32_t ty = 0; ty < down && !finished(); ++ty) {
        for (uint32_t p = 0; p < planes; ++p)
            for (uint32_t tx = 0; tx < across; ++tx) {
                // Tiles are numbered across, then down, then by plane. With four across and three
                // down, the last tile of plane 1 is (1 * 3 + 2) * 4 + 3 = 23.
                tileRows.Begin(page_.segmentOffsets[(p * down + ty) * across + tx]);
                uint8_t* at =
                    band.data() + size_t(p) * *bandStride * page_.tileLength + size_t(tx) * tileBytes;
                for (uint32_t r = 0; r < page_.tileLength; ++r) {
                    if (!tileRows.DecodeRow(scratch.data())) return false;
                    // Only the tile's own bytes are copied, so the spare end of scratch does not
                    // reach the next tile.
                    std::memcpy(at + size_t(r) * *bandStride, scratch.data(), tileBytes);
                }
            }
        const uint32_t top = ty * page_.tileLength;
        // Tiles keep their full length at the bottom of the page, so padding rows are decoded but
        // not taken: at height 100 and tile length 64, the second band supplies rows 64 to 99.
        for (uint32_t r = 0; r < page_.tileLength && top + r < page_.height && !finished(); ++r) {
            if ((top + r) % uint32_t(interval_) == 0) OpenEndedProgressStep();
            for (uint32_t p = 0; p < planes; ++p)
                rowPointers[p] = band.data() + (size_t(p) * page_.tileLength + r) * *bandStride;
            TakeRow(top + r, rowPointers.data());
        }
    }
    return true;
}

// Dots per inch from a resolution and its unit.
int32_t ResolutionToDpi(const TiffRational& r, bool centimetres) {
    const double perUnit = double(r.numerator) / r.denominator;
    constexpr double kCentimetresPerInch = 2.54;
    // The added half rounds to the nearest whole number: 11811/100 per centimetre is 299.9994 per
    // inch and gives 300.
    return SaturateCast<int32_t>(centimetres ? perUnit * kCentimetresPerInch + 0.5 : perUnit + 0.5);
}

}  // namespace

DibPtr DecodeTiff(const PictureSource& source, const DecodeArgs& args) {
    // Declared before the decoder, which keeps a reference to it, so the stream is destroyed after
    // the decoder.
    ImageStreamPtr stream = OpenPictureStream(source);
    if (!stream) return nullptr;
    TiffDecoder decoder(*stream, args);
    return decoder.Decode();
}

bool GetTiffInfo(const PictureSource& source, ImageInfo& info) {
    ImageStreamPtr stream = OpenPictureStream(source);
    if (!stream) return false;
    TiffPage page;
    const auto pages = CountTiffPages(*stream);
    // Size, depth and resolution describe the first page, whatever the number of pages.
    if (!pages || !ReadTiffPage(*stream, 1, page) || page.width > uint32_t(INT32_MAX) ||
        page.height > uint32_t(INT32_MAX)) {
        ReportRefusedPage(page);
        return false;
    }
    info.type = ImageType::Tiff;
    info.width = int32_t(page.width);
    info.height = int32_t(page.height);
    info.dpiX = ResolutionToDpi(page.xResolution, page.centimetres);
    info.dpiY = ResolutionToDpi(page.yResolution, page.centimetres);
    // Five samples of 16 bits, the most that Settle admits, make 80, which fits the byte.
    info.bitsPerPixel = uint8_t(page.pixelBits());
    info.pageCount = *pages;
    info.transparentIndex = -1;
    return true;
}

}  // namespace kx
