// Which installed face stands in for a font that a PDF names but does not embed. The table holds
// a Latin face for every style under "BaseFont" (the last resort), and faces for a few families
// that documents commonly name; names are compared after the usual decorations are removed.
#pragma once

#include <string>
#include <string_view>

namespace kx {

// Style bits: bit 0 bold, bit 1 italic.
inline constexpr unsigned kPdfRegular = 0, kPdfBold = 1, kPdfItalic = 2, kPdfBoldItalic = 3;

struct NormalizedFontName {
    std::string name;
    bool bold = false;
    bool italic = false;
    unsigned style() const { return (bold ? kPdfBold : 0) | (italic ? kPdfItalic : 0); }
};

// "Arial,BoldItalic" -> "Arial", bold and italic; "TimesNewRomanPS-BoldMT" -> "TimesNewRoman", bold.
NormalizedFontName NormalizePdfFontName(std::string_view name);

struct PdfFontEntry {
    const char* name;
    const char* alternativeName;  // may be null
    unsigned style;
    const char* file;  // under /system/fonts
    bool baseFont;
    // The face carries no real bold or italic of its own: cairo emboldens and slants it.
    bool synthetic;
};

// The entry for `name` of the style its decorations give, else the base-font entry of that style.
const PdfFontEntry& FindPdfFontFile(std::string_view name);
// The base-font entry of a style (bit 0 bold, bit 1 italic).
const PdfFontEntry& BasePdfFontEntry(unsigned style);
// The path of an entry's face in the system font folder.
std::string PdfFontEntryPath(const PdfFontEntry& entry);

}  // namespace kx
