/*
 * Reads a background element and turns it into the slide model's fill record. start() only stores
 * what it meets: a fill from bgPr, or an index and colour from bgRef. Nothing is resolved until
 * apply() or makeFill() supplies a theme and colour sources, so one handler can serve several
 * slides with different colours. Both routes end in fromFill(), which chooses the record by the
 * kind of fill and takes a starting colour to use where the fill names none.
 */
#include "present/pptx/slide_background.h"

#include "base/chars.h"
#include "present/pptx/pptx_slide.h"

namespace kx {

namespace {

// State that bgPr sets on its record and that its child elements then find on theirs.
constexpr uint32_t kInBackgroundProperties = 30;

std::unique_ptr<SlideFillProps> SolidBackground(Rgb color, uint8_t alpha) {
    auto fill = std::make_unique<SlideFillProps>();
    fill->kind = SlideFillKind::Solid;
    fill->color = ToSlideRgb(color);
    fill->opacity = alpha;
    return fill;
}

}  // namespace

int BackgroundHandler::start(SaxElementRecord& record) {
    const std::string_view name = record.localName();
    if (record.state == kInBackgroundProperties) {
        // A later fill replaces an earlier one. Elements that are no fill yield null and are tried
        // as effects next.
        if (auto fill = CreateFill(package_, record)) {
            propertiesFill_ = std::move(fill);
        } else if (name == "effectLst" || name == "effectDag") {
            // The effect containers pass the state on, so that the effects inside them arrive in
            // this same branch instead of being taken for children of bg.
            record.state = kInBackgroundProperties;
        } else if (auto effect = CreateEffect(package_, record)) {
            propertiesEffect_ = std::move(effect);
        } else {
            record.skipContent();
        }
        return 1;
    }
    if (name == "bgPr") {
        record.state = kInBackgroundProperties;
    } else if (name == "bgRef") {
        // The reference's child element is its colour, so the colour object reads the content
        // itself; the index is an attribute and is taken here.
        referenceColor_ = std::make_unique<SolidFill>(package_);
        record.handler = referenceColor_.get();
        if (const char* index = record.attribute("idx")) referenceIndex_ = StrToInt(index);
    } else {
        record.skipContent();
    }
    return 1;
}

void BackgroundHandler::apply(PptxSlide& slide) {
    // With no fill to give, the slide keeps the background it already has.
    if (auto fill = makeFill(slide.theme(), ColorSourcesOf(slide))) slide.SetBackground(std::move(fill));
}

std::unique_ptr<SlideFillProps> BackgroundHandler::makeFill(const ThemePartReader* theme,
                                                            const ColorSources& sources) {
    // A fill in bgPr settles the matter: if it cannot be made into a record, the reference is not
    // tried in its place.
    if (propertiesFill_) return fromProperties(sources);
    if (referenceColor_) return fromStyleRef(theme, sources);
    return nullptr;
}

std::unique_ptr<SlideFillProps> BackgroundHandler::fromProperties(const ColorSources& sources) {
    // A picture of its own that cannot be drawn leaves the page white.
    constexpr Rgb kPaper{255, 255, 255};
    return fromFill(*propertiesFill_, sources, kPaper);
}

std::unique_ptr<SlideFillProps> BackgroundHandler::fromStyleRef(const ThemePartReader* theme,
                                                                const ColorSources& sources) {
    // A negative entry means the index names no style.
    const int32_t entry = StyleMatrixEntry(referenceIndex_);
    if (!theme || entry < 0) return nullptr;
    constexpr int32_t kBackgroundStyles = 1000;
    // The index selects the list as well as the entry: 3 looks in the theme's fill styles, 1002 in
    // its background fill styles.
    Fill* style =
        referenceIndex_ > kBackgroundStyles ? theme->backgroundFillStyleAt(entry) : theme->fillStyleAt(entry);
    if (!style) return nullptr;
    // The reference's colour is what the style's placeholder colour stands for.
    const Rgb start = ResolveFillColor(*referenceColor_, sources).value_or(Rgb{});
    return fromFill(*style, sources, start);
}

void BackgroundHandler::setPicture(SlideFillProps& record, const BlipFill& blip, const ColorSources& sources,
                                   Rgb start) {
    // Where the picture cannot be drawn, the colour the style was asked for shows.
    record.color = ToSlideRgb(start);
    // The starting colour is used twice, as the colour set above and as a source for the picture's
    // duotone.
    SetPictureFill(record, *package_, blip, DuotoneOf(blip, sources, start));
}

void BackgroundHandler::setGradient(SlideFillProps& record, GradientFill& gradient,
                                    const ColorSources& sources, Rgb start) {
    record.kind = SlideFillKind::Gradient;
    const ShadeStyle shade = gradient.toShadeStyle();
    auto detail = std::make_unique<SlideGradient>();
    // Style, variant and both colours are stored in the record and again in its detail, and the
    // two copies must agree.
    detail->style = record.gradientStyle = shade.style;
    detail->variant = record.gradientVariant = shade.variant;
    // Both colours start as the chosen fill's; the first two stops replace them.
    Rgb first = start, second = start;
    // A missing stop, a stop without a colour or a colour that cannot be resolved leaves the
    // starting colour. With a single red stop over a white start, the gradient runs from red to
    // white.
    if (!gradient.stops.empty() && gradient.stops[0].color)
        first = ResolveFillColor(*gradient.stops[0].color, sources, start).value_or(start);
    if (gradient.stops.size() > 1 && gradient.stops[1].color)
        second = ResolveFillColor(*gradient.stops[1].color, sources, start).value_or(start);
    detail->color1 = ToSlideRgb(first);
    detail->color2 = ToSlideRgb(second);
    // Read before the detail is moved into the holder below, which leaves this pointer null.
    record.color = detail->color1;
    record.backColor = detail->color2;
    auto holder = std::make_unique<SlideFillDetail>();
    holder->kind = SlideFillKind::Gradient;
    holder->gradient = std::move(detail);
    record.SetDetail(std::move(holder));
}

void BackgroundHandler::setPattern(SlideFillProps& record, PatternFill& pattern, const ColorSources& sources,
                                   Rgb start) {
    record.kind = SlideFillKind::Pattern;
    SetPatternFill(record, pattern, sources, start);
}

// The casts rely on kind() naming the actual class of the fill. Kinds not listed give null, which
// callers take as no background.
std::unique_ptr<SlideFillProps> BackgroundHandler::fromFill(Fill& fill, const ColorSources& sources,
                                                            Rgb start) {
    switch (fill.kind()) {
        case DmlFillKind::Solid: {
            const std::optional<Rgb> color = ResolveFillColor(fill, sources, start);
            // A solid fill is nothing but its colour, so without one there is no record; the other
            // kinds always return one.
            return color ? SolidBackground(*color, fill.alpha(sources.scheme, sources.mapping)) : nullptr;
        }
        case DmlFillKind::Picture: {
            auto record = std::make_unique<SlideFillProps>();
            setPicture(*record, static_cast<BlipFill&>(fill), sources, start);
            return record;
        }
        case DmlFillKind::Gradient: {
            auto record = std::make_unique<SlideFillProps>();
            setGradient(*record, static_cast<GradientFill&>(fill), sources, start);
            return record;
        }
        case DmlFillKind::Pattern: {
            auto record = std::make_unique<SlideFillProps>();
            setPattern(*record, static_cast<PatternFill&>(fill), sources, start);
            return record;
        }
        default:
            return nullptr;
    }
}

}  // namespace kx
