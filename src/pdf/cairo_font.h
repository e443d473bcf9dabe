// What the output device needs of a PDF font made into a cairo font. The font engine that builds
// them from embedded, external and substitute faces lives beside the device and fills this
// interface; the device only asks for faces, glyph indices and a fallback.
#pragma once

#include <CharTypes.h>
#include <cairo.h>

#include <memory>

class GfxFont;
class XRef;
class Catalog;

namespace kx {

class PdfCairoFont {
  public:
    virtual ~PdfCairoFont() = default;
    virtual cairo_font_face_t* getFontFace() const = 0;
    // 0 when the font has no glyph for the character.
    virtual unsigned long getGlyph(CharCode code, const Unicode* u, int uLen) const = 0;
    virtual bool isType3() const = 0;
    // A non-embedded font read from a base-font entry of the font configuration.
    virtual bool isBaseFontSubstitute() const = 0;
    // The glyph of a Unicode character in the face itself (for the bullet's middle dot).
    virtual unsigned long glyphForUnicode(Unicode u) const = 0;
    // Width correction of a substitute face against the widths the PDF asks for.
    virtual double getSubstitutionCorrection(GfxFont* font) const = 0;
};

class PdfCairoFontEngine {
  public:
    virtual ~PdfCairoFontEngine() = default;
    // The font of a text state, owned by the engine; null when none could be made. A font made
    // from `font` may keep a reference to it.
    virtual PdfCairoFont* getFont(const std::shared_ptr<GfxFont>& font, XRef* xref, Catalog* catalog,
                                  bool printing) = 0;
    // A font for characters that `current` lacks; null when there is none.
    virtual PdfCairoFont* getStyleSubstitute(GfxFont* font, PdfCairoFont* current) = 0;
};

}  // namespace kx
