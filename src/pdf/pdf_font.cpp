/*
 * Turns character codes into glyph indexes of one cairo face and works out how much a substitute
 * face must be narrowed to suit the PDF's widths. The glyph table is consulted for each character,
 * while the correction is a factor for the font matrix.
 */
#include "pdf/pdf_font.h"

#include <GfxFont.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <cstring>

namespace kx {
namespace {

constexpr int kSymbolicFlag = 1 << 2;

double MeasureAdvanceOfM(cairo_font_face_t* face) {
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    // At size 1 hinted metrics would round the advance to whole units, so hinting is off.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &identity, &identity, options);
    cairo_text_extents_t extents{};
    cairo_scaled_font_text_extents(scaled, "m", &extents);
    const bool ok = cairo_scaled_font_status(scaled) == CAIRO_STATUS_SUCCESS;
    cairo_scaled_font_destroy(scaled);
    cairo_font_options_destroy(options);
    return ok ? extents.x_advance : 0;
}

}  // namespace

unsigned long PdfFont::getGlyph(CharCode code, const Unicode*, int) const {
    const auto& table = parts_.codeToGid;
    if (table.empty()) return code;
    // Beyond the table a Type 3 code gets the empty glyph and other codes stand for themselves;
    // negative entries become glyph 0, the missing glyph.
    if (code >= table.size()) return parts_.type3 ? kNoType3Glyph : code;
    return table[code] < 0 ? 0 : static_cast<unsigned long>(table[code]);
}

unsigned long PdfFont::glyphForUnicode(Unicode u) const {
    return parts_.ftFace ? FT_Get_Char_Index(parts_.ftFace, u) : 0;
}

// Compares the widths of "m" and only ever narrows: 0.5 in the PDF against 0.8 measured gives
// 0.625, while 0.75 is above the limit of 0.72 and gives 1.
double PdfFont::getSubstitutionCorrection(GfxFont* font) const {
    if (!parts_.substitute || !font || font->isCIDFont()) return 1.0;
    auto* font8 = static_cast<Gfx8BitFont*>(font);
    char** encoding = font8->getEncoding();
    int code = 0;
    while (code < 256 && !(encoding[code] && std::strcmp(encoding[code], "m") == 0))
        ++code;
    if (code == 256) return 1.0;
    // A failed measurement stores 0, which no width can fall below, so the result is then 1.
    if (mAdvance_ < 0) mAdvance_ = MeasureAdvanceOfM(parts_.face);
    const double pdfWidth = font8->getWidth(static_cast<unsigned char>(code));
    const bool symbolic = (font->getFlags() & kSymbolicFlag) != 0;
    if (!symbolic && pdfWidth > 0.01 && pdfWidth < 0.9 * mAdvance_) return pdfWidth / mAdvance_;
    return 1.0;
}

}  // namespace kx
