// DrawingML run properties (text in shapes) into character attributes.
#include <algorithm>
#include <cmath>

#include "base/checked.h"
#include "base/code_page.h"
#include "docx/build/docx_format_builder.h"
#include "docx/parts/docx_property_store.h"
#include "ooxml/drawingml/shape_tree.h"
#include "ooxml/drawingml/text_body.h"
#include "ooxml/drawingml/theme.h"
#include "wordproc/model/font_table.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"

namespace kx {
namespace {

// Text in a shape without a size is 18 pt.
constexpr uint16_t kDrawingTextSize = 360;

bool Shown(const OpcString& value, std::string_view off) {
    return !value.empty() && value != off;
}

}  // namespace

// The face of a shape's run, the way slide text finds it: the run's own typeface, else the theme's
// major face when the shape style's font reference names it, else the theme's minor face.
OpcString DocxFormatBuilder::drawingTypeface(const RunProperties& run, const StyleMatrixRefs* styleRef,
                                             OpcString TypefaceSet::*script) const {
    const ThemePartReader* theme = store_.theme;
    if (run.typefaces && !(run.typefaces.get()->*script).empty()) {
        OpcString face =
            theme ? ResolveThemeTypeface(run.typefaces.get()->*script, theme->majorFont(), theme->minorFont())
                  : run.typefaces.get()->*script;
        // A theme face without a theme to name it names none.
        return !face.empty() && face[0] == '+' ? OpcString() : face;
    }
    if (!theme) return {};
    const StyleMatrixRef* font = styleRef ? styleRef->find(StyleRefKind::Font) : nullptr;
    const TypefaceSet* set = font && font->fontIndex == "major" ? theme->majorFont() : theme->minorFont();
    return set ? set->*script : OpcString();
}

// The index of the face in the document's font table, added when the table lacks it; empty gives none.
std::optional<uint16_t> DocxFormatBuilder::drawingFaceIndex(const OpcString& face) {
    if (face.empty() || !document_.fontTable) return std::nullopt;
    char16_t wide[kDocxFaceUnits];
    const int n = Utf8DecodeStrict(reinterpret_cast<const uint8_t*>(face.data()), int(face.size()), wide,
                                   int(kDocxFaceUnits - 1));
    if (n <= 0) return std::nullopt;
    wide[n] = 0;
    return document_.fontTable->addByName(wide);
}

void DocxFormatBuilder::fillDrawingTextAttr(TextAttr& attr, const RunProperties& run,
                                            const StyleMatrixRefs* styleRef) {
    if (run.size && *run.size != 0 && *run.size != -1) {
        const int32_t size = SaturateCast<int32_t>(std::floor(*run.size * 40.0 / 2.0 + 0.5));
        attr.size = attr.smallCapsSize =
            size > 0 ? uint16_t(std::min(size, int32_t(UINT16_MAX))) : kDefaultFontSize;
    } else {
        attr.size = attr.smallCapsSize = kDrawingTextSize;
    }
    attr.style = 0;
    // b="0" and i="0" say off.
    if (run.bold.value_or(false)) attr.style |= TextStyle::kBold;
    if (run.italic.value_or(false)) attr.style |= TextStyle::kItalic;
    if (Shown(run.strike, "noStrike")) attr.style |= TextStyle::kStrike;
    if (Shown(run.underline, "none")) attr.style |= TextStyle::kUnderline;
    if (run.baseline && *run.baseline > 0) attr.style |= 1;
    if (run.baseline && *run.baseline < 0) attr.style |= 2;
    if (run.spacing) {
        attr.spacing = int16_t(std::clamp<int32_t>(SaturateCast<int32_t>(std::trunc(*run.spacing * 20.0)) / 2,
                                                   INT16_MIN, INT16_MAX));
        if (attr.spacing) attr.flags |= TextFlag::kSpacingInTwips;
    }
    attr.background = kNoBackground;
    attr.hasBackground = 0;
    if (const auto latin = drawingFaceIndex(drawingTypeface(run, styleRef, &TypefaceSet::latin))) {
        attr.latinFace = *latin;
        attr.eastAsianFace =
            drawingFaceIndex(drawingTypeface(run, styleRef, &TypefaceSet::eastAsian)).value_or(*latin);
    }

    const ThemeColorScheme* scheme = store_.theme ? &store_.theme->colorScheme() : nullptr;
    ColorMapping mapping;
    const ColorMapping* mappingPtr = nullptr;
    if (const DocxSettings* settings = store_.settings(); settings && settings->colorMappingCount) {
        CopyColorMapping(mapping, settings->colorMapping);
        mappingPtr = &mapping;
    }
    Rgb rgb;
    Fill* fill = run.fill.get();
    if (!fill && styleRef)
        if (const StyleMatrixRef* font = styleRef->find(StyleRefKind::Font)) fill = font->color.get();
    if (fill && fill->resolveColor(rgb, scheme, mappingPtr))
        attr.color = uint32_t(rgb.red) | (uint32_t(rgb.green) << 8) | (uint32_t(rgb.blue) << 16);
}

uint16_t DocxFormatBuilder::internDrawingRun(const RunProperties& run, const StyleMatrixRefs* styleRef) {
    TextAttr attr;
    fillDrawingTextAttr(attr, run, styleRef);
    return document_.textAttrTable.intern(attr);
}

}  // namespace kx
