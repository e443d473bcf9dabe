// DeviceContext: the engine's one drawing target. It draws into a 16-bit RGB565 Dib with the current
// pen, brush and text style, under a raster mode, a rotation and flip, a clip rectangle, two
// secondary clip rectangles and an optional clip region, or records what it is asked to draw as a
// path between BeginPath and EndPath.
//
// Callers select their own tools and restore the previous ones before destroying them: a context
// frees only the defaults it made itself. Without a selected bitmap every drawing operation returns
// at once. Drawing failures are silent: nothing is drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/geometry.h"
#include "graphics/bitmap/dib.h"
#include "graphics/raster_ops.h"
#include "graphics/recorded_path.h"

namespace kx {

class Brush;
class ClipRegion;
class ImageSpanGenerator;
class PatternPen;
class TextStyleState;
class RasterState;
struct TextCellsResult;
struct TextHighlights;

// Flip modes; a single-axis flip turns a rotation a into 360 - a.
inline constexpr uint8_t kFlipNone = 0;
inline constexpr uint8_t kFlipHorizontal = 1;
inline constexpr uint8_t kFlipVertical = 2;
inline constexpr uint8_t kFlipBoth = 3;

// The angle a stretched bitmap turns by under a flip mode: a single-axis flip mirrors it.
constexpr int32_t FlipAngle(uint8_t flipMode, int32_t angle) {
    if (flipMode != kFlipHorizontal && flipMode != kFlipVertical) return angle;
    return angle == 0 ? 0 : 360 - angle;
}

// A clip rectangle whose right or bottom is 0 means no clip: the whole target. Right and bottom are
// exclusive here, unlike the page rectangles of the view.
inline constexpr Rect kNoClip{0, 0, 0, 0};
constexpr bool IsNoClip(const Rect& r) {
    return r.right == 0 || r.bottom == 0;
}

// How RenderPath uses the accumulated coverage.
enum class PathRenderMode : uint8_t { Stroke = 0, Fill = 1 };

class DeviceContext {
  public:
    DeviceContext();
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    // --- Target ------------------------------------------------------------------------------
    // Makes a 16-bit Dib the drawing surface; false (the previous target stays) for null or for a
    // depth other than 16. Empties the clip region; the clip rectangles stay.
    bool SelectBitmap(Dib* dib);
    bool SelectBitmap(const DibPtr& owner) { return SelectBitmap(owner.get()); }
    Dib* target() const { return target_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    bool hasTarget() const { return target_ != nullptr; }

    // Returns the previous raster mode.
    int32_t SetRop2(int32_t mode);
    int32_t rop2() const { return rop2_; }

    // --- Tools -------------------------------------------------------------------------------
    // Each returns the previous tool; null is refused, returns null and changes nothing.
    PatternPen* SelectPen(PatternPen* pen);
    PatternPen* SelectPenAlt(PatternPen* pen) { return SelectPen(pen); }
    Brush* SelectBrush(Brush* brush);
    TextStyleState* SelectTextStyle(TextStyleState* style);
    PatternPen* pen() const { return pen_; }
    Brush* brush() const { return brush_; }
    TextStyleState* textStyle() const { return textStyle_; }
    // The pen that strokes, or null when the pen is style 255.
    PatternPen* strokingPen() const;
    // The brush that fills, or null when its kind is none.
    Brush* fillingBrush() const;

    // The current pen's colour packed 0x00BBGGRR. The setters return the previous colour.
    uint32_t GetPenColor() const;
    uint32_t SetPenColorRgb(uint8_t r, uint8_t g, uint8_t b);
    uint32_t SetPenColor(uint32_t colorRef);

    // --- Clipping ----------------------------------------------------------------------------
    void SelectClipRect(const Rect* rect);
    // Narrows the clip rectangle. A disjoint rectangle leaves nothing visible; an empty one
    // (left == right or top == bottom) removes the clip.
    void IntersectClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    Rect GetClipRect() const { return clipRect_; }
    bool PtInClipRect(int32_t x, int32_t y) const;
    // Secondary rectangles: path rendering and text run once under each of them in place of the
    // clip rectangle.
    void SetClipRectA(const Rect* rect);
    void SetClipRectB(const Rect* rect);
    Rect GetClipRectA() const { return clipRectA_; }
    Rect GetClipRectB() const { return clipRectB_; }
    // Makes a region (or none) the clip of later drawing; returns the previous region.
    ClipRegion* SelectClipRegion(ClipRegion* region);
    ClipRegion* clipRegion() const { return clipRegion_; }
    void ResetClipRegion();
    bool PtInClipRegion(int32_t x, int32_t y) const;
    bool PtVisible(int32_t x, int32_t y) const { return PtInClipRegion(x, y); }
    // Adds the recorded path to the clip region with a combine mode; false when there is nothing
    // recorded, the bracket is open, or there is no target or region.
    bool SelectClipPath(int mode);

    // --- Paths -------------------------------------------------------------------------------
    void BeginPath(bool clear);
    void EndPath() { inPath_ = false; }
    void AbortPath();
    bool FillPath();
    bool StrokePath();
    void CloseFigure();
    bool inPath() const { return inPath_; }
    RecordedPath& recordedPath() { return path_; }
    const RecordedPath& recordedPath() const { return path_; }

    // --- Shape transform reference -----------------------------------------------------------
    // Rotated and flipped shapes and their fills turn about the centre of this rectangle when set,
    // else about their own bounds.
    void SetFillReferenceRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void ClearFillReferenceRect() { fillRefRect_.reset(); }
    const Rect* fillRefRect() const { return fillRefRect_.get(); }

    // --- Pixels, ignoring clip and transform -------------------------------------------------
    // Fills an inclusive rectangle of a 16-bit Dib (the target when null), clamped to it.
    void FillRectRgb(Dib* dib, int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t r, uint8_t g,
                     uint8_t b);
    // One pixel under the clip rectangle and region, blended by alpha.
    void SetPixel(int32_t x, int32_t y, uint32_t colorRef);

    // --- Brush fill --------------------------------------------------------------------------
    // Paints the coverage already added to the rasteriser with the current brush, laid out over
    // (x1, y1)-(x2, y2); resets the rasteriser. roundShape selects the radial gradients of
    // ellipses, arcs and pies.
    void FillWithBrush(double x1, double y1, double x2, double y2, bool roundShape);

    // --- Drawing operations ------------------------------------------------------------------
    // Inside a path bracket these record an item instead of drawing. Point-array operations return
    // whether anything was drawn or recorded.
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        MoveTo(x1, y1);
        LineTo(x2, y2);
    }
    void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void FrameRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void FillRectColorRef(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colorRef) {
        FillRectColor(left, top, right, bottom, colorRef & 255, (colorRef >> 8) & 255,
                      (colorRef >> 16) & 255);
    }
    void FillRectColor(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t r, uint8_t g,
                       uint8_t b);
    void RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerWidth,
                   int32_t cornerHeight);
    void FillRoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerWidth,
                       int32_t cornerHeight);
    void FrameRoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerWidth,
                        int32_t cornerHeight);
    void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void FrameEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void FillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool Polyline(const Point* points, int count);
    bool PolylineAlt(const Point* points, int count) { return hasTarget() && Polyline(points, count); }
    bool PolylineTo(const Point* points, int count);
    bool Polygon(const Point* points, int count);
    bool FillPolygon(const Point* points, int count);
    bool FramePolygon(const Point* points, int count);
    bool PolyPolygon(const Point* points, const uint16_t* counts, int polygonCount);
    bool FillPolyPolygon(const Point* points, const uint16_t* counts, int polygonCount);
    bool FramePolyPolygon(const Point* points, const uint16_t* counts, int polygonCount);
    bool PolyBezier(const Point* points, int count);
    bool FillPolyBezier(const Point* points, int count);
    bool FramePolyBezier(const Point* points, int count);
    bool PolyBezierTo(const Point* points, int count);
    void Arc(int32_t left, int32_t top, int32_t right, int32_t bottom, float startAngle, float endAngle);
    void FillArc(int32_t left, int32_t top, int32_t right, int32_t bottom, float startAngle, float endAngle);
    void FrameArc(int32_t left, int32_t top, int32_t right, int32_t bottom, float startAngle, float endAngle);
    void ArcTo(int32_t left, int32_t top, int32_t right, int32_t bottom, float startAngle, float endAngle);
    void Pie(int32_t left, int32_t top, int32_t right, int32_t bottom, float startAngle, float endAngle);
    void FillPie(int32_t left, int32_t top, int32_t right, int32_t bottom, float startAngle, float endAngle);
    void FramePie(int32_t left, int32_t top, int32_t right, int32_t bottom, float startAngle, float endAngle);

    // Bitmaps. A negative width or height mirrors; key is a transparent colour or -1.
    bool DrawDibUnscaled(int32_t x, int32_t y, const Dib* dib, int32_t srcX, int32_t srcY, int32_t width,
                         int32_t height, uint32_t key, uint32_t rasterOp, int32_t ignored);
    bool StretchDibBits(int32_t x, int32_t y, int32_t width, int32_t height, const Dib* dib, int32_t srcX,
                        int32_t srcY, int32_t srcWidth, int32_t srcHeight, uint32_t key, uint32_t rasterOp,
                        int32_t flags);
    bool StretchDibBitsNoCancel(int32_t x, int32_t y, int32_t width, int32_t height, const Dib* dib,
                                int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight, uint32_t key,
                                uint32_t rasterOp, int32_t flags);
    bool DrawDib(const Dib* dib, const Rect* rect, int32_t percent);
    bool DrawDibTransformed(const Dib* dib, int32_t x, int32_t y, int32_t width, int32_t height,
                            const Dib* mask);
    // A quality resampling of the part of the Dib that the target shows into {x, y, width, height}
    // (negative sizes mirror); the four source words are accepted and not used. A Dib of the
    // destination's size is copied straight, without clip, rotation or raster operation.
    bool DrawDibResampled(int32_t x, int32_t y, int32_t width, int32_t height, const Dib* dib, int32_t srcX,
                          int32_t srcY, int32_t srcWidth, int32_t srcHeight, uint32_t key);
    bool BlitDibDefault(int32_t x, int32_t y, int32_t width, int32_t height, const Dib* dib, int32_t srcX,
                        int32_t srcY, int32_t srcWidth, int32_t srcHeight, uint32_t key) {
        return DrawDibResampled(x, y, width, height, dib, srcX, srcY, srcWidth, srcHeight, key);
    }

    // --- Text (text_drawing.cpp) ---------------------------------------------------------------
    // Draws with the current text style, y at the top of the em box (about the style's rotation
    // origin when it is turned); `advances` (pixels, 0 = computed) may be null. Returns the advance
    // in the style's units; 0 for an empty text, which leaves the font engine alone.
    int32_t TextOut(std::u16string_view text, int32_t x, int32_t y, const int16_t* advances = nullptr);
    // Pushes a changed text size to the font engine before the first glyph of a new size is drawn.
    void PrimeTextSize();
    // Lays the text out in the rectangle by the TextLayout flags, lines `lineHeight` apart, marking
    // the highlighted characters; `result` (may be null) receives the cells drawn.
    void DrawTextEx(const Rect& rect, uint32_t flags, std::u16string_view text, int32_t lineHeight,
                    const TextHighlights& highlights, TextCellsResult* result);

    // --- Machinery for the drawing operations ------------------------------------------------
    // The rasteriser and renderers (graphics/raster/raster_state.h); valid while a target is
    // selected.
    RasterState& raster() { return *raster_; }
    // Replays the recorded path into the rasteriser and renders it once per secondary clip
    // rectangle; false when nothing is recorded.
    bool RenderPath(PathRenderMode mode);
    // Sets the rasteriser's clip box to the clip rectangle, or the whole target without one.
    void RestoreRasterClip();
    // Paints the rasteriser's coverage with the colours of a bitmap's span generator, then resets
    // the rasteriser: the repeating variant when the generator tiles its source, the clipped one
    // when it leaves what lies outside transparent.
    void BlitSpans(ImageSpanGenerator& spans);
    // The cancel point of every span of a bitmap drawing: the task passes the processor on when its
    // slice is over and, when it was cancelled meanwhile, unwinds the drawing. Operations that must
    // run to their end hold off both for their duration.
    static void CheckCancel();

    // --- State that drawers set and restore around their work --------------------------------
    double curX = 0.0, curY = 0.0;  // the current point
    uint8_t alpha = 255;            // opacity of fills, spans and SetPixel; 255 opaque
    int16_t rotation = 0;           // degrees, positive clockwise on screen
    uint8_t windingFill = 0;        // fill rule: 0 even-odd, 1 non-zero
    uint8_t arcDirection = 1;       // handed to arcs and pies
    uint8_t flipMode = kFlipNone;
    uint8_t quickDraw = 0;  // strokes solid, gradients in their mean colour, no pattern or picture fills
    uint8_t aaMode = 1;     // anti-aliasing mode given to the rasteriser before a stroke
    uint8_t suppressPictures = 0;  // page drawing hides pictures while set
    int32_t appliedTextSize = 0;   // text size last pushed to the font engine by the text operations

  private:
    void ReleaseTarget();
    bool RenderPathCore(PathRenderMode mode);
    void SetRasterizerClipBox(const Rect& r);

    std::unique_ptr<Brush> defaultBrush_;
    std::unique_ptr<PatternPen> defaultPen_;
    std::unique_ptr<TextStyleState> defaultTextStyle_;
    std::unique_ptr<ClipRegion> defaultClipRegion_;
    std::unique_ptr<RasterState> raster_;
    std::unique_ptr<Rect> fillRefRect_;
    Brush* brush_ = nullptr;
    PatternPen* pen_ = nullptr;
    TextStyleState* textStyle_ = nullptr;
    ClipRegion* clipRegion_ = nullptr;
    Dib* target_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t rop2_ = kRop2CopyPen;
    Rect clipRect_ = kNoClip;
    Rect clipRectA_ = kNoClip;
    Rect clipRectB_ = kNoClip;
    RecordedPath path_;
    bool inPath_ = false;
};

}  // namespace kx
