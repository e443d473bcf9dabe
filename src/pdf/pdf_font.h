// One PDF font made into a cairo face, with the table from the PDF's character codes (or CIDs) to
// the face's glyphs. Internal to the font engine.
#pragma once

#include <Object.h>
#include <cairo.h>

#include <string>
#include <vector>

#include "pdf/cairo_font.h"

typedef struct FT_FaceRec_* FT_Face;

namespace kx {

// Stands for a Type 3 code without a char proc: drawn as an empty glyph.
inline constexpr int kNoType3Glyph = 0x7fffffff;

class PdfFont final : public PdfCairoFont {
  public:
    struct Parts {
        Ref ref{-1, -1};
        cairo_font_face_t* face = nullptr;  // the reference is taken over
        FT_Face ftFace = nullptr;           // lives as long as `face`; null for Type 3
        std::vector<int> codeToGid;         // empty: glyph = code
        bool type3 = false;
        bool printing = false;
        bool substitute = false;
        bool baseFont = false;
    };
    explicit PdfFont(Parts parts) : parts_(std::move(parts)) {}
    ~PdfFont() override { cairo_font_face_destroy(parts_.face); }
    PdfFont(const PdfFont&) = delete;
    PdfFont& operator=(const PdfFont&) = delete;

    cairo_font_face_t* getFontFace() const override { return parts_.face; }
    unsigned long getGlyph(CharCode code, const Unicode* u, int uLen) const override;
    bool isType3() const override { return parts_.type3; }
    bool isBaseFontSubstitute() const override { return parts_.baseFont; }
    unsigned long glyphForUnicode(Unicode u) const override;
    double getSubstitutionCorrection(GfxFont* font) const override;

    bool matches(Ref ref, bool printing) const {
        return parts_.ref == ref && (!parts_.type3 || parts_.printing == printing);
    }
    FT_Face ftFace() const { return parts_.ftFace; }
    // A style substitute's table follows the font it last drew for.
    const std::string& preparedFor() const { return preparedFor_; }
    void prepareFor(std::string name, std::vector<int> codeToGid) {
        preparedFor_ = std::move(name);
        parts_.codeToGid = std::move(codeToGid);
    }

  private:
    Parts parts_;
    std::string preparedFor_;
    mutable double mAdvance_ = -1;  // the advance of "m" at size 1, measured once
};

}  // namespace kx
