/*
 * Turns DrawingML fills into the slide model's own: a colour into plain RGB, a pattern into a
 * SlidePattern, a picture into a source that draws through the package. Colours resolve through
 * one ColorSources, the scheme and mapping of a slide, over a base colour. SetPatternFill and
 * SetPictureFill complete a SlideFillDetail first and hand it to the fill last; the picture one
 * takes its duotone already resolved, as DuotoneOf gives it. LoadPictureBytes instead copies a
 * picture's encoded bytes out of the package.
 */
#include "present/pptx/fill_colors.h"

#include <algorithm>
#include <cmath>

#include "ooxml/drawingml/effect.h"
#include "ooxml/opc/opc_part_access.h"
#include "ooxml/opc/opc_picture_part.h"
#include "present/pptx/pptx_slide.h"

namespace kx {

namespace {

// A tile's scale as the slide model keeps it: thousandths of a percent, a mirrored tile taken at
// its size and an empty one at the picture's own.
uint32_t TileScaleWord(double scale) {
    constexpr double kWordPerFraction = 100000.0;
    // The cap holds the product to 100 × 100000 = 10,000,000, so that it fits the 32-bit word
    // however large the file's scale is.
    constexpr double kLargestScale = 100.0;
    const double size = std::fabs(scale);
    // A scale of -0.5 gives 50000 and one of 250 gives 10000000. Zero fails the test, as a NaN
    // does, and gives 100000.
    return size > 0 ? uint32_t(std::lround(std::min(size, kLargestScale) * kWordPerFraction))
                    : uint32_t(kWordPerFraction);
}

}  // namespace

uint32_t PatternIndex(const PatternFill& pattern) {
    return pattern.pattern < 0 ? kSlideUnset : uint32_t(pattern.pattern);
}

ColorSources ColorSourcesOf(const PptxSlide& slide) {
    return {.scheme = slide.colorScheme(), .mapping = slide.colorMapping()};
}

std::optional<Rgb> ResolveFillColor(Fill& fill, const ColorSources& sources, Rgb base) {
    Rgb color = base;
    if (!fill.resolveColor(color, sources.scheme, sources.mapping)) return std::nullopt;
    return color;
}

std::optional<Duotone> DuotoneOf(const BlipFill& blip, const ColorSources& sources, Rgb base) {
    // The effect's own colour is the dark end and `toColor` the light one.
    Effect* duotone = blip.effect(EffectKind::Duotone);
    if (!duotone || !duotone->toColor) return std::nullopt;
    const std::optional<Rgb> dark = ResolveFillColor(duotone->color, sources, base);
    const std::optional<Rgb> light = ResolveFillColor(*duotone->toColor, sources, base);
    if (!dark || !light) return std::nullopt;
    const auto bgr = [](Rgb c) { return Bgr{c.blue, c.green, c.red}; };
    return Duotone{.dark = bgr(*dark), .light = bgr(*light)};
}

PageSource* PictureSourceOf(OpcPackage& package, const BlipFill& blip, uint32_t transparentColor,
                            const std::optional<Duotone>& duotone) {
    // Without a relationship id there is no part to look up, so callers must allow for a null
    // source.
    if (blip.relationshipId.empty()) return nullptr;
    const CropFractions crop{blip.source.left, blip.source.top, blip.source.right, blip.source.bottom};
    return &OpcPicturePart::findOrCreate(package, blip.partName, blip.relationshipId, crop, transparentColor,
                                         duotone);
}

Vector<uint8_t> LoadPictureBytes(OpcPackage& package, std::string_view partName,
                                 std::string_view relationshipId) {
    // The block is local and ends with this call, hence the copy into a vector that the caller
    // owns.
    ZipBlock block;
    if (relationshipId.empty() || !OpcLoadPartImageEx(package, partName, relationshipId, block)) return {};
    return Vector<uint8_t>(block.data(), block.data() + block.size());
}

void SetPatternFill(SlideFillProps& fill, PatternFill& pattern, const ColorSources& sources, Rgb base) {
    // Both colours start at `base` and the answers of the two resolve calls are not looked at: a
    // pattern whose colours are missing is still set.
    Rgb foreground = base, background = base;
    pattern.resolveColor(foreground, sources.scheme, sources.mapping);
    pattern.resolveSecondColor(background, sources.scheme, sources.mapping);
    auto detail = std::make_unique<SlidePattern>();
    detail->index = PatternIndex(pattern);
    detail->foreground = fill.color = ToSlideRgb(foreground);
    detail->background = fill.backColor = ToSlideRgb(background);
    auto holder = std::make_unique<SlideFillDetail>();
    holder->kind = SlideFillKind::Pattern;
    holder->pattern = std::move(detail);
    fill.SetDetail(std::move(holder));
}

void SetPictureFill(SlideFillProps& fill, OpcPackage& package, const BlipFill& blip,
                    const std::optional<Duotone>& duotone) {
    fill.kind = blip.tiled ? SlideFillKind::Texture : SlideFillKind::Picture;
    auto detail = std::make_unique<SlideFillDetail>();
    detail->kind = fill.kind;
    detail->fromPictureStore = 1;
    detail->brushFlag = blip.rotateWithShape ? 1 : 0;
    if (blip.tiled) detail->tileScale = TileScaleWord(blip.tileScaleX);
    // This is null for a blip without a relationship id; the fill's kind and detail are set all
    // the same.
    fill.source = PictureSourceOf(package, blip, kNoColor, duotone);
    fill.SetDetail(std::move(detail));
}

}  // namespace kx
