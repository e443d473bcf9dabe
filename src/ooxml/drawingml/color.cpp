/*
 * Turns DrawingML colour elements into ColorChoice objects and works out their RGB values when
 * asked. CreateColorChoice picks the model from the element name, stores the attributes as a ready
 * base colour or as a name, and installs the object, so that the child elements arrive at
 * readTransform and are appended in order. Later, resolve starts from that base, the preset table
 * or the theme's scheme and passes the result through applyTransforms. That pass also writes
 * alpha_, so alpha() has to be read after resolve.
 */
#include "ooxml/drawingml/color.h"

#include <algorithm>
#include <cmath>

#include "base/chars.h"
#include "ooxml/drawingml/theme.h"
#include "ooxml/sax/sax_attributes.h"

namespace kx {
namespace {

// The low byte is red, the reverse of the RRGGBB text that FromHex reads: orange, 0x00A5FF here,
// is red 255, green 165 and blue 0.
struct PresetColorEntry {
    std::string_view name;
    uint32_t bgr;  // 0x00BBGGRR
};

// The named colours of DrawingML, sorted by the bytes of the name.
constexpr PresetColorEntry kPresetColors[] = {
    {"aliceBlue", 0xFFF8F0},      {"antiqueWhite", 0xD7EBFA},
    {"aqua", 0xFFFF00},           {"aquamarine", 0xD4FF7F},
    {"azure", 0xFFFFF0},          {"beige", 0xDCF5F5},
    {"bisque", 0xC4E4FF},         {"black", 0x000000},
    {"blanchedAlmond", 0xCDEBFF}, {"blue", 0xFF0000},
    {"blueViolet", 0xE22B8A},     {"brown", 0x2A2AA5},
    {"burlyWood", 0x87B8DE},      {"cadetBlue", 0xA09E5F},
    {"chartreuse", 0x00FF7F},     {"chocolate", 0x1E69D2},
    {"coral", 0x507FFF},          {"cornflowerBlue", 0xED9564},
    {"cornsilk", 0xDCF8FF},       {"crimson", 0x3C14DC},
    {"cyan", 0xFFFF00},           {"deepPink", 0x9314FF},
    {"deepSkyBlue", 0xFFBF00},    {"dimGray", 0x696969},
    {"dkBlue", 0x8B0000},         {"dkCyan", 0x8B8B00},
    {"dkGoldenrod", 0x0B86B8},    {"dkGray", 0xA9A9A9},
    {"dkGreen", 0x006400},        {"dkKhaki", 0x6BB7BD},
    {"dkMagenta", 0x8B008B},      {"dkOliveGreen", 0x2F6B55},
    {"dkOrange", 0x008CFF},       {"dkOrchid", 0xCC3299},
    {"dkRed", 0x00008B},          {"dkSalmon", 0x7A96E9},
    {"dkSeaGreen", 0x8BBC8F},     {"dkSlateBlue", 0x8B3D48},
    {"dkSlateGray", 0x4F4F2F},    {"dkTurquoise", 0xD1CE00},
    {"dkViolet", 0xD30094},       {"dodgerBlue", 0xFF901E},
    {"firebrick", 0x2222B2},      {"floralWhite", 0xF0FAFF},
    {"forestGreen", 0x228B22},    {"fuchsia", 0xFF00FF},
    {"gainsboro", 0xDCDCDC},      {"ghostWhite", 0xFFF8F8},
    {"gold", 0x00D7FF},           {"goldenrod", 0x20A5DA},
    {"gray", 0x808080},           {"green", 0x008000},
    {"greenYellow", 0x2FFFAD},    {"honeydew", 0xF0FFF0},
    {"hotPink", 0xB469FF},        {"indianRed", 0x5C5CCD},
    {"indigo", 0x82004B},         {"ivory", 0xF0FFFF},
    {"khaki", 0x8CE6F0},          {"lavender", 0xFAE6E6},
    {"lavenderBlush", 0xF5F0FF},  {"lawnGreen", 0x00FC7C},
    {"lemonChiffon", 0xCDFAFF},   {"lime", 0x00FF00},
    {"limeGreen", 0x32CD32},      {"linen", 0xE6F0FA},
    {"ltBlue", 0xE6D8AD},         {"ltCoral", 0x8080F0},
    {"ltCyan", 0xFFFFE0},         {"ltGoldenrodYellow", 0x78FAFA},
    {"ltGray", 0xD3D3D3},         {"ltGreen", 0x90EE90},
    {"ltPink", 0xC1B6FF},         {"ltSalmon", 0x7AA0FF},
    {"ltSeaGreen", 0xAAB220},     {"ltSkyBlue", 0xFACE87},
    {"ltSlateGray", 0x998877},    {"ltSteelBlue", 0xDEC4B0},
    {"ltYellow", 0xE0FFFF},       {"magenta", 0xFF00FF},
    {"maroon", 0x000080},         {"medAquamarine", 0xAACD66},
    {"medBlue", 0xCD0000},        {"medOrchid", 0xD355BA},
    {"medPurple", 0xDB7093},      {"medSeaGreen", 0x71B33C},
    {"medSlateBlue", 0xEE687B},   {"medSpringGreen", 0x9AFA00},
    {"medTurquoise", 0xCCD148},   {"medVioletRed", 0x8515C7},
    {"midnightBlue", 0x701919},   {"mintCream", 0xFAFFF5},
    {"mistyRose", 0xE1E4FF},      {"moccasin", 0xB5E4FF},
    {"navajoWhite", 0xADDEFF},    {"navy", 0x800000},
    {"oldLace", 0xE6F5FD},        {"olive", 0x008080},
    {"oliveDrab", 0x238E6B},      {"orange", 0x00A5FF},
    {"orangeRed", 0x0045FF},      {"orchid", 0xD670DA},
    {"paleGoldenrod", 0xAAE8EE},  {"paleGreen", 0x98FB98},
    {"paleTurquoise", 0xEEEEAF},  {"paleVioletRed", 0x9370DB},
    {"papayaWhip", 0xD5EFFF},     {"peachPuff", 0xB9DAFF},
    {"peru", 0x3F85CD},           {"pink", 0xCBC0FF},
    {"plum", 0xDDA0DD},           {"powderBlue", 0xE6E0B0},
    {"purple", 0x800080},         {"red", 0x0000FF},
    {"rosyBrown", 0x8F8FBC},      {"royalBlue", 0xE16941},
    {"saddleBrown", 0x13458B},    {"salmon", 0x7280FA},
    {"sandyBrown", 0x60A4F4},     {"seaGreen", 0x578B2E},
    {"seaShell", 0xEEF5FF},       {"sienna", 0x2D52A0},
    {"silver", 0xC0C0C0},         {"skyBlue", 0xEBCE87},
    {"slateBlue", 0xCD5A6A},      {"slateGray", 0x908070},
    {"snow", 0xFAFAFF},           {"springGreen", 0x7FFF00},
    {"steelBlue", 0xB48246},      {"tan", 0x8CB4D2},
    {"teal", 0x808000},           {"thistle", 0xD8BFD8},
    {"tomato", 0x4763FF},         {"turquoise", 0xD0E040},
    {"violet", 0xEE82EE},         {"wheat", 0xB3DEF5},
    {"white", 0xFFFFFF},          {"whiteSmoke", 0xF5F5F5},
    {"yellow", 0x00FFFF},         {"yellowGreen", 0x32CD9A},
};

// A child whose name is not in this table leaves no trace in the transform list: readTransform
// records what it finds here and skips the rest.
constexpr SaxNameTable kTransformNames{{
    SaxName<ColorTransformCode>{"alpha", ColorTransformCode::Alpha},
    {"alphaMod", ColorTransformCode::AlphaMod},
    {"alphaOff", ColorTransformCode::AlphaOff},
    {"blue", ColorTransformCode::Blue},
    {"blueMod", ColorTransformCode::BlueMod},
    {"blueOff", ColorTransformCode::BlueOff},
    {"comp", ColorTransformCode::Comp},
    {"gamma", ColorTransformCode::Gamma},
    {"gray", ColorTransformCode::Gray},
    {"green", ColorTransformCode::Green},
    {"greenMod", ColorTransformCode::GreenMod},
    {"greenOff", ColorTransformCode::GreenOff},
    {"hue", ColorTransformCode::Hue},
    {"hueMod", ColorTransformCode::HueMod},
    {"hueOff", ColorTransformCode::HueOff},
    {"inv", ColorTransformCode::Inv},
    {"invGamma", ColorTransformCode::InvGamma},
    {"lum", ColorTransformCode::Lum},
    {"lumMod", ColorTransformCode::LumMod},
    {"lumOff", ColorTransformCode::LumOff},
    {"red", ColorTransformCode::Red},
    {"redMod", ColorTransformCode::RedMod},
    {"redOff", ColorTransformCode::RedOff},
    {"sat", ColorTransformCode::Sat},
    {"satMod", ColorTransformCode::SatMod},
    {"satOff", ColorTransformCode::SatOff},
    {"shade", ColorTransformCode::Shade},
    {"tint", ColorTransformCode::Tint},
}};

// One table serves both IsColorElement and CreateColorChoice, so a name that passes the first test
// is sure to get an object from the second.
constexpr SaxNameTable kColorElements{{
    SaxName<ColorModel>{"hslClr", ColorModel::Hsl},
    {"prstClr", ColorModel::Preset},
    {"schemeClr", ColorModel::Scheme},
    {"scrgbClr", ColorModel::ScRgb},
    {"srgbClr", ColorModel::SRgb},
    {"sysClr", ColorModel::System},
}};

constexpr int32_t kFullPercent = 100000;  // DrawingML percentages are 1000ths of a percent

// Takes 64 bits so that a product or a negative difference arrives whole and is pinned, not
// wrapped: 300 gives 255, where a bare cast would give 44, and -5 gives 0.
uint8_t ClampByte(int64_t value) {
    return uint8_t(std::clamp<int64_t>(value, 0, 255));
}

// Reads RRGGBB and keeps the low 24 bits: "FF8000" gives red 255, green 128, blue 0. A null text,
// from an absent attribute, gives black.
Rgb FromHex(const char* text) {
    const uint32_t value = text ? uint32_t(HexStrToInt(text)) : 0;
    return {uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
}

int32_t AttributeInt(const SaxElementRecord& record, std::string_view name) {
    const char* value = record.attribute(name);
    return value ? StrToInt(value) : 0;
}

// StrToInt reads digits only after a sign directly before them; hue and percentages may be
// negative in transforms ("hueOff", "lumOff").
int32_t TransformValue(const SaxElementRecord& record) {
    return AttributeInt(record, "val");
}

// The next transform after `i`, or nullopt at the end of the list.
bool NextIs(const Vector<ColorTransform>& list, size_t i, ColorTransformCode code) {
    // The bound is tested before the element is read, so the last transform in the list simply has
    // no successor and the answer is false.
    return i + 1 < list.size() && list[i + 1].code == code;
}

// Each component is widened before `op` sees it and clamped afterwards, so an operation may
// overshoot 0..255 or multiply by a raw percentage without care for overflow in 32 bits.
void ApplyToAll(Rgb& color, auto&& op) {
    color.red = ClampByte(op(int64_t(color.red)));
    color.green = ClampByte(op(int64_t(color.green)));
    color.blue = ClampByte(op(int64_t(color.blue)));
}

// The sRGB transfer curve: a straight line near black and a power curve above it. Clamping first
// keeps the result within 0..1 for percentages below 0 or above 100. An input of 0.5 gives about
// 0.735.
double LinearToGamma(double linear) {
    linear = std::clamp(linear, 0.0, 1.0);
    return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

}  // namespace

bool IsColorElement(std::string_view localName) {
    return kColorElements.lookup(localName).has_value();
}

// The object is made with new and the caller becomes its owner; SolidFill::start puts it straight
// into its color_ holder. It must outlive the reading of the element, since the record refers to
// it as its handler.
ColorChoice* CreateColorChoice(SaxElementRecord& record) {
    const std::optional<ColorModel> model = kColorElements.lookup(record.localName());
    if (!model) {
        record.skipContent();
        return nullptr;
    }
    auto* color = new ColorChoice(*model);
    switch (*model) {
        case ColorModel::SRgb:
            color->base = FromHex(record.attribute("val"));
            break;
        case ColorModel::System:
            // The RGB comes from lastClr, the value the document's writer last saw for this system
            // colour; the name in val is kept in `value` but resolve does not consult it.
            color->base = FromHex(record.attribute("lastClr"));
            color->value = OpcString(record.attribute("val") ? record.attribute("val") : "");
            break;
        case ColorModel::ScRgb:
            color->linear[0] = AttributeInt(record, "r");
            color->linear[1] = AttributeInt(record, "g");
            color->linear[2] = AttributeInt(record, "b");
            // Converted once here, while `linear` keeps the percentages as written; resolve then
            // reads nothing but `base`.
            color->base = LinearToSrgb(color->linear);
            break;
        case ColorModel::Hsl:
            color->hslHue = AttributeInt(record, "hue");
            color->hslSat = AttributeInt(record, "sat");
            color->hslLum = AttributeInt(record, "lum");
            color->base = HslToRgb(color->hslHue, color->hslSat, color->hslLum);
            break;
        case ColorModel::Scheme:
        case ColorModel::Preset:
            // Just the name is stored, because what it stands for may depend on the scheme and
            // mapping that are passed to resolve; `base` stays unused for these two models.
            color->value = OpcString(record.attribute("val") ? record.attribute("val") : "");
            break;
    }
    record.install(color);
    return color;
}

int ColorChoice::readTransform(SaxElementRecord& record) {
    if (const std::optional<ColorTransformCode> code = kTransformNames.lookup(record.localName()))
        transforms_.push_back({*code, TransformValue(record)});
    // Reached for known and unknown children alike: a transform says everything in its val
    // attribute, so nothing inside the element is needed.
    record.skipContent();
    return 1;
}

// "phClr" is the name theme styles use for a colour to be supplied by the object that refers to
// the style. The model is tested as well, so that a preset or system colour with the same text is
// not taken for one.
bool ColorChoice::isPlaceholderColor() const {
    return model_ == ColorModel::Scheme && value == "phClr";
}

// `color` is both input and output: the caller fills it before the call, and branches that find no
// colour of their own leave that value as the starting point.
bool ColorChoice::resolve(Rgb& color, const ThemeColorScheme* scheme, const ColorMapping* mapping) {
    switch (model_) {
        case ColorModel::SRgb:
        case ColorModel::System:
        case ColorModel::ScRgb:
        case ColorModel::Hsl:
            color = base;
            break;
        case ColorModel::Preset:
            // The lookup's result is not needed: on an unknown name the caller's colour is
            // untouched, and the transforms below are then applied to that.
            LookupPresetColor(value, color);
            break;
        // Returning early for a missing scheme also passes over the transforms, so alpha() keeps
        // what it held before, 255 on a fresh object.
        case ColorModel::Scheme:
            // Without a scheme the caller's colour stands, placeholder or not.
            if (!scheme) return true;
            scheme->resolve(value, color, mapping);
            break;
    }
    applyTransforms(color);
    return true;
}

// Each transform works on the output of the one before, so the order of the list matters: on a
// component of 200, a 50% shade and then an inversion give 155, while the inversion first gives 55
// and then 27.
void ColorChoice::applyTransforms(Rgb& color) {
    for (size_t i = 0; i < transforms_.size(); ++i) {
        const int64_t value = transforms_[i].value;
        // Whole percent, with the fraction cut off: 49999 counts as 49. The alpha, saturation,
        // shade and tint branches use `value` itself and so keep the finer steps.
        const int64_t percent = value / 1000;
        switch (transforms_[i].code) {
            case ColorTransformCode::Alpha:
                // Leaves the colour alone and records opacity as a byte, truncated: 50000 gives
                // 127.5 and so 127.
                alpha_ = ClampByte(int64_t(double(value) * 255.0 / kFullPercent));
                break;
            case ColorTransformCode::Red:
            case ColorTransformCode::RedOff:
                color.red = ClampByte(percent * 255 / 100);
                break;
            case ColorTransformCode::Green:
            case ColorTransformCode::GreenOff:
                color.green = ClampByte(percent * 255 / 100);
                break;
            case ColorTransformCode::Blue:
            case ColorTransformCode::BlueOff:
                color.blue = ClampByte(percent * 255 / 100);
                break;
            case ColorTransformCode::RedMod:
                // Scales the component as it stands now, so a modulation of 50% turns 200 into
                // 100; above 100% the clamp stops it at 255.
                color.red = ClampByte(color.red * percent / 100);
                break;
            case ColorTransformCode::GreenMod:
                color.green = ClampByte(color.green * percent / 100);
                break;
            case ColorTransformCode::BlueMod:
                color.blue = ClampByte(color.blue * percent / 100);
                break;
            case ColorTransformCode::Hue: {
                Hsv hsv = RgbToHsv(color);
                // The bounds matter to HsvToRgb, which takes hue / 60 as a sector number and knows
                // the sectors 0 to 5.
                hsv.hue = int32_t(std::clamp<int64_t>(hsv.hue + value / 60000, 0, 359));
                color = HsvToRgb(hsv, color);
                break;
            }
            case ColorTransformCode::Sat: {
                Hsv hsv = RgbToHsv(color);
                // Converts 1000ths of a percent to the 0..255 scale of Hsv::sat: 20000 is 51. The
                // clamp keeps 255 - s from going negative in HsvToRgb.
                hsv.sat = int32_t(std::clamp<int64_t>(hsv.sat + value * 255 / kFullPercent, 0, 255));
                color = HsvToRgb(hsv, color);
                break;
            }
            case ColorTransformCode::Inv:
                ApplyToAll(color, [](int64_t c) { return 255 - c; });
                break;
            case ColorTransformCode::LumMod:
                // Followed by lumOff, the pair is the theme's tint form: the offset acts alone.
                if (!NextIs(transforms_, i, ColorTransformCode::LumOff))
                    ApplyToAll(color, [&](int64_t c) { return c * percent / 100; });
                break;
            case ColorTransformCode::LumOff:
                // Moves each component toward white by the given share of the remaining distance.
                // With lumMod 40% and lumOff 60%, a component of 100 becomes 100 + 155 * 60 / 100
                // = 193, the same as 40% of 100 plus 60% of 255; the single step therefore covers
                // the pair when the two percentages add up to 100.
                ApplyToAll(color, [&](int64_t c) { return c + (255 - c) * percent / 100; });
                break;
            case ColorTransformCode::Shade:
                // Scales toward black, `value` being the share of the colour that is kept: 50000
                // turns 200 into 100.
                ApplyToAll(color, [&](int64_t c) { return c * value / kFullPercent; });
                break;
            case ColorTransformCode::Tint:
                // Mixes with white, `value` again being the share kept: at 40000 a component of
                // 100 becomes (100 * 40000 + 60000 * 255) / 100000 = 193.
                ApplyToAll(color, [&](int64_t c) {
                    return (c * value + (kFullPercent - value) * 255) / kFullPercent;
                });
                break;
            default:
                break;
        }
    }
}

// A binary search, so a new entry in kPresetColors must go in at its sorted place or it may not be
// found. The comparison is by bytes and case matters.
bool LookupPresetColor(std::string_view name, Rgb& color) {
    const auto* end = std::end(kPresetColors);
    const auto* found =
        std::lower_bound(std::begin(kPresetColors), end, name,
                         [](const PresetColorEntry& e, std::string_view n) { return e.name < n; });
    // lower_bound gives the first name not less than the wanted one, which may be a mere neighbour
    // or the end; the end has to be ruled out before the entry is read. `color` is not touched on
    // failure, and resolve relies on that.
    if (found == end || found->name != name) return false;
    color = {uint8_t(found->bgr), uint8_t(found->bgr >> 8), uint8_t(found->bgr >> 16)};
    return true;
}

// Works in integers: the comparisons sort the components and at the same time name the 60-degree
// sector of the colour wheel. For (255, 128, 0) the sector is 0, the range 255 and the hue 60 *
// 128 / 255 = 30.
Hsv RgbToHsv(Rgb color) {
    const int32_t r = color.red, g = color.green, b = color.blue;
    int32_t max, mid, min, sector;
    if (r < g) {
        if (r >= b)
            max = g, mid = r, min = b, sector = 1;
        else if (g < b)
            max = b, mid = g, min = r, sector = 3;
        else
            max = g, mid = b, min = r, sector = 2;
    } else {
        if (g >= b)
            max = r, mid = g, min = b, sector = 0;
        else if (b < r)
            max = r, mid = b, min = g, sector = 5;
        else
            max = b, mid = r, min = g, sector = 4;
    }
    const int32_t range = max - min;
    // A grey has no hue, and the divisions below need a range above zero. Past this point max is
    // above zero too.
    if (range == 0) return {0, 0, max};
    // In odd sectors the middle component falls as the hue rises, so the distance is taken from
    // the top. For (128, 255, 0), in sector 1, it is 127 and the hue is 60 + 29 = 89.
    const int32_t within = (sector & 1) ? max - mid : mid - min;
    return {60 * sector + 60 * within / range, 255 * range / max, max};
}

// The way back from RgbToHsv. Hue 30 with full saturation and value gives p = 0 and t = 128, hence
// (255, 128, 0) again.
Rgb HsvToRgb(Hsv hsv, Rgb unchanged) {
    const int32_t v = hsv.value, s = hsv.sat;
    if (s == 0) return {uint8_t(v), uint8_t(v), uint8_t(v)};
    const int32_t sector = hsv.hue / 60, f = hsv.hue % 60;
    // Divides a product of two bytes by 255 with rounding, using shifts alone: 255 * 255 gives 255
    // and 128 * 255 gives 128.
    auto round8 = [](int32_t x) { return uint8_t((x + 128 + (x >> 8)) >> 8); };
    // p is the lowest component, q the one that falls across the sector and t the one that rises;
    // the switch deals them out to red, green and blue.
    const uint8_t p = round8((255 - s) * v);
    const uint8_t q = round8((255 - s * f / 60) * v);
    const uint8_t t = round8((255 - s * (60 - f) / 60) * v);
    const uint8_t vv = uint8_t(v);
    switch (sector) {
        case 0:
            return {vv, t, p};
        case 1:
            return {q, vv, p};
        case 2:
            return {p, vv, t};
        case 3:
            return {p, q, vv};
        case 4:
            return {t, p, vv};
        case 5:
            return {vv, p, q};
        // A hue of 360 or more lands here and the caller's colour is handed back.
        default:
            return unchanged;
    }
}

// Gamma-encodes each component separately and rounds to the nearest byte: 50000, half the light,
// becomes 188, not 128.
Rgb LinearToSrgb(const int32_t linear[3]) {
    auto component = [](int32_t v) {
        return ClampByte(int64_t(std::lround(LinearToGamma(double(v) / kFullPercent) * 255.0)));
    };
    return {component(linear[0]), component(linear[1]), component(linear[2])};
}

Rgb HslToRgb(int32_t hue60000, int32_t sat100000, int32_t lum100000) {
    // A negative hue counts as 0, and full turns drop out: 21600000 is 360 degrees and gives 0.
    // The result is a fraction of a turn below 1.
    const double h = std::fmod(std::max(0, hue60000) / 60000.0, 360.0) / 360.0;
    const double s = std::clamp(sat100000 / double(kFullPercent), 0.0, 1.0);
    const double l = std::clamp(lum100000 / double(kFullPercent), 0.0, 1.0);
    // q and p are the highest and lowest levels a channel can take. At full saturation and half
    // luminance they are 1 and 0; at zero saturation they coincide and the result is grey.
    const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const double p = 2 * l - q;
    auto channel = [&](double t) {
        // The callers shift h by a third of a turn at most, so a single correction brings t back
        // into 0..1.
        t = t < 0 ? t + 1 : (t > 1 ? t - 1 : t);
        const double c = t < 1.0 / 6   ? p + (q - p) * 6 * t
                         : t < 0.5     ? q
                         : t < 2.0 / 3 ? p + (q - p) * (2.0 / 3 - t) * 6
                                       : p;
        return ClampByte(int64_t(std::lround(c * 255.0)));
    };
    // The three channels follow one curve, a third of a turn apart. Hue 0 at full saturation and
    // half luminance gives red q and the others p, that is (255, 0, 0).
    return {channel(h + 1.0 / 3), channel(h), channel(h - 1.0 / 3)};
}

}  // namespace kx
