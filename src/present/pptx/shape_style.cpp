/*
 * Turns a shape node's line, fill, geometry, shadow and picture into the properties of a
 * SlideShape. ApplyLineFillAndGeometry tries the node's own settings and the theme entries its
 * style refers to; when neither applied anything and the caller allows it, it calls itself on the
 * matching placeholder of the layout, then of the master. ApplyShadow and ApplyPicture are
 * separate steps and leave the shape as it was when they find nothing to show. Colours resolve
 * through sources taken from the slide, except for a master's background, which uses the master's
 * own mapping.
 */
#include "present/pptx/shape_style.h"

#include <optional>

#include "base/checked.h"
#include "base/math.h"
#include "graphics/bitmap/color.h"
#include "image/image_type.h"
#include "ooxml/opc/opc_picture_part.h"
#include "present/pptx/pptx_slide.h"
#include "present/pptx/slide_background.h"
#include "present/pptx/text_sources.h"
#include "present/pptx/utf16_text.h"

namespace kx {

namespace {

// OfficeArt property ids.
enum : uint32_t {
    kFillType = 0x180,
    kFillColor = 0x181,
    kFillOpacity = 0x182,
    kShadowType = 0x200,
    kShadowColor = 0x201,
    kShadowOpacity = 0x204,
    kShadowOffsetX = 0x205,
    kShadowOffsetY = 0x206,
    kLineColor = 0x1C0,
    kLineBackColor = 0x1C2,
    kLineWidth = 0x1CB,
    kLineStyle = 0x1CD,
    kLineDashing = 0x1CE,
    kLineStartArrowhead = 0x1D0,
    kLineEndArrowhead = 0x1D1,
    // Adjust value i goes to id 327 + i; with ten slots the ids run from 327 to 336.
    kFirstAdjustValue = 327,
};

// fillType values.
enum : int32_t { kFillSolid = 0, kFillPattern = 1, kFillTexture = 2, kFillPicture = 3, kFillShade = 4 };
enum : int32_t { kFillBackground = 9 };

// 9525 EMU is three quarters of a point, at 12700 EMU to the point.
constexpr int32_t kDefaultLineWidth = 9525;  // EMU
constexpr int32_t kFixedOne = 65536;
constexpr int32_t kAdjustValueSlots = 10;

template <class T>
struct Keyword {
    std::string_view name;
    T value;
};

// Matches the whole name exactly, case included. An empty or unknown name gives nullopt, so each
// caller picks its own fallback.
template <class T, size_t N>
std::optional<T> Lookup(const Keyword<T> (&table)[N], std::string_view name) {
    for (const Keyword<T>& entry : table)
        if (entry.name == name) return entry.value;
    return std::nullopt;
}

constexpr Keyword<int32_t> kCompoundStyles[] = {
    {"sng", 0}, {"dbl", 1}, {"thickThin", 2}, {"thinThick", 3}, {"tri", 4},
};
constexpr Keyword<int32_t> kDashes[] = {
    {"solid", 0}, {"sysDash", 1}, {"sysDot", 2},  {"sysDashDot", 3}, {"sysDashDotDot", 4}, {"dot", 5},
    {"dash", 6},  {"lgDash", 7},  {"dashDot", 8}, {"lgDashDot", 9},  {"lgDashDotDot", 10},
};
constexpr Keyword<int32_t> kArrowKinds[] = {
    {"none", 0}, {"triangle", 1}, {"stealth", 2}, {"diamond", 3}, {"oval", 4}, {"arrow", 5},
};
constexpr Keyword<int32_t> kArrowSizes[] = {{"sm", 0}, {"med", 1}, {"lg", 2}};

// Scales 0..255 to 16.16 fixed point: 255 gives 65536, and 128 gives 32896 because the division
// drops the fraction.
int32_t OpacityOf(uint8_t alpha) {
    return int32_t(alpha) * kFixedOne / 255;
}

// A reference whose index stands for no entry of the style matrix comes back as null, so callers
// need only one test to know whether a theme style applies.
const StyleMatrixRef* ReferenceOf(const ShapeNode& node, StyleRefKind kind) {
    const StyleMatrixRef* reference = node.style() ? node.style()->find(kind) : nullptr;
    return reference && StyleMatrixEntry(reference->index) >= 0 ? reference : nullptr;
}

// The first run with text of a WordArt shape, whose outline and fill the shape takes.
const RunProperties* FirstTextRun(const ShapeNode& node) {
    // The search stops at the first run that has text, even if that run has no properties, so null
    // can also mean that such a run was found.
    const TextBody* body = TextBodyOf(&node);
    if (!body) return nullptr;
    for (const auto& paragraph : body->paragraphs)
        for (const TextRun& run : paragraph->runs)
            if (!run.text.empty()) return run.properties.get();
    return nullptr;
}

Rgb ReferenceColor(const StyleMatrixRef* reference, const ColorSources& colors) {
    if (!reference || !reference->color) return {};
    return ResolveFillColor(*reference->color, colors).value_or(Rgb{});
}

// An unknown or empty type leaves the shape's arrowhead alone, while "none" is a known kind and is
// written as 0. A size that is not named is passed as -1.
void SetArrowHead(SlideShape& shape, const LineEnd& end, uint32_t id) {
    const std::optional<int32_t> kind = Lookup(kArrowKinds, end.type);
    if (!kind) return;
    shape.SetArrowHead(id, *kind, Lookup(kArrowSizes, end.width).value_or(-1),
                       Lookup(kArrowSizes, end.length).value_or(-1));
}

void SetGradient(SlideShape& shape, GradientFill& gradient, const ColorSources& colors, Rgb base) {
    // This has to come first: the next line dereferences shape.fill, which the call is relied on
    // to have created.
    shape.SetFillProperty(kFillType, kFillShade);
    SlideFillProps& fill = *shape.fill;
    shape.gradientPending = 0;
    const ShadeStyle shade = gradient.toShadeStyle();
    // A stop without a colour, or with one that cannot be resolved, takes the base colour, so a
    // gradient always has two colours to write.
    auto stopColor = [&](size_t i) {
        const auto& stop = gradient.stops[i];
        return stop.color ? ResolveFillColor(*stop.color, colors, base).value_or(base) : base;
    };
    // Only the first two stop colours are kept. A single stop is used for both, which gives an
    // even fill, and with no stops both are the base colour.
    const size_t stops = gradient.stops.size();
    const Rgb first = stops > 0 ? stopColor(0) : base;
    const Rgb second = stops > 1 ? stopColor(1) : first;
    // For red, white, red the third stop equals the first, so variant 1 becomes 3 and any other
    // variant becomes 4; the two colours stay red and white.
    int32_t variant = shade.variant;
    // A gradient that comes back to its first colour is drawn mirrored.
    if (stops >= 3 && stopColor(2) == first) variant = shade.variant == 1 ? 3 : 4;
    auto detail = std::make_unique<SlideGradient>();
    // The style, variant and colours go into both the detail object and the plain fill fields; a
    // change to one must be made to the other too.
    detail->style = fill.gradientStyle = shade.style;
    detail->variant = fill.gradientVariant = variant;
    detail->color1 = fill.color = ToSlideRgb(first);
    detail->color2 = fill.backColor = ToSlideRgb(second);
    auto holder = std::make_unique<SlideFillDetail>();
    holder->kind = SlideFillKind::Gradient;
    holder->gradient = std::move(detail);
    fill.kind = SlideFillKind::Gradient;
    fill.SetDetail(std::move(holder));
    fill.opacity = gradient.alpha(colors.scheme, colors.mapping);
}

void SetPattern(SlideShape& shape, PatternFill& pattern, const ColorSources& colors, Rgb base) {
    shape.SetFillProperty(kFillType, kFillPattern);
    SetPatternFill(*shape.fill, pattern, colors, base);
}

void MoveGeometry(SlideShape& shape, ShapeProperties& properties) {
    // Values beyond the tenth are dropped, which keeps the ids below inside the adjust value
    // range.
    const size_t adjustCount = std::min<size_t>(properties.adjustValues.size(), kAdjustValueSlots);
    for (size_t i = 0; i < adjustCount; ++i)
        shape.SetAdjustValue(kFirstAdjustValue + uint32_t(i), properties.adjustValues[i].value);
    ShapeGeometry* geometry = properties.customGeometry.get();
    if (!geometry) return;
    Vector<ShapeKeyedValue> pairs;
    if (geometry->pathBox)
        pairs.emplace_back(std::in_place_index<0>,
                           std::array<int32_t, 4>{geometry->pathBox->left, geometry->pathBox->top,
                                                  geometry->pathBox->right, geometry->pathBox->bottom});
    // The explicit index selects the variant alternative by position, so each list keeps its
    // meaning even where element types agree or convert.
    pairs.emplace_back(std::in_place_index<1>, std::move(geometry->guides));
    pairs.emplace_back(std::in_place_index<2>, std::move(geometry->vertices));
    pairs.emplace_back(std::in_place_index<3>, std::move(geometry->segments));
    if (!geometry->fillModes.empty())
        pairs.emplace_back(std::in_place_index<6>, std::move(geometry->fillModes));
    auto values = std::make_unique<ShapeKeyedValues>();
    values->SetFromPairs(pairs, true);
    shape.keyedValues = std::move(values);
}

// The colour a picture shows as transparent: the source of a leading colour change whose target
// is fully transparent and that compares no alpha; kNoColor for the picture's own.
uint32_t TransparentColorOf(const BlipFill& blip, const PptxSlide& slide) {
    // effects.front() is read only when the flag says that a colour change leads the list; on an
    // empty list it would be undefined.
    Effect* change = blip.leadsWithColorChange ? blip.effects.front().get() : nullptr;
    if (!change || change->useAlpha || !change->toColor) return kNoColor;
    const ColorSources colors = ColorSourcesOf(slide);
    // Only a target with alpha 0 makes the source colour transparent. A change from white to a
    // half-transparent white is a recolouring, and gives kNoColor here.
    if (change->toColor->alpha(colors.scheme, colors.mapping) != 0) return kNoColor;
    const std::optional<Rgb> from = ResolveFillColor(change->color, colors);
    return from ? ColorWord(*from) : kNoColor;
}

// A shape that shows the background takes the slide's; where neither the slide nor its layout
// gives one, the slide shows its master's page, so the shape takes the master's background in the
// master's colours.
void FillWithMasterBackground(SlideShape& shape, const PptxSlide& slide) {
    if (slide.isMaster() || slide.background) return;
    PptxPartEntry* master = slide.masterEntry();
    if (!master || !master->background) return;
    const ColorSources colors{.scheme = slide.colorScheme(),
                              .mapping = master->hasColorMapping ? &master->colorMapping : nullptr};
    // When the background yields no fill, the shape keeps the one it has, with the background fill
    // type its caller set.
    if (auto fill = master->background->makeFill(slide.theme(), colors)) shape.fill = std::move(fill);
}

// The line, fill and geometry of the layout's placeholder, else of the master's: whether one
// applied anything; nothing when neither placeholder stands.
std::optional<bool> InheritLineFill(SlideShape& shape, PptxSlide& slide, const ShapeNode& node) {
    // The caller must have checked hasPlaceholder, since the result is dereferenced without a
    // test.
    const PlaceholderInfo& info = *node.getPlaceholder();
    const ShapeNode* source = nullptr;
    if (!slide.isMaster() && node.origin == 0) source = FindPlaceholder(slide.ownEntry(), info, false);
    // Passing false for inherit ends the search after one level, and the comparison with node
    // keeps a placeholder from inheriting from itself. A layout placeholder that applied nothing
    // lets the search go on to the master.
    if (source && source != &node && ApplyLineFillAndGeometry(shape, slide, *source, false)) return true;
    source = slide.isMaster() ? nullptr : FindPlaceholder(slide.masterEntry(), info, true);
    if (source && source != &node) return ApplyLineFillAndGeometry(shape, slide, *source, false);
    return std::nullopt;
}

}  // namespace

bool ApplyLine(SlideShape& shape, const PptxSlide& slide, const Line* line, const StyleMatrixRef* reference,
               const ColorSources& colors) {
    // An explicit noFill ends the matter before the theme is asked; otherwise a style reference
    // would bring back a line that the shape turned off.
    if (line && line->fill && line->fill->kind() == DmlFillKind::None) return false;
    const Line* styleLine = nullptr;
    if (reference) {
        const ThemePartReader* theme = slide.theme();
        styleLine = theme ? theme->lineStyleAt(StyleMatrixEntry(reference->index)) : nullptr;
    }
    std::optional<Rgb> color, back;
    if (line && line->fill) {
        color = ResolveFillColor(*line->fill, colors);
        Rgb second;
        if (line->fill->resolveSecondColor(second, colors.scheme, colors.mapping)) back = second;
    }
    // The line's own colour wins. Without one, the theme line's colour is resolved with the
    // reference's colour as base, so a theme line that gives no colour of its own takes the
    // reference's. Both false returns happen before anything is written to shape.line.
    if (!color) {
        if (!styleLine || (styleLine->fill && styleLine->fill->kind() == DmlFillKind::None)) return false;
        const Rgb base = ReferenceColor(reference, colors);
        color = styleLine->fill ? ResolveFillColor(*styleLine->fill, colors, base).value_or(base) : base;
    }
    SlideShape::SetLineProperty(shape.line, kLineColor, int32_t(ColorWord(*color)));
    SlideShape::SetLineProperty(shape.line, kLineBackColor,
                                int32_t(ColorWord(back.value_or(Rgb{255, 255, 255}))));
    // Each attribute falls back separately, so a line that gives only a width still takes its
    // compound style from the theme. A name that is present but unknown does not fall back to the
    // theme; it becomes 0, the single line.
    auto pick = [&](OpcString Line::*field) -> std::string_view {
        if (line && !(line->*field).empty()) return line->*field;
        if (styleLine && !(styleLine->*field).empty()) return styleLine->*field;
        return {};
    };
    SlideShape::SetLineProperty(shape.line, kLineStyle,
                                Lookup(kCompoundStyles, pick(&Line::compound)).value_or(0));
    std::string_view dash = line ? DashNameOf(*line) : std::string_view();
    if (dash.empty() && styleLine) dash = DashNameOf(*styleLine);
    SlideShape::SetLineProperty(shape.line, kLineDashing, Lookup(kDashes, dash).value_or(0));
    // The line's own width comes first, then the theme line's, then the default. A width given as
    // 0 counts as given, because the optional is tested and not its value.
    const int32_t width = line && line->width             ? *line->width
                          : styleLine && styleLine->width ? *styleLine->width
                                                          : kDefaultLineWidth;
    SlideShape::SetLineProperty(shape.line, kLineWidth, width);
    // An end with type "none" is not empty, so it overrides an arrowhead of the theme line; an end
    // without a type leaves the choice to the theme.
    auto end = [&](LineEnd Line::*field) -> const LineEnd* {
        if (line && !(line->*field).type.empty()) return &(line->*field);
        return styleLine ? &(styleLine->*field) : nullptr;
    };
    if (const LineEnd* head = end(&Line::head)) SetArrowHead(shape, *head, kLineStartArrowhead);
    if (const LineEnd* tail = end(&Line::tail)) SetArrowHead(shape, *tail, kLineEndArrowhead);
    return true;
}

// Returns true when the fill settles the matter, including an explicit noFill, and false when the
// caller may look elsewhere. The reference should be null when a fill is passed: base is read from
// the reference only when there is no fill.
bool ApplyFill(SlideShape& shape, PptxSlide& slide, Fill* fill, const StyleMatrixRef* reference,
               const ColorSources& colors) {
    Rgb base;
    if (!fill && reference) {
        const ThemePartReader* theme = slide.theme();
        const int32_t entry = StyleMatrixEntry(reference->index);
        constexpr int32_t kBackgroundStyles = 1000;
        // Indexes above 1000 select the theme's background fills and the rest its ordinary fills:
        // 1002 goes to the background list, 2 to the ordinary one.
        if (theme)
            fill = reference->index > kBackgroundStyles ? theme->backgroundFillStyleAt(entry)
                                                        : theme->fillStyleAt(entry);
        base = ReferenceColor(reference, colors);
    }
    if (!fill) return false;
    switch (fill->kind()) {
        case DmlFillKind::Solid: {
            const std::optional<Rgb> color = ResolveFillColor(*fill, colors, base);
            // The colour is resolved before the first write, so a failure leaves the shape's fill
            // untouched.
            if (!color) return false;
            shape.SetFillProperty(kFillType, kFillSolid);
            shape.SetFillProperty(kFillColor, int32_t(ColorWord(*color)));
            shape.SetFillProperty(kFillOpacity, OpacityOf(fill->alpha(colors.scheme, colors.mapping)));
            return true;
        }
        case DmlFillKind::Picture: {
            auto& blip = static_cast<BlipFill&>(*fill);
            shape.SetFillProperty(kFillType, blip.tiled ? kFillTexture : kFillPicture);
            // With a theme reference the colour behind the picture is the reference's; a picture
            // fill given directly gets white.
            shape.fill->color = reference ? ToSlideRgb(base) : SlideRgb{255, 255, 255};
            SetPictureFill(*shape.fill, *slide.package(), blip, DuotoneOf(blip, colors, base));
            shape.SetFillProperty(kFillOpacity, OpacityOf(blip.alpha(colors.scheme, colors.mapping)));
            return true;
        }
        case DmlFillKind::Gradient:
            SetGradient(shape, static_cast<GradientFill&>(*fill), colors, base);
            return true;
        case DmlFillKind::Pattern:
            SetPattern(shape, static_cast<PatternFill&>(*fill), colors, base);
            return true;
        case DmlFillKind::None:
            return true;  // an explicit noFill is a choice, not something to inherit
        default:
            return false;
    }
}

// The result says whether a line, fill or background choice was found, which is what decides on
// inheritance. Geometry does not count: a placeholder that only changes its outline still inherits
// line and fill.
bool ApplyLineFillAndGeometry(SlideShape& shape, PptxSlide& slide, const ShapeNode& node, bool inherit) {
    const ColorSources colors = ColorSourcesOf(slide);
    const StyleMatrixRef* fillRef = ReferenceOf(node, StyleRefKind::Fill);
    const StyleMatrixRef* lineRef = ReferenceOf(node, StyleRefKind::Line);
    ShapeProperties* properties = node.properties();
    bool applied = false;
    if (properties) MoveGeometry(shape, *properties);
    if (shape.IsWordArt()) {
        // WordArt takes its line and fill from the text, not from the shape's own properties. The
        // theme references are left out as well, hence the null passed to both calls.
        const RunProperties* run = FirstTextRun(node);
        if (run && run->outline) {
            ApplyLine(shape, slide, run->outline.get(), nullptr, colors);
            applied = true;
        }
        if (run && run->fill) applied = ApplyFill(shape, slide, run->fill.get(), nullptr, colors) || applied;
    } else {
        const Line* line = properties ? properties->line.get() : nullptr;
        if (line || lineRef) {
            // The result is ignored on purpose of the rule here: having a line or a reference
            // counts as applied even when it draws nothing, so a line switched off is not replaced
            // by the placeholder's.
            ApplyLine(shape, slide, line, lineRef, colors);
            applied = line != nullptr || lineRef != nullptr;
        }
        Fill* fill = properties ? properties->fill.get() : nullptr;
        // Such a fill is treated as absent, so that the style's fill reference can take its place.
        if (fill && NamesNoColour(*fill)) fill = nullptr;
        if (properties && properties->noFill) {
            applied = true;
        } else if (fill || fillRef) {
            // The call has to stay on the left of the ||; the other way round, a shape whose line
            // was already applied would skip its fill.
            applied = ApplyFill(shape, slide, fill, fill ? nullptr : fillRef, colors) || applied;
        }
    }
    if (node.kind() == ShapeNodeKind::Shape && static_cast<const SpNode&>(node).useBackgroundFill) {
        // This comes after the ordinary fill because it overrides that fill's type; done earlier,
        // ApplyFill would overwrite it.
        shape.SetFillProperty(kFillType, kFillBackground);
        FillWithMasterBackground(shape, slide);
        applied = true;
    }
    // Inheritance is all or nothing: a placeholder with just a line of its own takes no fill from
    // the layout or master.
    if (!applied && inherit && node.hasPlaceholder())
        if (const std::optional<bool> inherited = InheritLineFill(shape, slide, node)) return *inherited;
    MediaKind media = MediaKind::None;
    if (const OpcString* link = node.getMediaLink(media)) {
        shape.mediaKind = uint8_t(media);
        shape.mediaLink = Utf8ToWString(*link);
    }
    return applied;
}

void ApplyShadow(SlideShape& shape, PptxSlide& slide, const ShapeNode& node) {
    const ColorSources colors = ColorSourcesOf(slide);
    const EffectContainer* effects = nullptr;
    if (shape.IsWordArt()) {
        const RunProperties* run = FirstTextRun(node);
        effects = run ? run->effects.get() : nullptr;
    } else if (node.properties()) {
        effects = node.properties()->effects.get();
    }
    // Effects other than outer and preset shadows are passed over. Each shadow overwrites the one
    // before, so the last of several is the one that shows.
    auto apply = [&](Effect& effect) {
        if (effect.kind != EffectKind::OuterShadow && effect.kind != EffectKind::PresetShadow) return;
        const double angle = DegreesToRadians(effect.direction);
        shape.SetShadowProperty(kShadowType, 0);
        // Direction and distance become x and y offsets: a distance of 50800 at 90 degrees gives x
        // 0 and y 50800. SaturateCast clamps a product that does not fit in 32 bits.
        shape.SetShadowProperty(kShadowOffsetX, SaturateCast<int32_t>(effect.distance * MathCos(angle)));
        shape.SetShadowProperty(kShadowOffsetY, SaturateCast<int32_t>(effect.distance * MathSin(angle)));
        const Rgb color = ResolveFillColor(effect.color, colors).value_or(Rgb{});
        shape.SetShadowProperty(kShadowColor, int32_t(ColorWord(color)));
        shape.SetShadowProperty(kShadowOpacity, OpacityOf(effect.color.alpha(colors.scheme, colors.mapping)));
        // Runs last, once the type, offsets, colour and opacity it may look at have all been set.
        ClassifyShadow(shape);
    };
    if (effects) {
        for (size_t i = 0; i < effects->size(); ++i)
            if (Effect* effect = effects->at(int32_t(i))) apply(*effect);
        // The return stands even when the list held no shadow: an empty effect list of the shape's
        // own switches off the theme's shadow.
        return;
    }
    const StyleMatrixRef* reference = node.style() ? node.style()->find(StyleRefKind::Effect) : nullptr;
    const ThemePartReader* theme = slide.theme();
    // The index counts from 1 and 0 means no effect, so index 3 reads the theme's entry 2.
    if (!reference || reference->index <= 0 || !theme) return;
    if (Effect* effect = theme->effectStyleAt(reference->index - 1);
        effect && effect->kind == EffectKind::OuterShadow)
        apply(*effect);
}

void ApplyPicture(SlideShape& shape, PptxSlide& slide, const PicNode& node) {
    auto* blip = static_cast<BlipFill*>(node.blipFill());
    if (!blip || blip->kind() != DmlFillKind::Picture) return;
    auto picture = std::make_unique<SlidePicture>();
    if (const Effect* lum = blip->effect(EffectKind::Luminance)) {
        picture->adjust[0] = lum->brightness;
        picture->adjust[1] = lum->contrast;
    }
    const std::optional<Duotone> duotone = DuotoneOf(*blip, ColorSourcesOf(slide));
    picture->source = PictureSourceOf(*slide.package(), *blip, TransparentColorOf(*blip, slide), duotone);
    // Without a source there is nothing to draw, and shape.picture is left as it was.
    if (!picture->source) return;
    picture->transparentColor = TransparentColorOf(*blip, slide);
    // Has to follow the assignment of the source, by which the slide recognises a picture it
    // already holds.
    slide.takePictureBytes(*picture, blip->partName, blip->relationshipId);
    // The bytes hold the whole picture as stored: a cropped or recoloured one is drawn through its
    // source, which cuts and recolours it.
    const CropFractions crop = picture->source->crop();
    // Only the bytes are dropped; the source, the adjustments and the transparent colour stay, so
    // the picture can still be drawn.
    if (duotone || crop.left != 0 || crop.top != 0 || crop.right != 0 || crop.bottom != 0) picture->data = {};
    shape.picture = std::move(picture);
}

}  // namespace kx
