// JPEG pictures through libjpeg. The library's scaled inverse DCT makes the size: the smallest
// eighth step at least as large as the one requested. Grey pictures become 8-bit Dibs over a grey
// table, colour and CMYK ones RGB565 through the scanline sink. A truncated file decodes as far as its
// data goes, and is noted as drawn in part.
#include <jerror.h>

#include <algorithm>
#include <array>
#include <climits>

#include "base/checked.h"
#include "base/heap.h"
#include "base/progress_step.h"
#include "image/codecs/codec_support.h"
#include "image/codecs/jpeg_library.h"
#include "image/scanline_sink.h"

namespace kx {
namespace {

constexpr size_t kInputBufferBytes = 4096;
constexpr unsigned kScaleDenominator = 8;
constexpr std::array<uint8_t, 3> kJpegSignature = {0xFF, 0xD8, 0xFF};

// Feeds libjpeg from an ImageStream; at the end of the data it supplies an end-of-image marker.
struct StreamSource {
    jpeg_source_mgr manager{};
    ImageStream* stream = nullptr;
    bool anyData = false;
    std::array<JOCTET, kInputBufferBytes> buffer{};
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr info) {
    auto* source = reinterpret_cast<StreamSource*>(info->src);
    size_t got = source->stream->Read(source->buffer.data(), source->buffer.size());
    if (got == 0) {
        if (!source->anyData) ERREXIT(info, JERR_INPUT_EMPTY);
        WARNMS(info, JWRN_JPEG_EOF);
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        got = 2;
    }
    source->anyData = true;
    source->manager.next_input_byte = source->buffer.data();
    source->manager.bytes_in_buffer = got;
    return TRUE;
}

void SkipInput(j_decompress_ptr info, long count) {
    auto* source = reinterpret_cast<StreamSource*>(info->src);
    while (count > 0) {
        if (size_t(count) <= source->manager.bytes_in_buffer) {
            source->manager.next_input_byte += count;
            source->manager.bytes_in_buffer -= size_t(count);
            return;
        }
        count -= long(source->manager.bytes_in_buffer);
        FillInput(info);
    }
}

void AttachSource(jpeg_decompress_struct& info, StreamSource& source, ImageStream& stream) {
    source.stream = &stream;
    source.manager = {.next_input_byte = nullptr,
                      .bytes_in_buffer = 0,
                      .init_source = InitSource,
                      .fill_input_buffer = FillInput,
                      .skip_input_data = SkipInput,
                      .resync_to_restart = jpeg_resync_to_restart,
                      .term_source = TermSource};
    info.src = &source.manager;
}

// The numerator over 8 of the smallest eighth step at least as large as the requested share s:
// s < n/8 takes n, except that 7/8 <= s <= 1 keeps the picture's size; at most 16 (twice the size).
unsigned ScaleNumerator(float share) {
    constexpr unsigned kWhole = 8, kLargest = 16;
    if (share <= 0) return kWhole;
    if (share >= 0.875f && share <= 1.0f) return kWhole;
    for (unsigned n = 1; n < kLargest; ++n)
        if (share < float(n) / kScaleDenominator) return n;
    return kLargest;
}

// One decompressor; destroyed with everything libjpeg allocated for it.
struct Decompressor {
    JpegErrors errors;
    jpeg_decompress_struct info{};
    bool created = false;

    ~Decompressor() {
        if (created) jpeg_destroy_decompress(&info);
    }
    bool Create() {
        info.err = &errors.manager;
        created = JpegStep(errors, [&] { jpeg_create_decompress(&info); });
        if (created) info.mem->max_memory_to_use = long(std::min<size_t>(GetHeapLimit(), LONG_MAX));
        return created;
    }
};

// Reads the header; false when libjpeg refuses it.
bool ReadHeader(Decompressor& d, StreamSource& source, ImageStream& stream) {
    if (!d.Create()) return false;
    AttachSource(d.info, source, stream);
    return JpegStep(d.errors, [&] { jpeg_read_header(&d.info, TRUE); });
}

// The coding processes of the frame markers SOF1 to SOF15 (ITU T.81);
// the decoder reads the baseline, extended, progressive and arithmetic sequential ones.
const char* JpegProcessName(int marker) {
    constexpr int kSof0 = 0xC0;
    switch (marker - kSof0) {
        case 3:
        case 11:
            return "lossless coding";
        case 5:
        case 6:
        case 7:
        case 13:
        case 14:
        case 15:
            return "hierarchical (differential) coding";
        default:
            return "a coding process it does not know";
    }
}

// After libjpeg refused a header: a process or sample precision it does not read is named, any
// other refusal is damage.
void ReportRefusedHeader(const Decompressor& d) {
    const jpeg_error_mgr& error = d.errors.manager;
    if (error.msg_code == JERR_SOF_UNSUPPORTED) {
        const int marker = error.msg_parm.i[0];
        ReportUnreadVariant("JPEG files of %s (marker 0x%02X)", JpegProcessName(marker), unsigned(marker));
    } else if (error.msg_code == JERR_BAD_PRECISION) {
        ReportUnreadVariant("JPEG files of %d-bit samples", error.msg_parm.i[0]);
    } else {
        ReportImageError(kImageUnreadable);
    }
}

class JpegDecoder {
  public:
    JpegDecoder(ImageStream& stream, const DecodeArgs& args) : stream_(stream), args_(args) {}
    ~JpegDecoder() { MemFree(row_); }

    DibPtr Decode();

  private:
    void ChooseScale();
    bool CreateOutput();
    bool ReadRows();

    ImageStream& stream_;
    const DecodeArgs& args_;
    Decompressor d_;
    StreamSource source_;
    ScanlineSink sink_;
    DibPtr dib_;
    uint8_t* row_ = nullptr;
};

DibPtr JpegDecoder::Decode() {
    if (!stream_.CompareBytes(kJpegSignature)) {
        ReportImageError(kImageUnreadable);
        return nullptr;
    }
    const bool keyed = args_.colourKey && *args_.colourKey != kNoColor;
    if (keyed) sink_.setDither(false);
    if (!ReadHeader(d_, source_, stream_)) {
        ReportRefusedHeader(d_);
        return nullptr;
    }
    d_.info.dct_method = JDCT_IFAST;
    d_.info.do_fancy_upsampling = FALSE;
    d_.info.do_block_smoothing = FALSE;
    d_.info.two_pass_quantize = FALSE;
    ChooseScale();
    if (!JpegStep(d_.errors, [&] { jpeg_start_decompress(&d_.info); })) {
        ReportImageError(kImageUnreadable);
        return nullptr;
    }
    if (!CreateOutput()) {
        ReportImageError(kImageOutOfMemory);
        return nullptr;
    }
    if (!ReadRows()) {
        dib_.reset();
        ReportImageError(kImageUnreadable);
        return nullptr;
    }
    if (d_.errors.dataEndedEarly) NotePictureInPart();
    if (keyed) sink_.ApplyColourKey(*dib_, *args_.colourKey, kNoTransparentIndex);
    return std::move(dib_);
}

void JpegDecoder::ChooseScale() {
    const float width = float(RequestedSide(args_.width, args_.sizePercent));
    const float height = float(RequestedSide(args_.height, args_.sizePercent));
    const float share = std::max(width / float(std::max(1u, d_.info.image_width)),
                                 height / float(std::max(1u, d_.info.image_height)));
    d_.info.scale_num = ScaleNumerator(share);
    d_.info.scale_denom = kScaleDenominator;
}

bool JpegDecoder::CreateOutput() {
    const jpeg_decompress_struct& info = d_.info;
    if (info.output_width > INT32_MAX || info.output_height > INT32_MAX) return false;
    const bool grey = info.output_components == 1;
    dib_ = CreateDib(int(info.output_width), int(info.output_height), grey ? 8 : 16);
    if (!dib_) return false;
    if (grey) {
        auto table = DibColorTable(*dib_);
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
        return true;
    }
    const auto bytes = CheckedMul(info.output_components, info.output_width);
    row_ = bytes ? static_cast<uint8_t*>(TryMemAlloc(size_t(*bytes))) : nullptr;
    if (!row_) dib_.reset();
    return row_ != nullptr;
}

bool JpegDecoder::ReadRows() {
    jpeg_decompress_struct& info = d_.info;
    const int height = dib_->height();
    const int interval = ProgressInterval(height);
    const size_t rowBytes = size_t(info.output_components) * info.output_width;
    const bool cmyk = info.out_color_space == JCS_CMYK;
    for (int y = 0; y < height; ++y) {
        if (y % interval == 0) OpenEndedProgressStep();
        JSAMPROW target = row_ ? row_ : DibRow(*dib_, y);
        JDIMENSION got = 0;
        if (!JpegStep(d_.errors, [&] { got = jpeg_read_scanlines(&info, &target, 1); }) || got != 1)
            return false;
        if (!row_) continue;
        const SourceBlock block{.bytes = {row_, rowBytes}, .stride = rowBytes, .count = dib_->width()};
        if (cmyk)
            sink_.RowFromCmyk(DibRow16(*dib_, y), block);
        else
            sink_.RowFromRgb(DibRow16(*dib_, y), block);
    }
    return true;
}

// Dots per inch from the JFIF density: unit 1 is per inch, unit 2 per centimetre.
int DensityToDpi(unsigned density, unsigned unit) {
    constexpr unsigned kPerInch = 1, kPerCentimetre = 2;
    if (density == 0) return kDefaultPictureDpi;
    if (unit == kPerInch) return int(density);
    if (unit == kPerCentimetre) return int((density * 254 + 50) / 100);
    return kDefaultPictureDpi;
}

// The size, resolution and depth that the header states.
bool ReadJpegInfo(ImageStream& stream, ImageInfo& info) {
    Decompressor d;
    StreamSource input;
    if (!ReadHeader(d, input, stream)) {
        ReportRefusedHeader(d);
        return false;
    }
    if (d.info.image_width > INT32_MAX || d.info.image_height > INT32_MAX) {
        ReportImageError(kImageUnreadable);
        return false;
    }
    info.type = ImageType::Jpeg;
    info.width = int32_t(d.info.image_width);
    info.height = int32_t(d.info.image_height);
    info.dpiX = DensityToDpi(d.info.X_density, d.info.density_unit);
    info.dpiY = DensityToDpi(d.info.Y_density, d.info.density_unit);
    info.bitsPerPixel = d.info.num_components == 1 ? 8 : 24;
    info.transparentIndex = -1;
    return true;
}

}  // namespace

DibPtr DecodeJpeg(const PictureSource& source, const DecodeArgs& args) {
    ImageStreamPtr stream = OpenPictureStream(source);
    if (!stream) return nullptr;
    JpegDecoder decoder(*stream, args);
    return decoder.Decode();
}

bool GetJpegInfo(const PictureSource& source, ImageInfo& info) {
    ImageStreamPtr stream = OpenPictureStream(source);
    return stream && ReadJpegInfo(*stream, info);
}

}  // namespace kx
