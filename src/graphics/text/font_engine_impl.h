// The font engine's own view of itself: faces, the requested style, the glyph cache. Only the
// files of this folder include it; it is where FreeType's types are allowed.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdint>
#include <string_view>

#include "graphics/text/font_engine.h"
#include "graphics/text/glyph_bitmap.h"
#include "graphics/text/glyph_cache.h"

namespace kx {

class TextStyleState;
class GlyphSink;

// One loaded face with the engine's per-face settings. Size and transform are set on a face only
// when a glyph is about to be loaded from it, so the record remembers what the face holds now.
struct FontFace {
    FT_Face face = nullptr;
    FT_StreamRec stream{};  // the face's file; stays in place while the face is open
    uint8_t charmapIndex = 0;
    int32_t appliedPixelSize = -1;
    FT_Matrix appliedMatrix{0x10000, 0, 0, 0x10000};
    // Per-load settings copied from the engine when the face is prepared.
    bool boldFlag = false;
    bool aliasedFlag = false;
};

enum class UnitMode : uint8_t { Pixels = 0, Twips = 1, TwipsBothWays = 2 };
enum class SymbolKind : uint8_t { None = 0, Symbol = 1, Dingbat = 2 };

// The glyph that a character resolved to. `glyph` is null for a blank glyph (mapped, nothing to
// draw), which advances by `blankAdvance` pixels.
struct ResolvedGlyph {
    // Who releases the glyph: the cache, or the caller after its one use (ReleaseResolved).
    enum class Owner : uint8_t { Cache, CallerBudgeted, CallerUncached };
    const GlyphBitmap* glyph = nullptr;
    Owner owner = Owner::Cache;
    bool found = false;
    int32_t blankAdvance = 0;
    int renderFace = 0;
};

struct GlyphScale {
    int32_t defaultAdvance = 0;    // pixels
    int32_t requestedAdvance = 0;  // pixels
};

class FontEngine {
  public:
    static constexpr int kMaxFaces = 64;
    static constexpr int kSlotCount = FontSources::kSlotCount;
    static constexpr uint16_t kNotLoaded = 0xFFFF;
    static constexpr size_t kMaxNameUnits = 256;
    static constexpr int kSlotFaceBase = kMaxFaces;  // face index of slot s is kSlotFaceBase + s

    FontEngine() = default;
    ~FontEngine();
    FontEngine(const FontEngine&) = delete;
    FontEngine& operator=(const FontEngine&) = delete;

    enum class OpenResult : uint8_t { Opened, NoFace, OutOfMemory };
    // A face whose file is missing or unreadable is skipped; running out of memory fails the
    // whole set, so that one tight moment does not leave the engine short of a face for good.
    OpenResult OpenFonts(const FontSources& sources);

    // Setters, pushed by TextStyleState::Apply.
    void SetMapping(UnitMode mode, int16_t zoom, int16_t dpiX, int16_t dpiY);
    void SetWidthPercent(uint16_t percent);
    void SetSecondColor(uint8_t r, uint8_t g, uint8_t b);
    void SetShadowColor(int32_t color) { shadowColor_ = color; }
    uint16_t SetFaceName(std::u16string_view name);
    void SetItalic(bool on);
    void SetBold(bool on);
    void SetSize(int32_t size);
    void SetTextColor(uint8_t r, uint8_t g, uint8_t b);
    void SetAngle(uint16_t degrees) { angle_ = degrees == 0 ? 0 : static_cast<uint16_t>(360 - degrees); }
    void SetAliased(int8_t mode) { aliased_ = mode == 1; }
    void SetEmboss(bool on) { emboss_ = on; }
    void SetEngrave(bool on) { engrave_ = on; }
    void SetRotationOrigin(int32_t x, int32_t y) { rotationOriginX_ = x, rotationOriginY_ = y; }
    void SetLookupFlag(bool flag);
    // Whether the content being laid out is flowing word-processing pages, whose glyphs advance
    // by their own ink rather than by the stored advances.
    void SetFlowingLayout(bool flowing) { flowingLayout_ = flowing; }

    // Metrics of the current face and size, pixels.
    int32_t GetAscent();
    int32_t GetDescent();
    int32_t GetLineHeight();

    // Measuring, in the caller's units.
    int32_t CharAdvance(char32_t ch);
    int16_t CharWidth(char32_t ch);
    int32_t GlyphOutlineAdvance(char32_t ch);
    int32_t GlyphOutline(GlyphPathRecord& out, char32_t ch);
    int32_t EstimateAdvance(char32_t ch, bool useDefaultTables) const;
    static bool IsEstimatedChar(char32_t ch);

    // Drawing; y is the top of the em box. Returns the advance in the caller's units.
    int32_t DrawString(GlyphSink& sink, int32_t x, int32_t y, std::u16string_view text,
                       const int16_t* advances);
    int32_t DrawChar(GlyphSink& sink, int32_t x, int32_t y, char32_t ch);

    bool HasGlyph(char32_t ch);
    bool FaceHasGlyph(std::u16string_view family, char32_t ch);

    uint16_t faceCode() const { return faceCode_; }
    int16_t defaultFaceCode() const { return defaultFaceCode_; }
    int8_t scriptSlot() const { return scriptSlot_; }
    uint16_t angle() const { return angle_; }
    int32_t pixelHeight() const { return pixelHeight_; }
    uint32_t currentFace() const { return currentFace_; }
    uint32_t faceCount() const { return faceCount_; }
    uint16_t builtinCount() const { return builtinCount_; }
    uint32_t TextColorRef() const { return textColor_; }
    GlyphCache& glyphCache() { return glyphCache_; }
    const char* FamilyOf(int faceIndex) const;
    const char* DataSource(FontDataKind kind, int index) const;

    // The record applied last; compared by identity only.
    const TextStyleState* appliedStyle = nullptr;

  private:
    FontFace* FaceAt(int index);
    FontFace* SlotFace();
    FontFace* MetricsFace();
    // FreeType's answer: 0 when the face opened.
    FT_Error LoadFace(const char* path, FontFace& into);
    void PrepareFace(FontFace& face, const FT_Matrix& matrix);
    FT_Matrix BaseMatrix() const;
    FT_Matrix RotationMatrix() const;
    FT_Matrix ScaleMatrix(char32_t ch, const GlyphScale& scale);
    FT_Matrix LoadMatrix(char32_t ch, const GlyphScale* scale);

    // Face choice.
    bool InSlotRange(char32_t ch) const;
    SymbolKind GetSymbolKind() const;
    int SelectFaceForChar(char32_t ch);
    int SearchFaceForChar(char32_t ch);
    bool MapsChar(int faceIndex, char32_t ch);
    uint32_t GlyphIndexFor(int faceIndex, char32_t ch);
    static uint32_t RawGlyphIndex(FontFace& face, char32_t ch);
    void UpdateBaselineShift(int faceIndex);
    bool MatchFaceName(std::u16string_view requested, int faceIndex) const;

    // Glyphs.
    enum class LoadResult { Missing, Blank, Rendered };
    LoadResult LoadGlyph(int faceIndex, char32_t ch, const FT_Matrix& matrix, FT_Int32 extraFlags = 0);
    ResolvedGlyph ResolveGlyph(char32_t ch, int32_t scaleDelta, const GlyphScale* scale,
                               char32_t fallbackFirst = 0);
    ResolvedGlyph ResolveOnce(char32_t ch, int32_t scaleDelta, const GlyphScale* scale);
    ResolvedGlyph MakeGlyph(FT_GlyphSlot slot, const GlyphKey& key);
    void ReleaseResolved(ResolvedGlyph& glyph);
    GlyphKey KeyFor(char32_t ch, int32_t scaleDelta, int renderFace) const;

    // Measuring.
    void MeasureDefaultFace();
    int32_t MeasureReferenceGlyph(char32_t ch, bool bold);
    int32_t MeasuredAdvance(char32_t ch, bool widthScale);
    int32_t ItalicCharAdvance(char32_t ch);
    uint16_t FaceCodeFromName(std::u16string_view name, bool selectSlot);
    bool RemapsForFaceName() const;
    char32_t RemapForFaceName(char32_t ch) const;
    int32_t FullWidthAdvanceChar(char32_t ch) const;

    // Units.
    int32_t SizeToPixels(int32_t v) const;
    int32_t AdvanceToPixels(int32_t v) const;
    int32_t AdvanceFromPixels(int32_t v) const;

    // Drawing.
    struct PlacedChar {
        char32_t ch;
        int32_t requested;  // pixels; 0 for characters without a stored advance
        int32_t reference;
        bool estimated;
    };
    PlacedChar EstimatePlacement(char32_t ch) const;
    char32_t DrawRemap(char32_t ch) const;
    int32_t StringAdvance(const PlacedChar& c, const ResolvedGlyph& r, int16_t given,
                          const int32_t* italicAdvance) const;
    bool PlaceRotated(const GlyphSink& sink, int32_t x, int32_t y, int32_t& gx, int32_t& gy) const;
    void DrawGlyphCopies(GlyphSink& sink, int32_t gx, int32_t gy, const GlyphBitmap& glyph, bool withRelief);

    std::array<FontFace, kMaxFaces> faces_{};
    uint32_t faceCount_ = 0;
    uint32_t currentFace_ = 0;
    std::array<uint16_t, 3> builtinIndex_{kNotLoaded, kNotLoaded, kNotLoaded};
    uint16_t builtinCount_ = 0;
    std::array<FontFace, kSlotCount> slotFaces_{};
    int8_t scriptSlot_ = -1;

    int32_t pixelHeight_ = 0;
    int32_t size_ = 0;
    int16_t defaultFaceCode_ = -1;
    uint16_t faceCode_ = 0;
    uint16_t widthPercent_ = 100;
    uint32_t color2_ = 0;
    UnitMode mappingMode_ = UnitMode::Pixels;
    int16_t zoom_ = 100;
    int16_t dpiX_ = 96;
    int16_t dpiY_ = 96;
    double punctRatio_ = 0.0;
    bool defaultFixedPitch_ = false;
    int32_t extraAdvance_ = 0;
    uint32_t textColor_ = 0;
    bool bold_ = false;
    bool italic_ = false;
    int32_t shadowColor_ = -1;
    uint16_t angle_ = 0;
    bool aliased_ = false;
    bool emboss_ = false;
    bool engrave_ = false;
    bool lookupFlag_ = false;
    bool flowingLayout_ = false;
    // Measuring runs upright even when italic is on; the key then says upright too.
    bool uprightMeasure_ = false;
    int32_t rotationOriginX_ = 0;
    int32_t rotationOriginY_ = 0;
    int8_t matchedFace_ = -1;
    int32_t lastPixelSize_ = 0;
    int32_t firstAdvance_ = 0;
    int32_t baselineShift_ = 0;

    std::array<char16_t, kMaxNameUnits> faceName_{};
    size_t faceNameLength_ = 0;
    std::array<char16_t, kMaxNameUnits> cachedName_{};
    size_t cachedNameLength_ = 0;
    bool hasCachedName_ = false;

    // Advances of the default face, measured when fonts open, at a reference em of 200.
    std::array<uint16_t, 98> defaultRegular_{};
    std::array<uint16_t, 98> defaultBold_{};

    // The face last chosen for a character, so that a run of text searches the faces once.
    struct FaceChoice {
        char32_t ch = 0xFFFFFFFF;
        uint32_t generation = 0;
        int16_t face = -1;
    };
    std::array<FaceChoice, 256> faceChoices_{};
    uint32_t faceChoiceGeneration_ = 1;

    // The file behind each face, for renderers that open the same faces themselves.
    std::array<const char*, kMaxFaces> facePaths_{};
    std::array<const char*, kSlotCount> slotPaths_{};

    GlyphCache glyphCache_;
};

}  // namespace kx
