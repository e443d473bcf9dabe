/*
 * Stores two independent heap blocks in a page table entry: the page's serialised record and a
 * zlib-packed picture, both led by a 16-byte header. A record goes in with its sub-records
 * undeflated, and a byte total on the document decides when the oldest ones are deflated. That
 * total must equal the sum over the entries, so a record is dropped or replaced through FreeRecord
 * or DeflateRecord, which adjust both. Pictures take their own path: ScalePageImageForCache
 * chooses the size, StorePageImage packs the bitmap and LoadCachedPageImage inflates it into a new
 * one.
 */
#include "frame/document/page_cache.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "base/engine_state.h"
#include "base/heap.h"
#include "base/units.h"
#include "frame/document/page_geometry.h"
#include "frame/document/viewer_document.h"
#include "frame/document/zoom.h"
#include "graphics/bitmap/color.h"
#include "graphics/bitmap/resample.h"
#include "image/gaussian_filter.h"
#include "pageobj/qdx/page_record.h"
#include "pageobj/qdx/record_writer.h"

namespace kx {

namespace {

constexpr uint32_t kBlockHeaderBytes = 16;
constexpr int32_t kMinCachedSide = 10;    // a picture smaller than this is scaled up to it
constexpr int32_t kMaxCachedSide = 3000;  // the longer side of a cached picture at most
// The floor takes over below about 86% of the page's width, since 60 / 70 is 0.857.
constexpr int kMinSharpenStrength = 60;
constexpr double kSharpenPerScale = 70.0;  // the strength for a picture kept at the page's size
// The newest records keep their sub-records undeflated within this share of the heap: a page
// stored and dropped unread (a text walk, the close) never pays for the deflate, and the oldest
// are deflated as newer ones come.
constexpr size_t kUndeflatedHeapShare = 16;

// The stored picture of an entry: this header, then the zlib stream.
struct CachedImageHeader {
    uint32_t headerSize;
    uint32_t compressedSize;
    uint32_t rawSize;
    uint16_t width;
    uint16_t height;
};
// The payload is written at kBlockHeaderBytes but read back through headerSize or sizeof, so a
// header that grows without the constant would shift the data under its readers.
static_assert(sizeof(CachedImageHeader) == kBlockHeaderBytes);
static_assert(sizeof(PageRecordBlock) == kBlockHeaderBytes);

// A distinct address that no allocation returns.
const uint8_t kNotStored = 0;

// Page numbers count from 1 and the table from 0. Null stands for a missing table or a number
// outside 1..pageTableCount, and the callers test for it instead of checking ranges themselves.
PageTableEntry* Entry(ViewerDocument& document, int32_t number) {
    if (!document.pageTable || number < 1 || number > document.pageTableCount) return nullptr;
    return &document.pageTable[number - 1];
}

// The not-stored mark is the address of a static, so it must not reach MemFree. The entry ends at
// null, which means nothing stored. An already deflated record carries 0 undeflated bytes, so the
// subtraction then changes nothing.
void FreeRecord(ViewerDocument& document, PageTableEntry& entry) {
    if (IsStoredRecord(entry.pageRecord)) MemFree(entry.pageRecord);
    entry.pageRecord = nullptr;
    document.undeflatedRecordBytes -= entry.undeflatedBytes;
    entry.undeflatedBytes = 0;
}

// Header and payload copy share one allocation, so a single MemFree releases both. Null means that
// the memory was not to be had, and the caller's payload is untouched.
PageRecordBlock* NewRecordBlock(std::span<const uint8_t> payload, int32_t loadStatus, uint32_t cacheWord) {
    auto* block = static_cast<PageRecordBlock*>(TryMemAlloc(kBlockHeaderBytes + payload.size()));
    if (!block) return nullptr;
    *block = {.headerSize = kBlockHeaderBytes,
              .dataSize = static_cast<uint32_t>(payload.size()),
              .loadStatus = loadStatus,
              .cacheWord = cacheWord};
    std::memcpy(reinterpret_cast<uint8_t*>(block) + kBlockHeaderBytes, payload.data(), payload.size());
    return block;
}

// Gives the entry's record its deflated sub-records. A record that cannot be had deflated (no room
// for the new block) stays as it is, which reads the same.
void DeflateRecord(ViewerDocument& document, PageTableEntry& entry) {
    auto* block = static_cast<PageRecordBlock*>(entry.pageRecord);
    if (auto deflated = DeflateDeferredSubRecords(block->data())) {
        if (auto* replacement = NewRecordBlock(*deflated, block->loadStatus, block->cacheWord)) {
            // The old block goes only after the replacement exists, because the replacement takes
            // its load status and cache word from it and a failed allocation must leave the record
            // readable.
            MemFree(block);
            entry.pageRecord = replacement;
        }
    }
    // The bytes leave the total even when deflating failed. Otherwise
    // KeepUndeflatedRecordsWithinShare would pick the same entry again and never finish.
    document.undeflatedRecordBytes -= entry.undeflatedBytes;
    entry.undeflatedBytes = 0;
}

PageTableEntry* OldestUndeflated(ViewerDocument& document) {
    PageTableEntry* oldest = nullptr;
    for (int32_t i = 0; i < document.pageTableEntries; ++i) {
        PageTableEntry& entry = document.pageTable[i];
        // Non-zero undeflatedBytes marks a candidate, and the smallest storeSerial is the record
        // stored longest ago.
        if (entry.undeflatedBytes && (!oldest || entry.storeSerial < oldest->storeSerial)) oldest = &entry;
    }
    return oldest;
}

void KeepUndeflatedRecordsWithinShare(ViewerDocument& document) {
    // With a heap limit of 64 MB the share is 4 MB.
    const size_t share = GetHeapLimit() / kUndeflatedHeapShare;
    // A pass either clears one entry's undeflated bytes or, when no entry has any left, resets the
    // total to 0, so the loop ends. A record larger than the whole share is deflated as soon as it
    // is stored.
    while (document.undeflatedRecordBytes > share)
        if (PageTableEntry* oldest = OldestUndeflated(document))
            DeflateRecord(document, *oldest);
        else
            document.undeflatedRecordBytes = 0;
}

}  // namespace

void* NotStoredMark() {
    return const_cast<uint8_t*>(&kNotStored);
}

bool IsStoredRecord(const void* record) {
    return record && record != &kNotStored;
}

bool RecordPageSize(ViewerDocument& document, const PageObjectPage& page, int32_t number) {
    PageTableEntry* entry = Entry(document, number);
    if (document.noThrow || !entry) return false;
    // Both sides are written together, so an entry with one side missing takes a matching pair
    // from this page. A size already complete is kept.
    if (entry->pageWidth == 0 || entry->pageHeight == 0) {
        entry->pageWidth = page.header.width;
        entry->pageHeight = page.header.height;
    }
    return true;
}

bool StorePageInPageTable(ViewerDocument& document, const PageObjectPage& page, int32_t number,
                          uint32_t cacheWord) {
    if (!RecordPageSize(document, page, number)) return false;
    PageTableEntry* entry = Entry(document, number);
    // The old record is released and the mark set before anything can fail, so a failed write or
    // allocation leaves the entry marked instead of holding a stale record.
    FreeRecord(document, *entry);
    entry->pageRecord = NotStoredMark();
    RecordWriter out;
    const PictureSourceRegistry* sources = document.content ? &document.content->pictureSources : nullptr;
    if (!WritePagePayload(page, out, sources, SubRecordDeflate::Deferred) || out.size() == 0) return false;
    PageRecordBlock* block = NewRecordBlock(out.bytes(), GetEngineState().lastError, cacheWord);
    if (!block) return false;
    entry->pageRecord = block;
    entry->undeflatedBytes = block->dataSize;
    entry->storeSerial = ++document.recordsStored;
    document.undeflatedRecordBytes += block->dataSize;
    // This runs once the new record is counted and may deflate that very record, which frees
    // block; use entry->pageRecord afterwards, not block.
    KeepUndeflatedRecordsWithinShare(document);
    return true;
}

void ReleasePageCacheEntry(ViewerDocument& document, int32_t number, bool keepRecord) {
    PageTableEntry* entry = Entry(document, number);
    if (!entry) return;
    if (entry->thumbnail) {
        MemFree(entry->thumbnail);
        entry->thumbnail = nullptr;
        entry->thumbnailFailures = 0;
    }
    // The not-stored mark survives a release, so a page that must not be stored stays known as
    // such.
    if (!keepRecord && IsStoredRecord(entry->pageRecord)) FreeRecord(document, *entry);
}

void ReleaseDistantPages(ViewerDocument& document, int32_t number) {
    const EngineState& state = GetEngineState();
    const int32_t pages = document.pageTableCount;
    const int32_t window = std::min<int32_t>(pages, state.maxThumbnails);
    if (document.noThrow || state.maxThumbnails <= 0 || number >= pages - window ||
        state.searchJobState == SearchJobState::SearchingPage)
        return;
    // With 100 pages, a window of 10 and current page 50, first is 50 - 1 - 5 = 44, which keeps
    // pages 45 to 54. At page 99 first would be 93, and the next line pulls it back to 90 so that
    // the window stays full.
    int32_t first = std::max(0, document.currentPage - 1 - window / 2);
    if (first + window > pages) first = std::max(0, pages - window);
    // Going through ReleasePageCacheEntry drops the picture along with the record. A distant page
    // without a stored record is skipped and keeps its picture.
    for (int32_t i = 0; i < pages; ++i)
        if ((i < first || i >= first + window) && IsStoredRecord(document.pageTable[i].pageRecord))
            ReleasePageCacheEntry(document, i + 1, false);
}

bool StorePageImage(ViewerDocument& document, int32_t number, const Dib* bitmap) {
    PageTableEntry* entry = Entry(document, number);
    if (!entry) return false;
    if (!bitmap || !GetEngineState().thumbnailsEnabled) {
        ++entry->thumbnailFailures;
        return false;
    }
    // Header and pixels are compressed as one contiguous run of bytes, which is what lets
    // LoadCachedPageImage use the inflated buffer directly as a Dib.
    const uLong raw = static_cast<uLong>(GetDibTotalSize(*bitmap));
    uLongf packed = compressBound(raw);
    auto* block = static_cast<uint8_t*>(TryMemAlloc(kBlockHeaderBytes + packed));
    if (!block ||
        compress(block + kBlockHeaderBytes, &packed, reinterpret_cast<const Bytef*>(bitmap), raw) != Z_OK) {
        MemFree(block);
        ++entry->thumbnailFailures;
        return false;
    }
    // The header is filled in after compress, because packed then holds the real stream length
    // instead of the bound.
    const CachedImageHeader header{.headerSize = kBlockHeaderBytes,
                                   .compressedSize = static_cast<uint32_t>(packed),
                                   .rawSize = static_cast<uint32_t>(raw),
                                   .width = static_cast<uint16_t>(bitmap->width()),
                                   .height = static_cast<uint16_t>(bitmap->height())};
    std::memcpy(block, &header, sizeof header);
    // The earlier picture is replaced only now, so a failed compression above leaves it in place.
    MemFree(entry->thumbnail);
    entry->thumbnail = block;
    return true;
}

DibPtr LoadCachedPageImage(ViewerDocument& document, int32_t number) {
    PageTableEntry* entry = Entry(document, number);
    if (!entry || !entry->thumbnail || !GetEngineState().thumbnailsEnabled) return nullptr;
    CachedImageHeader header;
    std::memcpy(&header, entry->thumbnail, sizeof header);
    auto* raw = static_cast<uint8_t*>(TryMemAlloc(header.rawSize));
    if (!raw) return nullptr;
    uLongf length = header.rawSize;
    const auto* packed = static_cast<const Bytef*>(entry->thumbnail) + kBlockHeaderBytes;
    // The inflated bytes become a bitmap only if zlib succeeds, the length matches the header and
    // the stored Dib passes its own check; otherwise the buffer is freed and the page counts as
    // having no picture.
    if (uncompress(raw, &length, packed, header.compressedSize) != Z_OK || length != header.rawSize ||
        !IsStoredDibSound({raw, length})) {
        MemFree(raw);
        return nullptr;
    }
    return DibPtr(reinterpret_cast<Dib*>(raw));
}

bool GetCachedPageImageSize(ViewerDocument& document, int32_t number, int32_t& width, int32_t& height) {
    const PageTableEntry* entry = Entry(document, number);
    if (!entry || !entry->thumbnail || !GetEngineState().thumbnailsEnabled) return false;
    CachedImageHeader header;
    std::memcpy(&header, entry->thumbnail, sizeof header);
    width = header.width;
    height = header.height;
    return true;
}

DibPtr ScalePageImageForCache(ViewerDocument& document, DibPtr bitmap, bool fitThumbnails) {
    if (!bitmap) return bitmap;
    const int32_t zoom = fitThumbnails ? FitZoomForOutput(document) : ComputeFitZoom(document, FitMode::Page);
    const int32_t pageWidth = GetPageWidthPixels(document, zoom);
    const int32_t pageHeight = GetPageHeightPixels(document, zoom);
    // The sides are limited separately: a 1600 x 2000 picture for an 800 x 1000 page becomes 800 x
    // 1000, and a side of 5 pixels is raised to 10 if the page is that large.
    int32_t width = std::min(pageWidth, std::max(bitmap->width(), kMinCachedSide));
    int32_t height = std::min(pageHeight, std::max(bitmap->height(), kMinCachedSide));
    if (width > kMaxCachedSide || height > kMaxCachedSide) {
        if (width >= height) {
            // The shorter side is scaled before the longer is overwritten, as it needs the old
            // value: 4000 x 6000 becomes 2000 x 3000.
            height = MulDivRound(height, kMaxCachedSide, width);
            width = kMaxCachedSide;
        } else {
            width = MulDivRound(width, kMaxCachedSide, height);
            height = kMaxCachedSide;
        }
    }
    // A page without a size at that zoom has nothing to fit: the picture is kept as it is.
    if (width <= 0 || height <= 0) return bitmap;
    const bool sharpen = document.overview.settings.sharpen && GetEngineState().thumbnailsEnabled;
    DibPtr scaled;
    bool keptSize = false;
    // A pass fails when scaling or sharpening does, and the next one tries half the size, always
    // from the original picture. At the picture's own size no copy is made and sharpening works on
    // it in place.
    for (; width > 0 && height > 0; width /= 2, height /= 2) {
        keptSize = width == bitmap->width() && height == bitmap->height();
        scaled = keptSize ? nullptr : ScaleDib(*bitmap, width, height);
        Dib* pass = keptSize ? bitmap.get() : scaled.get();
        bool done = pass != nullptr;
        if (done && sharpen) {
            // A picture 600 wide on an 800 wide page gives 52, raised to 60; at full width it is
            // 70. The division is sound because width is positive here and never exceeds
            // pageWidth.
            const int strength =
                std::max(kMinSharpenStrength, static_cast<int>(double(width) / pageWidth * kSharpenPerScale));
            done = SharpenDibByStrength(*pass, strength, kNoColor);
        }
        if (done) break;
    }
    return keptSize ? std::move(bitmap) : std::move(scaled);
}

}  // namespace kx
