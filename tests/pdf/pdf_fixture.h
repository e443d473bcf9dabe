// Small PDF files written in code, and their pages drawn through the output device into an ARGB32
// image whose pixels the tests read.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pdf/output_device.h"
#include "support/pdf_builder.h"

namespace kx::test {

// A one-page document of `width` by `height` points whose page draws `content`. `resources` is
// the page's resource dictionary; `extraObjects` become objects 5, 6, ... in order.
std::string MakePdf(const std::string& content, const std::string& resources = "<< >>",
                    const std::vector<std::string>& extraObjects = {}, int width = 40, int height = 40);

// A baseline JPEG of one (grey) or four (CMYK) components whose left half holds `left` in every
// component and whose right half holds `right`.
std::string HalvesJpeg(int width, int height, int components, uint8_t left, uint8_t right);
// An image XObject of 8-bit samples in `colourSpace` whose stream is `jpeg`.
std::string JpegImageObject(const std::string& jpeg, int width, int height, const std::string& colourSpace);

struct RenderOptions {
    double dpi = 72;
    PdfCairoFontEngine* fonts = nullptr;
    PdfDeviceTick tick{};
    PdfProgressSink progress{};
    PdfImageCache* images = nullptr;
    IccSpaceStore* iccSpaces = nullptr;
};

class RenderedPage {
  public:
    RenderedPage(const std::string& pdf, const RenderOptions& options = {});
    ~RenderedPage();
    RenderedPage(const RenderedPage&) = delete;
    RenderedPage& operator=(const RenderedPage&) = delete;

    // The pixel at device (x, y), as 0xAARRGGBB (unpremultiplied is not needed: pages are opaque).
    uint32_t pixel(int x, int y) const;
    int width() const { return cairo_image_surface_get_width(surface_); }
    int height() const { return cairo_image_surface_get_height(surface_); }
    int error() const { return error_; }
    bool opened() const { return opened_; }
    void writePng(const char* path) const { cairo_surface_write_to_png(surface_, path); }

  private:
    cairo_surface_t* surface_ = nullptr;
    int error_ = 0;
    bool opened_ = false;
};

constexpr uint32_t kWhite = 0xffffffff, kBlack = 0xff000000, kRed = 0xffff0000, kGreen = 0xff00ff00,
                   kBlue = 0xff0000ff;

}  // namespace kx::test
