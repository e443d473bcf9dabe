/*
 * Checks the glyph cache first on its own, with hand-built keys and blank glyphs, and then inside
 * a running engine. The direct tests reserve a glyph, insert it under its key and look it up
 * again, watching which entries survive the byte budget. The engine tests draw text through a
 * style into a recording sink and compare what was drawn with the number of cached entries. One of
 * them arms an allocation fault, which has to be cleared before the test ends.
 */
#include "graphics/text/glyph_cache.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/fault_injection.h"
#include "font_test_support.h"
#include "graphics/text/font_engine_impl.h"
#include "graphics/text/text_style.h"

namespace kx::test {
namespace {

// Only the character and the italic flag vary, so two calls with the same arguments give equal
// keys and an entry can be found with a freshly built one.
GlyphKey KeyOf(char32_t ch, bool italic = false) {
    return GlyphKey::Make({.ch = ch,
                           .pixelHeight = 20,
                           .pixelWidth = 20,
                           .italic = italic,
                           .angle = 0,
                           .bold = 0,
                           .aliased = 0,
                           .scaleDelta = 0,
                           .widthPercent = 100,
                           .renderFace = 0,
                           .currentFace = 0,
                           .scriptSlot = -1});
}

// Reserving comes before inserting: NewGlyph may evict entries or return null, and in that case
// nothing is inserted and the caller gets null.
GlyphBitmap* AddGlyph(GlyphCache& cache, char32_t ch, size_t bits) {
    GlyphBitmap* glyph = cache.NewGlyph(bits);
    if (!glyph) return nullptr;
    glyph->width = static_cast<int32_t>(bits);
    glyph->rows = 1;
    EXPECT_TRUE(cache.Insert(KeyOf(ch), glyph));
    return glyph;
}

TEST(GlyphCache, ItalicAndUprightAreDifferentEntries) {
    EXPECT_NE(KeyOf('a', true), KeyOf('a', false));
    // Italic occupies the top bit of byte 7, so it has to stay clear of whatever else is packed
    // there.
    EXPECT_EQ(KeyOf('a', true).bytes[7] & 0x80, 0x80);
    GlyphCache cache;
    AddGlyph(cache, 'a', 10);
    EXPECT_NE(cache.Find(KeyOf('a')), nullptr);
    EXPECT_EQ(cache.Find(KeyOf('a', true)), nullptr);
}

TEST(GlyphCache, EvictsOldestInsertedFirstWithinBudget) {
    GlyphCache cache;
    // Four glyphs take 400,000 bytes of bits and fit; the fifth would bring that to 500,000, so
    // exactly one entry has to go.
    constexpr size_t kBits = 100'000;
    for (char32_t ch = 'a'; ch < 'a' + 4; ++ch)
        AddGlyph(cache, ch, kBits);
    ASSERT_NE(cache.Find(KeyOf('a')), nullptr);  // a hit does not protect the entry
    AddGlyph(cache, 'e', kBits);
    EXPECT_EQ(cache.Find(KeyOf('a')), nullptr);
    EXPECT_NE(cache.Find(KeyOf('b')), nullptr);
    EXPECT_NE(cache.Find(KeyOf('e')), nullptr);
    EXPECT_LE(cache.BytesInUse(), GlyphCache::kBudgetBytes);
    EXPECT_EQ(cache.EntryCount(), 4u);
    cache.Clear();
    EXPECT_EQ(cache.BytesInUse(), 0u);
}

TEST(GlyphCache, GlyphLargerThanTheBudgetIsRefused) {
    GlyphCache cache;
    AddGlyph(cache, 'a', 10);
    // A request for the whole budget is already refused, and the refusal comes after eviction, so
    // a failed call can still empty the cache.
    EXPECT_EQ(cache.NewGlyph(GlyphCache::kBudgetBytes), nullptr);
    EXPECT_EQ(cache.EntryCount(), 0u);  // everything was evicted trying
}

TEST(GlyphBitmapLayout, MonoRowsArePackedToWholeBytes) {
    GlyphBitmap mono{.width = 9, .rows = 3, .pixelMode = GlyphBitmap::Mode::Mono};
    // Nine one-bit pixels round up to 2 bytes a row, and 3 rows make 6 bytes.
    EXPECT_EQ(mono.Pitch(), 2);
    EXPECT_EQ(mono.ByteSize(), 6);
}

using GlyphCacheInEngine = FontEngineTest;

TEST_F(GlyphCacheInEngine, GlyphTooLargeForTheCacheIsStillDrawn) {
    TextStyleState style;
    style.SetFaceName(u"Arial");
    style.SetFont(900, false, 0, 0, false, -1, 0, 0);
    RecordingSink sink;
    style.DrawText(sink, 0, 0, u"W", nullptr);
    ASSERT_EQ(sink.blits.size(), 1u);
    // Confirms the premise: at one byte a pixel this glyph exceeds the whole budget, so it cannot
    // have been drawn from a cached entry. The product is taken in 64 bits.
    EXPECT_GT(int64_t{sink.blits[0].width} * sink.blits[0].rows, int64_t{GlyphCache::kBudgetBytes});
}

TEST_F(GlyphCacheInEngine, RepeatedTextComesFromTheCache) {
    TextStyleState style;
    style.SetFont(24, false, 0, 0, false, -1, 0, 0);
    RecordingSink first, second;
    style.DrawText(first, 0, 0, u"\u0416\u0416", nullptr);
    const size_t entries = GetFontEngine()->glyphCache().EntryCount();
    style.DrawText(second, 0, 0, u"\u0416", nullptr);
    EXPECT_EQ(GetFontEngine()->glyphCache().EntryCount(), entries);
    // Two copies of one letter share a single entry.
    EXPECT_EQ(entries, 1u);
    EXPECT_EQ(first.blits[0].bits, second.blits[0].bits);
}

TEST_F(GlyphCacheInEngine, ExhaustedHeapGivesWayByEvictingOldestGlyphs) {
    TextStyleState style;
    style.SetFont(24, false, 0, 0, false, -1, 0, 0);
    RecordingSink sink;
    style.DrawText(sink, 0, 0, u"\u0416\u0417\u0418", nullptr);
    GlyphCache& cache = GetFontEngine()->glyphCache();
    ASSERT_EQ(cache.EntryCount(), 3u);
    // Armed only after the ASSERT above, which could otherwise return early and leave the fault
    // set for later tests.
    FailAllocationAt(1);
    // A new size and a new letter guarantee a cache miss, so a glyph has to be allocated while the
    // fault is armed.
    style.SetFont(25, false, 0, 0, false, -1, 0, 0);
    style.DrawText(sink, 0, 0, u"\u0419", nullptr);
    ClearFaults();
    EXPECT_EQ(sink.blits.size(), 4u);
    EXPECT_EQ(cache.EntryCount(), 3u);  // the oldest made room, the new glyph is cached
}

}  // namespace
}  // namespace kx::test
