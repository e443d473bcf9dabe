// The one place where an OfficeArt property id and value become fields of a slide shape. Both deck
// readers call these: the binary reader with the shape's property table, the package reader with
// DrawingML settings translated into the same ids.
#include <algorithm>

#include "base/units.h"
#include "graphics/bitmap/dib.h"
#include "graphics/mono_pattern.h"
#include "present/model/slide_model.h"
#include "present/model/slide_picture_store.h"
#include "shapes/shape_colors.h"

namespace kx {
namespace {

// OfficeArt property ids (MS-ODRAW).
enum PropertyId : uint32_t {
    // The ids fall into blocks, one to a setter: 0x81 to 0xBF go to SetTextProperty, 0x180 to
    // 0x190 to SetFillProperty, 0x1C0 to 0x1D7 to SetLineProperty except the two arrow ids, which
    // go to SetArrowHead, 0x200 to 0x211 to SetShadowProperty, and 327 to 336 to SetAdjustValue.
    kDxTextLeft = 0x81,
    kDyTextTop = 0x82,
    kDxTextRight = 0x83,
    kDyTextBottom = 0x84,
    kWrapText = 0x85,
    kTextProperty86 = 0x86,
    kAnchorText = 0x87,
    kTextFlow = 0x88,
    kFontDirection = 0x89,
    kTextDirection = 0x8B,
    kRotateText = 0xBD,
    kFitShapeToText = 0xBE,
    kFitTextToShape = 0xBF,
    kFillType = 0x180,
    kFillColor = 0x181,
    kFillOpacity = 0x182,
    kFillBackColor = 0x183,
    kFillBlip = 0x186,
    kFillAngle = 0x18B,
    kFillFocus = 0x18C,
    kFillToRight = 0x18F,
    kFillToBottom = 0x190,
    kLineColor = 0x1C0,
    kLineBackColor = 0x1C2,
    kLineType = 0x1C4,
    kLineWidth = 0x1CB,
    kLineMiterLimit = 0x1CC,
    kLineStyle = 0x1CD,
    kLineDashing = 0x1CE,
    kLineStartArrow = 0x1D0,
    kLineEndArrow = 0x1D1,
    kLineJoinStyle = 0x1D6,
    kLineEndCapStyle = 0x1D7,
    kShadowType = 0x200,
    kShadowColor = 0x201,
    kShadowHighlight = 0x202,
    kShadowOpacity = 0x204,
    kShadowOffsetX = 0x205,
    kShadowOffsetY = 0x206,
    kShadowSecondOffsetX = 0x207,
    kShadowSecondOffsetY = 0x208,
    // The six ids from here to kShadowPerspectiveY are consecutive, and SetShadowProperty uses the
    // distance from this one as an array index.
    kShadowScaleXToX = 0x209,
    kShadowPerspectiveY = 0x20E,
    kShadowWeight = 0x20F,
    kShadowOriginX = 0x210,
    kShadowOriginY = 0x211,
    kAdjustFirst = 327,
    kAdjustLast = 336,
};

// Master units (576 an inch, taken as 575 as the decks do) and EMU into twips.
int32_t MasterToTwips(int32_t v) {
    return MulDivRound(v, 1440, 575);
}
int32_t EmuToTwips(int32_t v) {
    // 914400 EMU make an inch of 1440 twips, so 635 EMU are one twip: an inset of 91440 becomes
    // 144.
    return MulDivDouble(v, 1440, 914400);
}
// Shadow offsets are kept in master units over 575.
int32_t ShadowOffset(int32_t v) {
    // Division truncates towards zero: 12700 becomes 22, and anything from -574 to 574 becomes 0,
    // which ClassifyShadow then treats as no offset.
    return v / 575;
}
// Turns a 16.16 fraction into 0 to 255: 65536 gives 255 and 32768 gives 127. The product is taken
// in 64 bits so that a large value cannot overflow before the clamp.
uint8_t FixedOpacity(int32_t v) {
    return uint8_t(std::clamp<int64_t>((int64_t{v} * 255) >> 16, 0, 255));
}

uint32_t DarkenColour(uint32_t c, int32_t p);
// `p` is a percentage, and 0 or less leaves the colour alone. Below 100 the work passes to the
// opposite function with the reciprocal: 50 becomes 10000 / 50 = 200. Since 1 to 99 always gives
// at least 101, the two functions hand over at most once.
uint32_t LightenColour(uint32_t c, int32_t p) {
    if (p <= 0) return c;
    if (p > 99) return ScaleColorBrightness(c, p);
    return DarkenColour(c, 10000 / p);
}
uint32_t DarkenColour(uint32_t c, int32_t p) {
    if (p <= 0) return c;
    if (p > 99) return DivideColorBrightness(c, p);
    return LightenColour(c, 10000 / p);
}

// fillBackColor with bit 28 set: a shade of the fill colour.
SlideRgb DerivedBackColor(SlideRgb fill, uint32_t value) {
    // Bits 8 to 15 choose the operation and bits 16 to 23 its strength, which becomes 0 to -100.
    // For 0x10800200 the operation is 2 and the amount 128 * 100 / -255 = -50, so a fill that has
    // a colour is lightened with 150.
    const int32_t operation = (value >> 8) & 0xFF;
    const int32_t amount = int32_t((value >> 16) & 0xFF) * 100 / -255;
    if (operation == 2) {
        // A fill equal to the default colour is shaded from white instead, with a percentage
        // between 0 and 100.
        if (fill == SlideRgb{}) return SlideRgb::FromWord(LightenColour(0xFFFFFF, amount + 100));
        return SlideRgb::FromWord(LightenColour(fill.Word(), amount + 200));
    }
    // The percentage runs from 300 at strength 0 down to 100 at strength 255, so DarkenColour
    // always divides here and never hands over.
    return SlideRgb::FromWord(DarkenColour(fill.Word(), (amount + 150) * 2));
}

SlideFillProps& EnsureFill(SlideShape& shape) {
    if (!shape.fill) shape.fill = std::make_unique<SlideFillProps>();
    // The flag is raised even when the fill already existed: it tells that the current record
    // touched the fill, until ResetShapeRecordFlags clears it.
    shape.fillCreated = 1;
    return *shape.fill;
}

void SetFillType(SlideShape& shape, SlideFillProps& fill, int32_t value) {
    // A gradient is only noted here. Angle, focus and colours may still follow, so the detail is
    // built later by FinishGradient, and gradientPending says that this is due.
    auto gradient = [&](int32_t style) {
        fill.kind = SlideFillKind::Gradient;
        fill.gradientStyle = style;
        shape.gradientPending = 1;
    };
    switch (value) {
        case 0:
            fill.kind = SlideFillKind::Solid;
            break;
        case 1:
            fill.kind = SlideFillKind::Pattern;
            break;
        case 2:
            fill.kind = SlideFillKind::Texture;
            break;
        case 3:
            fill.kind = SlideFillKind::Picture;
            break;
        case 4:
        case 7:
        case 8:
            gradient(1);
            break;
        case 5:
            gradient(5);
            break;
        case 6:
            gradient(6);
            break;
        case 9:
            // The fill's kind stays as it was; only the shape is marked.
            shape.followBackground = 1;
            break;
        default:
            break;
    }
}

void SetFillAngle(SlideFillProps& fill, int32_t value) {
    // Styles 5 and 6 take no angle. The style must already be set, so the fill type has to come
    // before the angle.
    if (fill.gradientStyle == 5 || fill.gradientStyle == 6) return;
    // The angle is 16.16 degrees and only its signed whole part counts: 0xFFA60000 reads as -90.
    // Angles not listed keep the style that the type gave.
    switch (int16_t(uint32_t(value) >> 16)) {
        case -90:
            fill.gradientStyle = 2;
            break;
        case -45:
            fill.gradientStyle = 4, fill.gradientVariant = 1;
            break;
        case -135:
            fill.gradientStyle = 3;
            break;
        default:
            break;
    }
}

void SetFillFocus(SlideFillProps& fill, int32_t value) {
    // The same focus means a different variant for each style, so type and angle must be applied
    // first, as ascending ids do. Focus 50 gives variant 3 for style 1 and 4 for the others; focus
    // 100 gives 2 for style 4 and 1 for the others.
    const int32_t style = fill.gradientStyle;
    if (value == 50)
        fill.gradientVariant = style == 1 ? 3 : 4;
    else if (value == 100)
        fill.gradientVariant = style == 4 ? 2 : 1;
    else
        fill.gradientVariant = style == 1 ? 4 : style == 6 ? 2 : 3;
}

void SetFillBlip(SlideFillProps& fill, uint32_t index, SlidePictureStore* pictures) {
    if (!pictures) return;
    // The fill type must have been applied before the picture: a solid or gradient fill falls
    // through both branches below and takes nothing from the entry.
    const bool pattern = fill.kind == SlideFillKind::Pattern;
    std::optional<BlipInfo> entry = pictures->DescribeBlip(index, pattern);
    // An index that the store cannot describe leaves the fill as it was.
    if (!entry) return;
    if (fill.kind == SlideFillKind::Texture || fill.kind == SlideFillKind::Picture) {
        auto detail = std::make_unique<SlideFillDetail>();
        detail->kind = fill.kind;
        detail->pictureKind = entry->kind;
        detail->transparentColor = entry->transparentColor;
        detail->byteSize = entry->byteSize;
        detail->reserved = entry->reserved;
        // A picture that came with the entry moves into the detail; otherwise the fill keeps the
        // store's source for the index.
        if (entry->picture)
            detail->picture = std::move(entry->picture);
        else
            fill.source = pictures->SourceFor(index);
        // -1 stands for not yet in any page's image list, the same value that appendMasterPages
        // puts back before each page.
        detail->pageImageIndex = -1;
        detail->fromPictureStore = 1;
        fill.SetDetail(std::move(detail));
    } else if (pattern) {
        auto detail = std::make_unique<SlideFillDetail>();
        detail->kind = SlideFillKind::Pattern;
        detail->pattern = std::make_unique<SlidePattern>();
        // The return value is not needed: a bitmap that matches no preset leaves the pattern's
        // index at its initial value.
        if (entry->picture) MatchFillPattern(*detail->pattern, entry->picture.get());
        // The colours are taken as they stand now, so both must be set before the picture; a later
        // colour setting does not reach this pattern.
        detail->pattern->foreground = fill.color;
        detail->pattern->background = fill.backColor;
        fill.SetDetail(std::move(detail));
    }
}

int32_t ArrowKind(int32_t officeArtKind, int32_t stored) {
    // Maps 0 to 5 onto the model's own numbering, so 2 becomes 4 and 5 becomes 3. Any other kind
    // keeps what the shape already has.
    static constexpr int32_t kKinds[] = {1, 2, 4, 5, 6, 3};
    return officeArtKind >= 0 && officeArtKind < 6 ? kKinds[officeArtKind] : stored;
}
int32_t ArrowSize(int32_t widthCode, int32_t lengthCode) {
    // Codes outside 0 to 2 count as 1. The result runs from 1 to 9 with the width as the coarse
    // step: width 2 and length 0 give 7, and two invalid codes give 5.
    auto code = [](int32_t v) { return v < 0 || v > 2 ? 1 : v; };
    return 1 + code(lengthCode) + 3 * code(widthCode);
}

}  // namespace

void SlideShape::SetLineDash(SlideLineProps& line, int32_t dash) {
    // The exact dash is kept beside a coarser category; a dash outside 1 to 8 is still stored,
    // with category 0.
    line.dash = dash;
    switch (dash) {
        case 1:
            line.dashCategory = 1;
            break;
        case 2:
        case 3:
            line.dashCategory = 3;
            break;
        case 4:
        case 6:
            line.dashCategory = 2;
            break;
        case 5:
        case 7:
            line.dashCategory = 4;
            break;
        case 8:
            line.dashCategory = 5;
            break;
        default:
            line.dashCategory = 0;
            break;
    }
}

void SlideShape::SetLineProperty(SlideLineProps& line, uint32_t id, int32_t value) {
    // Indexed by the property's value, 0 to 10, and giving the dash numbers that SetLineDash
    // expects: value 4 becomes dash 8, which falls in category 5.
    static constexpr int32_t kDashes[] = {1, 4, 2, 5, 8, 3, 4, 6, 5, 7, 8};
    switch (id) {
        case kLineColor:
            line.color = SlideRgb::FromWord(uint32_t(value));
            break;
        case kLineBackColor:
            line.backColor = SlideRgb::FromWord(uint32_t(value));
            break;
        case kLineType:
            line.lineType = value;
            break;
        case kLineWidth:
            // EMU to points, 12700 each. The floating divisor keeps fractions: 9525 gives 0.75.
            line.width = value / 12700.0;
            break;
        case kLineMiterLimit:
            line.miterLimit = value;
            break;
        case kLineStyle:
            // The flag records that a style was given even if the value is out of range, in which
            // case the earlier compound style stays. Dashing below works the same way.
            line.styleSet = 1;
            if (value >= 0 && value <= 4) line.compoundStyle = value + 1;
            break;
        case kLineDashing:
            line.dashSet = 1;
            if (value >= 0 && value <= 10) SetLineDash(line, kDashes[value]);
            break;
        case kLineJoinStyle:
            // Stored one higher than in the file, so 0 to 2 become 1 to 3.
            if (value >= 0 && value <= 2) line.join = value + 1;
            break;
        case kLineEndCapStyle:
            line.endCap = value;
            break;
        default:
            break;
    }
}

void SlideShape::SetFillProperty(uint32_t id, int32_t value, SlidePictureStore* pictures) {
    // Runs before the id is looked at, so even an id that the switch ignores creates the fill and
    // marks it.
    SlideFillProps& f = EnsureFill(*this);
    switch (id) {
        case kFillType:
            SetFillType(*this, f, value);
            break;
        case kFillColor:
            f.color = SlideRgb::FromWord(uint32_t(value));
            break;
        case kFillOpacity:
            f.opacity = FixedOpacity(value);
            break;
        case kFillBackColor:
            // With bit 28 set the word is a recipe and not a colour. It is worked out from the
            // fill colour at this moment, so kFillColor has to be applied first.
            f.backColor = (value & (1 << 28)) ? DerivedBackColor(f.color, uint32_t(value))
                                              : SlideRgb::FromWord(uint32_t(value));
            break;
        case kFillBlip:
            SetFillBlip(f, uint32_t(value), pictures);
            break;
        case kFillAngle:
            SetFillAngle(f, value);
            break;
        case kFillFocus:
            SetFillFocus(f, value);
            break;
        case kFillToRight:
            // The value is not looked at; the presence of the property is enough. For style 5
            // these two ids together pick the variant: right alone gives 2, bottom alone 3, and
            // right followed by bottom 4, which is why bottom must come second.
            if (f.gradientStyle == 5) f.gradientVariant = 2;
            break;
        case kFillToBottom:
            if (f.gradientStyle == 5) f.gradientVariant = f.gradientVariant == 2 ? 4 : 3;
            break;
        default:
            break;
    }
}

void SlideShape::FinishGradient(int32_t angle) {
    SlideFillProps& f = EnsureFill(*this);
    // Whole degrees refine only the plain style 1. A style that SetFillAngle has already changed
    // is kept, and its colours are not exchanged.
    if (f.gradientStyle == 1) {
        if (angle == 45)
            f.gradientStyle = 3;
        else if (angle == 135)
            f.gradientStyle = 4;
        else if (angle == 90 || angle == -90)
            f.gradientStyle = 2;
        // 90 and -90 share style 2; exchanging the colours tells the two directions apart.
        if (angle == -90) std::swap(f.color, f.backColor);
    }
    auto detail = std::make_unique<SlideFillDetail>();
    detail->kind = SlideFillKind::Gradient;
    detail->gradient = std::make_unique<SlideGradient>();
    SlideGradient& g = *detail->gradient;
    // The detail takes a copy of style, variant and colours, so this must run after the last fill
    // property has been applied.
    g.style = f.gradientStyle, g.variant = f.gradientVariant, g.color1 = f.color, g.color2 = f.backColor;
    f.SetDetail(std::move(detail));
    gradientPending = 0;
}

void SlideShape::SetShadowProperty(uint32_t id, int32_t value) {
    if (!shadow) shadow = std::make_unique<SlideShadowProps>();
    shadowCreated = 1;
    SlideShadowProps& s = *shadow;
    // The order must follow the ids from kShadowScaleXToX on, because the default case indexes it
    // by distance: 0x20C is 3 further and reaches scaleYToY.
    int32_t* const scales[] = {&s.scaleXToX, &s.scaleYToX,    &s.scaleXToY,
                               &s.scaleYToY, &s.perspectiveX, &s.perspectiveY};
    switch (id) {
        case kShadowType:
            // An unknown type keeps the earlier one, since ClassifyShadow chooses its rules by
            // this field.
            if (value >= 0 && value <= 5) s.type = value;
            break;
        case kShadowColor:
            s.color = SlideRgb::FromWord(uint32_t(value));
            break;
        case kShadowHighlight:
            s.highlight = SlideRgb::FromWord(uint32_t(value));
            break;
        case kShadowOpacity:
            s.opacity = FixedOpacity(value);
            break;
        case kShadowOffsetX:
            s.offsetX = ShadowOffset(value);
            break;
        case kShadowOffsetY:
            s.offsetY = ShadowOffset(value);
            break;
        case kShadowSecondOffsetX:
            s.secondOffsetX = ShadowOffset(value);
            break;
        case kShadowSecondOffsetY:
            s.secondOffsetY = ShadowOffset(value);
            break;
        case kShadowWeight:
            s.weight = value;
            break;
        case kShadowOriginX:
            s.originX = MasterToTwips(value);
            break;
        case kShadowOriginY:
            s.originY = MasterToTwips(value);
            break;
        default:
            // The range test comes before the subtraction, so an unknown id cannot index outside
            // the six pointers.
            if (id >= kShadowScaleXToX && id <= kShadowPerspectiveY)
                *scales[id - kShadowScaleXToX] = MasterToTwips(value);
            break;
    }
}

void SlideShape::SetArrowHead(uint32_t id, int32_t kind, int32_t widthCode, int32_t lengthCode) {
    if (!arrows) arrows = std::make_unique<SlideArrowHeads>();
    arrowsCreated = 1;
    if (id == kLineStartArrow) {
        // An unknown kind keeps the stored one, but the size is replaced in either case.
        arrows->startKind = ArrowKind(kind, arrows->startKind);
        arrows->startSize = ArrowSize(widthCode, lengthCode);
    } else if (id == kLineEndArrow) {
        arrows->endKind = ArrowKind(kind, arrows->endKind);
        arrows->endSize = ArrowSize(widthCode, lengthCode);
    }
}

// Each inset goes to this shape's own frame: a shape that gives only some insets keeps its
// defaults for the others rather than taking another shape's.
void SlideShape::SetTextProperty(uint32_t id, int32_t value) {
    // Unlike fill, shadow and arrows, a missing text frame is not created: the setting is dropped.
    if (!text) return;
    SlideTextFrame& t = *text;
    switch (id) {
        case kDxTextLeft:
            t.insetLeft = EmuToTwips(value);
            break;
        case kDyTextTop:
            t.insetTop = EmuToTwips(value);
            break;
        case kDxTextRight:
            t.insetRight = EmuToTwips(value);
            break;
        case kDyTextBottom:
            t.insetBottom = EmuToTwips(value);
            break;
        case kWrapText:
            // Only 2 turns wrapping off. The other values from 0 to 4 turn it on, and anything
            // else leaves it unchanged.
            if (value == 2)
                t.wrap = 0;
            else if (value >= 0 && value <= 4)
                t.wrap = 1;
            break;
        case kTextProperty86:
            t.property86 = value;
            break;
        case kAnchorText:
            // The anchor is stored one higher than the file's value, 0 to 9 becoming 1 to 10.
            if (value >= 0 && value <= 9) t.anchor = TextAnchor(value + 1);
            break;
        case kTextFlow:
            t.verticalFlow = value != 0;
            break;
        case kFontDirection:
            t.fontDirection = value;
            break;
        case kTextDirection:
            t.textDirection = value;
            break;
        case kRotateText:
            // This flag and the two after it can only be switched on here; a value of 0 keeps what
            // was set before.
            t.rotateText = value != 0 ? 1 : t.rotateText;
            break;
        case kFitShapeToText:
            t.fitShapeToText = value != 0 ? 1 : t.fitShapeToText;
            break;
        case kFitTextToShape:
            t.fitTextToShape = value != 0 ? 1 : t.fitTextToShape;
            break;
        default:
            break;
    }
}

void SlideShape::SetAdjustValue(uint32_t id, int32_t value) {
    if (id < kAdjustFirst || id > kAdjustLast) return;
    adjust[id - kAdjustFirst] = value;
    // Marks the slot as given, so that an explicit 0 differs from a value that never came. Id 327
    // fills slot 0 and id 336 slot 9.
    adjustSet[id - kAdjustFirst] = 1;
}

namespace {

// Perspective shadows without an x offset: their preset and offsets follow the signs of the
// y-to-x scale a, the y-to-y scale b and the y perspective c.
void ClassifyPerspective(SlideShadowProps& s) {
    // Only the low 16 bits of the two scales are read, as signed numbers; the perspective keeps
    // its full width.
    const int32_t a = int16_t(s.scaleYToX), b = int16_t(s.scaleYToY), c = s.perspectiveY;
    struct Row {
        int sa, sb, sc;  // -1 below 0, 0 zero, 1 above 0
        int32_t preset;
        bool negateX, keepY, negateY;
    };
    // Sign combinations that have no row leave preset and offsets unchanged.
    static constexpr Row kRows[] = {
        {1, 1, 0, 3, true, false, true},    {-1, 1, 0, 4, true, false, true},
        {1, -1, 0, 7, true, false, true},   {-1, -1, 0, 8, true, false, true},
        {1, 0, -1, 11, true, false, false}, {-1, 0, -1, 12, true, false, false},
        {1, -1, -1, 15, true, false, true}, {-1, -1, -1, 16, true, false, true},
        {0, 1, -1, 19, false, true, false}, {0, -1, 0, 20, false, true, false},
        {1, 1, -1, 21, true, true, false},
    };
    auto sign = [](int32_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; };
    for (const Row& row : kRows) {
        if (sign(a) != row.sa || sign(b) != row.sb || sign(c) != row.sc) continue;
        s.preset = row.preset;
        // The scales stand in for the missing offsets. With a = 2000, b = -1500 and c = 0 the row
        // for preset 7 applies: x becomes -2000 / 575 = -3 and y becomes 1500 / 575 = 2.
        s.offsetX = row.negateX ? ShadowOffset(-a) : 0;
        s.offsetY = row.keepY ? ShadowOffset(b) : row.negateY ? ShadowOffset(-b) : 0;
        return;
    }
}

}  // namespace

void ClassifyShadow(SlideShape& shape) {
    if (!shape.shadow) return;
    SlideShadowProps& s = *shape.shadow;
    const int32_t ox = s.offsetX, oy = s.offsetY;
    switch (s.type) {
        case 1:
            s.preset = 13;
            break;
        case 0:
            // Each of the four presets needs both offsets to be non-zero. If either is 0, for
            // example 22 and 0, the last branch gives 14.
            if (ox < 0 && oy < 0)
                s.preset = 1;
            else if (ox > 0 && oy < 0)
                s.preset = 2;
            else if (oy > 0 && ox < 0)
                s.preset = 5;
            else if (oy > 0 && ox > 0)
                s.preset = 6;
            else
                s.preset = 14;
            break;
        case 5:
            // Offsets of mixed sign, or with a zero among them, keep the preset that the shadow
            // had.
            if (ox >= 1 && oy >= 1)
                s.preset = 17;
            else if (ox < 0 && oy < 0)
                s.preset = 18;
            break;
        case 2:
            // With an x offset the origin's signs decide, and mixed signs change nothing. Without
            // one, ClassifyPerspective decides and may also rewrite the offsets.
            if (ox != 0) {
                if (s.originX < 0 && s.originY < 0)
                    s.preset = 9;
                else if (s.originX >= 1 && s.originY >= 1)
                    s.preset = 10;
            } else {
                ClassifyPerspective(s);
            }
            break;
        default:
            break;
    }
}

int32_t FixedToDegrees(int32_t fixed) {
    // The fraction is cut off towards zero, so -45.5 degrees becomes -45 and then 315. Exactly 360
    // stays 360, while 450 becomes 90.
    int32_t degrees = fixed / 65536;
    if (degrees > 360) degrees %= 360;
    if (degrees < 0) degrees += 360;
    return degrees;
}

void ResetShapeRecordFlags(SlideShape& shape, uint32_t shapeFlags) {
    // Only the marks are cleared. Fill, shadow and arrow objects that the shape already holds
    // stay, and a mark raised later shows that a setter was called after this point.
    shape.shadowCreated = shape.fillCreated = shape.arrowsCreated = 0;
    shape.gradientPending = 0;
    shape.flags = shapeFlags;
}

bool ShapeTypeIsNotPictureFrame(int32_t shapeType) {
    return shapeType != 75;
}

bool ShapeTypeIsFillable(int32_t shapeType) {
    // Types from 256 up are fillable without consulting the list below.
    if (shapeType >= 256) return true;
    switch (shapeType) {
        case 19:
        case 20:
        case 74:
        case 75:
        case 185:
        case 186:
            return false;
        default:
            return !(shapeType >= 32 && shapeType <= 40) && !(shapeType >= 85 && shapeType <= 88);
    }
}

// A colour-table count above 256 is malformed, never an address: such a bitmap matches nothing.
uint32_t MatchFillPattern(SlidePattern& pattern, const Dib* bitmap) {
    // All tests come before any pixel is read, the null test first. Requiring a height of at least
    // 8 also turns away negative heights, which mark top-down bitmaps, so the row arithmetic below
    // can assume bottom-up storage.
    if (!bitmap || bitmap->biSize != kDibHeaderSize || bitmap->biBitCount != 1 || bitmap->biWidth != 8 ||
        bitmap->biHeight < 8 || bitmap->biClrUsed > 256)
        return kSlideUnset;
    const size_t stride = GetDibRowStride(*bitmap);
    const uint8_t* bits = GetDibBits(*bitmap);
    uint8_t rows[8];
    for (size_t i = 0; i < 8; ++i)
        rows[i] = bits[stride * (size_t(bitmap->biHeight) - 1 - i)];
    const int code = PresetPatternCode(rows);
    // Without a match the pattern is not touched, and the caller gets the same answer as for an
    // unsuitable bitmap.
    if (code == kNoPresetPattern) return kSlideUnset;
    pattern.index = uint32_t(code);
    return pattern.index;
}

}  // namespace kx
