/*
 * Stores a client's text attributes and hands them to the shared font engine ahead of measuring or
 * drawing. Setters record values and mark dirty bits; Apply then compares the engine's
 * appliedStyle pointer with this record and pushes either everything or what has changed. The
 * measuring and drawing methods go through Apply before they ask the engine, except where a wide
 * character's advance can be estimated from the size alone. SetAngle writes to the engine
 * directly, which lets some measurements run at angle 0 and then put the angle back. Assignment
 * and destruction clear the pointer, so it cannot vouch for contents that are gone.
 */
#include "graphics/text/text_style.h"

#include "base/checked.h"
#include "graphics/text/font_engine_impl.h"

namespace kx {
namespace {

// Kana and characters above 0xFFFF lie outside these ranges, so their advances come from the
// engine.
bool IsWideEstimated(char32_t ch) {
    return (ch >= 0x1100 && ch <= 0x11F9) || (ch >= 0x3131 && ch <= 0x318E) ||
           (ch >= 0x3400 && ch <= 0x4DBF) || (ch >= 0x4E00 && ch <= 0x9FAF) ||
           (ch >= 0xAC00 && ch <= 0xD7A3) || (ch >= 0xF900 && ch <= 0xFAFF);
}

// Faces that are not open yet have no style applied: nothing to forget, and nothing to open.
void ForgetIfCurrent(const TextStyleState* style) {
    if (!FontEngineOpened()) return;
    if (FontEngine* engine = GetFontEngine(); engine && engine->appliedStyle == style)
        engine->appliedStyle = nullptr;
}

// The engine with the style applied; null when it has no faces, and text then measures and
// draws as nothing.
FontEngine* AppliedEngine(TextStyleState& style) {
    style.Apply();
    return GetFontEngine();
}

}  // namespace

// The copy has an address of its own, which the engine does not hold as applied, so its first
// Apply pushes every field whatever dirty bits it inherited.
TextStyleState::TextStyleState(const TextStyleState& other) = default;

TextStyleState& TextStyleState::operator=(const TextStyleState& other) {
    // Assigning a record to itself changes nothing, so it stays current and needs no new push.
    if (this != &other) {
        // A record overwritten in place no longer matches what the engine holds for it.
        ForgetIfCurrent(this);
        // The fields are copied by hand. One that is added to the class but not to this list would
        // keep its old value after an assignment.
        faceName_ = other.faceName_;
        faceNameLength_ = other.faceNameLength_;
        widthPerMille_ = other.widthPerMille_;
        italic_ = other.italic_;
        bold_ = other.bold_;
        styleFlagA_ = other.styleFlagA_;
        styleFlagB_ = other.styleFlagB_;
        shadowColor_ = other.shadowColor_;
        angle_ = other.angle_;
        aliased_ = other.aliased_;
        size_ = other.size_;
        r_ = other.r_, g_ = other.g_, b_ = other.b_;
        dirty_ = other.dirty_;
        emboss_ = other.emboss_;
        engrave_ = other.engrave_;
        mapping_ = other.mapping_;
        zoom_ = other.zoom_;
        dpiX_ = other.dpiX_;
        dpiY_ = other.dpiY_;
        widthPercent_ = other.widthPercent_;
        r2_ = other.r2_, g2_ = other.g2_, b2_ = other.b2_;
        option_ = other.option_;
        rotationOriginX_ = other.rotationOriginX_;
        rotationOriginY_ = other.rotationOriginY_;
    }
    return *this;
}

// Without this, a new record built at the same address would pass for the applied one, and Apply
// would push only its marked fields.
TextStyleState::~TextStyleState() {
    ForgetIfCurrent(this);
}

void TextStyleState::SetFont(int32_t size, bool bold, uint8_t styleFlagA, uint8_t styleFlagB, bool italic,
                             int32_t shadowColor, uint16_t angle, int8_t aliased) {
    // Sizes below 1 are raised to 1 here, while SetFontBasic and SetSize store what they are
    // given.
    size_ = size < 1 ? 1 : size;
    bold_ = bold;
    styleFlagA_ = styleFlagA;
    styleFlagB_ = styleFlagB;
    italic_ = italic;
    shadowColor_ = shadowColor;
    angle_ = angle;
    aliased_ = aliased;
    option_ = 0;
    Mark(kItalic | kBold | kStyleFlagA | kStyleFlagB | kShadowColor | kAngle | kAliased | kSize);
}

void TextStyleState::SetFontBasic(int32_t size, bool bold, bool italic, uint8_t r, uint8_t g, uint8_t b,
                                  uint16_t widthPerMille) {
    size_ = size;
    bold_ = bold;
    italic_ = italic;
    r_ = r, g_ = g, b_ = b;
    widthPerMille_ = widthPerMille;
    option_ = 0;
    Mark(kItalic | kBold | kSize | kColor);
}

void TextStyleState::SetFontBasicAndApply(int32_t size, bool bold, bool italic, uint8_t r, uint8_t g,
                                          uint8_t b, uint16_t widthPerMille) {
    SetFontBasic(size, bold, italic, r, g, b, widthPerMille);
    Apply();
}

void TextStyleState::SetMapping(Mapping mode, int16_t zoom, int16_t dpiX, int16_t dpiY) {
    mapping_ = mode;
    zoom_ = zoom;
    dpiX_ = dpiX;
    dpiY_ = dpiY;
    option_ = 0;
    Mark(kMapping);
}

// Returns the old size so that a caller can put it back. The width is replaced too, and its old
// value is not returned.
int32_t TextStyleState::SetSize(int32_t size, uint16_t widthPerMille) {
    const int32_t previous = size_;
    size_ = size;
    widthPerMille_ = widthPerMille;
    option_ = 0;
    Mark(kSize);
    return previous;
}

void TextStyleState::SetWidthPerMille(uint16_t value) {
    widthPerMille_ = value;
    Mark(kWidthPerMille);
}

void TextStyleState::SetWidthPercent(uint16_t value) {
    // Zero stands for the normal width. Stored as it is, it would make every estimated wide
    // advance 0.
    widthPercent_ = value == 0 ? 100 : value;
    Mark(kWidthPercent);
}

// The returned colour has red in the low byte, the form that SetColorRef takes, so a caller can
// save and restore it.
uint32_t TextStyleState::SetColor(uint8_t r, uint8_t g, uint8_t b) {
    const uint32_t previous = GetColor();
    r_ = r, g_ = g, b_ = b;
    Mark(kColor);
    return previous;
}

void TextStyleState::SetColorRef(uint32_t colorRef) {
    SetColor(static_cast<uint8_t>(colorRef), static_cast<uint8_t>(colorRef >> 8),
             static_cast<uint8_t>(colorRef >> 16));
}

void TextStyleState::SetColor2(uint8_t r, uint8_t g, uint8_t b) {
    r2_ = r, g2_ = g, b2_ = b;
    Mark(kColor2);
}

void TextStyleState::SetEmboss(bool on) {
    emboss_ = on;
    Mark(kEmboss);
}

void TextStyleState::SetEngrave(bool on) {
    engrave_ = on;
    Mark(kEngrave);
}

void TextStyleState::SetFaceName(std::u16string_view name) {
    option_ = 0;
    faceName_.fill(0);
    faceNameLength_ = 0;
    // A name of 32 units fills the array and leaves no terminator, so readers must go by
    // faceNameLength_.
    for (size_t i = 0; i < name.size() && i < kMaxFaceNameUnits && name[i] != 0; ++i)
        faceName_[faceNameLength_++] = name[i];
    if (faceNameLength_ != 0) Mark(kFaceName);
}

uint16_t TextStyleState::SetAngle(uint16_t angle) {
    const uint16_t previous = angle_;
    // Only zero to zero is skipped. Any other angle is sent and marked, even if it equals the old
    // one.
    if (angle == 0 && previous == 0) return 0;
    if (FontEngine* engine = GetFontEngine()) engine->SetAngle(angle);
    angle_ = angle;
    Mark(kAngle);
    return previous;
}

void TextStyleState::SetRotationOrigin(int32_t x, int32_t y) {
    rotationOriginX_ = x;
    rotationOriginY_ = y;
    Apply();
}

void TextStyleState::SetEngineOptionAndApply(uint8_t value) {
    option_ = value;
    Apply();
}

void TextStyleState::PushAll() {
    // The engine may hold another record's values in any field, so the bits gathered here are not
    // enough.
    dirty_ = 0xFFFFFFFF;
    PushChanged();
}

// The engine's setters in the order they must run: the size resets the engine's angle, so the
// angle always follows it.
void TextStyleState::PushChanged() {
    FontEngine* engine = GetFontEngine();
    if (!engine) return;
    FontEngine& e = *engine;
    if (dirty_ & kMapping) e.SetMapping(static_cast<UnitMode>(mapping_), zoom_, dpiX_, dpiY_);
    if (dirty_ & kWidthPercent) e.SetWidthPercent(widthPercent_);
    if (dirty_ & kColor2) e.SetSecondColor(r2_, g2_, b2_);
    if (dirty_ & kShadowColor) e.SetShadowColor(shadowColor_);
    if (dirty_ & kFaceName) e.SetFaceName(faceName());
    if (dirty_ & kItalic) e.SetItalic(italic_);
    if (dirty_ & kBold) e.SetBold(bold_);
    // Sent on every push, whatever the bits say. This is why SetAngle below has no test either:
    // after a change of colour alone, rotated text would otherwise come out upright.
    e.SetSize(size_);
    if (dirty_ & kColor) e.SetTextColor(r_, g_, b_);
    e.SetAngle(angle_);
    if (dirty_ & kAliased) e.SetAliased(aliased_);
    if (dirty_ & kEmboss) e.SetEmboss(emboss_);
    if (dirty_ & kEngrave) e.SetEngrave(engrave_);
    e.SetRotationOrigin(rotationOriginX_, rotationOriginY_);
    // Reached only once an engine has taken the values. The early return above keeps the bits for
    // a later push.
    dirty_ = 0;
}

void TextStyleState::Apply() {
    FontEngine* engine = GetFontEngine();
    if (!engine) return;
    if (engine->appliedStyle != this) {
        PushAll();
        engine->appliedStyle = this;
    } else if (dirty_ != 0) {
        PushChanged();
    }
}

int32_t TextStyleState::GetSize() {
    // The stored size needs no engine, but callers also get the style applied:
    // DeviceContext::PrimeTextSize starts with this call.
    Apply();
    return size_;
}

int32_t TextStyleState::GetAscent() {
    FontEngine* engine = AppliedEngine(*this);
    return engine ? engine->GetAscent() : 0;
}

int32_t TextStyleState::GetDescent() {
    FontEngine* engine = AppliedEngine(*this);
    return engine ? engine->GetDescent() : 0;
}

int32_t TextStyleState::GetLineHeight() {
    FontEngine* engine = AppliedEngine(*this);
    return engine ? engine->GetLineHeight() : 0;
}

// A size of 20 at 80 percent gives 16. Callers accept only results of 0 or more, so a negative
// size such as -12 at 100 percent also falls through to the engine.
int32_t TextStyleState::EstimatedWideAdvance(char32_t ch) const {
    if (!IsWideEstimated(ch)) return -1;
    return SaturateCast<int32_t>(size_ * (widthPercent_ / 100.0));
}

// Skips the estimate, so CJK and Hangul characters are measured by the engine too.
int32_t TextStyleState::CharAdvanceRaw(char32_t code) {
    FontEngine* engine = AppliedEngine(*this);
    return engine ? engine->CharAdvance(code) : 0;
}

int16_t TextStyleState::GlyphAdvance(char32_t ch) {
    FontEngine* engine = AppliedEngine(*this);
    if (!engine) return 0;
    // Must be read before SetAngle(0), which overwrites angle_. For rotated text the two calls
    // leave kAngle marked, so the next Apply pushes again.
    const uint16_t angle = angle_;
    SetAngle(0);
    const int32_t advance = engine->CharAdvance(ch);
    SetAngle(angle);
    return static_cast<int16_t>(advance);
}

int32_t TextStyleState::CharAdvance(char32_t ch) {
    // An estimated character returns before the style is applied, so the engine may still hold
    // another record afterwards.
    if (int32_t wide = EstimatedWideAdvance(ch); wide >= 0) return wide;
    FontEngine* engine = AppliedEngine(*this);
    return engine ? engine->CharAdvance(ch) : 0;
}

int16_t TextStyleState::CharWidth(char32_t ch) {
    if (int32_t wide = EstimatedWideAdvance(ch); wide >= 0) return static_cast<int16_t>(wide);
    FontEngine* engine = AppliedEngine(*this);
    if (!engine) return 0;
    const uint16_t angle = angle_;
    SetAngle(0);
    const int16_t width = engine->CharWidth(ch);
    SetAngle(angle);
    return width;
}

int32_t TextStyleState::TextAdvance(std::u16string_view text) {
    // The sum is kept in 64 bits and narrowed once at the end, so long text does not wrap on the
    // way.
    int64_t sum = 0;
    for (char16_t unit : text)
        sum += CharAdvance(unit);
    return SaturateCast<int32_t>(double(sum));
}

// Goes through GlyphAdvance, so wide characters are measured rather than estimated, and rotated
// text is measured at angle 0.
int32_t TextStyleState::TextGlyphAdvance(std::u16string_view text) {
    int64_t sum = 0;
    for (char16_t unit : text)
        sum += GlyphAdvance(unit);
    return SaturateCast<int32_t>(double(sum));
}

int32_t TextStyleState::TextWidth(std::u16string_view text) {
    int64_t sum = 0;
    for (char16_t unit : text)
        sum += CharWidth(unit);
    return SaturateCast<int32_t>(double(sum));
}

// Counts n in UTF-16 units and stops at the end of the text if that comes first. The style is
// applied once and the engine is asked directly, with no estimate and no change of angle.
int32_t TextStyleState::MeasureChars(std::u16string_view text, int32_t n) {
    FontEngine* engine = GetFontEngine();
    if (n < 1 || text.data() == nullptr || !engine) return 0;
    Apply();
    int64_t sum = 0;
    for (size_t i = 0; i < text.size() && i < static_cast<size_t>(n); ++i)
        sum += engine->CharAdvance(text[i]);
    return SaturateCast<int32_t>(double(sum));
}

int32_t TextStyleState::DrawText(GlyphSink& sink, int32_t x, int32_t y, std::u16string_view text,
                                 const int16_t* advances) {
    FontEngine* engine = AppliedEngine(*this);
    return engine ? engine->DrawString(sink, x, y, text, advances) : 0;
}

}  // namespace kx
