// The shadow copies of a WordArt outline.
#include <algorithm>

#include "base/checked.h"
#include "base/geometry.h"
#include "base/units.h"
#include "graphics/brush.h"
#include "graphics/device_context.h"
#include "graphics/pen.h"
#include "shapes/point_transforms.h"
#include "shapes/shape_properties.h"
#include "shapes/wordart/text_warp_renderer.h"
#include "shapes/wordart/text_warps.h"

namespace kx {

namespace {

// The warp words under which a text effect may have a shadow.
constexpr int32_t kShadowedWarpExtras[] = {0, 5, 10, 15, 20, 25};
constexpr uint32_t kPaletteIndexBit = 1u << 28;
constexpr int32_t kLighterStep = 102;
constexpr double kTransformDivisor = 2.5;

int32_t IntegerPart(int32_t fixed) {
    return fixed >> 16;
}

uint32_t Lighter(uint32_t colorRef) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= uint32_t(std::min<int32_t>(((colorRef >> shift) & 0xFF) + kLighterStep, 255)) << shift;
    return out;
}

uint32_t Darkened(uint8_t r, uint8_t g, uint8_t b) {
    // v is never negative, so adding a half rounds.
    // NOLINTNEXTLINE(bugprone-incorrect-roundings)
    const auto scale = [](uint8_t v) { return uint32_t(v * 0.4 + 0.5); };
    return scale(r) | scale(g) << 8 | scale(b) << 16;
}

// The colour of the light-and-dark pair: a palette index takes the pen's (or the brush's) colour.
uint32_t PairColor(const DeviceContext& dc, uint32_t color) {
    if ((color & kPaletteIndexBit) == 0) return color & 0xFFFFFF;
    const PatternPen* pen = dc.pen();
    if (pen && pen->width != 0 && pen->style != 0) return Darkened(pen->red, pen->green, pen->blue);
    if (const Brush* brush = dc.brush()) return Darkened(brush->red, brush->green, brush->blue);
    return 0;
}

void Move(std::span<Point> points, Point by) {
    for (Point& p : points)
        p = {p.x + by.x, p.y + by.y};
}

Point ScaledBy(Point p, int32_t scale) {
    return {MulDivRound(p.x, scale, 100), MulDivRound(p.y, scale, 100)};
}

}  // namespace

bool TextWarpRenderer::SetShadowFromEffect(const ShadowBlock& block) {
    if (shadow_) shadow_->enabled = false;
    if (block.type == 0 ||
        std::ranges::find(kShadowedWarpExtras, warpExtra_) == std::end(kShadowedWarpExtras))
        return true;
    ShadowRecord record = GetShadow();
    record.enabled = true;
    record.shadowType = block.type;
    record.shadowColor = block.color;
    if (block.offsetX != 0 || block.offsetY != 0) {
        record.offsetX = block.offsetX;
        record.offsetY = block.offsetY;
    }
    const int32_t* w = block.wordArtWords;
    record.scaleXToX = std::max(IntegerPart(w[2]) / kTransformDivisor, 1.0);
    record.scaleYToX = IntegerPart(w[4]);
    record.scaleXToY = IntegerPart(w[3]);
    record.scaleYToY = IntegerPart(w[5]) / kTransformDivisor;
    record.originX = IntegerPart(w[8]) / kTransformDivisor;
    record.originY = IntegerPart(w[9]) / kTransformDivisor;
    SetShadow(record);
    return true;
}

void TextWarpRenderer::DrawShadow(DeviceContext& dc) {
    if (!shadow_ || !shadow_->enabled || !cacheBuilt_) return;
    const ShadowRecord& s = *shadow_;
    std::span<Point> points(cache_.devicePoints);
    // Every copy below moves the outline's own points; without room to keep them the shadow is left out.
    const HeapPoints original = CopyToHeap(points);
    if (!original) return;
    const auto restore = [&] { std::copy_n(original.get(), points.size(), points.begin()); };
    const Point offset = TwipsToPixelPair({s.offsetX, s.offsetY});
    switch (WordArtShadowKind(s.shadowType)) {
        case WordArtShadowKind::Transformed: {
            Rect box = PointBounds(points);
            box.right += box.left;
            box.left += box.left;
            TransformShadowPoints(points, box);
            FillWithColor(dc, s.shadowColor);
            break;
        }
        case WordArtShadowKind::LightAndDark: {
            const uint32_t color = PairColor(dc, s.shadowColor);
            const Point d = ScaledBy(offset, scale_);
            Move(points, d);
            FillWithColor(dc, Lighter(color));
            restore();
            Move(points, {-d.x, -d.y});
            FillWithColor(dc, color);
            break;
        }
        case WordArtShadowKind::Double: {
            Move(points, ScaledBy(TwipsToPixelPair({s.secondOffsetX, s.secondOffsetY}), scale_));
            FillWithColor(dc, Lighter(s.shadowColor));
            restore();
            Move(points, ScaledBy(offset, scale_));
            FillWithColor(dc, s.shadowColor);
            break;
        }
        default:
            Move(points, offset);
            FillWithColor(dc, s.shadowColor);
            break;
    }
    restore();
}

void TextWarpRenderer::TransformShadowPoints(std::span<Point> points, const Rect& box) const {
    const ShadowRecord& s = *shadow_;
    const int32_t cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    const int32_t ox = SaturateCast<int32_t>(RectWidth(box) * s.originX);
    const int32_t oy = SaturateCast<int32_t>(RectHeight(box) * s.originY);
    const Point d = ScaledTwipsToPixels({s.offsetX, s.offsetY});
    for (Point& p : points) {
        const double px = double(p.x) - cx - ox, py = double(p.y) - cy - oy;
        p = {SaturateCast<int32_t>(px * s.scaleXToX + py * s.scaleYToX) + d.x + cx + ox,
             SaturateCast<int32_t>(px * s.scaleXToY + py * s.scaleYToY) + d.y + cy + oy};
    }
}

}  // namespace kx
