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
    constexpr double kLargestScale = 100.0;
    const double size = std::fabs(scale);
    return size > 0 ? uint32_t(std::lround(std::min(size, kLargestScale) * kWordPerFraction))
                    : uint32_t(kWordPerFraction);
}

struct PatternName {
    std::string_view name;
    uint32_t index;
};

// The engine's pattern numbers follow the preset names; 9 and 21 to 25 have no name, and the
// plain line and cross patterns share the light ones' numbers.
constexpr PatternName kPatternNames[] = {
    {"pct5", 1},        {"pct10", 2},      {"pct20", 3},      {"pct25", 4},      {"pct30", 5},
    {"pct40", 6},       {"pct50", 7},      {"pct70", 8},      {"dkHorz", 10},    {"dkVert", 11},
    {"wdDnDiag", 12},   {"wdUpDiag", 13},  {"smCheck", 14},   {"trellis", 15},   {"ltHorz", 16},
    {"ltVert", 17},     {"ltDnDiag", 18},  {"ltUpDiag", 19},  {"smGrid", 20},    {"pct60", 26},
    {"pct75", 27},      {"pct80", 28},     {"pct90", 29},     {"lgCheck", 30},   {"lgGrid", 31},
    {"dotGrid", 32},    {"horzBrick", 33}, {"diagBrick", 34}, {"narVert", 35},   {"narHorz", 36},
    {"dashVert", 37},   {"dashHorz", 38},  {"dkDnDiag", 39},  {"dkUpDiag", 40},  {"dashDnDiag", 41},
    {"dashUpDiag", 42}, {"solidDmnd", 43}, {"openDmnd", 44},  {"dotDmnd", 45},   {"lgConfetti", 46},
    {"smConfetti", 47}, {"zigZag", 48},    {"divot", 49},     {"wave", 50},      {"shingle", 51},
    {"weave", 52},      {"plaid", 53},     {"sphere", 54},    {"horz", 16},      {"vert", 17},
    {"dnDiag", 18},     {"upDiag", 19},    {"cross", 20},     {"diagCross", 20},
};

}  // namespace

uint32_t PatternIndex(std::string_view preset) {
    for (const PatternName& entry : kPatternNames)
        if (entry.name == preset) return entry.index;
    return kSlideUnset;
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
    if (blip.relationshipId.empty()) return nullptr;
    const CropFractions crop{blip.source.left, blip.source.top, blip.source.right, blip.source.bottom};
    return &OpcPicturePart::findOrCreate(package, blip.partName, blip.relationshipId, crop, transparentColor,
                                         duotone);
}

Vector<uint8_t> LoadPictureBytes(OpcPackage& package, std::string_view partName,
                                 std::string_view relationshipId) {
    ZipBlock block;
    if (relationshipId.empty() || !OpcLoadPartImageEx(package, partName, relationshipId, block)) return {};
    return Vector<uint8_t>(block.data(), block.data() + block.size());
}

void SetPictureFill(SlideFillProps& fill, OpcPackage& package, const BlipFill& blip,
                    const std::optional<Duotone>& duotone) {
    fill.kind = blip.tiled ? SlideFillKind::Texture : SlideFillKind::Picture;
    auto detail = std::make_unique<SlideFillDetail>();
    detail->kind = fill.kind;
    detail->fromPictureStore = 1;
    detail->brushFlag = blip.rotateWithShape ? 1 : 0;
    if (blip.tiled) detail->tileScale = TileScaleWord(blip.tileScaleX);
    fill.source = PictureSourceOf(package, blip, kNoColor, duotone);
    fill.SetDetail(std::move(detail));
}

}  // namespace kx
