/*
 * Walks a TIFF file's chain of directories and turns one of them into a checked TiffPage.
 * ReadTiffPage counts the pages first, skips to the wanted directory, passes its entries through
 * ReadTag and ends in Settle, which tests the values against each other. These steps share the
 * stream's position and byte order: the header must be read before other numbers, and code that
 * follows an offset must return to the next entry. A refused compression or photometric value
 * stays in the page, so that the caller can name it.
 */
#include "image/codecs/tiff_directory.h"

#include <algorithm>
#include <array>

#include "base/checked.h"
#include "image/image_stream.h"

namespace kx {
namespace {

constexpr uint16_t kLittleEndianMark = 0x4949;  // "II"
constexpr uint16_t kBigEndianMark = 0x4D4D;     // "MM"
// Two bytes of tag, two of type, four of count and four of value or offset.
constexpr uint32_t kEntryBytes = 12;
constexpr uint32_t kMaxBitsPerSample = 16;
// Also bounds the number of planes, for which the decoder keeps fixed arrays of row pointers.
constexpr uint32_t kMaxSamplesPerPixel = 5;

// The fixed underlying type lets a Tag hold any 16-bit number from a file; ReadTag passes over
// those not listed.
enum class Tag : uint16_t {
    ImageWidth = 256,
    ImageLength = 257,
    BitsPerSample = 258,
    Compression = 259,
    Photometric = 262,
    FillOrder = 266,
    StripOffsets = 273,
    SamplesPerPixel = 277,
    RowsPerStrip = 278,
    XResolution = 282,
    YResolution = 283,
    PlanarConfiguration = 284,
    T4Options = 292,
    ResolutionUnit = 296,
    Predictor = 317,
    ColorMap = 320,
    TileWidth = 322,
    TileLength = 323,
    TileOffsets = 324,
};

enum class FieldType : uint16_t { Byte = 1, Ascii = 2, Short = 3, Long = 4, Rational = 5 };

struct Entry {
    Tag tag;
    FieldType type;
    uint32_t count;
    std::array<uint8_t, 4> value;  // as stored: inline values or an offset
};

// 0 marks a type not listed here, which Values refuses.
uint32_t TypeBytes(FieldType type) {
    switch (type) {
        case FieldType::Byte:
        case FieldType::Ascii:
            return 1;
        case FieldType::Short:
            return 2;
        case FieldType::Long:
            return 4;
        case FieldType::Rational:
            return 8;
    }
    return 0;
}

class DirectoryReader {
  public:
    explicit DirectoryReader(ImageStream& stream) : stream_(stream) {}

    // Decodes bytes already in memory in the file's order: 01 02 is 0x0201 in a little-endian file
    // and 0x0102 in a big-endian one.
    uint16_t U16(const uint8_t* p) const {
        return stream_.littleEndian() ? uint16_t(p[0] | p[1] << 8) : uint16_t(p[0] << 8 | p[1]);
    }
    uint32_t U32(const uint8_t* p) const {
        return stream_.littleEndian() ? uint32_t(U16(p)) | uint32_t(U16(p + 2)) << 16
                                      : uint32_t(U16(p)) << 16 | uint32_t(U16(p + 2));
    }

    // Consumes one whole entry. The value stays as raw bytes because its meaning depends on the
    // type and count, which Value, Values and Rational interpret later.
    std::optional<Entry> ReadEntry() {
        Entry e{};
        e.tag = Tag(stream_.ReadU16());
        e.type = FieldType(stream_.ReadU16());
        e.count = stream_.ReadU32();
        if (stream_.Read(e.value.data(), e.value.size()) != e.value.size()) return std::nullopt;
        return e;
    }

    // The first value of an entry of whole numbers.
    uint32_t Value(const Entry& e) const {
        // Short values sit at the front of the four-byte field in both byte orders, so the type
        // decides how much to read. Big-endian bytes 00 05 00 00 are the short 5; read as a long
        // they would be 327680.
        switch (e.type) {
            case FieldType::Byte:
                return e.value[0];
            case FieldType::Short:
                return U16(e.value.data());
            default:
                return U32(e.value.data());
        }
    }

    // Every value of an entry of whole numbers: inline when they fit in four bytes, else at the
    // offset. Nothing when the values would run past the file.
    bool Values(const Entry& e, Vector<uint32_t>& out, uint32_t limit) const {
        const uint32_t size = TypeBytes(e.type);
        // Rationals are refused by their size of 8. The limit on the count bounds the buffer
        // before it is allocated.
        if (size == 0 || size > 4 || e.count == 0 || e.count > limit) return false;
        const uint64_t bytes = uint64_t(size) * e.count;
        Vector<uint8_t> raw(static_cast<size_t>(bytes));
        // Two shorts fill the four bytes and are inline; three need six bytes, so the field then
        // holds their offset.
        if (bytes <= 4) {
            std::copy_n(e.value.begin(), size_t(bytes), raw.begin());
        } else {
            const uint32_t offset = U32(e.value.data());
            // The caller is in the middle of the directory, so the position is put back after the
            // values are read. The failure path leaves it, since a false result ends the reading
            // of the page.
            const uint64_t at = stream_.Tell();
            if (!CheckedAdd(offset, bytes) || offset + bytes > stream_.size() || !stream_.SeekTo(offset) ||
                stream_.Read(raw.data(), raw.size()) != raw.size())
                return false;
            stream_.SeekTo(at);
        }
        out.resize(e.count);
        for (uint32_t i = 0; i < e.count; ++i) {
            const uint8_t* p = raw.data() + size_t(i) * size;
            out[i] = size == 1 ? *p : size == 2 ? U16(p) : U32(p);
        }
        return true;
    }

    // Resolution is optional for decoding, so failure leaves out untouched and still answers true.
    // Both paths return to the entry after this one.
    bool Rational(const Entry& e, TiffRational& out) const {
        const uint32_t offset = U32(e.value.data());
        const uint64_t at = stream_.Tell();
        std::array<uint8_t, 8> raw{};
        if (e.type != FieldType::Rational || !stream_.SeekTo(offset) || stream_.Read(raw.data(), 8) != 8) {
            stream_.SeekTo(at);
            return true;  // an unreadable resolution keeps the default
        }
        stream_.SeekTo(at);
        out.numerator = U32(raw.data());
        // A zero denominator becomes 1, so that ResolutionToDpi can divide by it.
        out.denominator = std::max(U32(raw.data() + 4), 1u);
        return true;
    }

    ImageStream& stream_;
};

// The largest array a page may hold: one entry per byte of the file is more than any can need.
uint32_t ArrayLimit(const ImageStream& stream) {
    return uint32_t(std::min<uint64_t>(stream.size(), UINT32_MAX));
}

// Stores one entry in the page; false refuses the whole page. Unlisted tags fall through the
// switch and are accepted. For entries holding arrays, v may be an offset, so those cases go
// through Values instead.
bool ReadTag(DirectoryReader& r, const Entry& e, TiffPage& page, Vector<uint32_t>& stripOffsets) {
    const uint32_t v = r.Value(e);
    switch (e.tag) {
        case Tag::ImageWidth:
            page.width = v;
            return v != 0;
        case Tag::ImageLength:
            page.height = v;
            return v != 0;
        case Tag::BitsPerSample: {
            if (e.count == 1) {
                page.bitsPerSample = v;
                break;
            }
            Vector<uint32_t> bits;
            if ((e.count != 3 && e.count != 4) || !r.Values(e, bits, 4)) return false;
            // The page has a single depth for all samples, so unequal ones such as 5, 6, 5 are
            // refused.
            if (bits[0] != bits[1] || bits[1] != bits[2]) return false;
            page.bitsPerSample = bits[0];
            break;
        }
        case Tag::Compression:
            // Stored before the test, so that ReportRefusedPage can name a refused scheme.
            page.compression = TiffCompression(v);
            return IsReadTiffCompression(page.compression);
        case Tag::Photometric:
            page.photometric = TiffPhotometric(v);
            return IsReadTiffPhotometric(page.photometric);
        case Tag::FillOrder:
            page.reverseBits = v == 2;
            break;
        case Tag::StripOffsets:
            // Kept apart from the tile offsets, because whether the page is tiled is known only
            // after the last entry; Settle then chooses.
            return r.Values(e, stripOffsets, ArrayLimit(r.stream_));
        case Tag::TileOffsets:
            return r.Values(e, page.segmentOffsets, ArrayLimit(r.stream_));
        case Tag::SamplesPerPixel:
            page.samplesPerPixel = v;
            break;
        case Tag::RowsPerStrip:
            page.rowsPerStrip = v;
            break;
        case Tag::XResolution:
            return r.Rational(e, page.xResolution);
        case Tag::YResolution:
            return r.Rational(e, page.yResolution);
        case Tag::PlanarConfiguration:
            // Settle clears planar for one-bit samples, so an odd value does no harm there. The
            // test relies on BitsPerSample having been read already; TIFF sorts entries by tag,
            // and 258 comes before 284.
            if (v != 1 && v != 2) return page.bitsPerSample < 2;
            page.planar = v == 2;
            break;
        case Tag::T4Options:
            page.t4Options = v;
            break;
        case Tag::ResolutionUnit:
            page.centimetres = v == 3;
            break;
        case Tag::Predictor:
            page.horizontalPredictor = v == 2;
            return v == 1 || v == 2;
        case Tag::ColorMap: {
            Vector<uint32_t> map;
            // Three planes of 65536 entries are the most that 16-bit samples can address.
            if (!r.Values(e, map, 3 * 65536)) return false;
            page.colorMap.assign(map.begin(), map.end());
            break;
        }
        case Tag::TileWidth:
            page.tileWidth = v;
            return v != 0;
        case Tag::TileLength:
            page.tileLength = v;
            return v != 0;
    }
    return true;
}

// The checks that need the whole directory, and the values derived from it.
bool Settle(TiffPage& page, Vector<uint32_t>& stripOffsets) {
    // These ranges come first because later steps build on them, such as the shift by
    // bitsPerSample below.
    if (page.bitsPerSample == 0 || page.bitsPerSample > kMaxBitsPerSample || page.samplesPerPixel == 0 ||
        page.samplesPerPixel > kMaxSamplesPerPixel)
        return false;
    // One-bit samples are read as chunky, and a single sample has one plane in either layout.
    if (page.bitsPerSample < 2) page.planar = false;
    if (page.samplesPerPixel == 1) page.planar = false;
    // The decoder interleaves planes by whole bytes.
    if (page.planar && page.bitsPerSample != 8 && page.bitsPerSample != 16) return false;
    if (page.twoDimensionalGroup3()) return false;
    // CCITT codes describe runs of black and white, so a pixel can have just one bit.
    if (page.ccitt() && page.pixelBits() != 1) return false;
    // Tiles need both sides; one without the other is neither a tiled page nor one in strips.
    if ((page.tileWidth == 0) != (page.tileLength == 0)) return false;
    // Without tile offsets, the strip offsets serve for the tiles.
    if (!page.tiled() || page.segmentOffsets.empty()) page.segmentOffsets = std::move(stripOffsets);
    if (page.segmentOffsets.empty()) return false;
    uint64_t segments = 0;
    if (page.tiled()) {
        segments = uint64_t(page.tilesAcross()) * page.tilesDown() * page.planes();
    } else {
        // RowsPerStrip 0 or beyond the picture means one strip.
        if (page.rowsPerStrip == 0 || page.rowsPerStrip > page.height) page.rowsPerStrip = page.height;
        // A lone strip holds all the rows there are, so the page shrinks to it: height 100 with 40
        // rows per strip and one offset becomes height 40, where the count below would otherwise
        // refuse it.
        if (page.segmentOffsets.size() == 1 && page.planes() == 1) page.height = page.rowsPerStrip;
        segments = uint64_t(page.stripsPerPlane()) * page.planes();
    }
    // The decoder indexes segmentOffsets without a test of its own and relies on this one. Surplus
    // offsets are ignored.
    if (segments > page.segmentOffsets.size()) return false;
    const size_t mapEntries = size_t(1) << page.bitsPerSample;
    if (!page.colorMap.empty() && page.colorMap.size() < 3 * mapEntries)
        page.colorMap.resize(3 * mapEntries, 0);  // missing entries are black
    return true;
}

}  // namespace

bool IsReadTiffCompression(TiffCompression compression) {
    switch (compression) {
        case TiffCompression::None:
        case TiffCompression::ModifiedHuffman:
        case TiffCompression::Group3:
        case TiffCompression::Group4:
        case TiffCompression::Lzw:
        case TiffCompression::PackBits:
            return true;
    }
    // Reached by numbers outside the list, which the enum can hold because files supply them.
    return false;
}

const char* TiffCompressionName(TiffCompression compression) {
    // The registered compressions a writer is likely to use that the decoder does not read.
    static constexpr struct {
        uint32_t code;
        const char* name;
    } kNames[] = {
        {6, "old-style JPEG"}, {7, "JPEG"},     {8, "Deflate"},       {32946, "Deflate"}, {34661, "JBIG"},
        {34712, "JPEG 2000"},  {34925, "LZMA"}, {50000, "Zstandard"}, {50001, "WebP"},
    };
    for (const auto& [code, name] : kNames)
        if (code == uint32_t(compression)) return name;
    return "a scheme it does not know";
}

bool IsReadTiffPhotometric(TiffPhotometric photometric) {
    switch (photometric) {
        case TiffPhotometric::WhiteIsZero:
        case TiffPhotometric::BlackIsZero:
        case TiffPhotometric::Rgb:
        case TiffPhotometric::Palette:
        case TiffPhotometric::Cmyk:
            return true;
    }
    return false;
}

const char* TiffPhotometricName(TiffPhotometric photometric) {
    static constexpr struct {
        uint32_t code;
        const char* name;
    } kNames[] = {
        {4, "a transparency mask"}, {6, "YCbCr colour"},       {8, "CIE L*a*b* colour"},
        {9, "ICC L*a*b* colour"},   {10, "ITU L*a*b* colour"}, {32844, "LogL colour"},
        {32845, "LogLuv colour"},
    };
    for (const auto& [code, name] : kNames)
        if (code == uint32_t(photometric)) return name;
    return "a colour space it does not know";
}

bool ReadTiffHeader(ImageStream& stream, uint32_t& firstDirectory) {
    if (!stream.SeekTo(0)) return false;
    // Both marks consist of two equal bytes and read the same in either order, so any setting
    // serves until the mark has chosen the real one.
    stream.setLittleEndian(true);
    const uint16_t mark = stream.ReadU16();
    if (mark != kLittleEndianMark && mark != kBigEndianMark) return false;
    stream.setLittleEndian(mark == kLittleEndianMark);
    stream.ReadU16();  // 42
    firstDirectory = stream.ReadU32();
    return !stream.atEnd();
}

std::optional<uint32_t> CountTiffPages(ImageStream& stream) {
    uint32_t offset = 0;
    if (!ReadTiffHeader(stream, offset)) return std::nullopt;
    Vector<uint32_t> visited;
    while (offset != 0) {
        // Offsets come from the file and could form a loop; a directory seen before, or more
        // directories than the limit, makes the chain invalid.
        if (visited.size() >= size_t(kMaxTiffDirectories) ||
            std::find(visited.begin(), visited.end(), offset) != visited.end() || !stream.SeekTo(offset))
            return std::nullopt;
        visited.push_back(offset);
        const uint16_t entries = stream.ReadU16();
        if (entries < 1 || !stream.Skip(uint64_t(entries) * kEntryBytes)) return std::nullopt;
        // The next directory's offset follows directly after the entries; 0 ends the chain.
        offset = stream.ReadU32();
        if (stream.atEnd() && offset != 0) return std::nullopt;
    }
    return uint32_t(visited.size());
}

bool ReadTiffPage(ImageStream& stream, uint32_t page, TiffPage& out) {
    const auto pages = CountTiffPages(stream);
    if (!pages) return false;
    // A request past the end gives the last page: 9 of 4 becomes 4.
    page = std::clamp<uint32_t>(page, 1, *pages);
    uint32_t offset = 0;
    ReadTiffHeader(stream, offset);
    // CountTiffPages has just walked this same chain successfully, so the seeks and skips are not
    // tested again. Page 3 passes over two directories.
    for (uint32_t skipped = 1; skipped < page; ++skipped) {
        stream.SeekTo(offset);
        stream.Skip(uint64_t(stream.ReadU16()) * kEntryBytes);
        offset = stream.ReadU32();
    }
    if (!stream.SeekTo(offset)) return false;
    // Starts from the defaults, so that tags absent from this directory keep them and nothing
    // remains from an earlier use of out.
    out = TiffPage{};
    // Recorded in the page because 16-bit samples follow the file's byte order too.
    out.bigEndian = !stream.littleEndian();
    DirectoryReader reader(stream);
    Vector<uint32_t> stripOffsets;
    // Entries are read one after another from the stream's position, which ReadTag must therefore
    // leave at the next entry.
    for (uint16_t n = stream.ReadU16(), i = 0; i < n; ++i) {
        const auto entry = reader.ReadEntry();
        if (!entry || !ReadTag(reader, *entry, out, stripOffsets)) return false;
    }
    return Settle(out, stripOffsets);
}

}  // namespace kx
