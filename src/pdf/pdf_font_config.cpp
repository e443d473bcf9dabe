/*
 * Chooses a system font file for a font name found in a PDF. The name is first reduced to a bare
 * family plus bold and italic flags, then an alias may replace the family, and the table is
 * searched for that family in exactly that style. A name that matches nothing gets the base face
 * of the same style, so a lookup always yields an entry.
 */
#include "pdf/pdf_font_config.h"

#include <array>

#include "port/system_root.h"

namespace kx {
namespace {

// The four base entries must stay first and in the order of their style values, because
// BasePdfFontEntry uses the style as an index.
constexpr std::array kEntries = {
    PdfFontEntry{"BaseFont", nullptr, kPdfRegular, "LiberationSans-Regular.ttf", true, false},
    PdfFontEntry{"BaseFont", nullptr, kPdfBold, "LiberationSans-Bold.ttf", true, false},
    PdfFontEntry{"BaseFont", nullptr, kPdfItalic, "LiberationSans-Italic.ttf", true, false},
    PdfFontEntry{"BaseFont", nullptr, kPdfBoldItalic, "LiberationSans-BoldItalic.ttf", true, false},
    PdfFontEntry{"MS Gothic", "MSGothic", kPdfRegular, "DroidSansFallback.ttf", false, true},
    PdfFontEntry{"MS Gothic", "MSGothic", kPdfBold, "DroidSansFallback.ttf", false, true},
    PdfFontEntry{"MS Gothic", "MSGothic", kPdfItalic, "DroidSansFallback.ttf", false, true},
    PdfFontEntry{"MS Gothic", "MSGothic", kPdfBoldItalic, "DroidSansFallback.ttf", false, true},
    PdfFontEntry{"TimesRoman", "Times", kPdfRegular, "LiberationSerif-Regular.ttf", false, false},
    PdfFontEntry{"TimesRoman", "Times", kPdfBold, "LiberationSerif-Bold.ttf", false, false},
    PdfFontEntry{"TimesRoman", "Times", kPdfItalic, "LiberationSerif-Italic.ttf", false, false},
    PdfFontEntry{"TimesRoman", "Times", kPdfBoldItalic, "LiberationSerif-BoldItalic.ttf", false, false},
    PdfFontEntry{"Courier", nullptr, kPdfRegular, "LiberationMono-Regular.ttf", false, false},
    PdfFontEntry{"Courier", nullptr, kPdfBold, "LiberationMono-Bold.ttf", false, false},
    PdfFontEntry{"Courier", nullptr, kPdfItalic, "LiberationMono-Italic.ttf", false, false},
    PdfFontEntry{"Courier", nullptr, kPdfBoldItalic, "LiberationMono-BoldItalic.ttf", false, false},
};

// Families that documents name under their Windows names. Each is drawn like the standard family
// whose widths it shares, so that text set in Times New Roman or Courier New keeps its serifs or
// its fixed pitch instead of falling to the sans base face.
constexpr struct {
    std::string_view name, family;
} kFamilyAliases[] = {
    {"TimesNewRoman", "TimesRoman"},
    {"CourierNew", "Courier"},
};

// Compares whole names that are already normalized. The result may be a view of the argument, so
// the caller must keep that string alive.
std::string_view FamilyOf(std::string_view name) {
    for (const auto& alias : kFamilyAliases)
        if (name == alias.name) return alias.family;
    return name;
}

bool StripSuffix(std::string& name, std::string_view suffix) {
    if (name.size() < suffix.size() || std::string_view(name).substr(name.size() - suffix.size()) != suffix)
        return false;
    name.resize(name.size() - suffix.size());
    return true;
}

}  // namespace

// Suffixes are taken off from the end inwards, so the order matters: Italic goes before Bold
// because "BoldItalic" ends in it. "TimesNewRomanPS-BoldItalicMT" loses the hyphen, then MT,
// Italic, Bold and PS, leaving "TimesNewRoman" with both flags set.
NormalizedFontName NormalizePdfFontName(std::string_view name) {
    NormalizedFontName result;
    for (char c : name)
        if (c != ',' && c != ' ' && c != '-') result.name += c;
    std::string& n = result.name;
    StripSuffix(n, "MT");
    result.italic = StripSuffix(n, "Italic") || StripSuffix(n, "Oblique");
    result.bold = StripSuffix(n, "Bold");
    // MT can also stand before the style: "ArialMT-Bold" still ends in it once Bold is gone.
    StripSuffix(n, "MT");
    StripSuffix(n, "PS");
    // This spelling keeps its space to match the table's name; a document's own "MS Gothic" has
    // lost it by now and matches the alternative name.
    if (n == "MingLiU") n = "MS Gothic";
    return result;
}

const PdfFontEntry& BasePdfFontEntry(unsigned style) {
    // The mask drops other style bits, keeping the index within the base entries.
    return kEntries[style & kPdfBoldItalic];
}

const PdfFontEntry& FindPdfFontFile(std::string_view name) {
    const NormalizedFontName wanted = NormalizePdfFontName(name);
    const std::string_view family = FamilyOf(wanted.name);
    for (const PdfFontEntry& entry : kEntries) {
        // Base entries are skipped because they serve as the fallback, not as a family:
        // "Arial,Bold" matches no entry and ends at LiberationSans-Bold.ttf.
        if (entry.baseFont || entry.style != wanted.style()) continue;
        if (family == entry.name || (entry.alternativeName && family == entry.alternativeName)) return entry;
    }
    return BasePdfFontEntry(wanted.style());
}

std::string PdfFontEntryPath(const PdfFontEntry& entry) {
    return port::SystemPath((std::string("/system/fonts/") + entry.file).c_str());
}

}  // namespace kx
