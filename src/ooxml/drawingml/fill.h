// DrawingML fills: solid, gradient, picture, pattern, group and none.
//
// A fill element becomes one of these objects, which reads the element's content as its handler
// and later answers the drawer's questions: its colour (or a pattern's two), whether that colour is
// the placeholder colour, and its alpha. SolidFill also serves as the holder of a single colour
// wherever one is kept (style references, gradient stops, pattern colours, theme slots).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "base/allocator.h"
#include "ooxml/drawingml/color.h"
#include "ooxml/opc/opc_uri.h"
#include "ooxml/sax/sax_handler.h"

namespace kx {

class OpcPackage;
// The package every DrawingML object is made for, handed on to what it creates.
using DrawingContext = OpcPackage*;

enum class DmlFillKind : uint8_t { None = 0, Solid = 1, Picture = 2, Gradient = 3, Group = 4, Pattern = 5 };

class Fill : public SaxHandler {
  public:
    Fill(DrawingContext context, DmlFillKind kind) : context_(context), kind_(kind) {}
    DmlFillKind kind() const { return kind_; }

    // The fill's (first) colour into `color`; false, leaving it, when the fill has none.
    virtual bool resolveColor(Rgb& color, const ThemeColorScheme* scheme, const ColorMapping* mapping);
    // A pattern's background colour; false for every other fill.
    virtual bool resolveSecondColor(Rgb& color, const ThemeColorScheme* scheme, const ColorMapping* mapping);
    // 0..255, after the colour's alpha transform; a fill without colour is opaque.
    virtual uint8_t alpha(const ThemeColorScheme* scheme, const ColorMapping* mapping);
    // Whether a colour of the fill is the placeholder colour (phClr), which takes the colour of
    // the style reference that names the fill.
    virtual bool usesPlaceholderColor() const { return false; }
    DrawingContext context() const { return context_; }

    int start(SaxElementRecord& record) override;

  protected:
    DrawingContext context_;

  private:
    DmlFillKind kind_;
};

class SolidFill : public Fill {
  public:
    explicit SolidFill(DrawingContext context) : Fill(context, DmlFillKind::Solid) {}
    // A fill of a colour that was not read from a fill element.
    SolidFill(DrawingContext context, std::unique_ptr<ColorChoice> color)
        : Fill(context, DmlFillKind::Solid), color_(std::move(color)) {}
    int start(SaxElementRecord& record) override;
    bool resolveColor(Rgb& color, const ThemeColorScheme* scheme, const ColorMapping* mapping) override;
    uint8_t alpha(const ThemeColorScheme* scheme, const ColorMapping* mapping) override;
    bool usesPlaceholderColor() const override { return color_ && color_->isPlaceholderColor(); }
    ColorChoice* color() const { return color_.get(); }

  private:
    std::unique_ptr<ColorChoice> color_;
};

struct GradientStop {
    int32_t position = 0;  // 1000ths of a percent along the gradient
    std::unique_ptr<SolidFill> color;
};

enum class GradientPath : uint8_t { Linear, Circle, Rect, Shape };

// The engine's gradient brush: its style and the variant of the style.
struct ShadeStyle {
    int32_t style = 1, variant = 1;
    friend constexpr bool operator==(const ShadeStyle&, const ShadeStyle&) = default;
};

// How far each side of a path gradient's focus lies into the shape's box, in percent.
struct PercentRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    friend constexpr bool operator==(const PercentRect&, const PercentRect&) = default;
};

class GradientFill : public Fill {
  public:
    explicit GradientFill(DrawingContext context) : Fill(context, DmlFillKind::Gradient) {}
    int start(SaxElementRecord& record) override;
    bool resolveColor(Rgb& color, const ThemeColorScheme* scheme, const ColorMapping* mapping) override;
    uint8_t alpha(const ThemeColorScheme* scheme, const ColorMapping* mapping) override;
    bool usesPlaceholderColor() const override;

    // The brush that draws the gradient: chosen by the direction of a linear gradient, by the
    // focus of a circle or rectangle.
    ShadeStyle toShadeStyle() const;

    Vector<GradientStop> stops;  // in document order
    GradientPath path = GradientPath::Linear;
    std::optional<int32_t> angle;  // whole degrees of a linear gradient, 0..359
    std::optional<PercentRect> fillToRect;
    std::optional<bool> scaled, rotateWithShape;

  private:
    GradientStop* current_ = nullptr;
};

// A gradient without stops names no colour at all: the shape takes the fill that its style or its
// placeholder gives, as if it had named none.
inline bool NamesNoColour(const Fill& fill) {
    return fill.kind() == DmlFillKind::Gradient && static_cast<const GradientFill&>(fill).stops.empty();
}

// The fractions of a picture that a crop or fill rectangle takes off each side.
struct FractionRect {
    double left = 0, top = 0, right = 0, bottom = 0;
};

class Effect;
enum class EffectKind : uint8_t;

class BlipFill : public Fill {
  public:
    BlipFill(DrawingContext context, const char* partName);
    ~BlipFill() override;
    int start(SaxElementRecord& record) override;
    // The picture's opacity, from its alphaModFix effect; opaque without one.
    uint8_t alpha(const ThemeColorScheme* scheme, const ColorMapping* mapping) override;
    // The first effect of that kind that the blip holds, null when none.
    Effect* effect(EffectKind kind) const;

    OpcString partName;        // the part whose relationships `relationshipId` names
    OpcString relationshipId;  // r:embed, else r:link
    bool linked = false;
    FractionRect source;
    bool tiled = false, stretched = false;
    // A tile's width and height over the picture's own, as fractions (tile sx and sy).
    double tileScaleX = 1.0, tileScaleY = 1.0;
    bool rotateWithShape = false;  // the picture turns with a rotated shape
    // The blip's effects in document order. Each is kept, not only the last: PowerPoint writes an
    // opacity before a luminance change, and both show.
    Vector<std::unique_ptr<Effect>> effects;
    // The blip's first effect, whether read or not, is a colour change (effects holds it first).
    bool leadsWithColorChange = false;

  private:
    void readBlipReference(const SaxElementRecord& record);
    bool effectSeen_ = false;
};

class PatternFill : public Fill {
  public:
    explicit PatternFill(DrawingContext context) : Fill(context, DmlFillKind::Pattern) {}
    int start(SaxElementRecord& record) override;
    bool resolveColor(Rgb& color, const ThemeColorScheme* scheme, const ColorMapping* mapping) override;
    bool resolveSecondColor(Rgb& color, const ThemeColorScheme* scheme, const ColorMapping* mapping) override;
    uint8_t alpha(const ThemeColorScheme* scheme, const ColorMapping* mapping) override;
    bool usesPlaceholderColor() const override;

    int32_t pattern = -1;  // the engine's pattern number of the prst name; -1 for none or unknown
    std::unique_ptr<SolidFill> foreground, background;
};

// The engine's 1-based monochrome pattern of a preset pattern name ("pct50"); -1 for an unknown one.
int32_t PatternPresetIndex(std::string_view name);

// Makes the fill object of a fill element and installs it for the element's content: solidFill,
// gradFill, blipFill, pattFill, grpFill and noFill (a fill of kind None). Null, with the element
// left alone, for any other element.
std::unique_ptr<Fill> CreateFill(DrawingContext context, SaxElementRecord& record);
bool IsFillElement(std::string_view localName);

// The fills of a list element, in document order: the theme's fill and background fill styles.
class FillList : public SaxHandler {
  public:
    explicit FillList(DrawingContext context) : context_(context) {}
    int start(SaxElementRecord& record) override;
    Fill* at(int32_t index) const;
    size_t size() const { return fills_.size(); }

  private:
    DrawingContext context_;
    Vector<std::unique_ptr<Fill>> fills_;
};

}  // namespace kx
