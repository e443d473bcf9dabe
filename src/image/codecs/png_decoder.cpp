// PNG pictures through libpng: paletted and grey pictures stay paletted at full size, colour ones
// become RGB565, and a picture reduced on the way always becomes RGB565 through the scanline sink.
// Alpha goes to an 8-bit mask when the caller takes one; otherwise pixels under half opacity are
// keyed. 16-bit samples are cut to their high byte, and an interlaced picture is assembled whole
// before its rows are emitted.
#include <algorithm>
#include <array>
#include <cstring>

#include "base/checked.h"
#include "base/heap.h"
#include "base/progress_step.h"
#include "image/codecs/codec_support.h"
#include "image/codecs/png_library.h"
#include "image/scanline_sink.h"

namespace kx {
namespace {

enum class PngColour { Grey, Palette, GreyAlpha, Rgb, Rgba };

constexpr uint8_t kGreyAlphaTransparentGrey = 240;
constexpr uint8_t kKeyedEntryGrey = 252;
// Pixels under this alpha are transparent when the picture has no mask to carry its alpha.
constexpr unsigned kHalfOpaque = 128;

struct PngLayout {
    uint32_t width = 0, height = 0;
    int sourceDepth = 0;  // bits per sample in the file
    int depth = 0;        // bits per sample as read: 16 is cut to 8
    int pixelBits = 0;    // of the file, all channels
    int passes = 1;
    PngColour colour = PngColour::Grey;
    uint32_t key = kNoColor;  // what the picture itself makes transparent
    size_t rowBytes = 0;
};

void ReadFromStream(png_structp png, png_bytep bytes, png_size_t n) {
    auto* stream = static_cast<ImageStream*>(png_get_io_ptr(png));
    if (stream->Read(bytes, n) != n) png_error(png, "Read Error!");
}

PngColour ColourOf(int colorType) {
    switch (colorType) {
        case PNG_COLOR_TYPE_PALETTE:
            return PngColour::Palette;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return PngColour::GreyAlpha;
        case PNG_COLOR_TYPE_RGB:
            return PngColour::Rgb;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return PngColour::Rgba;
        default:
            return PngColour::Grey;
    }
}

// The transparent key that the picture states: the last fully transparent palette entry, the tRNS
// grey, the mask-or-key of alpha pictures, or none.
uint32_t TransparencyOf(png_structp png, png_infop info, PngColour colour, int sourceDepth) {
    png_bytep alphas = nullptr;
    int count = 0;
    png_color_16p trans = nullptr;
    const bool hasTrns = png_get_tRNS(png, info, &alphas, &count, &trans) != 0;
    if (colour == PngColour::Palette) {
        if (!hasTrns || !alphas) return kNoColor;
        for (int i = count - 1; i >= 0; --i)
            if (alphas[i] == 0) return kPaletteIndexKeyFlag | uint32_t(i);
        return kNoColor;
    }
    if (colour == PngColour::Grey) {
        if (!hasTrns || !trans) return kNoColor;
        const unsigned grey = sourceDepth == 16 ? trans->gray >> 8 : trans->gray;
        return kPaletteIndexKeyFlag | (grey & 0xFF);
    }
    if (colour == PngColour::Rgba) return kTransparentKeyColor;
    if (colour == PngColour::GreyAlpha) return kPaletteIndexKeyFlag;
    return kNoColor;
}

bool ReadLayout(png_structp png, png_infop info, PngLayout& layout) {
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0, interlace = 0;
    if (!png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr))
        return false;
    layout.width = width, layout.height = height;
    layout.sourceDepth = depth;
    layout.depth = std::min(depth, 8);
    layout.pixelBits = depth * png_get_channels(png, info);
    layout.colour = ColourOf(colorType);
    layout.key = TransparencyOf(png, info, layout.colour, depth);
    return true;
}

// Asks libpng for the rows this decoder consumes: 8-bit samples, blue first, a tRNS colour of an
// RGB picture as alpha, and whole pictures from interlaced passes.
void SetReadTransforms(png_structp png, png_infop info, PngLayout& layout) {
    if (layout.sourceDepth == 16) png_set_strip_16(png);
    // A tRNS colour names one exact sample value: an RGB picture takes it as alpha, and so does a
    // 16-bit grey one, whose keyed value would otherwise merge with its neighbours when cut to 8 bits.
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        if (layout.colour == PngColour::Rgb) {
            png_set_tRNS_to_alpha(png);
            layout.colour = PngColour::Rgba;
            layout.key = kTransparentKeyColor;
        } else if (layout.colour == PngColour::Grey && layout.sourceDepth == 16) {
            png_set_tRNS_to_alpha(png);
            layout.colour = PngColour::GreyAlpha;
            layout.key = kPaletteIndexKeyFlag;
        }
    }
    png_set_bgr(png);
    layout.passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    layout.rowBytes = png_get_rowbytes(png, info);
}

// The grey levels of a grey picture: the samples scaled to 0..255.
void GreyRamp(int depth, std::array<uint8_t, 256 * 3>& rgb, int& count) {
    count = 1 << depth;
    const unsigned top = unsigned(count - 1);
    for (int i = 0; i < count; ++i) {
        const auto level = uint8_t(unsigned(i) * 255 / top);
        rgb[size_t(i) * 3] = rgb[size_t(i) * 3 + 1] = rgb[size_t(i) * 3 + 2] = level;
    }
}

// Grey and alpha pairs as indices: a pixel under half opacity becomes index 0, the transparent
// entry, and every other keeps its own grey (raised to 1 so that index 0 stays transparent), as
// colour pictures without a mask are keyed. Blending over black would darken the picture on paper.
void KeyGreyAlphaRow(uint8_t* out, const uint8_t* pairs, uint32_t count) {
    for (uint32_t x = 0; x < count; ++x) {
        const unsigned grey = std::max<unsigned>(pairs[2 * x], 1), alpha = pairs[2 * x + 1];
        out[x] = alpha < kHalfOpaque ? 0 : uint8_t(grey);
    }
}

class PngDecoder {
  public:
    PngDecoder(ImageStream& stream, const DecodeArgs& args) : stream_(stream), args_(args) {}
    ~PngDecoder() { MemFree(rows_); }

    DibPtr Decode();
    // The alpha mask of an RGBA picture, which the caller then owns; null for other pictures or
    // when no mask was asked for.
    DibPtr TakeAlphaMask() { return std::move(alpha_); }

  private:
    bool CreateOutput();
    void ApplyPalette();
    bool ReadRows();
    void EmitRow(int outRow, const uint8_t* source);
    void FinishKey();
    void ReportLibraryFailure() const;

    ImageStream& stream_;
    const DecodeArgs& args_;
    PngRead lib_;
    PngLayout layout_;
    ScanlineSink sink_;
    bool scaled_ = false;
    int outWidth_ = 0, outHeight_ = 0;
    DibPtr dib_;
    DibPtr alpha_;
    uint8_t* rows_ = nullptr;
};

DibPtr PngDecoder::Decode() {
    if (!lib_.valid()) {
        ReportImageError(kImageOutOfMemory);
        return nullptr;
    }
    png_structp png = lib_.png();
    png_infop info = lib_.info();
    png_set_read_fn(png, &stream_, ReadFromStream);
    bool haveLayout = false;
    if (!PngStep(png,
                 [&] {
                     png_read_info(png, info);
                     haveLayout = ReadLayout(png, info, layout_);
                     if (haveLayout) SetReadTransforms(png, info, layout_);
                 }) ||
        !haveLayout) {
        ReportLibraryFailure();
        return nullptr;
    }
    if (!CreateOutput()) {
        ReportImageError(kImageOutOfMemory);
        return nullptr;
    }
    ApplyPalette();
    if (!ReadRows()) return nullptr;
    FinishKey();
    return std::move(dib_);
}

bool PngDecoder::CreateOutput() {
    if (layout_.width > uint32_t(INT32_MAX) || layout_.height > uint32_t(INT32_MAX)) return false;
    const int width = int(layout_.width), height = int(layout_.height);
    constexpr int kTrueColourDepth = 16;
    const auto size = sink_.ChooseBoxFactors(width, height, RequestedSide(args_.width, args_.sizePercent),
                                             RequestedSide(args_.height, args_.sizePercent), kTrueColourDepth,
                                             args_.sizePercent);
    sink_.setDither(false);
    scaled_ = sink_.boxWidth() * sink_.boxHeight() > 1;
    outWidth_ = size.width, outHeight_ = size.height;
    const bool trueColour = scaled_ || layout_.colour == PngColour::Rgb || layout_.colour == PngColour::Rgba;
    const int depth = trueColour ? 16 : layout_.depth >= 5 ? 8 : layout_.depth >= 2 ? 4 : 1;
    dib_ = CreateDib(outWidth_, outHeight_, depth);
    if (!dib_) return false;
    if (layout_.colour == PngColour::Rgba && args_.alphaMask) {
        alpha_ = CreateDib(outWidth_, outHeight_, 8);
        if (!alpha_) return false;
    }
    return true;
}

void PngDecoder::ApplyPalette() {
    std::array<uint8_t, 256 * 3> rgb{};
    int count = 0;
    png_colorp plte = nullptr;
    int plteCount = 0;
    if (layout_.colour == PngColour::Palette && png_get_PLTE(lib_.png(), lib_.info(), &plte, &plteCount) &&
        plte) {
        count = std::min(plteCount, 256);
        for (int i = 0; i < count; ++i) {
            rgb[size_t(i) * 3] = plte[i].red;
            rgb[size_t(i) * 3 + 1] = plte[i].green;
            rgb[size_t(i) * 3 + 2] = plte[i].blue;
        }
    } else if (layout_.colour == PngColour::Grey || layout_.colour == PngColour::GreyAlpha) {
        GreyRamp(layout_.depth, rgb, count);
    }
    if (count == 0) return;
    const int keyIndex = IsPaletteIndexKey(layout_.key) ? int(layout_.key & 0xFF) : kNoTransparentIndex;
    if (scaled_) {
        sink_.SetPalette(rgb, count, PaletteForm::Rgb, keyIndex);
        return;
    }
    auto table = DibColorTable(*dib_);
    for (size_t i = 0; i < table.size() && i < size_t(count); ++i)
        table[i] = {.blue = rgb[i * 3 + 2], .green = rgb[i * 3 + 1], .red = rgb[i * 3], .reserved = 0};
    if (layout_.colour == PngColour::GreyAlpha && !table.empty())
        table[0] = {kGreyAlphaTransparentGrey, kGreyAlphaTransparentGrey, kGreyAlphaTransparentGrey, 0};
}

bool PngDecoder::ReadRows() {
    const uint32_t height = layout_.height;
    const bool interlaced = layout_.passes > 1;
    const int group = sink_.boxHeight();
    const auto bufferRows = interlaced ? uint64_t(height) : uint64_t(group);
    const auto bytes = CheckedMul(bufferRows, layout_.rowBytes);
    if (!bytes || *bytes > GetHeapLimit() / 2 ||
        !(rows_ = static_cast<uint8_t*>(TryMemAlloc(size_t(*bytes))))) {
        dib_.reset();
        ReportImageError(kImageOutOfMemory);
        return false;
    }
    std::memset(rows_, 0, size_t(*bytes));
    const int interval = ProgressInterval(int(std::min<uint32_t>(height, INT32_MAX)));
    png_structp png = lib_.png();
    for (int pass = 0; pass < layout_.passes; ++pass) {
        for (uint32_t y = 0; y < height; ++y) {
            if (y % uint32_t(interval) == 0) OpenEndedProgressStep();
            uint8_t* row = rows_ + (interlaced ? y : y % uint32_t(group)) * layout_.rowBytes;
            if (!PngStep(png, [&] { png_read_row(png, row, nullptr); })) {
                ReportLibraryFailure();
                return false;
            }
            const uint32_t outRow = y / uint32_t(group);
            if (!interlaced && (y + 1) % uint32_t(group) == 0 && outRow < uint32_t(outHeight_))
                EmitRow(int(outRow), rows_);
        }
    }
    if (interlaced)
        for (int outRow = 0; outRow < outHeight_; ++outRow)
            EmitRow(outRow, rows_ + size_t(outRow) * size_t(group) * layout_.rowBytes);
    return true;
}

void PngDecoder::EmitRow(int outRow, const uint8_t* source) {
    const SourceBlock block{.bytes = {source, layout_.rowBytes * size_t(sink_.boxHeight())},
                            .stride = layout_.rowBytes,
                            .count = outWidth_,
                            .boxWidth = sink_.boxWidth(),
                            .boxHeight = sink_.boxHeight()};
    uint8_t* alphaRow = alpha_ ? DibRow(*alpha_, outRow) : nullptr;
    if (dib_->isRgb565()) {
        uint16_t* out = DibRow16(*dib_, outRow);
        switch (layout_.colour) {
            case PngColour::Rgba:
                sink_.RowFromBgra(alphaRow, out, block, 4);
                return;
            case PngColour::Rgb:
                sink_.RowFromBgr(out, block, 3);
                return;
            case PngColour::GreyAlpha:
                sink_.RowFromIndexAlpha(out, block);
                return;
            default:
                sink_.RowFromIndex(out, block, layout_.depth);
                return;
        }
    }
    uint8_t* out = DibRow(*dib_, outRow);
    if (layout_.colour == PngColour::GreyAlpha)
        KeyGreyAlphaRow(out, source, layout_.width);
    else if (layout_.depth == 2)
        ExpandRow2To4(out, source, int(layout_.width));
    else
        std::memcpy(out, source, GetDibRowStride(*dib_));
}

// Only a block that the heap refused is a lack of memory, which a smaller decode may mend: any other
// failure of libpng is damage, the same at every size and heap.
void PngDecoder::ReportLibraryFailure() const {
    ReportImageError(lib_.allocationFailed() ? kImageOutOfMemory : kImageUnreadable);
}

// The caller's key, made transparent in the result, or the picture's own. A transparent index of a
// picture reduced into RGB565 is the key colour there, which the sink wrote for its clear pixels.
void PngDecoder::FinishKey() {
    if (!args_.colourKey) return;
    uint32_t own = layout_.key;
    if (IsPaletteIndexKey(own)) {
        if (scaled_) {
            own = kTransparentKeyColor;
        } else if (auto table = DibColorTable(*dib_); (own & 0xFF) < table.size()) {
            table[own & 0xFF] = {kKeyedEntryGrey, kKeyedEntryGrey, kKeyedEntryGrey, 0};
        }
    }
    uint32_t& key = *args_.colourKey;
    if (key != kNoColor && key != own) {
        const int index = own == kNoColor          ? kNoTransparentIndex
                          : IsPaletteIndexKey(own) ? int(own & 0xFF)
                                                   : int(own & 0xFFFF);
        sink_.ApplyColourKey(*dib_, key, index);
    }
    if (own != kNoColor) key = own;
}

}  // namespace

DibPtr DecodePng(const PictureSource& source, const DecodeArgs& args) {
    ImageStreamPtr stream = OpenPictureStream(source);
    if (!stream) return nullptr;
    PngDecoder decoder(*stream, args);
    DibPtr dib = decoder.Decode();
    if (dib && args.alphaMask) *args.alphaMask = decoder.TakeAlphaMask();
    return dib;
}

bool GetPngInfo(const PictureSource& source, ImageInfo& info) {
    ImageStreamPtr stream = OpenPictureStream(source);
    if (!stream) return false;
    PngRead lib;
    if (!lib.valid()) return false;
    png_structp png = lib.png();
    png_set_read_fn(png, stream.get(), ReadFromStream);
    PngLayout layout;
    bool read = false;
    if (!PngStep(png, [&] {
            png_read_info(png, lib.info());
            read = ReadLayout(png, lib.info(), layout);
        })) {
        ReportImageError(kImageUnreadable);
        return false;
    }
    if (!read || layout.width > uint32_t(INT32_MAX) || layout.height > uint32_t(INT32_MAX)) {
        ReportImageError(0);
        return false;
    }
    info.type = ImageType::Png;
    info.width = int32_t(layout.width);
    info.height = int32_t(layout.height);
    info.bitsPerPixel = uint8_t(layout.pixelBits);
    info.transparentIndex = int32_t(layout.key);
    return true;
}

}  // namespace kx
