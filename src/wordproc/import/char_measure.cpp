#include "wordproc/import/char_measure.h"

#include <string_view>

#include "base/wide_text.h"
#include "graphics/text/text_style.h"
#include "wordproc/import/open_document.h"
#include "wordproc/model/text_attr.h"

namespace kx {

namespace {

struct UnitRange {
    char16_t first, last;
};

constexpr UnitRange kEastAsianRanges[] = {
    {0x3130, 0x318F},  // Hangul compatibility jamo
    {0xAC00, 0xD7A3},  // Hangul syllables
    {0x3400, 0x4DBF},  // CJK extension A
    {0x4E00, 0x9FAF},  // CJK unified ideographs
    {0xF900, 0xFAFF},  // CJK compatibility ideographs
};

// The units a Word reader measures as no width: line break, page break and paragraph end.
constexpr bool IsBreakUnit(char16_t c) {
    return c == 10 || c == 11 || c == 13;
}

// Measuring runs in twips at 200 dots per inch, zoom 100.
constexpr int16_t kMeasureZoom = 100;
constexpr int16_t kMeasureDpi = 200;

// A text style set up for the character's face and the attribute's size, upright and regular.
void SetUpStyle(TextStyleState& style, char16_t c, const TextAttr& attr) {
    style.SetMapping(TextStyleState::Mapping::Twips, kMeasureZoom, kMeasureDpi, kMeasureDpi);
    const char16_t* face = OpenFaceName(UsesEastAsianFace(c) ? attr.eastAsianFace : attr.latinFace);
    style.SetFaceName(std::u16string_view(face, WideStrLen(face)));
    style.SetFont(attr.size, /*bold=*/false, 0, 0, /*italic=*/false, /*shadowColor=*/-1, /*angle=*/0,
                  /*aliased=*/0);
}

}  // namespace

bool UsesEastAsianFace(char16_t c) {
    for (const UnitRange& r : kEastAsianRanges)
        if (c >= r.first && c <= r.last) return true;
    return false;
}

int32_t MeasureCharWidth(char16_t c, const TextAttr& attr, bool estimateOnly) {
    if (IsBreakUnit(c) || attr.size == 0) return 0;
    if (estimateOnly) return attr.size / 2;
    // The style is let go on return: its destructor tells the font engine to forget it.
    TextStyleState style;
    SetUpStyle(style, c, attr);
    return style.CharAdvance(c);
}

int32_t CharFontHeight(char16_t c, const TextAttr& attr) {
    if (c == 0) return attr.size;
    TextStyleState style;
    SetUpStyle(style, c, attr);
    return style.GetSize();
}

}  // namespace kx
