// Drawing Dibs into the target. The destination area becomes a clip shape (a rectangle, turned with
// the context's rotation), a matrix maps target pixels back into the source, and the image span
// generator fetches, averages and keys the source pixels, which the span renderer blends under the
// clip, the opacity and the raster operation. The source origin of the stretching operations is
// accepted and not used: the whole Dib is read from its top-left pixel, and the source size only
// sets the scale and the mirroring.
#include <agg_conv_transform.h>
#include <agg_path_storage.h>
#include <agg_trans_affine.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "base/checked.h"
#include "base/math.h"
#include "base/no_yield_scope.h"
#include "base/yield.h"
#include "graphics/device_context.h"
#include "graphics/path_builders.h"
#include "graphics/raster/image_span.h"
#include "graphics/raster/raster_state.h"

namespace kx {

namespace {

constexpr int kFullTurn = 360;
constexpr int32_t kPercentScale = 100;

// A single-axis mirror turns the angle the other way.
int FlipAngle(bool mirrorX, bool mirrorY, int angle) {
    if (mirrorX != mirrorY && angle != 0) return kFullTurn - angle;
    return angle;
}

// The source Dib as the span generator reads it; rows bottom-up when mirrored vertically.
PixelBuffer SourceOf(const Dib& dib, bool mirrorY) {
    PixelBuffer source;
    const int32_t stride = int32_t(GetDibRowStride(dib, 8));
    auto* pixels = const_cast<uint8_t*>(GetDibBits(dib));
    const std::span<const RgbQuad> table = DibColorTable(dib);
    source.Attach(pixels, dib.width(), dib.height(), mirrorY ? -stride : stride, dib.bitCount(),
                  table.empty() ? nullptr : table.data(), int32_t(table.size()));
    source.source = &dib;
    return source;
}

// The transparent key: a colour for sources deeper than 8 bits, a palette index for the others; a
// form that does not fit the depth is ignored.
void ApplyKey(PixelBuffer& source, uint32_t key) {
    source.transparentColor = int32_t(key);
    if (key == kNoColor) return;
    const bool colorForm = int32_t(key) >= 0;
    if (colorForm && source.bpp > 8) {
        source.keyMode = KeyMode::Color565;
        source.key = IsRgb565Color(key) ? uint16_t(key) : ColorToRgb565(key);
    } else if (!colorForm && source.bpp <= 8) {
        source.keyMode = KeyMode::PaletteIndex;
        source.key = uint16_t(key & (0xFFu >> (8 - source.bpp)));
    }
}

// The rotation by the angle about a centre.
agg::trans_affine RotationAbout(double cx, double cy, int angle) {
    agg::trans_affine m = agg::trans_affine_translation(-cx, -cy);
    m *= agg::trans_affine_rotation(DegreesToRadians(angle));
    m *= agg::trans_affine_translation(cx, cy);
    return m;
}

// The span interpolator steps source positions in 1/256 pixel held in an int: a position beyond
// this many pixels from the source's origin cannot be stepped to.
constexpr double kMaxSourcePosition = double(INT32_MAX >> 8) - 1;

// What of a drawing the device can show: some of it, nothing (its destination lies off the device
// or has no area), or nothing because its visible part maps onto source positions the sampler
// cannot step to (a source extent far larger than the bitmap, or a scale that sends the pixels
// billions of rows away). The last is a refusal.
enum class Reach : uint8_t { Visible, OffDevice, BeyondSampler };

// The reach of the destination box {x1, y1, x2, y2}, turned by `clip`, whose pixels `inverse` maps
// into the source.
Reach ReachOfDrawing(const DeviceContext& dc, const agg::trans_affine& clip, const agg::trans_affine& inverse,
                     double x1, double y1, double x2, double y2) {
    std::array<double, 8> corners{x1, y1, x2, y1, x2, y2, x1, y2};
    double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
    for (size_t i = 0; i < corners.size(); i += 2) {
        clip.transform(&corners[i], &corners[i + 1]);
        left = std::min(left, corners[i]);
        right = std::max(right, corners[i]);
        top = std::min(top, corners[i + 1]);
        bottom = std::max(bottom, corners[i + 1]);
    }
    left = std::max(left, 0.0);
    top = std::max(top, 0.0);
    right = std::min(right, double(dc.width()));
    bottom = std::min(bottom, double(dc.height()));
    if (!(left < right && top < bottom)) return Reach::OffDevice;
    // Every pixel of the visible box maps inside the figure its corners map to.
    std::array<double, 8> visible{left, top, right, top, right, bottom, left, bottom};
    for (size_t i = 0; i < visible.size(); i += 2) {
        inverse.transform(&visible[i], &visible[i + 1]);
        if (!(std::abs(visible[i]) <= kMaxSourcePosition && std::abs(visible[i + 1]) <= kMaxSourcePosition))
            return Reach::BeyondSampler;
    }
    return Reach::Visible;
}

void AddClipRect(DeviceContext& dc, double x1, double y1, double x2, double y2, agg::trans_affine& clip) {
    agg::path_storage outline;
    DoubleRectToPath(outline, x1, y1, x2, y2);
    agg::conv_transform<agg::path_storage> turned(outline, clip);
    dc.raster().rasterizer.AddPath(turned);
}

// Empties the rasteriser and, for a drawing that set its own raster operation, puts SRCCOPY back,
// also when a cancel unwinds the sweep.
class BitmapSweepGuard {
  public:
    BitmapSweepGuard(RasterState& r, bool ownRasterOp) : r_(r), ownRasterOp_(ownRasterOp) {}
    ~BitmapSweepGuard() {
        if (ownRasterOp_) r_.renderer.pixels().SetRasterOp(RasterOp::SrcCopy);
        r_.rasterizer.Reset();
    }
    BitmapSweepGuard(const BitmapSweepGuard&) = delete;
    BitmapSweepGuard& operator=(const BitmapSweepGuard&) = delete;

  private:
    RasterState& r_;
    bool ownRasterOp_;
};

// One axis of a stretch: the destination start and extent, the source extent, the mirror.
struct Axis {
    int64_t start, extent, sourceExtent;
    bool mirror = false;
};

Axis ResolveMirror(int64_t start, int64_t extent, int64_t sourceExtent) {
    if (sourceExtent < 0 && extent < 0) return {start + extent, -extent, -sourceExtent, false};
    if (extent < 0) return {start + extent, -extent, sourceExtent, true};
    if (sourceExtent < 0) return {start, extent, -sourceExtent, true};
    return {start, extent, sourceExtent, false};
}

struct StretchRequest {
    int32_t x, y, width, height;
    int32_t srcWidth, srcHeight;
    bool stretch;
    uint32_t key;
    uint32_t rasterOp;
};

bool StretchDibCore(DeviceContext& dc, const Dib* dib, const StretchRequest& q) {
    if (!dc.hasTarget() || !dib || dc.inPath() || q.srcHeight == 0 || q.srcWidth == 0 || q.width == 0)
        return false;
    const Axis h = ResolveMirror(q.x, q.width, q.srcWidth);
    const Axis v = ResolveMirror(q.y, q.height, q.srcHeight);
    const double dx = double(h.start), dy = double(v.start), dw = double(h.extent), dh = double(v.extent);
    const double sw = double(h.sourceExtent), sh = double(v.sourceExtent);
    const double scaleX = q.stretch ? dw / sw : 1.0, scaleY = q.stretch ? dh / sh : 1.0;
    const int angle = FlipAngle(h.mirror, v.mirror, dc.rotation);

    agg::trans_affine clip, image;
    if (scaleX != 1.0 || scaleY != 1.0) {
        image *= agg::trans_affine_translation(-sw / 2, -sh / 2);
        image *= agg::trans_affine_scaling(scaleX, scaleY);
        if (dc.rotation != 0) {
            clip = RotationAbout(dx + dw / 2, dy + dh / 2, angle);
            image *= agg::trans_affine_rotation(DegreesToRadians(angle));
        }
        image *= agg::trans_affine_translation(sw / 2, sh / 2);
        image *= agg::trans_affine_translation(dx + (dw - sw) / 2, dy + (dh - sh) / 2);
    } else {
        if (angle != 0) {
            clip = RotationAbout(dx + dw / 2, dy + dh / 2, angle);
            image *= agg::trans_affine_translation(-sw / 2, -sh / 2);
            image *= agg::trans_affine_rotation(DegreesToRadians(angle));
            image *= agg::trans_affine_translation(sw / 2, sh / 2);
        }
        image *= agg::trans_affine_translation(dx, dy);
    }
    image.invert();
    if (const Reach reach = ReachOfDrawing(dc, clip, image, dx, dy, dx + dw, dy + dh);
        reach != Reach::Visible)
        return reach == Reach::OffDevice;
    RasterState& r = dc.raster();
    BitmapSweepGuard guard(r, /*ownRasterOp=*/true);
    AddClipRect(dc, dx, dy, dx + dw, dy + dh, clip);

    PixelBuffer source = SourceOf(*dib, v.mirror);
    ApplyKey(source, q.key);
    ImageSpanGenerator spans(source, ImageWrap::Clip);
    spans.inverse = image;
    spans.alpha = dc.alpha;
    spans.rotated = angle != 0;
    spans.mirrorX = h.mirror;
    spans.SetDestination(ClampToInt32(h.start), ClampToInt32(v.start), ClampToInt32(h.extent),
                         ClampToInt32(v.extent));
    r.renderer.pixels().SetRasterOp(q.rasterOp);
    dc.BlitSpans(spans);
    return true;
}

// The source extent of a stretch, kept inside the Dib.
void ClipSourceExtent(int32_t origin, int32_t& extent, int32_t size) {
    if (origin < 0) {
        extent = extent < 0 ? 0 : std::min<int64_t>(int64_t(extent) + origin, size);
        return;
    }
    if (extent < 0) {
        extent = -std::min(origin, size);
    } else if (origin >= size) {
        extent = 0;
    } else if (int64_t(origin) + extent > size) {
        extent = size - origin;
    }
}

}  // namespace

void DeviceContext::BlitSpans(ImageSpanGenerator& spans) {
    raster_->FillSpans(spans);
}

void DeviceContext::CheckCancel() {
    YieldPoint();
}

bool DeviceContext::DrawDibUnscaled(int32_t x, int32_t y, const Dib* dib, int32_t, int32_t, int32_t width,
                                    int32_t height, uint32_t key, uint32_t rasterOp, int32_t) {
    NoYieldScope noCancel;
    const int32_t w = width == INT32_MIN ? INT32_MAX : std::abs(width);
    const int32_t h = height == INT32_MIN ? INT32_MAX : std::abs(height);
    return StretchDibCore(*this, dib,
                          {.x = x,
                           .y = y,
                           .width = w,
                           .height = h,
                           .srcWidth = width,
                           .srcHeight = height,
                           .stretch = false,
                           .key = key,
                           .rasterOp = rasterOp});
}

bool DeviceContext::StretchDibBits(int32_t x, int32_t y, int32_t width, int32_t height, const Dib* dib,
                                   int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight,
                                   uint32_t key, uint32_t rasterOp, int32_t) {
    if (!dib) return false;
    ClipSourceExtent(srcX, srcWidth, dib->width());
    ClipSourceExtent(srcY, srcHeight, dib->height());
    return StretchDibCore(*this, dib,
                          {.x = x,
                           .y = y,
                           .width = width,
                           .height = height,
                           .srcWidth = srcWidth,
                           .srcHeight = srcHeight,
                           .stretch = true,
                           .key = key,
                           .rasterOp = rasterOp});
}

bool DeviceContext::StretchDibBitsNoCancel(int32_t x, int32_t y, int32_t width, int32_t height,
                                           const Dib* dib, int32_t srcX, int32_t srcY, int32_t srcWidth,
                                           int32_t srcHeight, uint32_t key, uint32_t rasterOp,
                                           int32_t flags) {
    NoYieldScope noCancel;
    return StretchDibBits(x, y, width, height, dib, srcX, srcY, srcWidth, srcHeight, key, rasterOp, flags);
}

bool DeviceContext::DrawDib(const Dib* dib, const Rect* rect, int32_t percent) {
    if (!hasTarget() || !dib || inPath_ || percent <= 0) return false;
    NoYieldScope noCancel;
    Rect area{0, 0, width_, height_};
    if (rect) {
        Rect r = *rect;
        RectNormalize(r);
        area = {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width_),
                std::min(r.bottom, height_)};
        if (area.left >= area.right || area.top >= area.bottom) return false;
    }
    const double s = percent / double(kPercentScale);
    const int32_t w = dib->width(), h = dib->height();
    agg::trans_affine clip, image;
    if (rotation != 0)
        clip = RotationAbout(area.left + (area.right - area.left) / 2,
                             area.top + (area.bottom - area.top) / 2, rotation);
    if (percent == kPercentScale) {
        image = agg::trans_affine_translation(area.left, area.top);
    } else {
        image *= agg::trans_affine_translation(-(w / 2), -(h / 2));
        image *= agg::trans_affine_scaling(s);
        image *= agg::trans_affine_translation(w / 2, h / 2);
        image *= agg::trans_affine_translation(area.left + (s * w - w) / 2, area.top + (s * h - h) / 2);
    }
    image.invert();
    if (const Reach reach = ReachOfDrawing(*this, clip, image, area.left, area.top, area.right, area.bottom);
        reach != Reach::Visible)
        return reach == Reach::OffDevice;
    RasterState& r = raster();
    BitmapSweepGuard guard(r, /*ownRasterOp=*/false);
    AddClipRect(*this, area.left, area.top, area.right, area.bottom, clip);
    // Positions wrap, so an area larger than the scaled picture is tiled with it.
    PixelBuffer source = SourceOf(*dib, false);
    ImageSpanGenerator spans(source, ImageWrap::Repeat);
    spans.inverse = image;
    spans.scaleX = spans.scaleY = s;
    spans.alpha = alpha;
    BlitSpans(spans);
    return true;
}

bool DeviceContext::DrawDibTransformed(const Dib* dib, int32_t x, int32_t y, int32_t width, int32_t height,
                                       const Dib* mask) {
    NoYieldScope noCancel;
    if (!hasTarget() || !dib || inPath_ || width == 0 || height == 0) return false;
    const int32_t w = dib->width(), h = dib->height();
    if (!mask)
        return StretchDibCore(*this, dib,
                              {.x = x,
                               .y = y,
                               .width = width,
                               .height = height,
                               .srcWidth = w,
                               .srcHeight = h,
                               .stretch = true,
                               .key = kNoColor,
                               .rasterOp = RasterOp::SrcCopy});
    // The mask is read as one 16-bit value per source pixel.
    if (mask->width() != w || mask->height() != h || !mask->isRgb565()) return false;
    const double sx = double(width) / w, sy = double(height) / h;
    agg::trans_affine clip, image;
    // Halves are whole pixels, as the destination's; sums in 64 bits, since the box may be anywhere.
    const double cx = double(int64_t{x} + width / 2), cy = double(int64_t{y} + height / 2);
    const double left = double(int64_t{x} + (int64_t{width} - w) / 2),
                 top = double(int64_t{y} + (int64_t{height} - h) / 2);
    if (sx != 1.0 || sy != 1.0) {
        image *= agg::trans_affine_translation(-(w / 2), -(h / 2));
        image *= agg::trans_affine_scaling(sx, sy);
        if (rotation != 0) {
            clip = RotationAbout(cx, cy, rotation);
            image *= agg::trans_affine_rotation(DegreesToRadians(rotation));
        }
        image *= agg::trans_affine_translation(w / 2, h / 2);
        image *= agg::trans_affine_translation(left, top);
    } else {
        if (rotation != 0) {
            clip = RotationAbout(cx, cy, rotation);
            image *= agg::trans_affine_translation(-(w / 2), -(h / 2));
            image *= agg::trans_affine_rotation(DegreesToRadians(rotation));
            image *= agg::trans_affine_translation(w / 2, h / 2);
        }
        image *= agg::trans_affine_translation(x, y);
    }
    image.invert();
    if (const Reach reach = ReachOfDrawing(*this, clip, image, x, y, double(x) + width, double(y) + height);
        reach != Reach::Visible)
        return reach == Reach::OffDevice;
    RasterState& r = raster();
    BitmapSweepGuard guard(r, /*ownRasterOp=*/false);
    AddClipRect(*this, x, y, double(x) + width, double(y) + height, clip);
    PixelBuffer source = SourceOf(*dib, false);
    ImageSpanGenerator spans(source, ImageWrap::Clip);
    spans.inverse = image;
    spans.alpha = alpha;
    spans.rotated = rotation != 0;
    spans.maskPixels = reinterpret_cast<const uint16_t*>(GetDibBits(*mask));
    spans.SetDestination(x, y, width, height);
    BlitSpans(spans);
    return true;
}

}  // namespace kx
