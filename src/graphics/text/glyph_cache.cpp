/*
 * Keeps rendered glyphs in a hash table whose entries are also chained by age, and counts each
 * byte it hands out against one budget. NewGlyph makes a glyph, the caller fills it, and Insert
 * passes it to the cache or leaves it with the caller. Any budgeted allocation may evict from the
 * old end, so a pointer from Find holds only until the next one. Uncached glyphs bypass both the
 * budget and the table.
 */
#include "graphics/text/glyph_cache.h"

#include <cstring>
#include <new>

#include "base/heap.h"

namespace kx {

// Each entry sits in a doubly linked bucket chain and a singly linked age chain. One age link is
// enough because entries leave only from the oldest end.
struct GlyphCache::Entry {
    GlyphKey key;
    GlyphBitmap* glyph;
    Entry* prevInBucket;
    Entry* nextInBucket;
    Entry* newer;
};

const size_t GlyphCache::kEntryCost = sizeof(GlyphCache::Entry);

namespace {

void PutLe(uint8_t* at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

size_t BitsSize(const GlyphBitmap& glyph) {
    return static_cast<size_t>(glyph.ByteSize());
}

}  // namespace

GlyphKey GlyphKey::Make(const Fields& f) {
    GlyphKey key;
    uint8_t* b = key.bytes.data();
    PutLe(b + 0, f.ch, 4);
    PutLe(b + 4, static_cast<uint32_t>(f.pixelHeight), 2);
    // Width takes 15 bits and italic the top bit of byte 7: width 300 (0x12C) in italic gives 0x2C
    // and 0x81.
    b[6] = static_cast<uint8_t>(f.pixelWidth);
    b[7] = static_cast<uint8_t>(((f.pixelWidth >> 8) & 0x7F) | (f.italic ? 0x80 : 0));
    PutLe(b + 8, f.angle, 2);
    b[10] = f.bold;
    b[11] = f.aliased;
    b[12] = static_cast<uint8_t>(f.scaleDelta);
    b[13] = static_cast<uint8_t>(f.widthPercent);
    b[14] = static_cast<uint8_t>(f.renderFace);
    b[15] = static_cast<uint8_t>(f.currentFace);
    b[16] = static_cast<uint8_t>(f.scriptSlot);
    return key;
}

GlyphCache::~GlyphCache() {
    Clear();
}

size_t GlyphCache::BucketOf(const GlyphKey& key) {
    uint32_t h = 0;
    for (uint8_t byte : key.bytes)
        h = h * 17 + byte;
    return h % kBucketCount;
}

const GlyphBitmap* GlyphCache::Find(const GlyphKey& key) const {
    if (entryCount_ == 0) return nullptr;
    for (const Entry* e = buckets_[BucketOf(key)]; e; e = e->nextInBucket)
        if (e->key == key) return e->glyph;
    return nullptr;
}

// Two limits apply in turn: first the budget, then the heap itself, which can be full while the
// budget is not. With 460,000 bytes in use, a request for 2,000 evicts until at most 458,800
// remain.
void* GlyphCache::AllocBudgeted(size_t n) {
    // Checked first, as an impossible request would otherwise empty the cache for nothing.
    if (n > kBudgetBytes) return nullptr;
    while (bytesInUse_ + n > kBudgetBytes)
        if (!EvictOldest()) return nullptr;
    void* block = AuxMemAlloc(n);
    while (!block && EvictOldest())
        block = AuxMemAlloc(n);
    if (block) bytesInUse_ += n;
    return block;
}

void GlyphCache::FreeBudgeted(void* block, size_t n) {
    AuxMemFree(block);
    bytesInUse_ -= n;
}

// The caller must set width, rows and pixelMode so that ByteSize equals bitsSize, because
// ReleaseGlyph recomputes the size from them and the budget would drift otherwise. A size of 0
// leaves bits null.
GlyphBitmap* GlyphCache::NewGlyph(size_t bitsSize) {
    void* record = AllocBudgeted(kGlyphCost);
    if (!record) return nullptr;
    auto* glyph = new (record) GlyphBitmap{};
    if (bitsSize == 0) return glyph;
    glyph->bits = static_cast<uint8_t*>(AllocBudgeted(bitsSize));
    if (!glyph->bits) {
        FreeBudgeted(record, kGlyphCost);
        return nullptr;
    }
    return glyph;
}

GlyphBitmap* GlyphCache::NewUncachedGlyph(size_t bitsSize) {
    void* record = AuxMemAlloc(sizeof(GlyphBitmap));
    if (!record) return nullptr;
    auto* glyph = new (record) GlyphBitmap{};
    if (bitsSize && !(glyph->bits = static_cast<uint8_t*>(AuxMemAlloc(bitsSize)))) {
        AuxMemFree(record);
        return nullptr;
    }
    return glyph;
}

void GlyphCache::DeleteUncachedGlyph(GlyphBitmap* glyph) {
    if (!glyph) return;
    AuxMemFree(glyph->bits);
    AuxMemFree(glyph);
}

// The bits go first, since their size is read from the record.
void GlyphCache::ReleaseGlyph(GlyphBitmap* glyph) {
    if (glyph->bits) FreeBudgeted(glyph->bits, BitsSize(*glyph));
    FreeBudgeted(glyph, kGlyphCost);
}

// Does not look for an equal key: a duplicate goes to the head of the bucket, where Find meets it
// before the older one.
bool GlyphCache::Insert(const GlyphKey& key, GlyphBitmap* glyph) {
    // Allocated before the bucket head is read, because making room may evict that very head.
    void* block = AllocBudgeted(kEntryCost);
    if (!block) return false;
    Entry*& head = buckets_[BucketOf(key)];
    auto* entry = new (block) Entry{key, glyph, nullptr, head, nullptr};
    if (head) head->prevInBucket = entry;
    head = entry;
    (newest_ ? newest_->newer : oldest_) = entry;
    // Moves only after the line above has used the old value to link the entry, or to start the
    // chain when the cache was empty.
    newest_ = entry;
    ++entryCount_;
    return true;
}

bool GlyphCache::EvictOldest() {
    Entry* entry = oldest_;
    if (!entry) return false;
    oldest_ = entry->newer;
    if (!oldest_) newest_ = nullptr;
    // No predecessor means the entry heads its bucket, so the bucket itself must be redirected.
    if (entry->prevInBucket)
        entry->prevInBucket->nextInBucket = entry->nextInBucket;
    else
        buckets_[BucketOf(entry->key)] = entry->nextInBucket;
    if (entry->nextInBucket) entry->nextInBucket->prevInBucket = entry->prevInBucket;
    ReleaseGlyph(entry->glyph);
    FreeBudgeted(entry, kEntryCost);
    --entryCount_;
    return true;
}

// Frees inserted glyphs only; one still held by a caller stays allocated and counted.
void GlyphCache::Clear() {
    while (EvictOldest()) {
    }
}

}  // namespace kx
