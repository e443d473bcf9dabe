// The value tables that the property conversions share with the section, table and drawing code:
// list number formats, border styles, theme font references and the line height on a document grid.
#pragma once

#include <cstdint>
#include <string_view>

namespace kx {

// A section's document grid as the line-spacing conversion needs it; a pitch of 0 means no grid.
struct DocxDocumentGrid {
    int32_t pageHeight = 15840;
    int32_t marginTop = 1440;
    int32_t marginBottom = 1440;
    int32_t linePitch = 0;
};

struct DocxGridLine {
    double height = 0;
    bool snapped = false;  // the height is several grid lines
    bool tall = false;     // the font's own line is taller than a hundred pitches
};

struct DocxValueCodes {
    // The model's list number style of a w:numFmt (0 for an unknown or absent format).
    static int32_t numberFormatCode(const char* text);
    // The dash and line-style codes of a border's w:val; callers start both at 1, and a null text
    // changes neither.
    static void borderStyleCodes(const char* val, int32_t& dash, int32_t& lineStyle);
    static bool isThemeFontName(std::string_view text);
    // The line height of a font of `size` twentieths of a point with line-height `percent` on the
    // grid; in a table cell the font's own line.
    static DocxGridLine gridLineHeight(const DocxDocumentGrid& grid, double size, double extra,
                                       double percent, bool inCell);
};

}  // namespace kx
