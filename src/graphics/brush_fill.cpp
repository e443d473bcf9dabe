#include <algorithm>
#include <utility>

#include "graphics/brush.h"
#include "graphics/device_context.h"
#include "graphics/no_yield_scope.h"
#include "graphics/raster/raster_state.h"

namespace kx {

void DeviceContext::FillWithBrush(double x1, double y1, double x2, double y2, bool roundShape) {
    (void)roundShape;
    NoYieldScope noYield;
    RasterState& r = *raster_;
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (!brush_ || x1 == x2 || y1 == y2 || x2 <= 0 || y2 <= 0 || !hasTarget()) {
        r.rasterizer.Reset();
        return;
    }
    r.rasterizer.SetEvenOdd(windingFill == 0);
    r.FillSolid({brush_->red, brush_->green, brush_->blue}, alpha);
    r.rasterizer.SetEvenOdd(false);
}

}  // namespace kx
