/*
 * Paints a shape by loading a brush and a pen from its records, selecting them into the context
 * and then drawing the outline through them. DrawShapeGeometry draws a shape without path commands
 * as one figure and gives the others to WalkShapePath; a picture frame then gets its picture on
 * top. DrawWordArt uses the same SetupFill and SetupPen for its shadow and main passes. Pictures
 * come from a ShapePictureSource as a PreparedPicture, whose bitmap the brush is pointed at, so
 * the callers keep that object in scope until the drawing with the brush is done.
 */
#include "shapes/shape_drawing.h"

#include <optional>

#include "base/checked.h"
#include "base/engine_state.h"
#include "base/no_yield_scope.h"
#include "base/units.h"
#include "base/zem_try.h"
#include "graphics/bitmap/blit.h"
#include "graphics/brush.h"
#include "graphics/device_context.h"
#include "graphics/pen.h"
#include "graphics/raster_ops.h"
#include "image/picture_effects.h"
#include "shapes/fill_patterns.h"
#include "shapes/preset_shape_geometry.h"
#include "shapes/shape_colors.h"
#include "shapes/shape_path_walk.h"
#include "shapes/shape_type.h"
#include "shapes/wordart/wordart_shape.h"

namespace kx {

namespace {

constexpr int32_t kPatternSide = 8;
// A tile's picture pixel is a pixel of a 96 dpi screen, at the tile's scale (thousandths of a
// percent, carried in the slot's word).
constexpr double kTilePictureDpi = 96.0;
constexpr double kTileScaleUnit = 100000.0;
constexpr uint8_t kPenShapeCodeOutline = 2;
// A colour-table key names its entry in its low byte.
constexpr uint32_t kKeyIndexMask = 0xFF;

// A range test on the numeric codes: a type whose code lies between these two counts as a
// connector and so gets no fill.
bool IsConnector(int32_t type) {
    return type >= Code(ShapeType::StraightConnector) && type <= Code(ShapeType::CurvedConnector5);
}

// The raster operation that paints a picture's shape in one colour: 0x10RRGGBB, red high, where the
// shape's colours are 0x00BBGGRR.
uint32_t SilhouetteOp(uint32_t colorRef) {
    // 0x00332211 has red 0x11 in its low byte and leaves with 0x112233 in the low 24 bits.
    const uint32_t r = colorRef & 0xFF, g = (colorRef >> 8) & 0xFF, b = (colorRef >> 16) & 0xFF;
    return RasterOp::ConstantColor | r << 16 | g << 8 | b;
}

void ShadowFill(const PresetShapeGeometry& g, ShapePictureSource* source, Brush& brush, const Rect& px,
                PreparedPicture& picture) {
    // The shadow is plain colour unless the shape is a picture frame without a fill whose picture
    // has a transparent colour; there a solid box would show through the picture's clear parts.
    const bool silhouette = g.shapeType == Code(ShapeType::PictureFrame) && g.fill.kind == FillKind::None &&
                            g.framePicture.transparentColor != kNoColor;
    if (!silhouette) {
        brush.SetColorRef(g.shadow.color);
        return;
    }
    picture = g.PreparePicture(source, px, false, true);
    brush.SetRotateWithShape(true);
    if (!picture.bitmap() ||
        !brush.SetDibImage(picture.bitmap(), 0, picture.colorKey, 0, SilhouetteOp(g.shadow.color))) {
        // Without a usable picture the shadow is left out instead of falling back to a filled box.
        brush.kind = BrushKind::None;
    }
}

// The picture-property block of a slot: brightness, contrast, sharpening and a carried value in its
// four adjustment words, invert and wash-out in its first and fourth flag bytes.
PictureAdjustmentFields AdjustmentFieldsOf(const PictureSlot& slot) {
    return {.brightness = static_cast<int16_t>(slot.adjust[0]),
            .contrast = static_cast<int16_t>(slot.adjust[1]),
            .sharpen = static_cast<int16_t>(slot.adjust[2]),
            .fourth = static_cast<int16_t>(slot.adjust[3]),
            .invert = slot.flags[0] != 0,
            .washOut = slot.flags[3] != 0};
}

// What a frame does to its picture: the slot's stored adjustments, unless the picture's source has
// applied them already, and the mirroring of a flipped shape. Nothing when neither is asked for.
std::optional<PictureEffects> FramePictureEffects(const PresetShapeGeometry& g, bool sourceAdjusted) {
    PictureEffects effects;
    // The source's own adjustments keep the slot from being read, but a flip still counts, so an
    // adjusted picture of a flipped shape yields effects that hold the mirroring.
    const bool stored = !sourceAdjusted && ReadPictureEffects(effects, AdjustmentFieldsOf(g.framePicture));
    effects.mirrorHorizontal = g.flipHorizontal;
    effects.mirrorVertical = g.flipVertical;
    if (!stored && !effects.mirrorHorizontal && !effects.mirrorVertical) return std::nullopt;
    return effects;
}

// A copy at the screen's depth takes the effects, so that a bitmap kept for the next tile stays as
// decoded; a bitmap handed over for this draw alone is changed in place. A colour-table index key
// becomes the RGB565 colour of its entry, which is what the copy's pixels hold.
void AdjustFramePicture(PreparedPicture& picture, const PictureEffects& effects) {
    // The caller has checked that there is a bitmap; this dereference relies on it.
    const Dib& source = *picture.bitmap();
    uint32_t key = static_cast<uint32_t>(picture.colorKey);
    if (!picture.owned || source.bitCount() != kScreenBitsPerPixel) {
        if (source.bitCount() < kScreenBitsPerPixel && IsPaletteIndexKey(key)) {
            const std::span<const RgbQuad> table = DibColorTable(source);
            const uint32_t index = key & kKeyIndexMask;
            // The key must be translated before the blit, while the source's colour table is at
            // hand. Low byte 5 in a 16-entry table takes entry 5; low byte 20 lies outside it and
            // the picture goes on without a transparent colour.
            key = index < table.size() ? kRgb565Flag | RgbQuadToRgb565(table[index]) : kNoColor;
        }
        DibPtr copy = CreateDib(source.width(), source.height(), kScreenBitsPerPixel);
        // When no copy can be made the picture stays as it was, and is drawn without the effects.
        if (!copy) return;
        BlitDib(*copy, source, {.width = source.width(), .height = source.height()});
        // This assignment frees a bitmap owned before, which `source` may refer to, so nothing may
        // read `source` from here on.
        picture.owned = std::move(copy);
        picture.dib = nullptr;
        picture.colorKey = static_cast<int32_t>(key);
    }
    ApplyPictureEffects(*picture.owned, effects, key);
}

// The percent a tile is drawn at: a tile that carries its scale keeps the size the file gives at
// every zoom and resolution; one without keeps a picture pixel to a pixel at 100 %.
int32_t TilePercent(const PictureSlot& slot, const ShapeDrawTarget& target) {
    // Zoom 150 at 192 dpi with a slot value of 100000 gives 150 x 192 / 96 x 1 = 300 percent; a
    // value of 50000 halves that to 150. The horizontal resolution decides for both directions.
    if (slot.value == 0) return target.zoom;
    return SaturateCast<int32_t>(double(target.zoom) * target.dpiX / kTilePictureDpi * slot.value /
                                 kTileScaleUnit);
}

void PictureFill(const PresetShapeGeometry& g, ShapePictureSource* source, Brush& brush, const Rect& px,
                 const ShapeDrawTarget& target, PreparedPicture& picture) {
    // Set first so that the early returns below leave the shape unfilled.
    brush.kind = BrushKind::None;
    picture = g.PreparePicture(source, px, true, false);
    if (!picture.bitmap()) return;
    // A picture fill takes the adjustments stored with it, as a picture frame does.
    PictureEffects effects;
    if (!picture.adjusted && ReadPictureEffects(effects, AdjustmentFieldsOf(g.fill.picture)))
        AdjustFramePicture(picture, effects);
    // Asked for again because AdjustFramePicture may have put an owned copy in the place of the
    // source's bitmap.
    const Dib* bitmap = picture.bitmap();
    if (!bitmap) return;
    // The third flag byte has two readings: for a tiled picture, zero means that it is stretched
    // after all; for a plain picture fill, it is the option handed to SetDibImage. A tiled record
    // that is stretched passes option 0.
    const bool tiled = g.fill.kind == FillKind::TiledPicture && g.fill.picture.flags[2] != 0;
    if (tiled) {
        if (!brush.SetDibPattern(bitmap, picture.colorKey, TilePercent(g.fill.picture, target)))
            brush.kind = BrushKind::None;
    } else {
        const uint8_t option = g.fill.kind == FillKind::Picture ? g.fill.picture.flags[2] : 0;
        // This choice holds for a plain picture fill; the last statement of the function overrides
        // it for a tiled record, even one that was stretched.
        brush.SetRotateWithShape(g.fill.picture.brushFlag != 0);
        if (!brush.SetDibImage(bitmap, option, picture.colorKey, 0, RasterOp::SrcCopy))
            brush.kind = BrushKind::None;
    }
    // A tiled fill always turns with its shape; a stretched one as its record says.
    if (g.fill.kind == FillKind::TiledPicture) brush.SetRotateWithShape(true);
}

// Draws the picture of a picture frame into its pixel box.
void DrawFramePicture(const PresetShapeGeometry& g, ShapePictureSource* source, DeviceContext& dc,
                      const Rect& px) {
    PreparedPicture picture = g.PreparePicture(source, px, false, false);
    if (!picture.bitmap()) return;
    if (const auto effects = FramePictureEffects(g, picture.adjusted)) AdjustFramePicture(picture, *effects);
    // Read after the adjustment, which may have swapped the bitmap for a copy.
    const Dib* bitmap = picture.bitmap();
    // This branch hands no transparent colour to the context; the stretching call below passes the
    // picture's key.
    if (g.framePicture.flags[2] != 0) {
        dc.DrawDib(bitmap, &px, 100);
        return;
    }
    dc.StretchDibBits(px.left, px.top, px.right - px.left, px.bottom - px.top, bitmap, 0, 0, bitmap->width(),
                      bitmap->height(), static_cast<uint32_t>(picture.colorKey), RasterOp::SrcCopy, 0);
}

}  // namespace

void PresetShapeGeometry::ApplySubpathShade(Brush& brush, SubpathShade shade, bool shadowPass) const {
    // In the shadow pass the brush has to keep the shadow it was set up with. Otherwise the shade
    // is worked out from fill.color whatever the kind of fill, and a shade that is not listed
    // leaves the brush untouched.
    if (shadowPass) return;
    switch (shade) {
        case SubpathShade::LightenLess:
        case SubpathShade::Lighten:
        case SubpathShade::DarkenLess:
        case SubpathShade::Darken:
            brush.SetColorRef(ShadeColor(fill.color, shade));
            break;
        default:
            break;
    }
}

PreparedPicture PresetShapeGeometry::PreparePicture(ShapePictureSource* source, const Rect& pixelBox,
                                                    bool useFillSlot, bool shadowPass) const {
    // A shape without a picture source gets an empty result, which callers find by testing
    // bitmap(), the same test that catches a picture the source could not supply.
    if (!source) return {};
    return source->Prepare(useFillSlot ? fill.picture : framePicture, pixelBox.right - pixelBox.left,
                           pixelBox.bottom - pixelBox.top, shadowPass);
}

namespace {

// Both corners take the same conversion as the outline's points, so the box edges and outline
// points at the same twips land on the same pixels. Width and height are differences of converted
// corners, not converted lengths.
Rect PixelBox(const ShapeDrawTarget& t, const ShapeDrawRequest& r) {
    const Point lt = ShapePointToPixels(t, {r.box.left, r.box.top}, r.originX, r.originY);
    const Point rb = ShapePointToPixels(t, {r.box.right, r.box.bottom}, r.originX, r.originY);
    return {lt.x, lt.y, rb.x, rb.y};
}

// The context's drawing state around one shape, put back however the drawing ends.
class DrawingState {
  public:
    explicit DrawingState(DeviceContext& dc)
        : dc_(dc),
          alpha_(dc.alpha),
          flip_(dc.flipMode),
          rotation_(dc.rotation),
          brush_(dc.brush()),
          pen_(dc.pen()) {}
    // Also runs on an early return from the drawing, so code after the constructor may change
    // these settings without putting them back itself.
    ~DrawingState() {
        dc_.ClearFillReferenceRect();
        if (brush_) dc_.SelectBrush(brush_);
        if (pen_) dc_.SelectPen(pen_);
        dc_.rotation = rotation_;
        dc_.alpha = alpha_;
        dc_.flipMode = flip_;
    }
    DrawingState(const DrawingState&) = delete;
    DrawingState& operator=(const DrawingState&) = delete;

  private:
    DeviceContext& dc_;
    uint8_t alpha_, flip_;
    int16_t rotation_;
    Brush* brush_;
    PatternPen* pen_;
};

// Shapes without path commands draw as one figure through all their points.
void DrawPlainFigure(const PresetShapeGeometry& g, DeviceContext& dc, std::span<const Point> p) {
    const int32_t type = g.shapeType;
    // Points 0 and 2 serve as opposite corners: (10,10), (50,10), (50,30), (10,30) gives the box
    // from (10,10) to (50,30). With fewer than three points these types fall through to Polygon,
    // as does a line with a single point.
    if ((type == Code(ShapeType::Ellipse) || type == Code(ShapeType::Rect)) && p.size() >= 3) {
        if (type == Code(ShapeType::Ellipse))
            dc.Ellipse(p[0].x, p[0].y, p[2].x, p[2].y);
        else
            dc.Rectangle(p[0].x, p[0].y, p[2].x, p[2].y);
    } else if (type == Code(ShapeType::Line) && p.size() >= 2) {
        dc.DrawLine(p[0].x, p[0].y, p[1].x, p[1].y);
    } else if (type == Code(ShapeType::OpenPolyline)) {
        dc.Polyline(p.data(), static_cast<int>(p.size()));
    } else {
        dc.Polygon(p.data(), static_cast<int>(p.size()));
    }
}

}  // namespace

void SetupFill(const PresetShapeGeometry& g, const ShapeDrawTarget& target, const ShapePictures& pictures,
               Brush& brush, const Rect& px, bool shadowPass, PreparedPicture& picture) {
    // Comes before the shadow test, so a connector has no fill in either pass and its shadow is
    // left to the pen.
    if (IsConnector(g.shapeType)) {
        brush.kind = BrushKind::None;
        return;
    }
    // An unfilled shape other than a picture frame passes by here and ends in the default case
    // with no brush; its shadow is then the outline, which SetupPen colours with the shadow
    // colour.
    if (shadowPass && (g.fill.kind != FillKind::None || g.shapeType == Code(ShapeType::PictureFrame))) {
        // The fill's source stands in when there is no frame source, as in DrawWordArt, which
        // supplies just the fill.
        ShadowFill(g, pictures.frame ? pictures.frame : pictures.fill, brush, px, picture);
        return;
    }
    switch (g.fill.kind) {
        case FillKind::Solid:
            brush.SetColorRef(g.fill.color);
            break;
        case FillKind::Pattern:
            // A pattern index without rows, or a pattern the brush refuses, leaves the shape
            // unfilled. The background colour goes in ahead of the fill colour here, while the
            // gradient below takes them the other way round.
            if (const auto rows = FillPatternRows(g.fill.patternIndex);
                !rows || !brush.SetMonoPattern(rows->data(), g.fill.backColor, g.fill.color, kPatternSide,
                                               kPatternSide))
                brush.kind = BrushKind::None;
            break;
        case FillKind::Gradient:
            brush.SetGradient(g.fill.gradientStyle, g.fill.gradientVariant, g.fill.color, g.fill.backColor,
                              nullptr, nullptr);
            break;
        case FillKind::Picture:
        case FillKind::TiledPicture:
            PictureFill(g, pictures.fill, brush, px, target, picture);
            break;
        default:
            brush.kind = BrushKind::None;
            break;
    }
}

void SetupPen(const PresetShapeGeometry& g, const ShapeDrawTarget& target, PatternPen& pen, bool shadowPass,
              bool noLine) {
    const LineStyle& line = g.line;
    // The shadow of a filled shape is made by the brush alone, so its pen is switched off; a zero
    // dash or compound code means that the shape has no line.
    if ((shadowPass && g.fill.kind != FillKind::None) || noLine || line.dash == 0 || line.compound == 0) {
        pen.Set(kPenNone, 0, 0);
        return;
    }
    pen.Set(line.dash, TwipsToPixels(line.width, target.zoom, target.dpiX),
            shadowPass ? g.shadow.color : line.color);
    pen.SetLineStyle(line.compound);
    // Sub-path -1 ties the line end to no particular sub-path, so it is set once here. With
    // another number the pen starts without it, and the path walker's Stroke switches it on at the
    // sub-path that has it.
    if (line.startArrowKind != 0 && line.startArrowSubpath == -1) {
        pen.startArrowType = line.startArrowKind;
        pen.startArrowSize = line.startArrowSize;
    }
    if (line.endArrowKind != 0 && line.endArrowSubpath == -1) {
        pen.endArrowType = line.endArrowKind;
        pen.endArrowSize = line.endArrowSize;
    }
    pen.SetScale(target.zoom);
    const int32_t type = g.shapeType;
    // Solid lines of other shapes get the outline code for both cap and join. Rectangles,
    // ellipses, lines, connectors and dashed lines stay at 0.
    const bool outlined = type != Code(ShapeType::Rect) && type != Code(ShapeType::Ellipse) &&
                          type != Code(ShapeType::Line) && !IsConnector(type) && line.dash == kPenSolid;
    pen.lineCap = pen.lineJoin = outlined ? kPenShapeCodeOutline : 0;
}

void DrawShapeGeometry(const PresetShapeGeometry& g, const ShapeDrawTarget& target,
                       const ShapePictures& pictures, const ShapeDrawRequest& request) {
    if (!target.dc) return;
    DeviceContext& dc = *target.dc;
    const DrawingState restore(dc);
    Brush brush, shadeBrush;
    PatternPen pen;
    dc.flipMode = static_cast<uint8_t>(g.GetFlipMode());
    dc.alpha = request.shadowPass ? g.shadow.alpha : g.alpha;

    const Rect px = PixelBox(target, request);
    {
        // Lives until the figure has been painted with the brush that uses it, and ends before the
        // frame's picture is prepared, so a handed-over fill bitmap does not stay in memory next
        // to that one.
        PreparedPicture picture;
        SetupFill(g, target, pictures, brush, px, request.shadowPass, picture);
        dc.SelectBrush(&brush);
        SetupPen(g, target, pen, request.shadowPass, false);
        dc.SelectPen(&pen);
        dc.SetFillReferenceRect(px.left, px.top, px.right, px.bottom);
        dc.rotation = g.rotation;

        const std::span<const Point> twips = g.Points();
        // An empty command list means that the points themselves are the figure, and they are
        // converted in one go; otherwise the walker converts them command by command.
        if (g.BuiltOutline().segments.empty()) {
            const Vector<Point> points =
                ConvertPointsToPixels(target, twips, 0, twips.size(), request.originX, request.originY);
            if (!points.empty()) DrawPlainFigure(g, dc, points);
        } else {
            WalkShapePath(g, target, request, {.mainBrush = &brush, .shadeBrush = &shadeBrush, .pen = &pen});
        }
    }
    // The shadow pass ends here because ShadowFill has already dealt with the frame's picture. In
    // the main pass the picture goes over the fill.
    if (request.shadowPass || g.shapeType != Code(ShapeType::PictureFrame)) return;
    DrawFramePicture(g, pictures.frame, dc, px);
    if (g.BuiltOutline().segments.empty()) {
        const Vector<Point> points =
            ConvertPointsToPixels(target, g.Points(), 0, g.Points().size(), request.originX, request.originY);
        // The picture was drawn over the first outline, so the frame's edge is traced once more on
        // top of it.
        if (!points.empty()) dc.FramePolygon(points.data(), static_cast<int>(points.size()));
    }
}

bool DrawWordArt(const TextEffectGeometry& g, const ShapeDrawTarget& target, ShapePictureSource* fill,
                 const ShapeDrawRequest& request, bool withShadow) {
    if (!target.dc) return false;
    const NoYieldScope uninterrupted;
    DeviceContext& dc = *target.dc;
    const Rect px = PixelBox(target, request);
    auto shape = std::make_unique<WordArtShape>();
    // Draw has to succeed on this object before DrawOutline is asked for a pass; when it fails,
    // the function leaves before it has touched the context's settings itself.
    if (!shape->Draw(dc, px, g.textEffect, g.warp, g.shadow,
                     {.dpiX = target.dpiX, .dpiY = target.dpiY, .zoom = target.zoom}))
        return false;
    const DrawingState restore(dc);
    dc.SetFillReferenceRect(px.left, px.top, px.right, px.bottom);
    dc.rotation = g.rotation;
    // One pass with its own brush, pen and picture. They end with the pass, so the previous brush
    // and pen are selected again before it returns.
    const auto pass = [&](bool shadowPass) {
        Brush brush;
        PatternPen pen;
        PreparedPicture picture;
        dc.alpha = shadowPass ? g.shadow.alpha : g.alpha;
        SetupFill(g, target, {.fill = fill}, brush, px, shadowPass, picture);
        Brush* previousBrush = dc.SelectBrush(&brush);
        SetupPen(g, target, pen, shadowPass, false);
        PatternPen* previousPen = dc.SelectPen(&pen);
        const bool drawn = shape->DrawOutline(dc, shadowPass);
        if (previousBrush) dc.SelectBrush(previousBrush);
        if (previousPen) dc.SelectPen(previousPen);
        return drawn;
    };
    // The shadow goes first so that the text covers it. A shadow that was not asked for counts as
    // drawn; one that failed does not stop the main pass, but still makes the result false.
    const bool shadowDrawn = !withShadow || pass(true);
    const bool mainDrawn = pass(false);
    return mainDrawn && shadowDrawn;
}

void DrawUninterrupted(const TextEffectGeometry& g, const ShapeDrawTarget& target, ShapePictureSource* fill,
                       const ShapeDrawRequest& request, bool withShadow) {
    if (DrawWordArt(g, target, fill, request, withShadow)) return;
    // The error word and the cause are recorded before the signal, so they are in place when it
    // goes out.
    GetEngineState().lastError = kShapeDrawingFailed;
    NoteNotDrawn(NotDrawnCause::Shape);
    SignalEngineError();
}

// Ignores the wanted size and hands out the whole bitmap as one the source keeps. `adjusted` stays
// false and `owned` empty, so adjustments stored in the slot are applied by AdjustFramePicture to
// a copy and the caller's bitmap is not altered.
PreparedPicture DibPictureSource::Prepare(const PictureSlot& slot, int32_t, int32_t, bool) {
    PreparedPicture out;
    // A null or unsound bitmap gives an empty picture, and the shape is drawn without it.
    if (!dib_ || !IsStoredDibSound({reinterpret_cast<const uint8_t*>(dib_), blockSize_})) return out;
    out.dib = dib_;
    out.colorKey = static_cast<int32_t>(slot.transparentColor);
    return out;
}

}  // namespace kx
