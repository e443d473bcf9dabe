// Colour resolution shared by the slide's backgrounds, shapes, tables and text: a DrawingML fill
// or colour resolved with the master's theme and the slide's colour mapping.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/allocator.h"
#include "graphics/bitmap/color.h"
#include "image/picture_effects.h"
#include "ooxml/drawingml/fill.h"
#include "ooxml/drawingml/theme.h"
#include "present/model/slide_model.h"

namespace kx {

class OpcPackage;
class PptxSlide;

struct ColorSources {
    const ThemeColorScheme* scheme = nullptr;
    const ColorMapping* mapping = nullptr;
};

ColorSources ColorSourcesOf(const PptxSlide& slide);

constexpr SlideRgb ToSlideRgb(Rgb color) {
    return {color.red, color.green, color.blue};
}
constexpr uint32_t ColorWord(Rgb color) {
    return uint32_t(color.red) | uint32_t(color.green) << 8 | uint32_t(color.blue) << 16;
}

// The fill's colour over `base`, which a placeholder colour (phClr) takes; nothing when the fill
// has no colour.
std::optional<Rgb> ResolveFillColor(Fill& fill, const ColorSources& sources, Rgb base = {});

// The engine's 1-based monochrome pattern of a pattern fill; 4095 for none.
uint32_t PatternIndex(const PatternFill& pattern);

// The two colours of the blip's duotone effect, over `base`, which a placeholder colour takes;
// nothing when the blip has none or a colour does not resolve.
std::optional<Duotone> DuotoneOf(const BlipFill& blip, const ColorSources& sources, Rgb base = {});

// A picture fill's source: the package's picture of the blip with its crop, with the colour that
// it shows as transparent (kNoColor: the picture's own) and its duotone recolouring.
PageSource* PictureSourceOf(OpcPackage& package, const BlipFill& blip, uint32_t transparentColor = kNoColor,
                            const std::optional<Duotone>& duotone = std::nullopt);

// The encoded bytes of a picture part that `partName`'s relationship `relationshipId` names;
// empty when there are none.
Vector<uint8_t> LoadPictureBytes(OpcPackage& package, std::string_view partName,
                                 std::string_view relationshipId);

// The detail of a pattern fill: its pattern, and its fore- and background colours over `base`,
// which become the fill's colour and back colour.
void SetPatternFill(SlideFillProps& fill, PatternFill& pattern, const ColorSources& sources, Rgb base);

// The detail of a picture or texture fill, whose picture the package's part decodes when drawn.
void SetPictureFill(SlideFillProps& fill, OpcPackage& package, const BlipFill& blip,
                    const std::optional<Duotone>& duotone);

}  // namespace kx
