#include "pdf/stencil_reduction.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/checked.h"

namespace kx {
namespace {

// Device edges are taken with a hundredth of a pixel to spare, so that an image placed on pixel
// boundaries by a rounded matrix covers exactly those pixels.
constexpr double kEdgeSlack = 0.01;

int Floor(double v) {
    return SaturateCast<int>(std::floor(v));
}

int Ceil(double v) {
    return SaturateCast<int>(std::ceil(v));
}

}  // namespace

cairo_matrix_t StencilPlacement::toDevice() const {
    cairo_matrix_t m;
    cairo_matrix_init(&m, mirroredX ? -1 : 1, 0, 0, flippedY ? -1 : 1, mirroredX ? x1 + 1 : x1, y2);
    return m;
}

StencilPlacement PlaceStencil(const cairo_matrix_t& m, int sourceWidth, int sourceHeight) {
    StencilPlacement p;
    const double xx = m.xx, yy = m.yy, x0 = m.x0, y0 = m.y0;
    if (xx >= 0) {
        p.x1 = Floor(x0 - kEdgeSlack + 0.5);
        p.x2 = Floor(x0 + xx + kEdgeSlack + 0.5) - 1;
    } else {
        // The first column lies at the right: x1 is the rightmost pixel, x2 the leftmost.
        p.x1 = Floor(x0 + kEdgeSlack + 0.5) - 1;
        p.x2 = Floor(x0 + xx - kEdgeSlack + 0.5);
        p.mirroredX = true;
    }
    p.width = std::abs(p.x2 - p.x1) + 1;
    if (yy >= 0) {
        // The image's first row is at the bottom (v = 1 lies below v = 0).
        p.y1 = Floor(y0 + kEdgeSlack);
        p.y2 = Ceil(y0 + yy - kEdgeSlack);
        p.flippedY = true;
    } else {
        p.y1 = Ceil(y0 - kEdgeSlack);
        p.y2 = Floor(y0 + yy + kEdgeSlack);
    }
    p.height = std::max(std::abs(p.y2 - p.y1), 1);
    // Rows of the device box beyond the image's own extent become blank source rows, split
    // between the two ends as the box overhangs them, so that the mask keeps its proportions.
    const double ay = std::abs(yy);
    if (ay > 0 && sourceHeight > 0) {
        const int pad = Floor(sourceHeight * (p.height / ay) - sourceHeight + 0.5);
        if (pad >= 1) {
            const float a = std::abs(float(y0) - float(p.y1));
            const float c = std::abs(float(p.y2) - float(y0 + yy));
            const int tail = a + c > 0 ? Floor(pad * a / (a + c) + 0.5) : 0;
            p.tailRows = tail;
            p.headRows = pad - tail;
        }
    }
    (void)sourceWidth;
    return p;
}

int StencilReducer::workRows() const {
    const int total = place_.headRows + sourceHeight_ + place_.tailRows;
    return std::max(std::min(total / place_.height + 1, std::max(sourceHeight_, 1)), 1);
}

void StencilReducer::sumRow(std::span<const uint8_t* const> rows, uint8_t* out) const {
    const int width = place_.width;
    const int xp = sourceWidth_ / width, xq = sourceWidth_ % width;
    const uint32_t n = static_cast<uint32_t>(std::max<size_t>(rows.size(), 1));
    int xt = 0, s = 0;
    for (int x = 0; x < width; ++x) {
        int xstep = xp;
        xt += xq;
        if (xt >= width) {
            xt -= width;
            ++xstep;
        }
        const int m = std::max(xstep, 1);
        if (xp == 0) s = static_cast<int>(int64_t{x} * sourceWidth_ / width);
        const int first = std::min(s, sourceWidth_ - 1);
        const int last = std::min(s + m, sourceWidth_);
        uint32_t sum = 0;
        for (const uint8_t* row : rows) {
            if (!row) continue;
            for (int c = first; c < last; ++c)
                sum += row[c];
        }
        out[x] = static_cast<uint8_t>(sum / (n * static_cast<uint32_t>(m)));
        if (xp != 0) s += xstep;
    }
}

}  // namespace kx
