#include "shapes/wordart/wordart_shape.h"

#include <algorithm>

#include "base/units.h"
#include "graphics/device_context.h"
#include "graphics/text/font_engine.h"
#include "graphics/text/text_style.h"
#include "shapes/shape_properties.h"
#include "shapes/wordart/warp_text_lines.h"

namespace kx {

namespace {

// The glyphs only set the outline's resolution; it is stretched to the rectangle later.
constexpr int32_t kMaxGlyphPixels = 200;
constexpr uint16_t kFullWidth = 1000;  // per mille

// Selects a style into the context for a scope and puts the previous one back.
class SelectedStyle {
  public:
    SelectedStyle(DeviceContext& dc, TextStyleState& style)
        : dc_(dc), previous_(dc.SelectTextStyle(&style)) {}
    ~SelectedStyle() {
        if (previous_) dc_.SelectTextStyle(previous_);
        InvalidateAppliedTextStyle();
    }
    SelectedStyle(const SelectedStyle&) = delete;
    SelectedStyle& operator=(const SelectedStyle&) = delete;

  private:
    DeviceContext& dc_;
    TextStyleState* previous_;
};

}  // namespace

void WordArtShape::SetRect(const Rect& r) {
    if (r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0) return;
    rect_ = {PixelsToTwips(std::min(r.left, r.right), device_.zoom, device_.dpiX),
             PixelsToTwips(std::min(r.top, r.bottom), device_.zoom, device_.dpiY),
             PixelsToTwips(std::max(r.left, r.right), device_.zoom, device_.dpiX),
             PixelsToTwips(std::max(r.top, r.bottom), device_.zoom, device_.dpiY)};
}

bool WordArtShape::Draw(DeviceContext& dc, const Rect& pixelRect, const TextEffectBlock& block, int32_t warp,
                        const ShadowBlock& shadow, const Device& device) {
    device_ = device;
    SetRect(pixelRect);
    built_ = BuildOutline(dc, block, warp, shadow);
    return built_;
}

bool WordArtShape::BuildOutline(DeviceContext& dc, const TextEffectBlock& block, int32_t warp,
                                const ShadowBlock& shadow) {
    const WarpTextParams params{.warp = warp};
    renderer_.SetText(block.text, /*warpExtra=*/0);

    TextStyleState style;
    const int32_t size =
        std::min(PixelsToTwips(static_cast<int16_t>(block.pointSize), 100, device_.dpiX), kMaxGlyphPixels);
    style.SetFontBasicAndApply(size, block.style[0] != 0, block.style[1] != 0, 0, 0, 0, kFullWidth);
    const SelectedStyle selected(dc, style);

    WarpTextLines lines;
    if (lines.SetText(renderer_.text(), params) < 1) return false;
    TextOutline outline;
    if (!lines.BuildGlyphOutlines(style, outline)) return false;
    if (!renderer_.SetOutline(outline.points, outline.tags)) return false;
    renderer_.SetShadowFromEffect(shadow);
    return true;
}

bool WordArtShape::DrawOutline(DeviceContext& dc, bool shadowPass) {
    if (!built_) return false;
    if (shadowPass && !renderer_.HasShadow()) return false;
    renderer_.FitToRect(rect_);
    renderer_.SetScale(device_.zoom);
    renderer_.PushDeviceParams(device_.dpiX, device_.dpiY, device_.zoom);
    renderer_.Draw(dc, rect_, {.dpiX = device_.dpiX, .dpiY = device_.dpiY, .zoom = device_.zoom}, shadowPass);
    renderer_.PopDeviceParams();
    return true;
}

}  // namespace kx
