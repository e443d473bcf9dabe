// Size and filter choices for images painted by the output device; free of cairo state so that
// they can be checked alone.
#pragma once

#include <cairo.h>

#include <cstddef>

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

// How many rows of an image are decoded and painted at a time: a band holds at most half the
// largest free block, and an image that would need only a few bands is cut into four times as
// many, so that the view sees it appear and a cancel is seen soon. 0 rows when not one fits.
struct ImageBands {
    int rows = 0;
};
ImageBands PlanImageBands(size_t largestFree, size_t rowBytes, int height);

}  // namespace kx
