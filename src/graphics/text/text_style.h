// The text attributes that a drawing client owns. There is one font engine; a record is pushed
// into it (applied) just before it measures or draws, and only the fields changed since the last
// push travel while it is still the engine's current record. The engine knows the current record
// by identity only: a record that may be current must be forgotten (InvalidateAppliedTextStyle)
// before it is destroyed or moved; the destructor does so itself.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kx {

class GlyphSink;

class TextStyleState {
  public:
    // Unit modes: sizes and advances in pixels, or in twips (converted with zoom and resolution).
    enum class Mapping : uint8_t { Pixels = 0, Twips = 1, TwipsBothWays = 2 };

    enum Dirty : uint32_t {
        kFaceName = 0x1,
        kItalic = 0x2,
        kBold = 0x4,
        kStyleFlagA = 0x8,
        kStyleFlagB = 0x10,
        kShadowColor = 0x20,
        kAngle = 0x40,
        kAliased = 0x80,
        kSize = 0x100,
        kColor = 0x200,
        kMapping = 0x400,
        kColor2 = 0x800,
        kWidthPercent = 0x1000,
        kWidthPerMille = 0x2000,
        kEmboss = 0x4000,
        kEngrave = 0x8000,
    };

    static constexpr size_t kMaxFaceNameUnits = 32;

    TextStyleState() = default;
    TextStyleState(const TextStyleState& other);
    TextStyleState& operator=(const TextStyleState& other);
    ~TextStyleState();

    void SetFont(int32_t size, bool bold, uint8_t styleFlagA, uint8_t styleFlagB, bool italic,
                 int32_t shadowColor, uint16_t angle, int8_t aliased);
    void SetFontBasic(int32_t size, bool bold, bool italic, uint8_t r, uint8_t g, uint8_t b,
                      uint16_t widthPerMille);
    void SetFontBasicAndApply(int32_t size, bool bold, bool italic, uint8_t r, uint8_t g, uint8_t b,
                              uint16_t widthPerMille);
    void SetMapping(Mapping mode, int16_t zoom, int16_t dpiX, int16_t dpiY);
    int32_t SetSize(int32_t size, uint16_t widthPerMille);
    void SetWidthPerMille(uint16_t value);
    void SetWidthPercent(uint16_t value);
    uint32_t SetColor(uint8_t r, uint8_t g, uint8_t b);
    void SetColorRef(uint32_t colorRef);
    void SetColor2(uint8_t r, uint8_t g, uint8_t b);
    void SetEmboss(bool on);
    void SetEngrave(bool on);
    // Copies up to 32 units, stopping after a 0 unit. An empty name leaves the engine's face.
    void SetFaceName(std::u16string_view name);
    // Hands the angle to the engine at once, whichever record is current.
    uint16_t SetAngle(uint16_t angle);
    void SetRotationOrigin(int32_t x, int32_t y);
    void SetEngineOptionAndApply(uint8_t value);

    int16_t GetAngle() const { return static_cast<int16_t>(angle_); }
    uint32_t GetColor() const { return r_ | g_ << 8 | b_ << 16; }
    int32_t GetSize();
    std::u16string_view faceName() const { return {faceName_.data(), faceNameLength_}; }
    uint32_t dirty() const { return dirty_; }

    void Apply();

    // Engine metrics for the current face and size, pixels.
    int32_t GetAscent();
    int32_t GetDescent();
    int32_t GetLineHeight();

    int32_t CharAdvanceRaw(char32_t code);
    int16_t GlyphAdvance(char32_t ch);
    int32_t CharAdvance(char32_t ch);
    int16_t CharWidth(char32_t ch);
    int32_t TextAdvance(std::u16string_view text);
    int32_t TextGlyphAdvance(std::u16string_view text);
    int32_t TextWidth(std::u16string_view text);
    int32_t MeasureChars(std::u16string_view text, int32_t n);

    // Draws with y at the top of the em box; `advances` (pixels, 0 = computed) may be null.
    int32_t DrawText(GlyphSink& sink, int32_t x, int32_t y, std::u16string_view text,
                     const int16_t* advances);

  private:
    // CJK and Hangul advances taken as the em size, without loading a glyph; -1 elsewhere.
    int32_t EstimatedWideAdvance(char32_t ch) const;
    void PushAll();
    void PushChanged();
    void Mark(uint32_t bits) { dirty_ |= bits; }

    std::array<char16_t, kMaxFaceNameUnits> faceName_{};
    size_t faceNameLength_ = 0;
    uint16_t widthPerMille_ = 1000;
    bool italic_ = false;
    bool bold_ = false;
    uint8_t styleFlagA_ = 0;
    uint8_t styleFlagB_ = 0;
    int32_t shadowColor_ = -1;
    uint16_t angle_ = 0;
    int8_t aliased_ = 0;
    int32_t size_ = 10;
    uint8_t r_ = 0, g_ = 0, b_ = 0;
    uint32_t dirty_ = 0;
    bool emboss_ = false;
    bool engrave_ = false;
    Mapping mapping_ = Mapping::Pixels;
    int16_t zoom_ = 100;
    int16_t dpiX_ = 96;
    int16_t dpiY_ = 96;
    uint16_t widthPercent_ = 100;
    uint8_t r2_ = 255, g2_ = 255, b2_ = 255;
    uint8_t option_ = 0;
    int32_t rotationOriginX_ = 0;
    int32_t rotationOriginY_ = 0;
};

}  // namespace kx
