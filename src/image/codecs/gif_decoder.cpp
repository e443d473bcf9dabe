// GIF 87a and 89a: the logical screen, colour tables, graphic-control and application extensions,
// and LZW image data, interlaced or not.
//
// Each image becomes a Dib of its own size: paletted (1, 4 or 8 bits, as the colour table needs),
// or RGB565 when a large non-interlaced image is reduced for its target. Indices are decoded a row
// at a time into a buffer of the image's width; all tables live on the heap.
#include "image/codecs/gif_decoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "base/byte_reader.h"
#include "base/engine_state.h"
#include "base/file_handle.h"
#include "base/progress_step.h"
#include "base/units.h"
#include "base/yield.h"
#include "graphics/bitmap/color.h"
#include "graphics/bitmap/dib_rows.h"
#include "graphics/bitmap/scratch.h"
#include "image/codecs/gif_lzw.h"
#include "image/picture_file.h"
#include "image/scanline_sink.h"

namespace kx {
namespace {

constexpr uint8_t kExtensionIntroducer = 0x21;  // '!'
constexpr uint8_t kImageSeparator = 0x2C;       // ','
constexpr uint8_t kTrailer = 0x3B;              // ';'
constexpr uint8_t kGraphicControlLabel = 0xF9;
constexpr uint8_t kApplicationLabel = 0xFF;
constexpr uint8_t kHasColorTable = 0x80;
constexpr uint8_t kInterlaced = 0x40;
constexpr int kSinkDepth = 16;
constexpr uint32_t kNoTransparency = kNoColor;

struct ColorTable {
    std::array<uint8_t, 256 * 3> rgb{};
    int count = 0;
    int bits = 0;
};

struct ScreenDescriptor {
    uint16_t width = 0, height = 0;
    uint8_t packed = 0;
    uint8_t background = 0;
};

struct ImageDescriptor {
    uint16_t left = 0, top = 0, width = 0, height = 0;
    uint8_t packed = 0;
};

// What the graphic-control extension says of the next image.
struct FrameControl {
    int32_t delay = 0;
    uint32_t transparent = kNoTransparency;
    int32_t disposal = 0;
};

std::optional<ScreenDescriptor> ReadHeader(ImageStream& in) {
    std::array<uint8_t, 13> bytes{};
    if (!in.SeekTo(0) || in.Read(bytes.data(), bytes.size()) != bytes.size()) return std::nullopt;
    if (std::memcmp(bytes.data(), "GIF87a", 6) != 0 && std::memcmp(bytes.data(), "GIF89a", 6) != 0)
        return std::nullopt;
    ByteReader r(std::span<const uint8_t>(bytes).subspan(6));
    ScreenDescriptor screen{.width = r.u16(), .height = r.u16(), .packed = r.u8(), .background = r.u8()};
    return screen;
}

bool ReadColorTable(ImageStream& in, uint8_t packed, ColorTable& table) {
    table.bits = (packed & 7) + 1;
    table.count = 1 << table.bits;
    const size_t bytes = size_t(table.count) * 3;
    return in.Read(table.rgb.data(), bytes) == bytes;
}

bool SkipColorTable(ImageStream& in, uint8_t packed) {
    return !(packed & kHasColorTable) || in.Skip(uint64_t(3) << ((packed & 7) + 1));
}

std::optional<ImageDescriptor> ReadImageDescriptor(ImageStream& in) {
    std::array<uint8_t, 9> bytes{};
    if (in.Read(bytes.data(), bytes.size()) != bytes.size()) return std::nullopt;
    ByteReader r(bytes);
    return ImageDescriptor{
        .left = r.u16(), .top = r.u16(), .width = r.u16(), .height = r.u16(), .packed = r.u8()};
}

// Reads one extension after its introducer. Graphic control sets the frame's control; the looping
// application extension sets the loop count.
bool ReadExtension(ImageStream& in, FrameControl& control, uint32_t* loopCount) {
    const int label = in.ReadU8();
    if (label < 0) return false;
    GifSubBlocks blocks(in);
    if (label == kGraphicControlLabel) {
        std::array<int, 4> b{};
        for (int& v : b)
            v = blocks.Next();
        if (b[3] >= 0) {
            control.disposal = (b[0] >> 2) & 7;
            control.delay = b[1] | b[2] << 8;
            control.transparent = (b[0] & 1) ? kPaletteIndexKeyFlag | uint32_t(b[3]) : kNoTransparency;
        }
    } else if (label == kApplicationLabel && loopCount) {
        std::array<char, 11> id{};
        for (char& c : id)
            c = char(blocks.Next());
        if (std::memcmp(id.data(), "NETSCAPE2.0", id.size()) == 0 && blocks.Next() == 1) {
            const int low = blocks.Next(), high = blocks.Next();
            if (high >= 0) *loopCount = uint32_t(low | high << 8);
        }
    }
    return blocks.SkipRest();
}

int DibDepthFor(int colorBits) {
    return colorBits <= 1 ? 1 : colorBits <= 4 ? 4 : 8;
}

// The rows of an interlaced image in the order they are stored: every 8th from 0, every 8th from
// 4, every 4th from 2, every 2nd from 1.
class RowOrder {
  public:
    RowOrder(int height, bool interlaced) : height_(height), interlaced_(interlaced) {}
    // The next row, or -1 after the last.
    int Next() {
        static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
        if (!interlaced_) return row_ < height_ ? row_++ : -1;
        while (pass_ < 4) {
            const int row = kStart[pass_] + kStep[pass_] * index_;
            if (row < height_) {
                ++index_;
                return row;
            }
            ++pass_;
            index_ = 0;
        }
        return -1;
    }

  private:
    int height_;
    bool interlaced_;
    int row_ = 0, pass_ = 0, index_ = 0;
};

enum class RowStatus { Complete, Ended, Corrupt };

RowStatus ReadIndexRow(GifLzw& lzw, GifSubBlocks& data, uint8_t* row, int width) {
    for (int x = 0; x < width; ++x) {
        const int index = lzw.LzwReadByte(data);
        if (index < 0) return index == int(LzwResult::Corrupt) ? RowStatus::Corrupt : RowStatus::Ended;
        row[x] = uint8_t(index);
    }
    return RowStatus::Complete;
}

// 8 indices a byte, the first pixel in the high bit.
void PackIndexRow1(uint8_t* out, const uint8_t* indices, int width) {
    std::memset(out, 0, size_t(width + 7) / 8);
    for (int x = 0; x < width; ++x)
        SetIndexAt<1>(out, x, indices[x]);
}

// 2 indices a byte, the first pixel in the high nibble.
void PackIndexRow4(uint8_t* out, const uint8_t* indices, int width) {
    for (int x = 0; x < width; ++x)
        SetIndexAt<4>(out, x, indices[x]);
}

void PackIndexRow(uint8_t* out, const uint8_t* indices, int width, int depth) {
    switch (depth) {
        case 1:
            PackIndexRow1(out, indices, width);
            break;
        case 4:
            PackIndexRow4(out, indices, width);
            break;
        default:
            std::memcpy(out, indices, size_t(width));
            break;
    }
}

// One decode of a GIF stream: the screen, the global table, and the images in turn.
class GifDecoder : public HeapObject {
  public:
    explicit GifDecoder(ImageStream& in) : in_(in) {}

    // The whole animation, or just the first image; null when the header cannot be read.
    GifAnimationPtr Decode(const DecodeArgs& args, bool allFrames);

  private:
    enum class ImageOutcome { Decoded, Failed };
    ImageOutcome DecodeImage(const ImageDescriptor& image, const ColorTable& table, const DecodeArgs& args,
                             GifFrame& frame);
    DibPtr ReadImage(GifLzw& lzw, GifSubBlocks& data, const ImageDescriptor& image, const ColorTable& table,
                     bool& corrupt);
    DibPtr ReadImageScaled(GifLzw& lzw, GifSubBlocks& data, const ImageDescriptor& image,
                           const ColorTable& table, int transparentIndex, bool& corrupt);

    ImageStream& in_;
    ScreenDescriptor screen_;
    ColorTable global_;
    ColorTable local_;
    GifLzw lzw_;
    ScanlineSink sink_;
};

GifAnimationPtr GifDecoder::Decode(const DecodeArgs& args, bool allFrames) {
    const auto screen = ReadHeader(in_);
    if (!screen) {
        ReportImageError(kImageUnreadable);
        return nullptr;
    }
    screen_ = *screen;
    if ((screen_.packed & kHasColorTable) && !ReadColorTable(in_, screen_.packed, global_)) {
        ReportImageError(kImageUnreadable);
        return nullptr;
    }
    // The screen's colour resolution may ask for more bits than the table has.
    global_.bits = std::max(global_.bits, ((screen_.packed >> 4) & 7) + 1);

    auto animation = std::make_unique<GifAnimation>();
    animation->screenWidth = screen_.width;
    animation->screenHeight = screen_.height;
    animation->backgroundIndex = screen_.background;
    FrameControl control;
    for (;;) {
        OpenEndedProgressStep();
        const int block = in_.ReadU8();
        if (block < 0 || block == kTrailer) break;
        if (block == kExtensionIntroducer) {
            if (!ReadExtension(in_, control, &animation->loopCount)) break;
            continue;
        }
        if (block != kImageSeparator) continue;  // stray bytes between blocks are ignored
        const auto image = ReadImageDescriptor(in_);
        if (!image) break;
        const ColorTable* table = &global_;
        if (image->packed & kHasColorTable) {
            if (!ReadColorTable(in_, image->packed, local_)) break;
            table = &local_;
        }
        GifFrame frame{.dib = nullptr,
                       .left = image->left,
                       .top = image->top,
                       .delay = control.delay,
                       .transparent = control.transparent,
                       .disposal = control.disposal};
        if (DecodeImage(*image, *table, args, frame) == ImageOutcome::Failed) break;
        animation->frames.push_back(std::move(frame));
        control = {};
        if (!allFrames) break;
    }
    if (animation->frames.empty()) {
        if (GetEngineState().lastError == kNoError) ReportImageError(kImageUnreadable);
        return nullptr;
    }
    return animation;
}

GifDecoder::ImageOutcome GifDecoder::DecodeImage(const ImageDescriptor& image, const ColorTable& table,
                                                 const DecodeArgs& args, GifFrame& frame) {
    if (image.width == 0 || image.height == 0) {
        ReportImageError(kImageUnreadable);
        return ImageOutcome::Failed;
    }
    const int minimumCodeSize = in_.ReadU8();
    if (!lzw_.Start(minimumCodeSize)) {
        ReportImageError(kImageUnreadable);
        return ImageOutcome::Failed;
    }
    GifSubBlocks data(in_);

    int width = args.width, height = args.height;
    if (args.sizePercent > 0 && args.sizePercent < 100) {
        width = MulDivRound(width, args.sizePercent, 100);
        height = MulDivRound(height, args.sizePercent, 100);
    }
    // Interlaced images arrive out of order and are never reduced.
    const bool interlaced = image.packed & kInterlaced;
    if (!interlaced)
        sink_.ChooseBoxFactors(image.width, image.height, width, height, kSinkDepth, args.sizePercent);
    const bool reduce = !interlaced && sink_.boxWidth() * sink_.boxHeight() >= 2;

    bool corrupt = false;
    const int transparentIndex =
        frame.transparent == kNoTransparency ? kNoTransparentIndex : int(frame.transparent & 0xFF);
    DibPtr dib = reduce ? ReadImageScaled(lzw_, data, image, table, transparentIndex, corrupt)
                        : ReadImage(lzw_, data, image, table, corrupt);
    if (corrupt) {
        ReportImageError(kImageUnreadable);
        return ImageOutcome::Failed;
    }
    if (!dib) return ImageOutcome::Failed;
    data.SkipRest();
    if (reduce && frame.transparent != kNoTransparency) frame.transparent = kTransparentKeyColor;
    frame.dib = std::move(dib);
    return ImageOutcome::Decoded;
}

DibPtr GifDecoder::ReadImage(GifLzw& lzw, GifSubBlocks& data, const ImageDescriptor& image,
                             const ColorTable& table, bool& corrupt) {
    const int depth = DibDepthFor(table.bits);
    DibPtr dib = CreateDib(image.width, image.height, depth);
    ScratchArray<uint8_t> row(image.width);
    if (!dib || !row) {
        ReportImageError(kImageOutOfMemory);
        return nullptr;
    }
    // A table shorter than the depth holds is stored at its own length. The table is never longer:
    // the depth follows the colour bits, which are at least the table's.
    if (table.count > 0 && uint32_t(table.count) != DibColorCount(*dib))
        dib->biClrUsed = dib->biClrImportant = uint32_t(table.count);
    const auto colors = DibColorTable(*dib);
    for (int i = 0; i < std::min<int>(table.count, int(colors.size())); ++i) {
        const uint8_t* c = table.rgb.data() + size_t(i) * 3;
        colors[size_t(i)] = {c[2], c[1], c[0], 0};
    }
    RowOrder order(image.height, image.packed & kInterlaced);
    const int interval = ProgressInterval(image.height);
    for (int done = 0, y = order.Next(); y >= 0; y = order.Next(), ++done) {
        if (done % interval == 0) OpenEndedProgressStep();
        std::memset(row.data(), 0, row.size());
        const RowStatus status = ReadIndexRow(lzw, data, row.data(), image.width);
        if (status == RowStatus::Corrupt) {
            corrupt = true;
            return nullptr;
        }
        // A truncated image keeps the rows it has, the partial one included, and is told of as
        // drawn in part.
        PackIndexRow(DibRow(*dib, y), row.data(), image.width, depth);
        if (status == RowStatus::Ended) {
            NotePictureInPart();
            break;
        }
    }
    return dib;
}

DibPtr GifDecoder::ReadImageScaled(GifLzw& lzw, GifSubBlocks& data, const ImageDescriptor& image,
                                   const ColorTable& table, int transparentIndex, bool& corrupt) {
    const int boxWidth = sink_.boxWidth(), boxHeight = sink_.boxHeight();
    const int outWidth = std::max(image.width / boxWidth, 1),
              outHeight = std::max(image.height / boxHeight, 1);
    DibPtr dib = CreateDib(outWidth, outHeight, 16);
    const size_t stride = image.width;
    ScratchArray<uint8_t> group(stride * size_t(boxHeight));
    if (!dib || !group) {
        ReportImageError(kImageOutOfMemory);
        return nullptr;
    }
    sink_.SetPalette({table.rgb.data(), size_t(table.count) * 3}, table.count, PaletteForm::Rgb,
                     transparentIndex);
    const SourceBlock block{.bytes = {group.data(), group.size()},
                            .stride = stride,
                            .count = outWidth,
                            .boxWidth = boxWidth,
                            .boxHeight = boxHeight};
    for (int y = 0; y < outHeight; ++y) {
        OpenEndedProgressStep();
        for (int r = 0; r < boxHeight; ++r) {
            const RowStatus status = ReadIndexRow(lzw, data, group.data() + stride * size_t(r), image.width);
            if (status == RowStatus::Corrupt) {
                corrupt = true;
                return nullptr;
            }
            if (status == RowStatus::Ended) {
                NotePictureInPart();
                return dib;
            }
        }
        // The indices stay one a byte whatever the table's size, so that a small table's
        // transparent index is set apart as a large one's is.
        sink_.RowFromIndex8(DibRow16(*dib, y), block);
    }
    return dib;
}

// Black and white are the colours most often hidden behind a transparent index: they are shown
// light grey, so that the keyed picture does not merge with its page.
void LightenTransparentEntry(Dib& dib, uint32_t transparent) {
    if (!dib.isPaletted()) return;
    const auto colors = DibColorTable(dib);
    const size_t index = transparent & 0xFF;
    if (index >= colors.size()) return;
    RgbQuad& entry = colors[index];
    const bool black = entry.red == 0 && entry.green == 0 && entry.blue == 0;
    const bool white = entry.red == 0xFF && entry.green == 0xFF && entry.blue == 0xFF;
    if (black || white) entry = {240, 240, 240, 0};
}

GifAnimationPtr DecodeGifStream(const PictureSource& source, const DecodeArgs& args, bool allFrames) {
    if (source.empty()) return nullptr;
    auto in = OpenPictureStream(source);
    if (!in) return nullptr;
    EngineState& state = GetEngineState();
    const int32_t entryError = state.lastError;
    state.lastError = kNoError;
    auto decoder = std::make_unique<GifDecoder>(*in);
    GifAnimationPtr animation = decoder->Decode(args, allFrames);
    if (animation) state.lastError = entryError;
    return animation;
}

}  // namespace

DibPtr DecodeGif(const PictureSource& source, const DecodeArgs& args) {
    GifAnimationPtr animation = DecodeGifStream(source, args, /*allFrames=*/false);
    if (!animation) return nullptr;
    GifFrame& frame = animation->frames.front();
    if (args.colourKey) {
        if (source.kind == PictureSource::Kind::File && *args.colourKey != kNoColor) {
            const ScanlineSink sink;
            const int index =
                frame.transparent == kNoTransparency ? kNoTransparentIndex : int(frame.transparent & 0xFF);
            sink.ApplyColourKey(*frame.dib, *args.colourKey, index);
        }
        if (frame.transparent != kNoTransparency) {
            *args.colourKey = frame.transparent;
            LightenTransparentEntry(*frame.dib, frame.transparent);
        }
    }
    return std::move(frame.dib);
}

GifAnimationPtr DecodeGifFrames(const PictureSource& source, const DecodeArgs& args) {
    return DecodeGifStream(source, args, /*allFrames=*/true);
}

GifAnimationPtr DecodeGifFramesFromFile(const char* path, const DecodeArgs& args) {
    PictureFile file(path, 0);
    return file ? DecodeGifFrames(file.source(), args) : nullptr;
}

namespace {

// The logical screen's size and, from a graphic-control extension right after the global table,
// the transparent index.
bool ReadInfo(ImageStream& in, ImageInfo& info) {
    const auto screen = ReadHeader(in);
    if (!screen) {
        ReportImageError(kImageUnreadable);
        return false;
    }
    info.type = ImageType::Gif;
    info.width = screen->width;
    info.height = screen->height;
    info.transparentIndex = -1;
    info.bitsPerPixel = uint8_t(DibDepthFor((screen->packed & 7) + 1));
    FrameControl control;
    if (SkipColorTable(in, screen->packed) && in.ReadU8() == kExtensionIntroducer &&
        ReadExtension(in, control, nullptr) && control.transparent != kNoTransparency)
        info.transparentIndex = int32_t(control.transparent);
    return true;
}

}  // namespace

bool GetGifInfo(const PictureSource& source, ImageInfo& info) {
    auto in = source.empty() ? nullptr : OpenPictureStream(source);
    return in && ReadInfo(*in, info);
}

namespace {

// Decompresses an image's indices without keeping them, so that its data is known to be sound;
// false for data that is corrupt or ends before its zero-length block. A short image is no fault.
bool SkipImage(ImageStream& in, GifLzw& lzw, int width, int height) {
    if (!lzw.Start(in.ReadU8())) return false;
    GifSubBlocks data(in);
    for (int y = 0; y < height; ++y) {
        YieldPoint();
        for (int x = 0; x < width; ++x) {
            const int index = lzw.LzwReadByte(data);
            if (index == int(LzwResult::Corrupt)) return false;
            if (index < 0) return data.SkipRest();
        }
    }
    return data.SkipRest();
}

}  // namespace

GifImageCount CountGifImages(const PictureSource& source) {
    auto in = source.empty() ? nullptr : OpenPictureStream(source);
    if (!in) return GifImageCount::NotGif;
    const auto screen = ReadHeader(*in);
    if (!screen) return GifImageCount::NotGif;
    if (!SkipColorTable(*in, screen->packed)) return GifImageCount::Single;
    int images = 0;
    FrameControl control;
    const auto lzw = std::make_unique<GifLzw>();
    for (;;) {
        YieldPoint();
        const int block = in->ReadU8();
        if (block < 0 || block == kTrailer) return GifImageCount::Single;
        if (block == kExtensionIntroducer) {
            if (!ReadExtension(*in, control, nullptr)) return GifImageCount::Single;
            continue;
        }
        if (block != kImageSeparator) continue;
        const auto image = ReadImageDescriptor(*in);
        if (!image) return GifImageCount::Single;
        if (++images == 2) return GifImageCount::Animated;
        // A first image that cannot be decompressed leaves nothing to animate.
        if (!SkipColorTable(*in, image->packed) || !SkipImage(*in, *lzw, image->width, image->height))
            return GifImageCount::Single;
    }
}

GifImageCount CountGifImagesInFile(const char* path) {
    PictureFile file(path, 0);
    return file ? CountGifImages(file.source()) : GifImageCount::NotGif;
}

}  // namespace kx
