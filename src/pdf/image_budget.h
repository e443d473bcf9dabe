// What one image of a page may ask for before its stream is read. Poppler decodes some filters
// whole, in memory of its own beside the engine's heap: a JBIG2 image is one bitmap of its page,
// a JPEG 2000 image 32 bits for every sample of every component. A declared size is a promise of
// the file, so an image whose samples or decoding memory lie beyond what the page can show is
// refused before it is decoded.
#pragma once

#include <cstdint>

namespace kx {

// An image may be sampled 16 times finer than the page shows it, each way.
inline constexpr double kImageSamplesPerPagePixel = 256;
// However small the page is shown, an image of up to 8192 x 8192 samples is drawn.
inline constexpr uint64_t kMinImageSampleLimit = uint64_t{1} << 26;
// What the decoding of one image may take outside the engine's heap.
inline constexpr uint64_t kMaxImageDecodeBytes = uint64_t{96} << 20;

enum class ImageCoding { Rows, Jbig2, Jpeg2000 };

struct ImageDemand {
    int width = 0, height = 0;
    int components = 1;
    ImageCoding coding = ImageCoding::Rows;
};

// The most samples an image may have on a page of `pagePixels` device pixels.
uint64_t ImageSampleLimit(double pagePixels);
// The bytes the image's decoder holds at once; saturates rather than wraps.
uint64_t ImageDecodeBytes(const ImageDemand& image);
// Whether the image may be decoded on a page of `pagePixels` device pixels.
bool ImageWithinBudget(const ImageDemand& image, double pagePixels);

}  // namespace kx
