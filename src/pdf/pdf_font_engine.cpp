#include "pdf/pdf_font_engine.h"

#include <GfxFont.h>
#include <cairo-ft.h>
#include <fofi/FoFiTrueType.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

#include "base/file_handle.h"
#include "base/porting_wrappers.h"
#include "pdf/decoded_font_stream.h"
#include "pdf/pdf_font.h"
#include "pdf/pdf_font_config.h"
#include "pdf/pdf_type3_font.h"

namespace kx {
namespace {

constexpr int kCodesPerSimpleFont = 256;

// cairo keeps faces (and the FreeType faces under them) in its caches after the engine has let
// them go, so their library lives for the whole process.
FT_Library PdfFontLibrary() {
    static FT_Library library = [] {
        FT_Library made = nullptr;
        return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    return library;
}

// A face's font program, freed with the cairo face that draws it.
struct FaceData {
    FT_Face face = nullptr;
    std::vector<unsigned char> bytes;
};
const cairo_user_data_key_t kFaceDataKey{};

void DestroyFaceData(void* data) {
    auto* faceData = static_cast<FaceData*>(data);
    FT_Done_Face(faceData->face);
    delete faceData;
}

std::optional<std::vector<unsigned char>> ReadWholeFile(const std::string& path) {
    FileHandle* file = FileOpen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    std::vector<unsigned char> bytes;
    unsigned char chunk[64 * 1024];
    for (int64_t got; (got = FileRead(file, chunk, sizeof chunk)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + got);
    FileClose(file);
    if (bytes.empty()) return std::nullopt;
    return bytes;
}

// The font data the platform builds into the engine, when it has any.
std::optional<std::vector<unsigned char>> BuiltInFontData() {
    const auto* data = static_cast<const unsigned char*>(GetFontDataAddress());
    const uint32_t size = GetFontDataSize();
    if (!data || size == 0) return std::nullopt;
    return std::vector<unsigned char>(data, data + size);
}

struct CairoFace {
    cairo_font_face_t* face = nullptr;
    FT_Face ftFace = nullptr;
};

// Opens the program with FreeType and wraps it for cairo; the bytes move into the face. A face
// FreeType cannot open leaves its error in `error`.
std::optional<CairoFace> MakeCairoFace(std::vector<unsigned char> bytes, int loadFlags, unsigned synthesize,
                                       FT_Error& error) {
    FT_Library library = PdfFontLibrary();
    if (!library) return std::nullopt;
    auto data = std::make_unique<FaceData>();
    data->bytes = std::move(bytes);
    error = FT_New_Memory_Face(library, data->bytes.data(), static_cast<FT_Long>(data->bytes.size()), 0,
                               &data->face);
    if (error != 0) return std::nullopt;
    cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(data->face, loadFlags);
    if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(face);
        FT_Done_Face(data->face);
        return std::nullopt;
    }
    FaceData* owned = data.get();
    if (cairo_font_face_set_user_data(face, &kFaceDataKey, owned, DestroyFaceData) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(face);
        FT_Done_Face(data->face);
        return std::nullopt;
    }
    (void)data.release();  // the font face's user data owns it now
    unsigned flags = 0;
    if (synthesize & kPdfBold) flags |= CAIRO_FT_SYNTHESIZE_BOLD;
    if (synthesize & kPdfItalic) flags |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
    if (flags) cairo_ft_font_face_set_synthesize(face, flags);
    return CairoFace{face, owned->face};
}

// The bytes of a face opened from memory, which the face keeps.
std::span<const unsigned char> ProgramOf(FT_Face face) {
    if (!face || !face->stream || !face->stream->base) return {};
    return {face->stream->base, face->stream->size};
}

std::vector<int> TakeGidMap(int* map, int length) {
    std::vector<int> table;
    if (map && length > 0) table.assign(map, map + length);
    gfree(map);
    return table;
}

std::vector<int> CodesByGlyphName(Gfx8BitFont* font, FT_Face face) {
    std::vector<int> table(kCodesPerSimpleFont, 0);
    char** encoding = font->getEncoding();
    for (int code = 0; code < kCodesPerSimpleFont; ++code)
        if (encoding[code]) table[code] = static_cast<int>(FT_Get_Name_Index(face, encoding[code]));
    return table;
}

// A TrueType program's table: through its cmap for simple fonts, through the collection's
// Unicode mapping for CID fonts without their own map.
std::vector<int> TrueTypeTable(GfxFont* font, std::span<const unsigned char> bytes) {
    auto trueType = FoFiTrueType::make(bytes.data(), static_cast<int>(bytes.size()), 0);
    if (!trueType) return {};
    if (!font->isCIDFont())
        return TakeGidMap(static_cast<Gfx8BitFont*>(font)->getCodeToGIDMap(trueType.get()),
                          kCodesPerSimpleFont);
    auto* cid = static_cast<GfxCIDFont*>(font);
    int length = 0;
    int* map = cid->getCodeToGIDMap(trueType.get(), &length);
    // For an embedded program poppler hands back the font's own CID map, which it frees itself.
    if (map == cid->getCIDToGID())
        return map && length > 0 ? std::vector<int>(map, map + length) : std::vector<int>();
    return TakeGidMap(map, length);
}

std::vector<int> OwnCidMap(GfxFont* font) {
    auto* cid = static_cast<GfxCIDFont*>(font);
    if (!cid->getCIDToGID() || cid->getCIDToGIDLen() == 0) return {};
    return {cid->getCIDToGID(), cid->getCIDToGID() + cid->getCIDToGIDLen()};
}

// The table of an embedded program, by the kind poppler found it to be.
std::vector<int> EmbeddedTable(GfxFont* font, GfxFontType type, std::span<const unsigned char> bytes,
                               FT_Face face) {
    switch (type) {
        case fontType1:
        case fontType1C:
        case fontType1COT:
            return CodesByGlyphName(static_cast<Gfx8BitFont*>(font), face);
        case fontTrueType:
        case fontTrueTypeOT: {
            std::vector<int> table = TrueTypeTable(font, bytes);
            return table.empty() ? CodesByGlyphName(static_cast<Gfx8BitFont*>(font), face) : table;
        }
        case fontCIDType0:
        case fontCIDType0C:
        case fontCIDType0COT:
            // FreeType addresses the glyphs of a CID-keyed program by CID.
            return OwnCidMap(font);
        case fontCIDType2:
        case fontCIDType2OT: {
            std::vector<int> table = OwnCidMap(font);
            return table.empty() ? TrueTypeTable(font, bytes) : table;
        }
        default:
            return {};
    }
}

std::string FontName(GfxFont* font) {
    const auto& name = font ? font->getName() : std::nullopt;
    return name ? *name : std::string();
}

}  // namespace

PdfFontEngine::PdfFontEngine(PDFDoc* doc) : doc_(doc) {}
PdfFontEngine::~PdfFontEngine() {
    cache_.clear();
    retired_.clear();
    for (auto& slot : substitutes_)
        slot.reset();
    for (const SubstituteFace& shared : substituteFaces_)
        cairo_font_face_destroy(shared.face);
}

PdfCairoFont* PdfFontEngine::getFont(const std::shared_ptr<GfxFont>& font, XRef* xref, Catalog* catalog,
                                     bool printing) {
    // A Type 3 glyph that shows Type 3 text would reenter cairo's lock on its own font.
    if (!font || (font->getType() == fontType3 && InsideType3Glyph())) return nullptr;
    const Ref ref = *font->getID();
    auto hit =
        std::find_if(cache_.begin(), cache_.end(), [&](const auto& f) { return f->matches(ref, printing); });
    if (hit != cache_.end()) {
        std::rotate(cache_.begin(), hit, hit + 1);
        return cache_.front().get();
    }
    (void)catalog;
    std::unique_ptr<PdfFont> made;
    if (font->getType() == fontType3) {
        made = createType3Font(font, printing);
    } else {
        FT_Error error = 0;
        made = createFreeTypeFont(font.get(), xref, error);
        // The faces of the cached fonts may be what fills FreeType's memory: they go, once.
        if (!made && error == FT_Err_Out_Of_Memory && !cache_.empty()) {
            while (!cache_.empty())
                evictLast();
            made = createFreeTypeFont(font.get(), xref, error);
        }
    }
    if (!made) return nullptr;
    if (cache_.size() == kCacheSize) evictLast();
    cache_.insert(cache_.begin(), std::move(made));
    return cache_.front().get();
}  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks): a face's data belongs to its cairo face

void PdfFontEngine::evictLast() {
    // The page's device still holds the font of the string whose Type 3 glyph is being drawn, and
    // goes on with it once the glyph is done: what a glyph evicts is kept until the page has been
    // drawn.
    if (InsideType3Glyph()) retired_.push_back(std::move(cache_.back()));
    cache_.pop_back();
}

std::unique_ptr<PdfFont> PdfFontEngine::createFreeTypeFont(GfxFont* font, XRef* xref, FT_Error& error) {
    Ref embedded;
    if (font->getEmbeddedFontID(&embedded)) {
        std::optional<std::vector<unsigned char>> program = font->readEmbFontFile(xref);
        if (!program || program->empty()) return nullptr;
        keptProgramBytes_ += KeepFontProgramDecoded(
            xref, embedded, *program, FontProgramShare() - std::min(FontProgramShare(), keptProgramBytes_));
        auto face = MakeCairoFace(std::move(*program), FT_LOAD_NO_BITMAP, 0, error);
        if (!face) return nullptr;
        const std::span<const unsigned char> bytes = ProgramOf(face->ftFace);
        return std::make_unique<PdfFont>(PdfFont::Parts{
            .ref = *font->getID(),
            .face = face->face,
            .ftFace = face->ftFace,
            .codeToGid = EmbeddedTable(font, font->getType(), bytes, face->ftFace),
            .type3 = false,
            .printing = false,
            .substitute = false,
            .baseFont = false,
        });
    }
    const PdfFontEntry& entry = FindPdfFontFile(FontName(font));
    auto made = makeSubstitute(font, entry, FT_LOAD_NO_BITMAP, &error);
    // A phone without the entry's font file may still carry the engine's own font data.
    if (!made && error == 0)
        made = makeSubstitute(font, entry, FT_LOAD_NO_BITMAP, &error, FaceSource::BuiltIn);
    if (made) made->prepareFor(FontName(font), SubstituteTable(font, made->ftFace()));
    return made;
}

std::unique_ptr<PdfFont> PdfFontEngine::makeSubstitute(GfxFont* font, const PdfFontEntry& entry,
                                                       int loadFlags, FT_Error* error, FaceSource source) {
    const SubstituteFace* face = substituteFace(entry, loadFlags, error, source);
    if (!face) return nullptr;
    return std::make_unique<PdfFont>(PdfFont::Parts{
        .ref = font ? *font->getID() : Ref{-1, -1},
        .face = cairo_font_face_reference(face->face),
        .ftFace = face->ftFace,
        .codeToGid = {},
        .type3 = false,
        .printing = false,
        .substitute = true,
        .baseFont = entry.baseFont,
    });
}

const PdfFontEngine::SubstituteFace* PdfFontEngine::substituteFace(const PdfFontEntry& entry, int loadFlags,
                                                                   FT_Error* error, FaceSource source) {
    // The built-in data is one face, which takes every style by synthesis; it is kept under an
    // empty path.
    const bool builtIn = source == FaceSource::BuiltIn;
    std::string path = builtIn ? std::string() : PdfFontEntryPath(entry);
    const unsigned synthesize = builtIn || entry.synthetic ? entry.style : 0;
    for (const SubstituteFace& shared : substituteFaces_)
        if (shared.path == path && shared.loadFlags == loadFlags && shared.synthesize == synthesize)
            return &shared;
    auto bytes = builtIn ? BuiltInFontData() : ReadWholeFile(path);
    if (!bytes) return nullptr;
    FT_Error opened = 0;
    auto face = MakeCairoFace(std::move(*bytes), loadFlags, synthesize, opened);
    if (error) *error = opened;
    if (!face) return nullptr;
    return &substituteFaces_.emplace_back(SubstituteFace{.path = std::move(path),
                                                         .loadFlags = loadFlags,
                                                         .synthesize = synthesize,
                                                         .face = face->face,
                                                         .ftFace = face->ftFace});
}

// A substitute face is a TrueType file: its glyphs are found through its cmap.
std::vector<int> PdfFontEngine::SubstituteTable(GfxFont* font, FT_Face face) {
    if (!font || !face || !face->stream) return {};
    const std::span<const unsigned char> bytes = ProgramOf(face);
    if (bytes.empty()) return {};
    std::vector<int> table = TrueTypeTable(font, bytes);
    if (table.empty() && !font->isCIDFont()) table = CodesByGlyphName(static_cast<Gfx8BitFont*>(font), face);
    return table;
}

PdfCairoFont* PdfFontEngine::getStyleSubstitute(GfxFont* font, PdfCairoFont* current) {
    unsigned style = kPdfRegular;
    if (font) style = NormalizePdfFontName(FontName(font)).style();
    (void)current;
    std::unique_ptr<PdfFont>& slot = substitutes_[style];
    if (!slot)
        slot = makeSubstitute(nullptr, BasePdfFontEntry(style), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    if (!slot) return nullptr;
    const std::string name = FontName(font);
    if (font && slot->preparedFor() != name) slot->prepareFor(name, SubstituteTable(font, slot->ftFace()));
    return slot.get();
}

void PdfFontEngine::dropPageFonts() {
    std::erase_if(cache_, [](const auto& font) { return font->isType3(); });
    retired_.clear();
}

}  // namespace kx
