#include "pdf/pdf_fixture.h"

#include <GlobalParams.h>
#include <PDFDoc.h>
#include <Stream.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace kx::test {

std::string AssemblePdf(const std::vector<std::string>& objects) {
    std::string pdf = "%PDF-1.7\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char entry[21];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}
std::string MakePdf(const std::string& content, const std::string& resources,
                    const std::vector<std::string>& extraObjects, int width, int height) {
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
    PDFDoc doc(stream);
    const double scale = options.dpi / 72;
    int width = 1, height = 1;
    if (doc.isOk()) {
        width = static_cast<int>(std::ceil(doc.getPageMediaWidth(1) * scale));
        height = static_cast<int>(std::ceil(doc.getPageMediaHeight(1) * scale));
    }
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (!doc.isOk()) return;
    opened_ = true;
    cairo_t* cr = cairo_create(surface_);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    {
        PdfOutputDevice device;
        device.attachDocument(&doc, options.fonts);
        device.setTick(options.tick);
        device.setProgressSink(options.progress);
        device.setImageCache(options.images);
        device.setCairoContext(cr);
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
    return reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
}

}  // namespace kx::test
