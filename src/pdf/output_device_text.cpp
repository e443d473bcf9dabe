// Text: the characters of a string become one run of cairo glyphs, shown at the end of the string.
#include <GfxFont.h>
#include <GfxState.h>
#include <PDFDoc.h>

#include "pdf/cairo_font.h"
#include "pdf/output_device.h"

namespace kx {
namespace {

// Render modes 4 to 7 add the text to the clip.
constexpr int ClipBit = 4;
constexpr int kInvisibleRender = 3;
constexpr int kClipOnlyRender = 7;
constexpr Unicode kBullet = 0x2022;
constexpr Unicode kMiddleDot = 0x00B7;

bool FillsText(int render) {
    return render == 0 || render == 2 || render == 4 || render == 6;
}
// Every mode that strokes draws the outline, filled first where the mode also fills.
bool StrokesText(int render) {
    return render == 1 || render == 2 || render == 5 || render == 6;
}

}  // namespace

// The flag is cleared before the lookup, so a font that cannot be made is reported once and not
// tried again for each string; the next lookup waits until the flag is set again. On failure
// currentFont_ stays null, which makes beginString drop the whole string.
void PdfOutputDevice::updateFont(GfxState* state) {
    needFontUpdate_ = false;
    const std::shared_ptr<GfxFont>& font = state->getFont();
    currentFont_ = nullptr;
    if (!font || !doc_) return;
    if (fonts_) currentFont_ = fonts_->getFont(font, doc_->getXRef(), doc_->getCatalog(), printing_);
    if (!currentFont_) {
        recordNotDrawn(NotDrawnCause::NoFont);
        return;
    }
    applyFontMatrix(state, currentFont_);
}

// Puts the font size, horizontal scaling and text matrix into cairo's font matrix. The second
// column is negated because cairo's glyph space has y pointing down where PDF's points up: size 12
// with an identity text matrix and no width correction gives (12, 0, 0, -12). The translation
// stays 0 since each glyph carries its own position.
void PdfOutputDevice::applyFontMatrix(GfxState* state, PdfCairoFont* font) {
    if (!cr_) return;
    cairo_set_font_face(cr_, font->getFontFace());
    const double size = state->getFontSize();
    const double* m = state->getTextMat();
    const double widthScale =
        state->getHorizScaling() * font->getSubstitutionCorrection(state->getFont().get());
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, size * m[0] * widthScale, size * m[1] * widthScale, -m[2] * size, -m[3] * size,
                      0, 0);
    // The inversion is only a test, made on a copy because it overwrites its argument. A matrix
    // without an inverse, as at font size 0, is not set, and the context keeps its previous one.
    cairo_matrix_t inverse = matrix;
    if (cairo_matrix_invert(&inverse) == CAIRO_STATUS_SUCCESS) cairo_set_font_matrix(cr_, &matrix);
}

void PdfOutputDevice::beginString(GfxState* state, const GooString*) {
    if (needFontUpdate_) updateFont(state);
    glyphs_.clear();
    fallbackGlyphs_.clear();
    // Without a font, drawChar and endString both return at once, so nothing is collected or
    // shown.
    inString_ = currentFont_ != nullptr;
}

void PdfOutputDevice::drawChar(GfxState* state, double x, double y, double, double, double originX,
                               double originY, CharCode code, int, const Unicode* u, int uLen) {
    if (!inString_ || !currentFont_) return;
    const double gx = x - originX, gy = y - originY;
    const unsigned long glyph = currentFont_->getGlyph(code, u, uLen);
    // Glyph 0 means "missing" in an ordinary face, but in a Type 3 face it is a glyph like the
    // others.
    if (glyph != 0 || currentFont_->isType3()) {
        glyphs_.push_back({glyph, gx, gy});
        return;
    }
    Ref embedded;
    // An embedded font that lacks the glyph draws nothing; no other face stands in for it.
    if (state->getFont()->getEmbeddedFontID(&embedded)) return;
    if (!currentFont_->isBaseFontSubstitute()) {
        // The index field holds the character code for now, not a glyph. endString turns it into a
        // glyph of the fallback face before the list is shown.
        fallbackGlyphs_.push_back({code, gx, gy});
    } else if (uLen > 0 && u[0] == kBullet) {
        // A base font substitute gets no fallback: a missing bullet becomes a middle dot, and
        // other missing characters are dropped.
        glyphs_.push_back({currentFont_->glyphForUnicode(kMiddleDot), gx, gy});
    }
}

// Expects the face and font matrix already set on cr_ by applyFontMatrix. The stroke comes after
// the fill so that in modes 2 and 6 the outline lies on top.
void PdfOutputDevice::showGlyphs(const cairo_glyph_t* glyphs, int count, int render) {
    if (FillsText(render)) {
        cairo_set_source(cr_, fillPattern_);
        cairo_show_glyphs(cr_, glyphs, count);
    }
    if (StrokesText(render)) {
        cairo_glyph_path(cr_, glyphs, count);
        cairo_set_source(cr_, strokePattern_);
        cairo_stroke(cr_);
    }
    if (shape_ && render != kInvisibleRender && render != kClipOnlyRender) {
        // The coverage context takes the glyphs in the same face: left to itself it would ask for
        // cairo's default face, a system font lookup whose result outlives every document.
        cairo_matrix_t fontMatrix;
        cairo_get_font_matrix(cr_, &fontMatrix);
        cairo_set_font_face(shape_, cairo_get_font_face(cr_));
        cairo_set_font_matrix(shape_, &fontMatrix);
        cairo_glyph_path(shape_, glyphs, count);
        cairo_fill(shape_);
    }
}

// Shows the collected glyphs, then the fallback glyphs in their own face, and last adds to the
// clip path. inString_ is cleared first, so a second call without a new beginString does nothing.
void PdfOutputDevice::endString(GfxState* state) {
    if (!inString_) return;
    inString_ = false;
    const int render = state->getRender();
    if (render == kInvisibleRender || (glyphs_.empty() && fallbackGlyphs_.empty()) || !paintingAllowed()) {
        glyphs_.clear();
        fallbackGlyphs_.clear();
        return;
    }
    if (!glyphs_.empty()) showGlyphs(glyphs_.data(), static_cast<int>(glyphs_.size()), render);
    // The characters that the current font lacks are drawn as the others are, but take no part
    // in the clip.
    if (!fallbackGlyphs_.empty() && render != kClipOnlyRender && fonts_) {
        if (PdfCairoFont* fallback = fonts_->getStyleSubstitute(state->getFont().get(), currentFont_)) {
            for (cairo_glyph_t& glyph : fallbackGlyphs_)
                glyph.index = fallback->getGlyph(static_cast<CharCode>(glyph.index), nullptr, 0);
            applyFontMatrix(state, fallback);
            showGlyphs(fallbackGlyphs_.data(), static_cast<int>(fallbackGlyphs_.size()), render);
            // The current font must be back before the clip outlines are taken below, and for the
            // next string, which sets no font unless needFontUpdate_ is set.
            applyFontMatrix(state, currentFont_);
        }
    }
    if ((render & ClipBit) && !glyphs_.empty()) {
        // The path saved from earlier strings is appended first, so the new copy holds the
        // outlines of all clipping strings so far and replaces the old one.
        if (textClipPath_) {
            cairo_append_path(cr_, textClipPath_);
            cairo_path_destroy(textClipPath_);
        }
        cairo_glyph_path(cr_, glyphs_.data(), static_cast<int>(glyphs_.size()));
        textClipPath_ = cairo_copy_path(cr_);
        // The outlines were only needed for the copy; left in the context, they would join the
        // next path that is painted.
        cairo_new_path(cr_);
        if (shape_) cairo_new_path(shape_);
    }
    glyphs_.clear();
    fallbackGlyphs_.clear();
}

// The clip is applied once, for all strings together. Each cairo_clip intersects with the clip
// before it, so clipping string by string would leave nothing of two strings that do not overlap.
void PdfOutputDevice::endTextObject(GfxState*) {
    if (!cr_) return;
    if (textClipPath_) {
        for (cairo_t* cr : {cr_, shape_}) {
            if (!cr) continue;
            cairo_append_path(cr, textClipPath_);
            // With the winding rule, overlapping glyphs of the same direction stay inside the clip
            // instead of cancelling each other out.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            cairo_clip(cr);
        }
        cairo_path_destroy(textClipPath_);
        textClipPath_ = nullptr;
    }
}

// Sets only the advance; hasBox and box keep their values, whereas type3D1 replaces the whole
// record.
void PdfOutputDevice::type3D0(GfxState*, double wx, double wy) {
    type3_.wx = wx;
    type3_.wy = wy;
}

void PdfOutputDevice::type3D1(GfxState*, double wx, double wy, double llx, double lly, double urx,
                              double ury) {
    type3_ = {.wx = wx, .wy = wy, .hasBox = true, .box = {llx, lly, urx, ury}};
}

}  // namespace kx
