// The geometry of one drawn shape: its settings from the shape's property records, and the outline
// that Build makes of them in page twips.
//
// Build never changes the settings it reads, so it may run any number of times (the page drawing
// builds again after it changes the frame) and gives the same points for the same settings. Custom
// geometry and path points from the records are kept apart from the built outline for that reason.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "base/geometry.h"
#include "shapes/outline.h"
#include "shapes/shape_properties.h"

namespace kx {

class Brush;
class ShapePictureSource;
struct PreparedPicture;

struct LineStyle {
    uint8_t dash = 0;      // pen style; 0 no line
    uint8_t compound = 0;  // compound-line code; 0 no line
    uint32_t color = kNoColor;
    uint16_t width = 0;  // twips
    uint8_t startArrowKind = 0, startArrowSize = 0;
    uint8_t endArrowKind = 0, endArrowSize = 0;
    int32_t startArrowSubpath = -1;  // the only stroked sub-path that gets the line end; -1 every one
    int32_t endArrowSubpath = -1;
};

struct FillStyle {
    FillKind kind = FillKind::None;
    uint32_t color = kNoColor;      // solid colour, gradient start, a pattern's 0 bits
    uint32_t backColor = kNoColor;  // gradient end, a pattern's 1 bits
    int32_t patternIndex = -1;      // 1..54
    uint8_t gradientStyle = 0, gradientVariant = 0;
    PictureSlot picture;  // picture and tiled-picture fills
};

// The device context's mirror codes.
enum class FlipMode : uint8_t { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };

class PresetShapeGeometry : public HeapObject {
  public:
    explicit PresetShapeGeometry(int32_t shapeType);
    virtual ~PresetShapeGeometry() = default;
    PresetShapeGeometry(const PresetShapeGeometry&) = delete;
    PresetShapeGeometry& operator=(const PresetShapeGeometry&) = delete;

    // Applies one property record; (dx, dy) is taken off the points of a path-points record.
    void SetProperty(const ShapeProperty& property, int32_t dx = 0, int32_t dy = 0);

    // Sets the frame on the page (twips) and its centre.
    void SetFrame(int32_t left, int32_t top, int32_t width, int32_t height);

    // Builds the outline of the shape type into Points() and the built frame into GetBounds().
    virtual void Build();

    // The built frame on the page: {left, top, left + width, top + height}, twips.
    Rect GetBounds() const {
        return {builtLeft_, builtTop_, builtLeft_ + builtWidth_, builtTop_ + builtHeight_};
    }
    bool HasShadow() const { return shadow.type != 0; }
    FlipMode GetFlipMode() const { return FlipMode((flipHorizontal ? 1 : 0) | (flipVertical ? 2 : 0)); }
    // Gives a shaded sub-path's brush the fill colour lightened or darkened by the shade; other shades,
    // and the shadow pass, leave the brush as it is.
    void ApplySubpathShade(Brush& brush, SubpathShade shade, bool shadowPass) const;
    // The picture of the fill slot (or of the frame's slot), made ready by the source at the size of
    // the pixel box; nothing without a source.
    PreparedPicture PreparePicture(ShapePictureSource* source, const Rect& pixelBox, bool useFillSlot,
                                   bool shadowPass) const;
    std::span<const Point> Points() const { return points_; }
    const Outline& BuiltOutline() const { return outline_; }
    const OutlinePlacement& Placement() const { return placement_; }

    const int32_t shapeType;
    bool drawingMLSource = false;    // adjust values in 1/100000, no rotation handling
    bool keepBoxOnRotation = false;  // a quarter turn does not swap the frame's sides

    int32_t left = 0, top = 0, width = 0, height = 0;  // the frame, twips
    int32_t centerX = 0, centerY = 0;
    int16_t rotation = 0;  // clockwise degrees, as recorded (a negative one counts from 360)
    bool flipHorizontal = false, flipVertical = false;
    std::array<int32_t, kAdjustSlots> adjust{};
    std::array<bool, kAdjustSlots> adjustGiven{};

    LineStyle line;
    FillStyle fill;
    PictureSlot framePicture;  // the picture of a picture frame
    ShadowBlock shadow;
    uint8_t alpha = 255;
    uint8_t colorMode = 0;
    TextEffectBlock textEffect;

  protected:
    void BuildFrame();      // the rotation swap
    void StartOutline();    // the built outline starts as the custom geometry
    void PlaceLineEnds();   // the line ends go on the sub-path that the outline names
    void BuildPlacement();  // scale and aspect
    void ResolveVertices();

    Outline outline_;
    OutlinePlacement placement_;
    int32_t builtLeft_ = 0, builtTop_ = 0, builtWidth_ = 0, builtHeight_ = 0;

  private:
    void SetCustomGeometry(const CustomGeometry& geometry);
    void ApplyColorMode(const prop::ColorMode& mode);

    Outline custom_;  // from the custom-geometry and path-points records
    Vector<uint16_t> text_;
    Vector<Point> points_;
};

// The page geometry of text effects: Build places the box and sets the warp; the WordArt renderer
// draws the text.
class TextEffectGeometry final : public PresetShapeGeometry {
  public:
    explicit TextEffectGeometry(int32_t shapeType) : PresetShapeGeometry(shapeType) {}
    void Build() override;

    int32_t warp = 0;  // 0 no warp .. 39
};

// The geometry object of a drawn shape: a text-effect geometry for the text effects, a preset one for
// the types that have an outline or may get one from their records, and none for the rest, which
// are not drawn.
std::unique_ptr<PresetShapeGeometry> CreateShapeGeometry(int32_t shapeType);

// Whether the geometry engine draws the type as a preset of its own.
bool IsSupportedShapeType(int32_t shapeType);

}  // namespace kx
