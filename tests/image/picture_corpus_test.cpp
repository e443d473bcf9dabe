// The BMP, GIF, PNG and TIFF pictures of the shared corpus, decoded at full size, against Pillow's
// reading of them in RGB565. Skipped without the corpus or without Pillow.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/engine_state.h"
#include "image/decode.h"
#include "support/test_paths.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

struct CorpusPicture {
    fs::path path;
    std::string unsupported;  // why the engine refuses it by design, or empty
};

std::vector<CorpusPicture> CorpusPictures(const std::string& folder) {
    std::vector<CorpusPicture> pictures;
    const auto corpus = test::CorpusDir();
    if (!corpus) return pictures;
    std::ifstream index(*corpus / "index.tsv");
    std::string line;
    while (std::getline(index, line)) {
        std::vector<std::string> fields;
        std::stringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');)
            fields.push_back(cell);
        if (fields.size() > 3 && fields[0].starts_with(folder + "/"))
            pictures.push_back({*corpus / fields[0], fields[3]});
    }
    return pictures;
}

std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Raster {
    int width = 0, height = 0;
    std::vector<uint16_t> pixels;
    std::vector<uint8_t> alpha;  // Pillow's, per pixel
};

const char* Python() {
    return fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

// Pillow's pixels, or nothing when Pillow is missing or refuses the picture.
std::optional<Raster> PillowRaster(const fs::path& picture) {
    const fs::path script = test::SourceDir() / "tests/image/pillow_rgb565.py";
    const std::string command =
        std::string(Python()) + " '" + script.string() + "' '" + picture.string() + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::vector<uint8_t> out;
    uint8_t chunk[65536];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        out.insert(out.end(), chunk, chunk + n);
    if (pclose(pipe) != 0 || out.size() < 8) return std::nullopt;
    Raster raster;
    std::memcpy(&raster.width, out.data(), 4);
    std::memcpy(&raster.height, out.data() + 4, 4);
    const size_t count = size_t(raster.width) * size_t(raster.height);
    if (out.size() != 8 + 3 * count) return std::nullopt;
    raster.pixels.resize(count);
    std::memcpy(raster.pixels.data(), out.data() + 8, count * 2);
    raster.alpha.assign(out.begin() + 8 + ptrdiff_t(count) * 2, out.end());
    return raster;
}

bool PillowAvailable() {
    const std::string command = std::string(Python()) + " -c 'import PIL' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

Raster ToRaster(const Dib& dib) {
    Raster raster{dib.width(), dib.height(), {}, {}};
    Rgb565Palette palette;
    if (dib.isPaletted()) BuildRgb565Palette(dib, palette);
    for (int y = 0; y < dib.height(); ++y)
        for (int x = 0; x < dib.width(); ++x)
            raster.pixels.push_back(dib.isPaletted() ? palette[DibIndexAt(DibRow(dib, y), dib.bitCount(), x)]
                                                     : DibRow16(dib, y)[x]);
    return raster;
}

// How far each field (red, green, blue) may be from Pillow's value.
struct Tolerance {
    int red = 0, green = 0, blue = 0;
};

bool Near(uint16_t a, uint16_t b, Tolerance t) {
    const auto field = [](uint16_t p, int shift, int mask) { return int(p >> shift & mask); };
    return std::abs(field(a, 11, 31) - field(b, 11, 31)) <= t.red &&
           std::abs(field(a, 5, 63) - field(b, 5, 63)) <= t.green &&
           std::abs(field(a, 0, 31) - field(b, 0, 31)) <= t.blue;
}

// True-colour BMP and TIFF rows are dithered to 5 and 6 bits. Five-bit green is widened with its
// lowest bit set, where Pillow repeats the top bit. Everything else converts exactly.
Tolerance ToleranceFor(const std::vector<uint8_t>& bytes, ImageType type, const Dib& dib) {
    if (type == ImageType::Tiff) return dib.isRgb565() ? Tolerance{2, 2, 2} : Tolerance{};
    if (type != ImageType::Bmp || bytes.size() < 34) return {};
    const int bits = bytes[28] | bytes[29] << 8;
    const uint32_t compression = bytes[30] | bytes[31] << 8;
    if (bits >= 24) return {2, 2, 2};
    if (bits == 16 && compression == 0) return {0, 1, 0};
    return {};
}

// Whether the run-length codes of a BMP hold a delta, which Pillow 9.4 misreads: it reads the two
// bytes of the delta twice and loses the rest of the picture, so it is no judge of such a file,
// whatever its name.
bool HoldsRleDelta(const std::vector<uint8_t>& bytes) {
    constexpr size_t kInfoAt = 14, kBitsAt = 28, kCompressionAt = 30;
    constexpr uint32_t kRle8 = 1, kRle4 = 2;
    if (bytes.size() < kInfoAt + 40 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    const auto u32 = [&](size_t at) {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
               uint32_t(bytes[at + 3]) << 24;
    };
    const uint32_t compression = u32(kCompressionAt), bits = bytes[kBitsAt];
    if (!(compression == kRle8 && bits == 8) && !(compression == kRle4 && bits == 4)) return false;
    for (size_t at = u32(10); at + 1 < bytes.size();) {
        const uint8_t count = bytes[at], code = bytes[at + 1];
        at += 2;
        if (count > 0 || code == 0) continue;  // a run, or the end of a line
        if (code == 1) return false;           // the end of the bitmap
        if (code == 2) return true;
        const size_t absolute = compression == kRle4 ? (code + 1) / 2 : code;
        at += absolute + (absolute & 1);
    }
    return false;
}

DibPtr Decode(ImageType type, const PictureSource& source) {
    // PNG alpha goes to a mask so that the colours stay as the file holds them.
    DibPtr alpha;
    switch (type) {
        case ImageType::Bmp:
            return DecodeBmp(source, {});
        case ImageType::Gif:
            return DecodeGif(source, {});
        case ImageType::Png:
            return DecodePng(source, {.alphaMask = &alpha});
        default:
            return DecodeTiff(source, {});
    }
}

void ExpectAgreesWithPillow(const std::string& folder, ImageType type) {
    const auto pictures = CorpusPictures(folder);
    if (pictures.empty()) GTEST_SKIP() << "no corpus";
    if (!PillowAvailable()) GTEST_SKIP() << "no Pillow";
    int compared = 0, misread = 0;
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.path.filename().string());
        const auto bytes = ReadAll(picture.path);
        GetEngineState().lastError = kNoError;
        const auto source = PictureSource::FromMemory(bytes.data(), bytes.size());
        const DibPtr dib = Decode(type, source);
        if (!picture.unsupported.empty()) {
            EXPECT_EQ(dib, nullptr) << picture.unsupported;
            EXPECT_NE(GetEngineState().lastError, kNoError);
            continue;
        }
        ASSERT_NE(dib, nullptr) << GetEngineState().lastError;
        EXPECT_EQ(GetEngineState().lastError, kNoError);
        const bool pillowMisreads = type == ImageType::Bmp && HoldsRleDelta(bytes);
        misread += pillowMisreads;
        const auto expected = pillowMisreads ? std::nullopt : PillowRaster(picture.path);
        if (!expected) continue;  // nothing sound to compare with
        const Raster got = ToRaster(*dib);
        ASSERT_EQ(got.width, expected->width);
        ASSERT_EQ(got.height, expected->height);
        const Tolerance tolerance = ToleranceFor(bytes, type, *dib);
        // Where a PNG is not opaque the engine keys or keeps a mask, while Pillow shows the hidden
        // colour: only the opaque pixels are compared.
        const bool opaqueOnly = type == ImageType::Png;
        size_t wrong = 0, first = 0;
        for (size_t i = 0; i < got.pixels.size(); ++i) {
            if (opaqueOnly && expected->alpha[i] != 255) continue;
            if (!Near(got.pixels[i], expected->pixels[i], tolerance) && wrong++ == 0) first = i;
        }
        EXPECT_EQ(wrong, 0u) << "first at (" << first % size_t(got.width) << ", " << first / size_t(got.width)
                             << "): " << std::hex << got.pixels[first] << " for " << expected->pixels[first];
        ++compared;
    }
    if (compared == 0 && misread > 0) GTEST_SKIP() << "Pillow misreads every picture of the folder";
    EXPECT_GT(compared, 0);
}

TEST(PictureCorpus, BmpAgreesWithPillow) {
    ExpectAgreesWithPillow("bmp", ImageType::Bmp);
}

TEST(PictureCorpus, GifAgreesWithPillow) {
    ExpectAgreesWithPillow("gif", ImageType::Gif);
}

TEST(PictureCorpus, PngAgreesWithPillow) {
    ExpectAgreesWithPillow("png", ImageType::Png);
}

TEST(PictureCorpus, TiffAgreesWithPillow) {
    ExpectAgreesWithPillow("tiff", ImageType::Tiff);
}

// Damaged pictures decode to something or are refused with a reason; under the sanitizers this
// also shows that no byte outside the file or the bitmap is touched.
TEST(PictureCorpus, HostilePicturesDecodeOrAreRefused) {
    const auto hostile = CorpusPictures("hostile");
    int tried = 0;
    for (const auto& picture : hostile) {
        const auto extension = picture.path.extension();
        const bool bmp = extension == ".bmp", gif = extension == ".gif";
        if (!bmp && !gif) continue;
        SCOPED_TRACE(picture.path.filename().string());
        const auto bytes = ReadAll(picture.path);
        const auto source = PictureSource::FromMemory(bytes.data(), bytes.size());
        for (const DecodeArgs& args : {DecodeArgs{}, DecodeArgs{.width = 64, .height = 64}}) {
            GetEngineState().lastError = kNoError;
            const DibPtr dib = bmp ? DecodeBmp(source, args) : DecodeGif(source, args);
            if (!dib) {
                EXPECT_NE(GetEngineState().lastError, kNoError);
            }
        }
        ++tried;
    }
    if (tried == 0) GTEST_SKIP() << "no corpus";
}

}  // namespace
}  // namespace kx
