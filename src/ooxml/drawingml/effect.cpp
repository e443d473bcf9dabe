/*
 * Reads effect elements into Effect objects and gathers them in lists. CreateEffect copies the
 * attributes and installs the new object, whose start then routes the colour children into `color`
 * or `toColor` according to its kind. EffectContainer calls it for each candidate child and keeps
 * the results by position, while a picture fill calls it for the children of its blip.
 */
#include "ooxml/drawingml/effect.h"

#include "base/chars.h"
#include "ooxml/sax/sax_attributes.h"

namespace kx {
namespace {

constexpr SaxNameTable kEffectElements{{
    SaxName<EffectKind>{"alphaModFix", EffectKind::AlphaModFix},
    {"clrChange", EffectKind::ColorChange},
    {"duotone", EffectKind::Duotone},
    {"lum", EffectKind::Luminance},
    {"outerShdw", EffectKind::OuterShadow},
    {"prstShdw", EffectKind::PresetShadow},
}};

int32_t IntAttribute(const SaxElementRecord& record, std::string_view name) {
    const char* value = record.attribute(name);
    return value ? StrToInt(value) : 0;
}

}  // namespace

// The attributes are read whatever the kind, and absent numbers become 0. For an unknown element
// the record is left as it was, so the caller has to skip the content itself.
std::unique_ptr<Effect> CreateEffect(DrawingContext context, SaxElementRecord& record) {
    const std::optional<EffectKind> kind = kEffectElements.lookup(record.localName());
    if (!kind) return nullptr;
    auto effect = std::make_unique<Effect>(context, *kind);
    effect->direction = (IntAttribute(record, "dir") / 60000) % 360;
    effect->distance = IntAttribute(record, "dist");
    effect->blurRadius = IntAttribute(record, "blurRad");
    effect->brightness = IntAttribute(record, "bright") / 1000;
    effect->contrast = IntAttribute(record, "contrast") / 1000;
    // An opacity effect without an amount leaves the picture opaque, as the schema's default says.
    if (const char* amt = record.attribute("amt")) effect->amount = StrToInt(amt);
    if (const char* useA = record.attribute("useA")) effect->useAlpha = ParseXsdBoolean(useA);
    if (const char* prst = record.attribute("prst")) effect->preset = OpcString(prst);
    // The record refers to the object by plain pointer, so the caller must keep the returned
    // effect alive while the element's content is read.
    record.install(effect.get());
    return effect;
}

int Effect::start(SaxElementRecord& record) {
    if (kind == EffectKind::Duotone) return startDuotoneColor(record);
    if (kind != EffectKind::ColorChange) return color.start(record);
    const std::string_view name = record.localName();
    if (name == "clrFrom") {
        // clrFrom and clrTo merely wrap a colour element, so the holder becomes the handler and
        // receives that element as its own child.
        record.handler = &color;
    } else if (name == "clrTo") {
        toColor = std::make_unique<SolidFill>(color.context());
        record.handler = toColor.get();
    } else {
        record.skipContent();
        return 1;
    }
    record.state = 0;
    return 1;
}

int Effect::startDuotoneColor(SaxElementRecord& record) {
    // The first colour element is the dark end, the second the light one; a third is not read.
    if (!color.color()) return color.start(record);
    if (!toColor) toColor = std::make_unique<SolidFill>(color.context());
    if (!toColor->color()) return toColor->start(record);
    record.skipContent();
    return 1;
}

int EffectContainer::start(SaxElementRecord& record) {
    const std::string_view name = record.localName();
    if (name == "effectStyle") {
        // Each style keeps its place, so that a style reference's index names it even when an
        // earlier style holds no effect.
        inStyle_ = true;
        styleTaken_ = false;
        effects_.push_back(nullptr);
        return 1;
    }
    // Not skipped, so that the effects inside come back to this method.
    if (name == "effectLst") return 1;
    if (!styleTaken_) {
        if (std::unique_ptr<Effect> effect = CreateEffect(context_, record)) {
            if (inStyle_)
                effects_.back() = std::move(effect);
            else
                effects_.push_back(std::move(effect));
            // Outside a style this stays false and each effect is kept; inside one it turns away
            // the rest until the next effectStyle. An unknown element does not use up the place.
            styleTaken_ = inStyle_;
            return 1;
        }
    }
    record.skipContent();
    return 1;
}

// Null can mean an index out of range or a style that has no effect.
Effect* EffectContainer::at(int32_t index) const {
    return index >= 0 && size_t(index) < effects_.size() ? effects_[size_t(index)].get() : nullptr;
}

}  // namespace kx
