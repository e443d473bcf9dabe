// The page table's cache: each entry keeps its page's serialised record, so that a page
// converted once is rebuilt later without the reader, and a compressed picture of the page.
// Only a window of pages around the current one keeps its record.
#pragma once

#include <cstdint>
#include <span>

#include "graphics/bitmap/dib.h"

namespace kx {

class ViewerDocument;
class PageObjectPage;

// The block an entry's pageRecord points to: this header, then the page record's payload.
struct PageRecordBlock {
    uint32_t headerSize;
    uint32_t dataSize;
    int32_t loadStatus;  // lastError when the page was stored
    uint32_t cacheWord;
    std::span<const uint8_t> data() const {
        return {reinterpret_cast<const uint8_t*>(this) + headerSize, dataSize};
    }
};

// The pageRecord of an entry whose page must not be stored (or failed to be).
void* NotStoredMark();
// A record that can be loaded: neither null nor the not-stored mark.
bool IsStoredRecord(const void* record);

// Keeps the page's size in entry `number` when the entry has none yet, as storing the page
// does; false when the table lacks the entry or the document may not raise.
bool RecordPageSize(ViewerDocument& document, const PageObjectPage& page, int32_t number);
// Serialises page `page` into entry `number`; false (and the entry marked not stored) when
// the page cannot be written. The table must hold the entry.
bool StorePageInPageTable(ViewerDocument& document, const PageObjectPage& page, int32_t number,
                          uint32_t cacheWord);
// Frees entry `number`'s picture and, unless keepRecord, its record; nothing outside the table.
void ReleasePageCacheEntry(ViewerDocument& document, int32_t number, bool keepRecord);
// Releases the records of the pages outside a window of maxThumbnails pages around the
// current page, when `number` lies before the last window.
void ReleaseDistantPages(ViewerDocument& document, int32_t number);

// Compresses a page picture into entry `number`; false (counted as a failure) without one.
bool StorePageImage(ViewerDocument& document, int32_t number, const Dib* bitmap);
// The inflated picture of entry `number`, or null.
DibPtr LoadCachedPageImage(ViewerDocument& document, int32_t number);
// The picture of the document's current page at the size the page table keeps: the page at the
// fit zoom (with `fitThumbnails`, the zoom that fits it into the host's thumbnail size), never
// larger than the picture and at most 3000 pixels a side, sharpened when the overview asks for it.
// Answers the picture itself when it keeps its size; when a size fails, half of it is tried.
DibPtr ScalePageImageForCache(ViewerDocument& document, DibPtr bitmap, bool fitThumbnails);
// The size of entry `number`'s picture without inflating it; false when it has none.
bool GetCachedPageImageSize(ViewerDocument& document, int32_t number, int32_t& width, int32_t& height);

}  // namespace kx
