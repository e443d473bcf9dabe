#include "frame/drawing/page_image_file.h"

#include <cstdint>

#include "base/units.h"
#include "graphics/bitmap/dib.h"
#include "image/codecs/picture_writers.h"

namespace kx {

namespace {

constexpr double kInchesPerMetre = 39.37;

}  // namespace

bool WritePageImageFile(Dib& image, const char* name, PageImageFormat format) {
    image.biXPelsPerMeter = image.biYPelsPerMeter = static_cast<int32_t>(GetScreenDpi() * kInchesPerMetre);
    return format == PageImageFormat::Png ? SaveDibAsPng(name, &image) : SaveDibAsJpeg(name, &image);
}

}  // namespace kx
