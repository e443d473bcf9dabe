// The vector outline of a WordArt text and what draws it.
//
// OutlineShape holds an outline in twips relative to its frame's top-left corner, fitted to a
// rectangle, with the device parameters of the current drawing and the shadow settings.
// TextWarpRenderer adds the text, the tags of the glyph outline and the device-pixel contours that
// the drawing builds once and reuses for a second pass. One renderer serves one drawing of one shape.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "base/allocator.h"
#include "base/geometry.h"

namespace kx {

class DeviceContext;
struct ShadowBlock;
struct TextEffectBlock;

// Tags of outline points, one byte a point.
namespace outline_tag {
inline constexpr uint8_t kLastOfGlyph = 0x01;  // bit: the last point of a glyph
inline constexpr uint8_t kLine = 0x02;
inline constexpr uint8_t kCurve = 0x04;  // curve points come in threes
inline constexpr uint8_t kStart = 0x06;  // the first point of a contour
}  // namespace outline_tag

enum class WordArtShadowKind : uint8_t { Offset = 1, Double = 2, Transformed = 3, LightAndDark = 6 };

struct ShadowRecord {
    uint8_t shadowType = 1;              // WordArtShadowKind; any other value draws as Offset
    uint32_t shadowColor = 0x808080;     // 0x00BBGGRR; bit 28: a palette index
    int32_t offsetX = 60, offsetY = 60;  // twips
    int32_t secondOffsetX = 0, secondOffsetY = 0;
    double scaleXToX = 1.0, scaleYToX = 0.0, scaleXToY = 0.0, scaleYToY = 1.0;
    double originX = 0.5, originY = 0.5;  // fractions of the box
    bool enabled = false;
};

// What turns twips of the outline into pixels of the device.
struct WarpDeviceParams {
    int32_t dpiX = 96, dpiY = 96, zoom = 100;
    int32_t offsetX = 0, offsetY = 0;  // device pixels added after conversion
};

// The outline's contours in device pixels. Curve mode: each contour is a start point followed by
// groups of three Bezier points; polygon mode: each is a polygon.
struct OutlineDrawCache {
    Vector<Point> devicePoints;
    Vector<uint16_t> contourCounts;
    bool curveMode = false;
};

class OutlineShape {
  public:
    // Takes an outline (any previous one is dropped) and moves it to the origin. False without
    // points or tags of the same length.
    bool SetOutline(std::span<const Point> points, std::span<const uint8_t> tags);
    // Scales the outline to the rectangle's width and height (twips); false when it already fits.
    bool FitToRect(const Rect& rect);
    bool SetScale(int32_t scale);

    void PushDeviceParams(int32_t dpiX, int32_t dpiY, int32_t zoom);
    void PopDeviceParams();

    // Twips to pixels at the current zoom, and at the shadow scale in place of the zoom.
    Point TwipsToPixelPair(Point twips) const;
    Point ScaledTwipsToPixels(Point twips) const;

    bool HasShadow() const { return shadow_.has_value(); }
    ShadowRecord GetShadow() const { return shadow_.value_or(ShadowRecord{}); }
    void SetShadow(const ShadowRecord& record);
    void ClearShadow();

    std::span<const Point> points() const { return points_; }
    const Rect& bounds() const { return bounds_; }
    int32_t zoom() const { return zoom_; }
    int32_t scale() const { return scale_; }

  protected:
    Vector<Point> points_;
    Vector<Point> basePoints_;
    Vector<uint8_t> tags_;
    Rect bounds_{};
    std::array<Point, 4> baseCorners_{};
    double angle_ = 0.0;
    Point centre_{};
    int32_t zoom_ = 100, dpiX_ = 96, dpiY_ = 96;
    int32_t scale_ = 100;
    std::optional<ShadowRecord> shadow_;

  private:
    struct SavedParams {
        int32_t zoom, dpiX, dpiY;
    };
    Vector<SavedParams> savedParams_;
};

class TextWarpRenderer : public OutlineShape {
  public:
    // Keeps the text in display order (a text with Hebrew or Arabic is reordered) and the block's
    // shadow gate word.
    void SetText(std::span<const uint16_t> text, int32_t warpExtra);
    std::span<const uint16_t> text() const { return text_; }

    // Refits only when the size differs from the rectangle's by more than two twips.
    bool FitToRect(const Rect& rect);

    // Paints the fitted outline with the context's brush and pen, or its shadow copies. `rect` is the
    // shape's rectangle in twips; its top-left corner is the outline's origin. The first call builds
    // the device contours and later calls reuse them.
    void Draw(DeviceContext& dc, const Rect& rect, const WarpDeviceParams& params, bool shadowPass);

    // The shadow record from the shape's shadow block; false only when no record could be made.
    bool SetShadowFromEffect(const ShadowBlock& block);

    const OutlineDrawCache* cache() const { return cacheBuilt_ ? &cache_ : nullptr; }

  private:
    bool BuildDrawCache(const DeviceContext& dc, const WarpDeviceParams& params, Point origin);
    void FillOutline(DeviceContext& dc) const;
    void StrokeOutline(DeviceContext& dc) const;
    void FillWithColor(DeviceContext& dc, uint32_t colorRef) const;
    void DrawShadow(DeviceContext& dc);
    void TransformShadowPoints(std::span<Point> points, const Rect& box) const;

    Vector<uint16_t> text_;
    int32_t warpExtra_ = 0;
    OutlineDrawCache cache_;
    bool cacheBuilt_ = false;
};

}  // namespace kx
