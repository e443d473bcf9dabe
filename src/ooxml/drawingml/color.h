// DrawingML colours: a base value and its transforms in document order, resolved on demand.
//
// A colour element keeps what it says; the colour is computed only when a drawer asks, with the
// theme's scheme and the colour mapping of the part being drawn. Components are bytes; every
// transform's result is clamped into 0..255.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/allocator.h"
#include "ooxml/opc/opc_uri.h"
#include "ooxml/sax/sax_handler.h"

namespace kx {

class ThemeColorScheme;
struct ColorMapping;

enum class ColorModel : uint8_t { Hsl = 1, Preset = 2, Scheme = 3, ScRgb = 4, SRgb = 5, System = 6 };

enum class ColorTransformCode : uint8_t {
    Alpha,
    AlphaMod,
    AlphaOff,
    Blue,
    BlueMod,
    BlueOff,
    Comp,
    Gamma,
    Gray,
    Green,
    GreenMod,
    GreenOff,
    Hue,
    HueMod,
    HueOff,
    Inv,
    InvGamma,
    Lum,
    LumMod,
    LumOff,
    Red,
    RedMod,
    RedOff,
    Sat,
    SatMod,
    SatOff,
    Shade,
    Tint,
};

struct ColorTransform {
    ColorTransformCode code;
    int32_t value;
};

struct Rgb {
    uint8_t red = 0, green = 0, blue = 0;
    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

class ColorChoice : public SaxHandler {
  public:
    explicit ColorChoice(ColorModel model) : model_(model) {}

    ColorModel model() const { return model_; }
    // The colour element's children are its transforms.
    int start(SaxElementRecord& record) override { return readTransform(record); }
    // Appends a transform child (its val, 0 when absent) in document order; ignores any other.
    int readTransform(SaxElementRecord& record);

    // Writes the colour into `color` (which holds the caller's base where the colour has none of
    // its own: a placeholder colour, an unknown name) and returns false only for a colour that
    // cannot be resolved at all. The alpha transform's result is kept in alpha().
    bool resolve(Rgb& color, const ThemeColorScheme* scheme, const ColorMapping* mapping);
    uint8_t alpha() const { return alpha_; }
    bool isPlaceholderColor() const;

    void applyTransforms(Rgb& color);
    const Vector<ColorTransform>& transforms() const { return transforms_; }
    // For a copy of a colour made by code rather than read.
    void setTransforms(const Vector<ColorTransform>& transforms) { transforms_ = transforms; }

    // Base values, by model: sRGB and system colours keep their bytes, scRGB its linear
    // percentages in 1000ths, HSL hue in 60000ths of a degree and percentages in 1000ths.
    Rgb base;
    int32_t hslHue = 0, hslSat = 0, hslLum = 0;
    int32_t linear[3] = {0, 0, 0};
    OpcString value;  // the val of schemeClr, prstClr and sysClr

  private:
    ColorModel model_;
    uint8_t alpha_ = 255;
    Vector<ColorTransform> transforms_;
};

// The colour object for a colour element, installed as the handler of its content; null (and the
// element skipped) for any other element.
ColorChoice* CreateColorChoice(SaxElementRecord& record);
bool IsColorElement(std::string_view localName);

bool LookupPresetColor(std::string_view name, Rgb& color);

// HSV with hue in degrees 0..359 and saturation and value 0..255, as the transforms use it.
struct Hsv {
    int32_t hue = 0, sat = 0, value = 0;
};
Hsv RgbToHsv(Rgb color);
Rgb HsvToRgb(Hsv hsv, Rgb unchanged);

// The colour of a linear-light percentage triple (scrgbClr) and of an HSL triple (hslClr).
Rgb LinearToSrgb(const int32_t linear[3]);
Rgb HslToRgb(int32_t hue60000, int32_t sat100000, int32_t lum100000);

}  // namespace kx
