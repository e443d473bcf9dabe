/*
 * Turns the OfficeArt property table of a shape into the fill, line, shadow, picture and WordArt
 * settings of a SlideShape. ApplyShapeProperties drives the steps in a fixed order, since the
 * shadow's derived colours start from the fill colour already set. Colour words pass through
 * ResolveShapeColor, which handles plain colours, scheme entries and colours computed from another
 * one. Backgrounds reuse the fill step on a scratch shape, and PptSlidePictures answers picture
 * questions by store index, with the deck behind it.
 */
#include "present/ppt/shape_properties.h"

#include <algorithm>

#include "base/checked.h"
#include "base/units.h"
#include "present/ppt/picture_source.h"
#include "present/ppt/presentation.h"

namespace kx {

namespace {

// The OfficeArt property ids this file reads.
enum class Prop : uint16_t {
    CropTop = 0x100,
    CropBottom = 0x101,
    CropLeft = 0x102,
    CropRight = 0x103,
    PictureBlip = 0x104,
    PictureBlipName = 0x105,
    PictureBlipFlags = 0x106,
    PictureTransparent = 0x107,
    PictureContrast = 0x108,
    PictureBrightness = 0x109,
    PictureSet = 0x13F,
    WordArtText = 0xC0,
    WordArtAlign = 0xC2,
    WordArtSize = 0xC3,
    WordArtFont = 0xC5,
    WordArtFlags = 0xFF,
    FillType = 0x180,
    FillColor = 0x181,
    FillOpacity = 0x182,
    FillBackColor = 0x183,
    FillBackOpacity = 0x184,
    FillBlip = 0x186,
    FillWidth = 0x189,
    FillHeight = 0x18A,
    FillAngle = 0x18B,
    FillFocus = 0x18C,
    FillToRight = 0x18F,
    FillToBottom = 0x190,
    // FillSet and LineSet are words of several flags, tested with the bit masks below. FillFlag
    // and LineFlag name one flag each and serve to ask whether the table sets it explicitly.
    FillFlag = 0x1BB,
    FillSet = 0x1BF,
    LineColor = 0x1C0,
    LineOpacity = 0x1C1,
    LineBackColor = 0x1C2,
    LineFillBlip = 0x1C5,
    LineWidth = 0x1CB,
    LineStyle = 0x1CD,
    LineDashing = 0x1CE,
    LineStartArrow = 0x1D0,
    LineEndArrow = 0x1D1,
    LineStartArrowWidth = 0x1D2,
    LineStartArrowLength = 0x1D3,
    LineEndArrowWidth = 0x1D4,
    LineEndArrowLength = 0x1D5,
    LineFlag = 0x1FC,
    LineSet = 0x1FF,
    ShadowType = 0x200,
    ShadowColor = 0x201,
    ShadowOpacity = 0x204,
    ShadowOffsetX = 0x205,
    ShadowOffsetY = 0x206,
    ShadowSet = 0x23F,
};

constexpr uint16_t Id(Prop p) {
    return static_cast<uint16_t>(p);
}

constexpr uint32_t kFilledBit = 0x10;
constexpr uint32_t kLinedBit = 0x8;
constexpr uint32_t kShadowedBit = 0x2;
constexpr uint32_t kSchemeFlag = 0x08000000;
constexpr uint32_t kDerivedFlag = 0x10000000;
constexpr int32_t kDefaultLineWidth = 10025;  // EMU, as the decks draw an unset width
// EMU, which makes 2 points.
constexpr int32_t kDefaultShadowOffset = 25400;
constexpr uint32_t kDefaultShadowColor = 0x808080;
constexpr uint32_t kNoArrowSize = 65535;
constexpr int32_t kPictureFrameType = 75;
constexpr uint32_t kFixedOne = 0x10000;
constexpr uint32_t kMetafileTransparent = 0xF7F7F7;

// Reads values with a fallback for properties that are not set. Words come back signed, so callers
// cast colours, flags and indexes to unsigned again.
struct Reader {
    const ShapePropertyTable& table;
    bool set(Prop p) const { return table.isSet(Id(p)); }
    int32_t value(Prop p, int32_t fallback = 0) const {
        return set(p) ? static_cast<int32_t>(table.value(Id(p))) : fallback;
    }
};

uint32_t Rgb(uint32_t word) {
    return word & 0x00FFFFFF;
}

// The HSV helpers of derived colours: value is the largest channel; lightening past white takes
// away saturation instead.
struct Hsv {
    // A hue of -1 marks a grey, which HsvToRgb writes with three equal channels.
    int32_t hue = -1, saturation = 0, value = 0;
};

// Colours are 0x00BBGGRR, with red in the low byte. Saturation runs from 0 to 255 and hue in
// degrees. Example: 0x0080FF (red 255, green 128, blue 0) gives hue 30, saturation 255, value 255.
Hsv RgbToHsv(uint32_t color) {
    const int32_t r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    const int32_t max = std::max({r, g, b}), min = std::min({r, g, b});
    const int32_t delta = max - min;
    Hsv hsv{.value = max};
    // Numerator and divisor are doubled so that adding `max` rounds to the nearest whole number;
    // black is kept apart to avoid dividing by zero.
    hsv.saturation = max == 0 ? 0 : (delta * 510 + max) / (2 * max);
    if (hsv.saturation == 0 || delta == 0) return hsv;
    int32_t hue;
    if (max == r)
        hue = (g >= b ? 0 : 360) + (60 * (g - b) * 2 + delta) / (2 * delta);
    else if (max == g)
        hue = 120 + (60 * (b - r) * 2 + delta) / (2 * delta);
    else
        hue = 240 + (60 * (r - g) * 2 + delta) / (2 * delta);
    // Brings a rounded 360 back to 0, as for red 255, green 0, blue 1.
    hsv.hue = ((hue % 360) + 360) % 360;
    return hsv;
}

// The hue picks one of six sectors of 60 degrees and `f` is the place inside it. `p` is the lowest
// channel, `q` falls across the sector and `t` rises; 15300 is 255 * 60, and the added halves
// round. Hue 30 with saturation and value 255 gives t = 128, so red 255, green 128, blue 0 come
// back.
uint32_t HsvToRgb(const Hsv& hsv) {
    const int32_t v = std::clamp(hsv.value, 0, 255), s = std::clamp(hsv.saturation, 0, 255);
    if (s == 0 || hsv.hue < 0) return uint32_t(v) | uint32_t(v) << 8 | uint32_t(v) << 16;
    const int32_t h = hsv.hue % 360;
    const int32_t sector = h / 60, f = h % 60;
    const int32_t p = (v * (255 - s) + 127) / 255;
    const int32_t q = (v * (15300 - s * f) + 7650) / 15300;
    const int32_t t = (v * (15300 - s * (60 - f)) + 7650) / 15300;
    int32_t r, g, b;
    switch (sector) {
        case 0:
            r = v, g = t, b = p;
            break;
        case 1:
            r = q, g = v, b = p;
            break;
        case 2:
            r = p, g = v, b = t;
            break;
        case 3:
            r = p, g = q, b = v;
            break;
        case 4:
            r = t, g = p, b = v;
            break;
        default:
            r = v, g = p, b = q;
            break;
    }
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
}

// Declared ahead because the two functions call each other.
uint32_t LightenColour(uint32_t color, int32_t p);
// `p` is a percentage that divides the value: 200 halves it and 100 keeps it. Below 100 the call
// turns into lightening by the inverse, so 50 becomes LightenColour with 200. As 10000 / p is then
// at least 101, the other function does not call back. Zero or less returns the colour unchanged.
uint32_t DarkenColour(uint32_t color, int32_t p) {
    if (p <= 0) return color;
    if (p <= 99) return LightenColour(color, 10000 / p);
    Hsv hsv = RgbToHsv(color);
    hsv.value = hsv.value * 100 / p;
    return HsvToRgb(hsv);
}
uint32_t LightenColour(uint32_t color, int32_t p) {
    if (p <= 0) return color;
    if (p <= 99) return DarkenColour(color, 10000 / p);
    Hsv hsv = RgbToHsv(color);
    hsv.value = hsv.value * p / 100;
    if (hsv.value > 255) {
        // What passes 255 is taken from the saturation, moving the colour towards white. Value 200
        // at 150 percent is 300, so saturation loses 45 and value stays at 255.
        hsv.saturation = std::max(0, hsv.saturation - (hsv.value - 255));
        hsv.value = 255;
    }
    return HsvToRgb(hsv);
}

// The second byte of `value` selects the operation and the third its strength, with 255 leaving a
// coloured base as it is. The negative divisor maps that byte to 0 down to -100, so 128 gives -50.
// Operation 2 then lightens the base to 150 percent; the others darken it with 200, which halves
// its value.
uint32_t DerivedColor(uint32_t value, uint32_t base) {
    const int32_t operation = (value >> 8) & 0xFF;
    const int32_t amount = int32_t((value >> 16) & 0xFF) * 100 / -255;
    // Scaling the value of black leaves it black, so a black base starts from white instead: an
    // amount of -50 gives the grey 0x7F7F7F.
    if (operation == 2)
        return Rgb(base) == 0 ? LightenColour(0xFFFFFF, amount + 100) : LightenColour(base, amount + 200);
    return DarkenColour(base, (amount + 150) * 2);
}

// Maps a 16.16 factor to a percentage around 0. Below one the scale is linear: 0 gives -100 and
// 0x8000 gives -50. Above one it flattens towards 100: a factor of 3 gives t = 17 and so 66. One
// itself is handled first, because the last formula would turn it into -2.
int32_t Contrast(uint32_t value) {
    if (value == kFixedOne) return 0;
    if (value < kFixedOne) return int32_t(int64_t(value) * 101 / kFixedOne) - 100;
    const double t = 51.0 / (double(value) / 65536.0);
    return (50 - SaturateCast<int32_t>(t)) * 2;
}

// Fields whose property is not set keep what the shape already holds.
void ApplyWordArt(const PptPresentation& deck, const Reader& r, SlideShape& shape) {
    const auto stream = deck.stream();
    auto text = [&](Prop p) {
        const auto data = r.table.seekComplex(stream, Id(p));
        WString out;
        // The units are little-endian UTF-16, read up to the first zero unit or the end of the
        // data; an odd last byte is ignored.
        for (size_t i = 0; i + 1 < data.size(); i += 2) {
            const char16_t unit = char16_t(data[i] | data[i + 1] << 8);
            if (unit == 0) break;
            out.AppendChar(unit);
        }
        return out;
    };
    if (r.set(Prop::WordArtText)) shape.wordArtText = text(Prop::WordArtText);
    if (r.set(Prop::WordArtAlign)) shape.wordArtAlignment = r.value(Prop::WordArtAlign);
    // The size is 16.16 fixed point, of which the whole part is kept.
    if (r.set(Prop::WordArtSize)) shape.wordArtSize = r.value(Prop::WordArtSize) >> 16;
    if (r.set(Prop::WordArtFont)) shape.wordArtFont = text(Prop::WordArtFont);
    if (r.set(Prop::WordArtFlags)) {
        const uint32_t flags = uint32_t(r.value(Prop::WordArtFlags));
        shape.wordArtStyle[0] = (flags >> 5) & 1;  // bold
        shape.wordArtStyle[1] = (flags >> 4) & 1;  // italic
        shape.wordArtStyle[2] = (flags >> 3) & 1;  // underline
        shape.wordArtStyle[3] = flags & 1;         // strikethrough
        // All three bits must be set; one or two of them leave the flag false.
        shape.wordArtFlag = (flags & 0x7000) == 0x7000;
    }
}

// Type and colour are set even when the table lacks them, with white as the fallback colour. The
// other properties are passed on when they are set.
void ApplyFillProperties(ShapePropertyContext& c, const Reader& r, SlideShape& shape) {
    const uint32_t fillColor =
        ResolveShapeColor(uint32_t(r.value(Prop::FillColor, 0xFFFFFF)), c.scheme, 0xFFFFFF);
    shape.SetFillProperty(Id(Prop::FillType), r.value(Prop::FillType));
    shape.SetFillProperty(Id(Prop::FillColor), int32_t(fillColor));
    if (r.set(Prop::FillOpacity)) shape.SetFillProperty(Id(Prop::FillOpacity), r.value(Prop::FillOpacity));
    if (r.set(Prop::FillBackOpacity))
        shape.SetFillProperty(Id(Prop::FillBackOpacity), r.value(Prop::FillBackOpacity));
    // A derived back colour is computed from the resolved fill colour, which must therefore be
    // known first.
    if (r.set(Prop::FillBackColor))
        shape.SetFillProperty(
            Id(Prop::FillBackColor),
            int32_t(ResolveShapeColor(uint32_t(r.value(Prop::FillBackColor)), c.scheme, fillColor)));
    for (Prop p : {Prop::FillAngle, Prop::FillFocus, Prop::FillToRight, Prop::FillToBottom})
        if (r.set(p)) shape.SetFillProperty(Id(p), r.value(p));
    // Runs after the type, colours, focus and rectangle have been passed on, so that the gradient
    // is finished with all of them; an unset angle counts as 0 degrees.
    if (shape.gradientPending)
        shape.FinishGradient(r.set(Prop::FillAngle) ? FixedToDegrees(r.value(Prop::FillAngle)) : 0);
    if (r.set(Prop::FillBlip)) shape.SetFillProperty(Id(Prop::FillBlip), r.value(Prop::FillBlip), c.pictures);
}

// Arrow heads are applied whether or not the line is drawn, so this is called for shapes without a
// line too.
void ApplyLineProperties(ShapePropertyContext& c, const Reader& r, SlideShape& shape, bool lined) {
    if (lined) {
        SlideLineProps& line = shape.line;
        SlideShape::SetLineProperty(line, Id(Prop::LineStyle), r.value(Prop::LineStyle));
        SlideShape::SetLineProperty(line, Id(Prop::LineDashing), r.value(Prop::LineDashing));
        const uint32_t color = ResolveShapeColor(uint32_t(r.value(Prop::LineColor)), c.scheme, 0);
        SlideShape::SetLineProperty(line, Id(Prop::LineColor), int32_t(color));
        if (r.set(Prop::LineBackColor))
            SlideShape::SetLineProperty(
                line, Id(Prop::LineBackColor),
                int32_t(ResolveShapeColor(uint32_t(r.value(Prop::LineBackColor)), c.scheme, color)));
        SlideShape::SetLineProperty(line, Id(Prop::LineOpacity), r.value(Prop::LineOpacity));
        SlideShape::SetLineProperty(line, Id(Prop::LineWidth), r.value(Prop::LineWidth, kDefaultLineWidth));
        // A line filled with a bitmap becomes a pattern when the decoded bitmap matches a known
        // one. The match uses the line's two colours, so they must be set before this point;
        // without a match the line keeps no pattern from here.
        if (r.set(Prop::LineFillBlip) && c.pictures) {
            if (auto entry = c.pictures->DescribeBlip(uint32_t(r.value(Prop::LineFillBlip)), true);
                entry && entry->picture) {
                SlidePattern pattern;
                pattern.foreground = line.color;
                pattern.background = line.backColor;
                if (MatchFillPattern(pattern, entry->picture.get()) != uint32_t(kSlideUnset)) {
                    line.pattern = std::make_unique<SlideLinePattern>();
                    line.pattern->index = pattern.index;
                }
            }
        }
    }
    // An arrow head whose width or length is not set is passed kNoArrowSize for it.
    auto arrow = [&](Prop id, Prop width, Prop length) {
        if (r.set(id))
            shape.SetArrowHead(Id(id), r.value(id), r.value(width, int32_t(kNoArrowSize)),
                               r.value(length, int32_t(kNoArrowSize)));
    };
    arrow(Prop::LineStartArrow, Prop::LineStartArrowWidth, Prop::LineStartArrowLength);
    arrow(Prop::LineEndArrow, Prop::LineEndArrowWidth, Prop::LineEndArrowLength);
}

void ApplyShadowProperties(ShapePropertyContext& c, const Reader& r, SlideShape& shape) {
    // A derived shadow colour starts from the shape's fill colour, or from mid grey when the shape
    // has no fill.
    const uint32_t base = shape.fill ? shape.fill->color.Word() : 0x808080;
    shape.SetShadowProperty(Id(Prop::ShadowType), r.value(Prop::ShadowType));
    shape.SetShadowProperty(Id(Prop::ShadowColor),
                            int32_t(ResolveShapeColor(
                                uint32_t(r.value(Prop::ShadowColor, kDefaultShadowColor)), c.scheme, base)));
    if (r.set(Prop::ShadowOpacity))
        shape.SetShadowProperty(Id(Prop::ShadowOpacity), r.value(Prop::ShadowOpacity));
    shape.SetShadowProperty(Id(Prop::ShadowOffsetX), r.value(Prop::ShadowOffsetX, kDefaultShadowOffset));
    shape.SetShadowProperty(Id(Prop::ShadowOffsetY), r.value(Prop::ShadowOffsetY, kDefaultShadowOffset));
    // Unset ids in this range are passed on as 0 rather than skipped.
    for (uint16_t id = 0x207; id <= 0x211; ++id)
        if (id != 0x20F) shape.SetShadowProperty(id, r.table.isSet(id) ? int32_t(r.table.value(id)) : 0);
    // Comes last, once the shadow's properties have all been passed on.
    ClassifyShadow(shape);
}

// Leaves the shape's picture alone when none of the three blip properties is set or the store has
// no such picture. Otherwise the values that change how the picture is drawn are gathered in
// `look`, and the source is requested for that index and look together.
void ApplyPicture(ShapePropertyContext& c, const Reader& r, SlideShape& shape) {
    if (!r.set(Prop::PictureBlip) && !r.set(Prop::PictureBlipName) && !r.set(Prop::PictureBlipFlags)) return;
    const uint32_t index = uint32_t(r.value(Prop::PictureBlip));
    auto blip = LocateBlip(c.deck, index);
    if (!blip) return;
    PptPictureLook look;
    look.contrast = Contrast(uint32_t(r.value(Prop::PictureContrast, int32_t(kFixedOne))));
    // Brings 32768 to 100, so 16384 gives 50.
    look.brightness = int16_t(r.value(Prop::PictureBrightness) / 327);
    // Keeps two flag bits: 4 alone means grey, both together mean black and white, and 2 alone or
    // neither leaves the normal colours.
    const uint32_t mode = uint32_t(r.value(Prop::PictureSet)) & 6;
    constexpr int kNormal = 1, kGrey = 2, kBlackWhite = 3, kWashedOut = 4;
    look.colourMode = mode == 4 ? kGrey : mode == 6 ? kBlackWhite : kNormal;
    // Grey at brightness 70 and contrast -70, as stored values of 22938 and 19661 give, is treated
    // as a mode of its own. Both adjustments are then cleared, so that the effect is not applied a
    // second time on top of the mode.
    if (look.colourMode == kGrey && look.brightness == 70 && look.contrast == -70) {
        look.colourMode = kWashedOut;
        look.brightness = look.contrast = 0;
    }
    look.crop = {.left = FixedToDouble(r.value(Prop::CropLeft)),
                 .top = FixedToDouble(r.value(Prop::CropTop)),
                 .right = FixedToDouble(r.value(Prop::CropRight)),
                 .bottom = FixedToDouble(r.value(Prop::CropBottom))};
    const uint32_t transparent = uint32_t(r.value(Prop::PictureTransparent, -1));
    // An unset colour reads as -1, all bits set. A metafile then gets 0xF7F7F7, while other
    // pictures keep 0xFFFFFFFF.
    look.transparentColor = blip->isMetafile() ? (kMetafileTransparent & transparent) : transparent;
    auto picture = std::make_unique<SlidePicture>();
    picture->mode = look.colourMode;
    picture->adjust[0] = look.brightness;
    picture->adjust[1] = look.contrast;
    // Clears the lowest bit of the instance, so 0x6E0 and 0x6E1 give the same kind.
    picture->kind = blip->instance & ~1;
    picture->byteSize = blip->length;
    // The deck owns the source and the picture holds a bare pointer, so the deck must outlive its
    // use.
    picture->source = &GetPptPictureSource(c.deck, index, look);
    shape.picture = std::move(picture);
}

}  // namespace

namespace {

// Entry `index` of the slide's colour scheme as 0x00BBGGRR; black without a scheme.
uint32_t ColourSchemeEntry(const std::array<RgbColor, 8>* scheme, uint32_t index) {
    if (!scheme || index >= scheme->size()) return 0;
    const RgbColor& c = (*scheme)[index];
    return uint32_t(c.red) | uint32_t(c.green) << 8 | uint32_t(c.blue) << 16;
}

}  // namespace

// The derived flag is tested first and wins over the scheme flag. A scheme reference counts when
// its low 24 bits are 0 to 7: 0x08000003 is entry 3, while 0x08000010 falls through and is read as
// the plain colour 0x000010. `base` matters for derived colours alone.
uint32_t ResolveShapeColor(uint32_t value, const std::array<RgbColor, 8>* scheme, uint32_t base) {
    if (value & kDerivedFlag) return DerivedColor(value, Rgb(base));
    if ((value & kSchemeFlag) && (value & 0x00FFFFF8) == 0) return ColourSchemeEntry(scheme, value & 0x7);
    return Rgb(value);
}

// The fill goes before the shadow, whose base colour it supplies. Rotation comes from the shape
// record, not from the property table.
void ApplyShapeProperties(ShapePropertyContext& context, const ShapePropertyTable& properties,
                          const ShapeRecord& record, SlideShape& shape) {
    const Reader r{properties};
    ApplyWordArt(context.deck, r, shape);
    uint32_t fillSet = properties.value(Id(Prop::FillSet));
    // A shape type that is not fillable loses its filled bit unless the table sets the flag
    // explicitly; the line bit below follows the same rule for picture frames.
    if (!properties.isExplicit(Id(Prop::FillFlag)) && !ShapeTypeIsFillable(shape.shapeType))
        fillSet &= ~kFilledBit;
    if (fillSet & kFilledBit) ApplyFillProperties(context, r, shape);
    uint32_t lineSet = properties.value(Id(Prop::LineSet));
    if (!properties.isExplicit(Id(Prop::LineFlag)) && !ShapeTypeIsNotPictureFrame(shape.shapeType))
        lineSet &= ~kLinedBit;
    ApplyLineProperties(context, r, shape, (lineSet & kLinedBit) != 0);
    if (properties.value(Id(Prop::ShadowSet)) & kShadowedBit) ApplyShadowProperties(context, r, shape);
    shape.rotation = FixedToDegrees(record.rotation);
    // A picture frame is tried even without a blip index, since ApplyPicture also accepts a blip
    // name or flags.
    if (shape.shapeType == kPictureFrameType || r.set(Prop::PictureBlip)) ApplyPicture(context, r, shape);
}

// Gives back an object in every case: an untouched SlideFillProps when the filled bit is clear or
// the setters produce no fill.
std::unique_ptr<SlideFillProps> ReadBackgroundFill(ShapePropertyContext& context,
                                                   const ShapePropertyTable& properties) {
    const Reader r{properties};
    auto fill = std::make_unique<SlideFillProps>();
    if (!(properties.value(Id(Prop::FillSet)) & kFilledBit)) return fill;
    // The setters of a shape build the same fill; a scratch shape lends them.
    SlideShape scratch;
    // Type 1 is the plain rectangle.
    scratch.shapeType = 1;
    ApplyFillProperties(context, r, scratch);
    if (!scratch.fill) return fill;
    const bool wantsPicture = r.set(Prop::PictureBlip) || r.set(Prop::PictureBlipName) ||
                              r.set(Prop::PictureBlipFlags) || r.set(Prop::FillBlip);
    const SlideFillKind kind = scratch.fill->kind;
    const bool pictureKind =
        kind == SlideFillKind::Texture || kind == SlideFillKind::Picture || kind == SlideFillKind::Pattern;
    if (wantsPicture && pictureKind && !scratch.fill->detail) {
        // The picture is missing: the background falls back to a plain fill of its colour.
        scratch.fill->kind = SlideFillKind::Solid;
    }
    // A filled background whose kind was not settled by the setters is drawn in its plain colour.
    if (scratch.fill->kind == SlideFillKind::Unset) scratch.fill->kind = SlideFillKind::Solid;
    // The move must be written out, because a member of a local object is not moved from
    // implicitly on return.
    return std::move(scratch.fill);
}

bool ReadBackgroundShape(ShapePropertyContext& context, const PptRecordHeader& container, SlideModel& model) {
    ShapePropertyTable table;
    ReadShapeRecord(context.deck, container, table);
    std::unique_ptr<SlideFillProps> fill = ReadBackgroundFill(context, table);
    // Tested before the fill is moved into the model, as the pointer is null afterwards.
    const bool read = fill != nullptr;
    model.SetBackground(std::move(fill));
    return read;
}

// Decoding is done on request: without `patternBitmap` the entry carries just the kind and byte
// size, and its picture stays empty. Nothing is returned for an index the store cannot locate.
std::optional<BlipInfo> PptSlidePictures::DescribeBlip(uint32_t index, bool patternBitmap) {
    auto blip = LocateBlip(deck_, index);
    if (!blip) return std::nullopt;
    BlipInfo entry;
    entry.kind = blip->instance & ~1;
    entry.byteSize = blip->length;
    if (patternBitmap) {
        PictureTarget target;
        uint32_t colour = 0xFFFFFFFF;
        entry.picture = DecodePptBlip(deck_, index, PptPictureLook{}, target, colour);
        entry.transparentColor = colour;
    }
    return entry;
}

// The source is made with a default look, without crop or colour changes from any shape. The index
// is checked first, so an unknown picture gives null and no source is requested for it.
PageSource* PptSlidePictures::SourceFor(uint32_t index) {
    if (!LocateBlip(deck_, index)) return nullptr;
    return &GetPptPictureSource(deck_, index, PptPictureLook{});
}

}  // namespace kx
