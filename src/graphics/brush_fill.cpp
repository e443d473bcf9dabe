/*
 * Paints the shape already gathered in the rasteriser with the device context's filling brush.
 * FillWithBrush settles the layout box, picks the kind of fill and hands over to a painter, which
 * supplies a plain colour or a span generator that is asked for pixels. Gradients and pictures
 * work backwards: a matrix takes each device pixel into gradient or picture space, where its
 * colour is looked up. The rasteriser is shared with other drawing, so each way out of
 * FillWithBrush resets it.
 */
#include "graphics/brush_fill.h"

#include <agg_span_interpolator_linear.h>
#include <agg_trans_affine.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "base/math.h"
#include "base/no_yield_scope.h"
#include "graphics/bitmap/resample.h"
#include "graphics/brush.h"
#include "graphics/device_context.h"
#include "graphics/gradient.h"
#include "graphics/raster/image_span.h"
#include "graphics/raster/raster_state.h"

namespace kx {

namespace {

// The rectangle the brush is laid out over, in device pixels. It need not be the shape's own box,
// as FillWithBrush may have replaced it with the turned bounds.
struct FillBox {
    double x1, y1, x2, y2;
    double width() const { return x2 - x1; }
    double height() const { return y2 - y1; }
    double cx() const { return (x1 + x2) / 2; }
    double cy() const { return (y1 + y2) / 2; }
};

// The colours of a one-bit pattern brush: its 16-bit tile repeated from the fill's top-left
// corner, the key pixels transparent.
class PatternSpanGenerator {
  public:
    PatternSpanGenerator(const PixelBuffer& tile, int32_t originX, int32_t originY, uint8_t alpha)
        : tile_(tile), originX_(originX), originY_(originY), alpha_(alpha) {}

    bool operator()(SpanColor* out, int x, int y, int length) const {
        const int32_t w = tile_.width;
        // A C++ remainder takes the sign of the dividend, so pixels left of or above the origin
        // need one tile added. With origin 10, width 8 and x = 7, -3 % 8 stays -3 and becomes
        // column 5.
        int32_t row = (y - originY_) % tile_.height;
        if (row < 0) row += tile_.height;
        int32_t column = (x - originX_) % w;
        if (column < 0) column += w;
        const auto* pixels = reinterpret_cast<const uint16_t*>(tile_.Row(row));
        for (int i = 0; i < length; ++i) {
            const uint16_t p = pixels[column];
            const Rgb8 c = Widen565(p);
            const bool keyed = tile_.keyMode != KeyMode::None && p == tile_.key;
            out[i] = {c.r, c.g, c.b, keyed ? uint8_t(0) : alpha_};
            if (++column == w) column = 0;
        }
        return true;
    }

  private:
    const PixelBuffer& tile_;
    int32_t originX_, originY_;
    uint8_t alpha_;
};

void PaintMonoPattern(RasterState& r, const PixelBuffer& tile, int32_t originX, int32_t originY,
                      uint8_t alpha) {
    if (tile.empty() || tile.bpp != 16) return;
    r.FillSpans(PatternSpanGenerator(tile, originX, originY, alpha));
}

// d1 and d2 are the distances, in pixels of gradient space, at which the colour table begins and
// ends. Styles 1 and 2 use box coordinates for both; the others start at 0.
struct GradientSetup {
    agg::trans_affine matrix;  // device pixels to gradient space
    GradientFunction function;
    double d1 = 0, d2 = 0;
};

// Turns a gradient's device-to-gradient matrix by `degrees` about (cx, cy).
void RotateGradientAbout(agg::trans_affine& m, double cx, double cy, double degrees) {
    m *= agg::trans_affine_translation(-cx, -cy);
    m *= agg::trans_affine_rotation(DegreesToRadians(degrees));
    m *= agg::trans_affine_translation(cx, cy);
}

GradientSetup SetupGradient(const Brush& brush, const FillBox& box, int16_t rotation, bool roundShape) {
    GradientSetup g;
    const bool turning = brush.RotatesWithShape() && rotation != 0;
    const double hw = box.width() / 2, hh = box.height() / 2;
    const double diagonal = std::sqrt(4 * hw * hw + 4 * hh * hh);
    // The matrix runs from device to gradient space, so a turn of 30 degrees is undone with -30
    // and the gradient is measured on the unturned box.
    auto rotateAboutCentre = [&] {
        if (turning) RotateGradientAbout(g.matrix, box.cx(), box.cy(), -rotation);
    };
    switch (brush.gradientStyle) {
        case 1:
            rotateAboutCentre();
            g.function.shape = GradientShape::AlongY;
            g.d1 = box.y1;
            g.d2 = box.y2;
            break;
        case 2:
            rotateAboutCentre();
            g.function.shape = GradientShape::AlongX;
            g.d1 = box.x1;
            g.d2 = box.x2;
            break;
        case 3:
        case 4:
            rotateAboutCentre();
            g.function.shape = GradientShape::Diagonal;
            if (brush.gradientStyle == 3)
                g.function.diagonal.Setup(box.x1, box.y1, box.x2, box.y2);
            else
                g.function.diagonal.Setup(box.x2, box.y1, box.x1, box.y2);
            g.d2 = diagonal;
            break;
        case 5: {
            rotateAboutCentre();
            g.function.shape = GradientShape::Corner;
            const double xs[] = {box.x1, box.x2, box.x1, box.x2}, ys[] = {box.y1, box.y1, box.y2, box.y2};
            const int v = brush.gradientVariant;
            // The variant names the starting corner and 4 - v indexes the opposite one: variant 2
            // runs from (x2, y1) to (x1, y2). Other variants leave the corner function as
            // constructed.
            if (v >= 1 && v <= 4) g.function.corner.Setup(xs[v - 1], ys[v - 1], xs[4 - v], ys[4 - v]);
            g.d2 = std::min(2 * hw, 2 * hh);
            break;
        }
        default: {
            // Each product applies after those before it. The turn has to precede the uneven
            // scaling, which works along the sides of the unturned box.
            g.matrix *= agg::trans_affine_translation(-box.cx(), -box.cy());
            if (turning && !(roundShape && hw == hh))
                g.matrix *= agg::trans_affine_rotation(DegreesToRadians(360 - rotation));
            // The shorter half-side is stretched to the longer, so one range serves both
            // directions. In a 100 x 200 box hw is 50 and hh 100; x is doubled and both edges lie
            // at distance 100, which is d2.
            if (hw < hh) g.matrix *= agg::trans_affine_scaling(hh / hw, 1);
            if (hh < hw) g.matrix *= agg::trans_affine_scaling(1, hw / hh);
            g.d2 = std::max(hw, hh);
            if (brush.gradientStyle == 7) {
                g.function.shape = GradientShape::RadialFocus;
                g.function.focus.init(g.d2, hw / -3, hh / -3);
            } else {
                g.function.shape = roundShape ? GradientShape::Radial : GradientShape::Diamond;
            }
            break;
        }
    }
    return g;
}

// The colours of a gradient brush: each pixel's distance along the gradient picks an entry of the
// colour table, dithered by the span's place in a 2 x 2 cell.
class GradientSpanGenerator {
  public:
    GradientSpanGenerator(const GradientSetup& g, const GradientLut& lut)
        : matrix_(g.matrix),
          interpolator_(matrix_),
          function_(g.function),
          lut_(lut),
          d1_(int32_t(std::lround(g.d1 * 16))),
          d2_(int32_t(std::lround(g.d2 * 16))),
          range_(std::max<int64_t>(int64_t{d2_} - d1_, 1)) {}
    // The interpolator points at the record's own matrix.
    GradientSpanGenerator(const GradientSpanGenerator&) = delete;
    GradientSpanGenerator& operator=(const GradientSpanGenerator&) = delete;

    bool operator()(SpanColor* out, int x, int y, int length) {
        // One offset of 0 to 3 comes from the span's first pixel and serves the whole span: a
        // start at (3, 5) gives 1 * 2 + 1 = 3.
        const unsigned dither = unsigned((y & 1) * 2 + (x & 1));
        const int64_t count = int64_t(lut_.size());
        interpolator_.begin(x + 0.5, y + 0.5, unsigned(length));
        for (int i = 0; i < length; ++i, ++interpolator_) {
            int ix, iy;
            interpolator_.coordinates(&ix, &iy);
            // AGG's interpolator works in 1/256 pixel; the shift by 4 gives the sixteenths in
            // which d1_ and d2_ are held.
            const int32_t d = function_(ix >> 4, iy >> 4, d2_);
            // The product needs 64 bits, as distance times table size can exceed 32. Over a range
            // of 0 to 1600 with 256 entries, 800 picks entry 128, and 1600 gives 256, clamped to
            // 255. The table must not be empty.
            const int64_t index = std::clamp<int64_t>((int64_t{d} - d1_) * count / range_, 0, count - 1);
            SpanColor c = lut_[size_t(index)];
            c.r = uint8_t(std::min(255u, c.r + dither));
            c.g = uint8_t(std::min(255u, c.g + dither));
            c.b = uint8_t(std::min(255u, c.b + dither));
            out[i] = c;
        }
        return true;
    }

  private:
    // Must be declared before the interpolator, which is constructed from it and keeps its
    // address.
    agg::trans_affine matrix_;
    agg::span_interpolator_linear<> interpolator_;
    // References only, so the setup and the table must outlive the generator. The temporary setup
    // made in FillWithBrush lasts until PaintGradient returns.
    const GradientFunction& function_;
    const GradientLut& lut_;
    int32_t d1_, d2_;
    int64_t range_;
};

void PaintGradient(RasterState& r, const GradientSetup& g, const GradientLut& lut) {
    r.FillSpans(GradientSpanGenerator(g, lut));
}

// The pixel-to-tile matrix of a tile w x h scaled by s about its own centre, placed at the layout's
// top-left and turned by `degrees` about the layout's centre.
agg::trans_affine ScaleRotateAbout(const FillBox& box, double w, double h, double degrees, double s) {
    // Built from tile to device and inverted at the end. Scaling about the tile's centre leaves
    // its corner at (w - w * s) / 2, which the next translation cancels: a tile 100 wide at half
    // size has its corner at 25, is moved by x1 - 25 and so starts at x1.
    agg::trans_affine m;
    m *= agg::trans_affine_translation(-w / 2, -h / 2);
    m *= agg::trans_affine_scaling(s);
    m *= agg::trans_affine_translation(w / 2, h / 2);
    m *= agg::trans_affine_translation(box.x1 + (w * s - w) / 2, box.y1 + (h * s - h) / 2);
    if (degrees != 0) RotateGradientAbout(m, box.cx(), box.cy(), degrees);
    m.invert();
    return m;
}

// A tiled picture, scaled by the brush's percent; a small tile is resampled once instead of being
// filtered per pixel.
void PaintDibPattern(DeviceContext& dc, const Brush& brush, const FillBox& box, int16_t rotation,
                     uint8_t alpha) {
    PixelBuffer tile = brush.pattern;
    if (tile.empty()) return;
    double s = brush.percent / 100.0;
    // A tile scaled to nothing has no pixels to repeat (and no inverse to sample through).
    if (s <= 0) return;
    // Owns the resampled pixels that the tile then borrows, so it has to live until BlitSpans has
    // returned.
    DibPtr scaled;
    if (s != 1.0 && (tile.width <= 16 || tile.height <= 16) && tile.source) {
        const int32_t w = int32_t(tile.width * s), h = int32_t(tile.height * s);
        if (w <= 0 || h <= 0) return;
        uint32_t key = tile.transparentColor < 0 ? kNoColor : uint32_t(tile.transparentColor);
        scaled = ScaleDib(*tile.source, w, h, &key);
        if (scaled) {
            tile.Attach(GetDibBits(*scaled), w, h, int32_t(GetDibRowStride(*scaled)), 16, nullptr);
            if (brush.pattern.transparentColor != -1) {
                tile.keyMode = KeyMode::Color565;
                tile.key = ResolveRgb565(key);
            }
            // The scale is now in the pixels, so the matrix must not apply it again. If resampling
            // failed, s is kept and the matrix scales the original tile.
            s = 1.0;
        }
    }
    const bool turning = brush.RotatesWithShape() && rotation != 0;
    const agg::trans_affine m =
        turning || s != 1.0 ? ScaleRotateAbout(box, tile.width, tile.height, turning ? rotation : 0, s)
                            : agg::trans_affine_translation(-box.x1, -box.y1);
    ImageSpanGenerator spans(tile, ImageWrap::Repeat);
    spans.inverse = m;
    spans.rotated = turning;
    spans.scaleX = spans.scaleY = s;
    spans.alpha = alpha;
    dc.BlitSpans(spans);
}

// A picture stretched over the fill, or scaled to cover it with its proportions kept.
void PaintDibImage(DeviceContext& dc, const Brush& brush, const FillBox& box, int16_t rotation,
                   uint8_t alpha) {
    const PixelBuffer& picture = brush.pattern;
    if (picture.empty()) return;
    const double w = box.width(), h = box.height(), pw = picture.width, ph = picture.height;
    double sx = w / pw, sy = h / ph;
    double dw = w, dh = h;
    // The larger factor serves both axes, so the picture covers the box and keeps its proportions.
    // A 100 x 100 picture in a 200 x 100 box has factors 2 and 1; both become 2 and dh grows to
    // 200, with the excess past the bottom edge.
    if (brush.IsOptionImage()) {
        if (sx > sy) {
            sy = sx;
            dh = sx * ph;
        } else {
            sx = sy;
            dw = sy * pw;
        }
    }
    const bool turning = brush.RotatesWithShape() && rotation != 0;
    agg::trans_affine m = agg::trans_affine_translation(-pw / 2, -ph / 2);
    m *= agg::trans_affine_scaling(sx, sy);
    m *= agg::trans_affine_translation(box.x1 + dw / 2, box.y1 + dh / 2);
    if (turning) {
        // The turn is about the centre of the box, not of the enlarged picture, to match the
        // shape's own turn.
        m *= agg::trans_affine_translation(-(box.x1 + w / 2), -(box.y1 + h / 2));
        m *= agg::trans_affine_rotation(DegreesToRadians(rotation));
        m *= agg::trans_affine_translation(box.x1 + w / 2, box.y1 + h / 2);
    }
    m.invert();
    ImageSpanGenerator spans(picture, ImageWrap::Clip);
    spans.inverse = m;
    spans.rotated = turning;
    spans.alpha = alpha;
    spans.SetDestination(int32_t(box.x1), int32_t(box.y1), int32_t(dw), int32_t(dh));
    PixelRenderer& pixels = dc.raster().renderer.pixels();
    // The renderer outlives this call, so the brush's operation is set for this blit only and
    // plain copying is restored.
    pixels.SetRasterOp(brush.rasterOp);
    dc.BlitSpans(spans);
    pixels.SetRasterOp(RasterOp::SrcCopy);
}

}  // namespace

FillBounds RotatedBounds(double x1, double y1, double x2, double y2, double degrees) {
    const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    const double a = DegreesToRadians(degrees), c = std::cos(a), s = std::sin(a);
    // Starts inside out so that the first corner sets all four sides. Turning (0, 0)-(10, 4) by 90
    // degrees about (5, 2) gives (3, -3)-(7, 7).
    FillBounds out{1e300, 1e300, -1e300, -1e300};
    const double xs[] = {x1, x2, x2, x1}, ys[] = {y1, y1, y2, y2};
    for (int i = 0; i < 4; ++i) {
        const double dx = xs[i] - cx, dy = ys[i] - cy;
        const double x = std::trunc(cx + dx * c - dy * s), y = std::trunc(cy + dx * s + dy * c);
        out.x1 = std::min(out.x1, x);
        out.y1 = std::min(out.y1, y);
        out.x2 = std::max(out.x2, x);
        out.y2 = std::max(out.y2, y);
    }
    return out;
}

// Expects the shape's path in the rasteriser already. The coordinates only lay out the brush,
// while the coverage decides which pixels are painted, and the call uses that coverage up.
void DeviceContext::FillWithBrush(double x1, double y1, double x2, double y2, bool roundShape) {
    NoYieldScope noYield;
    RasterState& r = *raster_;
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    x1 = ClampRasterCoordinate(x1);
    y1 = ClampRasterCoordinate(y1);
    x2 = ClampRasterCoordinate(x2);
    y2 = ClampRasterCoordinate(y2);
    Brush* brush = fillingBrush();
    // A shape that collapsed to a line is laid out over its one-pixel-wide coverage, so that the
    // line is painted rather than dropped with its empty box.
    if ((x1 == x2 || y1 == y2) && hasTarget() && r.rasterizer.RewindScanlines()) {
        if (x1 == x2) x1 = r.rasterizer.minX(), x2 = r.rasterizer.maxX() + 1.0;
        if (y1 == y2) y1 = r.rasterizer.minY(), y2 = r.rasterizer.maxY() + 1.0;
    }
    if (!brush || !hasTarget() || x1 == x2 || y1 == y2 || x2 <= 0 || y2 <= 0) {
        r.rasterizer.Reset();
        return;
    }
    // A brush that stays upright must still reach every part of the turned shape, so it is laid
    // out over the turned bounds.
    if (rotation != 0 && !brush->RotatesWithShape()) {
        const FillBounds b = RotatedBounds(x1, y1, x2, y2, rotation);
        std::tie(x1, y1, x2, y2) = std::tuple(b.x1, b.y1, b.x2, b.y2);
    }
    const FillBox box{x1, y1, x2, y2};
    // A pattern or picture brush without pixels paints its solid colour.
    const BrushKind kind =
        brush->kind == BrushKind::Gradient || brush->patternPixels ? brush->kind : BrushKind::Solid;
    // Quick drawing paints a gradient in its mean colour and leaves patterns and pictures
    // unpainted. Red is the low byte of the mean: 0x102030 gives red 0x30, green 0x20 and blue
    // 0x10.
    if (quickDraw && kind != BrushKind::Solid) {
        if (kind == BrushKind::Gradient) {
            const uint32_t mean = brush->AverageColour();
            r.FillSolid({uint8_t(mean), uint8_t(mean >> 8), uint8_t(mean >> 16)}, alpha);
        }
        r.rasterizer.Reset();
        return;
    }
    r.rasterizer.SetEvenOdd(windingFill == 0);
    switch (kind) {
        case BrushKind::Gradient: {
            const GradientLut lut =
                BuildGradientLut(*brush, alpha, int32_t(x1), int32_t(y1), int32_t(x2), int32_t(y2));
            if (!lut.empty()) PaintGradient(r, SetupGradient(*brush, box, rotation, roundShape), lut);
            break;
        }
        case BrushKind::MonoPattern:
            PaintMonoPattern(r, brush->pattern, int32_t(x1), int32_t(y1), alpha);
            break;
        case BrushKind::DibPattern:
            PaintDibPattern(*this, *brush, box, rotation, alpha);
            break;
        case BrushKind::DibImage:
            PaintDibImage(*this, *brush, box, rotation, alpha);
            break;
        default:
            r.FillSolid({brush->red, brush->green, brush->blue}, alpha);
            break;
    }
    r.rasterizer.Reset();
    // Later shapes share the rasteriser, so the fill rule goes back to non-zero winding.
    r.rasterizer.SetEvenOdd(false);
}

}  // namespace kx
