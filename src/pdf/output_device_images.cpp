// Images: samples are decoded row by row into cairo's native 32-bit or 8-bit layouts and painted
// in image space, where the CTM maps the unit square onto the image with its first row at the top.
#include <GfxState.h>
#include <Stream.h>

#include <cstring>
#include <memory>

#include "base/checked.h"
#include "base/heap.h"
#include "base/progress_step.h"
#include "pdf/image_budget.h"
#include "pdf/image_cache.h"
#include "pdf/image_routines.h"
#include "pdf/output_device.h"
#include "pdf/reduced_jpeg.h"
#include "pdf/stencil_reduction.h"

namespace kx {
namespace {

// Decoded images are held whole; larger ones are not drawn.
constexpr uint64_t kMaxImagePixels = uint64_t{1} << 24;

// The alpha byte given to each converted pixel before the colour key is tested.
constexpr uint32_t kOpaque = 0xff000000u;
// The grey that stands in for an image too large to decode.
constexpr double kPlaceholderGrey = 0.85;

// cairo pads rows to a multiple of four bytes, so a mask 5 samples wide has a stride of 8.
int A8Stride(int width) {
    return cairo_format_stride_for_width(CAIRO_FORMAT_A8, width);
}

// The limit is 16777216 pixels: 4096 by 4096 passes and 4097 by 4096 does not. Sizes below one are
// turned away first, as a negative one would become huge in the unsigned product.
bool ImageSizeFits(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    const auto pixels = CheckedMul(static_cast<uint64_t>(width), static_cast<uint64_t>(height));
    return pixels && *pixels <= kMaxImagePixels;
}

// The pattern matrix that maps the unit square onto an image of `width` by `height` samples.
cairo_matrix_t UnitSquareToImage(int width, int height) {
    // The vertical axis is turned over: y = 1 gives height - height = 0, the first row, and y = 0
    // gives height, the lower edge of the last row.
    cairo_matrix_t matrix;
    cairo_matrix_init_translate(&matrix, 0, height);
    cairo_matrix_scale(&matrix, width, -height);
    return matrix;
}

}  // namespace

bool PdfOutputDevice::imageProgressStep() {
    // The amount of decoding is not known beforehand, so each step grows the total with the count.
    GrowOpenEndedProgress();
    // The decoding loops take this answer as their sign to go on, so a cancel ends an image part
    // way through.
    return paintingAllowed();
}

cairo_filter_t PdfOutputDevice::chooseImageFilter(cairo_surface_t* image, bool interpolate) const {
    cairo_matrix_t matrix;
    cairo_get_matrix(cr_, &matrix);
    return ChooseImageFilter(matrix, cairo_image_surface_get_width(image),
                             cairo_image_surface_get_height(image), interpolate);
}

// cairo reads the caller's pixels in place, so they must stay alive for the whole call and lie in
// rows of exactly width * 4 bytes. The alpha flag is for colour-keyed images, whose transparent
// pixels RGB24 would ignore.
void PdfOutputDevice::drawRgbImageData(unsigned char* data, int width, int height, bool alpha,
                                       bool interpolate) {
    cairo_surface_t* image = cairo_image_surface_create_for_data(
        data, alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height, width * 4);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image);
    const cairo_filter_t filter = chooseImageFilter(image, interpolate);
    cairo_surface_destroy(image);
    // A pattern made from a failed surface carries that failure, so this one test covers both
    // objects.
    if (cairo_pattern_status(pattern) != CAIRO_STATUS_SUCCESS) {
        cairo_pattern_destroy(pattern);
        recordNotDrawn(NotDrawnCause::Picture);
        return;
    }
    cairo_pattern_set_filter(pattern, filter);
    // Padding repeats the border samples, so that filtering does not blend the image's edges with
    // transparency. The unit rectangle below keeps the padding from showing.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    const cairo_matrix_t matrix = UnitSquareToImage(width, height);
    cairo_pattern_set_matrix(pattern, &matrix);

    // A soft mask is used before the fill opacity is looked at; with neither, the image is filled
    // directly. The mask is referenced, not borrowed, so that the destroy below suits each case.
    cairo_pattern_t* mask = mask_                 ? cairo_pattern_reference(mask_)
                            : fillOpacity_ != 1.0 ? cairo_pattern_create_rgba(1, 1, 1, fillOpacity_)
                                                  : nullptr;
    cairo_save(cr_);
    cairo_set_source(cr_, pattern);
    cairo_rectangle(cr_, 0, 0, 1, 1);
    // cairo_mask() paints the whole clip region, so the unit square has to become the clip first.
    // A fill is already bounded by the rectangle.
    if (mask) {
        cairo_clip(cr_);
        cairo_mask(cr_, mask);
    } else {
        cairo_fill(cr_);
    }
    cairo_restore(cr_);
    cairo_pattern_destroy(mask);
    // The image is drawn again on the shape context, which keeps its alpha as the area the
    // knockout group covers.
    if (shape_) {
        cairo_save(shape_);
        cairo_set_source(shape_, pattern);
        cairo_rectangle(shape_, 0, 0, 1, 1);
        cairo_fill(shape_);
        cairo_restore(shape_);
    }
    cairo_pattern_destroy(pattern);
}

// Both buffers belong to the caller and are read in place. Colour and mask may differ in size, so
// each gets a matrix of its own onto the same unit square.
void PdfOutputDevice::drawMaskedImageData(unsigned char* color, int colorWidth, int colorHeight,
                                          unsigned char* mask, int maskWidth, int maskHeight,
                                          int maskStride) {
    cairo_surface_t* maskImage =
        cairo_image_surface_create_for_data(mask, CAIRO_FORMAT_A8, maskWidth, maskHeight, maskStride);
    cairo_pattern_t* maskPattern = cairo_pattern_create_for_surface(maskImage);
    cairo_surface_destroy(maskImage);
    cairo_surface_t* colorImage = cairo_image_surface_create_for_data(color, CAIRO_FORMAT_RGB24, colorWidth,
                                                                      colorHeight, colorWidth * 4);
    cairo_pattern_t* colorPattern = cairo_pattern_create_for_surface(colorImage);
    cairo_surface_destroy(colorImage);
    if (cairo_pattern_status(maskPattern) == CAIRO_STATUS_SUCCESS &&
        cairo_pattern_status(colorPattern) == CAIRO_STATUS_SUCCESS) {
        const cairo_matrix_t colorMatrix = UnitSquareToImage(colorWidth, colorHeight);
        const cairo_matrix_t maskMatrix = UnitSquareToImage(maskWidth, maskHeight);
        cairo_pattern_set_matrix(colorPattern, &colorMatrix);
        cairo_pattern_set_matrix(maskPattern, &maskMatrix);
        // With padding, neither pattern fades towards transparency at the border of the square.
        for (cairo_pattern_t* pattern : {colorPattern, maskPattern}) {
            cairo_pattern_set_filter(pattern, CAIRO_FILTER_FAST);
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        }
        // Each pattern covers the whole unit square, whatever its own size: a mask smaller than
        // its image is stretched over it, not used to cut the image down.
        cairo_save(cr_);
        cairo_set_source(cr_, colorPattern);
        cairo_rectangle(cr_, 0, 0, 1, 1);
        // Without this clip the padded mask would carry the colour beyond the image's square.
        cairo_clip(cr_);
        cairo_mask(cr_, maskPattern);
        cairo_restore(cr_);
        // The shape receives the mask's coverage through its own opaque source; the colours do not
        // matter there.
        if (shape_) {
            cairo_save(shape_);
            cairo_rectangle(shape_, 0, 0, 1, 1);
            cairo_clip(shape_);
            cairo_mask(shape_, maskPattern);
            cairo_restore(shape_);
        }
    }
    cairo_pattern_destroy(colorPattern);
    cairo_pattern_destroy(maskPattern);
}

namespace {

// Colour rows into native 32-bit pixels. A one-component image converts through a table of its
// sample values; a Lab image converts pixel by pixel, reusing the colour of a repeated sample.
// A colour key makes the pixels whose components all lie inside its ranges transparent.
class RowConverter {
  public:
    // The colour map and the key ranges are borrowed and must outlive the converter. The width is
    // in pixels, so a line passed to convert() holds width times the number of components.
    RowConverter(GfxImageColorMap* colorMap, const int* maskColors, int width)
        : colorMap_(colorMap), maskColors_(maskColors), width_(width), comps_(colorMap->getNumPixelComps()) {
        lab_ = colorMap->getColorSpace() && colorMap->getColorSpace()->getMode() == csLab;
    }
    ~RowConverter() { MemFree(table_); }
    RowConverter(const RowConverter&) = delete;
    RowConverter& operator=(const RowConverter&) = delete;

    // False when the table cannot be had.
    bool prepare() {
        // A table is built for one component of at most 8 bits. The other cases succeed without
        // one, and convert() then takes another way.
        if (comps_ != 1 || colorMap_->getBits() > kTableBits) return true;
        // One entry for each possible sample: 16 for 4 bits, 256 for 8 bits, the latter taking
        // 1024 bytes.
        const int entries = 1 << colorMap_->getBits();
        table_ = static_cast<uint32_t*>(TryMemAlloc(sizeof(uint32_t) * size_t(entries)));
        if (!table_) return false;
        for (int v = 0; v < entries; ++v) {
            // The index is the raw sample, so the colour map's work is done once here and
            // convert() only looks the colour up.
            unsigned char sample = static_cast<unsigned char>(v);
            GfxRGB rgb;
            colorMap_->getRGB(&sample, &rgb);
            table_[v] = Pixel(rgb);
        }
        return true;
    }

    // Call prepare() first: the table it leaves decides the path taken here. After each path the
    // last loop sets the alpha and applies the colour key.
    void convert(const unsigned char* line, uint32_t* row) const {
        if (table_) {
            for (int x = 0; x < width_; ++x)
                row[x] = table_[line[x]];
        } else if (lab_) {
            for (int x = 0; x < width_; ++x) {
                const unsigned char* sample = line + x * comps_;
                // The first pixel has no left neighbour, and testing x first keeps the comparison
                // from reading before the line. A repeated sample copies the finished colour.
                if (x > 0 && std::memcmp(sample, sample - comps_, size_t(comps_)) == 0) {
                    row[x] = row[x - 1];
                    continue;
                }
                GfxRGB rgb;
                colorMap_->getRGB(sample, &rgb);
                row[x] = Pixel(rgb);
            }
        } else {
            colorMap_->getRGBLine(const_cast<unsigned char*>(line), row, width_);
        }
        for (int x = 0; x < width_; ++x) {
            // The key is compared with the raw samples, not the converted colours. A match becomes
            // 0, since cairo's premultiplied format needs zero colour where alpha is zero.
            row[x] = (row[x] & 0x00ffffffu) | kOpaque;
            if (maskColors_ && MatchesKey(line + x * comps_)) row[x] = 0;
        }
    }

  private:
    static constexpr int kTableBits = 8;
    // Poppler's colour components run from 0 to 65536 and are rounded to a byte: 65536 gives 255,
    // and 32768 gives 8388608 >> 16 = 128.
    static uint32_t Byte(GfxColorComp c) { return uint32_t((c * 255 + 0x8000) >> 16) & 0xff; }
    static uint32_t Pixel(const GfxRGB& rgb) { return Byte(rgb.r) << 16 | Byte(rgb.g) << 8 | Byte(rgb.b); }
    bool MatchesKey(const unsigned char* sample) const {
        // The ranges come as pairs of lowest and highest value, both included. Component 1, for
        // example, is held to entries 2 and 3, and one component outside its range keeps the pixel
        // visible.
        for (int i = 0; i < comps_; ++i)
            if (sample[i] < maskColors_[2 * i] || sample[i] > maskColors_[2 * i + 1]) return false;
        return true;
    }

    GfxImageColorMap* colorMap_;
    const int* maskColors_;
    int width_, comps_;
    bool lab_ = false;
    uint32_t* table_ = nullptr;
};

}  // namespace

// The raw sample rows of an image. A large JPEG image is decoded at a reduced size; width() and
// height() give the size of what is decoded. An inline image is never reduced: its encoded bytes
// run on into the page's content, which the reduced decoder would read past.
class ImageDecoder {
  public:
    // Tries the reduced JPEG decoder first, for 8-bit images of one or three components, and falls
    // back to the plain sample stream.
    ImageDecoder(Stream* str, int width, int height, GfxImageColorMap* colorMap, bool inlineImage = false)
        : width_(width), height_(height), colorMap_(colorMap) {
        const int comps = colorMap->getNumPixelComps();
        const bool reducible = !inlineImage && str->getKind() == strDCT && colorMap->getBits() == 8 &&
                               (comps == 1 || comps == 3);
        // The reduced size is worked out in copies, because opening the reduced decoder may fail
        // and the declared size is then still needed. Members change only once it is open.
        int reducedWidth = width, reducedHeight = height;
        if (const int n = JpegScaleNumerator(reducible, &reducedWidth, &reducedHeight); n > 0)
            jpeg_ = ReducedJpeg::Open(str, n, reducedWidth, reducedHeight, comps);
        if (jpeg_) {
            width_ = reducedWidth;
            height_ = reducedHeight;
        } else {
            stream_ = std::make_unique<ImageStream>(str, width, comps, colorMap->getBits());
        }
    }
    // The stream is closed only if reset() was called, so a decoder made just to learn its size
    // leaves it alone.
    ~ImageDecoder() {
        if (stream_ && open_) stream_->close();
    }

    int width() const { return width_; }
    int height() const { return height_; }

    // Must come before the first nextLine(). Of the two sources, only the plain stream is rewound.
    void reset() {
        if (stream_) stream_->reset();
        open_ = true;
    }
    // The next row's samples, or null at the end of the data.
    unsigned char* nextLine() { return stream_ ? stream_->getLine() : jpeg_->nextRow(); }

    // Fills `pixels` (width x height words); false when the render is cancelled meanwhile or the
    // conversion table cannot be had. A short stream leaves the rest of the image black.
    template <class Tick>
    bool decodeRgb(uint32_t* pixels, const int* maskColors, Tick&& tick) {
        RowConverter converter(colorMap_, maskColors, width_);
        if (!converter.prepare()) return false;
        reset();
        // Gives at most three ticks for an image. For 100 rows the interval is 26, so the rows 25,
        // 51 and 77 tick; for 3 rows it is 1 and each row ticks.
        const int ticks = height_ / 4 + 1;
        for (int y = 0; y < height_; ++y) {
            if (y % ticks == ticks - 1 && !tick()) return false;
            unsigned char* line = nextLine();
            // The end of the data still counts as success, so a truncated image is drawn, and may
            // be cached, with the rows it has.
            if (!line) break;
            converter.convert(line, pixels + static_cast<size_t>(y) * width_);
        }
        return true;
    }

    template <class Tick>
    std::vector<uint32_t> decodeRgb(const int* maskColors, Tick&& tick) {
        // The words start at zero, which is what rows missing from a short stream keep. An empty
        // result tells the caller to draw nothing.
        std::vector<uint32_t> pixels(static_cast<size_t>(width_) * height_);
        if (!decodeRgb(pixels.data(), maskColors, tick)) return {};
        return pixels;
    }

    GfxImageColorMap* colorMap() const { return colorMap_; }

  private:
    std::unique_ptr<ImageStream> stream_;
    std::unique_ptr<ReducedJpeg> jpeg_;
    int width_, height_;
    GfxImageColorMap* colorMap_;
    bool open_ = false;
};

namespace {

// An 8-bit coverage mask from a 1-bit stencil: a sample of 0 covers, unless inverted.
std::vector<unsigned char> DecodeStencil(Stream* str, int width, int height, bool invert) {
    const int stride = A8Stride(width);
    // Starting from zero means that rows missing from a short stream cover nothing.
    std::vector<unsigned char> mask(static_cast<size_t>(stride) * height, 0);
    ImageStream stream(str, width, 1, 1);
    stream.reset();
    for (int y = 0; y < height; ++y) {
        unsigned char* line = stream.getLine();
        if (!line) break;
        unsigned char* row = mask.data() + static_cast<size_t>(y) * stride;
        // With invert false, a sample of 0 compares equal and gives 0xff, and a 1 gives 0; with
        // invert true the two change places.
        for (int x = 0; x < width; ++x)
            row[x] = ((line[x] != 0) == invert) ? 0xff : 0;
    }
    stream.close();
    return mask;
}

// Writes the samples' grey values as coverage into the caller's buffer, in rows of the given
// stride. Rows after the end of the data keep what the buffer held before.
void DecodeSoftMaskInto(unsigned char* mask, int stride, Stream* str, int width, int height,
                        GfxImageColorMap* colorMap) {
    ImageStream stream(str, width, colorMap->getNumPixelComps(), colorMap->getBits());
    stream.reset();
    for (int y = 0; y < height; ++y) {
        unsigned char* line = stream.getLine();
        if (!line) break;
        colorMap->getGrayLine(line, mask + static_cast<size_t>(y) * stride, width);
    }
    stream.close();
}

std::vector<unsigned char> DecodeSoftMask(Stream* str, int width, int height, GfxImageColorMap* colorMap) {
    const int stride = A8Stride(width);
    // Zeroed beforehand, so the part of a mask its stream does not reach hides the image.
    std::vector<unsigned char> mask(static_cast<size_t>(stride) * height, 0);
    DecodeSoftMaskInto(mask.data(), stride, str, width, height, colorMap);
    return mask;
}

// The cache key of an image XObject; inline images have none.
bool CacheKeyOf(const Object* ref, Ref* key) {
    // The key is left untouched on false, so callers must not use it then.
    if (!ref || !ref->isRef()) return false;
    *key = ref->getRef();
    return true;
}

// The coding that decides what decoding the image holds at once.
ImageCoding CodingOf(Stream* str) {
    switch (str->getKind()) {
        case strJBIG2:
            return ImageCoding::Jbig2;
        case strJPX:
            return ImageCoding::Jpeg2000;
        // The other codings, JPEG among them, are counted as decoded row by row.
        default:
            return ImageCoding::Rows;
    }
}

}  // namespace

bool PdfOutputDevice::imageOutsideClip() const {
    // The unit square in device space against the clip's device box, with a pixel to spare.
    cairo_matrix_t toDevice;
    cairo_get_matrix(cr_, &toDevice);
    // cairo names its fields differently from the order of a PDF matrix, so they are listed here
    // as a, b, c, d, e, f.
    const double ctm[6] = {toDevice.xx, toDevice.yx, toDevice.xy, toDevice.yy, toDevice.x0, toDevice.y0};
    const ImageBounds image = ImageDeviceBounds(ctm);
    cairo_save(cr_);
    // Under the identity matrix the clip extents come out in device space, like the image's
    // bounds. The restore puts the image's matrix back.
    cairo_identity_matrix(cr_);
    double x1, y1, x2, y2;
    cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
    cairo_restore(cr_);
    // The spare pixel keeps borderline images: against a clip that starts at 10, an image ending
    // at 9.5 is still drawn and one ending at 9 is not.
    return image.xMax + 1 <= x1 || image.xMin >= x2 + 1 || image.yMax + 1 <= y1 || image.yMin >= y2 + 1;
}

bool PdfOutputDevice::imageWithinBudget(Stream* str, int width, int height, int components) {
    if (width <= 0 || height <= 0) return false;  // nothing to draw, and nothing to stand in for
    const ImageDemand demand{
        .width = width, .height = height, .components = components, .coding = CodingOf(str)};
    // The image's demand is weighed against the pixel count of the whole page, not of the slice
    // being drawn.
    if (ImageWithinBudget(demand, pagePixels_)) return true;
    recordNotDrawn(NotDrawnCause::Picture);
    drawImagePlaceholder();
    return false;
}

void PdfOutputDevice::drawImagePlaceholder() {
    cairo_save(cr_);
    cairo_set_source_rgb(cr_, kPlaceholderGrey, kPlaceholderGrey, kPlaceholderGrey);
    // The current matrix maps the unit square to the image's place, so the grey fills the area the
    // image would have taken.
    cairo_rectangle(cr_, 0, 0, 1, 1);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

bool PdfOutputDevice::decodeImageToCache(Ref key, ImageDecoder& decoder, const int* maskColors,
                                         const PdfCachedImage::Handle& image) {
    // The image enters the cache only after decoding has succeeded, so a cancelled render cannot
    // leave a half-filled picture for later ones.
    if (!decoder.decodeRgb(image->pixels(), maskColors, [this] { return imageProgressStep(); })) return false;
    images_->insert(key.num, key.gen, image);
    return true;
}

bool PdfOutputDevice::decodeSoftMaskedImageToCache(Ref key, ImageDecoder& decoder, Stream* maskStr,
                                                   GfxImageColorMap* maskColorMap,
                                                   const PdfCachedImage::Handle& image) {
    DecodeSoftMaskInto(image->mask(), image->maskStride(), maskStr, image->maskWidth(), image->maskHeight(),
                       maskColorMap);
    // A soft-masked image has no colour key, hence the null. Mask and pixels are both in place
    // before the entry is inserted.
    if (!decoder.decodeRgb(image->pixels(), nullptr, [this] { return imageProgressStep(); })) return false;
    images_->insert(key.num, key.gen, image);
    return true;
}

void PdfOutputDevice::drawImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                                GfxImageColorMap* colorMap, bool interpolate, const int* maskColors,
                                bool inlineImg) {
    // Comes before the checks and the cache lookup, so the space is also noted for an image that
    // is then skipped or found in the cache.
    noteImageSpace(colorMap);
    // The declared size is held to the page before anything is read; what the cache takes is
    // decided once the decoder has chosen its size (a large JPEG is decoded reduced). A refused
    // inline image is not read past either: the interpreter finds its end by itself.
    if (!paintingAllowed() || width <= 0 || height <= 0 || !colorMap || !colorMap->isOk()) return;
    if (!imageWithinBudget(str, width, height, colorMap->getNumPixelComps())) return;
    if (imageOutsideClip()) {
        // The interpreter's own operation reads an inline image's data past, as drawing would.
        OutputDev::drawImage(state, ref, str, width, height, colorMap, interpolate, maskColors, inlineImg);
        return;
    }
    Ref key;
    const bool cacheable = images_ && CacheKeyOf(ref, &key);
    if (cacheable) {
        // A hit draws without touching the stream. The entry's own size is used, as it may be
        // smaller than the declared one.
        if (PdfCachedImage::Handle image = images_->lookup(key.num, key.gen)) {
            drawRgbImageData(reinterpret_cast<unsigned char*>(image->pixels()), image->width(),
                             image->height(), maskColors != nullptr, interpolate);
            return;
        }
        // Estimates the decoded size before a decoder is made, so that an image the cache would
        // refuse goes straight to the band path.
        int decodedWidth = width, decodedHeight = height;
        JpegScaleNumerator(!inlineImg && str->getKind() == strDCT, &decodedWidth, &decodedHeight);
        if (PdfImageCache::Admits(PdfCachedImage::BytesFor(decodedWidth, decodedHeight, 0, 0))) {
            ImageDecoder decoder(str, width, height, colorMap, inlineImg);
            // A JPEG that the reduced decoder cannot take comes out at its full size.
            PdfCachedImage::Handle image;
            if (PdfImageCache::Admits(PdfCachedImage::BytesFor(decoder.width(), decoder.height(), 0, 0)))
                image = PdfCachedImage::Create(decoder.width(), decoder.height());
            // Without an entry, control falls through to the bands. This decoder is destroyed
            // first, before drawImageBanded() makes its own on the same stream.
            if (image) {
                // A decode that stopped early draws nothing and does not try the bands.
                if (!decodeImageToCache(key, decoder, maskColors, image)) return;
                drawRgbImageData(reinterpret_cast<unsigned char*>(image->pixels()), image->width(),
                                 image->height(), maskColors != nullptr, interpolate);
                return;
            }
        }
    }
    drawImageBanded(str, width, height, colorMap, interpolate, maskColors, inlineImg);
}

// Draws an image without holding it whole: a band of rows is decoded, painted and overwritten by
// the next.
void PdfOutputDevice::drawImageBanded(Stream* str, int width, int height, GfxImageColorMap* colorMap,
                                      bool interpolate, const int* maskColors, bool inlineImg) {
    ImageDecoder decoder(str, width, height, colorMap, inlineImg);
    // From here on the size is the decoder's, which may be smaller than the declared one; bands,
    // filter and matrices must agree on it.
    width = decoder.width();
    height = decoder.height();
    const size_t rowBytes = size_t(width) * 4;
    // The number of rows in a band follows from the largest free heap block. A plan of no rows is
    // treated like a failed allocation.
    const ImageBands plan = PlanImageBands(GetLargestFreeBlock(), rowBytes, height);
    // One row more than a band: the previous band's last row, so that bands join without a seam.
    auto* buffer =
        plan.rows ? static_cast<unsigned char*>(TryMemAlloc(rowBytes * size_t(plan.rows + 1))) : nullptr;
    RowConverter converter(colorMap, maskColors, width);
    if (!buffer || !converter.prepare()) {
        MemFree(buffer);
        recordNotDrawn(NotDrawnCause::Picture);
        return;
    }
    decoder.reset();
    const BandKind kind = maskColors ? BandKind::ColorKeyed : BandKind::Color;
    // Chosen once from the size of the whole image, so that its bands are filtered alike.
    const cairo_filter_t filter = imageFilter(width, height, interpolate);
    const int ticks = plan.rows / 4 + 1;
    bool more = true;
    // With 16 rows to a band and a height of 40, bands start at rows 0, 16 and 32 and hold 16, 16
    // and 8 new rows. From the second on, carried is 1 and the new rows go below the carried one.
    for (int first = 0, band = 0, carried = 0; first < height && more; first += plan.rows, ++band) {
        const int rows = std::min(plan.rows, height - first);
        // Clears the new rows but not the carried one. If the data ends early they stay zero:
        // black, or transparent with a colour key.
        std::memset(buffer + rowBytes * size_t(carried), 0, rowBytes * size_t(rows));
        for (int r = 0; r < rows && more; ++r) {
            // A cancel stops the reading at once. The end of the data does not: the loop goes on
            // and leaves the remaining rows as cleared.
            if (r % ticks == ticks - 1 && !imageProgressStep()) more = false;
            const unsigned char* line = more ? decoder.nextLine() : nullptr;
            if (line)
                converter.convert(line, reinterpret_cast<uint32_t*>(buffer + rowBytes * size_t(carried + r)));
        }
        // A band interrupted by a cancel is incomplete and is not painted.
        if (!more) break;
        if (!paintBand(buffer, int(rowBytes), kind, width, height, first - carried, rows + carried, filter)) {
            recordNotDrawn(NotDrawnCause::Picture);
            break;
        }
        // Saves the last row just painted at the top of the buffer. In the example with 16 rows,
        // the second band is then painted from row 15 with 17 rows.
        std::memmove(buffer, buffer + rowBytes * size_t(carried + rows - 1), rowBytes);
        carried = 1;
        // After bands 2, 4, 6 and so on, dump() is called with the page partly drawn, and a cancel
        // is looked for.
        if (band > 0 && band % 2 == 0) {
            dump();
            more = imageProgressStep();
        }
    }
    MemFree(buffer);
}

// Takes the size as numbers because, with bands, no surface ever holds the whole image.
cairo_filter_t PdfOutputDevice::imageFilter(int width, int height, bool interpolate) const {
    cairo_matrix_t matrix;
    cairo_get_matrix(cr_, &matrix);
    return ChooseImageFilter(matrix, width, height, interpolate);
}

bool PdfOutputDevice::paintBand(unsigned char* band, int stride, BandKind kind, int width, int height,
                                int bandTop, int bandRows, cairo_filter_t filter) {
    // Coverage needs one byte a sample, a colour key needs its alpha, and plain colour is painted
    // as opaque.
    const cairo_format_t format = kind == BandKind::Coverage     ? CAIRO_FORMAT_A8
                                  : kind == BandKind::ColorKeyed ? CAIRO_FORMAT_ARGB32
                                                                 : CAIRO_FORMAT_RGB24;
    // The surface uses the band's memory directly, so the buffer must stay unchanged until this
    // call returns.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(band, format, width, bandRows, stride);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_surface_destroy(surface);
    if (cairo_pattern_status(pattern) != CAIRO_STATUS_SUCCESS) {
        cairo_pattern_destroy(pattern);
        return false;
    }
    // The pattern maps the unit square onto the whole image and holds only the band's rows;
    // outside them it is transparent, so only the band is painted.
    cairo_matrix_t matrix;
    // Shifts the whole-image mapping up by the rows above the band. With height 40 and bandTop 15,
    // y = 0.625 gives 25 - 25 = 0, the band's first row, and y = 1 gives -15, above the band.
    cairo_matrix_init_translate(&matrix, 0, height - bandTop);
    cairo_matrix_scale(&matrix, width, -height);
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_pattern_set_filter(pattern, filter);
    cairo_save(cr_);
    cairo_rectangle(cr_, 0, 0, 1, 1);
    // Keeps filtering at the image's border inside the unit square, and bounds the mask and paint
    // calls, which would otherwise cover the whole clip.
    cairo_clip(cr_);
    if (kind == BandKind::Coverage) {
        cairo_set_source(cr_, fillPattern_);
        cairo_mask(cr_, pattern);
    } else {
        // As for a whole image, the soft mask is chosen before the fill opacity, and the pattern
        // is owned here until the destroy below.
        cairo_pattern_t* mask = mask_                 ? cairo_pattern_reference(mask_)
                                : fillOpacity_ != 1.0 ? cairo_pattern_create_rgba(1, 1, 1, fillOpacity_)
                                                      : nullptr;
        cairo_set_source(cr_, pattern);
        if (mask)
            cairo_mask(cr_, mask);
        else
            cairo_paint(cr_);
        cairo_pattern_destroy(mask);
    }
    cairo_restore(cr_);
    if (shape_) {
        cairo_save(shape_);
        cairo_rectangle(shape_, 0, 0, 1, 1);
        cairo_clip(shape_);
        // Coverage goes through the shape's own source, while a colour band is painted as it is
        // and leaves its alpha there.
        if (kind == BandKind::Coverage) {
            cairo_mask(shape_, pattern);
        } else {
            cairo_set_source(shape_, pattern);
            cairo_paint(shape_);
        }
        cairo_restore(shape_);
    }
    cairo_pattern_destroy(pattern);
    return true;
}

void PdfOutputDevice::drawImageMask(GfxState* state, Object* ref, Stream* str, int width, int height,
                                    bool invert, bool interpolate, bool inlineImg) {
    // The budget test comes last because a refusal has effects: it records the picture as not
    // drawn and paints the grey square.
    if (!paintingAllowed() || width <= 0 || height <= 0 || !imageWithinBudget(str, width, height, 1)) return;
    if (width == 1 && height == 1) {
        // A single sample paints its whole square, whatever the sample says.
        for (cairo_t* cr : {cr_, shape_}) {
            if (!cr) continue;
            cairo_save(cr);
            // The shape context keeps the source it was created with; only the page needs the fill
            // colour.
            if (cr == cr_) cairo_set_source(cr, fillPattern_);
            cairo_rectangle(cr, 0, 0, 1, 1);
            cairo_fill(cr);
            cairo_restore(cr);
        }
        // The sample was not read above, so the base operation is left to read past the data of an
        // inline mask.
        OutputDev::drawImageMask(state, ref, str, width, height, invert, interpolate, inlineImg);
        return;
    }
    if (imageOutsideClip()) {
        OutputDev::drawImageMask(state, ref, str, width, height, invert, interpolate, inlineImg);
        return;
    }
    cairo_matrix_t matrix;
    cairo_get_matrix(cr_, &matrix);
    // The reduced mask is laid on the page's pixel grid, which works without rotation or shear. A
    // mask turned by 90 degrees has a non-zero xy and goes to the bands.
    const bool upright = matrix.xy == 0 && matrix.yx == 0;
    if (!printing_ && upright) {
        const StencilPlacement place = PlaceStencil(matrix, width, height);
        // Reduced only when that makes it smaller: a magnified mask's device box may be far larger
        // than the slice, and bands at the mask's own size cost less.
        const uint64_t bytes = uint64_t(A8Stride(place.width)) * uint64_t(place.height);
        // The reduced surface may take less than half of the largest free block, which leaves room
        // for the reducer's working rows.
        if (place.width <= width && place.height <= height + place.headRows + place.tailRows &&
            bytes < GetLargestFreeBlock() / 2) {
            drawImageMaskDownscaled(ref, str, width, height, invert);
            return;
        }
    }
    drawImageMaskBanded(str, width, height, invert, interpolate);
}

namespace {

// A stencil row as coverage: 0xFF where the sample paints (it equals the invert bit).
void StencilRowToCoverage(const unsigned char* line, unsigned char* out, int width, bool invert) {
    for (int x = 0; x < width; ++x)
        out[x] = ((line[x] != 0) == invert) ? 0xff : 0;
}

}  // namespace

void PdfOutputDevice::drawImageMaskBanded(Stream* str, int width, int height, bool invert, bool interpolate) {
    const size_t stride = size_t(A8Stride(width));
    // The plan counts four bytes a sample although coverage needs one, so the buffer takes about a
    // quarter of what was planned: for a width of 1000, 1000 bytes a row instead of 4000.
    const ImageBands plan = PlanImageBands(GetLargestFreeBlock(), size_t(width) * 4, height);
    auto* buffer =
        plan.rows ? static_cast<unsigned char*>(TryMemAlloc(stride * size_t(plan.rows + 1))) : nullptr;
    if (!buffer) {
        recordNotDrawn(NotDrawnCause::Picture);
        return;
    }
    ImageStream stream(str, width, 1, 1);
    stream.reset();
    const cairo_filter_t filter = imageFilter(width, height, interpolate);
    bool more = true;
    for (int first = 0, carried = 0; first < height && more; first += plan.rows) {
        const int rows = std::min(plan.rows, height - first);
        // Zero is no coverage, so rows missing from a short stream paint nothing.
        std::memset(buffer + stride * size_t(carried), 0, stride * size_t(rows));
        for (int r = 0; r < rows && more; ++r) {
            if (r % kStencilRowsPerTick == kStencilRowsPerTick - 1 && !imageProgressStep()) more = false;
            const unsigned char* line = more ? stream.getLine() : nullptr;
            if (line) StencilRowToCoverage(line, buffer + stride * size_t(carried + r), width, invert);
        }
        // A band cut short by a cancel is not painted; the test of more comes first for that
        // reason.
        if (!more || !paintBand(buffer, int(stride), BandKind::Coverage, width, height, first - carried,
                                rows + carried, filter))
            break;
        // Carries the last row over to the next band, as drawImageBanded() does, so that filtering
        // joins them without a seam.
        std::memmove(buffer, buffer + stride * size_t(carried + rows - 1), stride);
        carried = 1;
    }
    stream.close();
    MemFree(buffer);
}

// Shrinks the stencil to the pixels it occupies on the page and paints the fill through the
// result. Meant for an upright matrix, as drawImageMask() checks.
void PdfOutputDevice::drawImageMaskDownscaled(Object* ref, Stream* str, int width, int height, bool invert) {
    cairo_matrix_t matrix;
    cairo_get_matrix(cr_, &matrix);
    const StencilPlacement place = PlaceStencil(matrix, width, height);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, place.width, place.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* bits = cairo_image_surface_get_data(surface);
    const size_t bytes = size_t(stride) * size_t(place.height);
    // Inline masks get the number 0, which no ordinary PDF object has, and are neither looked up
    // nor remembered.
    const int object = ref && ref->isRef() ? ref->getRef().num : 0;
    // The same object at the same reduced size is copied from the last render step that kept it,
    // without opening its stream.
    if (object != 0 && object == smallMask_.object && place.width == smallMask_.width &&
        place.height == smallMask_.height && bytes == smallMask_.size) {
        std::memcpy(bits, smallMask_.bits, bytes);
    } else {
        StencilReducer reducer(place, width, height);
        const size_t window = size_t(reducer.workRows());
        // One block holds the reducer's window of rows and, after them, one more row for readRow
        // to convert into.
        auto* work = static_cast<uint8_t*>(TryMemAlloc(window * size_t(width) + size_t(width)));
        auto* slots = static_cast<const uint8_t**>(TryMemAlloc(window * sizeof(const uint8_t*)));
        bool complete = false;
        if (work && slots) {
            uint8_t* scratch = work + window * size_t(width);
            ImageStream stream(str, width, 1, 1);
            stream.reset();
            // Each call overwrites the same scratch row, so a returned pointer is good only until
            // the next call. Null reports the end of the data.
            auto readRow = [&](int) -> const uint8_t* {
                const unsigned char* line = stream.getLine();
                if (!line) return nullptr;
                StencilRowToCoverage(line, scratch, width, invert);
                return scratch;
            };
            complete = reducer.reduce(std::span<uint8_t>(work, window * size_t(width)),
                                      std::span<const uint8_t*>(slots, window), bits, stride, readRow,
                                      [this] { return imageProgressStep(); });
            stream.close();
        }
        MemFree(slots);
        MemFree(work);
        // A reduction that was cancelled or had no memory is dropped whole: it is neither painted
        // nor remembered.
        if (!complete) {
            cairo_surface_destroy(surface);
            return;
        }
        // The size must be below 400 bytes: 19 rows with a stride of 20 take 380 and are kept, 20
        // rows take 400 and are not. A new mask replaces the one kept before.
        if (bytes < SmallMask::kBytes && object != 0) {
            smallMask_.object = object;
            smallMask_.width = place.width;
            smallMask_.height = place.height;
            smallMask_.size = bytes;
            std::memcpy(smallMask_.bits, bits, bytes);
        }
    }
    // The bits were written behind cairo's back, so it has to be told before it uses the surface.
    cairo_surface_mark_dirty(surface);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_surface_destroy(surface);
    if (cairo_pattern_status(pattern) == CAIRO_STATUS_SUCCESS) {
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_BEST);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        const cairo_matrix_t toDevice = place.toDevice();
        for (cairo_t* cr : {cr_, shape_}) {
            if (!cr) continue;
            cairo_save(cr);
            // The source is fixed in image space before the matrix moves to the mask's pixels.
            if (cr == cr_) cairo_set_source(cr, fillPattern_);
            // From here one unit is one pixel of the reduced mask, which is why the rectangle has
            // the mask's size and the pattern needs no matrix of its own.
            cairo_set_matrix(cr, &toDevice);
            cairo_rectangle(cr, 0, 0, place.width, place.height);
            cairo_clip(cr);
            cairo_mask(cr, pattern);
            cairo_restore(cr);
        }
    }
    cairo_pattern_destroy(pattern);
}

void PdfOutputDevice::setSoftMaskFromImageMask(GfxState*, Object*, Stream* str, int width, int height,
                                               bool invert, bool, double*) {
    // A stencil left from an earlier call is released first, so at most one is held.
    cairo_pattern_destroy(stencilMask_);
    stencilMask_ = nullptr;
    if (!cr_) return;
    // Whatever goes wrong, the pattern that follows must show through the stencil only: an
    // unreadable stencil masks everything out rather than letting the pattern flood its square.
    std::vector<unsigned char> bits;
    if (ImageSizeFits(width, height) &&
        ImageWithinBudget({.width = width, .height = height, .coding = CodingOf(str)}, pagePixels_))
        bits = DecodeStencil(str, width, height, invert);
    // Without decoded bits a surface of one pixel is made. cairo clears new image surfaces, so
    // that pixel covers nothing and, padded, hides the whole pattern.
    cairo_surface_t* image =
        cairo_image_surface_create(CAIRO_FORMAT_A8, bits.empty() ? 1 : width, bits.empty() ? 1 : height);
    if (!bits.empty() && cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
        const int stride = cairo_image_surface_get_stride(image);
        unsigned char* data = cairo_image_surface_get_data(image);
        // Copied row by row because the surface has a stride of its own; the padding bytes are
        // left out.
        for (int y = 0; y < height; ++y)
            std::memcpy(data + static_cast<size_t>(y) * stride,
                        bits.data() + static_cast<size_t>(y) * A8Stride(width), static_cast<size_t>(width));
        cairo_surface_mark_dirty(image);
    }
    stencilMask_ = cairo_pattern_create_for_surface(image);
    const cairo_filter_t filter = chooseImageFilter(image, false);
    cairo_surface_destroy(image);
    // Locked to device space: the pattern fill draws under matrices of its own.
    cairo_matrix_t toImage = UnitSquareToImage(bits.empty() ? 1 : width, bits.empty() ? 1 : height);
    cairo_matrix_t fromDevice;
    cairo_get_matrix(cr_, &fromDevice);
    if (cairo_matrix_invert(&fromDevice) != CAIRO_STATUS_SUCCESS) cairo_matrix_init_scale(&fromDevice, 0, 0);
    cairo_matrix_t matrix;
    // cairo applies the first matrix first: device to unit square, then to samples. For an image
    // 100 samples wide drawn 200 pixels wide from the origin, device x = 100 becomes 0.5 and then
    // sample 50.
    cairo_matrix_multiply(&matrix, &fromDevice, &toImage);
    cairo_pattern_set_matrix(stencilMask_, &matrix);
    // The interpreter clips the fill to the image's square, so padding only keeps its edges sharp.
    cairo_pattern_set_extend(stencilMask_, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(stencilMask_, filter);
}

void PdfOutputDevice::unsetSoftMaskFromImageMask(GfxState*, double*) {
    cairo_pattern_destroy(stencilMask_);
    stencilMask_ = nullptr;
}

// The stencil's matrix starts from device space, so the mask is applied under the identity matrix.
// The source must be set beforehand; cairo fixed its position at that time, so this change of
// matrix does not move it.
void PdfOutputDevice::maskWithStencil(cairo_t* cr) const {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_mask(cr, stencilMask_);
    cairo_restore(cr);
}

void PdfOutputDevice::drawMaskedImage(GfxState*, Object*, Stream* str, int width, int height,
                                      GfxImageColorMap* colorMap, bool, Stream* maskStr, int maskWidth,
                                      int maskHeight, bool maskInvert, bool) {
    noteImageSpace(colorMap);
    // The tests stop at the first failure, so at most one grey square is drawn when both mask and
    // image are over budget. Both are then decoded whole, which is why their declared sizes must
    // fit as well.
    if (!paintingAllowed() || !colorMap || !colorMap->isOk() || width <= 0 || height <= 0 ||
        !imageWithinBudget(maskStr, maskWidth, maskHeight, 1) ||
        !imageWithinBudget(str, width, height, colorMap->getNumPixelComps()) ||
        !ImageSizeFits(width, height) || !ImageSizeFits(maskWidth, maskHeight) || imageOutsideClip())
        return;
    // An explicit mask shows its image where a sample equals the invert bit, as a stencil paints.
    std::vector<unsigned char> mask = DecodeStencil(maskStr, maskWidth, maskHeight, maskInvert);
    // The image may come out reduced while the mask keeps its own size; drawMaskedImageData()
    // stretches both over the same square.
    ImageDecoder decoder(str, width, height, colorMap);
    std::vector<uint32_t> pixels = decoder.decodeRgb(nullptr, [this] { return imageProgressStep(); });
    // No pixels means the decoding was stopped, and then nothing is painted.
    if (!pixels.empty())
        drawMaskedImageData(reinterpret_cast<unsigned char*>(pixels.data()), decoder.width(),
                            decoder.height(), mask.data(), maskWidth, maskHeight, A8Stride(maskWidth));
}

void PdfOutputDevice::drawSoftMaskedImage(GfxState*, Object* ref, Stream* str, int width, int height,
                                          GfxImageColorMap* colorMap, bool, Stream* maskStr, int maskWidth,
                                          int maskHeight, GfxImageColorMap* maskColorMap, bool) {
    noteImageSpace(colorMap);
    // Only the mask is held to the whole-image limit here. The image's size is tested further
    // down, once the decoder may have reduced it.
    if (!paintingAllowed() || width <= 0 || height <= 0 || !colorMap || !colorMap->isOk() || !maskColorMap ||
        !maskColorMap->isOk() ||
        !imageWithinBudget(maskStr, maskWidth, maskHeight, maskColorMap->getNumPixelComps()) ||
        !imageWithinBudget(str, width, height, colorMap->getNumPixelComps()) ||
        !ImageSizeFits(maskWidth, maskHeight) || imageOutsideClip())
        return;
    Ref key;
    const bool cacheable = images_ && CacheKeyOf(ref, &key);
    PdfCachedImage::Handle image =
        cacheable ? images_->lookupMasked(key.num, key.gen) : PdfCachedImage::Handle();
    if (!image) {
        ImageDecoder decoder(str, width, height, colorMap);
        // The declared size gives way to the decoded one, which the limit, the cache entry and the
        // drawing below all use.
        width = decoder.width();
        height = decoder.height();
        if (!ImageSizeFits(width, height)) return;
        if (cacheable &&
            PdfImageCache::Admits(PdfCachedImage::BytesFor(width, height, maskWidth, maskHeight)))
            image = PdfCachedImage::Create(width, height, maskWidth, maskHeight);
        const auto keepGoing = [this] { return imageProgressStep(); };
        // Without a cache entry, mask and pixels live in temporary buffers just long enough to be
        // drawn.
        if (!image) {
            std::vector<unsigned char> mask = DecodeSoftMask(maskStr, maskWidth, maskHeight, maskColorMap);
            std::vector<uint32_t> pixels = decoder.decodeRgb(nullptr, keepGoing);
            if (!pixels.empty())
                drawMaskedImageData(reinterpret_cast<unsigned char*>(pixels.data()), width, height,
                                    mask.data(), maskWidth, maskHeight, A8Stride(maskWidth));
            return;
        }
        // A decode that stopped early leaves the entry incomplete, so it is not drawn.
        if (!decodeSoftMaskedImageToCache(key, decoder, maskStr, maskColorMap, image)) return;
    }
    // Reached with a complete entry, whether it was found in the cache or has just been decoded.
    // The handle keeps its buffers alive while cairo reads them.
    drawMaskedImageData(reinterpret_cast<unsigned char*>(image->pixels()), image->width(), image->height(),
                        image->mask(), image->maskWidth(), image->maskHeight(), image->maskStride());
}

}  // namespace kx
