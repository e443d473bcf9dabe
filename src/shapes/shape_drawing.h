// Painting a built shape geometry through a device context: its fill (solid, pattern, gradient or
// picture), its outline with line ends, the sub-paths of its path commands with their shades, the
// picture of a picture frame, and the shadow pass. Text effects draw as WordArt.
//
// Every call leaves the context's brush, pen, rotation, alpha, flip mode and fill reference
// rectangle as it found them.
#pragma once

#include <cstdint>
#include <span>

#include "base/allocator.h"
#include "base/geometry.h"
#include "graphics/bitmap/dib.h"

namespace kx {

class Brush;
class DeviceContext;
class PatternPen;
class PresetShapeGeometry;
class TextEffectGeometry;
struct PictureSlot;

// Where a shape is drawn: the context, and the resolution and zoom that turn page twips into its
// pixels.
struct ShapeDrawTarget {
    DeviceContext* dc = nullptr;
    int32_t dpiX = 96, dpiY = 96;
    int32_t zoom = 100;  // percent
};

// A picture made ready for a fill or a frame: a bitmap the source keeps (`dib`) or one handed over
// (`owned`), and the transparent colour that came with it.
struct PreparedPicture {
    const Dib* dib = nullptr;
    DibPtr owned;
    int32_t colorKey = -1;
    // The source has applied the adjustments that the document stores with the picture (its own
    // record of them, which may say more than the slot), so the slot's are not applied again.
    bool adjusted = false;
    const Dib* bitmap() const { return owned ? owned.get() : dib; }
};

// Supplies the bitmaps of a shape's pictures; the page drawing implements it over its page images.
class ShapePictureSource {
  public:
    virtual ~ShapePictureSource() = default;
    // The picture of the slot at about width x height pixels; nothing when it cannot be had.
    virtual PreparedPicture Prepare(const PictureSlot& slot, int32_t width, int32_t height,
                                    bool shadowPass) = 0;
};

struct ShapePictures {
    ShapePictureSource* fill = nullptr;   // picture and tiled-picture fills
    ShapePictureSource* frame = nullptr;  // the picture of a picture frame
};

struct ShapeDrawRequest {
    Rect box;                          // the geometry's bounds, twips
    int32_t originX = 0, originY = 0;  // pixels added to every converted point
    bool shadowPass = false;
};

void DrawShapeGeometry(const PresetShapeGeometry& geometry, const ShapeDrawTarget& target,
                       const ShapePictures& pictures, const ShapeDrawRequest& request);

// The fill of the shape into `brush`; a picture it needed stays alive in `picture`. The shadow of a
// picture frame with a transparent colour is the picture's silhouette.
void SetupFill(const PresetShapeGeometry& geometry, const ShapeDrawTarget& target,
               const ShapePictures& pictures, Brush& brush, const Rect& pixelBox, bool shadowPass,
               PreparedPicture& picture);
void SetupPen(const PresetShapeGeometry& geometry, const ShapeDrawTarget& target, PatternPen& pen,
              bool shadowPass, bool noLine);

// The text of a text effect as WordArt, after a shadow pass when `withShadow`. False when there
// was nothing to draw or the shadow drew nothing; the caller records the failure.
bool DrawWordArt(const TextEffectGeometry& geometry, const ShapeDrawTarget& target, ShapePictureSource* fill,
                 const ShapeDrawRequest& request, bool withShadow);

// The error word of a shape or WordArt drawing that could not be made.
inline constexpr int32_t kShapeDrawingFailed = 16;

// DrawWordArt as the page drawing calls it: a failure is recorded in the engine state and signalled.
void DrawUninterrupted(const TextEffectGeometry& geometry, const ShapeDrawTarget& target,
                       ShapePictureSource* fill, const ShapeDrawRequest& request, bool withShadow);

// A picture source over one decoded bitmap that the caller keeps alive. A bitmap whose header does
// not describe its own block is refused.
class DibPictureSource final : public ShapePictureSource {
  public:
    DibPictureSource(const Dib* dib, size_t blockSize) : dib_(dib), blockSize_(blockSize) {}
    PreparedPicture Prepare(const PictureSlot& slot, int32_t width, int32_t height, bool shadowPass) override;

  private:
    const Dib* dib_;
    size_t blockSize_;
};

// Twips to pixels of the target, plus the origin.
Point ShapePointToPixels(const ShapeDrawTarget& target, Point twips, int32_t originX, int32_t originY);

}  // namespace kx
