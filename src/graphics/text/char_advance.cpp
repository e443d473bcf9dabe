// How the engine measures characters: stored advances for the families it knows, measured
// advances from the rendered glyph for everything else.
#include <algorithm>
#include <array>
#include <cmath>

#include "base/checked.h"
#include "graphics/text/face_codes.h"
#include "graphics/text/font_engine_impl.h"
#include "graphics/text/freetype_glue.h"

namespace kx {
namespace {

using AdvanceRow = std::array<uint16_t, 98>;
using SymbolRow = std::array<uint16_t, 223>;
// Entries 0 to 95 of a row belong to 0x20 to 0x7F, entry 96 serves all of IsCjk and entry 97 all
// of IsHangul, which is why TableIndex and the row length of 98 must change together.
struct FamilyAdvances {
    uint16_t code;
    const AdvanceRow* regular;
    const AdvanceRow* bold;
};
struct FixedPitchAdvances {
    uint16_t code;
    std::array<uint16_t, 3> regular, bold;  // Latin, CJK, Hangul
};
// Entry 0 belongs to code 32 and entry 222 to code 254, the range that SymbolIndex lets through.
struct SymbolAdvances {
    uint16_t code;
    const SymbolRow* advances;
};

#include "graphics/text/advance_tables.inc"

// Table entries are advances at an em of 200, so EstimateAdvance multiplies by size_ and divides
// by this: an entry of 100 at size 20 gives 10.
constexpr int32_t kReferenceEm = 200;
constexpr int kCjkEntry = 96;
constexpr int kHangulEntry = 97;
constexpr char32_t kSpace = 0x20;

bool IsCjk(char32_t ch) {
    return (ch >= 0x3400 && ch <= 0x4DBF) || (ch >= 0x4E00 && ch <= 0x9FAF) || (ch >= 0xF900 && ch <= 0xFAFF);
}

bool IsHangul(char32_t ch) {
    return (ch >= 0x3130 && ch <= 0x318F) || (ch >= 0xAC00 && ch <= 0xD7A3);
}

// 'A' (0x41) gives 33. A result of -1 means that no table covers the character, and callers must
// test for it before indexing.
int TableIndex(char32_t ch) {
    if (ch >= 0x20 && ch <= 0x7F) return static_cast<int>(ch - 0x20);
    return IsCjk(ch) ? kCjkEntry : IsHangul(ch) ? kHangulEntry : -1;
}

// Characters that neither draw nor advance when measured.
bool IsZeroAdvanceControl(char32_t ch) {
    return ch == '\r' || ch == '\n' || ch == '\t' || ch == 0xA0;
}

bool IsMeasuredCombiningMark(char32_t ch) {
    return ch == 0x300 || ch == 0x301 || ch == 0x303 || ch == 0x309 || ch == 0x323;
}

bool IsThai(char32_t ch) {
    return ch >= 0xE01 && ch <= 0xE5B;
}

// The symbol table entry of a code, or -1 outside the 223 entries.
int SymbolIndex(char32_t ch) {
    // Codes 0xF000 to 0xF0FF share the entries of their low byte: 0xF041 becomes 0x41 and then
    // index 33, the same as plain 'A'.
    const char32_t low = (ch & 0xFF00) == 0xF000 ? (ch & 0xFF) : ch;
    return low >= 32 && low <= 254 ? static_cast<int>(low - 32) : -1;
}

const SymbolRow* SymbolTableOf(uint16_t code) {
    for (const SymbolAdvances& s : kSymbolAdvances)
        if (s.code == code) return s.advances;
    return nullptr;
}

// FullWidthAdvanceChar uses this set to decide which symbols are measured on a common glyph. Both
// ends of each range are included.
bool IsFullWidthSymbol(char32_t ch) {
    static constexpr char32_t kRanges[][2] = {
        {0xFF01, 0xFF0F}, {0xFF1A, 0xFF20}, {0xFF3B, 0xFF40}, {0xFF5B, 0xFF5E}, {0xFFE0, 0xFFE6},
        {0x2160, 0x2169}, {0x2460, 0x2473}, {0x2500, 0x254B}, {0x3001, 0x3003}, {0x3008, 0x3011},
        {0x3013, 0x3015}, {0x2227, 0x222A}, {0x32A4, 0x32A8}, {0x337B, 0x337E}, {0x339C, 0x339E},
    };
    static constexpr char16_t kSingles[] = {
        0x2010, 0x2015, 0x2025, 0x2026, 0x2030, 0x203B, 0x2103, 0x2116, 0x2121, 0x212B, 0x2190,
        0x2192, 0x21D2, 0x21D4, 0x2200, 0x2203, 0x2207, 0x2208, 0x220B, 0x2211, 0x221D, 0x221F,
        0x2220, 0x222C, 0x222E, 0x2234, 0x2235, 0x223D, 0x2252, 0x2261, 0x2266, 0x2267, 0x226A,
        0x226B, 0x2282, 0x2283, 0x2286, 0x2287, 0x22A5, 0x22BF, 0x2312, 0x25A0, 0x25A1, 0x25B2,
        0x25B3, 0x25BC, 0x25BD, 0x25C6, 0x25C7, 0x25CB, 0x25CE, 0x25CF, 0x25EF, 0x2605, 0x2606,
        0x266D, 0x3012, 0x301D, 0x301F, 0x308E, 0x3231, 0x3232, 0x3239, 0x3303, 0x330D, 0x3314,
        0x3318, 0x3322, 0x3323, 0x3326, 0x3327, 0x332B, 0x3336, 0x333B, 0x3349, 0x334A, 0x334D,
        0x3351, 0x3357, 0x338E, 0x338F, 0x33A1, 0x33C4, 0x33CD, 0x4EDD,
    };
    for (const auto& [from, to] : kRanges)
        if (ch >= from && ch <= to) return true;
    return std::find(std::begin(kSingles), std::end(kSingles), ch) != std::end(kSingles);
}

bool IsNarrowPunctuation(char32_t ch) {
    static constexpr std::u16string_view kNarrow = u"!'()*,.1:;I[]`fijlrt{|}";
    // The test against 0x80 must come before the cast, since 0x10021 cut to 16 bits would be 0x21
    // and match '!'.
    return ch < 0x80 && kNarrow.find(static_cast<char16_t>(ch)) != kNarrow.npos;
}

// Saves a field and puts it back when the scope ends.
template <class T>
class Restore {
  public:
    // The old value is taken before the new one is written. The object holds a reference, so the
    // field has to outlive the scope, and copying is deleted because a second destructor would
    // write the field again.
    Restore(T& field, T value) : field_(field), saved_(field) { field_ = value; }
    ~Restore() { field_ = saved_; }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

  private:
    T& field_;
    T saved_;
};

}  // namespace

uint16_t FontEngine::FaceCodeFromName(std::u16string_view name, bool selectSlot) {
    // An unknown name leaves faceCode_ as it was, so the returned code can be that of the face set
    // earlier.
    if (std::optional<uint16_t> code = LookUpFaceCode(name)) faceCode_ = *code;
    if (selectSlot) {
        const int8_t slot = ScriptSlotForFaceCode(faceCode_);
        // A slot counts only when a face is loaded in it; otherwise scriptSlot_ becomes -1, which
        // EstimateAdvance reads as no slot.
        scriptSlot_ = slot >= 0 && slotFaces_[slot].face ? slot : -1;
    }
    return faceCode_;
}

bool FontEngine::IsEstimatedChar(char32_t ch) {
    return TableIndex(ch) >= 0;
}

// Picks one table entry and scales it without rendering anything. A symbol table for the current
// code comes first, then the family's own row or fixed-pitch triple, then the rows that
// MeasureDefaultFace filled. Characters outside the chosen table give 0.
int32_t FontEngine::EstimateAdvance(char32_t ch, bool useDefaultTables) const {
    uint16_t entry = 0;
    if (const SymbolRow* symbols = SymbolTableOf(faceCode_)) {
        const int index = SymbolIndex(ch);
        if (index < 0) return 0;
        entry = (*symbols)[index];
    } else {
        const int index = TableIndex(ch);
        if (index < 0) return 0;
        const AdvanceRow* row = bold_ ? &defaultBold_ : &defaultRegular_;
        // useDefaultTables has an effect only while no script slot is selected; with a slot the
        // family's own table is still used. A family that neither table lists keeps the default
        // row chosen above.
        const bool ownTable =
            !(useDefaultTables && scriptSlot_ < 0) && faceCode_ != 0 && faceCode_ != defaultFaceCode_;
        if (ownTable) {
            for (const FamilyAdvances& f : kFamilyAdvances)
                if (f.code == faceCode_) row = bold_ ? f.bold : f.regular;
            for (const FixedPitchAdvances& f : kFixedPitchAdvances)
                if (f.code == faceCode_) {
                    const auto& three = bold_ ? f.bold : f.regular;
                    // A null row tells the code after the loops that entry is already final and
                    // must not be read from a row.
                    row = nullptr;
                    entry = three[index == kCjkEntry ? 1 : index == kHangulEntry ? 2 : 0];
                }
        }
        if (row) entry = (*row)[index];
    }
    // The product is formed in 64 bits and the fraction is dropped: entry 111 at size 24 gives
    // 2664 / 200 = 13. At 90 percent width the entry becomes 99.9 and the result 11.
    if (widthPercent_ == 100) return static_cast<int32_t>(int64_t{entry} * size_ / kReferenceEm);
    return static_cast<int32_t>(size_ * (entry * widthPercent_ / 100.0) / kReferenceEm);
}

bool FontEngine::RemapsForFaceName() const {
    const std::u16string_view name(faceName_.data(), faceNameLength_);
    return name == u"Wingdings 2" || name == u"wingdings 2" || name == u"Wingdings 3" ||
           name == u"wingdings 3";
}

// Everything but the four listed codes lands on 108, so under these faces most characters share
// one glyph and one advance.
char32_t FontEngine::RemapForFaceName(char32_t ch) const {
    if (!RemapsForFaceName()) return ch;
    switch (ch) {
        case 113:
            return 218;
        case 112:
            return 217;
        case 161:
            return 110;
        case 164:
            return 112;
        default:
            return 108;
    }
}

// Symbols of the full-width set are measured on the glyph of 0x2030, so 0x25A0 and 0x3001 come out
// equally wide. The three named faces keep each symbol's own glyph.
int32_t FontEngine::FullWidthAdvanceChar(char32_t ch) const {
    const std::u16string_view name(faceName_.data(), faceNameLength_);
    if (name == u"MS PMincho" || name == u"MS PGothic" || name == u"ＭＳ Ｐゴシック")
        return static_cast<int32_t>(ch);
    return static_cast<int32_t>(IsFullWidthSymbol(ch) ? 0x2030 : ch);
}

// Renders the glyph and takes the right edge of its ink, left bearing plus width, as the advance.
// The upright flag makes ScaleMatrix leave out the italic shear, which would otherwise widen the
// ink.
int32_t FontEngine::MeasuredAdvance(char32_t ch, bool trackFirst) {
    Restore upright(uprightMeasure_, true);
    ResolvedGlyph r = ResolveGlyph(ch, 0, nullptr, ch == 0x3000 ? 0x3008 : 0);
    if (!r.found) return 0;
    const int32_t width = r.glyph ? r.glyph->width : 0;
    const int32_t ink = (r.glyph ? r.glyph->left + r.glyph->width : r.blankAdvance) + extraAdvance_;
    // Width and ink are copied out first because the glyph must not be read after its release.
    ReleaseResolved(r);
    int32_t result = AdvanceFromPixels(ink);
    // A mark drawn left of the pen can end before it: left -12 and width 5 give ink of -7. The
    // five tone marks then use their width, 5, and Thai characters use 0, while other characters
    // keep the negative value.
    if (result < 0 && IsMeasuredCombiningMark(ch))
        result = AdvanceFromPixels(width);
    else if (result < 0 && IsThai(ch))
        result = 0;
    // Only the first character measured after a change of pixel height sets firstAdvance_.
    // CharWidth passes false so that its queries do not take that place.
    if (trackFirst && pixelHeight_ != lastPixelSize_) {
        lastPixelSize_ = pixelHeight_;
        firstAdvance_ = result;
    }
    return result;
}

int32_t FontEngine::CharAdvance(char32_t ch) {
    // A remapping face measures every character on its glyph, even one that maps to itself.
    const bool remaps = RemapsForFaceName();
    const char32_t remapped = RemapForFaceName(ch);
    if (!remaps) {
        // The symbol table is asked before the zero-advance controls, so under a symbol face 0xA0
        // gets entry 128 instead of 0.
        const bool symbolCode = SymbolTableOf(faceCode_) && SymbolIndex(ch) >= 0;
        if (IsEstimatedChar(ch) || symbolCode) return EstimateAdvance(ch, false);
        if (IsZeroAdvanceControl(ch)) return 0;
    }
    return MeasuredAdvance(static_cast<char32_t>(FullWidthAdvanceChar(remapped)), true);
}

// Unlike CharAdvance, this does not ask for a symbol table, and with a fixed-pitch default face it
// measures upright tabled characters on their glyphs. Space and italic text still use the estimate
// there, taken from the default rows when no script slot is selected.
int16_t FontEngine::CharWidth(char32_t ch) {
    const bool remaps = RemapsForFaceName();
    const char32_t remapped = RemapForFaceName(ch);
    if (!remaps && IsEstimatedChar(ch)) {
        if (!defaultFixedPitch_) return static_cast<int16_t>(EstimateAdvance(ch, false));
        if (ch == kSpace || italic_) return static_cast<int16_t>(EstimateAdvance(ch, true));
    } else if (!remaps && IsZeroAdvanceControl(ch)) {
        return 0;
    }
    return static_cast<int16_t>(
        MeasuredAdvance(static_cast<char32_t>(FullWidthAdvanceChar(remapped)), false));
}

FT_Matrix FontEngine::ScaleMatrix(char32_t ch, const GlyphScale& scale) {
    // Matrix values are 16.16 fixed point: 0x10000 is 1.0, and the shear 0x4000 moves a point
    // sideways by a quarter of its height.
    const FT_Fixed shear = italic_ && !uprightMeasure_ ? 0x4000 : 0;
    const FT_Fixed percentScale = static_cast<FT_Fixed>(int64_t{widthPercent_} * 65536 / 100);
    FT_Fixed xx = percentScale;
    // Stretches a glyph of the default face to the advance the requested family would have. The
    // ratio replaces the percent scale instead of multiplying it: 12 over 10 gives 1.2, or 78643.
    // The test for a positive default advance also prevents a division by zero.
    if (scale.requestedAdvance != scale.defaultAdvance && !defaultFixedPitch_ && scale.defaultAdvance > 0) {
        double ratio = double(scale.requestedAdvance) / scale.defaultAdvance;
        if (IsNarrowPunctuation(ch)) {
            // 0.0 means not worked out yet. The ratio of 'a' between the family's and the default
            // tables is kept and caps narrow punctuation, so that a bar or full stop is not
            // stretched more than a typical letter.
            if (punctRatio_ == 0.0) {
                const int32_t fallback = EstimateAdvance('a', true);
                punctRatio_ = fallback > 0 ? double(EstimateAdvance('a', false)) / fallback : 1.0;
            }
            ratio = std::min(ratio, punctRatio_);
        } else if (bold_ && zoom_ <= 99 && ratio > 1.0) {
            ratio *= 0.9;
        }
        xx = static_cast<FT_Fixed>(ratio * 65536.0);
    }
    return {xx, shear, 0, 0x10000};
}

int32_t FontEngine::ItalicCharAdvance(char32_t ch) {
    // With a fixed-pitch default face this is the same estimate as the default one below, so the
    // two agree and no stretching follows.
    const int32_t requested = EstimateAdvance(ch, defaultFixedPitch_);
    if (ch == kSpace) return requested;
    if (!IsEstimatedChar(ch)) return CharAdvance(ch);
    Restore upright(uprightMeasure_, true);
    // Both estimates are converted to pixels before they are subtracted, so the difference handed
    // to ResolveGlyph is in whole pixels.
    const GlyphScale scale{AdvanceToPixels(EstimateAdvance(ch, true)), AdvanceToPixels(requested)};
    ResolvedGlyph r = ResolveGlyph(ch, scale.requestedAdvance - scale.defaultAdvance, &scale);
    if (!r.found) return 0;
    const int32_t ink = (r.glyph ? r.glyph->left + r.glyph->width : r.blankAdvance) + extraAdvance_;
    ReleaseResolved(r);
    return AdvanceFromPixels(ink);
}

// The weight is switched before the face is selected, so both the choice and the load see it. A
// result of 0 can mean that no face or no rendered glyph was found, and MeasureDefaultFace relies
// on that for its fallbacks.
int32_t FontEngine::MeasureReferenceGlyph(char32_t ch, bool bold) {
    Restore boldScope(bold_, bold);
    const int face = SelectFaceForChar(ch);
    if (face < 0 || LoadGlyph(face, ch, BaseMatrix()) != LoadResult::Rendered) return 0;
    const FT_GlyphSlot slot = FaceAt(face)->face->glyph;
    return slot->bitmap_left + static_cast<int32_t>(slot->bitmap.width) + extraAdvance_;
}

// Fills the default rows by rendering at the em of the stored tables, so EstimateAdvance can scale
// both alike. Mapping mode, size and face name stay changed afterwards, so a caller has to set its
// own again.
void FontEngine::MeasureDefaultFace() {
    mappingMode_ = UnitMode::Pixels;
    SetSize(kReferenceEm);
    const char* family = faces_[currentFace_].face->family_name;
    char16_t name[kMaxNameUnits];
    size_t length = 0;
    // The cast through unsigned char keeps bytes from 0x80 up in the range 0x80 to 0xFF, where a
    // signed char would be extended to 0xFFxx. A null family name gives length 0.
    for (; family && family[length] && length < kMaxNameUnits; ++length)
        name[length] = static_cast<unsigned char>(family[length]);
    defaultFaceCode_ = static_cast<int16_t>(SetFaceName({name, length}));
    faceCode_ = static_cast<uint16_t>(defaultFaceCode_);
    // A space has no ink to measure, so it gets a quarter of the pixel height: 50 at 200, and 51
    // in bold.
    defaultRegular_[0] = static_cast<uint16_t>(pixelHeight_ / 4);
    defaultBold_[0] = static_cast<uint16_t>(pixelHeight_ / 4 + 1);
    for (char32_t ch = 0x21; ch <= 0x7F; ++ch) {
        // Negative edges are raised to 0 first, because -1 stored as uint16_t would become 65535.
        defaultRegular_[ch - 0x20] = static_cast<uint16_t>(std::max(0, MeasureReferenceGlyph(ch, false)));
        defaultBold_[ch - 0x20] = static_cast<uint16_t>(std::max(0, MeasureReferenceGlyph(ch, true)));
    }
    auto entry = [](const AdvanceRow& row, char c) -> uint16_t { return row[static_cast<size_t>(c - 0x20)]; };
    // A 'J' whose ink ends very far left would be too narrow: with 'B' at 120 and 'J' at 40, 'J'
    // becomes 60. Only the regular row is adjusted.
    if (entry(defaultRegular_, 'J') <= entry(defaultRegular_, 'B') / 3)
        defaultRegular_['J' - 0x20] = entry(defaultRegular_, 'B') / 2;
    // One ideograph and one Hangul syllable stand for their whole script. If the face cannot
    // render them the entry becomes a full em, 200.
    const std::pair<int, char32_t> wide[] = {{kCjkEntry, 0x5343}, {kHangulEntry, 0xAC00}};
    for (const auto& [index, ch] : wide) {
        const auto regular = static_cast<uint16_t>(std::max(0, MeasureReferenceGlyph(ch, false)));
        const auto bold = static_cast<uint16_t>(std::max(0, MeasureReferenceGlyph(ch, true)));
        defaultRegular_[index] = regular ? regular : kReferenceEm;
        defaultBold_[index] = bold ? bold : kReferenceEm;
    }
    // 'W' and 'L' differing by less than a tenth of the em counts as fixed pitch: 116 and 108 do,
    // 190 and 110 do not.
    defaultFixedPitch_ = entry(defaultRegular_, 'W') - entry(defaultRegular_, 'L') < 20;
}

int32_t FontEngine::GlyphOutlineAdvance(char32_t ch) {
    if (ch == kSpace) return EstimateAdvance(kSpace, false);
    if (IsZeroAdvanceControl(ch)) return 0;
    const int face = SelectFaceForChar(ch);
    // Only a missing glyph is refused; one that loads without a rendered bitmap still has the
    // metrics used below. Those are in 64ths of a pixel, and adding 32 rounds the width to
    // nearest: 680 gives 11.
    if (face < 0 || LoadGlyph(face, ch, LoadMatrix(ch, nullptr), FT_LOAD_NO_BITMAP) == LoadResult::Missing)
        return 0;
    const FT_GlyphSlot slot = FaceAt(face)->face->glyph;
    return AdvanceFromPixels(extraAdvance_ + slot->bitmap_left +
                             static_cast<int32_t>((slot->metrics.width + 32) >> 6));
}

int32_t FontEngine::GlyphOutline(GlyphPathRecord& out, char32_t ch) {
    if (ch == kSpace || IsZeroAdvanceControl(ch)) return 0;
    const int faceIndex = SelectFaceForChar(ch);
    FontFace* face = FaceAt(faceIndex);
    if (!face || aliased_) return 0;
    PrepareFace(*face, LoadMatrix(ch, nullptr));
    const uint32_t index = GlyphIndexFor(faceIndex, ch);
    const FT_Size_Metrics& m = face->face->size->metrics;
    // The height is written before the glyph is looked up, so it is set even when the function
    // then returns 0 for a missing glyph or failed load.
    out.height = static_cast<int32_t>((m.ascender - m.descender) >> 6);
    if (index == 0 || LoadGlyphOutline(face->face, index, FT_LOAD_NO_HINTING, out) != 0) return 0;
    const FT_GlyphSlot slot = face->face->glyph;
    // The bearing is rounded down and the width to nearest: a bearing of 100 and a width of 680
    // give 1 + 11 = 12 pixels before extraAdvance_.
    return AdvanceFromPixels(extraAdvance_ + static_cast<int32_t>(slot->metrics.horiBearingX >> 6) +
                             static_cast<int32_t>((slot->metrics.width + 32) >> 6));
}

}  // namespace kx
