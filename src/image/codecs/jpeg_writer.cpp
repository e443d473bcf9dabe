// Dibs as baseline JPEG files (page images): RGB input, libjpeg's defaults otherwise, and the Dib's
// resolution as the JFIF density in dots per inch.
#include <jerror.h>

#include <algorithm>
#include <array>

#include "base/file_handle.h"
#include "base/heap.h"
#include "base/units.h"
#include "base/yield.h"
#include "image/codecs/codec_support.h"
#include "image/codecs/jpeg_library.h"
#include "image/codecs/picture_writers.h"

namespace kx {
namespace {

// Each Dib row is expanded to RGB bytes and passed to libjpeg, whose output gathers in a fixed
// buffer that goes to a ByteSink when it fills and once more at the end. EncodeDibAsJpeg sets the
// order: create, set up, write the scanlines from the top row index down, finish. Its libjpeg
// calls run inside JpegStep, so an error raised by the library or by a destination callback comes
// back as false and ends the encode.
constexpr size_t kOutputBufferBytes = 4096;
constexpr int kRgbComponents = 3;

struct SinkDestination {
    // Must stay the first member: libjpeg hands back only a pointer to the manager, which
    // DestinationOf casts to the whole struct.
    jpeg_destination_mgr manager{};
    ByteSink* sink = nullptr;
    std::array<JOCTET, kOutputBufferBytes> buffer{};

    void Restart() {
        manager.next_output_byte = buffer.data();
        manager.free_in_buffer = buffer.size();
    }
};

SinkDestination& DestinationOf(j_compress_ptr info) {
    return *reinterpret_cast<SinkDestination*>(info->dest);
}

void InitDestination(j_compress_ptr info) {
    DestinationOf(info).Restart();
}

boolean EmptyOutput(j_compress_ptr info) {
    SinkDestination& d = DestinationOf(info);
    // libjpeg calls this when the buffer is full, so the whole buffer is written whatever
    // free_in_buffer says.
    if (!d.sink->Write(d.buffer.data(), d.buffer.size())) ERREXIT(info, JERR_FILE_WRITE);
    d.Restart();
    return TRUE;
}

void TermDestination(j_compress_ptr info) {
    SinkDestination& d = DestinationOf(info);
    // Only the filled part is left to write: 4000 free bytes of 4096 leave 96.
    const size_t used = d.buffer.size() - d.manager.free_in_buffer;
    if (used > 0 && !d.sink->Write(d.buffer.data(), used)) ERREXIT(info, JERR_FILE_WRITE);
}

struct Compressor {
    JpegErrors errors;
    jpeg_compress_struct info{};
    bool created = false;

    ~Compressor() {
        if (created) jpeg_destroy_compress(&info);
    }
};

// Pixels per metre as dots per inch, within the 16 bits of a JFIF density.
UINT16 DotsPerInch(int32_t pixelsPerMetre) {
    constexpr int32_t kTenthsOfMillimetrePerInch = 254, kTenthsOfMillimetrePerMetre = 10000;
    // 3780 pixels per metre give 3780 * 254 / 10000 = 96 dpi; 1 per metre rounds to 0 and is
    // raised to 1.
    const int32_t dpi = MulDivRound(pixelsPerMetre, kTenthsOfMillimetrePerInch, kTenthsOfMillimetrePerMetre);
    return UINT16(std::clamp<int32_t>(dpi, 1, 0xFFFF));
}

// One row of the Dib as red, green, blue bytes; indices past a short colour table are black.
// Row y of the Dib's pixels, which start at `pixels`, as red, green and blue bytes.
void RgbRow(const Dib& dib, const uint8_t* pixels, int y, uint8_t* out) {
    const uint8_t* row = pixels + size_t(y) * GetDibRowStride(dib);
    if (dib.isRgb565()) {
        const auto* pixels16 = reinterpret_cast<const uint16_t*>(row);
        for (int x = 0; x < dib.width(); ++x, out += 3) {
            const Bgr c = Rgb565ToRgb(pixels16[x]);
            out[0] = c.red, out[1] = c.green, out[2] = c.blue;
        }
        return;
    }
    const auto table = DibColorTable(dib);
    for (int x = 0; x < dib.width(); ++x, out += 3) {
        const unsigned index = DibIndexAt(row, dib.bitCount(), x);
        const RgbQuad c = index < table.size() ? table[index] : RgbQuad{};
        out[0] = c.red, out[1] = c.green, out[2] = c.blue;
    }
}

void SetUp(jpeg_compress_struct& info, const Dib& dib, int quality) {
    info.image_width = JDIMENSION(dib.width());
    info.image_height = JDIMENSION(dib.height());
    info.input_components = kRgbComponents;
    info.in_color_space = JCS_RGB;
    // Needs in_color_space already set, and resets quality and density, so both are set after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Unless both resolutions are positive, libjpeg's default density stays, which states no unit.
    if (dib.biXPelsPerMeter > 0 && dib.biYPelsPerMeter > 0) {
        constexpr UINT8 kDotsPerInch = 1;
        info.density_unit = kDotsPerInch;
        info.X_density = DotsPerInch(dib.biXPelsPerMeter);
        info.Y_density = DotsPerInch(dib.biYPelsPerMeter);
    }
    // Fixes the parameters for the whole picture, so it comes last.
    jpeg_start_compress(&info, TRUE);
}

}  // namespace

bool EncodeDibAsJpeg(ByteSink& sink, const Dib& dib, const uint8_t* pixels, int quality) {
    if (dib.width() <= 0 || dib.height() <= 0 || !pixels) return false;
    // Allocated outside the guarded steps, since libjpeg's jump would skip its destructor.
    ScratchBytes row(size_t(dib.width()) * kRgbComponents);
    if (!row) {
        ReportImageError(kImageOutOfMemory);
        return false;
    }
    Compressor c;
    SinkDestination destination;
    destination.sink = &sink;
    destination.manager.init_destination = InitDestination;
    destination.manager.empty_output_buffer = EmptyOutput;
    destination.manager.term_destination = TermDestination;
    c.info.err = &c.errors.manager;
    bool ok = JpegStep(c.errors, [&] {
        jpeg_create_compress(&c.info);
        // Reached only if creation succeeded, so the destructor never destroys a half-made
        // compressor.
        c.created = true;
        // jpeg_create_compress clears the struct apart from err, hence err is set before it and
        // dest after.
        c.info.dest = &destination.manager;
        SetUp(c.info, dib, quality);
    });
    for (int y = 0; ok && y < dib.height(); ++y) {
        YieldPoint();
        RgbRow(dib, pixels, y, row.data());
        JSAMPROW rows[] = {row.data()};
        JDIMENSION written = 0;
        ok = JpegStep(c.errors, [&] { written = jpeg_write_scanlines(&c.info, rows, 1); }) && written == 1;
    }
    // Finishing writes the buffer's remainder through TermDestination; after a failed row it is
    // skipped.
    ok = ok && JpegStep(c.errors, [&] { jpeg_finish_compress(&c.info); });
    if (!ok) ReportImageError(kImageOutOfMemory);
    return ok;
}

bool EncodeDibAsJpegAuto(ByteSink& sink, const Dib& dib, int quality) {
    // Every Dib keeps its pixels after its colour table.
    return EncodeDibAsJpeg(sink, dib, GetDibBits(dib), quality);
}

bool SaveDibAsJpeg(const char* path, const Dib* dib) {
    if (!dib) return false;
    CreatedFile file(path);
    FileRowWriter writer(file.handle());
    if (!writer.valid()) return false;
    ByteSink sink(writer);
    const bool encoded = EncodeDibAsJpegAuto(sink, *dib, kPageJpegQuality);
    // Close stands first so that it runs even when encoding failed.
    return file.Close() && encoded;
}

}  // namespace kx
