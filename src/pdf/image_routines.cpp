/*
 * Works out where an image lands on the device, how it is filtered, and how much of it is decoded
 * at once. The filter choice rests on the shown size, which comes from the singular values of the
 * matrix, so rotation does not disturb it. JPEG reduction and band planning are independent of
 * that path and use only sizes and free memory.
 */
#include "pdf/image_routines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace kx {
namespace {

// A JPEG side above this is decoded at a reduced scale.
constexpr int kJpegFullSizeLimit = 1600;
// Magnification from which images are no longer interpolated.
constexpr int kNearestFilterMagnification = 4;

}  // namespace

ImageBounds ImageDeviceBounds(const double* m) {
    // All four corners are needed because rotation or a flip can make any of them the extreme: {0,
    // 100, -50, 0, 200, 300} gives x 150 to 200 and y 300 to 400.
    const double xs[] = {m[4], m[0] + m[4], m[2] + m[4], m[0] + m[2] + m[4]};
    const double ys[] = {m[5], m[1] + m[5], m[3] + m[5], m[1] + m[3] + m[5]};
    const auto [xMin, xMax] = std::minmax_element(std::begin(xs), std::end(xs));
    const auto [yMin, yMax] = std::minmax_element(std::begin(ys), std::end(ys));
    return {*xMin, *yMin, *xMax, *yMax};
}

SingularValues GetSingularValues(const cairo_matrix_t& m) {
    const double p = m.xx * m.xx + m.yx * m.yx;
    const double q = m.xy * m.xy + m.yy * m.yy;
    const double r = m.xx * m.xy + m.yx * m.yy;
    const double f = (p + q) / 2, g = (p - q) / 2;
    const double h = std::sqrt(g * g + r * r);
    // The roots of the eigenvalues of the matrix's transpose times itself; scales of 3 and 4 give
    // f = 12.5, h = 3.5, so 4 and 3. Rounding may push f - h below zero, hence the fmax.
    return {std::sqrt(f + h), std::sqrt(std::fmax(f - h, 0))};
}

PixelSize ComputeScaledSize(const cairo_matrix_t& m, int width, int height) {
    const SingularValues s = GetSingularValues(m);
    // The larger scale goes to the image's longer side, whichever way it is turned.
    const double xScale = width > height ? s.major : s.minor;
    const double yScale = width > height ? s.minor : s.major;
    const double tx = std::floor(m.x0 - 0.01 + 0.5);
    const double tx2 = std::floor(m.x0 + xScale + 0.01 + 0.5) - 1;
    const double ty = std::floor(m.y0 + 0.01);
    const double ty2 = std::ceil(m.y0 + yScale - 0.01);
    const double scaledWidth = std::fabs(tx2 - tx) + 1;
    const double scaledHeight = std::fabs(ty2 - ty);
    const auto clamp = [](double v) { return static_cast<int>(std::clamp(v, 0.0, 1e9)); };
    return {clamp(scaledWidth), scaledHeight == 0 ? 1 : clamp(scaledHeight)};
}

cairo_filter_t ChooseImageFilter(const cairo_matrix_t& m, int width, int height, bool interpolate) {
    if (interpolate) return CAIRO_FILTER_BILINEAR;
    if (width <= 0 || height <= 0) return CAIRO_FILTER_NEAREST;
    const PixelSize scaled = ComputeScaledSize(m, width, height);
    // Integer division: 100 samples over 399 pixels count as 3 and stay smooth, over 400 as 4 and
    // turn sharp. One side is enough.
    if (scaled.width / width >= kNearestFilterMagnification ||
        scaled.height / height >= kNearestFilterMagnification)
        return CAIRO_FILTER_NEAREST;
    return CAIRO_FILTER_BILINEAR;
}

int JpegScaleNumerator(bool isJpeg, int* width, int* height) {
    if (!isJpeg || (*width <= kJpegFullSizeLimit && *height <= kJpegFullSizeLimit)) return 0;
    const float s =
        std::min(float(kJpegFullSizeLimit) / float(*width), float(kJpegFullSizeLimit) / float(*height));
    int n = 0;
    // Takes the first eighth strictly above s: 4000 x 3000 gives s = 0.4, so n = 4 and 2000 x
    // 1500. From s = 0.875 up none qualifies and the image stays full size.
    for (int eighths = 1; eighths <= 7; ++eighths) {
        if (s < 0.125f * float(eighths)) {
            n = eighths;
            break;
        }
    }
    if (n > 0) {
        *width = static_cast<int>(std::ceil(*width * n * 0.125));
        *height = static_cast<int>(std::ceil(*height * n * 0.125));
    }
    return n;
}

namespace {

constexpr int kFewBands = 8;
constexpr int kBandSplit = 4;

}  // namespace

ImageBands PlanImageBands(size_t largestFree, size_t rowBytes, int height) {
    if (rowBytes == 0 || height <= 0) return {};
    const uint64_t fit = (largestFree / 2) / rowBytes;
    if (fit == 0) return {};
    if (fit > uint64_t(height)) return {height};
    // fit is no more than height here, so the cast cannot overflow. With 1000 rows and fit = 300,
    // 3 bands become 12, of 83 rows each.
    int bandRows = static_cast<int>(fit);
    int bands = height / bandRows;
    if (bands < kFewBands) bands *= kBandSplit;
    if (bands < height) bandRows = height / bands;
    return {std::max(bandRows, 1)};
}

}  // namespace kx
