// Size and filter choices for images painted by the output device; free of cairo state so that
// they can be checked alone.
#pragma once

#include <cairo.h>

namespace kx {

struct ImageBounds {
    double xMin, yMin, xMax, yMax;
};

// The device box of the unit square under the image's CTM (a, b, c, d, e, f).
ImageBounds ImageDeviceBounds(const double* ctm);

struct SingularValues {
    double major, minor;
};
SingularValues GetSingularValues(const cairo_matrix_t& m);

struct PixelSize {
    int width, height;
};
// The device pixels over which an image of `width` by `height` samples is shown under `m`.
PixelSize ComputeScaledSize(const cairo_matrix_t& m, int width, int height);

// Images magnified four times or more keep their pixels sharp.
cairo_filter_t ChooseImageFilter(const cairo_matrix_t& m, int width, int height, bool interpolate);

// The eighths (1..7) at which a JPEG image should be decoded so that no side stays much above
// the largest useful size, or 0 for full size; `width` and `height` become the reduced size.
int JpegScaleNumerator(bool isJpeg, int* width, int* height);

}  // namespace kx
