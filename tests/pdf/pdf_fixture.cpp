/*
 * Builds small PDF and JPEG files as byte strings and draws page 1 of a PDF onto a cairo image
 * surface. The string builders keep no state, while rendering relies on poppler's process-wide
 * globalParams, created on the first render and reused afterwards. All drawing happens in the
 * RenderedPage constructor, so its accessors read a finished image. A document that does not open
 * leaves a 1 by 1 surface and opened_ false.
 */
#include "pdf/pdf_fixture.h"

#include <GlobalParams.h>
#include <PDFDoc.h>
#include <Stream.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
// clang-format off
#include <jpeglib.h>
// clang-format on
#include <memory>

namespace kx::test {

std::string MakePdf(const std::string& content, const std::string& resources,
                    const std::vector<std::string>& extraObjects, int width, int height) {
    // The references 2 0 R, 3 0 R and 4 0 R depend on position, so these four stay first and in
    // this order.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " " +
            std::to_string(height) + "] /Resources " + resources + " /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    objects.insert(objects.end(), extraObjects.begin(), extraObjects.end());
    return AssemblePdf(objects);
}

std::string HalvesJpeg(int width, int height, int components, uint8_t left, uint8_t right) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates its own; `out` and `size` are final only after
    // jpeg_finish_compress, and the caller frees the memory.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = components == 4 ? JCS_CMYK : JCS_GRAYSCALE;
    // The defaults depend on in_color_space, so it must be set first.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width) * components);
    // An odd width gives the right half the extra column: for width 5, columns 0 and 1 are left, 2
    // to 4 right.
    for (int x = 0; x < width; ++x)
        std::fill_n(row.begin() + static_cast<ptrdiff_t>(x) * components, components,
                    x < width / 2 ? left : right);
    for (int y = 0; y < height; ++y) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<char*>(out), size);
    std::free(out);
    return bytes;
}

std::string JpegImageObject(const std::string& jpeg, int width, int height, const std::string& colourSpace) {
    return "<< /Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " +
           std::to_string(height) + " /ColorSpace /" + colourSpace +
           " /BitsPerComponent 8 /Filter /DCTDecode /Length " + std::to_string(jpeg.size()) +
           " >>\nstream\n" + jpeg + "\nendstream";
}

namespace {

void SilenceErrors(ErrorCategory, Goffset, const char*) {}

void EnsureGlobalParams() {
    if (!globalParams) {
        globalParams = std::make_unique<GlobalParams>();
        setErrorCallback(SilenceErrors);
    }
}

}  // namespace

RenderedPage::RenderedPage(const std::string& pdf, const RenderOptions& options) {
    EnsureGlobalParams();
    // MemStream borrows its bytes: they live as long as the document below.
    std::vector<char> bytes(pdf.begin(), pdf.end());
    auto* stream = new MemStream(bytes.data(), 0, bytes.size(), Object(objNull));
    // PDFDoc takes ownership of the stream, hence no delete here.
    PDFDoc doc(stream);
    const double scale = options.dpi / 72;
    int width = 1, height = 1;
    if (doc.isOk()) {
        // A 40 point page at 144 dpi has scale 2 and becomes 80 pixels; fractions round up so no
        // edge is lost.
        width = static_cast<int>(std::ceil(doc.getPageMediaWidth(1) * scale));
        height = static_cast<int>(std::ceil(doc.getPageMediaHeight(1) * scale));
    }
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (!doc.isOk()) return;
    opened_ = true;
    cairo_t* cr = cairo_create(surface_);
    // A new ARGB32 surface is transparent; painting it white makes undrawn areas opaque.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    {
        // The inner scope destroys the device before the cairo context and document it uses.
        PdfOutputDevice device;
        device.attachDocument(&doc, options.fonts);
        device.setTick(options.tick);
        device.setProgressSink(options.progress);
        device.setImageCache(options.images);
        device.setIccSpaces(options.iccSpaces);
        device.setCairoContext(cr);
        // The media box is used here to match the surface size computed above.
        doc.displayPage(&device, 1, options.dpi, options.dpi, 0, true, false, false);
        error_ = device.finish();
        device.setCairoContext(nullptr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
}

RenderedPage::~RenderedPage() {
    cairo_surface_destroy(surface_);
}

uint32_t RenderedPage::pixel(int x, int y) const {
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    // Stride counts bytes, so the row offset is added before the cast: with stride 160, pixel (3,
    // 2) is at byte 332.
    return reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
}

}  // namespace kx::test
