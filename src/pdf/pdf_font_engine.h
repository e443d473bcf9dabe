// The fonts of one open PDF document as cairo faces: embedded programs (Type 1, CFF, TrueType and
// their OpenType wrappings, CID-keyed or not), substitutes from the font configuration for fonts
// that are not embedded, and Type 3 fonts as cairo user fonts. Fonts other than Type 3 live as
// long as the document, so that an embedded program is decoded once however many pages use it;
// Type 3 fonts borrow their page's font objects and are dropped when a page has been drawn.
#pragma once

#include <Object.h>

#include <memory>
#include <string>
#include <vector>

#include "pdf/cairo_font.h"

typedef struct FT_FaceRec_* FT_Face;
typedef int FT_Error;
class PDFDoc;

namespace kx {

class PdfFont;
struct PdfFontEntry;

class PdfFontEngine final : public PdfCairoFontEngine {
  public:
    explicit PdfFontEngine(PDFDoc* doc);
    ~PdfFontEngine() override;
    PdfFontEngine(const PdfFontEngine&) = delete;
    PdfFontEngine& operator=(const PdfFontEngine&) = delete;

    PdfCairoFont* getFont(const std::shared_ptr<GfxFont>& font, XRef* xref, Catalog* catalog,
                          bool printing) override;
    PdfCairoFont* getStyleSubstitute(GfxFont* font, PdfCairoFont* current) override;

    // Forgets the fonts that point into a page's objects (Type 3 fonts) and those evicted while the
    // page was drawn; call after each page.
    void dropPageFonts();

    // At most this many fonts are kept; the least recently used goes first.
    static constexpr size_t kCacheSize = 64;

  private:
    // A Type 3 font as a cairo user font whose glyphs are its char procs (pdf_type3_font.cpp).
    std::unique_ptr<PdfFont> createType3Font(const std::shared_ptr<GfxFont>& font, bool printing);
    // An embedded program, or the face the font configuration finds for the font's name; null with
    // FreeType's error in `error` when the face cannot be opened.
    std::unique_ptr<PdfFont> createFreeTypeFont(GfxFont* font, XRef* xref, FT_Error& error);
    // Where a substitute's face comes from: the entry's system font file, or the engine's own font
    // data standing in for a file the system lacks.
    enum class FaceSource { SystemFile, BuiltIn };
    std::unique_ptr<PdfFont> makeSubstitute(GfxFont* font, const PdfFontEntry& entry, int loadFlags,
                                            FT_Error* error = nullptr,
                                            FaceSource source = FaceSource::SystemFile);
    // Drops the least recently used font.
    void evictLast();
    static std::vector<int> SubstituteTable(GfxFont* font, FT_Face face);

    PDFDoc* doc_;
    size_t keptProgramBytes_ = 0;                    // of the font programs the document keeps decoded
    std::vector<std::unique_ptr<PdfFont>> cache_;    // most recently used first
    std::vector<std::unique_ptr<PdfFont>> retired_;  // evicted while a Type 3 glyph was drawn
    std::unique_ptr<PdfFont> substitutes_[4];
    // One face for each system font file (and way of loading it), shared by every font it stands
    // in for: a document's fonts name the same few faces again and again.
    struct SubstituteFace {
        std::string path;
        int loadFlags;
        unsigned synthesize;
        cairo_font_face_t* face;  // one reference, the engine's
        FT_Face ftFace;
    };
    const SubstituteFace* substituteFace(const PdfFontEntry& entry, int loadFlags, FT_Error* error,
                                         FaceSource source);
    std::vector<SubstituteFace> substituteFaces_;
};

}  // namespace kx
