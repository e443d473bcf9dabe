// Dibs as PNG files. Page images are mostly flat paper with text, so the writer favours speed: a low
// zlib level with one cheap row filter compresses such pages to nearly the size that the library's
// defaults reach, several times faster (the measurements are in the writer's benchmark).
#include <algorithm>
#include <array>
#include <cstring>

#include "base/file_handle.h"
#include "base/heap.h"
#include "image/codecs/codec_support.h"
#include "image/codecs/picture_writers.h"
#include "image/codecs/png_library.h"

namespace kx {
namespace {

// Chosen by measurement on rendered text pages at 150 dpi (see bench/png_writer_bench.cpp).
constexpr int kTrueColourZlibLevel = 1;
constexpr int kTrueColourFilters = PNG_FILTER_NONE;
constexpr int kPaletteZlibLevel = 6;

constexpr png_uint_32 kPixelsPerMeterUnit = PNG_RESOLUTION_METER;

// libpng expects no result from this callback, so a failed write has to leave through png_error:
// the jump ends the running PngStep with false and Encode stops there.
void WriteToSink(png_structp png, png_bytep bytes, png_size_t n) {
    auto* sink = static_cast<ByteSink*>(png_get_io_ptr(png));
    if (!sink->Write(bytes, n)) png_error(png, "Write Error");
}

// Given a null flush callback, libpng may install its own, which treats the io pointer as a FILE;
// here that pointer is a ByteSink.
void FlushNothing(png_structp) {}

// The palette entry a caller's key names: a palette-index key, or the first entry of that colour.
int TransparentEntry(const Dib& dib, uint32_t transparent) {
    // This test comes first so that the "no key" value is not taken for an index or a colour. -1
    // means that no entry becomes transparent.
    if (transparent == kNoColor) return -1;
    const auto table = DibColorTable(dib);
    if (IsPaletteIndexKey(transparent)) {
        const size_t index = transparent & 0xFF;
        // An index past the table names no entry: key index 20 in a table of 16 gives -1.
        return index < table.size() ? int(index) : -1;
    }
    // The first match wins, so later entries of the same colour stay opaque. The key's top byte is
    // masked off before the comparison.
    for (size_t i = 0; i < table.size(); ++i)
        if (RgbQuadToColor(table[i]) == (transparent & 0xFFFFFF)) return int(i);
    return -1;
}

// 16-bit rows become the file's red, green, blue (and alpha) bytes in one pass, in the file's own
// order, so that libpng has no channels to swap.
void WidenRow(const uint16_t* pixels, uint8_t* out, int width) {
    for (int x = 0; x < width; ++x, out += 3) {
        const Bgr c = Rgb565ToRgb(pixels[x]);
        out[0] = c.red, out[1] = c.green, out[2] = c.blue;
    }
}

void WidenRowWithAlpha(const uint16_t* pixels, const uint8_t* alphas, uint8_t* out, int width) {
    for (int x = 0; x < width; ++x, out += 4) {
        const Bgr c = Rgb565ToRgb(pixels[x]);
        out[0] = c.red, out[1] = c.green, out[2] = c.blue, out[3] = alphas[x];
    }
}

// Encodes one Dib. The sink and the Dibs are held by reference or pointer and must outlive the
// encoder. The row buffer is a member, not a local of a step, because libpng's jump would skip the
// clean-up of a local.
class PngEncoder {
  public:
    PngEncoder(ByteSink& sink, const Dib& dib, uint32_t transparent, const Dib* alpha)
        : sink_(sink), dib_(dib), transparent_(transparent), alpha_(alpha) {}
    ~PngEncoder() { MemFree(row_); }
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    uint64_t Encode();

  private:
    bool Prepare();
    void WriteHeader();
    void WriteRow(int y);

    ByteSink& sink_;
    const Dib& dib_;
    uint32_t transparent_;
    const Dib* alpha_;
    PngWrite lib_;
    uint8_t* row_ = nullptr;
};

// Refuses what the later steps cannot write: an empty picture, or an alpha plane that is not
// 8-bit, differs in size or accompanies anything but RGB565. Paletted rows go to libpng straight
// from the Dib and need no buffer; an RGB565 row 100 pixels wide takes 300 bytes, or 400 with
// alpha.
bool PngEncoder::Prepare() {
    if (!lib_.valid() || dib_.width() <= 0 || dib_.height() <= 0) return false;
    if (alpha_ && (alpha_->bitCount() != 8 || alpha_->width() != dib_.width() ||
                   alpha_->height() != dib_.height() || !dib_.isRgb565()))
        return false;
    if (!dib_.isRgb565()) return true;
    const size_t bytesPerPixel = alpha_ ? 4 : 3;
    row_ = static_cast<uint8_t*>(TryMemAlloc(size_t(dib_.width()) * bytesPerPixel));
    return row_ != nullptr;
}

// Everything set here must be in place before png_write_info, which writes the header, palette,
// transparency and resolution chunks.
void PngEncoder::WriteHeader() {
    png_structp png = lib_.png();
    png_infop info = lib_.info();
    const bool paletted = dib_.isPaletted();
    const int colorType = alpha_     ? PNG_COLOR_TYPE_RGB_ALPHA
                          : paletted ? PNG_COLOR_TYPE_PALETTE
                                     : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(png, info, png_uint_32(dib_.width()), png_uint_32(dib_.height()),
                 paletted ? dib_.bitCount() : 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (paletted) {
        const auto table = DibColorTable(dib_);
        std::array<png_color, 256> plte{};
        // The palette may not exceed what the bit depth can address: a 4-bit Dib writes at most 16
        // entries, even from a longer table.
        const size_t count = std::min<size_t>({table.size(), plte.size(), size_t(1) << dib_.bitCount()});
        for (size_t i = 0; i < count; ++i)
            plte[i] = {table[i].red, table[i].green, table[i].blue};
        png_set_PLTE(png, info, plte.data(), int(count));
        if (const int entry = TransparentEntry(dib_, transparent_); entry >= 0 && size_t(entry) < count) {
            // 255 is opaque and 0 transparent, so only the chosen entry disappears. The list is
            // cut to count, to match the palette just set.
            std::array<png_byte, 256> alphas;
            alphas.fill(255);
            alphas[size_t(entry)] = 0;
            png_set_tRNS(png, info, alphas.data(), int(count), nullptr);
        }
        png_set_compression_level(png, kPaletteZlibLevel);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    } else {
        png_set_compression_level(png, kTrueColourZlibLevel);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, kTrueColourFilters);
    }
    // A Dib without a positive resolution on both axes gets no resolution chunk at all.
    if (dib_.biXPelsPerMeter > 0 && dib_.biYPelsPerMeter > 0)
        png_set_pHYs(png, info, png_uint_32(dib_.biXPelsPerMeter), png_uint_32(dib_.biYPelsPerMeter),
                     kPixelsPerMeterUnit);
    png_write_info(png, info);
}

void PngEncoder::WriteRow(int y) {
    if (dib_.isPaletted()) {
        png_write_row(lib_.png(), DibRow(dib_, y));
        return;
    }
    const uint16_t* pixels = DibRow16(dib_, y);
    if (alpha_)
        WidenRowWithAlpha(pixels, DibRow(*alpha_, y), row_, dib_.width());
    else
        WidenRow(pixels, row_, dib_.width());
    png_write_row(lib_.png(), row_);
}

// Each libpng stage runs in a step of its own, so the jump buffer is set afresh for every row.
// After the first failure, written stays false and the remaining stages are skipped; the structure
// is then only destroyed.
uint64_t PngEncoder::Encode() {
    if (!Prepare()) return 0;
    png_structp png = lib_.png();
    png_set_write_fn(png, &sink_, WriteToSink, FlushNothing);
    bool written = PngStep(png, [&] { WriteHeader(); });
    for (int y = 0; written && y < dib_.height(); ++y)
        written = PngStep(png, [&] { WriteRow(y); });
    written = written && PngStep(png, [&] {
                  // A plain struct, so a jump out of this step skips no destructor. The text is
                  // set after png_write_info has run, so png_write_end puts it behind the image
                  // data.
                  png_text software{};
                  software.compression = PNG_TEXT_COMPRESSION_NONE;
                  software.key = const_cast<png_charp>("Software");
                  software.text = const_cast<png_charp>("Tamrix Qdx");
                  png_set_text(png, lib_.info(), &software, 1);
                  png_write_end(png, lib_.info());
              });
    if (!written) {
        ReportImageError(kImageOutOfMemory);
        return 0;
    }
    // The byte count doubles as the success flag: SaveDibAsPng takes 0 as failure.
    return sink_.written();
}

}  // namespace

uint64_t EncodeDibAsPng(ByteSink& sink, const Dib& dib, uint32_t transparent, const Dib* alpha) {
    PngEncoder encoder(sink, dib, transparent, alpha);
    return encoder.Encode();
}

bool SaveDibAsPng(const char* path, const Dib* dib, uint32_t transparent, const Dib* alpha) {
    if (!dib) return false;
    CreatedFile file(path);
    FileRowWriter writer(file.handle());
    if (!writer.valid()) return false;
    ByteSink sink(writer);
    const bool encoded = EncodeDibAsPng(sink, *dib, transparent, alpha) > 0;
    // Close stands first so that it runs even when encoding failed; success needs both.
    return file.Close() && encoded;
}

}  // namespace kx
