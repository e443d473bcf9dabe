// Rendered glyph bitmaps kept by the font engine under a fixed byte budget on the auxiliary
// heap. Eviction goes strictly by insertion order; a lookup never refreshes an entry. FreeType's
// allocator evicts from here before it fails, so no caller holds an entry across a FreeType call.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "graphics/text/glyph_bitmap.h"

namespace kx {

// Identifies a rendered glyph: character, size, styles, scale and the faces involved.
struct GlyphKey {
    std::array<uint8_t, 17> bytes{};

    struct Fields {
        uint32_t ch;
        int32_t pixelHeight;
        int32_t pixelWidth;
        bool italic;
        uint16_t angle;
        uint8_t bold;
        uint8_t aliased;
        int32_t scaleDelta;
        uint16_t widthPercent;
        uint32_t renderFace;
        uint32_t currentFace;
        int8_t scriptSlot;
    };
    static GlyphKey Make(const Fields& f);
    bool operator==(const GlyphKey&) const = default;
};

class GlyphCache {
  public:
    static constexpr size_t kBudgetBytes = 460'800;
    static constexpr size_t kBucketCount = 512;
    // Each entry and glyph record counts its own size against the budget, beside the bits.
    static const size_t kEntryCost;
    static constexpr size_t kGlyphCost = sizeof(GlyphBitmap);

    GlyphCache() = default;
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    const GlyphBitmap* Find(const GlyphKey& key) const;

    // Makes an empty glyph record with room for `bitsSize` bytes of bits, counted against the
    // budget; null when even an empty cache could not make room.
    GlyphBitmap* NewGlyph(size_t bitsSize);
    // A glyph too large for the budget is made outside it; it must never be inserted.
    static GlyphBitmap* NewUncachedGlyph(size_t bitsSize);
    static void DeleteUncachedGlyph(GlyphBitmap* glyph);
    // Gives back a glyph made by NewGlyph that will not be inserted.
    void ReleaseGlyph(GlyphBitmap* glyph);

    // Takes ownership of `glyph` (from NewGlyph). Returns false when no entry could be had: the
    // glyph then stays the caller's, to draw once and ReleaseGlyph.
    bool Insert(const GlyphKey& key, GlyphBitmap* glyph);

    bool EvictOldest();
    void Clear();

    size_t BytesInUse() const { return bytesInUse_; }
    size_t EntryCount() const { return entryCount_; }

  private:
    struct Entry;
    void* AllocBudgeted(size_t n);
    void FreeBudgeted(void* block, size_t n);
    static size_t BucketOf(const GlyphKey& key);

    std::array<Entry*, kBucketCount> buckets_{};
    Entry* oldest_ = nullptr;
    Entry* newest_ = nullptr;
    size_t entryCount_ = 0;
    size_t bytesInUse_ = 0;
};

}  // namespace kx
